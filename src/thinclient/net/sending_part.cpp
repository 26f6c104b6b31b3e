#include "net/sending_part.h"

#include <memory>

#include "adt/adt_assert.h"
#include "adt/adt_log.h"
#include "adt/adt_thread.h"
#include "core/request.h"
#include "core/request_queue.h"
#include "net/server_connection.h"
#include "net/server_stream.h"

namespace net {

uint32_t requestsSent = 0;

bool useCompressedContent(uint32_t plain, uint32_t compressed) {
    if (compressed >= plain) return false;
    uint32_t saving = plain - compressed;
    return saving > kCompressAbove || double(saving) / double(plain) > 0.05;
}

SendingThread::SendingThread() {
    kind = 1;
    writer.SetBufferSize(32768);
}

void SendingThread::initialize() {
    ConnectionIOThread::initialize();
    if (writer.BufferedSize() > 0) writer.Flush();
    writer.SetStream(&_connection->stream);
}

void SendingThread::finalize() {
    core::RequestQueue& list = core::sendList();
    while (core::Request* r = list.head()) {
        r->changeState(core::ERROR_RESULT);
        // A request that the state change left in place is taken out, so the
        // loop always ends.
        if (list.head() == r) list.remove(r);
    }
}

void SendingThread::failed(const std::exception& e) {
    ServerConnection& c = *_connection;
    c.reportException(e);
    adt::WriteLog(adt::LogErrorLevel, c.errorText);
    if (!c.isKilledByServer() && waitWindowExists()) {
        c.cleanupRequests();
        c.setState(CS_RECONNECT);
        setStage(135);
    }
}

void SendingThread::iterationStep() {
    ADT_ASSERT(_connection);
    ServerConnection& c = *_connection;
    if (c.stopped) return;
    try {
        if (c.connectionState == CS_RECONNECT) return;
        if (c.connectionState != CS_CONNECTED) {
            setStage(134);
            return;
        }
        uint32_t now = core::currentTicks();
        uint32_t elapsed = now - c.lastActivity;
        if (elapsed >= kPingWhileWaiting && (elapsed >= kPingWhenIdle || !core::waitList().isEmpty())) {
            c.lastActivity = now;
            if (c.persistentSession) c.idleCheck = true;
            adt::WriteLog(adt::LogInfo, "SendingThread::PING");
            putPing(writer);
            writer.Flush();
        }
        adt::Array<uint32_t>& cancels = core::cancelList();
        if (!cancels.isEmpty()) {
            setStage(104);
            uint32_t id = cancels[0];
            cancels.deleteAt(0);
            if (id != 0) {
                putCancel(writer, id);
                writer.Flush();
                adt::StringBuffer line;
                line.Append("Request canceled [").Append(unsigned(id)).Append("]");
                adt::WriteLog(adt::LogWarning, line.c_str());
            }
        }
        sendStep();
        if (c.persistentSession) idleCheck();
    } catch (const adt::ThreadDeath&) {
        adt::WriteLog(adt::LogErrorLevel, "SendingThread death");
    } catch (const std::exception& e) {
        failed(e);
    }
}

bool SendingThread::sendStep() {
    if (!core::chunkQueue().IsEmpty()) {
        sendRequest();
    } else if (!core::sendList().isEmpty()) {
        if (core::countRequests(core::waitList()) >= kRequestsInFlight && !core::priorityAtHead()) {
            setStage(134);
            return true;
        }
        sendRequest();
    }
    return false;
}

void SendingThread::sendPending() {
    ADT_ASSERT(_connection);
    ServerConnection& c = *_connection;
    if (c.stopped || c.connectionState != CS_CONNECTED) return;
    try {
        if (sendStep()) {
            adt::StringBuffer line;
            line.Append("Delayed send ").Append(core::countRequests(core::sendList()));
            line.Append(" request(s). Waiting ").Append(core::countRequests(core::waitList()));
            line.Append(" requests");
            adt::WriteLog(adt::LogInfo, line.c_str());
        }
    } catch (const adt::ThreadDeath&) {
        adt::WriteLog(adt::LogErrorLevel, "SendingThread death");
    } catch (const std::exception& e) {
        failed(e);
    }
}

void SendingThread::sendRequest() {
    setStage(106);
    std::unique_ptr<core::ChunkedRequestParam> piece(core::takeNextChunk());
    if (piece) {
        putChunk(writer, piece->requestId, piece->chunk.Data(), piece->chunk.Size());
        writer.Flush();
    }
    ServerConnection& c = *_connection;
    for (int i = 0; i < kRequestsPerStep; ++i) {
        core::Request* r = core::sendList().head();
        if (!r) break;
        ++requestsSent;
        r->changeState(core::TRANSMITTING);
        r->assignWireId();
        bool compressed = false;
        if (c.compressionAccepted && r->paramsSize > kCompressAbove) {
            deflateContent(r->params, r->paramsSize, _compressed);
            compressed = useCompressedContent(r->paramsSize, _compressed.Size());
        }
        RequestHeader header = requestHeaderOf(*r);
        if (r->extraParams && r->extraParamsSize > 0) {
            putRequestHeader(writer, header, tagAttachedRequest);
            putAttachment(writer, r->extraParams, r->extraParamsSize);
        }
        putRequestHeader(writer, header);
        r->changeState(core::WAITING_RESULT);
        if (compressed)
            putCompressedContent(writer, _compressed.Data(), _compressed.Size());
        else
            putRequestContent(writer, r->params, r->paramsSize);
    }
    if (_compressed.AllocSize() > 65536) _compressed.Clear();
    if (writer.BufferedSize() > 0) writer.Flush();
}

void SendingThread::idleCheck() {
    ServerConnection& c = *_connection;
    if (!core::holdList().isEmpty()) {
        if (releaseHeldWhenIdle) {
            core::releaseHeld();
            c.idleCheck = false;
        } else {
            c.idleCheck = true;
        }
    } else if (releaseHeldWhenIdle) {
        c.idleCheck = true;
    }
    if (c.idleCheck && c.persistentSession && c.connectionState == CS_CONNECTED && !core::requestsPending()) {
        c.idleCheck = false;
        c.setState(CS_DISCONNECTED);
        if (c.stream.IsOpen()) {
            try {
                c.stream.freeTls();
                c.stream.Shutdown();
            } catch (const std::exception& e) {
                adt::WriteLog(adt::LogErrorLevel, e.what());
            }
        }
        c.setState(CS_RECONNECT);
    }
}

}  // namespace net
