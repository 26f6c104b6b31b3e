// A clean request world for each test: empty lists, a clock the test sets,
// an inspector that records what it is told.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "core/request.h"
#include "core/request_queue.h"
#include "test_helpers.h"

namespace reqtest {

inline uint32_t g_now = 1000;
inline uint32_t fakeTicks() {
    return g_now;
}

inline int g_sendNowCalls = 0;
inline int g_stateAtSendNow = -1;
inline core::Request* g_lastQueued = nullptr;
inline void countSendNow() {
    ++g_sendNowCalls;
    if (g_lastQueued) g_stateAtSendNow = g_lastQueued->state;
}

class InspectorRecorder : public core::RequestInspectorHooks {
public:
    void requestCreated(core::Request& r) override { events.push_back("created " + std::to_string(r.no)); }
    void requestSent(core::Request& r) override { events.push_back("sent " + std::to_string(r.id)); }
    void requestFinished(core::Request& r, const core::RequestInfo& info, const adt::LongString* errorText,
                         const adt::LongString& serverLog) override {
        std::string e = "finished " + std::to_string(info.id) + " error=" + std::to_string(info.error);
        if (errorText) e += " text=" + std::string(errorText->c_str());
        events.push_back(e);
    }
    void requestCompletedLocally(core::Request& r) override {
        events.push_back("local " + std::to_string(r.no));
    }
    void requestDestroyedUnfinished(const core::RequestInfo& info, double) override {
        events.push_back("destroyed " + std::to_string(info.id));
    }
    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : events)
            if (e.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    std::vector<std::string> events;
};

struct RequestEnv {
    RequestEnv() {
        core::clearRequestQueues();
        core::setTickSource(&fakeTicks);
        g_now = 1000;
        core::connectPossible = true;
        core::sendMode = 2;
        core::setSendNowHook(nullptr);
        core::setRequestInspectorHooks(&inspector);
        core::setRequestWaitFunction(nullptr);
        core::setPartialResultParser(nullptr);
        core::mainLoopIterationNumber = 40;
        g_sendNowCalls = 0;
        g_stateAtSendNow = -1;
        g_lastQueued = nullptr;
    }
    ~RequestEnv() {
        core::clearRequestQueues();
        core::setTickSource(nullptr);
        core::setSendNowHook(nullptr);
        core::setRequestInspectorHooks(nullptr);
        core::setRequestWaitFunction(nullptr);
        core::connectPossible = true;
    }
    InspectorRecorder inspector;
};

// Counts the hooks a request calls on itself.
class TestRequest : public core::Request {
public:
    explicit TestRequest(core::RequestCode code = 31) { rq = code; }
    void processResult(bool isError) override {
        processCalls.push_back(isError);
        Request::processResult(isError);
    }
    void onSent() override { ++sentCalls; }
    std::vector<bool> processCalls;
    int sentCalls = 0;
};

inline std::vector<core::Request*> listOf(const core::RequestQueue& list) {
    std::vector<core::Request*> v;
    for (core::Request* r = list.head(); r; r = core::RequestQueue::next(r)) v.push_back(r);
    return v;
}

// What the sending part does with a queued request.
inline void sendOne(core::Request& r) {
    r.changeState(core::TRANSMITTING);
    r.assignWireId();
    r.changeState(core::WAITING_RESULT);
}

inline std::vector<uint32_t> cancels() {
    std::vector<uint32_t> v;
    for (uint32_t id : core::cancelList()) v.push_back(id);
    return v;
}

// The text of the assertion a call raises, or "" when it raises none.
inline std::string raised(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace reqtest
