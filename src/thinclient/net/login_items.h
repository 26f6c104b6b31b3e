// The preludes that open both directions of the server stream, and the items
// of the login conversation, written and read byte for byte.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"
#include "net/client_platform.h"
#include "net/server_stream.h"

namespace net {

// The client prelude, item by item. Optional items are written when their
// condition holds: a flag set, a text not empty, a number not 0.
struct ClientPrelude {
    uint32_t protocolVersion = CLIENT_PROTOCOL_VERSION;
    // From the last successful login; 0 before the first.
    uint32_t connectionNumber = 0;
    uint32_t clientMark = 6;
    double sessionId = 0;
    adt::LongString hostName;  // without port
    bool loginFlag = false;    // item 25
    adt::LongString userName;
    adt::LongString keyName;     // item 135
    adt::LongString loginName;   // item 26
    adt::LongString loginToken;  // item 142; also selects login method 3
    adt::LongString computerName;
    adt::LongString domainName;
    double effectiveUserId = 0;
    bool useLoginName = false;       // item 42
    bool capabilityRequest = false;  // item 31 with 1
    bool holdPending = false;        // item 125 with 1
    // Written as 3 with a login token, else 2; the reader stores what came.
    uint32_t loginMethod = 2;
    adt::LongString clientName = "orvo-re";
    adt::LongString platform = kClientPlatform;
    adt::LongString architecture = kClientArchitecture;
    adt::LongString buildKind = "r";
    uint32_t descriptionNumber = 16;
    uint32_t clientVersion[4] = {};  // major, minor, build, revision
    uint32_t clientFeatures = 4;     // item 131
    bool sendTimeZone = false;
    int32_t utcOffset = 0;  // seconds east of UTC
    adt::LongString databaseName;
};

// Login-parameter flag bits that choose optional prelude items.
constexpr uint32_t LOGIN_FLAG_ITEM25 = 1;
constexpr uint32_t LOGIN_FLAG_DOMAIN_CREDENTIALS = 2;
constexpr uint32_t LOGIN_FLAG_USE_USER_NAME = 4;
constexpr uint32_t LOGIN_FLAG_CAPABILITY = 32;
// Items 25, 26, 42 and 31 as the login flags choose them.
void applyLoginFlags(ClientPrelude& prelude, uint32_t flags, const adt::LongString& windowsUserName);

// Writes the prelude; the writer is flushed before the database name and
// after the end item.
void writeClientPrelude(adt::TaggedWriter& writer, const ClientPrelude& prelude);
// The server's side: everything up to the end item.
void readClientPrelude(adt::TaggedReader& reader, ClientPrelude& prelude);

// The agent prelude: stream header and protocol version.
void writeAgentPrelude(adt::TaggedWriter& writer, uint32_t protocolVersion = CLIENT_PROTOCOL_VERSION);
uint32_t readAgentPrelude(adt::TaggedReader& reader);

// The server settings record (item 92).
struct ServerSettings {
    bool hasSettingValue = false;
    uint32_t settingValue = 0;  // 32
    bool hasWebHost = false;
    adt::LongString webHost;  // 37
    // 38, 41, 42; after reading the first is at least 0, the others at
    // least the first.
    int32_t policy[3] = {};
    bool policyFlag[2] = {};  // 39, 40
};

// Notice values of item 131.
enum LoginNotice : uint32_t {
    noticeKeepText = 1,
    noticeTargetService = 2,
    noticeReconnectTls = 3,
    noticeAnonymous = 5,
    noticeSessionInitFailed = 9,
    noticeSessionExpired = 13,
    noticeServerVersionText = 15,
};

// One item of the server during the login conversation, with the items that
// belong to it (10 with 30, 20 and 29; 22 with 24; 43 with 22 and 24; 131
// with its text).
struct LoginItem {
    uint8_t tag = 0;
    // 14 (port in the low 16 bits), 31, 46, 80, 101, 120, 131; item 1 of 45.
    uint32_t number = 0;
    // 46: whether the number came; 131: whether a text came.
    bool hasNumber = false;
    bool hasText = false;
    int32_t offset = 0;  // 138
    double value = 0;    // 97, 126
    // 11, 13, 54, 116 and 131 values 1 and 2 (wire strings); 107, 50, 51,
    // 118, the name of 43 and the version text of 131 value 15 (raw).
    adt::LongString text;
    // 62, 117, 136; the token of 45.
    adt::MemoryBuffer data;
    // 10
    uint32_t connectionNumber = 0;
    adt::LongString userName;
    double loginUserId = 0;
    // 22 (after 43 too): 8 or 16 bytes each.
    adt::MemoryBuffer salt;
    adt::MemoryBuffer challenge;
    uint16_t webPort = 0;      // 49
    uint32_t version[4] = {};  // 71
    uint8_t byteFlag = 0;      // 104; empty gives 0
    double firstId = 0;        // 87
    uint32_t maxCount = 0;     // 87
    ServerSettings settings;   // 92
};

// Reads the next item with its companions; returns its tag, 0 at the end of
// the stream. Items without a layout here are skipped by the next read.
uint8_t readLoginItem(adt::TaggedReader& reader, LoginItem& item);
// The server's side: writes an item as readLoginItem reads it.
void writeLoginItem(adt::TaggedWriter& writer, const LoginItem& item);

// The client's answers during the login conversation.
void putLoginAnswer(adt::TaggedWriter& writer, const void* answer, uint32_t size);
void putDomainToken(adt::TaggedWriter& writer, uint32_t value, const void* token, uint32_t size);
void putKeySignature(adt::TaggedWriter& writer, const void* signature, uint32_t size);
void putEndOfAnswer(adt::TaggedWriter& writer);
void putGiveUpLogin(adt::TaggedWriter& writer);

// One answer as the server reads it: 21 (16 or 32 bytes), 45, 136, 9, 47.
struct ClientLoginItem {
    uint8_t tag = 0;
    uint32_t number = 0;     // item 1 of 45
    adt::MemoryBuffer data;  // 21, 136, the token of 45
};
uint8_t readClientLoginItem(adt::TaggedReader& reader, ClientLoginItem& item);

}  // namespace net
