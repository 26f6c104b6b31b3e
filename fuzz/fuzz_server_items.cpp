// The client's reader of server items over arbitrary bytes: results with
// their contents, partial results, error results and change notices, the
// login items, and the server's reader of the client's items. Bad input may
// only end in the library's exceptions, and a reader fed one byte at a time
// must hand over exactly what a reader over the whole buffer hands over.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "adt/adt_tagged.h"
#include "net/login_items.h"
#include "net/server_stream.h"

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

void addBytes(std::string& trace, const uint8_t* data, uint32_t size) {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < size; ++i) sum = sum * 31 + data[i];
    trace += "[" + std::to_string(size) + ":" + std::to_string(sum) + "]";
}

// Odd request ids are known; every hand-over goes into the trace.
class Tracer : public net::ServerItemHandler {
public:
    bool findRequest(uint8_t tag, const net::ResultHeader& header) override {
        trace += "f" + std::to_string(tag) + "," + std::to_string(header.requestId) + ";";
        return header.requestId % 2 == 1;
    }
    void resultContent(const net::ResultHeader& header, const adt::MemoryBuffer& content,
                       const adt::MemoryBuffer* extraBlock) override {
        trace += "c" + std::to_string(header.flags);
        addBytes(trace, content.Data(), content.Size());
        if (extraBlock) addBytes(trace, extraBlock->Data(), extraBlock->Size());
        trace += ";";
    }
    void finalResult(const net::ResultHeader& header) override {
        trace += "F" + std::to_string(header.serverTimes[4]) + ";";
    }
    void errorResult(const net::ResultHeader&, const net::ErrorContent& c, bool known) override {
        trace += "e" + std::to_string(known) + std::to_string(c.hasMessage) + std::to_string(c.hasDetails) +
                 std::to_string(c.hasExtra) + std::string(c.message.c_str()) + "|" + c.details.c_str() + "|" +
                 c.extra.c_str() + ";";
    }
    void partialResult(const net::ResultHeader&, const uint8_t* data, uint32_t size) override {
        trace += "p";
        addBytes(trace, data, size);
        trace += ";";
    }
    void tableChanged(double tableId, const uint8_t* records, int32_t count) override {
        if (count < 0) abort();
        trace += "t" + std::to_string(count);
        addBytes(trace, records, uint32_t(count) * 32);
        trace += ";";
    }
    void nodeStale(double nodeId) override {
        uint64_t bits;
        std::memcpy(&bits, &nodeId, 8);
        trace += "n" + std::to_string(bits) + ";";
    }
    void allStale() override { trace += "a;"; }
    void instantMessage(adt::MemoryBuffer& message) override {
        trace += "m";
        addBytes(trace, message.Data(), message.Size());
        trace += ";";
    }
    std::string trace;
};

std::string readServerItems(adt::TaggedReader& reader) {
    Tracer tracer;
    net::ServerItemReader items;
    try {
        while (uint8_t tag = items.readItem(reader, tracer)) tracer.trace += std::to_string(tag) + ";";
        tracer.trace += "end";
    } catch (const std::exception& e) {
        tracer.trace += std::string("!") + e.what();
    }
    return tracer.trace;
}

std::string readLoginItems(adt::TaggedReader& reader) {
    std::string trace;
    net::LoginItem item;
    try {
        while (uint8_t tag = net::readLoginItem(reader, item)) {
            trace += std::to_string(tag) + "," + std::to_string(item.number) + "," + item.text.c_str() + ",";
            addBytes(trace, item.data.Data(), item.data.Size());
            addBytes(trace, item.salt.Data(), item.salt.Size());
            trace += ";";
        }
        trace += "end";
    } catch (const std::exception& e) {
        trace += std::string("!") + e.what();
    }
    return trace;
}

// The server's side: the client's requests, chunks and cancels.
std::string readClientItems(adt::TaggedReader& reader) {
    std::string trace;
    net::ClientItem item;
    try {
        while (uint8_t tag = net::readClientItem(reader, item, 1u << 16)) {
            uint64_t nodeBits;
            std::memcpy(&nodeBits, &item.header.nodeId, 8);
            trace += std::to_string(tag) + "," + std::to_string(item.header.id) + "," +
                     std::to_string(item.header.rq) + "," + std::to_string(nodeBits) + "," +
                     std::to_string(item.header.auxId) + "," + std::to_string(item.compressed) +
                     std::to_string(item.hasAttachment) + std::to_string(item.chunkEnd) + "," +
                     std::to_string(item.requestId);
            addBytes(trace, item.content.Data(), item.content.Size());
            addBytes(trace, item.attachment.Data(), item.attachment.Size());
            addBytes(trace, item.chunk.Data(), item.chunk.Size());
            trace += ";";
            // Tags it does not read come back unread; the next read skips them.
        }
        trace += "end";
    } catch (const std::exception& e) {
        trace += std::string("!") + e.what();
    }
    return trace;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    uint32_t n = static_cast<uint32_t>(size);

    adt::TaggedBufferReader whole(data, n);
    std::string direct = readServerItems(whole);
    TrickleStream trickle(data, size);
    adt::StreamTaggedReader streamed(&trickle);
    if (readServerItems(streamed) != direct) abort();

    adt::TaggedBufferReader login(data, n);
    std::string loginDirect = readLoginItems(login);
    TrickleStream trickle2(data, size);
    adt::StreamTaggedReader loginStreamed(&trickle2);
    if (readLoginItems(loginStreamed) != loginDirect) abort();

    adt::TaggedBufferReader client(data, n);
    std::string clientDirect = readClientItems(client);
    TrickleStream trickle3(data, size);
    adt::StreamTaggedReader clientStreamed(&trickle3);
    if (readClientItems(clientStreamed) != clientDirect) abort();
    return 0;
}
