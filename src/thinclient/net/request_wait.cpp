#include "net/request_wait.h"

#include <algorithm>
#include <cstring>

#include "adt/adt_assert.h"
#include "adt/adt_log.h"
#include "core/net_tasks.h"
#include "core/request_codes.h"
#include "core/request_queue.h"
#include "net/receiving_part.h"
#include "net/server_connection.h"

namespace core {

namespace {

int g_waitDepth = 0;
InspectorNoteHook g_noteHook = nullptr;

// A failed check in a destructor is reported, not thrown.
void reportFailedCheck(bool ok, const char* text, int line, const char* function) {
    if (ok) return;
    try {
        adt::RaiseAssertion(text, __FILE__, line, function);
    } catch (const std::exception&) {
    }
}

bool resultThere(const Request& r) {
    return r.state == COMPLETE || r.state == ERROR_RESULT || r.state == RECEIVING_RESULT;
}

void writeMarker(Request& r, const char* marker) {
    adt::StringBuffer line;
    line.Append(marker).Append(' ');
    waitDiagnostics(r, line);
    int waiting = countRequests(waitList());
    if (waiting > 1) {
        line.Append("\n recive queue ").Append(waiting).Append(" items\n");
        dumpWaitList(line);
    }
    adt::WriteLog(adt::LogInfo, line.c_str());
}

// Parked requests are let go while nothing reads them; one that a task list
// still owns is only taken out of the list, never deleted under its owner.
void emptyFinishedList(Request& waited) {
    RequestQueue& finished = finishedList();
    if (g_waitDepth != 0 || finished.contains(&waited)) return;
    for (Request* r = finished.head(); r; r = RequestQueue::next(r))
        if (r->_ref_count != 0) return;
    while (Request* r = finished.popFront()) {
        auto* task = dynamic_cast<NetTask*>(r);
        if (task && task->owner && task->owner->contains(task)) continue;
        delete r;
    }
}

}  // namespace

void setInspectorNoteHook(InspectorNoteHook hook) {
    g_noteHook = hook;
}

InspectorNoteHook inspectorNoteHook() {
    return g_noteHook;
}

void emitInspectorNote(double nodeId, const adt::LongString& text) {
    if (g_noteHook) g_noteHook(nodeId, text);
}

int waitDepth() {
    return g_waitDepth;
}

RequestWaitState::RequestWaitState(Request& request) : _request(request) {
    ADT_ASSERT_TEXT(request._waiter == 0, "r._waiter==0");
    request._waiter = this;
}

RequestWaitState::~RequestWaitState() {
    reportFailedCheck(_refCount == 0, "_refCount==0", __LINE__, __PRETTY_FUNCTION__);
    reportFailedCheck(_request._waiter == this, "_request._waiter == this", __LINE__, __PRETTY_FUNCTION__);
    if (_request._waiter == this) _request._waiter = nullptr;
}

int RequestWaitState::poll() {
    if (!net::onlineFlag) return 2;
    switch (_request.state) {
        case INACTIVE:
            adt::WriteLog(adt::LogInfo, "Request::INACTIVE");
            return 0;
        case COMPLETE:
        case ERROR_RESULT:
            return 0;
        default:
            return 1;
    }
}

void RequestWaitState::getInfoMessage(char* buffer, uint32_t length) {
    ADT_ASSERT_TEXT(buffer, "buf");
    ADT_ASSERT_TEXT(length, "buf_len");
    const char* text = requestStateText(_request.state);
    size_t n = std::min<size_t>(std::strlen(text), length - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
}

void RequestWaitState::getDetails(adt::LongString& text) {
    adt::StringBuffer line;
    waitDiagnostics(_request, line);
    text = line.ToString();
}

void RequestWaitState::getProgress(adt::MemoryBuffer& out, int knownDepth) {
    writeProgress(_request, out, knownDepth);
}

void waitDiagnostics(Request& r, adt::StringBuffer& text) {
    r.describe(text);
    int location = 0;
    if (r.queue() == &sendList()) location = 1;
    else if (r.queue() == &waitList()) location = 2;
    else if (r.queue() == &finishedList()) location = 3;
    text.Append(" loc:").Append(location);
    text.Append(" snd cnt:").Append(countRequests(sendList()));
    text.Append(" rcv cnt:").Append(countRequests(waitList()));
    text.Append(" conn op:").Append(int(net::networkStage));
    text.Append(" rrq:").Append(unsigned(net::lastResultHeader.requestId));
}

bool waitResult(Request& r) {
    emptyFinishedList(r);
    ++g_waitDepth;
    struct DepthGuard {
        ~DepthGuard() { --g_waitDepth; }
    } guard;

    net::WaitWindowService* service = net::waitWindowService();
    bool warned = false;
    bool linkGone = false;
    for (int counter = 0; !resultThere(r);) {
        counter += 10;
        if (!r._waiter && service && counter >= net::kPreWaitWindowAt) break;
        if (counter >= net::kPreWaitWarningAt && !warned) {
            warned = true;
            adt::StringBuffer line;
            line.Append("danger wait time ").Append(counter).Append(" \r\n");
            dumpWaitList(line);
            adt::WriteLog(adt::LogWarning, line.c_str());
        }
        if (!net::stepConnectionForWait()) {
            linkGone = true;
            break;
        }
        net::waitForConnectionInput(1);
    }
    if (!resultThere(r)) {
        bool complete = false;
        if (!linkGone) {
            adt::StringBuffer text;
            text.Append("no=").Append(unsigned(r.id)).Append(" request=");
            appendRequestCodeName(text, r.rq);
            if (!r.waitText.IsEmpty()) text.Append(' ').Append(r.waitText);
            RequestWaitState state(r);
            writeMarker(r, "!RequestWaitState");
            service->wait(state, text.ToString());
            complete = resultThere(r);
            writeMarker(r, complete ? "!RequestWaitComplete" : "!Request canceled");
            if (!complete) {
                if (state.cancelReason.IsEmpty()) {
                    appendText(r.errorMessage, "Выполнение запроса прервано");
                } else {
                    appendText(r.errorMessage, "Запрос прерван: ");
                    appendText(r.errorMessage, state.cancelReason.c_str());
                }
            }
        } else {
            writeMarker(r, "!Request canceled");
            appendText(r.errorMessage, "Выполнение запроса прервано");
        }
        if (!complete) {
            r.processResult(true);
            r.changeState(ERROR_RESULT);
            dropChunks(r.id);
            addCancel(r.id);
            return false;
        }
    }
    return r.state == COMPLETE || r.state == RECEIVING_RESULT;
}

// Partial results ----------------------------------------------------------------

void parsePartialResult(Request& r, adt::TaggedReader& reader) {
    uint32_t s = uint32_t(++r.partialSeq);
    auto& states = r.serverStates;
    if (states.Count() == 0) {
        ServerRequestState& level = states.Add();
        uint32_t reported = uint32_t(r.reportedSeq);
        level.createdSeq = level.changedSeq = level.text1Seq = level.text2Seq = level.text3Seq = reported;
    }
    while (uint8_t tag = reader.NextTag()) {
        switch (tag) {
            case 1: {
                ServerRequestState& level = states[states.Count() - 1];
                reader.GetString(level.text1);
                level.text1Seq = level.changedSeq = s;
                break;
            }
            case 2: {
                ServerRequestState& level = states[states.Count() - 1];
                reader.GetString(level.text2);
                level.text2Seq = level.changedSeq = s;
                break;
            }
            case 8: {
                ServerRequestState& level = states[states.Count() - 1];
                reader.GetString(level.text3);
                level.text3Seq = level.changedSeq = s;
                break;
            }
            case 3:
                reader.GetString(r.serverMessages.Add());
                break;
            case 4:
            case 5:
            case 6:
            case 7: {
                int32_t value = reader.GetInt32();
                ServerRequestState& level = states[states.Count() - 1];
                int32_t* fields[] = {&level.value4, &level.value5, &level.value6, &level.value7};
                *fields[tag - 4] = value;
                level.changedSeq = s;
                break;
            }
            case 11: {
                reader.SkipTag();
                ServerRequestState& level = states.Add();
                level.createdSeq = level.changedSeq = level.text1Seq = level.text2Seq = level.text3Seq = s;
                break;
            }
            case 12:
                reader.SkipTag();
                states.DeleteAt(states.Count() - 1);
                break;
            case 14: {
                adt::LongString text;
                reader.GetString(text);
                adt::StringBuffer line;
                adt::WriteLog(adt::LogInfo, adt::AppendLogSafe(line, text).c_str());
                if (r.serverLog.Count() < 100) r.serverLog.Add(text);
                break;
            }
            case 15: {
                adt::MemoryTaggedReader nested;
                reader.GetTagged(nested);
                while (uint8_t sub = nested.NextTag()) {
                    if (sub != 2) continue;
                    adt::LongString note;
                    nested.GetString(note);
                    if (g_noteHook) g_noteHook(r.nodeId, note);
                }
                break;
            }
            default:
                break;
        }
    }
}

void writeProgress(Request& r, adt::MemoryBuffer& out, int knownDepth) {
    adt::MemoryTaggedWriter items;
    auto& states = r.serverStates;
    const uint32_t reported = uint32_t(r.reportedSeq);
    int first = 0;
    if (knownDepth >= 0) {
        while (first < states.Count() && states[first].changedSeq <= reported) ++first;
    }
    if (first < states.Count()) {
        int known = first;
        if (knownDepth >= 0 && states[first].createdSeq <= reported) ++known;
        for (int i = known; i < knownDepth; ++i) items.PutTag(12);
        uint32_t largest = reported;
        for (int i = first; i < states.Count(); ++i) {
            const ServerRequestState& level = states[i];
            if (level.createdSeq > reported) items.PutTag(11);
            if (knownDepth < 0 || level.text1Seq > reported) items.PutString(1, level.text1);
            if (knownDepth < 0 || level.text3Seq > reported) items.PutString(8, level.text3);
            if (knownDepth < 0 || level.text2Seq > reported) items.PutString(2, level.text2);
            items.PutInt32(7, level.value7);
            items.PutInt32(4, level.value4);
            items.PutInt32(5, level.value5);
            items.PutInt32(6, level.value6);
            largest = std::max(largest, level.changedSeq);
        }
        r.reportedSeq = int32_t(largest);
    }
    for (const adt::LongString& message : r.serverMessages) items.PutString(3, message);
    r.serverMessages.Clear();
    adt::MemoryBuffer bytes;
    items.CopyTo(bytes);
    out.Append(bytes.Data(), bytes.Size());
}

}  // namespace core

namespace net {

namespace {
WaitWindowService* g_waitWindow = nullptr;
}

bool stepConnectionForWait() {
    ServerConnection* c = ServerConnection::current();
    if (!c) return false;
    switch (c->connectionState) {
        case CS_DISCONNECTED:
        case CS_ERROR:
            return false;
        case CS_CONNECTED:
            if (!c->attemptUnderWay()) {
                c->receiving.iterate();
                c->sending.iterate();
                return true;
            }
            [[fallthrough]];
        default:
            c->iterate();
            return true;
    }
}

void waitForConnectionInput(uint32_t milliseconds) {
    ServerConnection* c = ServerConnection::current();
    if (c && c->connectionState == CS_CONNECTED && !c->attemptUnderWay() && c->stream.IsOpen())
        c->stream.waitForRead(milliseconds);
}

void setWaitWindowService(WaitWindowService* service) {
    g_waitWindow = service;
}

WaitWindowService* waitWindowService() {
    return g_waitWindow;
}

void installRequestWait() {
    core::setRequestWaitFunction(&core::waitResult);
    core::setPartialResultParser(&core::parsePartialResult);
}

}  // namespace net
