#include "net/receiving_part.h"

#include <openssl/ssl.h>

#include <new>

#include "adt/adt_assert.h"
#include "adt/adt_log.h"
#include "adt/adt_thread.h"
#include "core/request.h"
#include "core/request_queue.h"
#include "net/server_connection.h"

namespace net {

uint32_t mainLoopTick = 0;
ResultHeader lastResultHeader;
adt::LongString collectedErrors;
bool collectErrors = false;
uint32_t collectedErrorCount = 0;

namespace {

ChangeNoticeSink* g_changeNoticeSink = nullptr;

void logResultLine(const char* text, const ResultHeader& header, int level = adt::LogInfo) {
    adt::StringBuffer line;
    line.Append(text).Append(unsigned(header.requestId)).Append(" rq: ").Append(unsigned(header.rq));
    adt::WriteLog(level, line.c_str());
}

}  // namespace

void setChangeNoticeSink(ChangeNoticeSink* sink) {
    g_changeNoticeSink = sink;
}

ChangeNoticeSink* changeNoticeSink() {
    return g_changeNoticeSink;
}

ReceivingThread::ReceivingThread() {
    kind = 2;
}

ReceivingThread::~ReceivingThread() {
    if (_current) _current->Release();
}

void ReceivingThread::initialize() {
    ConnectionIOThread::initialize();
    reader.reset();
    reader.SetStream(&_connection->stream);
}

void ReceivingThread::finalize() {
    core::RequestQueue& list = core::waitList();
    while (core::Request* r = list.head()) {
        r->changeState(core::ERROR_RESULT);
        if (list.head() == r) list.remove(r);
    }
}

void ReceivingThread::takeOver(LoggableStreamTaggedReader& loginReader) {
    stopMark = 0;
    loginReader.handOverTo(reader);
}

void ReceivingThread::iterationStep() {
    if (busy) return;
    ADT_ASSERT(_connection);
    ServerConnection& c = *_connection;
    if (c.stopped) return;
    if (c.connectionState != CS_CONNECTED) setStage(134);
    busy = true;
    try {
        if (c.connectionState == CS_CONNECTED) readItem();
    } catch (const adt::ThreadDeath&) {
        adt::WriteLog(adt::LogErrorLevel, "ReceivingThread death");
    } catch (const CloseConnectionException& e) {
        failed(e, true);
    } catch (const std::exception& e) {
        failed(e, false);
    }
    setCurrent(nullptr);
    busy = false;
}

void ReceivingThread::failed(const std::exception& e, bool closed) {
    ServerConnection& c = *_connection;
    // Whatever was read of the broken link is of no use to the next one.
    reader.reset();
    if (closed) {
        adt::WriteLog(adt::LogWarning, e.what());
        c.shutdownSocket();
        if (!c.isKilledByServer() && !c.stopped) {
            c.cleanupRequests();
            c.setState(CS_RECONNECT);
            setStage(135);
        }
        return;
    }
    c.reportException(e);
    adt::WriteLog(adt::LogErrorLevel, c.errorText);
    if (!c.isKilledByServer() && waitWindowExists()) {
        c.cleanupRequests();
        c.setState(CS_RECONNECT);
        setStage(135);
    }
}

void ReceivingThread::setCurrent(core::Request* request) {
    if (request == _current) return;
    if (_current) _current->Release();
    _current = request;
    if (request) request->AddRef();
}

void ReceivingThread::readItem() {
    ServerConnection& c = *_connection;
    setStage(109);
    setCurrent(nullptr);
    const uint32_t activityAtEntry = c.lastActivity;
    int partials = 0;
    ADT_ASSERT_TEXT(reader.hasStream(), "stream");
    // A socket that is readable with no byte to read has been closed by the
    // peer. One look tells both whether input is there and whether the link
    // ended, so an idle pass costs a single system call.
    bool closed = false;
    auto inputThere = [&] {
        if (reader.hasBufferedBytes()) return true;
        // Bytes already decrypted wait inside the TLS session.
        if (c.stream.tls && c.stream.tls->ssl && SSL_pending(c.stream.tls->ssl) > 0) return true;
        if (!adt::WaitSocket(c.stream.GetHandle(), adt::WaitRead, 0)) return false;
        if (c.stream.Available() > 0) return true;
        closed = true;
        return false;
    };
    if (stopMark == mainLoopTick) inputThere();
    while (stopMark != mainLoopTick) {
        if (!inputThere()) break;
        if (c.lastActivity == activityAtEntry) c.lastActivity = core::currentTicks();
        setStage(110);
        uint8_t tag = _items.readItem(reader, *this);
        switch (tag) {
            case tagEndOfStream:
                throw CloseConnectionException("ReceivingThread: the server ended the stream");
            case tagPing:
                setStage(115);
                break;
            case tagPong:
                adt::WriteLog(adt::LogInfo, "ReceivingThread::PONG");
                break;
            case tagClose:
                throw CloseConnectionException("ReceivingThread: the server closed the connection");
            case tagKilled:
                setStage(120);
                c.markKilled();
                throw CloseConnectionException("ReceivingThread: the server disconnected the client");
            case tagPartialResult:
                if (partials % kPartialCheckEvery == kPartialCheckEvery - 1 &&
                    core::currentTicks() - c.lastActivity > kReadPassLimit)
                    stopMark = mainLoopTick;
                ++partials;
                break;
            default:
                break;
        }
    }
    _items.trimReceiveBuffer(kReceiveBufferKeep);
    if (closed) throw CloseConnectionException("ReceivingThread: the connection was closed");
    setCurrent(nullptr);
}

bool ReceivingThread::findRequest(uint8_t tag, const ResultHeader& header) {
    switch (tag) {
        case tagResult:
            setStage(111);
            break;
        case tagFinalResult:
            setStage(116);
            break;
        case tagErrorResult:
            setStage(117);
            break;
        default:
            setStage(215);
            break;
    }
    if (tag == tagResult) lastResultHeader = header;
    // A request that ended while its result was arriving (its reader
    // failed on a piece) takes nothing more: the rest of its result is
    // skipped, so it is never completed after its failure.
    if (!_current || _current->id != header.requestId || _current->finished)
        setCurrent(core::RequestQueue::get(header.requestId));
    if (_current) return true;
    if (tag == tagResult) logResultLine("result header skiped id: ", header);
    if (tag == tagFinalResult) logResultLine("result skiped id: ", header);
    return false;
}

void ReceivingThread::resultContent(const ResultHeader& header, const adt::MemoryBuffer& content,
                                    const adt::MemoryBuffer* extraBlock) {
    core::Request* r = _current;
    if (r->headerCount++ == 0) {
        r->frameFirstResult = core::mainLoopIterationNumber;
        r->resultStartedAt = core::currentTicks();
    }
    if (header.flags & RESULT_NO_CONTENT) {
        setStage(112);
        r->onData(nullptr, 0);
    } else {
        setStage(113);
        r->onData(content.Data(), content.Size());
        setStage(130);
        if (extraBlock) r->onExtraBlock(extraBlock->Data(), extraBlock->Size());
    }
    if (r->state == core::WAITING_RESULT && (header.flags & RESULT_MORE)) r->changeState(core::RECEIVING_RESULT);
}

void ReceivingThread::finalResult(const ResultHeader& header) {
    core::Request* r = _current;
    setStage(122);
    r->processResult(false);
    setStage(124);
    r->storeServerTimes(header.serverTimes);
    setStage(125);
    r->changeState(core::COMPLETE);
    setStage(126);
    setCurrent(nullptr);
    setStage(123);
}

void ReceivingThread::errorResult(const ResultHeader& header, const ErrorContent& content, bool known) {
    if (!known) {
        adt::StringBuffer line;
        line.Append("error result skipped id: ").Append(unsigned(header.requestId));
        line.Append(" rq: ").Append(unsigned(header.rq)).Append(" e:(");
        adt::AppendLogSafe(line, content.message).Append(',');
        adt::AppendLogSafe(line, content.details).Append(',');
        adt::AppendLogSafe(line, content.extra).Append(')');
        adt::WriteLog(adt::LogErrorLevel, line.c_str());
        return;
    }
    core::Request* r = _current;
    if (content.hasMessage) r->errorMessage = content.message;
    if (content.hasDetails) r->errorDetails = content.details;
    if (content.hasExtra) r->errorExtra = content.extra;
    _connection->failRequest(*r, &header, nullptr);
    setCurrent(nullptr);
}

void ReceivingThread::partialResult(const ResultHeader&, const uint8_t* data, uint32_t size) {
    adt::TaggedBufferReader items(data, size);
    _current->onPartialResult(items);
}

void ReceivingThread::tableChanged(double tableId, const uint8_t* records, int32_t count) {
    setStage(128);
    if (g_changeNoticeSink) g_changeNoticeSink->tableChanged(tableId, records, count);
}

void ReceivingThread::nodeStale(double nodeId) {
    setStage(129);
    if (g_changeNoticeSink) g_changeNoticeSink->nodeStale(nodeId);
}

void ReceivingThread::allStale() {
    if (g_changeNoticeSink) g_changeNoticeSink->allStale();
}

void ReceivingThread::instantMessage(adt::MemoryBuffer& message) {
    setStage(119);
    auto* m = new ImMessage;
    m->data = static_cast<adt::MemoryBuffer&&>(message);
    _connection->messages.PushBack(m);
}

}  // namespace net
