#include "net/login_items.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "adt/adt_assert.h"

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

namespace {

// How an item carries its field.
enum class ItemKind : uint8_t {
    Marker,  // no data: its presence is the message (flag: the field)
    Ansi,    // text converted to Windows-1251
    Wire,    // wire string
    Raw,     // the text's bytes as they are
    UInt32,
    Int32,
    Double,
    One,          // u32 1 when the flag is set; read: the flag is whether 1 came
    LoginMethod,  // u32 3 with a login token, else 2; read as it came
    Version,      // four u32: major, minor, build, revision
    Record,       // a nested record of the items of a sub-table
    // Login items with companions or forms of their own.
    LoginOk,
    Bytes,
    Bytes8,
    Salt,
    SaltedName,
    DomainToken,
    NumberOrEmpty,
    WebPort,
    ByteOrEmpty,
    IdTemplate,
    Settings,
    Notice,
};

// When an optional item is written; a read item sets the flag of Flag.
enum class ItemWhen : uint8_t { Always, NotEmpty, NotZero, Flag };

struct PreludeItem;
struct PreludeTable {
    const PreludeItem* items;
    size_t count;
};

// One item of the client prelude: its tag, how it is written, and the
// field it carries. Both the client's writer and the server's reader run
// through the same table.
struct PreludeItem {
    uint8_t tag;
    ItemKind kind;
    ItemWhen when = ItemWhen::Always;
    adt::LongString ClientPrelude::*text = nullptr;
    uint32_t ClientPrelude::*number = nullptr;
    int32_t ClientPrelude::*integer = nullptr;
    double ClientPrelude::*real = nullptr;
    bool ClientPrelude::*flag = nullptr;
    uint32_t (ClientPrelude::*numbers)[4] = nullptr;
    const PreludeTable* record = nullptr;
    // The writer is flushed before this item.
    bool flushFirst = false;
};

using P = ClientPrelude;

// The client description (item 128).
constexpr PreludeItem kDescriptionItems[] = {
    {.tag = describeName, .kind = ItemKind::Raw, .text = &P::clientName},
    {.tag = describePlatform, .kind = ItemKind::Raw, .text = &P::platform},
    {.tag = describeArchitecture, .kind = ItemKind::Raw, .text = &P::architecture},
    {.tag = describeBuildKind, .kind = ItemKind::Raw, .when = ItemWhen::NotEmpty, .text = &P::buildKind},
    {.tag = describeNumber, .kind = ItemKind::UInt32, .number = &P::descriptionNumber},
};
constexpr PreludeTable kDescription{kDescriptionItems, std::size(kDescriptionItems)};

// The client prelude after its stream header, in the order written; the end
// item follows.
constexpr PreludeItem kPreludeItems[] = {
    {.tag = tagProtocolVersion, .kind = ItemKind::UInt32, .number = &P::protocolVersion},
    {.tag = tagConnectionNumber, .kind = ItemKind::UInt32, .number = &P::connectionNumber},
    {.tag = tagClientMark, .kind = ItemKind::UInt32, .number = &P::clientMark},
    {.tag = tagSessionId, .kind = ItemKind::Double, .real = &P::sessionId},
    {.tag = tagHostName, .kind = ItemKind::Ansi, .text = &P::hostName},
    {.tag = tagLoginFlag, .kind = ItemKind::Marker, .when = ItemWhen::Flag, .flag = &P::loginFlag},
    {.tag = tagUserName, .kind = ItemKind::Ansi, .text = &P::userName},
    {.tag = tagKeyName, .kind = ItemKind::Wire, .when = ItemWhen::NotEmpty, .text = &P::keyName},
    {.tag = tagLoginName, .kind = ItemKind::Ansi, .text = &P::loginName},
    {.tag = tagLoginToken, .kind = ItemKind::Raw, .when = ItemWhen::NotEmpty, .text = &P::loginToken},
    {.tag = tagComputerName, .kind = ItemKind::Ansi, .text = &P::computerName},
    {.tag = tagDomainName, .kind = ItemKind::Ansi, .text = &P::domainName},
    {.tag = tagEffectiveUserId,
     .kind = ItemKind::Double,
     .when = ItemWhen::NotZero,
     .real = &P::effectiveUserId},
    {.tag = tagUseLoginName, .kind = ItemKind::Marker, .when = ItemWhen::Flag, .flag = &P::useLoginName},
    {.tag = tagCapabilities, .kind = ItemKind::One, .when = ItemWhen::Flag, .flag = &P::capabilityRequest},
    {.tag = tagHoldPending, .kind = ItemKind::One, .when = ItemWhen::Flag, .flag = &P::holdPending},
    {.tag = tagLoginMethod, .kind = ItemKind::LoginMethod, .number = &P::loginMethod},
    {.tag = tagClientDescription, .kind = ItemKind::Record, .record = &kDescription},
    {.tag = tagVersion, .kind = ItemKind::Version, .numbers = &P::clientVersion},
    {.tag = tagClientFeatures, .kind = ItemKind::UInt32, .number = &P::clientFeatures},
    {.tag = tagTimeZone,
     .kind = ItemKind::Int32,
     .when = ItemWhen::Flag,
     .integer = &P::utcOffset,
     .flag = &P::sendTimeZone},
    {.tag = tagDatabaseName, .kind = ItemKind::Ansi, .text = &P::databaseName, .flushFirst = true},
};
constexpr PreludeTable kPrelude{kPreludeItems, std::size(kPreludeItems)};

bool isWritten(const PreludeItem& item, const ClientPrelude& p) {
    switch (item.when) {
        case ItemWhen::Always:
            return true;
        case ItemWhen::NotEmpty:
            return !(p.*item.text).IsEmpty();
        case ItemWhen::NotZero:
            return p.*item.real != 0;
        case ItemWhen::Flag:
            return p.*item.flag;
    }
    return true;
}

void writePreludeItems(adt::TaggedWriter& writer, const PreludeTable& table, const ClientPrelude& p) {
    for (const PreludeItem* item = table.items; item != table.items + table.count; ++item) {
        if (!isWritten(*item, p)) continue;
        if (item->flushFirst) writer.Flush();
        switch (item->kind) {
            case ItemKind::Marker:
                writer.PutTag(item->tag);
                break;
            case ItemKind::Ansi:
                writer.PutAnsiString(item->tag, p.*item->text);
                break;
            case ItemKind::Wire:
                writer.PutString(item->tag, p.*item->text);
                break;
            case ItemKind::Raw:
                putRawText(writer, item->tag, p.*item->text);
                break;
            case ItemKind::UInt32:
                writer.PutUInt32(item->tag, p.*item->number);
                break;
            case ItemKind::LoginMethod:
                writer.PutUInt32(item->tag, p.loginToken.IsEmpty() ? 2 : 3);
                break;
            case ItemKind::Int32:
                writer.PutInt32(item->tag, p.*item->integer);
                break;
            case ItemKind::Double:
                writer.PutDouble(item->tag, p.*item->real);
                break;
            case ItemKind::One:
                writer.PutUInt32(item->tag, 1);
                break;
            case ItemKind::Version:
                writeVersion(writer, p.*item->numbers);
                break;
            case ItemKind::Record: {
                adt::MemoryTaggedWriter record;
                writePreludeItems(record, *item->record, p);
                writer.PutTagged(item->tag, record);
                break;
            }
            default:
                ADT_UNHANDLED_SWITCH(item->kind);
        }
    }
}

const PreludeItem* findPreludeItem(const PreludeTable& table, uint8_t tag) {
    for (const PreludeItem* item = table.items; item != table.items + table.count; ++item)
        if (item->tag == tag) return item;
    return nullptr;
}

void readPreludeItem(adt::TaggedReader& reader, const PreludeItem& item, ClientPrelude& p) {
    switch (item.kind) {
        case ItemKind::Marker:
            break;
        case ItemKind::Ansi:
        case ItemKind::Wire:
            reader.GetString(p.*item.text);
            break;
        case ItemKind::Raw:
            reader.GetRawString(p.*item.text);
            break;
        case ItemKind::UInt32:
        case ItemKind::LoginMethod:
            p.*item.number = reader.GetUInt32();
            break;
        case ItemKind::Int32:
            p.*item.integer = reader.GetInt32();
            break;
        case ItemKind::Double:
            p.*item.real = reader.GetDouble();
            break;
        case ItemKind::One:
            p.*item.flag = reader.GetUInt32() == 1;
            return;
        case ItemKind::Version:
            readVersion(reader, p.*item.numbers);
            break;
        case ItemKind::Record: {
            adt::MemoryTaggedReader record;
            reader.GetTagged(record);
            while (uint8_t sub = record.NextTag())
                if (const PreludeItem* inner = findPreludeItem(*item.record, sub))
                    readPreludeItem(record, *inner, p);
            break;
        }
        default:
            ADT_UNHANDLED_SWITCH(item.kind);
    }
    if (item.when == ItemWhen::Flag) p.*item.flag = true;
}

}  // namespace

void writeClientPrelude(adt::TaggedWriter& writer, const ClientPrelude& p) {
    writer.PutHeader();
    writePreludeItems(writer, kPrelude, p);
    writer.PutTag(tagEnd);
    writer.Flush();
}

void readClientPrelude(adt::TaggedReader& reader, ClientPrelude& p) {
    // Texts that do not come stay empty.
    p = ClientPrelude();
    p.buildKind = adt::LongString();
    p.clientName = p.platform = p.architecture = adt::LongString();
    reader.CheckHeader();
    for (;;) {
        uint8_t tag = reader.NextTag();
        if (tag == tagEndOfStream) adt::TaggedReader::RaiseUnexpectedEof();
        if (tag == tagEnd) return;
        if (const PreludeItem* item = findPreludeItem(kPrelude, tag)) readPreludeItem(reader, *item, p);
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

namespace {

// One item of the server's login conversation: its tag, its form and the
// field of LoginItem it fills. The client's reader and the loopback
// server's writer run through the same table; a tag not in it is an item
// whose presence is the message.
struct LoginItemLayout {
    uint8_t tag;
    ItemKind kind;
    adt::LongString LoginItem::*text = nullptr;
    uint32_t LoginItem::*number = nullptr;
    double LoginItem::*value = nullptr;
    adt::MemoryBuffer LoginItem::*data = nullptr;
};

using L = LoginItem;

constexpr LoginItemLayout kLoginItems[] = {
    {.tag = tagLoginOk, .kind = ItemKind::LoginOk},
    {.tag = tagLoginFailed, .kind = ItemKind::Wire, .text = &L::text},
    {.tag = tagErrorText, .kind = ItemKind::Wire, .text = &L::text},
    {.tag = tagDatabaseInstance, .kind = ItemKind::Wire, .text = &L::text},
    {.tag = tagLogText, .kind = ItemKind::Wire, .text = &L::text},
    {.tag = tagRedirectHost, .kind = ItemKind::Raw, .text = &L::text},
    {.tag = tagServerIdText, .kind = ItemKind::Raw, .text = &L::text},
    {.tag = tagServerText, .kind = ItemKind::Raw, .text = &L::text},
    {.tag = tagClientAddress, .kind = ItemKind::Raw, .text = &L::text},
    {.tag = tagRedirectPort, .kind = ItemKind::UInt32, .number = &L::number},
    {.tag = tagCapabilities, .kind = ItemKind::UInt32, .number = &L::number},
    {.tag = tagUpdateFlags, .kind = ItemKind::UInt32, .number = &L::number},
    {.tag = tagErrorCode, .kind = ItemKind::UInt32, .number = &L::number},
    {.tag = tagSessionFlags, .kind = ItemKind::UInt32, .number = &L::number},
    {.tag = tagSalt, .kind = ItemKind::Salt},
    {.tag = tagSaltedName, .kind = ItemKind::SaltedName, .text = &L::text},
    {.tag = tagDomainToken, .kind = ItemKind::DomainToken, .number = &L::number, .data = &L::data},
    {.tag = tagDomainLoginStart, .kind = ItemKind::NumberOrEmpty, .number = &L::number},
    {.tag = tagWebPort, .kind = ItemKind::WebPort},
    {.tag = tagUpdateInfo, .kind = ItemKind::Bytes, .data = &L::data},
    {.tag = tagLaunchConfig, .kind = ItemKind::Bytes, .data = &L::data},
    {.tag = tagApplicationPicture, .kind = ItemKind::Bytes, .data = &L::data},
    {.tag = tagKeyChallenge, .kind = ItemKind::Bytes8, .data = &L::data},
    {.tag = tagVersion, .kind = ItemKind::Version},
    {.tag = tagIdTemplate, .kind = ItemKind::IdTemplate},
    {.tag = tagServerSettings, .kind = ItemKind::Settings},
    {.tag = tagSessionId, .kind = ItemKind::Double, .value = &L::value},
    {.tag = tagAgentId, .kind = ItemKind::Double, .value = &L::value},
    {.tag = tagByteFlag, .kind = ItemKind::ByteOrEmpty},
    {.tag = tagNotice, .kind = ItemKind::Notice, .text = &L::text, .number = &L::number},
    {.tag = tagTimeZone, .kind = ItemKind::Int32},
};

const LoginItemLayout* findLoginItem(uint8_t tag) {
    for (const LoginItemLayout& layout : kLoginItems)
        if (layout.tag == tag) return &layout;
    return nullptr;
}

// Notices 1 and 2 carry a wire string, notice 15 a raw one.
bool noticeHasWireText(uint32_t notice) {
    return notice == noticeKeepText || notice == noticeTargetService;
}

}  // namespace

uint8_t readLoginItem(adt::TaggedReader& reader, LoginItem& item) {
    item = LoginItem();
    uint8_t tag = reader.NextTag();
    item.tag = tag;
    const LoginItemLayout* layout = findLoginItem(tag);
    if (!layout) return tag;
    switch (layout->kind) {
        case ItemKind::LoginOk:
            reader.SkipTag();
            expectTag(reader, tagConnectionNumber);
            item.connectionNumber = reader.GetUInt32();
            reader.GetRawString(tagUserName, item.userName);
            expectTag(reader, tagLoginUserId);
            item.loginUserId = reader.GetDouble();
            break;
        case ItemKind::Wire:
            reader.GetString(item.*layout->text);
            break;
        case ItemKind::Raw:
            reader.GetRawString(item.*layout->text);
            break;
        case ItemKind::UInt32:
            item.*layout->number = reader.GetUInt32();
            break;
        case ItemKind::Int32:
            item.offset = reader.GetInt32();
            break;
        case ItemKind::Double:
            item.*layout->value = reader.GetDouble();
            break;
        case ItemKind::Salt:
            readSalt(reader, item);
            break;
        case ItemKind::SaltedName:
            reader.GetRawString(item.*layout->text);
            expectTag(reader, tagSalt);
            readSalt(reader, item);
            break;
        case ItemKind::DomainToken:
            readDomainToken(reader, item.*layout->number, item.*layout->data);
            break;
        case ItemKind::NumberOrEmpty:
            if (reader.GetSize() == 0) {
                reader.SkipTag();
            } else {
                item.*layout->number = reader.GetUInt32();
                item.hasNumber = true;
            }
            break;
        case ItemKind::WebPort: {
            uint8_t port[2];
            reader.GetRaw(port, sizeof port);
            item.webPort = static_cast<uint16_t>(port[0] | port[1] << 8);
            break;
        }
        case ItemKind::Bytes:
            reader.GetBuffer(item.*layout->data);
            break;
        case ItemKind::Bytes8:
            (item.*layout->data).SetSize(8);
            reader.GetRaw((item.*layout->data).Data(), 8);
            break;
        case ItemKind::Version:
            readVersion(reader, item.version);
            break;
        case ItemKind::IdTemplate: {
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
        case ItemKind::Settings:
            readServerSettings(reader, item.settings);
            break;
        case ItemKind::ByteOrEmpty:
            if (reader.GetSize() == 0) {
                reader.SkipTag();
            } else {
                item.byteFlag = reader.GetByte();
            }
            break;
        case ItemKind::Notice:
            item.*layout->number = reader.GetUInt32();
            if (noticeHasWireText(item.number)) {
                reader.NextTag();
                reader.GetString(item.*layout->text);
                item.hasText = true;
            } else if (item.number == noticeServerVersionText) {
                reader.GetRawString(tagNoticeText, item.*layout->text);
                item.hasText = true;
            }
            break;
        default:
            ADT_UNHANDLED_SWITCH(layout->kind);
    }
    return tag;
}

void writeLoginItem(adt::TaggedWriter& writer, const LoginItem& item) {
    uint8_t tag = item.tag;
    const LoginItemLayout* layout = findLoginItem(tag);
    if (!layout) {
        writer.PutTag(tag);
        return;
    }
    switch (layout->kind) {
        case ItemKind::LoginOk:
            writer.PutTag(tagLoginOk);
            writer.PutUInt32(tagConnectionNumber, item.connectionNumber);
            putRawText(writer, tagUserName, item.userName);
            writer.PutDouble(tagLoginUserId, item.loginUserId);
            break;
        case ItemKind::Wire:
            writer.PutString(tag, item.*layout->text);
            break;
        case ItemKind::Raw:
            putRawText(writer, tag, item.*layout->text);
            break;
        case ItemKind::UInt32:
            writer.PutUInt32(tag, item.*layout->number);
            break;
        case ItemKind::Int32:
            writer.PutInt32(tag, item.offset);
            break;
        case ItemKind::Double:
            writer.PutDouble(tag, item.*layout->value);
            break;
        case ItemKind::SaltedName:
            putRawText(writer, tagSaltedName, item.*layout->text);
            [[fallthrough]];
        case ItemKind::Salt:
            writer.PutBuffer(tagSalt, item.salt);
            writer.PutBuffer(tagChallenge, item.challenge);
            break;
        case ItemKind::DomainToken:
            putDomainToken(writer, item.*layout->number, (item.*layout->data).Data(),
                           (item.*layout->data).Size());
            break;
        case ItemKind::NumberOrEmpty:
            if (item.hasNumber) {
                writer.PutUInt32(tag, item.*layout->number);
            } else {
                writer.PutTag(tag);
            }
            break;
        case ItemKind::WebPort: {
            uint8_t port[2] = {uint8_t(item.webPort & 0xFF), uint8_t(item.webPort >> 8)};
            writer.PutRaw(tag, port, sizeof port);
            break;
        }
        case ItemKind::Bytes:
        case ItemKind::Bytes8:
            writer.PutBuffer(tag, item.*layout->data);
            break;
        case ItemKind::Version:
            writeVersion(writer, item.version);
            break;
        case ItemKind::IdTemplate: {
            adt::MemoryTaggedWriter record;
            record.PutDouble(templateFirstId, item.firstId);
            record.PutUInt32(templateMaxCount, item.maxCount);
            writer.PutTagged(tag, record);
            break;
        }
        case ItemKind::Settings:
            writeServerSettings(writer, item.settings);
            break;
        case ItemKind::ByteOrEmpty:
            writer.PutByte(tag, item.byteFlag);
            break;
        case ItemKind::Notice:
            writer.PutUInt32(tag, item.*layout->number);
            if (noticeHasWireText(item.number)) {
                writer.PutString(tagNoticeText, item.*layout->text);
            } else if (item.number == noticeServerVersionText) {
                putRawText(writer, tagNoticeText, item.*layout->text);
            }
            break;
        default:
            ADT_UNHANDLED_SWITCH(layout->kind);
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
