// Tagged stream readers over arbitrary bytes: records, nested records and
// every typed get. Bad input may only end in the library's exceptions, and
// a reader fed one byte at a time, or read through a cursor, must see
// exactly what a reader over the whole buffer sees.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "adt/adt_tagged.h"

namespace {

class TrickleStream : public adt::InputStream {
public:
    TrickleStream(const uint8_t* data, size_t size) : _data(data), _size(size) {}
    uint32_t Read(void* buffer, uint32_t n) override {
        if (_pos >= _size || n == 0) return 0;
        static_cast<uint8_t*>(buffer)[0] = _data[_pos++];
        return 1;
    }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _pos = 0;
};

void readRecord(adt::TaggedReader& r, std::string& trace, int depth);

// Reads the item whose head was just read, choosing the get from its tag.
void readItem(adt::TaggedReader& r, uint8_t tag, std::string& trace, int depth) {
    adt::LongString s;
    switch (tag % 16) {
        case 0:
            break;  // left unread: the next NextTag skips it
        case 1:
            trace += std::to_string(r.GetByte());
            break;
        case 2:
            trace += std::to_string(r.GetInt32());
            break;
        case 3: {
            double d = r.GetDouble();
            uint64_t bits;
            std::memcpy(&bits, &d, 8);
            trace += std::to_string(bits);
            break;
        }
        case 4:
            trace += r.GetBool() ? "T" : "F";
            break;
        case 5: {
            bool b = false;
            r.GetByteOr(b, true);
            trace += b ? "T" : "F";
            break;
        }
        case 6:
            r.GetString(s);
            trace.append(s.c_str(), static_cast<size_t>(s.Length()));
            break;
        case 7:
            r.GetRawString(s);
            trace.append(s.c_str(), static_cast<size_t>(s.Length()));
            break;
        case 8:
            r.GetUtf16String(s);
            trace.append(s.c_str(), static_cast<size_t>(s.Length()));
            break;
        case 9: {
            adt::MemoryBuffer b;
            r.GetBuffer(b);
            trace.append(b.Chars(), b.Size());
            break;
        }
        case 10:
        case 11: {
            adt::MemoryTaggedReader nested;
            r.GetTagged(nested);
            if (depth < 8) readRecord(nested, trace, depth + 1);
            break;
        }
        case 12: {
            int64_t v;
            r.GetInt64Tag(tag, &v);
            trace += std::to_string(v);
            break;
        }
        case 13: {
            adt::MemoryTaggedWriter copy;
            r.TransferTag(copy);
            adt::MemoryBuffer bytes;
            copy.CopyTo(bytes);
            trace.append(bytes.Chars(), bytes.Size());
            break;
        }
        case 14:
            r.TagBack();
            if (r.NextTag() != tag) std::abort();
            r.SkipTag();
            break;
        default:
            r.CheckHeader();
            break;
    }
    trace += "|";
}

// Reads one record; returns a trace of what was read.
void readRecord(adt::TaggedReader& r, std::string& trace, int depth) {
    while (uint8_t tag = r.NextTag()) {
        trace += std::to_string(tag) + ":" + std::to_string(r.GetSize()) + ";";
        readItem(r, tag, trace, depth);
    }
}

// The same record read through a cursor: heads and fixed-size values by the
// cursor, everything else by the reader's own calls between Close and
// Reopen. The trace must be the one the reader's own calls give.
void readRecordByCursor(adt::TaggedReader& r, std::string& trace) {
    adt::TaggedReadCursor c(r);
    while (uint8_t tag = c.NextTag()) {
        trace += std::to_string(tag) + ":" + std::to_string(c.GetSize()) + ";";
        switch (tag % 16) {
            case 0:
                break;
            case 1:
                trace += std::to_string(c.GetByte());
                break;
            case 2:
                trace += std::to_string(c.GetInt32());
                break;
            case 3: {
                double d = c.GetDouble();
                uint64_t bits;
                std::memcpy(&bits, &d, 8);
                trace += std::to_string(bits);
                break;
            }
            case 4:
                trace += c.GetBool() ? "T" : "F";
                break;
            case 14:
                c.TagBack();
                if (c.NextTag() != tag) std::abort();
                c.Close();
                r.SkipTag();
                c.Reopen();
                break;
            default:
                // The head handed back to the reader, the item read by its
                // own calls.
                c.TagBack();
                c.Close();
                if (r.NextTag() != tag) std::abort();
                readItem(r, tag, trace, 0);
                c.Reopen();
                continue;
        }
        trace += "|";
    }
}

std::string run(adt::TaggedReader& r, bool byCursor = false) {
    std::string trace;
    try {
        if (byCursor)
            readRecordByCursor(r, trace);
        else
            readRecord(r, trace, 0);
        trace += "end";
    } catch (const adt::Exception& e) {
        // Assertions name the source line, which differs between paths.
        std::string message = e.what();
        if (message.rfind("ASSERT:", 0) == 0 && message.find(" in ") != std::string::npos)
            message.erase(message.find(" in "));
        trace += "error:" + message;
    }
    return trace;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    adt::TaggedBufferReader whole(data, static_cast<uint32_t>(size));
    std::string expected = run(whole);

    TrickleStream trickle(data, size);
    adt::StreamTaggedReader stream(&trickle);
    if (run(stream) != expected) std::abort();

    adt::MemoryTaggedReader memory;
    uint8_t* room = memory.PrepareBuffer(static_cast<uint32_t>(size));
    if (size) std::memcpy(room, data, size);
    if (run(memory) != expected) std::abort();

    adt::TaggedBufferReader byCursor(data, static_cast<uint32_t>(size));
    if (run(byCursor, true) != expected) std::abort();
    TrickleStream trickleAgain(data, size);
    adt::StreamTaggedReader streamByCursor(&trickleAgain);
    if (run(streamByCursor, true) != expected) std::abort();
    return 0;
}
