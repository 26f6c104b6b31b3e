#include "net/server_stream.h"

#include <algorithm>
#include <cstring>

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

// Headers are read straight into their target, field by field, from the
// buffered input where it holds them: a header returned through the stack
// and copied in wider pieces than it was written stalls every item.
[[gnu::always_inline]] inline void decodeRequestHeaderInto(const uint8_t* p, RequestHeader& header) {
    header.id = load<uint32_t>(p);
    header.rq = load<uint32_t>(p);
    header.nodeId = load<double>(p);
    header.auxId = load<int32_t>(p);
}

[[gnu::always_inline]] inline void decodeResultHeaderInto(const uint8_t* p, ResultHeader& header) {
    header.requestId = load<uint32_t>(p);
    header.rq = load<uint32_t>(p);
    header.flags = load<uint32_t>(p);
    for (uint32_t& word : header.serverTimes) word = load<uint32_t>(p);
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

void putRequestHeader(adt::TaggedWriter& writer, const RequestHeader& header, uint8_t tag) {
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
    uint8_t bytes[kResultHeaderSize];
    encodeResultHeader(header, bytes);
    writer.PutRaw(tag, bytes, sizeof bytes);
}

void putResultContent(adt::TaggedWriter& writer, const void* data, uint32_t size, bool compressed) {
    if (!compressed) {
        writer.PutRaw(tagContent, data, size);
        return;
    }
    adt::MemoryBuffer packed;
    deflateContent(data, size, packed);
    writer.PutBuffer(tagCompressedContent, packed);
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

uint8_t ServerItemReader::readItem(adt::TaggedReader& reader, ServerItemHandler& handler) {
    uint8_t tag = reader.NextTag();
    switch (tag) {
        case tagResult:
            readResult(reader, handler);
            break;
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

void ServerItemReader::readResult(adt::TaggedReader& reader, ServerItemHandler& handler) {
    ResultHeader header;
    readResultHeaderInto(reader, header);
    if (!handler.findRequest(tagResult, header)) return;
    _receive.SetSize(0);
    if (header.flags & RESULT_NO_CONTENT) {
        handler.resultContent(header, _receive, nullptr);
        return;
    }
    if (reader.NextTag() == tagCompressedContent) {
        reader.GetBuffer(_compressed);
        inflateContent(_compressed, _receive, _inflateLimit);
        if (_compressed.AllocSize() > kInflatePiece * 64) _compressed.Clear();
    } else {
        reader.GetBuffer(tagContent, _receive);
    }
    const adt::MemoryBuffer* extra = nullptr;
    if (header.flags & RESULT_EXTRA_BLOCK) {
        reader.GetBuffer(tagExtraBlock, _extra);
        extra = &_extra;
    }
    handler.resultContent(header, _receive, extra);
}

void ServerItemReader::trimReceiveBuffer(uint32_t limit) {
    if (_receive.Size() > limit) _receive.Clear();
}

// Reading on the server side -----------------------------------------------------

uint8_t readClientItem(adt::TaggedReader& reader, ClientItem& item, uint32_t inflateLimit) {
    // The buffers keep their memory from item to item.
    item.header = RequestHeader();
    item.content.SetSize(0);
    item.compressed = false;
    item.hasAttachment = false;
    item.attachment.SetSize(0);
    item.requestId = 0;
    item.chunk.SetSize(0);
    item.chunkEnd = false;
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

}  // namespace net
