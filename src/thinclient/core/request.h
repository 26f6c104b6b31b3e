// One operation asked of the server: its code, parameter block, state,
// timestamps, error texts and result. A request is always the request part
// of a request task; the task owns it. It is also a stream over its result,
// readable while the result is still arriving.
//
// Everything here runs on the UI thread; only the reference count and the
// sequence counter are atomic.
#pragma once

#include <atomic>
#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_list.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_stream.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"
#include "core/input_stream.h"

namespace core {

class IChunkContainer;
class RequestQueue;
class RequestWaitState;

using RequestCode = uint32_t;

enum RequestState : int32_t {
    INACTIVE = 0,
    SENDING = 1,
    TRANSMITTING = 2,
    WAITING_RESULT = 3,
    RECEIVING_RESULT = 4,
    COMPLETE = 5,
    ERROR_RESULT = 6,
};

// The state as the wait window shows it; "" outside 0..6.
const char* requestStateText(int state);

// Program-wide values -------------------------------------------------------

// The one 32-bit sequence counter of the process: request numbers, the ids
// of resent requests and the inspector's notes. Never hands out 0.
uint32_t nextSequenceNumber();
// Test seam: the next call of nextSequenceNumber returns value + 1.
void setSequenceCounter(uint32_t value);

// Millisecond ticks, wrapping at 2^32, from a monotonic clock.
uint32_t currentTicks();
// Test seam: a replacement clock; null restores the real one.
using TickSource = uint32_t (*)();
void setTickSource(TickSource source);

// The main loop's iteration number; the shell increments it once per pass.
extern uint32_t mainLoopIterationNumber;
// The start-up sending mode; 2 (the default) writes a queued request at once.
extern int sendMode;
// Cleared by the connection once it gives up reconnecting: requests then
// fail when they start.
extern bool connectPossible;
// The connection's immediate send, installed while a connection exists.
using SendNowHook = void (*)();
void setSendNowHook(SendNowHook hook);
SendNowHook sendNowHook();

// The inspector's snapshot of a request.
struct RequestInfo {
    uint32_t id;  // the wire id, or the serial number while there is none
    double tableId;
    double filterId;
    double formId;
    uint32_t rq;
    uint32_t no;
    uint32_t crc1;
    uint32_t crc2;
    uint32_t dmId;
    uint32_t dsId;
    uint32_t uid;
    uint32_t createdAt;
    uint32_t queuedAt;
    uint32_t sendStartedAt;
    uint32_t sentAt;
    uint32_t resultStartedAt;
    uint32_t lastStepAt;
    uint64_t sentBytes;
    uint64_t receivedBytes;
    uint32_t recordCount;
    uint8_t error;
    uint32_t carried6;
    uint8_t carried7;
    uint32_t sendCount;
    uint32_t serverTime5;
    uint32_t serverTime6;
    uint32_t serverTime7;
    uint32_t frameCreated;
    uint32_t frameQueued;
    uint32_t frameFirstResult;
    uint32_t frameFinished;
    uint32_t carried1;
    uint32_t carried2;
    uint32_t carried3;
    uint32_t carried4;
    uint8_t carried9;
    uint32_t carried10;
};

// One level of the progress stack a server reports for a running request.
struct ServerRequestState {
    uint32_t createdSeq = 0;
    uint32_t changedSeq = 0;
    uint32_t text1Seq = 0;
    adt::LongString text1;
    uint32_t text3Seq = 0;
    adt::LongString text3;
    uint32_t text2Seq = 0;
    adt::LongString text2;
    int32_t value4 = 0;
    int32_t value5 = 100;
    int32_t value6 = 0;
    int32_t value7 = 0;
};

class Request;

// What the request inspector learns of every request. Installed at
// start-up; without one nothing is recorded.
class RequestInspectorHooks {
public:
    virtual ~RequestInspectorHooks() = default;
    // A new request: its pending entry.
    virtual void requestCreated(Request& request) = 0;
    // The request has been written (it enters WAITING_RESULT).
    virtual void requestSent(Request& request) = 0;
    // The request enters COMPLETE or ERROR_RESULT. errorText is null when
    // the request has no error text; serverLog is the server's log lines
    // joined.
    virtual void requestFinished(Request& request, const RequestInfo& info, const adt::LongString* errorText,
                                 const adt::LongString& serverLog) = 0;
    // The request was completed with data at hand, without the server.
    virtual void requestCompletedLocally(Request& request) = 0;
    // A request destroyed before it finished.
    virtual void requestDestroyedUnfinished(const RequestInfo& info, double nodeId) = 0;
};
void setRequestInspectorHooks(RequestInspectorHooks* hooks);
RequestInspectorHooks* requestInspectorHooks();

// The synchronous wait and the progress parser belong to the wait code,
// which installs them at start-up. Without a wait a request that has no
// data yet reads as failed; without a parser partial results are ignored.
using RequestWaitFunction = bool (*)(Request& request);
using PartialResultParser = void (*)(Request& request, adt::TaggedReader& reader);
void setRequestWaitFunction(RequestWaitFunction wait);
RequestWaitFunction requestWaitFunction();
void setPartialResultParser(PartialResultParser parser);
PartialResultParser partialResultParser();

class Request : public IInputStream, public adt::InputStream, public adt::ListItem {
public:
    Request();
    ~Request() override;
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    // RefCountInterface: the count only tells whether somebody still reads
    // the request; the owning task deletes it.
    uint32_t AddRef() override;
    uint32_t Release() override;
    // IInputStream
    int read(void* buffer, uint32_t size) override;
    void clearResult() override;

    // Appends the describe line.
    virtual adt::StringBuffer& describe(adt::StringBuffer& text);
    virtual bool collectsAllErrors() { return false; }
    virtual bool isErrorSilent() { return errorSilent; }
    // Called when a result ends (false) or an error result arrives (true).
    virtual void processResult(bool isError);
    virtual void onData(const void* data, uint32_t size);
    virtual void onExtraBlock(const void* data, uint32_t size);
    virtual void onPartialResult(adt::TaggedReader& reader);
    virtual void onSent() {}
    virtual void completeWithResult(const void* data, uint32_t size);
    virtual void changeState(int newState);
    virtual void onFinished(int newState);

    // adt::InputStream: as read, with 0 for a failed request.
    uint32_t Read(void* buffer, uint32_t size) override;

    // The common failure path; any text may be null.
    void abort(const char* message, const char* details, const char* extra);
    // Starts sending a chunked parameter; only while waiting for the result.
    bool startChunks(adt::SharedPtr<IChunkContainer> container);
    void getInfo(RequestInfo& info) const;
    // The eight words of a result header's timing block.
    void storeServerTimes(const uint32_t block[8]);
    bool waitResult();
    int internalRead(void* buffer, uint32_t size);
    // The wire id, given when the sending part takes the request: the serial
    // number the first time, a fresh sequence number when it is sent again,
    // so a resent request never reuses its earlier id.
    uint32_t assignWireId();

    // The list that holds the request, or null.
    RequestQueue* queue() const { return _queue; }
    bool isRunning() const { return state >= SENDING && state <= RECEIVING_RESULT; }
    // The cancellation of a running request by its owner: canceled,
    // processResult (true), ERROR_RESULT, its chunks dropped and the server
    // told. The caller appends its text first.
    void cancelRunning();

    uint32_t no;
    bool finished = false;
    uint32_t resendCount = 0;
    bool holdable = false;
    uint32_t id = 0;
    RequestCode rq = 0;
    double nodeId = 0;
    int32_t auxId = 0;
    const uint8_t* params = nullptr;  // owned by the task
    uint32_t paramsSize = 0;
    const uint8_t* extraParams = nullptr;
    uint32_t extraParamsSize = 0;
    uint32_t dmId = 0;
    uint32_t dsId = 0;
    uint32_t uid = 0;
    double tableId = 0;
    double filterId = 0;
    uint32_t carried1 = 0;
    uint32_t carried2 = 0;
    double formId = 0;
    uint32_t carried3 = 0;
    uint32_t carried4 = 0;
    uint32_t crc1 = 0;
    uint64_t receivedBytes = 0;
    uint32_t recordCount = 0;
    uint32_t carried6 = 0;
    uint8_t carried7 = 0;
    uint32_t crc2 = 0;
    uint8_t carried9 = 0;
    uint32_t carried10 = 0;
    adt::LongString caption;
    adt::MemoryBuffer inspectorData;
    // The parameters hold a secret: the request inspector never copies them.
    bool carriesSecret = false;
    int32_t priority = 0;
    adt::MemoryBuffer result;
    adt::MemoryBuffer extraBlock;
    bool keepWhenFinished = false;
    std::atomic<int32_t> _ref_count{0};
    RequestWaitState* _waiter = nullptr;
    bool errorSilent = false;
    adt::LongString waitText;
    uint32_t readPos = 0;
    int32_t state = INACTIVE;
    adt::LongString errorMessage;
    adt::LongString errorDetails;
    adt::LongString errorExtra;
    int32_t partialSeq = 0;
    int32_t reportedSeq = 0;
    adt::VectorOfClass<ServerRequestState> serverStates;
    adt::VectorOfClass<adt::LongString> serverMessages;
    adt::VectorOfClass<adt::LongString> serverLog;
    uint32_t createdAt = 0;
    uint32_t queuedAt = 0;
    uint32_t sendStartedAt = 0;
    uint32_t sentAt = 0;
    uint32_t sentAt2 = 0;
    uint32_t resultStartedAt = 0;
    uint32_t lastStepAt = 0;
    uint32_t frameCreated = 0;
    uint32_t frameQueued = 0;
    uint32_t frameFirstResult = 0;
    uint32_t frameFinished = 0;
    uint32_t headerCount = 0;
    bool canceled = false;
    uint32_t serverTimes[8] = {};
    int32_t sendCount = 0;

protected:
    // cancelRunning without touching canceled.
    void cancelRunningSilently();
    // A failure while storing result data.
    void failOnData(const char* message, const char* details);

private:
    friend class RequestQueue;
    RequestQueue* _queue = nullptr;
};

// Appends a text to one of a request's texts.
void appendText(adt::LongString& target, const char* text);

}  // namespace core
