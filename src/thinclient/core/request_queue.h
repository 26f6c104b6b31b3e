// The request lists of the process, one per stage of a request's journey:
// send, hold, wait and finished. Beside them the cancel list (ids the
// server must be told to drop) and the chunk queue (parameters sent in
// pieces after their request). There is one set per process, touched on the
// UI thread only. The lists never own or delete a request.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_list.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/core_error.h"
#include "core/request.h"

namespace core {

// The source of a chunked parameter.
class IChunkContainer : public adt::RcObject {
public:
    // Fills chunk with the next piece; an empty chunk is the end of the data.
    // True when a piece was produced or the end reached without error.
    virtual bool nextChunk(adt::MemoryBuffer& chunk, adt::OwnedPtr<IError>& error) = 0;
};

// One piece of a chunked parameter.
class ChunkedRequestParam : public adt::ListItem {
public:
    uint32_t requestId = 0;
    adt::MemoryBuffer chunk;
    // Null once the source is exhausted or failed.
    adt::SharedPtr<IChunkContainer> container;
};

class RequestQueue {
public:
    RequestQueue() = default;
    RequestQueue(const RequestQueue&) = delete;
    RequestQueue& operator=(const RequestQueue&) = delete;
    // Lets go of the requests without deleting them.
    ~RequestQueue();

    // The request of the wait list with this wire id, or null.
    static Request* get(uint32_t request_id);

    // Unlinks the request when it is in this list.
    void remove(Request* item);
    void pushBack(Request* item);
    void pushFront(Request* item);
    // By the request's priority: 1 at the head, else at the tail.
    void enter(Request* item);
    Request* popFront();
    Request* popBack();

    Request* head() const { return static_cast<Request*>(_list.head); }
    Request* tail() const { return static_cast<Request*>(_list.tail); }
    static Request* next(const Request* r) { return static_cast<Request*>(r->next); }
    bool isEmpty() const { return _list.head == nullptr; }
    int count() const { return _count; }
    bool contains(const Request* r) const { return r && r->queue() == this; }
    // Unlinks every request.
    void clear();

    // Finished requests since start (the finished list keeps it).
    uint32_t finishedSinceStart = 0;

private:
    adt::GenericList _list;
    int _count = 0;
};

RequestQueue& sendList();
RequestQueue& holdList();
RequestQueue& waitList();
RequestQueue& finishedList();

// Set at login: holdable requests then wait in the hold list.
extern bool holdRequests;

// The requests in a list, counted by walking it.
int countRequests(const RequestQueue& list);
// Anything in the wait list, the chunk queue, the cancel list or the send
// list.
bool requestsPending();
// The send list's head has priority 1.
bool priorityAtHead();
// The describe lines of the wait list, separated by "\n".
void dumpWaitList(adt::StringBuffer& text);
// Moves the hold list, in order, to the tail of the send list.
void releaseHeld();
// Fails the waiting requests whose parameter transfer was under way; reason
// may be null.
void cancelUnfinished(const char* reason);
// After a lost link: requests still waiting go back to the head of the send
// list in the order they were first sent; those older than ten minutes fail.
void resendAll();
constexpr uint32_t kResendAgeLimit = 600000;

// The cancel list.
void addCancel(uint32_t id);
adt::Array<uint32_t>& cancelList();

// The chunk queue.
bool dropChunks(uint32_t id);
ChunkedRequestParam* makeChunk(IChunkContainer* container, uint32_t request_id, adt::OwnedPtr<IError>& error);
// The next piece to write; the caller deletes it after writing.
ChunkedRequestParam* takeNextChunk();
adt::LinkedList<ChunkedRequestParam>& chunkQueue();

// End of the process (and between tests): empties every list and queue.
// Requests are only unlinked; chunk pieces are deleted.
void clearRequestQueues();

}  // namespace core
