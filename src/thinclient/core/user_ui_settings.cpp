#include "core/user_ui_settings.h"

#include <cstring>
#include <exception>

#include "adt/adt_assert.h"
#include "adt/adt_log.h"
#include "core/connection_seam.h"
#include "core/request_codes.h"

namespace core {

UserUiSettings userUiSettings;
bool userUiSettingsWanted = true;

namespace {

void readTypeCodes(adt::TaggedReader& reader, UserUiSettings& s, const char* checkText) {
    adt::MemoryBuffer codes;
    reader.GetBuffer(codes);
    uint32_t size = codes.Size();
    s.hasRestrictedNodeTypes = true;
    s.restrictedNodeTypes.setCount(size / 4);
    ADT_ASSERT_TEXT(s.restrictedNodeTypes.count() * 4 == size, checkText);
    if (size) std::memcpy(s.restrictedNodeTypes.data(), codes.Data(), size);
}

// The older form of the rights: one nested record, item 39.
void readLegacyRights(adt::TaggedReader& reader, UserUiSettings& s) {
    adt::MemoryTaggedReader nested;
    reader.GetTagged(nested);
    s.setupUser = true;
    s.hasRestrictedNodeTypes = false;
    s.simplePopup = false;
    s.restrictedNodeTypes.clear();
    s.writePublicFilters = false;
    s.writeZid = false;
    s.uploadZid = false;
    s.viewDataHistory = false;
    while (uint8_t tag = nested.NextTag()) {
        switch (tag) {
            case 2:
                s.setupUser = nested.GetByte() != 0;
                break;
            case 3:
                readTypeCodes(nested, s, "userUiSettings.restrictedNodeTypes.count() * 4 == reader.CurrentTagSize()");
                break;
            case 5:
                s.simplePopup = true;
                break;
            default:
                break;
        }
    }
}

}  // namespace

void readUserUiSettings(adt::TaggedReader& reader, UserUiSettings& s) {
    bool newFormat = false;
    auto flag = [&](bool& field) {
        field = reader.GetByte() != 0;
        newFormat = true;
    };
    while (uint8_t tag = reader.NextTag()) {
        switch (tag) {
            case 38: {
                int32_t level = reader.GetInt32();
                s.accessLevel = level == 0 || level == 1 ? level : 0;
                break;
            }
            case 39:
                // Newer servers send the interface level here as a number;
                // older ones a nested rights record.
                if (reader.GetSize() == 4) {
                    s.extendedInterface = reader.GetInt32() == 1 ? 1 : 0;
                } else if (!newFormat) {
                    readLegacyRights(reader, s);
                }
                break;
            case 42: {
                adt::MemoryTaggedReader nested;
                reader.GetTagged(nested);
                while (uint8_t sub = nested.NextTag()) {
                    if (sub == 7) {
                        s.uiScale = nested.GetDouble();
                        break;
                    }
                }
                break;
            }
            case 83: {
                adt::MemoryTaggedReader nested;
                reader.GetTagged(nested);
                while (uint8_t sub = nested.NextTag()) {
                    if (sub != 1) continue;
                    nested.SkipTag();
                    uint8_t next = nested.NextTag();
                    if (next != 151) adt::TaggedReader::RaiseInvalidTag(151, next);
                    s.rootNodeId = nested.GetDouble();
                }
                break;
            }
            case 93:
                readTypeCodes(reader, s, "userUiSettings.restrictedNodeTypes.count() * 4 == in.CurrentTagSize()");
                break;
            case 90:
                flag(s.setupUser);
                break;
            case 95:
                flag(s.simplePopup);
                break;
            case 97:
                flag(s.writePublicFilters);
                break;
            case 99:
                flag(s.writeZid);
                s.uploadZid = s.writeZid;
                break;
            case 106:
                flag(s.writeZid);
                break;
            case 108:
                flag(s.uploadZid);
                break;
            case 102:
                flag(s.viewDataHistory);
                break;
            case 104:
                flag(s.viewMetadataHistory);
                break;
            default:
                break;
        }
    }
    if (s.accessLevel == 1) {
        s.setupUser = true;
        s.viewDataHistory = true;
        s.viewMetadataHistory = true;
    }
    if (s.extendedInterface == 1) s.viewDataHistory = true;
}

GetUserUiSettingsRequest::GetUserUiSettingsRequest() {
    rq = rqGetUserUiSettings;
    nodeId = loginUserId();
    userUiSettings = UserUiSettings();
    userUiSettings.userId = nodeId;
}

void GetUserUiSettingsRequest::processResult(bool isError) {
    Request::processResult(isError);
    if (isError) return;
    try {
        adt::TaggedBufferReader reader(result.Data(), result.Size());
        readUserUiSettings(reader, userUiSettings);
    } catch (const std::exception& e) {
        // The request completes either way; a damaged reply must not take
        // the connection's reading down with it. What was read stays.
        adt::StringBuffer line;
        line.Append("GetUserUiSettingsRequest: ").Append(e.what());
        adt::WriteLog(adt::LogErrorLevel, line.c_str());
    }
}

RequestTask* newUserUiSettingsRequestOnce() {
    if (!userUiSettingsWanted) return nullptr;
    userUiSettingsWanted = false;
    return new GetUserUiSettingsRequest();
}

}  // namespace core
