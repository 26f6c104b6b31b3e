// The server stream: one tagged stream in each direction between the client
// and its server. This file fixes the items after login: request and result
// headers, contents, chunks, pings, cancels, change notices and messages,
// written and read byte for byte. The preludes and the login conversation
// are in login_items.h.
//
// Readers raise the tagged reader's errors ("Invalid tag", "Invalid tag
// size", "Tag stream unexpected eof") on anything that disagrees with the
// layouts here, and never read past their input.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"

namespace core {
class Request;
}

namespace net {

// Tag numbers of the server stream. Some numbers mean different things in
// the two directions or phases; each meaning has its own name.
enum ServerStreamTag : uint8_t {
    tagEndOfStream = 0,
    tagRequest = 1,
    tagResult = 2,
    tagContent = 3,
    tagFinalResult = 4,
    tagErrorResult = 5,
    tagPing = 6,
    tagProtocolVersion = 7,
    tagWebHttps = 8,
    tagEnd = 9,
    tagLoginOk = 10,
    tagLoginFailed = 11,
    tagErrorText = 13,
    tagDatabaseName = 14,
    tagRedirectPort = 14,
    tagCancel = 15,
    tagClose = 16,
    tagPartialResult = 18,
    tagContentType = 19,
    tagUserName = 20,
    tagLoginAnswer = 21,
    tagSalt = 22,
    tagChallenge = 24,
    tagLoginFlag = 25,
    // The server's answer to a login: the application's picture (PNG or
    // another picture kind the client decodes).
    tagApplicationPicture = 25,
    tagLoginName = 26,
    tagComputerName = 27,
    tagLoginUserId = 29,
    tagConnectionNumber = 30,
    tagCapabilities = 31,
    tagDomainName = 41,
    tagUseLoginName = 42,
    tagSaltedName = 43,
    tagHostName = 44,
    tagDomainToken = 45,
    tagDomainLoginStart = 46,
    tagGiveUpLogin = 47,
    tagWebPort = 49,
    tagServerIdText = 50,
    tagServerText = 51,
    tagDatabaseInstance = 54,
    tagChangeNotices = 58,
    tagUpdateInfo = 62,
    tagInstantMessage = 63,
    tagVersion = 71,
    tagKilled = 72,
    tagPasswordChangeDemanded = 77,
    tagClientMark = 78,
    tagExtraBlock = 79,
    tagUpdateFlags = 80,
    tagCompressedContent = 86,
    tagIdTemplate = 87,
    tagChunk = 88,
    tagChunkEnd = 89,
    tagServerSettings = 92,
    tagSessionId = 97,
    tagErrorCode = 101,
    tagPong = 103,
    tagByteFlag = 104,
    tagRedirectHost = 107,
    tagLogText = 116,
    tagLaunchConfig = 117,
    tagClientAddress = 118,
    tagSessionFlags = 120,
    tagAttachment = 122,
    tagAttachedRequest = 123,
    tagHoldPending = 125,
    tagAgentId = 126,
    tagClientDescription = 128,
    tagEffectiveUserId = 129,
    tagNotice = 131,
    tagClientFeatures = 131,
    tagNoticeText = 133,
    tagLoginMethod = 134,
    tagKeyName = 135,
    tagKeyChallenge = 136,
    tagKeySignature = 136,
    tagTimeZone = 138,
    tagLoginToken = 142,
    tagStreamHeader = 201,
    tagTokenData = 202,
};

constexpr uint32_t CLIENT_PROTOCOL_VERSION = 10;

// Request header (items 1 and 123).
struct RequestHeader {
    uint32_t id = 0;
    uint32_t rq = 0;
    double nodeId = 0;
    int32_t auxId = 0;
};
constexpr uint32_t kRequestHeaderSize = 20;

void encodeRequestHeader(const RequestHeader& header, uint8_t out[kRequestHeaderSize]);
RequestHeader decodeRequestHeader(const uint8_t in[kRequestHeaderSize]);
RequestHeader requestHeaderOf(const core::Request& request);

// Result header (items 2, 4, 5 and 18).
struct ResultHeader {
    uint32_t requestId = 0;
    uint32_t rq = 0;
    uint32_t flags = 0;
    uint32_t serverTimes[8] = {};
};
constexpr uint32_t kResultHeaderSize = 44;
// No content item follows.
constexpr uint32_t RESULT_NO_CONTENT = 1;
// More result items follow this one.
constexpr uint32_t RESULT_MORE = 2;
// An extra block item (79) follows the content.
constexpr uint32_t RESULT_EXTRA_BLOCK = 4;

void encodeResultHeader(const ResultHeader& header, uint8_t out[kResultHeaderSize]);
ResultHeader decodeResultHeader(const uint8_t in[kResultHeaderSize]);

// Compressed content: a whole zlib stream at the default level.
void deflateContent(const void* data, uint32_t size, adt::MemoryBuffer& out);
// What compressed content may inflate to unless a reader is given another
// limit: items declare no size, and a few kilobytes of zlib data can
// inflate to gigabytes.
constexpr uint32_t kDefaultInflateLimit = 256u << 20;
// Inflates with a 15-bit window in pieces of 1024 bytes, appending to out.
// Damaged data throws the compression stream's IOException; more than limit
// bytes throw IOException "Compressed content inflates beyond <limit>
// bytes" (out then holds at most one piece beyond the limit).
void inflateContent(const adt::MemoryBuffer& compressed, adt::MemoryBuffer& out,
                    uint32_t limit = kDefaultInflateLimit);

// Client to server after login -------------------------------------------------

// tag: tagRequest, or tagAttachedRequest before an attachment.
void putRequestHeader(adt::TaggedWriter& writer, const RequestHeader& header, uint8_t tag = tagRequest);
void putRequestContent(adt::TaggedWriter& writer, const void* data, uint32_t size);
void putCompressedContent(adt::TaggedWriter& writer, const void* data, uint32_t size);
void putAttachment(adt::TaggedWriter& writer, const void* data, uint32_t size);
// Item 88 with the id, then item 3 with the bytes, or item 89 for an empty
// piece (the end of the transfer).
void putChunk(adt::TaggedWriter& writer, uint32_t requestId, const void* data, uint32_t size);
void putPing(adt::TaggedWriter& writer);
void putCancel(adt::TaggedWriter& writer, uint32_t requestId);

// Server to client after login -------------------------------------------------

// tag: tagResult, tagFinalResult, tagErrorResult or tagPartialResult.
void putResultHeader(adt::TaggedWriter& writer, uint8_t tag, const ResultHeader& header);
// The content of an item 2: item 3, or item 86 when compressed is set.
void putResultContent(adt::TaggedWriter& writer, const void* data, uint32_t size, bool compressed = false);
void putExtraBlock(adt::TaggedWriter& writer, const void* data, uint32_t size);
// The content of an item 5: details and extra as typed pairs (19, 3) when
// not empty, then the message as a plain item 3.
void putErrorContent(adt::TaggedWriter& writer, const adt::LongString& message,
                     const adt::LongString& details, const adt::LongString& extra);
// The content of an item 18.
void putPartialContent(adt::TaggedWriter& writer, const void* data, uint32_t size);
void putInstantMessage(adt::TaggedWriter& writer, const void* data, uint32_t size);
// The server's ping is item 6 as the client's (putPing).
void putPong(adt::TaggedWriter& writer);
void putClose(adt::TaggedWriter& writer);
void putKilled(adt::TaggedWriter& writer);

// Change notices (item 58): collect them, then write the record.
class ChangeNoticeWriter {
public:
    // count records of 32 bytes each.
    void tableChanged(double tableId, const void* records, int32_t count);
    void nodeStale(double nodeId);
    void allStale();
    void write(adt::TaggedWriter& writer);

private:
    adt::MemoryTaggedWriter _record;
};

// Reading the server's items on the client ---------------------------------------

// The result header of the current item.
ResultHeader getResultHeader(adt::TaggedReader& reader);
// The request header of the current item.
RequestHeader getRequestHeader(adt::TaggedReader& reader);

// The content of an error result. A text read replaces only the target it
// names; the flags tell which targets came.
struct ErrorContent {
    adt::LongString message;
    adt::LongString details;
    adt::LongString extra;
    bool hasMessage = false;
    bool hasDetails = false;
    bool hasExtra = false;
};
// Pairs of item 19 (0 message, 1 details, 2 extra) and item 3, ended by a
// plain item 3 (the message), by item 0, by another type value or by
// another tag (logged).
void readErrorContent(adt::TaggedReader& reader, ErrorContent& content);

// The client's handling of server items; the reader calls it as it reads.
class ServerItemHandler {
public:
    virtual ~ServerItemHandler() = default;
    // Items 2, 4, 5 and 18 name their request by the header's id: true when
    // the request is known. For an unknown request the content of item 2 is
    // left unread (its items are then skipped as unknown items), that of
    // items 5 and 18 read and dropped.
    virtual bool findRequest(uint8_t tag, const ResultHeader& header) = 0;
    // Item 2 of a known request: its content (empty with RESULT_NO_CONTENT)
    // and, with RESULT_EXTRA_BLOCK, the extra block (else null).
    virtual void resultContent(const ResultHeader& header, const adt::MemoryBuffer& content,
                               const adt::MemoryBuffer* extraBlock) = 0;
    virtual void finalResult(const ResultHeader& header) = 0;
    // Item 5, known or not.
    virtual void errorResult(const ResultHeader& header, const ErrorContent& content, bool known) = 0;
    // Item 18 of a known request: the partial-result items.
    virtual void partialResult(const ResultHeader& header, const uint8_t* data, uint32_t size) = 0;
    // Item 58: count records of 32 bytes each.
    virtual void tableChanged(double tableId, const uint8_t* records, int32_t count) = 0;
    virtual void nodeStale(double nodeId) = 0;
    virtual void allStale() = 0;
    // Item 63; the handler may take the buffer's memory.
    virtual void instantMessage(adt::MemoryBuffer& message) = 0;
};

// The change notices of an item 58's record.
void readChangeNotices(adt::TaggedReader& record, ServerItemHandler& handler);

class ServerItemReader {
public:
    ServerItemReader() = default;
    ServerItemReader(const ServerItemReader&) = delete;
    ServerItemReader& operator=(const ServerItemReader&) = delete;

    // Reads the next top-level item and hands what it carries to the
    // handler. Returns its tag; 0 at the end of the input. Items 6, 16, 72,
    // 103 and unknown tags are left to the caller (their data is skipped by
    // the next read).
    uint8_t readItem(adt::TaggedReader& reader, ServerItemHandler& handler);

    // The buffer that held the last result content.
    adt::MemoryBuffer& receiveBuffer() { return _receive; }
    // What compressed result content may inflate to (see inflateContent).
    void setInflateLimit(uint32_t limit) { _inflateLimit = limit; }
    uint32_t inflateLimit() const { return _inflateLimit; }
    // Frees the content buffer when it grew beyond limit bytes.
    void trimReceiveBuffer(uint32_t limit);

private:
    // Item 2 of a known request after its header.
    void readResultContent(adt::TaggedReader& reader, ServerItemHandler& handler, const ResultHeader& header);

    uint32_t _inflateLimit = kDefaultInflateLimit;
    adt::MemoryBuffer _receive;
    adt::MemoryBuffer _compressed;
    adt::MemoryBuffer _extra;
    adt::MemoryTaggedReader _notices;
};

// Reading the client's items on the server side ----------------------------------

// One item of the client after login, as the server sees it.
struct ClientItem {
    uint8_t tag = 0;
    RequestHeader header;
    // Items 1 (and 123): the content, inflated when it came as item 86.
    adt::MemoryBuffer content;
    bool compressed = false;
    bool hasAttachment = false;
    adt::MemoryBuffer attachment;
    // Items 15 and 88: the request id.
    uint32_t requestId = 0;
    // Item 88: the chunk bytes, or the end of the transfer.
    adt::MemoryBuffer chunk;
    bool chunkEnd = false;
};
// Reads one item with the items that belong to it: 123 with 122 and the
// request (reported as tag 1 with hasAttachment), 1 with its content, 88
// with its chunk or end item, 15, 6. Other tags are returned unread; 0 at the
// end of the input.
// Compressed request content is bounded by inflateLimit.
uint8_t readClientItem(adt::TaggedReader& reader, ClientItem& item,
                       uint32_t inflateLimit = kDefaultInflateLimit);

}  // namespace net
