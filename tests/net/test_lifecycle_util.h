// What the login, sending, receiving, life-cycle and wait tests share: a
// loopback server with its login and answers, a connection driven by the
// main-loop step, a clock the test sets, and requests whose outcomes are
// recorded.
#pragma once

#include <catch2/catch.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/request_task.h"
#include "loopback/loopback_service.h"
#include "net/request_wait.h"
#include "net/server_connection.h"
#include "test_setup_util.h"
#include "test_helpers.h"

namespace conntest {

// Request codes the loopback server answers in these tests: an echo of the
// request's content, and one it never answers.
constexpr uint32_t kEcho = 31;
constexpr uint32_t kSilent = 80;

inline uint32_t g_clock = 1000000;
inline uint32_t testTicks() {
    return g_clock;
}

inline std::vector<uint8_t> bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// The program-wide state of one test: clean lists and settings, the test
// clock, the request wait installed, no wait window.
class ConnEnv : public setuptest::SetupEnv {
public:
    ConnEnv() {
        g_clock = 1000000;
        core::setTickSource(&testTicks);
        net::installRequestWait();
        net::setWaitWindowService(nullptr);
        net::connectionServices() = net::ConnectionServices();
        net::mainLoopTick = 1;
        net::lastResultHeader = net::ResultHeader();
        core::cancelList().clear();
        net::sessionId = 0;
    }
    ~ConnEnv() {
        core::setTickSource(nullptr);
        net::setWaitWindowService(nullptr);
        net::connectionServices() = net::ConnectionServices();
        core::setRequestWaitFunction(nullptr);
        core::setPartialResultParser(nullptr);
        core::cancelList().clear();
    }
};

// A loopback server with the usual test user ("alice", SHA-256 salt).
struct Peer {
    explicit Peer(loopback::ServerConfig config = loopback::ServerConfig()) : server(config), service(server) {
        loopback::LoginConfig login;
        loopback::TestUser alice;
        alice.name = "alice";
        alice.password = "Secret-pw1";
        alice.userId = 17;
        login.users.push_back(alice);
        service.setLogin(login);
        server.start();
    }
    std::string address() const { return setuptest::loopbackAddress(server.port()); }

    loopback::LoopbackServer server;
    loopback::LoopbackService service;
};

inline net::LoginParameters loginFor(const std::string& address, const char* user = "alice",
                                     const char* password = "Secret-pw1") {
    net::LoginParameters p;
    p.address = address.c_str();
    p.database = "demo";
    p.user = user;
    p.password = password;
    p.clientVersion.numbers[0] = 5;
    p.clientVersion.numbers[1] = 2;
    return p;
}

// Main-loop passes until the condition holds; false after timeoutMs.
inline bool pump(net::ServerConnection& c, const std::function<bool()>& done, uint32_t timeoutMs = 30000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        ++net::mainLoopTick;
        ++core::mainLoopIterationNumber;
        c.iterate();
        if (c.connectionState == net::CS_CONNECTED && c.stream.IsOpen() && !c.attemptUnderWay())
            c.stream.waitForRead(2);
    }
    return true;
}

// Logs in; true once connected.
inline bool login(net::ServerConnection& c, const net::LoginParameters& p, uint32_t timeoutMs = 30000) {
    c.stream.SetTimeout(5000);
    c.setLoginParameters(p);
    c.start();
    pump(c, [&] { return c.connectionState == net::CS_CONNECTED || c.connectionState == net::CS_ERROR; },
         timeoutMs);
    return c.connectionState == net::CS_CONNECTED;
}

// A request read as a stream by its owner, outside any task list.
struct StreamRequest : core::Request {
    explicit StreamRequest(uint32_t code, const std::string& content) : _content(content) {
        rq = code;
        params = reinterpret_cast<const uint8_t*>(_content.data());
        paramsSize = uint32_t(_content.size());
    }
    // The whole result, or "<failed>" when a read failed.
    std::string readAll() {
        std::string out;
        char buffer[64];
        for (;;) {
            int n = internalRead(buffer, sizeof buffer);
            if (n <= 0) return n < 0 ? "<failed>" : out;
            out.append(buffer, size_t(n));
        }
    }
    std::string _content;
};

// Outcomes of callback tasks, in the order they came.
struct Outcome {
    core::RequestCallbackTask* task = nullptr;
    uint32_t no = 0;
    bool ok = false;
    std::string result;
    std::string message;
    std::string details;
    uint32_t id = 0;
    uint32_t resendCount = 0;
};

class Collector : public core::RequestCallback {
public:
    void requestComplete(core::RequestCallbackTask* task) override {
        outcomes.push_back({task, task->no, true, std::string(task->result.Chars(), task->result.Size()), "", "",
                            task->id, task->resendCount});
        core::RequestCallback::requestComplete(task);
    }
    void requestError(core::RequestCallbackTask* task) override {
        outcomes.push_back(
            {task, task->no, false, "", str(task->message), str(task->details), task->id, task->resendCount});
        core::RequestCallback::requestError(task);
    }
    const Outcome* of(uint32_t no) const {
        for (const Outcome& o : outcomes)
            if (o.no == no) return &o;
        return nullptr;
    }
    int count(uint32_t no) const {
        int n = 0;
        for (const Outcome& o : outcomes) n += o.no == no;
        return n;
    }
    std::vector<Outcome> outcomes;
};

// A request task with the code and content, submitted to the connection.
// The connection deletes it once finished: keep its number, not the pointer.
inline core::RequestCallbackTask* submit(net::ServerConnection& c, Collector& collector, uint32_t rq,
                                         const std::string& content, int priority = 0) {
    adt::MemoryBuffer args;
    args.Assign(content.data(), uint32_t(content.size()));
    auto* task = new core::CustomRequestTaskWithArgs(&collector, rq, args, 0.0);
    task->priority = priority;
    c.addTask(task);
    return task;
}

// Counts the socket sends while it lives.
class SendCounter {
public:
    SendCounter() { adt::Socket::SetSendObserver(&SendCounter::observe, this); }
    ~SendCounter() { adt::Socket::SetSendObserver(nullptr, nullptr); }
    SendCounter(const SendCounter&) = delete;
    SendCounter& operator=(const SendCounter&) = delete;

    int calls = 0;
    std::vector<uint8_t> data;
    void clear() {
        calls = 0;
        data.clear();
    }

private:
    static void observe(void* context, bool, const adt::IOVector* pieces, int count) {
        auto* self = static_cast<SendCounter*>(context);
        ++self->calls;
        for (int i = 0; i < count; ++i) {
            const uint8_t* p = static_cast<const uint8_t*>(pieces[i].data);
            self->data.insert(self->data.end(), p, p + pieces[i].size);
        }
    }
};

// Items of a byte sequence: tags in order (long and short heads).
inline std::vector<int> itemTags(const std::vector<uint8_t>& b) {
    std::vector<int> tags;
    size_t p = 0;
    while (p + 2 <= b.size()) {
        uint32_t size;
        if (b[p] == 0xFF) {
            if (p + 6 > b.size()) break;
            tags.push_back(b[p + 1]);
            std::memcpy(&size, &b[p + 2], 4);
            p += 6;
        } else {
            tags.push_back(b[p]);
            size = b[p + 1];
            p += 2;
        }
        p += size;
    }
    return tags;
}

inline int countOf(const std::vector<int>& tags, int tag) {
    int n = 0;
    for (int t : tags) n += t == tag;
    return n;
}

// Waits (real time) until the condition holds; the deadline only keeps a
// broken build from hanging.
inline bool eventually(const std::function<bool()>& done, uint32_t timeoutMs = 30000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace conntest
