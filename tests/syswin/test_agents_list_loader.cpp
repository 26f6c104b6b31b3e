#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <catch2/catch.hpp>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/core_tasks.h"
#include "log_capture.h"
#include "loopback/loopback_agents.h"
#include "net/connection_setup.h"
#include "syswin/agents_list_loader.h"
#include "syswin/launch_agents_loader.h"
#include "syswin/launch_agents_source.h"
#include "test_helpers.h"

namespace {

using loopback::AgentListBehaviour;
using loopback::AgentListServer;

struct AgentsHost : gui::LoadAgentsListTaskHost {
    bool loaded = false;
    std::vector<std::string> names;
    void agentsLoaded(adt::Array<adt::LongString>&& agents) override {
        loaded = true;
        for (const adt::LongString& name : agents) names.push_back(str(name));
    }
};

// Runs main-loop passes until the host has its list or the time is up.
bool pumpUntilLoaded(AgentsHost& host, uint32_t timeoutMs = 10000) {
    uint32_t start = adt::TickCount();
    while (!host.loaded && adt::TickCount() - start < timeoutMs) {
        core::runAsyncTasks();
        std::this_thread::yield();
    }
    return host.loaded;
}

struct DefaultPortGuard {
    uint16_t saved = net::connectionSettings().defaultServerPort;
    explicit DefaultPortGuard(uint16_t port) { net::connectionSettings().defaultServerPort = port; }
    ~DefaultPortGuard() { net::connectionSettings().defaultServerPort = saved; }
};

struct StopWaitGuard {
    int saved = adt::Thread::StopWaitMilliseconds.load();
    explicit StopWaitGuard(int ms) { adt::Thread::StopWaitMilliseconds = ms; }
    ~StopWaitGuard() { adt::Thread::StopWaitMilliseconds = saved; }
};

std::atomic<uint32_t> fakeNow{0};
std::atomic<int> fakeClockCalls{0};
// Every look at the clock moves it on by a second.
uint32_t steppingClock() {
    ++fakeClockCalls;
    return fakeNow.fetch_add(1000);
}
struct ClockGuard {
    ClockGuard() { gui::LoadAgentsListTask::setClockForTesting(&steppingClock); }
    ~ClockGuard() { gui::LoadAgentsListTask::setClockForTesting(nullptr); }
};

struct AgentsFd {
    int fd = -1;
    ~AgentsFd() {
        if (fd >= 0) ::close(fd);
    }
};

std::string agentsBytes(std::initializer_list<uint8_t> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST_CASE("The agent request names the host and, unless the whole list is asked for, the path", "[agents]") {
    AgentListServer server;
    server.start();
    server.setNames({"a"});
    DefaultPortGuard defaultPort(server.port());
    const std::string explicitPort = "127.0.0.1:" + std::to_string(server.port());

    struct Case {
        std::string text;
        bool wholeList;
        bool hasPath;
        std::string path;
        std::string host;
    };
    const Case cases[] = {
        {"localhost", false, true, "", "localhost"},  // the default port, an empty path item
        {"127.0.0.1", true, false, "", "127.0.0.1"},
        {explicitPort + "/base", false, true, "base", "127.0.0.1"},
        {explicitPort + "/base", true, false, "", "127.0.0.1"},
        {"  127.0.0.1/\xD0\x91\xD0\xB0\xD0\xB7\xD0\xB0", false, true, agentsBytes({0xC1, 0xE0, 0xE7, 0xE0}),
         "127.0.0.1"},
    };
    size_t n = 0;
    for (const Case& c : cases) {
        INFO(c.text << (c.wholeList ? " (whole list)" : ""));
        AgentsHost host;
        gui::LoadAgentsListTask task(&host, adt::LongString(c.text.c_str()), c.wholeList);
        REQUIRE(pumpUntilLoaded(host));
        CHECK(host.names == std::vector<std::string>{"a"});
        auto requests = server.requests();
        REQUIRE(requests.size() == ++n);
        const loopback::AgentListRequest& request = requests.back();
        CHECK(request.headerValid);
        CHECK(request.version == 10);
        CHECK(request.hasPath == c.hasPath);
        CHECK(request.path == c.path);
        CHECK(request.host == c.host);
        CHECK(request.ended);
    }
}

TEST_CASE("Agent names arrive in order up to the end item; other items are skipped", "[agents]") {
    AgentListServer server;
    server.start();
    const std::string cyrillic = "\xD0\x91\xD0\xB0\xD0\xB7\xD0\xB0";
    const std::string beyond1251 = "\xE2\x82\xAC\xE2\x98\x83";  // needs the UTF-8 wire form
    server.setNames({"main", cyrillic, beyond1251});
    AgentsHost host;
    gui::LoadAgentsListTask task(
        &host, adt::LongString(("127.0.0.1:" + std::to_string(server.port())).c_str()), false);
    REQUIRE(pumpUntilLoaded(host));
    CHECK(host.names == std::vector<std::string>{"main", cyrillic, beyond1251});
}

TEST_CASE("A failed agent request gives an empty list", "[agents]") {
    AgentListServer server;
    server.start();
    server.setNames({"a", "b"});
    std::string text = "127.0.0.1:" + std::to_string(server.port());

    std::string expectedLog;
    SECTION("a reply without the stream header") {
        server.setBehaviour(AgentListBehaviour::BadHeader);
        expectedLog = "Invalid tag stream format";
    }
    SECTION("a reset connection") {
        server.setBehaviour(AgentListBehaviour::Reset);
        // The reset meets the request or the wait for the answer.
        expectedLog = "";
    }
    SECTION("nobody listening") {
        server.stop();
        expectedLog = "connect";
    }
    SECTION("no host name at all") {
        text = ":/";
        expectedLog = "no host name";
    }
    LogCapture log;
    AgentsHost host;
    {
        gui::LoadAgentsListTask task(&host, adt::LongString(text.c_str()), false);
        REQUIRE(pumpUntilLoaded(host));
        CHECK(host.names.empty());
    }
    // The failure reaches the log only, once the worker has ended.
    CHECK(log.count(expectedLog) >= 1);
}

TEST_CASE("A connection not accepted within the time-out gives an empty list", "[agents]") {
    // A listener that never accepts and whose queue is full: connects to it
    // stay pending.
    AgentsFd listener;
    listener.fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof sa;
    REQUIRE(::bind(listener.fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0);
    REQUIRE(::listen(listener.fd, 0) == 0);
    REQUIRE(::getsockname(listener.fd, reinterpret_cast<sockaddr*>(&sa), &size) == 0);
    std::vector<std::unique_ptr<AgentsFd>> fillers;
    bool full = false;
    for (int i = 0; i < 8 && !full; ++i) {
        auto filler = std::make_unique<AgentsFd>();
        filler->fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(filler->fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        pollfd p{filler->fd, POLLOUT, 0};
        full = ::poll(&p, 1, 200) == 0;
        fillers.push_back(std::move(filler));
    }
    REQUIRE(full);

    ClockGuard clock;
    fakeClockCalls = 0;
    AgentsHost host;
    gui::LoadAgentsListTask task(
        &host, adt::LongString(("127.0.0.1:" + std::to_string(ntohs(sa.sin_port))).c_str()), false);
    REQUIRE(pumpUntilLoaded(host));
    CHECK(host.names.empty());
    // Five seconds of the clock passed: its start and five looks after it.
    CHECK(fakeClockCalls >= 6);
}

TEST_CASE("Destroying the task ends a waiting worker within a poll", "[agents]") {
    AgentListServer server;
    server.start();
    SECTION("the server never answers") {
        server.setBehaviour(AgentListBehaviour::Silent);
    }
    SECTION("the server stops inside an item") {
        server.setBehaviour(AgentListBehaviour::PartialItem);
    }
    // A worker still running after this long would be reported and left.
    StopWaitGuard stopWait(1000);
    LogCapture log;
    AgentsHost host;
    {
        gui::LoadAgentsListTask task(
            &host, adt::LongString(("127.0.0.1:" + std::to_string(server.port())).c_str()), false);
        REQUIRE(server.waitForRequests(1, 10000));
        core::runAsyncTasks();
        CHECK_FALSE(task.ready());
    }
    CHECK(log.count("abnormal thread termination") == 0);
    // The notifier outlives the task and ends without calling anybody.
    core::runAsyncTasks();
    CHECK_FALSE(host.loaded);
}

TEST_CASE("The connection editor's installed loader hands the server's agents to its receiver", "[agents]") {
    struct Receiver : gui::LaunchAgentsReceiver {
        int calls = 0;
        std::vector<std::string> names;
        void agentsLoaded(adt::Array<adt::LongString>&& agents) override {
            ++calls;
            for (const adt::LongString& name : agents) names.push_back(str(name));
        }
    };
    AgentListServer server;
    server.start();
    server.setNames({"main", "archive"});
    gui::installLaunchAgentsLoader();
    Receiver receiver;
    adt::UniquePtr<gui::LaunchAgentsLoader> loader = gui::makeLaunchAgentsLoader(receiver);
    const adt::LongString address(("127.0.0.1:" + std::to_string(server.port())).c_str());
    loader->startLoading(address, false);
    CHECK(loader->loading());
    const uint32_t start = adt::TickCount();
    while (receiver.calls == 0 && adt::TickCount() - start < 10000) {
        core::runAsyncTasks();
        std::this_thread::yield();
    }
    CHECK(receiver.calls == 1);
    CHECK(receiver.names == std::vector<std::string>{"main", "archive"});
    CHECK_FALSE(loader->loading());
    // A dropped load never reports.
    loader->startLoading(address, true);
    loader->stopLoading();
    CHECK_FALSE(loader->loading());
    core::runAsyncTasks();
    CHECK(receiver.calls == 1);
    gui::setLaunchAgentsLoaderFactory(nullptr);
}
