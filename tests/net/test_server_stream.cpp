// The server stream after login, byte for byte in both directions, and the
// client's reader of server items on good, truncated and malformed input.
#include <catch2/catch.hpp>

#include <set>
#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "adt/adt_tagged.h"
#include "log_capture.h"
#include "net/server_stream.h"
#include "test_wire_util.h"

using namespace wire;
using net::ResultHeader;

namespace {

// Records what the reader hands over, as short lines.
class Recorder : public net::ServerItemHandler {
public:
    bool findRequest(uint8_t tag, const ResultHeader& header) override {
        events.push_back("find " + std::to_string(tag) + " " + std::to_string(header.requestId));
        return known.count(header.requestId) != 0;
    }
    void resultContent(const ResultHeader& header, const adt::MemoryBuffer& content,
                       const adt::MemoryBuffer* extraBlock) override {
        std::string e = "content " + std::to_string(header.requestId) + " [" + hex(bytesOf(content)) + "]";
        if (extraBlock) e += " extra [" + hex(bytesOf(*extraBlock)) + "]";
        events.push_back(e);
    }
    void finalResult(const ResultHeader& header) override {
        events.push_back("final " + std::to_string(header.requestId));
    }
    void errorResult(const ResultHeader& header, const net::ErrorContent& c, bool known) override {
        std::string e = "error " + std::to_string(header.requestId) + (known ? " known" : " unknown");
        if (c.hasMessage) e += " m=" + str(c.message);
        if (c.hasDetails) e += " d=" + str(c.details);
        if (c.hasExtra) e += " x=" + str(c.extra);
        events.push_back(e);
    }
    void partialResult(const ResultHeader& header, const uint8_t* data, uint32_t size) override {
        events.push_back("partial " + std::to_string(header.requestId) + " [" +
                         hex(Bytes(data, data + size)) + "]");
    }
    void tableChanged(double tableId, const uint8_t* records, int32_t count) override {
        events.push_back("table " + std::to_string(tableId) + " " + std::to_string(count) + " [" +
                         hex(Bytes(records, records + 32 * count)) + "]");
    }
    void nodeStale(double nodeId) override { events.push_back("node " + std::to_string(nodeId)); }
    void allStale() override { events.push_back("all"); }
    void instantMessage(adt::MemoryBuffer& message) override {
        events.push_back("im [" + hex(bytesOf(message)) + "]");
    }

    std::set<uint32_t> known{7};
    std::vector<std::string> events;
};

// Reads every top-level item; returns the tags in order.
std::vector<int> readAll(const Bytes& stream, Recorder& recorder) {
    ExactInput input(stream);
    adt::TaggedBufferReader reader(input.data(), input.size());
    net::ServerItemReader items;
    std::vector<int> tags;
    while (uint8_t tag = items.readItem(reader, recorder)) tags.push_back(tag);
    return tags;
}

std::string errorText(const Bytes& stream) {
    Recorder recorder;
    try {
        readAll(stream, recorder);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// Hands over one byte per read: every item is then read part by part,
// never in one pass over a buffered block.
class OneByteInput : public adt::InputStream {
public:
    explicit OneByteInput(const Bytes& bytes) : _bytes(bytes) {}
    uint32_t Read(void* buffer, uint32_t size) override {
        if (_pos == _bytes.size() || size == 0) return 0;
        *static_cast<uint8_t*>(buffer) = _bytes[_pos++];
        return 1;
    }

private:
    const Bytes& _bytes;
    size_t _pos = 0;
};

// Content sizes on both sides of every step of the reader's short copies,
// rising and then falling, so that contents come both beyond and within
// the room the receiving buffer already has.
const std::vector<uint32_t> kStepSizes{0,  1,  2,   3,   4,  5,  7,  8,  9, 15, 16, 17, 31, 32, 33, 63,
                                       64, 65, 240, 255, 65, 33, 17, 16, 9, 8,  4,  3,  2,  1,  0};

Bytes numbered(uint32_t size, uint32_t seed) {
    Bytes b(size);
    for (uint32_t i = 0; i < size; ++i) b[i] = uint8_t(seed * 31 + i * 7 + 1);
    return b;
}

const Bytes kHeader7{7, 0, 0, 0, 31, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0,
                     0, 0, 4, 0, 0,  0, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0};

}  // namespace

TEST_CASE("request header is id, code, node id and aux id in 20 bytes", "[server_stream]") {
    net::RequestHeader h;
    h.id = 0x01020304;
    h.rq = 31;
    h.nodeId = 2.0;
    h.auxId = -1;
    const Bytes item{1, 20, 0x04, 0x03, 0x02, 0x01, 31,   0,    0,    0,    0,
                     0, 0,  0,    0,    0,    0,    0x40, 0xFF, 0xFF, 0xFF, 0xFF};
    CHECK(hex(written([&](adt::TaggedWriter& w) { net::putRequestHeader(w, h); })) == hex(item));

    ExactInput input(item);
    adt::TaggedBufferReader reader(input.data(), input.size());
    REQUIRE(reader.NextTag() == 1);
    net::RequestHeader back = net::getRequestHeader(reader);
    CHECK(back.id == h.id);
    CHECK(back.rq == 31);
    CHECK(back.nodeId == 2.0);
    CHECK(back.auxId == -1);
}

TEST_CASE("client items after login are written byte for byte", "[server_stream]") {
    net::RequestHeader h;
    h.id = 5;
    h.rq = 10;
    h.nodeId = 0.5;
    h.auxId = 3;
    const Bytes header{5, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F, 3, 0, 0, 0};
    Bytes big(300);
    for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i);

    struct Case {
        const char* name;
        std::function<void(adt::TaggedWriter&)> write;
        Bytes expected;
    };
    const Case cases[] = {
        {"request with content",
         [&](adt::TaggedWriter& w) {
             net::putRequestHeader(w, h);
             net::putRequestContent(w, "abc", 3);
         },
         cat({{1, 20}, header, {3, 3, 'a', 'b', 'c'}})},
        {"request with an empty parameter block",
         [&](adt::TaggedWriter& w) {
             net::putRequestHeader(w, h);
             net::putRequestContent(w, nullptr, 0);
         },
         cat({{1, 20}, header, {3, 0}})},
        {"request with attachment",
         [&](adt::TaggedWriter& w) {
             net::putRequestHeader(w, h, net::tagAttachedRequest);
             net::putAttachment(w, "XY", 2);
             net::putRequestHeader(w, h);
             net::putCompressedContent(w, "\x78\x9c", 2);
         },
         cat({{123, 20}, header, {122, 2, 'X', 'Y'}, {1, 20}, header, {86, 2, 0x78, 0x9c}})},
        {"content over 240 bytes takes the long head",
         [&](adt::TaggedWriter& w) { net::putRequestContent(w, big.data(), 300); },
         cat({{0xFF, 3, 0x2C, 0x01, 0, 0}, big})},
        {"chunk piece",
         [&](adt::TaggedWriter& w) { net::putChunk(w, 0x11223344, "pq", 2); },
         {88, 4, 0x44, 0x33, 0x22, 0x11, 3, 2, 'p', 'q'}},
        {"end of a chunked parameter",
         [&](adt::TaggedWriter& w) { net::putChunk(w, 9, nullptr, 0); },
         {88, 4, 9, 0, 0, 0, 89, 0}},
        {"ping", [&](adt::TaggedWriter& w) { net::putPing(w); }, {6, 0}},
        {"cancel", [&](adt::TaggedWriter& w) { net::putCancel(w, 0x0100); }, {15, 4, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        CHECK(hex(written(c.write)) == hex(c.expected));
    }
}

TEST_CASE("the server reads the client's items with what belongs to them", "[server_stream]") {
    const Bytes header{5, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F, 3, 0, 0, 0};
    // "hello" deflated by hand: a stored block, then the Adler-32 of the text.
    const Bytes stored{0x78, 0x01, 0x01, 0x05, 0x00, 0xFA, 0xFF, 'h',
                       'e',  'l',  'l',  'o',  0x06, 0x2C, 0x02, 0x15};
    const Bytes stream = cat({{123, 20},
                              header,
                              {122, 2, 'X', 'Y'},
                              {1, 20},
                              header,
                              {86, 16},
                              stored,
                              {1, 20},
                              header,
                              {3, 1, 'z'},
                              {88, 4, 9, 0, 0, 0, 3, 2, 'p', 'q'},
                              {88, 4, 9, 0, 0, 0, 89, 0},
                              {15, 4, 7, 0, 0, 0},
                              {6, 0}});
    ExactInput input(stream);
    adt::TaggedBufferReader reader(input.data(), input.size());
    net::ClientItem item;

    REQUIRE(net::readClientItem(reader, item) == 1);
    CHECK(item.hasAttachment);
    CHECK(hex(bytesOf(item.attachment)) == hex(ascii("XY")));
    CHECK(item.compressed);
    CHECK(hex(bytesOf(item.content)) == hex(ascii("hello")));
    CHECK(item.header.id == 5);
    CHECK(item.header.nodeId == 0.5);

    REQUIRE(net::readClientItem(reader, item) == 1);
    CHECK_FALSE(item.hasAttachment);
    CHECK_FALSE(item.compressed);
    CHECK(hex(bytesOf(item.content)) == hex(ascii("z")));

    REQUIRE(net::readClientItem(reader, item) == 88);
    CHECK(item.requestId == 9);
    CHECK_FALSE(item.chunkEnd);
    CHECK(hex(bytesOf(item.chunk)) == hex(ascii("pq")));

    REQUIRE(net::readClientItem(reader, item) == 88);
    CHECK(item.chunkEnd);

    REQUIRE(net::readClientItem(reader, item) == 15);
    CHECK(item.requestId == 7);
    CHECK(net::readClientItem(reader, item) == 6);
    CHECK(net::readClientItem(reader, item) == 0);
}

TEST_CASE("request content is deflated as a whole zlib stream", "[server_stream]") {
    adt::MemoryBuffer packed;
    net::deflateContent("hello", 5, packed);
    // zlib header 78 9C (default level), the deflated text, then Adler-32.
    CHECK(hex(bytesOf(packed)) ==
          hex({0x78, 0x9C, 0xCB, 0x48, 0xCD, 0xC9, 0xC9, 0x07, 0x00, 0x06, 0x2C, 0x02, 0x15}));

    Bytes large(100000);
    for (size_t i = 0; i < large.size(); ++i) large[i] = uint8_t((i * 7) % 13);
    net::deflateContent(large.data(), uint32_t(large.size()), packed);
    adt::MemoryBuffer back;
    net::inflateContent(packed, back);
    CHECK(bytesOf(back) == large);
}

TEST_CASE("compressed content that inflates beyond the limit is refused", "[server_stream]") {
    // A zlib bomb: 4 MiB of zeros in a few kilobytes.
    const Bytes zeros(4u << 20, 0);
    adt::MemoryBuffer bomb;
    net::deflateContent(zeros.data(), uint32_t(zeros.size()), bomb);
    REQUIRE(bomb.Size() < 8192);

    adt::MemoryBuffer out;
    net::inflateContent(bomb, out, uint32_t(zeros.size()));  // exactly the limit
    CHECK(out.Size() == zeros.size());
    for (uint32_t limit : {uint32_t(zeros.size()) - 1, 1u << 20, 0u}) {
        INFO(limit);
        adt::MemoryBuffer cut;
        CHECK_THROWS_WITH(net::inflateContent(bomb, cut, limit),
                          "Compressed content inflates beyond " + std::to_string(limit) + " bytes");
        CHECK(cut.AllocSize() <= limit + 2048);
    }

    // The client's reader: the request never sees the content.
    Bytes stream =
        cat({resultHeader(2, 7, 31, 0),
             written([&](adt::TaggedWriter& w) { net::putCompressedContent(w, bomb.Data(), bomb.Size()); })});
    net::ServerItemReader items;
    CHECK(items.inflateLimit() == net::kDefaultInflateLimit);
    items.setInflateLimit(1u << 20);
    Recorder recorder;
    ExactInput input(stream);
    adt::TaggedBufferReader reader(input.data(), input.size());
    CHECK_THROWS_WITH(items.readItem(reader, recorder), "Compressed content inflates beyond 1048576 bytes");
    CHECK(recorder.events == std::vector<std::string>{"find 2 7"});

    // The server's reader of compressed request content.
    Bytes requestBytes = written([&](adt::TaggedWriter& w) {
        net::putRequestHeader(w, net::RequestHeader{5, 100, 0, 0});
        net::putCompressedContent(w, bomb.Data(), bomb.Size());
    });
    ExactInput requestInput(requestBytes);
    adt::TaggedBufferReader serverReader(requestInput.data(), requestInput.size());
    net::ClientItem item;
    CHECK_THROWS_WITH(net::readClientItem(serverReader, item, 1u << 20),
                      "Compressed content inflates beyond 1048576 bytes");
}

TEST_CASE("server items after login are written byte for byte", "[server_stream]") {
    ResultHeader h;
    h.requestId = 7;
    h.rq = 31;
    for (uint32_t i = 0; i < 8; ++i) h.serverTimes[i] = i + 1;
    ResultHeader flagged = h;

    struct Case {
        const char* name;
        std::function<void(adt::TaggedWriter&)> write;
        Bytes expected;
    };
    const Case cases[] = {
        {"result with content",
         [&](adt::TaggedWriter& w) {
             net::putResultHeader(w, net::tagResult, h);
             net::putResultContent(w, "abc", 3);
         },
         cat({{2, 44}, kHeader7, {3, 3, 'a', 'b', 'c'}})},
        {"result with compressed content and extra block",
         [&](adt::TaggedWriter& w) {
             flagged.flags = net::RESULT_EXTRA_BLOCK | net::RESULT_MORE;
             net::putResultHeader(w, net::tagResult, flagged);
             net::putResultContent(w, "hello", 5, true);
             net::putExtraBlock(w, "E", 1);
         },
         cat({{2, 44},
              {7, 0, 0, 0, 31, 0, 0, 0, 6, 0, 0, 0},
              Bytes(kHeader7.begin() + 12, kHeader7.end()),
              {86, 13, 0x78, 0x9C, 0xCB, 0x48, 0xCD, 0xC9, 0xC9, 0x07, 0x00, 0x06, 0x2C, 0x02, 0x15},
              {79, 1, 'E'}})},
        {"final result", [&](adt::TaggedWriter& w) { net::putResultHeader(w, net::tagFinalResult, h); },
         cat({{4, 44}, kHeader7})},
        {"error result",
         [&](adt::TaggedWriter& w) {
             net::putResultHeader(w, net::tagErrorResult, h);
             net::putErrorContent(w, "Ошибка", "d1", "\xE2\x9C\x93");
         },
         cat({{5, 44},
              kHeader7,
              {19, 4, 1, 0, 0, 0, 3, 2, 'd', '1'},
              // A text outside Windows-1251 travels as 07 0B and UTF-8.
              {19, 4, 2, 0, 0, 0, 3, 5, 0x07, 0x0B, 0xE2, 0x9C, 0x93},
              {3, 6, 0xCE, 0xF8, 0xE8, 0xE1, 0xEA, 0xE0}})},
        {"partial result",
         [&](adt::TaggedWriter& w) {
             net::putResultHeader(w, net::tagPartialResult, h);
             net::putPartialContent(w, "\x01\x00", 2);
         },
         cat({{18, 44}, kHeader7, {3, 2, 1, 0}})},
        {"change notices",
         [&](adt::TaggedWriter& w) {
             Bytes record(64);
             for (size_t i = 0; i < record.size(); ++i) record[i] = uint8_t(i);
             net::ChangeNoticeWriter notices;
             notices.tableChanged(2.0, record.data(), 2);
             notices.nodeStale(-1.0);
             notices.allStale();
             notices.write(w);
         },
         [] {
             Bytes records(64);
             for (size_t i = 0; i < records.size(); ++i) records[i] = uint8_t(i);
             return cat({{58, 92, 1, 12, 0, 0, 0, 0, 0, 0, 0, 0x40, 2, 0, 0, 0, 2, 64},
                         records,
                         {3, 8, 0, 0, 0, 0, 0, 0, 0xF0, 0xBF, 5, 0}});
         }()},
        {"instant message",
         [&](adt::TaggedWriter& w) { net::putInstantMessage(w, "hi", 2); },
         {63, 2, 'h', 'i'}},
        {"ping from the server", [&](adt::TaggedWriter& w) { net::putPing(w); }, {6, 0}},
        {"pong", [&](adt::TaggedWriter& w) { net::putPong(w); }, {103, 0}},
        {"close", [&](adt::TaggedWriter& w) { net::putClose(w); }, {16, 0}},
        {"killed", [&](adt::TaggedWriter& w) { net::putKilled(w); }, {72, 0}},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        CHECK(hex(written(c.write)) == hex(c.expected));
    }
}

TEST_CASE("a table change too large for one item is refused before anything is written", "[server_stream]") {
    // 2^26 records are 2^31 bytes, one more than an item holds; 2^27 would
    // wrap a 32-bit product to 0. The records are never read.
    const uint8_t record[32] = {};
    for (int32_t count : {int32_t(1) << 26, int32_t(1) << 27, INT32_MAX}) {
        INFO(count);
        net::ChangeNoticeWriter notices;
        adt::StringBuffer expected;
        expected.Append("Too many change records for one item: ").Append(int(count));
        CHECK_THROWS_WITH(notices.tableChanged(1.0, record, count), expected.c_str());
        notices.nodeStale(3.0);
        CHECK(hex(written([&](adt::TaggedWriter& w) { notices.write(w); })) ==
              hex({58, 10, 3, 8, 0, 0, 0, 0, 0, 0, 8, 0x40}));
    }
}

TEST_CASE("the client reads results, errors, partial results and notices", "[server_stream]") {
    Bytes records(32, 0xAB);
    const Bytes stream = cat({
        // Known request: content, then an extra block.
        resultHeader(2, 7, 31, 6),
        {3, 2, 'o', 'k'},
        {79, 1, 'E'},
        // Known request without content: the next item is top level again.
        resultHeader(2, 7, 31, 1),
        // Compressed content, built by hand as a stored block.
        resultHeader(2, 7, 31, 0),
        {86, 16, 0x78, 0x01, 0x01, 0x05, 0x00, 0xFA, 0xFF, 'h', 'e', 'l', 'l', 'o', 0x06, 0x2C, 0x02, 0x15},
        // Unknown request: its content is left and comes back as an unknown item.
        resultHeader(2, 8, 31, 0),
        {3, 1, 'x'},
        resultHeader(18, 7, 31, 0),
        {3, 2, 1, 0},
        resultHeader(18, 8, 31, 0),
        {3, 1, 9},
        resultHeader(5, 7, 31, 0),
        {19, 4, 1, 0, 0, 0, 3, 1, 'd'},
        {3, 1, 'm'},
        resultHeader(5, 8, 31, 0),
        {19, 4, 2, 0, 0, 0, 3, 1, 'x'},
        {0, 0},
        resultHeader(4, 7, 31, 0),
        resultHeader(4, 8, 31, 0),
        {58, 74, 1, 12, 0, 0, 0, 0, 0, 0, 0x59, 0x40, 1, 0, 0, 0, 2, 32},
        records,
        {3, 8, 0, 0, 0, 0, 0, 0, 0, 0x40, 5, 0, 4, 0, 6, 0, 3, 8, 1, 2, 3, 4, 5, 6, 7, 8},
        {63, 3, 'i', 'm', '!'},
        {6, 0},
        {103, 0},
        {16, 0},
        {72, 0},
        {200, 1, 0},
    });
    Recorder recorder;
    std::vector<int> tags = readAll(stream, recorder);
    CHECK(tags == std::vector<int>{2, 2, 2, 2, 3, 18, 18, 5, 5, 4, 4, 58, 63, 6, 103, 16, 72, 200});
    const std::vector<std::string> expected{
        "find 2 7",           "content 7 [6f6b] extra [45]",
        "find 2 7",           "content 7 []",
        "find 2 7",           "content 7 [68656c6c6f]",
        "find 2 8",           "find 18 7",
        "partial 7 [0100]", "find 18 8",
        "find 5 7",           "error 7 known m=m d=d",
        "find 5 8",           "error 8 unknown x=x",
        "find 4 7",           "final 7",
        "find 4 8",           "table 100.000000 1 [" + hex(records) + "]",
        "node 2.000000",      "all",
        "im [696d21]",
    };
    CHECK(recorder.events == expected);
}

TEST_CASE("error content ends at a plain item, item 0 or another tag", "[server_stream]") {
    struct Case {
        Bytes content;
        const char* expected;
        int warnings;
    };
    const Case cases[] = {
        {{3, 1, 'm'}, "m=m", 0},
        {{19, 4, 0, 0, 0, 0, 3, 1, 'a', 19, 4, 1, 0, 0, 0, 3, 1, 'b', 0, 0}, "m=a d=b", 0},
        // A type other than 0, 1, 2 stops the content.
        {{19, 4, 3, 0, 0, 0}, "", 0},
        {{19, 4, 1, 0, 0, 0, 3, 1, 'b', 77, 0}, "d=b", 1},
    };
    for (const Case& c : cases) {
        LogCapture log;
        ExactInput input(c.content);
        adt::TaggedBufferReader reader(input.data(), input.size());
        net::ErrorContent content;
        net::readErrorContent(reader, content);
        std::string got;
        if (content.hasMessage) got += "m=" + str(content.message);
        if (content.hasDetails) got += std::string(got.empty() ? "" : " ") + "d=" + str(content.details);
        if (content.hasExtra) got += std::string(got.empty() ? "" : " ") + "x=" + str(content.extra);
        CHECK(got == c.expected);
        CHECK(log.count("tagContent or tagContentType required, but tag 77 received") == c.warnings);
    }
}

TEST_CASE("malformed server items raise the reader's errors", "[server_stream]") {
    struct Case {
        const char* name;
        Bytes stream;
        const char* error;
    };
    const Case cases[] = {
        {"short result header", cat({{2, 43}, Bytes(43, 0)}), "Invalid tag size(2) [need:44, but:43]"},
        {"long final header", cat({{4, 45}, Bytes(45, 0)}), "Invalid tag size(4) [need:44, but:45]"},
        {"content of another tag", cat({resultHeader(2, 7, 31, 0), {79, 1, 'x'}}),
         "Invalid tag [need:3, but:79]"},
        {"missing extra block", cat({resultHeader(2, 7, 31, 4), {3, 1, 'x'}, {3, 1, 'y'}}),
         "Invalid tag [need:79, but:3]"},
        {"partial result without content", cat({resultHeader(18, 8, 31, 0), {6, 0}}),
         "Invalid tag [need:3, but:6]"},
        {"error content type of two bytes", cat({resultHeader(5, 7, 31, 0), {19, 2, 1, 0}}),
         "Invalid tag size(19) [need:4, but:2]"},
        {"typed error text of another tag", cat({resultHeader(5, 7, 31, 0), {19, 4, 1, 0, 0, 0, 6, 0}}),
         "Invalid tag [need:3, but:6]"},
        {"table change of a short head",
         {58, 13, 1, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "Invalid tag size(1) [need:12, but:11]"},
        {"change records of the wrong size",
         cat({{58, 79, 1, 12, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 2, 63}, Bytes(63, 0)}),
         "Invalid tag size(2) [need:64, but:63]"},
        {"table change without records",
         {58, 16, 1, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0},
         "Invalid tag [need:2, but:3]"},
        {"table change of count 0 still needs item 2",
         {58, 14, 1, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "Invalid tag [need:2, but:0]"},
        {"negative change count",
         {58, 16, 1, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 2, 0},
         "Invalid change record count -2147483648"},
        {"a count whose record size wraps",
         {58, 16, 1, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x08, 2, 0},
         "Invalid tag size(2) [need:4294967296, but:0]"},
        {"stale node of four bytes", {58, 6, 3, 4, 0, 0, 0, 0}, "Invalid tag size(3) [need:8, but:4]"},
        {"ignored notice without its item 3", {58, 4, 6, 0, 4, 0}, "Invalid tag [need:3, but:4]"},
        {"result item cut inside its data", cat({{2, 44}, Bytes(20, 0)}), "Tag stream unexpected eof"},
        {"content cut inside its data", cat({resultHeader(2, 7, 31, 0), {3, 10, 'a'}}),
         "Tag stream unexpected eof"},
        {"long head claiming 4 GiB", {0xFF, 63, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2}, "Tag stream unexpected eof"},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        CHECK(errorText(c.stream) == c.error);
    }
}

TEST_CASE("damaged compressed content raises the compression stream's error", "[server_stream]") {
    Recorder recorder;
    const Bytes stream = cat({resultHeader(2, 7, 31, 0), {86, 4, 0x78, 0x9C, 0xFF, 0xFF}});
    CHECK_THROWS_AS(readAll(stream, recorder), adt::IOException);
    // The request never saw partial data.
    CHECK(recorder.events == std::vector<std::string>{"find 2 7"});
}

TEST_CASE("a stream cut at any byte reads to an error or to its end, never beyond", "[server_stream]") {
    Bytes records(64, 0x11);
    const Bytes stream = cat({
        resultHeader(2, 7, 31, 4),
        {3, 2, 'o', 'k'},
        {79, 1, 'E'},
        resultHeader(5, 7, 31, 0),
        {19, 4, 1, 0, 0, 0, 3, 1, 'd'},
        {3, 1, 'm'},
        resultHeader(18, 7, 31, 0),
        {3, 2, 1, 0},
        {58, 92, 1, 12, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 2, 64},
        records,
        {3, 8, 0, 0, 0, 0, 0, 0, 0, 0x40, 5, 0},
        resultHeader(4, 7, 31, 0),
    });
    // Cuts after a whole result, or inside an error content where item 0
    // may end it, read cleanly; every other cut falls inside an item.
    REQUIRE(stream.size() == 301);
    std::set<size_t> boundaries{0, 53, 99, 108, 111, 161, 255, 301};
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        INFO("cut at " << cut);
        std::string error = errorText(Bytes(stream.begin(), stream.begin() + cut));
        if (boundaries.count(cut)) {
            CHECK(error.empty());
        } else {
            CHECK_FALSE(error.empty());
        }
    }
}

TEST_CASE("requests and results read alike from one block and a byte at a time", "[server_stream]") {
    Bytes requests, results;
    std::vector<std::string> expectedRequests, expectedResults;
    for (size_t i = 0; i < kStepSizes.size(); ++i) {
        uint32_t size = kStepSizes[i];
        Bytes content = numbered(size, uint32_t(i));
        Bytes header(20, 0);
        header[0] = uint8_t(i + 1);
        header[4] = uint8_t(size);
        requests = cat({requests, {1, 20}, header, {3, uint8_t(size)}, content});
        expectedRequests.push_back(std::to_string(i + 1) + " " + std::to_string(size) + " [" + hex(content) +
                                   "]");
        results = cat({results, resultHeader(2, 7, 31, 0), {3, uint8_t(size)}, content});
        expectedResults.push_back("find 2 7");
        expectedResults.push_back("content 7 [" + hex(content) + "]");
    }
    // A request whose content is not a plain item 3 ends the run.
    requests = cat({requests, {1, 20}, Bytes(20, 0), {79, 0}});

    auto readRequests = [](adt::TaggedReader& reader) {
        std::vector<std::string> got;
        net::ClientItem item;
        try {
            while (net::readClientItem(reader, item) == 1)
                got.push_back(std::to_string(item.header.id) + " " + std::to_string(item.header.rq) + " [" +
                              hex(bytesOf(item.content)) + "]");
        } catch (const adt::TaggedReaderException& e) {
            got.push_back(e.what());
        }
        return got;
    };
    auto readResults = [](adt::TaggedReader& reader) {
        Recorder recorder;
        net::ServerItemReader items;
        while (items.readItem(reader, recorder)) {
        }
        return recorder.events;
    };
    expectedRequests.push_back("Invalid tag [need:3, but:79]");

    ExactInput requestBlock(requests);
    adt::TaggedBufferReader wholeRequests(requestBlock.data(), requestBlock.size());
    CHECK(readRequests(wholeRequests) == expectedRequests);
    OneByteInput requestBytes(requests);
    adt::StreamTaggedReader trickledRequests(&requestBytes);
    CHECK(readRequests(trickledRequests) == expectedRequests);

    ExactInput resultBlock(results);
    adt::TaggedBufferReader wholeResults(resultBlock.data(), resultBlock.size());
    CHECK(readResults(wholeResults) == expectedResults);
    OneByteInput resultBytes(results);
    adt::StreamTaggedReader trickledResults(&resultBytes);
    CHECK(readResults(trickledResults) == expectedResults);
}
