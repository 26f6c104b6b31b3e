#include "loopback/loopback_prelude.h"

#include <cstring>

#include "adt/adt_conv.h"

namespace loopback {

namespace {

enum Kind { U32, I32, F64, Empty, Ansi, Wire, Raw, Record, Version16 };

struct Step {
    uint8_t tag;
    bool optional;
    Kind kind;
};

// The client prelude after the stream header, in the order it must come.
const Step kSteps[] = {
    {7, false, U32},   {30, false, U32},  {78, false, U32},     {97, false, F64},       {44, false, Ansi},
    {25, true, Empty}, {20, false, Ansi}, {135, true, Wire},    {26, false, Ansi},      {142, true, Raw},
    {27, false, Ansi}, {41, false, Ansi}, {129, true, F64},     {42, true, Empty},      {31, true, U32},
    {125, true, U32},  {134, false, U32}, {128, false, Record}, {71, false, Version16}, {131, false, U32},
    {138, true, I32},  {14, false, Ansi}, {9, false, Empty},
};

const uint8_t kHeader[6] = {'t', 'i', 'o', 0, 1, 0};

[[noreturn]] void fail(const std::string& text) {
    throw ProtocolError("client prelude: " + text);
}

std::string tagText(uint8_t tag) {
    return "item " + std::to_string(tag);
}

uint32_t sizeOf(Kind kind) {
    switch (kind) {
        case U32:
        case I32:
            return 4;
        case F64:
            return 8;
        case Empty:
            return 0;
        case Version16:
            return 16;
        default:
            return UINT32_MAX;
    }
}

// The data of the current item, its size checked first so that a claimed
// size never makes the server wait for or allocate more than it accepts.
void readData(adt::TaggedReader& reader, uint8_t tag, std::vector<uint8_t>& out) {
    uint32_t size = reader.GetSize();
    if (size > kMaxPreludeItem) fail(tagText(tag) + " of " + std::to_string(size) + " bytes");
    out.resize(size);
    if (size)
        reader.GetRaw(out.data(), size);
    else
        reader.SkipTag();
}

uint32_t u32(const std::vector<uint8_t>& d, size_t at = 0) {
    uint32_t v;
    std::memcpy(&v, d.data() + at, 4);
    return v;
}

std::string ansiText(const std::vector<uint8_t>& d) {
    adt::LongString utf8;
    adt::AnsiToUtf8LongString(adt::StringView(reinterpret_cast<const char*>(d.data()), int(d.size())), utf8);
    return std::string(utf8.c_str(), size_t(utf8.Length()));
}

std::string wireText(const std::vector<uint8_t>& d) {
    adt::LongString utf8;
    adt::WireStringToUnicode(d.data(), uint32_t(d.size()), utf8);
    return std::string(utf8.c_str(), size_t(utf8.Length()));
}

std::string rawText(const std::vector<uint8_t>& d) {
    return std::string(reinterpret_cast<const char*>(d.data()), d.size());
}

void expectValue(uint8_t tag, uint32_t value, uint32_t wanted) {
    if (value != wanted)
        fail(tagText(tag) + " holds " + std::to_string(value) + ", " + std::to_string(wanted) + " expected");
}

// The client description: 1 name, 2 platform, 3 architecture, [4 build
// kind], 5 number, all raw texts but the number.
void readDescription(const std::vector<uint8_t>& data, ClientPreludeRecord& p) {
    adt::TaggedBufferReader record(data.data(), uint32_t(data.size()));
    const uint8_t order[] = {1, 2, 3, 4, 5};
    size_t next = 0;
    std::vector<uint8_t> d;
    while (uint8_t tag = record.NextTag()) {
        while (next < sizeof order && order[next] != tag && order[next] == 4) ++next;
        if (next >= sizeof order || order[next] != tag)
            fail("client description: " + tagText(tag) + " out of order");
        readData(record, tag, d);
        switch (tag) {
            case 1:
                p.clientName = rawText(d);
                break;
            case 2:
                p.platform = rawText(d);
                break;
            case 3:
                p.architecture = rawText(d);
                break;
            case 4:
                p.hasBuildKind = true;
                p.buildKind = rawText(d);
                if (d.empty()) fail("client description: empty build kind");
                break;
            case 5:
                if (d.size() != 4)
                    fail("client description: number of " + std::to_string(d.size()) + " bytes");
                p.descriptionNumber = u32(d);
                break;
        }
        ++next;
    }
    if (next != sizeof order) fail("client description ends early");
    if (p.clientName != "orvo-re") fail("client description names \"" + p.clientName + "\"");
    if (p.platform.empty() || p.architecture.empty()) fail("client description without platform");
    if (p.descriptionNumber != 16) expectValue(5, p.descriptionNumber, 16);
}

void store(const Step& step, const std::vector<uint8_t>& d, ClientPreludeRecord& p) {
    switch (step.tag) {
        case 7:
            p.protocolVersion = u32(d);
            break;
        case 30:
            p.connectionNumber = u32(d);
            break;
        case 78:
            p.clientMark = u32(d);
            expectValue(78, p.clientMark, 6);
            break;
        case 97:
            std::memcpy(&p.sessionId, d.data(), 8);
            break;
        case 44:
            p.hostName = ansiText(d);
            break;
        case 25:
            p.loginFlag = true;
            break;
        case 20:
            p.userName = ansiText(d);
            break;
        case 135:
            p.hasKeyName = true;
            p.keyName = wireText(d);
            if (p.keyName.empty()) fail("empty key name item");
            break;
        case 26:
            p.loginName = ansiText(d);
            break;
        case 142:
            p.hasLoginToken = true;
            p.loginToken = rawText(d);
            if (p.loginToken.empty()) fail("empty login token item");
            break;
        case 27:
            p.computerName = ansiText(d);
            break;
        case 41:
            p.domainName = ansiText(d);
            break;
        case 129:
            p.hasEffectiveUserId = true;
            std::memcpy(&p.effectiveUserId, d.data(), 8);
            if (p.effectiveUserId == 0) fail("effective user id item holds 0");
            break;
        case 42:
            p.useLoginName = true;
            break;
        case 31:
            p.capabilityRequest = true;
            expectValue(31, u32(d), 1);
            break;
        case 125:
            p.holdPending = true;
            expectValue(125, u32(d), 1);
            break;
        case 134:
            p.loginMethod = u32(d);
            expectValue(134, p.loginMethod, p.hasLoginToken ? 3 : 2);
            break;
        case 128:
            readDescription(d, p);
            break;
        case 71:
            for (int i = 0; i < 4; ++i) p.clientVersion[i] = u32(d, size_t(i) * 4);
            break;
        case 131:
            p.clientFeatures = u32(d);
            expectValue(131, p.clientFeatures, 4);
            break;
        case 138:
            p.hasTimeZone = true;
            std::memcpy(&p.utcOffset, d.data(), 4);
            break;
        case 14:
            p.databaseName = ansiText(d);
            break;
        case 9:
            break;
    }
}

}  // namespace

void readClientPrelude(adt::TaggedReader& reader, ClientPreludeRecord& p, std::vector<ReceivedItem>* items) {
    p = ClientPreludeRecord();
    std::vector<uint8_t> d;
    uint8_t tag = reader.NextTag();
    if (tag != adt::kTaggedHeaderTag) fail("no stream header (first tag " + std::to_string(tag) + ")");
    if (reader.GetSize() != sizeof kHeader)
        fail("stream header of " + std::to_string(reader.GetSize()) + " bytes");
    readData(reader, tag, d);
    if (std::memcmp(d.data(), kHeader, sizeof kHeader) != 0) fail("wrong stream header");
    if (items) items->push_back({tag, d});

    size_t next = 0;
    const size_t count = sizeof kSteps / sizeof kSteps[0];
    while (next < count) {
        tag = reader.NextTag();
        if (tag == 0) fail("ends before the end item");
        while (next < count && kSteps[next].tag != tag && kSteps[next].optional) ++next;
        if (next >= count || kSteps[next].tag != tag) {
            std::string wanted = next < count ? std::to_string(kSteps[next].tag) : "none";
            fail(tagText(tag) + " where item " + wanted + " belongs");
        }
        const Step& step = kSteps[next];
        uint32_t fixed = sizeOf(step.kind);
        if (fixed != UINT32_MAX && reader.GetSize() != fixed)
            fail(tagText(tag) + " of " + std::to_string(reader.GetSize()) + " bytes, " +
                 std::to_string(fixed) + " expected");
        readData(reader, tag, d);
        if (items) items->push_back({tag, d});
        store(step, d, p);
        ++next;
    }
}

void writeAgentPrelude(adt::TaggedWriter& writer, uint32_t version) {
    writer.PutRaw(adt::kTaggedHeaderTag, kHeader, sizeof kHeader);
    writer.PutRaw(7, &version, 4);
}

}  // namespace loopback
