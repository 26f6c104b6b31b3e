#include "core/request_queue.h"

#include <cstdio>
#include <memory>

#include "adt/adt_log.h"

namespace core {

namespace {

// The lists outlive every request: requests owned by tasks in other static
// lists may unlink themselves during the process's exit.
RequestQueue& makeQueue(RequestQueue*& slot) {
    if (!slot) slot = new RequestQueue;
    return *slot;
}
RequestQueue* g_send = nullptr;
RequestQueue* g_hold = nullptr;
RequestQueue* g_waitQueue = nullptr;
RequestQueue* g_finished = nullptr;

}  // namespace

bool holdRequests = false;

RequestQueue& sendList() {
    return makeQueue(g_send);
}
RequestQueue& holdList() {
    return makeQueue(g_hold);
}
RequestQueue& waitList() {
    return makeQueue(g_waitQueue);
}
RequestQueue& finishedList() {
    return makeQueue(g_finished);
}

adt::Array<uint32_t>& cancelList() {
    static auto* list = new adt::Array<uint32_t>;
    return *list;
}

adt::LinkedList<ChunkedRequestParam>& chunkQueue() {
    static auto* queue = new adt::LinkedList<ChunkedRequestParam>;
    return *queue;
}

RequestQueue::~RequestQueue() {
    clear();
}

Request* RequestQueue::get(uint32_t request_id) {
    ADT_ASSERT_TEXT(request_id != 0, "request_id!=0");
    for (Request* r = waitList().head(); r; r = next(r)) {
        if (r->id == request_id) return r;
    }
    return nullptr;
}

void RequestQueue::remove(Request* item) {
    ADT_ASSERT_TEXT(item != nullptr, "item != 0");
    if (item->_queue != this) return;
    adt::ListItem* link = item;
    if (link->prev) {
        link->prev->next = link->next;
    } else {
        _list.head = link->next;
    }
    if (link->next) {
        link->next->prev = link->prev;
    } else {
        _list.tail = link->prev;
    }
    link->prev = link->next = nullptr;
    item->_queue = nullptr;
    --_count;
}

void RequestQueue::pushBack(Request* item) {
    ADT_ASSERT(item);
    ADT_ASSERT(item->_queue == nullptr);
    _list.PushBack(item);
    item->_queue = this;
    ++_count;
}

void RequestQueue::pushFront(Request* item) {
    ADT_ASSERT(item);
    ADT_ASSERT(item->_queue == nullptr);
    _list.PushFront(item);
    item->_queue = this;
    ++_count;
}

void RequestQueue::enter(Request* item) {
    if (item->priority == 1) {
        pushFront(item);
    } else {
        pushBack(item);
    }
}

Request* RequestQueue::popFront() {
    Request* r = head();
    if (r) remove(r);
    return r;
}

Request* RequestQueue::popBack() {
    Request* r = tail();
    if (r) remove(r);
    return r;
}

void RequestQueue::clear() {
    adt::ListItem* link = _list.head;
    _list.head = _list.tail = nullptr;
    while (link) {
        adt::ListItem* following = link->next;
        link->prev = link->next = nullptr;
        static_cast<Request*>(link)->_queue = nullptr;
        link = following;
    }
    _count = 0;
}

int countRequests(const RequestQueue& list) {
    int n = 0;
    for (Request* r = list.head(); r; r = RequestQueue::next(r)) ++n;
    return n;
}

bool requestsPending() {
    return !waitList().isEmpty() || !chunkQueue().IsEmpty() || !cancelList().isEmpty() ||
           !sendList().isEmpty();
}

bool priorityAtHead() {
    Request* head = sendList().head();
    return head && head->priority == 1;
}

void dumpWaitList(adt::StringBuffer& text) {
    bool first = true;
    for (Request* r = waitList().head(); r; r = RequestQueue::next(r)) {
        if (!first) text.Append("\n");
        first = false;
        r->describe(text);
    }
}

void releaseHeld() {
    while (Request* r = holdList().popFront()) sendList().pushBack(r);
}

void cancelUnfinished(const char* reason) {
    adt::Array<Request*> collected;
    for (Request* r = waitList().head(); r;) {
        Request* following = RequestQueue::next(r);
        if (dropChunks(r->id)) {
            waitList().remove(r);
            collected.add(r);
        }
        r = following;
    }
    for (Request* r : collected) {
        appendText(r->errorMessage, "Запрос прерван");
        appendText(r->errorMessage, ": ");
        if (r->state == COMPLETE || r->state == ERROR_RESULT) continue;
        r->canceled = true;
        appendText(r->errorMessage, reason ? reason : "Отмена незавершенных запросов");
        r->processResult(true);
        r->changeState(ERROR_RESULT);
        dropChunks(r->id);
        addCancel(r->id);
    }
}

void resendAll() {
    uint32_t now = currentTicks();
    while (Request* r = waitList().popBack()) {
        uint32_t age = now - r->sentAt;
        if (age > kResendAgeLimit) {
            appendText(r->errorMessage, "соединение с сервером было разорвано");
            char text[128];
            std::snprintf(text, sizeof text, "запрос выполнялся: %ums", age);
            appendText(r->errorExtra, text);
            r->processResult(true);
            r->changeState(ERROR_RESULT);
            continue;
        }
        adt::StringBuffer line;
        line.Append("Resending request(id:").Append(unsigned(r->id)).Append(" rq:").Append(unsigned(r->rq));
        line.Append(")");
        adt::WriteLog(adt::LogDebug, line.c_str());
        ++r->resendCount;
        sendList().pushFront(r);
    }
}

void addCancel(uint32_t id) {
    cancelList().add(id);
}

bool dropChunks(uint32_t id) {
    auto& queue = chunkQueue();
    bool found = false;
    for (adt::ListItem* link = queue.head; link;) {
        adt::ListItem* following = link->next;
        if (static_cast<ChunkedRequestParam*>(link)->requestId == id) {
            queue.DeleteItem(link);
            found = true;
        }
        link = following;
    }
    return found;
}

ChunkedRequestParam* makeChunk(IChunkContainer* container, uint32_t request_id,
                               adt::OwnedPtr<IError>& error) {
    if (!container) return nullptr;
    auto piece = std::make_unique<ChunkedRequestParam>();
    piece->requestId = request_id;
    adt::MemoryBuffer temp;
    bool produced;
    try {
        produced = container->nextChunk(temp, error);
    } catch (const std::exception& e) {
        // A source that throws has failed like one that reports its error.
        error.reset(ErrorImpl::create(e).get());
        produced = false;
    }
    if (produced && !error && temp.Size() > 0) {
        piece->chunk = std::move(temp);
        piece->container = container;
    }
    return piece.release();
}

ChunkedRequestParam* takeNextChunk() {
    std::unique_ptr<ChunkedRequestParam> popped(chunkQueue().PopFront());
    if (!popped) return nullptr;
    adt::SharedPtr<IChunkContainer> source = popped->container;
    adt::OwnedPtr<IError> error;
    std::unique_ptr<ChunkedRequestParam> following(makeChunk(source.get(), popped->requestId, error));
    if (error) {
        if (popped->requestId != 0) {
            if (Request* r = RequestQueue::get(popped->requestId)) {
                adt::LongString message = error->text();
                const adt::LongString* details = error->secondText();
                adt::LongString extra = error->details();
                r->abort(message.c_str(), details ? details->c_str() : nullptr, extra.c_str());
            }
        }
        return nullptr;
    }
    if (following) chunkQueue().PushBack(following.release());
    // The next piece carries the source on.
    popped->container = nullptr;
    return popped.release();
}

void clearRequestQueues() {
    sendList().clear();
    holdList().clear();
    waitList().clear();
    finishedList().clear();
    finishedList().finishedSinceStart = 0;
    cancelList().clear();
    chunkQueue().DeleteItems();
    holdRequests = false;
}

}  // namespace core
