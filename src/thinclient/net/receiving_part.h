// The receiving side of the server connection once the user is logged in:
// results, errors and partial results reach their requests by wire id,
// change notices and instant messages their handlers. A pass reads only what
// has arrived and yields when partial results keep it busy too long.
#pragma once

#include <cstdint>

#include "adt/adt_exception.h"
#include "adt/adt_list.h"
#include "adt/adt_memorybuffer.h"
#include "net/connection_setup.h"
#include "net/main_loop_iteration.h"
#include "net/server_stream.h"

namespace core {
class Request;
}

namespace net {

// The main loop's tick of the current pass; the shell stores it once per
// pass.
extern uint32_t mainLoopTick;
// A copy of the last result header read.
extern ResultHeader lastResultHeader;
// Error collection: the texts of failed requests, while switched on.
extern adt::LongString collectedErrors;
extern bool collectErrors;
extern uint32_t collectedErrorCount;

// Partial results of one pass between two looks at the clock, and the time a
// pass may take before it yields.
constexpr int kPartialCheckEvery = 97;
constexpr uint32_t kReadPassLimit = 97;
// The content buffer is released after an item larger than this.
constexpr uint32_t kReceiveBufferKeep = 10240;

// The server ended the link: a close or kill item, or a closed socket.
class CloseConnectionException : public adt::Exception {
public:
    explicit CloseConnectionException(const char* text) : adt::Exception(text) {}
};

// One instant message (item 63).
class ImMessage : public adt::ListItem {
public:
    adt::MemoryBuffer data;
};

// What the server's change notices change outside the connection: the data
// model's table rows and the node content cache. Installed by their owners.
class ChangeNoticeSink {
public:
    virtual ~ChangeNoticeSink() = default;
    virtual void tableChanged(double tableId, const uint8_t* records, int32_t count) = 0;
    virtual void nodeStale(double nodeId) = 0;
    virtual void allStale() = 0;
};
void setChangeNoticeSink(ChangeNoticeSink* sink);
ChangeNoticeSink* changeNoticeSink();

class ReceivingThread : public ConnectionIOThread, private ServerItemHandler {
public:
    ReceivingThread();
    ~ReceivingThread() override;

    void initialize() override;
    void iterationStep() override;
    // Fails every request of the wait list.
    void finalize() override;

    void readItem();
    // Takes what the login conversation read ahead; stale bytes of an
    // earlier link are dropped.
    void takeOver(LoggableStreamTaggedReader& loginReader);

    LoggableStreamTaggedReader reader;
    bool busy = false;
    uint32_t stopMark = 0;

private:
    bool findRequest(uint8_t tag, const ResultHeader& header) override;
    void resultContent(const ResultHeader& header, const adt::MemoryBuffer& content,
                       const adt::MemoryBuffer* extraBlock) override;
    void finalResult(const ResultHeader& header) override;
    void errorResult(const ResultHeader& header, const ErrorContent& content, bool known) override;
    void partialResult(const ResultHeader& header, const uint8_t* data, uint32_t size) override;
    void tableChanged(double tableId, const uint8_t* records, int32_t count) override;
    void nodeStale(double nodeId) override;
    void allStale() override;
    void instantMessage(adt::MemoryBuffer& message) override;

    void setCurrent(core::Request* request);
    void failed(const std::exception& e, bool closed);

    ServerItemReader _items;
    core::Request* _current = nullptr;
};

}  // namespace net
