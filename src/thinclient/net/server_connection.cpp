#include "net/server_connection.h"

#include <new>

#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "common/kerberos_client.h"
#include "core/request.h"
#include "core/request_queue.h"
#include "net/request_wait.h"

namespace net {

namespace {

ServerConnection* g_current = nullptr;

void sendNowHook() {
    if (g_current) g_current->sendNow();
}

bool isConnectionLossCode(core::RequestCode rq) {
    return rq == 501 || rq == 504 || rq == 511 || rq == 512;
}

}  // namespace

ConnectionServices& connectionServices() {
    static ConnectionServices services;
    return services;
}

bool waitWindowExists() {
    return waitWindowService() != nullptr;
}

ServerConnection::ServerConnection() {
    sending._connection = this;
    receiving._connection = this;
    sending.start();
    receiving.start();
    g_current = this;
    core::setSendNowHook(&sendNowHook);
}

ServerConnection::~ServerConnection() {
    if (g_current == this) {
        g_current = nullptr;
        core::setSendNowHook(nullptr);
    }
    messages.DeleteItems();
    stepVars.reset();
}

ServerConnection* ServerConnection::current() {
    return g_current;
}

void ServerConnection::setState(int32_t state) {
    ConnectionSetup::setState(state);
    if (state == CS_CONNECTED) idleCheck = false;
}

void ServerConnection::clearSessionState() {
    idleCheck = false;
    launchBlock.Clear();
    applicationPicture.Clear();
    persistentSession = false;
    releaseHeldWhenIdle = false;
    serverIdText = adt::LongString();
    serverText = adt::LongString();
    byteFlag = 0;
    byteFlagMark = false;
    passwordChangeDemanded = false;
}

void ServerConnection::clearUpdateOffer() {
    updateFlags = 0;
    updateBlock.Clear();
    updateBlockPresent = false;
    _updateInfo.reset();
}

const core::ClientUpdateInfo& ServerConnection::clientUpdateInfo() {
    if (updateBlockPresent && !_updateInfo.parsed) _updateInfo.read(updateBlock.Data(), updateBlock.Size());
    return _updateInfo;
}

void ServerConnection::iterationStep() {
    try {
        switch (connectionState) {
            case CS_DISCONNECTED:
                stepVars.reset();
                return;
            case CS_CONNECTED:
            case CS_ERROR:
                stepVars.reset();
                break;
            case CS_RECONNECT:
                stepVars.reset();
                connectToServer();
                break;
            default:
                break;
        }
        if (connectionState == CS_DISCONNECTED) return;
        if (stepVars) {
            connectToServer();
        } else {
            receiving.iterate();
            sending.iterate();
            stepTasks();
            receiving.iterate();
        }
    } catch (const std::exception& e) {
        adt::LongString text = logStepFailure(e);
        if (stepVars) setError(text, nullptr, kErrorConnect);
    }
}

void ServerConnection::stop() {
    connectionState = CS_DISCONNECTED;
    onlineFlag = false;
    MainLoopIteration::stop();
}

void ServerConnection::stopIO() {
    sending.stop();
    receiving.stop();
    shutdownSocket();
}

void ServerConnection::drain() {
    auto running = [this] { return state == STARTING || state == RUNNING; };
    for (int i = 0; i < 100; ++i) {
        if (connectionState == CS_CONNECTED) break;
        if (core::sendList().isEmpty() && core::waitList().isEmpty()) break;
        if (!running()) break;
        iterate();
    }
    stopped = true;
    for (int i = 0; i < 100; ++i) {
        if (connectionState == CS_DISCONNECTED || connectionState == CS_ERROR) break;
        if (!running()) break;
        iterate();
    }
}

void ServerConnection::addTask(core::NetTask* task) {
    tasks.add(task);
}

void ServerConnection::stepTasks() {
    tasks.step();
}

void ServerConnection::sendNow() {
    if (connectionState != CS_CONNECTED || stepVars) return;
    try {
        receiving.iterate();
        sending.sendPending();
    } catch (const std::exception& e) {
        adt::StringBuffer text;
        text.Append("Network Error: ").Append(e.what());
        adt::WriteLog(adt::LogErrorLevel, text.c_str());
    }
}

void ServerConnection::cleanupRequests() {
    adt::WriteLog(adt::LogInfo, "ServerConnection::cleanupRequests");
    if (!core::chunkQueue().IsEmpty()) {
        adt::StringBuffer reason;
        reason.Append("Разрыв соединение с сервером ").Append(workingAddress);
        core::cancelUnfinished(reason.c_str());
    }
    adt::Array<core::Request*> taken;
    core::RequestQueue& waiting = core::waitList();
    for (core::Request* r = waiting.head(); r;) {
        core::Request* following = core::RequestQueue::next(r);
        if (isConnectionLossCode(r->rq) || r->resendCount >= 5) {
            waiting.remove(r);
            taken.add(r);
        }
        r = following;
    }
    for (core::Request* r : taken) {
        adt::StringBuffer text;
        text.Append(isConnectionLossCode(r->rq) ? "Разрыв соединение с сервером "
                                                : "Невозможно установить соединение с сервером ");
        text.Append(workingAddress);
        failRequest(*r, nullptr, text.c_str());
    }
}

void ServerConnection::failRequest(core::Request& r, const ResultHeader* header, const char* text) {
    core::appendText(r.errorMessage, text);
    if (r.collectsAllErrors() || (collectErrors && !r.isErrorSilent())) {
        for (const adt::LongString* t : {&r.errorMessage, &r.errorDetails, &r.errorExtra}) {
            if (t->IsEmpty()) continue;
            collectedErrors += *t;
            collectedErrors += "\r\n";
            ++collectedErrorCount;
        }
    }
    r.processResult(true);
    if (header) r.storeServerTimes(header->serverTimes);
    r.changeState(core::ERROR_RESULT);
}

}  // namespace net
