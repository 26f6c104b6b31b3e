// The opening of the server stream as the server sees it: the client
// prelude read and checked item by item against the layout the client must
// follow, and the agent prelude the server answers with.
//
// Written on its own, without the client's stream code, so that a misreading
// of the layout on one side shows up as a disagreement with the other.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "adt/adt_tagged.h"

namespace loopback {

// Input that breaks the protocol; the text says where.
class ProtocolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One item as it arrived: its tag and its data bytes.
struct ReceivedItem {
    uint8_t tag = 0;
    std::vector<uint8_t> data;
};

// The protocol version both sides speak.
constexpr uint32_t kProtocolVersion = 10;

// Largest item the server takes in the prelude; a text or a record of the
// prelude is far smaller.
constexpr uint32_t kMaxPreludeItem = 64 * 1024;

// Everything the client said in its prelude, decoded to UTF-8 texts.
struct ClientPreludeRecord {
    uint32_t protocolVersion = 0;
    uint32_t connectionNumber = 0;
    uint32_t clientMark = 0;
    double sessionId = 0;
    std::string hostName;
    bool loginFlag = false;
    std::string userName;
    bool hasKeyName = false;
    std::string keyName;
    std::string loginName;
    bool hasLoginToken = false;
    std::string loginToken;
    std::string computerName;
    std::string domainName;
    bool hasEffectiveUserId = false;
    double effectiveUserId = 0;
    bool useLoginName = false;
    bool capabilityRequest = false;
    bool holdPending = false;
    uint32_t loginMethod = 0;
    std::string clientName;
    std::string platform;
    std::string architecture;
    bool hasBuildKind = false;
    std::string buildKind;
    uint32_t descriptionNumber = 0;
    uint32_t clientVersion[4] = {};
    uint32_t clientFeatures = 0;
    bool hasTimeZone = false;
    int32_t utcOffset = 0;
    std::string databaseName;
};

// Reads the stream header and every prelude item up to the end item,
// checking order, sizes and the fixed values. Each item (the header
// included) is appended to items when given. Throws ProtocolError, or the
// tagged reader's error when the input ends early.
void readClientPrelude(adt::TaggedReader& reader, ClientPreludeRecord& prelude,
                       std::vector<ReceivedItem>* items = nullptr);

// The stream header and the protocol version item.
void writeAgentPrelude(adt::TaggedWriter& writer, uint32_t version);

}  // namespace loopback
