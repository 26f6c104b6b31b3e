#include "net/server_stream.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "adt/adt_log.h"
#include "adt/adt_stream.h"
#include "core/request.h"

namespace net {

namespace {

constexpr uint32_t kInflatePiece = 1024;
constexpr uint32_t kChangeRecordSize = 32;

// Change notice sub-items.
enum : uint8_t {
    noticeTable = 1,
    noticeRecords = 2,
    noticeNode = 3,
    noticeAllNodes = 5,
    noticeIgnored = 6,
};

// Error content types of item 19.
enum : uint32_t { contentMessage = 0, contentDetails = 1, contentExtra = 2 };

template <class T>
void store(uint8_t*& p, T value) {
    std::memcpy(p, &value, sizeof value);
    p += sizeof value;
}

template <class T>
T load(const uint8_t*& p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    p += sizeof value;
    return value;
}

// The next item must carry this tag.
void expectTag(adt::TaggedReader& reader, uint8_t tag) {
    uint8_t found = reader.NextTag();
    if (found != tag) adt::TaggedReader::RaiseInvalidTag(tag, found);
}

// Headers are read straight into their target from the buffered input
// where it holds them: a header returned through the stack and copied in
// wider pieces than it was written stalls every item.
[[gnu::always_inline]] inline void decodeRequestHeaderInto(const uint8_t* p, RequestHeader& header) {
    header.id = load<uint32_t>(p);
    header.rq = load<uint32_t>(p);
    header.nodeId = load<double>(p);
    header.auxId = load<int32_t>(p);
}

// The header's fields are the wire's little-endian words in their order, so
// one copy of 44 bytes moves them: eleven loads and stores per result
// otherwise.
static_assert(std::endian::native == std::endian::little);
static_assert(std::is_trivially_copyable_v<ResultHeader> && sizeof(ResultHeader) == kResultHeaderSize &&
              offsetof(ResultHeader, rq) == 4 && offsetof(ResultHeader, flags) == 8 &&
              offsetof(ResultHeader, serverTimes) == 12);

[[gnu::always_inline]] inline void decodeResultHeaderInto(const uint8_t* p, ResultHeader& header) {
    std::memcpy(&header, p, kResultHeaderSize);
}

[[gnu::always_inline]] inline void readRequestHeaderInto(adt::TaggedReader& reader, RequestHeader& header) {
    if (const uint8_t* buffered = reader.TakeBuffered(kRequestHeaderSize)) {
        decodeRequestHeaderInto(buffered, header);
        return;
    }
    uint8_t bytes[kRequestHeaderSize];
    reader.GetRaw(bytes, sizeof bytes);
    decodeRequestHeaderInto(bytes, header);
}

[[gnu::always_inline]] inline void readResultHeaderInto(adt::TaggedReader& reader, ResultHeader& header) {
    if (const uint8_t* buffered = reader.TakeBuffered(kResultHeaderSize)) {
        decodeResultHeaderInto(buffered, header);
        return;
    }
    uint8_t bytes[kResultHeaderSize];
    reader.GetRaw(bytes, sizeof bytes);
    decodeResultHeaderInto(bytes, header);
}

// An item head of the short form, as the reader compares it: tag, then size.
constexpr uint16_t shortItemHead(uint8_t tag, uint32_t size) {
    return static_cast<uint16_t>(tag | size << 8);
}

[[gnu::always_inline]] inline uint16_t loadItemHead(const uint8_t* p) {
    uint16_t head;
    std::memcpy(&head, p, 2);
    return head;
}

// Heads of an item 1 and of the item 3 after it.
constexpr uint32_t kRequestHeads = 2 + kRequestHeaderSize + 2;
// Head and header of an item 2.
constexpr uint32_t kResultItemSize = 2 + kResultHeaderSize;

// The buffers keep their memory from item to item.
[[gnu::always_inline]] inline void clearClientItem(ClientItem& item) {
    item.header = RequestHeader();
    item.content.SetSize(0);
    item.compressed = false;
    item.hasAttachment = false;
    item.attachment.SetSize(0);
    item.requestId = 0;
    item.chunk.SetSize(0);
    item.chunkEnd = false;
}

// A request with plain content, both items buffered whole and the content
// fitting the item's buffer: most of what a client sends. It is read in one
// pass over the block, the reader's position moved once; true when it was.
[[gnu::always_inline]] inline bool readBufferedRequest(adt::TaggedReader& reader, ClientItem& item) {
    const uint8_t* p;
    uint32_t buffered = reader.BufferedItems(p);
    if (buffered < kRequestHeads || loadItemHead(p) != shortItemHead(tagRequest, kRequestHeaderSize) ||
        p[kRequestHeads - 2] != tagContent)
        return false;
    uint32_t size = p[kRequestHeads - 1];
    if (buffered - kRequestHeads < size || size > item.content.AllocSize()) return false;
    // Consumed before the item is written: stores into it could reach the
    // reader as far as the compiler knows.
    reader.ConsumeItems(kRequestHeads + size, tagContent, size);
    clearClientItem(item);
    item.tag = tagRequest;
    decodeRequestHeaderInto(p + 2, item.header);
    item.content.SetSize(size);
    adt::CopyBytes(item.content.Data(), p + kRequestHeads, size);
    return true;
}

}  // namespace

void encodeRequestHeader(const RequestHeader& header, uint8_t out[kRequestHeaderSize]) {
    uint8_t* p = out;
    store(p, header.id);
    store(p, header.rq);
    store(p, header.nodeId);
    store(p, header.auxId);
}

RequestHeader decodeRequestHeader(const uint8_t in[kRequestHeaderSize]) {
    RequestHeader header;
    decodeRequestHeaderInto(in, header);
    return header;
}

RequestHeader requestHeaderOf(const core::Request& request) {
    RequestHeader header;
    header.id = request.id;
    header.rq = request.rq;
    header.nodeId = request.nodeId;
    header.auxId = request.auxId;
    return header;
}

void encodeResultHeader(const ResultHeader& header, uint8_t out[kResultHeaderSize]) {
    uint8_t* p = out;
    store(p, header.requestId);
    store(p, header.rq);
    store(p, header.flags);
    for (uint32_t word : header.serverTimes) store(p, word);
}

ResultHeader decodeResultHeader(const uint8_t in[kResultHeaderSize]) {
    ResultHeader header;
    decodeResultHeaderInto(in, header);
    return header;
}

void deflateContent(const void* data, uint32_t size, adt::MemoryBuffer& out) {
    out.Allocate(1024);
    adt::MemoryOutputStream target(out);
    adt::CompressionStream deflater(target, adt::CompressionZlib);
    if (size) deflater.Write(data, size);
    deflater.Flush();
}

void inflateContent(const adt::MemoryBuffer& compressed, adt::MemoryBuffer& out, uint32_t limit) {
    adt::CompressionMemoryStream inflater(compressed, adt::CompressionZlib);
    const uint64_t start = out.Size();
    // A piece beyond the limit is enough to know the content is too big.
    const uint64_t most = std::min<uint64_t>(start + uint64_t(limit) + kInflatePiece, UINT32_MAX);
    for (;;) {
        uint8_t* piece = out.ExtendInPlace(kInflatePiece);
        if (!piece) {
            // Doubling keeps a large result from being copied once per piece.
            uint64_t size = out.Size();
            if (size + kInflatePiece > most) throw adt::IOException("Inflated content is too big");
            uint64_t grown = std::max<uint64_t>(size + kInflatePiece, uint64_t(out.AllocSize()) * 2);
            out.ReallocMemory(static_cast<uint32_t>(std::min(grown, most)));
            piece = out.ExtendInPlace(kInflatePiece);
        }
        uint32_t got = inflater.Read(piece, kInflatePiece);
        out.SetSize(out.Size() - (kInflatePiece - got));
        if (got == 0) break;
        if (out.Size() - start > limit) {
            adt::StringBuffer text;
            text.Append("Compressed content inflates beyond ").Append(unsigned(limit)).Append(" bytes");
            throw adt::IOException(text.c_str());
        }
    }
}

// Client to server ---------------------------------------------------------------

// Headers are encoded straight into the writer's room: staged on the stack
// and copied on in wider pieces than they were stored, every item waits for
// the stores to drain.
void putRequestHeader(adt::TaggedWriter& writer, const RequestHeader& header, uint8_t tag) {
    if (uint8_t* room = writer.ShortItemRoom(tag, kRequestHeaderSize)) {
        encodeRequestHeader(header, room);
        return;
    }
    uint8_t bytes[kRequestHeaderSize];
    encodeRequestHeader(header, bytes);
    writer.PutRaw(tag, bytes, sizeof bytes);
}

void putRequestContent(adt::TaggedWriter& writer, const void* data, uint32_t size) {
    writer.PutRaw(tagContent, data, size);
}

void putCompressedContent(adt::TaggedWriter& writer, const void* data, uint32_t size) {
    writer.PutRaw(tagCompressedContent, data, size);
}

void putAttachment(adt::TaggedWriter& writer, const void* data, uint32_t size) {
    writer.PutRaw(tagAttachment, data, size);
}

void putChunk(adt::TaggedWriter& writer, uint32_t requestId, const void* data, uint32_t size) {
    writer.PutUInt32(tagChunk, requestId);
    if (size) {
        writer.PutRaw(tagContent, data, size);
    } else {
        writer.PutTag(tagChunkEnd);
    }
}

void putPing(adt::TaggedWriter& writer) {
    writer.PutTag(tagPing);
}

void putCancel(adt::TaggedWriter& writer, uint32_t requestId) {
    writer.PutUInt32(tagCancel, requestId);
}

// Server to client ---------------------------------------------------------------

void putResultHeader(adt::TaggedWriter& writer, uint8_t tag, const ResultHeader& header) {
    if (uint8_t* room = writer.ShortItemRoom(tag, kResultHeaderSize)) {
        encodeResultHeader(header, room);
        return;
    }
    uint8_t bytes[kResultHeaderSize];
    encodeResultHeader(header, bytes);
    writer.PutRaw(tag, bytes, sizeof bytes);
}

namespace {

// Out of line: its buffer and deflater would give every plain content a
// stack frame and saved registers.
[[gnu::noinline]] void putDeflatedResultContent(adt::TaggedWriter& writer, const void* data, uint32_t size) {
    adt::MemoryBuffer packed;
    deflateContent(data, size, packed);
    writer.PutBuffer(tagCompressedContent, packed);
}

}  // namespace

void putResultContent(adt::TaggedWriter& writer, const void* data, uint32_t size, bool compressed) {
    if (compressed)
        putDeflatedResultContent(writer, data, size);
    else
        writer.PutRaw(tagContent, data, size);
}

void putExtraBlock(adt::TaggedWriter& writer, const void* data, uint32_t size) {
    writer.PutRaw(tagExtraBlock, data, size);
}

void putErrorContent(adt::TaggedWriter& writer, const adt::LongString& message,
                     const adt::LongString& details, const adt::LongString& extra) {
    if (!details.IsEmpty()) {
        writer.PutUInt32(tagContentType, contentDetails);
        writer.PutString(tagContent, details);
    }
    if (!extra.IsEmpty()) {
        writer.PutUInt32(tagContentType, contentExtra);
        writer.PutString(tagContent, extra);
    }
    writer.PutString(tagContent, message);
}

void putPartialContent(adt::TaggedWriter& writer, const void* data, uint32_t size) {
    writer.PutRaw(tagContent, data, size);
}

void putInstantMessage(adt::TaggedWriter& writer, const void* data, uint32_t size) {
    writer.PutRaw(tagInstantMessage, data, size);
}

void putPong(adt::TaggedWriter& writer) {
    writer.PutTag(tagPong);
}

void putClose(adt::TaggedWriter& writer) {
    writer.PutTag(tagClose);
}

void putKilled(adt::TaggedWriter& writer) {
    writer.PutTag(tagKilled);
}

void ChangeNoticeWriter::tableChanged(double tableId, const void* records, int32_t count) {
    ADT_ASSERT(count >= 0);
    // Refused before anything is written: an item holds at most 2^31 - 1
    // bytes, and a 32-bit product would wrap.
    uint64_t size = uint64_t(count) * kChangeRecordSize;
    if (size > INT32_MAX) {
        adt::StringBuffer text;
        text.Append("Too many change records for one item: ").Append(int(count));
        throw adt::TaggedWriterException(text.c_str());
    }
    uint8_t head[12];
    std::memcpy(head, &tableId, 8);
    std::memcpy(head + 8, &count, 4);
    _record.PutRaw(noticeTable, head, sizeof head);
    _record.PutRaw(noticeRecords, records, static_cast<uint32_t>(size));
}

void ChangeNoticeWriter::nodeStale(double nodeId) {
    _record.PutDouble(noticeNode, nodeId);
}

void ChangeNoticeWriter::allStale() {
    _record.PutTag(noticeAllNodes);
}

void ChangeNoticeWriter::write(adt::TaggedWriter& writer) {
    writer.PutTagged(tagChangeNotices, _record);
    _record.Clear();
}

// Reading on the client ----------------------------------------------------------

ResultHeader getResultHeader(adt::TaggedReader& reader) {
    ResultHeader header;
    readResultHeaderInto(reader, header);
    return header;
}

RequestHeader getRequestHeader(adt::TaggedReader& reader) {
    RequestHeader header;
    readRequestHeaderInto(reader, header);
    return header;
}

void readErrorContent(adt::TaggedReader& reader, ErrorContent& content) {
    for (;;) {
        uint8_t tag = reader.NextTag();
        if (tag == 0) return;
        if (tag == tagContent) {
            reader.GetString(content.message);
            content.hasMessage = true;
            return;
        }
        if (tag != tagContentType) {
            adt::StringBuffer line;
            line.Append("tagContent or tagContentType required, but tag ").Append(unsigned(tag));
            line.Append(" received");
            adt::WriteLog(adt::LogWarning, line.c_str());
            return;
        }
        uint32_t type = reader.GetUInt32();
        adt::LongString* target;
        bool* seen;
        switch (type) {
            case contentMessage:
                target = &content.message;
                seen = &content.hasMessage;
                break;
            case contentDetails:
                target = &content.details;
                seen = &content.hasDetails;
                break;
            case contentExtra:
                target = &content.extra;
                seen = &content.hasExtra;
                break;
            default:
                return;
        }
        expectTag(reader, tagContent);
        reader.GetString(*target);
        *seen = true;
    }
}

void readChangeNotices(adt::TaggedReader& record, ServerItemHandler& handler) {
    adt::MemoryBuffer records;
    while (uint8_t tag = record.NextTag()) {
        switch (tag) {
            case noticeTable: {
                uint8_t head[12];
                record.GetRaw(head, sizeof head);
                double tableId;
                int32_t count;
                std::memcpy(&tableId, head, 8);
                std::memcpy(&count, head + 8, 4);
                if (count < 0) {
                    adt::StringBuffer text;
                    text.Append("Invalid change record count ").Append(int(count));
                    throw adt::TaggedReaderException(text.c_str());
                }
                uint64_t need = uint64_t(count) * kChangeRecordSize;
                uint8_t found = record.NextTag();
                if (found != noticeRecords) adt::TaggedReader::RaiseInvalidTag(noticeRecords, found);
                // The size is checked before anything is allocated for it.
                if (record.GetSize() != need)
                    adt::TaggedReader::RaiseInvalidTagSize(noticeRecords, need, record.GetSize());
                records.SetSize(static_cast<uint32_t>(need));
                record.GetRaw(records.Data(), static_cast<uint32_t>(need));
                handler.tableChanged(tableId, records.Data(), count);
                break;
            }
            case noticeNode:
                handler.nodeStale(record.GetDouble());
                break;
            case noticeAllNodes:
                handler.allStale();
                break;
            case noticeIgnored: {
                record.SkipTag();
                uint8_t ignored[8];
                record.GetRaw(tagContent, ignored, sizeof ignored);
                break;
            }
            default:
                break;
        }
    }
}

// Inline in readItem: one call less for the most common item.
[[gnu::always_inline]] inline void ServerItemReader::readResultContent(adt::TaggedReader& reader,
                                                                       ServerItemHandler& handler,
                                                                       const ResultHeader& header) {
    _receive.SetSize(0);
    if (header.flags & RESULT_NO_CONTENT) {
        handler.resultContent(header, _receive, nullptr);
        return;
    }
    uint32_t size;
    if (const uint8_t* data = reader.TakeBufferedItem(tagContent, size)) {
        _receive.SetSize(size);
        adt::CopyBytes(_receive.Data(), data, size);
    } else if (uint8_t content = reader.NextTag(); content == tagCompressedContent) {
        reader.GetBuffer(_compressed);
        inflateContent(_compressed, _receive, _inflateLimit);
        if (_compressed.AllocSize() > kInflatePiece * 64) _compressed.Clear();
    } else {
        if (content != tagContent) adt::TaggedReader::RaiseInvalidTag(tagContent, content);
        reader.GetBuffer(_receive);
    }
    const adt::MemoryBuffer* extra = nullptr;
    if (header.flags & RESULT_EXTRA_BLOCK) {
        reader.GetBuffer(tagExtraBlock, _extra);
        extra = &_extra;
    }
    handler.resultContent(header, _receive, extra);
}

uint8_t ServerItemReader::readItem(adt::TaggedReader& reader, ServerItemHandler& handler) {
    // A result whose header is buffered whole: most of what a server sends.
    const uint8_t* p;
    uint32_t buffered = reader.BufferedItems(p);
    if (buffered >= kResultItemSize && loadItemHead(p) == shortItemHead(tagResult, kResultHeaderSize)) {
        ResultHeader header;
        decodeResultHeaderInto(p + 2, header);
        reader.ConsumeItems(kResultItemSize, tagResult, kResultHeaderSize);
        if (handler.findRequest(tagResult, header)) readResultContent(reader, handler, header);
        return tagResult;
    }
    uint8_t tag = reader.NextTag();
    switch (tag) {
        case tagResult: {
            ResultHeader header;
            readResultHeaderInto(reader, header);
            if (handler.findRequest(tagResult, header)) readResultContent(reader, handler, header);
            break;
        }
        case tagFinalResult: {
            ResultHeader header;
            readResultHeaderInto(reader, header);
            if (handler.findRequest(tag, header)) handler.finalResult(header);
            break;
        }
        case tagErrorResult: {
            ResultHeader header;
            readResultHeaderInto(reader, header);
            bool known = handler.findRequest(tag, header);
            ErrorContent content;
            readErrorContent(reader, content);
            handler.errorResult(header, content, known);
            break;
        }
        case tagPartialResult: {
            ResultHeader header;
            readResultHeaderInto(reader, header);
            bool known = handler.findRequest(tag, header);
            expectTag(reader, tagContent);
            if (known) {
                reader.GetBuffer(_receive);
                handler.partialResult(header, _receive.Data(), _receive.Size());
            } else {
                reader.SkipTag();
            }
            break;
        }
        case tagChangeNotices:
            reader.GetTagged(_notices);
            readChangeNotices(_notices, handler);
            break;
        case tagInstantMessage: {
            adt::MemoryBuffer message;
            reader.GetBuffer(message);
            handler.instantMessage(message);
            break;
        }
        default:
            break;
    }
    return tag;
}

void ServerItemReader::trimReceiveBuffer(uint32_t limit) {
    if (_receive.Size() > limit) _receive.Clear();
}

// Reading on the server side -----------------------------------------------------

namespace {

// Every item as its parts come: out of line, so that the common request
// needs no registers saved.
[[gnu::noinline]] uint8_t readClientItemByParts(adt::TaggedReader& reader, ClientItem& item,
                                                uint32_t inflateLimit) {
    clearClientItem(item);
    uint8_t tag = reader.NextTag();
    item.tag = tag;
    switch (tag) {
        case tagAttachedRequest:
            // The attachment's own header is checked and not kept.
            readRequestHeaderInto(reader, item.header);
            reader.GetBuffer(tagAttachment, item.attachment);
            item.hasAttachment = true;
            expectTag(reader, tagRequest);
            item.tag = tagRequest;
            [[fallthrough]];
        case tagRequest: {
            readRequestHeaderInto(reader, item.header);
            uint8_t content = reader.NextTag();
            if (content == tagCompressedContent) {
                adt::MemoryBuffer packed;
                reader.GetBuffer(packed);
                inflateContent(packed, item.content, inflateLimit);
                item.compressed = true;
            } else {
                reader.GetBuffer(tagContent, item.content);
            }
            break;
        }
        case tagChunk: {
            item.requestId = reader.GetUInt32();
            uint8_t next = reader.NextTag();
            if (next == tagChunkEnd) {
                reader.SkipTag();
                item.chunkEnd = true;
            } else {
                reader.GetBuffer(tagContent, item.chunk);
            }
            break;
        }
        case tagCancel:
            item.requestId = reader.GetUInt32();
            break;
        default:
            break;
    }
    return item.tag;
}

}  // namespace

uint8_t readClientItem(adt::TaggedReader& reader, ClientItem& item, uint32_t inflateLimit) {
    if (readBufferedRequest(reader, item)) return tagRequest;
    return readClientItemByParts(reader, item, inflateLimit);
}

}  // namespace net
