#include "net/login_items.h"

#include <algorithm>
#include <cstring>

namespace net {

namespace {

// Sub-items of the client description (item 128).
enum : uint8_t {
    describeName = 1,
    describePlatform = 2,
    describeArchitecture = 3,
    describeBuildKind = 4,
    describeNumber = 5,
};

// Sub-items of a domain token (item 45).
constexpr uint8_t tokenValue = 1;

// Sub-items of the id template (item 87).
enum : uint8_t { templateFirstId = 1, templateMaxCount = 2 };

// Sub-items of the server settings (item 92).
enum : uint8_t {
    settingValue = 32,
    settingWebHost = 37,
    settingPolicy1 = 38,
    settingPolicyFlag1 = 39,
    settingPolicyFlag2 = 40,
    settingPolicy2 = 41,
    settingPolicy3 = 42,
};

void putRawText(adt::TaggedWriter& writer, uint8_t tag, const adt::LongString& text) {
    writer.PutRaw(tag, text.c_str(), static_cast<uint32_t>(text.Length()));
}

void expectTag(adt::TaggedReader& reader, uint8_t tag) {
    uint8_t found = reader.NextTag();
    if (found != tag) adt::TaggedReader::RaiseInvalidTag(tag, found);
}

uint32_t readVersion(adt::TaggedReader& reader, uint32_t version[4]) {
    uint8_t bytes[16];
    reader.GetRaw(bytes, sizeof bytes);
    std::memcpy(version, bytes, sizeof bytes);
    return version[0];
}

void writeVersion(adt::TaggedWriter& writer, const uint32_t version[4]) {
    uint8_t bytes[16];
    std::memcpy(bytes, version, sizeof bytes);
    writer.PutRaw(tagVersion, bytes, sizeof bytes);
}

// Item 22 (current) and its item 24 of the same size.
void readSalt(adt::TaggedReader& reader, LoginItem& item) {
    uint32_t size = reader.GetSize();
    if (size != 16 && size != 8) adt::TaggedReader::RaiseInvalidTagSize(tagSalt, 8, size);
    reader.GetBuffer(item.salt);
    uint8_t found = reader.NextTag();
    if (found != tagChallenge) adt::TaggedReader::RaiseInvalidTag(tagChallenge, found);
    if (reader.GetSize() != size)
        adt::TaggedReader::RaiseInvalidTagSize(tagChallenge, size, reader.GetSize());
    reader.GetBuffer(item.challenge);
}

void readServerSettings(adt::TaggedReader& reader, ServerSettings& settings) {
    adt::MemoryTaggedReader record;
    reader.GetTagged(record);
    while (uint8_t tag = record.NextTag()) {
        switch (tag) {
            case settingValue:
                settings.settingValue = record.GetUInt32();
                settings.hasSettingValue = true;
                break;
            case settingWebHost:
                record.GetString(settings.webHost);
                settings.hasWebHost = true;
                break;
            case settingPolicy1:
                settings.policy[0] = record.GetInt32();
                break;
            case settingPolicy2:
                settings.policy[1] = record.GetInt32();
                break;
            case settingPolicy3:
                settings.policy[2] = record.GetInt32();
                break;
            case settingPolicyFlag1:
                settings.policyFlag[0] = true;
                break;
            case settingPolicyFlag2:
                settings.policyFlag[1] = true;
                break;
            default:
                break;
        }
    }
    settings.policy[0] = std::max(settings.policy[0], 0);
    settings.policy[1] = std::max(settings.policy[1], settings.policy[0]);
    settings.policy[2] = std::max(settings.policy[2], settings.policy[0]);
}

void writeServerSettings(adt::TaggedWriter& writer, const ServerSettings& settings) {
    adt::MemoryTaggedWriter record;
    if (settings.hasSettingValue) record.PutUInt32(settingValue, settings.settingValue);
    if (settings.hasWebHost) record.PutString(settingWebHost, settings.webHost);
    record.PutInt32(settingPolicy1, settings.policy[0]);
    if (settings.policyFlag[0]) record.PutTag(settingPolicyFlag1);
    if (settings.policyFlag[1]) record.PutTag(settingPolicyFlag2);
    record.PutInt32(settingPolicy2, settings.policy[1]);
    record.PutInt32(settingPolicy3, settings.policy[2]);
    writer.PutTagged(tagServerSettings, record);
}

void readDomainToken(adt::TaggedReader& reader, uint32_t& value, adt::MemoryBuffer& token) {
    adt::MemoryTaggedReader record;
    reader.GetTagged(record);
    while (uint8_t tag = record.NextTag()) {
        if (tag == tokenValue) {
            value = record.GetUInt32();
        } else if (tag == tagTokenData) {
            record.GetBuffer(token);
        }
    }
}

}  // namespace

void applyLoginFlags(ClientPrelude& prelude, uint32_t flags, const adt::LongString& windowsUserName) {
    prelude.loginFlag = (flags & LOGIN_FLAG_ITEM25) != 0;
    prelude.loginName = (flags & LOGIN_FLAG_USE_USER_NAME) ? prelude.userName : windowsUserName;
    prelude.useLoginName = (flags & (LOGIN_FLAG_DOMAIN_CREDENTIALS | LOGIN_FLAG_USE_USER_NAME)) != 0;
    prelude.capabilityRequest = (flags & LOGIN_FLAG_CAPABILITY) != 0;
}

void writeClientPrelude(adt::TaggedWriter& writer, const ClientPrelude& p) {
    writer.PutHeader();
    writer.PutUInt32(tagProtocolVersion, p.protocolVersion);
    writer.PutUInt32(tagConnectionNumber, p.connectionNumber);
    writer.PutUInt32(tagClientMark, p.clientMark);
    writer.PutDouble(tagSessionId, p.sessionId);
    writer.PutAnsiString(tagHostName, p.hostName);
    if (p.loginFlag) writer.PutTag(tagLoginFlag);
    writer.PutAnsiString(tagUserName, p.userName);
    if (!p.keyName.IsEmpty()) writer.PutString(tagKeyName, p.keyName);
    writer.PutAnsiString(tagLoginName, p.loginName);
    if (!p.loginToken.IsEmpty()) putRawText(writer, tagLoginToken, p.loginToken);
    writer.PutAnsiString(tagComputerName, p.computerName);
    writer.PutAnsiString(tagDomainName, p.domainName);
    if (p.effectiveUserId != 0) writer.PutDouble(tagEffectiveUserId, p.effectiveUserId);
    if (p.useLoginName) writer.PutTag(tagUseLoginName);
    if (p.capabilityRequest) writer.PutUInt32(tagCapabilities, 1);
    if (p.holdPending) writer.PutUInt32(tagHoldPending, 1);
    writer.PutUInt32(tagLoginMethod, p.loginToken.IsEmpty() ? 2 : 3);
    adt::MemoryTaggedWriter description;
    putRawText(description, describeName, p.clientName);
    putRawText(description, describePlatform, p.platform);
    putRawText(description, describeArchitecture, p.architecture);
    if (!p.buildKind.IsEmpty()) putRawText(description, describeBuildKind, p.buildKind);
    description.PutUInt32(describeNumber, p.descriptionNumber);
    writer.PutTagged(tagClientDescription, description);
    writeVersion(writer, p.clientVersion);
    writer.PutUInt32(tagClientFeatures, p.clientFeatures);
    if (p.sendTimeZone) writer.PutInt32(tagTimeZone, p.utcOffset);
    writer.Flush();
    writer.PutAnsiString(tagDatabaseName, p.databaseName);
    writer.PutTag(tagEnd);
    writer.Flush();
}

void readClientPrelude(adt::TaggedReader& reader, ClientPrelude& p) {
    p = ClientPrelude();
    p.buildKind = adt::LongString();
    p.clientName = p.platform = p.architecture = adt::LongString();
    reader.CheckHeader();
    for (;;) {
        uint8_t tag = reader.NextTag();
        switch (tag) {
            case tagEndOfStream:
                adt::TaggedReader::RaiseUnexpectedEof();
            case tagEnd:
                return;
            case tagProtocolVersion:
                p.protocolVersion = reader.GetUInt32();
                break;
            case tagConnectionNumber:
                p.connectionNumber = reader.GetUInt32();
                break;
            case tagClientMark:
                p.clientMark = reader.GetUInt32();
                break;
            case tagSessionId:
                p.sessionId = reader.GetDouble();
                break;
            case tagHostName:
                reader.GetString(p.hostName);
                break;
            case tagLoginFlag:
                p.loginFlag = true;
                break;
            case tagUserName:
                reader.GetString(p.userName);
                break;
            case tagKeyName:
                reader.GetString(p.keyName);
                break;
            case tagLoginName:
                reader.GetString(p.loginName);
                break;
            case tagLoginToken:
                reader.GetRawString(p.loginToken);
                break;
            case tagComputerName:
                reader.GetString(p.computerName);
                break;
            case tagDomainName:
                reader.GetString(p.domainName);
                break;
            case tagEffectiveUserId:
                p.effectiveUserId = reader.GetDouble();
                break;
            case tagUseLoginName:
                p.useLoginName = true;
                break;
            case tagCapabilities:
                p.capabilityRequest = reader.GetUInt32() == 1;
                break;
            case tagHoldPending:
                p.holdPending = reader.GetUInt32() == 1;
                break;
            case tagLoginMethod:
                p.loginMethod = reader.GetUInt32();
                break;
            case tagClientDescription: {
                adt::MemoryTaggedReader record;
                reader.GetTagged(record);
                while (uint8_t sub = record.NextTag()) {
                    switch (sub) {
                        case describeName:
                            record.GetRawString(p.clientName);
                            break;
                        case describePlatform:
                            record.GetRawString(p.platform);
                            break;
                        case describeArchitecture:
                            record.GetRawString(p.architecture);
                            break;
                        case describeBuildKind:
                            record.GetRawString(p.buildKind);
                            break;
                        case describeNumber:
                            p.descriptionNumber = record.GetUInt32();
                            break;
                        default:
                            break;
                    }
                }
                break;
            }
            case tagVersion:
                readVersion(reader, p.clientVersion);
                break;
            case tagClientFeatures:
                p.clientFeatures = reader.GetUInt32();
                break;
            case tagTimeZone:
                p.utcOffset = reader.GetInt32();
                p.sendTimeZone = true;
                break;
            case tagDatabaseName:
                reader.GetString(p.databaseName);
                break;
            default:
                break;
        }
    }
}

void writeAgentPrelude(adt::TaggedWriter& writer, uint32_t protocolVersion) {
    writer.PutHeader();
    writer.PutUInt32(tagProtocolVersion, protocolVersion);
}

uint32_t readAgentPrelude(adt::TaggedReader& reader) {
    reader.CheckHeader();
    expectTag(reader, tagProtocolVersion);
    return reader.GetUInt32();
}

uint8_t readLoginItem(adt::TaggedReader& reader, LoginItem& item) {
    item = LoginItem();
    uint8_t tag = reader.NextTag();
    item.tag = tag;
    switch (tag) {
        case tagLoginOk:
            reader.SkipTag();
            expectTag(reader, tagConnectionNumber);
            item.connectionNumber = reader.GetUInt32();
            reader.GetRawString(tagUserName, item.userName);
            expectTag(reader, tagLoginUserId);
            item.loginUserId = reader.GetDouble();
            break;
        case tagLoginFailed:
        case tagErrorText:
        case tagDatabaseInstance:
        case tagLogText:
            reader.GetString(item.text);
            break;
        case tagRedirectHost:
        case tagServerIdText:
        case tagServerText:
        case tagClientAddress:
            reader.GetRawString(item.text);
            break;
        case tagRedirectPort:
        case tagCapabilities:
        case tagUpdateFlags:
        case tagErrorCode:
        case tagSessionFlags:
            item.number = reader.GetUInt32();
            break;
        case tagSalt:
            readSalt(reader, item);
            break;
        case tagSaltedName:
            reader.GetRawString(item.text);
            expectTag(reader, tagSalt);
            readSalt(reader, item);
            break;
        case tagDomainToken:
            readDomainToken(reader, item.number, item.data);
            break;
        case tagDomainLoginStart:
            if (reader.GetSize() == 0) {
                reader.SkipTag();
            } else {
                item.number = reader.GetUInt32();
                item.hasNumber = true;
            }
            break;
        case tagWebPort: {
            uint8_t port[2];
            reader.GetRaw(port, sizeof port);
            item.webPort = static_cast<uint16_t>(port[0] | port[1] << 8);
            break;
        }
        case tagUpdateInfo:
        case tagLaunchConfig:
            reader.GetBuffer(item.data);
            break;
        case tagKeyChallenge: {
            item.data.SetSize(8);
            reader.GetRaw(item.data.Data(), 8);
            break;
        }
        case tagVersion:
            readVersion(reader, item.version);
            break;
        case tagIdTemplate: {
            adt::MemoryTaggedReader record;
            reader.GetTagged(record);
            while (uint8_t sub = record.NextTag()) {
                if (sub == templateFirstId) {
                    item.firstId = record.GetDouble();
                } else if (sub == templateMaxCount) {
                    item.maxCount = record.GetUInt32();
                }
            }
            break;
        }
        case tagServerSettings:
            readServerSettings(reader, item.settings);
            break;
        case tagSessionId:
        case tagAgentId:
            item.value = reader.GetDouble();
            break;
        case tagByteFlag: {
            if (reader.GetSize() == 0) {
                reader.SkipTag();
            } else {
                item.byteFlag = reader.GetByte();
            }
            break;
        }
        case tagNotice:
            item.number = reader.GetUInt32();
            if (item.number == noticeKeepText || item.number == noticeTargetService) {
                reader.NextTag();
                reader.GetString(item.text);
                item.hasText = true;
            } else if (item.number == noticeServerVersionText) {
                reader.GetRawString(tagNoticeText, item.text);
                item.hasText = true;
            }
            break;
        case tagTimeZone:
            item.offset = reader.GetInt32();
            break;
        default:
            break;
    }
    return tag;
}

void writeLoginItem(adt::TaggedWriter& writer, const LoginItem& item) {
    uint8_t tag = item.tag;
    switch (tag) {
        case tagLoginOk:
            writer.PutTag(tagLoginOk);
            writer.PutUInt32(tagConnectionNumber, item.connectionNumber);
            putRawText(writer, tagUserName, item.userName);
            writer.PutDouble(tagLoginUserId, item.loginUserId);
            break;
        case tagLoginFailed:
        case tagErrorText:
        case tagDatabaseInstance:
        case tagLogText:
            writer.PutString(tag, item.text);
            break;
        case tagRedirectHost:
        case tagServerIdText:
        case tagServerText:
        case tagClientAddress:
            putRawText(writer, tag, item.text);
            break;
        case tagRedirectPort:
        case tagCapabilities:
        case tagUpdateFlags:
        case tagErrorCode:
        case tagSessionFlags:
            writer.PutUInt32(tag, item.number);
            break;
        case tagSaltedName:
            putRawText(writer, tagSaltedName, item.text);
            [[fallthrough]];
        case tagSalt:
            writer.PutBuffer(tagSalt, item.salt);
            writer.PutBuffer(tagChallenge, item.challenge);
            break;
        case tagDomainToken:
            putDomainToken(writer, item.number, item.data.Data(), item.data.Size());
            break;
        case tagDomainLoginStart:
            if (item.hasNumber) {
                writer.PutUInt32(tag, item.number);
            } else {
                writer.PutTag(tag);
            }
            break;
        case tagWebPort: {
            uint8_t port[2] = {uint8_t(item.webPort & 0xFF), uint8_t(item.webPort >> 8)};
            writer.PutRaw(tag, port, sizeof port);
            break;
        }
        case tagUpdateInfo:
        case tagLaunchConfig:
        case tagKeyChallenge:
            writer.PutBuffer(tag, item.data);
            break;
        case tagVersion:
            writeVersion(writer, item.version);
            break;
        case tagIdTemplate: {
            adt::MemoryTaggedWriter record;
            record.PutDouble(templateFirstId, item.firstId);
            record.PutUInt32(templateMaxCount, item.maxCount);
            writer.PutTagged(tag, record);
            break;
        }
        case tagServerSettings:
            writeServerSettings(writer, item.settings);
            break;
        case tagSessionId:
        case tagAgentId:
            writer.PutDouble(tag, item.value);
            break;
        case tagByteFlag:
            writer.PutByte(tag, item.byteFlag);
            break;
        case tagNotice:
            writer.PutUInt32(tag, item.number);
            if (item.number == noticeKeepText || item.number == noticeTargetService) {
                writer.PutString(tagNoticeText, item.text);
            } else if (item.number == noticeServerVersionText) {
                putRawText(writer, tagNoticeText, item.text);
            }
            break;
        case tagTimeZone:
            writer.PutInt32(tag, item.offset);
            break;
        default:
            // Items whose presence is the message (8, 9, 77, ...).
            writer.PutTag(tag);
            break;
    }
}

void putLoginAnswer(adt::TaggedWriter& writer, const void* answer, uint32_t size) {
    writer.PutRaw(tagLoginAnswer, answer, size);
}

void putDomainToken(adt::TaggedWriter& writer, uint32_t value, const void* token, uint32_t size) {
    adt::MemoryTaggedWriter record;
    record.PutUInt32(tokenValue, value);
    record.PutRaw(tagTokenData, token, size);
    writer.PutTagged(tagDomainToken, record);
}

void putKeySignature(adt::TaggedWriter& writer, const void* signature, uint32_t size) {
    writer.PutRaw(tagKeySignature, signature, size);
}

void putEndOfAnswer(adt::TaggedWriter& writer) {
    writer.PutTag(tagEnd);
}

void putGiveUpLogin(adt::TaggedWriter& writer) {
    writer.PutTag(tagGiveUpLogin);
}

uint8_t readClientLoginItem(adt::TaggedReader& reader, ClientLoginItem& item) {
    item = ClientLoginItem();
    uint8_t tag = reader.NextTag();
    item.tag = tag;
    switch (tag) {
        case tagLoginAnswer: {
            uint32_t size = reader.GetSize();
            if (size != 16 && size != 32) adt::TaggedReader::RaiseInvalidTagSize(tag, 16, size);
            reader.GetBuffer(item.data);
            break;
        }
        case tagDomainToken:
            readDomainToken(reader, item.number, item.data);
            break;
        case tagKeySignature:
            reader.GetBuffer(item.data);
            break;
        default:
            break;
    }
    return tag;
}

}  // namespace net
