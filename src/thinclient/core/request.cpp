#include "core/request.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "adt/adt_thread.h"
#include "core/core_error.h"
#include "core/request_queue.h"

namespace core {

namespace {

std::atomic<uint32_t> g_sequence{0};
TickSource g_tickSource = nullptr;
SendNowHook g_sendNow = nullptr;
RequestInspectorHooks* g_inspector = nullptr;
RequestWaitFunction g_wait = nullptr;
PartialResultParser g_partialParser = nullptr;

const char* const kStateTexts[] = {
    "запрос не активирован", "отправка запроса", "посылка запроса", "ожидание результата",
    "получение результата",  "готово",           "ошибка",
};

constexpr uint32_t kLargeResultRecords = 32768;
constexpr uint64_t kLargeResultBytes = 16777216;

// A failed check where throwing is not possible (destructors): the report is
// logged and the work goes on.
void reportFailedCheck(bool ok, const char* text, int line, const char* function) {
    if (ok) return;
    try {
        adt::RaiseAssertion(text, __FILE__, line, function);
    } catch (const std::exception&) {
    }
}
#define REPORT_CHECK(expr, text) reportFailedCheck((expr), text, __LINE__, __PRETTY_FUNCTION__)

}  // namespace

const char* requestStateText(int state) {
    if (state < INACTIVE || state > ERROR_RESULT) return "";
    return kStateTexts[state];
}

uint32_t nextSequenceNumber() {
    uint32_t v = g_sequence.fetch_add(1, std::memory_order_relaxed) + 1;
    // 0 means "no id" everywhere; after a wrap the counter skips it.
    if (v == 0) v = g_sequence.fetch_add(1, std::memory_order_relaxed) + 1;
    return v;
}

void setSequenceCounter(uint32_t value) {
    g_sequence.store(value, std::memory_order_relaxed);
}

uint32_t currentTicks() {
    return g_tickSource ? g_tickSource() : adt::TickCount();
}
void setTickSource(TickSource source) {
    g_tickSource = source;
}

uint32_t mainLoopIterationNumber = 0;
int sendMode = 2;
bool connectPossible = true;

void setSendNowHook(SendNowHook hook) {
    g_sendNow = hook;
}
SendNowHook sendNowHook() {
    return g_sendNow;
}

void setRequestInspectorHooks(RequestInspectorHooks* hooks) {
    g_inspector = hooks;
}
RequestInspectorHooks* requestInspectorHooks() {
    return g_inspector;
}

void setRequestWaitFunction(RequestWaitFunction wait) {
    g_wait = wait;
}

RequestWaitFunction requestWaitFunction() {
    return g_wait;
}

void setPartialResultParser(PartialResultParser parser) {
    g_partialParser = parser;
}

PartialResultParser partialResultParser() {
    return g_partialParser;
}

void appendText(adt::LongString& target, const char* text) {
    if (text && *text) target += text;
}

Request::Request() : no(nextSequenceNumber()) {
    createdAt = currentTicks();
    frameCreated = mainLoopIterationNumber;
    if (g_inspector) g_inspector->requestCreated(*this);
}

Request::~Request() {
    REPORT_CHECK(_ref_count == 0, "_ref_count == 0");
    REPORT_CHECK(_waiter == 0, "_waiter == 0");
    dropChunks(id);
    if (_queue) _queue->remove(this);
    if (state != COMPLETE && state != ERROR_RESULT) {
        try {
            RequestInfo info;
            getInfo(info);
            if (g_inspector) g_inspector->requestDestroyedUnfinished(info, nodeId);
            adt::StringBuffer line;
            line.Append("Request::~Request() state=").Append(int(state));
            line.Append(" no=").Append(unsigned(no)).Append(" id=").Append(unsigned(id));
            line.Append(" request=").Append(unsigned(rq));
            adt::WriteLog(adt::LogDebug, line.c_str());
        } catch (const std::exception&) {
            // A destructor reports what it can and goes on.
        }
    }
}

uint32_t Request::AddRef() {
    return static_cast<uint32_t>(_ref_count.fetch_add(1) + 1);
}

uint32_t Request::Release() {
    int32_t r = _ref_count.fetch_sub(1) - 1;
    ADT_ASSERT(r >= 0);
    return static_cast<uint32_t>(r);
}

int Request::read(void* buffer, uint32_t size) {
    return internalRead(buffer, size);
}

uint32_t Request::Read(void* buffer, uint32_t size) {
    int n = internalRead(buffer, size);
    return n < 0 ? 0 : static_cast<uint32_t>(n);
}

void Request::clearResult() {
    result.Clear();
    extraBlock.Clear();
    readPos = 0;
}

int Request::internalRead(void* buffer, uint32_t buf_size) {
    ADT_ASSERT_TEXT(buf_size > 0, "buf_size>0");
    for (;;) {
        if (state == ERROR_RESULT) return -1;
        uint32_t unread = result.Size() > readPos ? result.Size() - readPos : 0;
        if (unread >= 1) {
            uint32_t n = std::min({buf_size, unread, uint32_t(INT32_MAX)});
            std::memcpy(buffer, result.Data() + readPos, n);
            readPos += n;
            return static_cast<int>(n);
        }
        if (state == COMPLETE) return 0;
        if (!waitResult()) return -1;
    }
}

uint32_t Request::assignWireId() {
    id = id == 0 ? no : nextSequenceNumber();
    return id;
}

bool Request::waitResult() {
    return g_wait ? g_wait(*this) : false;
}

adt::StringBuffer& Request::describe(adt::StringBuffer& text) {
    RequestInfo info;
    getInfo(info);
    text.Append("id: ").Append(int(int32_t(info.id))).Append(" rq: ").Append(unsigned(rq));
    if (formId != 0) text.Append(" formId: ").Append(formId);
    if (dmId) text.Append(" datamodel: ").Append(unsigned(dmId));
    if (tableId != 0) text.Append(" tableId: ").Append(tableId);
    if (filterId != 0) text.Append(" filterId: ").Append(filterId);
    if (dsId || uid)
        text.Append(" uid: ").Append(unsigned(dsId)).Append('(').Append(unsigned(uid)).Append(')');
    if (recordCount) text.Append(" recordCount: ").Append(unsigned(recordCount));
    if (paramsSize) text.Append(" sended bytes: ").Append(unsigned(paramsSize));
    if (receivedBytes)
        text.Append(" received bytes: ").Append(static_cast<unsigned long long>(receivedBytes));
    text.Append(" state:").Append(int(state)).Append(" canceled:").Append(canceled ? 1 : 0);
    text.Append(" error:(").Append(errorMessage).Append(',').Append(errorDetails).Append(',');
    text.Append(errorExtra).Append(')');
    return text;
}

void Request::processResult(bool isError) {
    if (recordCount == 0 || receivedBytes == 0) return;
    if (recordCount <= kLargeResultRecords && receivedBytes <= kLargeResultBytes) return;
    adt::StringBuffer line;
    line.Append('[');
    if (isError) line.Append("error, ");
    line.Append("rq: ").Append(unsigned(rq)).Append(", rqID: ").Append(unsigned(id));
    if (auxId > 0) line.Append(", s: ").Append(int(auxId));
    if (nodeId != 0) line.Append(", n: ").Append(nodeId);
    if (formId != 0) line.Append(", o: ").Append(formId);
    if (filterId != 0) line.Append(", f: ").Append(filterId);
    if (tableId != 0) line.Append(", t: ").Append(tableId);
    if (dmId) line.Append(", dmID: ").Append(unsigned(dmId));
    if (dsId) line.Append(", dsID: ").Append(unsigned(dsId));
    if (uid) line.Append(", uid: ").Append(unsigned(uid));
    line.Append(']').Append(" Получение большого количества данных: ").Append(unsigned(recordCount));
    line.Append(" записей, ").Append(static_cast<unsigned long long>(receivedBytes)).Append(" байт");
    adt::WriteLog(adt::LogWarning, line.c_str());
}

void Request::onData(const void* data, uint32_t size) {
    try {
        receivedBytes += size;
        result.Append(data, size);
    } catch (const std::bad_alloc&) {
        result.Clear();
        errorMessage = "Ошибка выполнения запроса: недостаточно памяти для получения ответа с сервера";
        if (!finished) {
            canceled = true;
            adt::StringBuffer extra;
            extra.Append("Номер запроса: ").Append(unsigned(rq));
            appendText(errorExtra, extra.c_str());
            cancelRunningSilently();
        }
    } catch (const adt::DetailedException& e) {
        adt::LongString message, first, second;
        detailedExceptionParts(e, message, first, second);
        adt::LongString details = detailedExceptionDetails(e);
        errorMessage = "Ошибка выполнения запроса: ";
        failOnData(message.c_str(), details.c_str());
    } catch (const adt::Exception& e) {
        errorMessage = "Ошибка выполнения запроса: ";
        failOnData(e.message().c_str(), nullptr);
    } catch (const std::exception& e) {
        errorMessage = "Ошибка выполнения запроса: ";
        failOnData(e.what(), nullptr);
    }
}

void Request::failOnData(const char* message, const char* details) {
    if (state == COMPLETE || state == ERROR_RESULT) return;
    canceled = true;
    appendText(errorMessage, message);
    appendText(errorDetails, details);
    cancelRunningSilently();
}

void Request::onExtraBlock(const void* data, uint32_t size) {
    extraBlock.Append(data, size);
}

void Request::onPartialResult(adt::TaggedReader& reader) {
    if (g_partialParser) g_partialParser(*this, reader);
}

void Request::completeWithResult(const void* data, uint32_t size) {
    priority = 1;
    uint32_t now = currentTicks();
    queuedAt = now;
    resultStartedAt = now;
    sentAt2 = now;
    lastStepAt = now;
    finished = true;
    if (_queue) _queue->remove(this);
    if (keepWhenFinished) finishedList().enter(this);
    state = COMPLETE;
    result.Append(data, size);
    if (g_inspector) g_inspector->requestCompletedLocally(*this);
}

void Request::changeState(int new_state) {
    ADT_ASSERT_TEXT(new_state > INACTIVE && new_state <= ERROR_RESULT,
                    "new_state>INACTIVE && new_state<=ERROR_RESULT");
    uint32_t now = currentTicks();
    switch (new_state) {
        case SENDING: {
            if (!connectPossible) {
                appendText(errorMessage, "Подключение к серверу невозможно");
                adt::StringBuffer extra;
                extra.Append("rqNo: ").Append(unsigned(id)).Append(" rq: ").Append(unsigned(rq));
                appendText(errorExtra, extra.c_str());
                state = ERROR_RESULT;
                return;
            }
            frameQueued = mainLoopIterationNumber;
            queuedAt = sendStartedAt = sentAt = sentAt2 = resultStartedAt = lastStepAt = now;
            if (_queue) _queue->remove(this);
            (holdable && holdRequests ? holdList() : sendList()).enter(this);
            // The state is set before the immediate send, which may write the
            // request and move it on at once.
            state = SENDING;
            if (sendMode == 2 && g_sendNow) g_sendNow();
            return;
        }
        case TRANSMITTING:
            ++sendCount;
            sendStartedAt = sentAt = sentAt2 = resultStartedAt = lastStepAt = now;
            state = TRANSMITTING;
            return;
        case WAITING_RESULT:
            if (g_inspector) g_inspector->requestSent(*this);
            sentAt = sentAt2 = resultStartedAt = lastStepAt = now;
            if (_queue) _queue->remove(this);
            waitList().enter(this);
            state = WAITING_RESULT;
            onSent();
            return;
        case RECEIVING_RESULT:
            resultStartedAt = lastStepAt = now;
            state = RECEIVING_RESULT;
            return;
        default:
            finished = true;
            frameFinished = mainLoopIterationNumber;
            lastStepAt = now;
            onFinished(new_state);
            if (_queue) _queue->remove(this);
            dropChunks(id);
            if (keepWhenFinished) finishedList().enter(this);
            ++finishedList().finishedSinceStart;
            state = new_state;
            return;
    }
}

void Request::onFinished(int new_state) {
    if (!g_inspector) return;
    RequestInfo info;
    getInfo(info);
    info.error = new_state == ERROR_RESULT ? 1 : 0;
    adt::StringBuffer error;
    for (const adt::LongString* text : {&errorMessage, &errorDetails, &errorExtra}) {
        if (text->IsEmpty()) continue;
        if (!error.IsEmpty()) error.Append("\r\n");
        error.Append(*text);
    }
    adt::StringBuffer log;
    for (const adt::LongString& line : serverLog) log.Append(line);
    adt::LongString errorText(error);
    g_inspector->requestFinished(*this, info, error.IsEmpty() ? nullptr : &errorText, adt::LongString(log));
}

void Request::cancelRunningSilently() {
    processResult(true);
    changeState(ERROR_RESULT);
    dropChunks(id);
    addCancel(id);
}

void Request::cancelRunning() {
    canceled = true;
    cancelRunningSilently();
}

void Request::abort(const char* message, const char* details, const char* extra) {
    appendText(errorMessage, "Запрос прерван");
    if (message) appendText(errorMessage, ": ");
    if (state == COMPLETE || state == ERROR_RESULT) return;
    canceled = true;
    appendText(errorMessage, message);
    appendText(errorDetails, details);
    appendText(errorExtra, extra);
    cancelRunningSilently();
}

bool Request::startChunks(adt::SharedPtr<IChunkContainer> container) {
    if (state != WAITING_RESULT) return false;
    adt::OwnedPtr<IError> error;
    ChunkedRequestParam* piece = makeChunk(container.get(), id, error);
    if (error) {
        delete piece;
        adt::LongString message = error->text();
        const adt::LongString* details = error->secondText();
        adt::LongString extra = error->details();
        abort(message.c_str(), details ? details->c_str() : nullptr, extra.c_str());
        return false;
    }
    if (!piece) return false;
    chunkQueue().PushBack(piece);
    return true;
}

void Request::getInfo(RequestInfo& info) const {
    info = RequestInfo{};
    info.id = id ? id : no;
    info.tableId = tableId;
    info.filterId = filterId;
    info.formId = formId;
    info.rq = rq;
    info.no = no;
    info.crc1 = crc1;
    info.crc2 = crc2;
    info.dmId = dmId;
    info.dsId = dsId;
    info.uid = uid;
    info.createdAt = createdAt;
    info.queuedAt = queuedAt;
    info.sendStartedAt = sendStartedAt;
    info.sentAt = sentAt;
    info.resultStartedAt = resultStartedAt;
    info.lastStepAt = lastStepAt;
    info.sentBytes = paramsSize;
    info.receivedBytes = receivedBytes;
    info.recordCount = recordCount;
    info.error = state == ERROR_RESULT ? 1 : 0;
    info.carried6 = carried6;
    info.carried7 = carried7;
    info.sendCount = static_cast<uint32_t>(sendCount);
    info.serverTime5 = serverTimes[5];
    info.serverTime6 = serverTimes[6];
    info.serverTime7 = serverTimes[7];
    info.frameCreated = frameCreated;
    info.frameQueued = frameQueued;
    info.frameFirstResult = frameFirstResult;
    info.frameFinished = frameFinished;
    info.carried1 = carried1;
    info.carried2 = carried2;
    info.carried3 = carried3;
    info.carried4 = carried4;
    info.carried9 = carried9;
    info.carried10 = carried10;
}

void Request::storeServerTimes(const uint32_t block[8]) {
    uint32_t w[8];
    std::memcpy(w, block, sizeof w);
    if (w[5] == 0 && w[0] < w[2]) w[5] = w[2] - w[0];
    if (w[6] == 0 && w[2] < w[4]) w[6] = w[4] - w[2];
    uint32_t old4 = serverTimes[4];
    std::memcpy(serverTimes, w, sizeof w);
    if (old4 != 0) serverTimes[4] = std::min(old4, w[4]);
}

}  // namespace core
