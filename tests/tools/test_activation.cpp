// Opening activation links in one process: the start-up run request and
// login a link fills, the links that end the process, the web browser and
// other client programs (stand-ins that record their arguments), the queue
// that opens newest first once the main window is free, and the receiving
// end of the hand-over.
#include <catch2/catch.hpp>

#include "test_helpers.h"

#include <sys/stat.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "adt/adt_exception.h"
#include "core/core_tasks.h"
#include "platform/instance_channel.h"
#include "platform/system_clock.h"
#include "sandbox_util.h"
#include "tools/activation.h"
#include "tools/activation_host.h"

namespace {


std::string describe(const RunNodeRequest& r) {
    adt::StringBuffer id;
    id.Append(r.nodeId);
    std::string line = std::string(id.c_str()) + (r.runNew ? " new" : "") + " key '" + str(r.windowKey) + "' fn '" +
                       str(r.activationFunction) + "'";
    for (const core::ActivationURLParam& p : r.parameters) line += " " + str(p.name) + "=" + str(p.value);
    return line;
}

// Ending the process: the tests stand in for the shell and only record it.
struct ProcessEnded {
    int code;
};

class RecordingHost : public tools::ActivationHost {
public:
    bool hasMainWindow() override { return mainWindow; }
    bool isOpeningTopForms() override { return busy; }
    void runNode(const RunNodeRequest& request) override { log.push_back("run " + describe(request)); }
    void raiseMainWindow() override { log.push_back("raise"); }
    void setStartupRunRequest(RunNodeRequest&& request) override { log.push_back("startup " + describe(request)); }
    void applyStartupLogin(const tools::ActivationLogin& l) override {
        login = l;
        ++logins;
    }
    adt::LongString windowClassName() override { return windowClass; }
    void exitProcess(int code) override { log.push_back("exit " + std::to_string(code)); }

    bool mainWindow = false;
    bool busy = false;
    adt::LongString windowClass;
    std::vector<std::string> log;
    tools::ActivationLogin login;
    int logins = 0;
};

// A user's folders and the stand-ins of the desktop's opener, put back
// afterwards.
struct ActivationEnv {
    ActivationEnv()
        : config("XDG_CONFIG_HOME", dir / "config"),
          runtime("XDG_RUNTIME_DIR", dir / "run"),
          path("PATH", (dir / "bin") + ":" + (::getenv("PATH") ? ::getenv("PATH") : "/usr/bin:/bin")) {
        ::mkdir((dir / "config").c_str(), 0700);
        ::mkdir((dir / "config/orvo").c_str(), 0700);
        ::mkdir((dir / "run").c_str(), 0700);
        ::mkdir((dir / "bin").c_str(), 0700);
        sandbox::writeArgvRecorder(dir / "bin/xdg-open", dir / "opened");
        tools::setActivationHost(&host);
        core::clearDeferredErrors();
    }
    ~ActivationEnv() {
        tools::resetActivation();
        core::deleteAsyncTasks();
        core::clearDeferredErrors();
        tools::setActivationHost(nullptr);
    }
    void settings(const std::string& text) { sandbox::writeText(dir / "config/orvo/activation.ini", text, 0600); }
    void open(const char* text) {
        tools::ActivationURL link;
        REQUIRE(link.parse(text));
        link.open();
    }
    // A client program that records its arguments into record.
    std::string client(const std::string& name) {
        sandbox::writeArgvRecorder(dir / name, dir / (name + ".args"));
        return dir / name;
    }

    sandbox::TempDir dir;
    sandbox::EnvGuard config;
    sandbox::EnvGuard runtime;
    sandbox::EnvGuard path;
    RecordingHost host;
};

}  // namespace

TEST_CASE("A link opened at start-up fills the run request and the login", "[activation]") {
    ActivationEnv env;
    struct Case {
        const char* link;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"ORVO://srv:8080/runnode/123?windowkey=w1&p=1", {"startup 123 key 'w1' fn '' p=1"}},
        {"orvo://srv/runnew/5/fn/more", {"startup 5 new key '' fn 'fn'"}},
        {"orvo://srv/RunNewX/5", {"startup 5 new key '' fn ''"}},
        {"orvo://srv/runnode/7?WINDOWKEY=a&windowkey=b&no_ad=1&No_Ad=&flag&=x",
         {"startup 7 key 'b' fn '' =flag =x"}},
        {"orvo://srv/runnode/12abc", {"exit 1"}},
        {"orvo://srv/runnode", {"exit 1"}},
        {"orvo://srv/runnode/0", {"exit 1"}},
        {"orvo:///runnode/5", {"exit 1"}},
    };
    for (const Case& c : cases) {
        INFO(c.link);
        env.host.log.clear();
        env.open(c.link);
        CHECK(env.host.log == c.log);
    }
    // The login of a server without a [redirect] entry: its address only.
    env.open("ORVO://srv:8080/runnode/123");
    CHECK(str(env.host.login.serverAddress) == "srv:8080");
    CHECK_FALSE(env.host.login.setUser);
    CHECK_FALSE(env.host.login.setPassword);
    CHECK(env.host.login.showLoginWindow);
    CHECK_FALSE(env.host.login.systemUser);
}

TEST_CASE("The login of a link's server comes from activation.ini", "[activation]") {
    ActivationEnv env;
    env.settings(
        "[common]\nuser=common-user\npassword=common-pw\nautoUpdate=1\n"
        "[redirect]\nalias=srv:8080\nhost=srv2\nagent=db1\n"
        "[redirect]\nalias=sso\nhost=h\nsso=1\nuser=x\npassword=y\n"
        "[redirect]\nalias=own\nhost=h\nuser=own-user\n");

    env.open("orvo://other/runnode/1");
    CHECK(str(env.host.login.serverAddress) == "other");
    CHECK_FALSE(env.host.login.setUser);
    CHECK_FALSE(env.host.login.setPassword);
    CHECK(env.host.login.checkForUpdates);

    env.open("orvo://srv:8080/runnode/1");
    CHECK(str(env.host.login.serverAddress) == "srv2");
    CHECK(str(env.host.login.agent) == "db1");
    CHECK(str(env.host.login.user) == "common-user");
    CHECK(str(env.host.login.password) == "common-pw");
    CHECK(env.host.login.setPassword);
    CHECK_FALSE(env.host.login.showLoginWindow);

    env.open("orvo://SSO/runnode/1");
    CHECK(env.host.login.systemUser);
    CHECK(env.host.login.setPassword);
    CHECK(env.host.login.password.IsEmpty());
    CHECK_FALSE(env.host.login.setUser);
    CHECK_FALSE(env.host.login.showLoginWindow);

    env.open("orvo://own/runnode/1");
    CHECK(str(env.host.login.user) == "own-user");
    CHECK_FALSE(env.host.login.setPassword);
    CHECK(env.host.login.showLoginWindow);
    CHECK(env.host.logins == 4);
}

TEST_CASE("Links of a web server open in the browser", "[activation]") {
    ActivationEnv env;
    env.settings("[redirect]\nalias=srv:8080\nhost=srv2\nagent=db1\nclient=web\nhttps=1\n"
                 "[redirect]\nalias=plain:5\nhost=p\nclient=www\n");
    SECTION("the default application, then the end of the start-up process") {
        env.open("ORVO://srv:8080/runnode/123?windowkey=w1&p=1");
        REQUIRE(sandbox::waitForFile(env.dir / "opened"));
        CHECK(sandbox::readRecord(env.dir / "opened") ==
              std::vector<std::string>{"https://srv2/runnode/123?windowkey=w1&p=1"});
        CHECK(env.host.log == std::vector<std::string>{"exit 0"});
    }
    SECTION("http without https; with a main window the process goes on") {
        env.host.mainWindow = true;
        env.open("orvo://plain:5/a");
        REQUIRE(sandbox::waitForFile(env.dir / "opened"));
        CHECK(sandbox::readRecord(env.dir / "opened") == std::vector<std::string>{"http://p/a"});
        CHECK(env.host.log.empty());
    }
    SECTION("a browser client entry gets the text") {
        env.settings("[client]\nname=browser-1\ncommand=" + env.client("browser") +
                     "\n[redirect]\nalias=srv\nclient=web\n");
        env.open("orvo://srv/runnode/1");
        REQUIRE(sandbox::waitForFile(env.dir / "browser.args"));
        CHECK(sandbox::readRecord(env.dir / "browser.args") == std::vector<std::string>{"http://srv/runnode/1"});
        CHECK(env.host.log == std::vector<std::string>{"exit 0"});
        CHECK_FALSE(sandbox::exists(env.dir / "opened"));
    }
}

TEST_CASE("Links of other client programs start them", "[activation]") {
    ActivationEnv env;
    const std::string vyr = env.client("vyr-client");
    env.settings("[client]\nname=vyr\ncommand=" + vyr + "\n[client]\nname=app-x\ncommand=" + env.dir.path() +
                 "/missing\n[redirect]\nalias=srv:8080\nhost=srv2\nagent=db1\nclient=vyr\n"
                 "[redirect]\nalias=gone\nclient=app-x\n");
    SECTION("vyr gets the hash of host and agent, then the link") {
        tools::ActivationURL link;
        REQUIRE(link.parse("orvo://srv:8080/runnode/123?a=\"b\\c\""));
        link.handOver();
        REQUIRE(sandbox::waitForFile(env.dir / "vyr-client.args"));
        const std::string hash = std::to_string(tools::activationTargetHash("srv2", "db1"));
        CHECK(sandbox::readRecord(env.dir / "vyr-client.args") ==
              std::vector<std::string>{"--activation-crc", hash, "orvo://srv:8080/runnode/123?a=\"b\\c\""});
        CHECK(env.host.log == std::vector<std::string>{"exit 0"});
        // The other programs' instances are not this program's to hold.
        CHECK(tools::activationInstanceNameOfProcess().IsEmpty());
    }
    SECTION("a client whose program is missing: the link opens here") {
        env.open("orvo://gone/runnode/9");
        CHECK(env.host.log == std::vector<std::string>{"startup 9 key '' fn ''"});
    }
}

TEST_CASE("Starting a client program", "[activation]") {
    ActivationEnv env;
    tools::ActivationURL link;
    REQUIRE(link.parse("orvo://s/a"));
    link.arguments.add(adt::LongString("--x"));
    tools::ActivationClient client;
    client.command = (env.dir / "none").c_str();
    CHECK_FALSE(tools::startActivationClient(client, link, "t"));
    client.command = env.dir.path().c_str();
    CHECK_FALSE(tools::startActivationClient(client, link, "t"));
    sandbox::writeText(env.dir / "plain", "not a program", 0644);
    client.command = (env.dir / "plain").c_str();
    try {
        tools::startActivationClient(client, link, "t x");
        FAIL("a program that cannot run must raise");
    } catch (const adt::DetailedException& e) {
        CHECK(str(e.part1()) == "Permission denied (13)");
        CHECK(str(e.part3()) == env.dir / "plain --x t x");
    }
}

TEST_CASE("With a main window links wait for it and open newest first", "[activation]") {
    ActivationEnv env;
    env.host.mainWindow = true;
    env.host.busy = true;
    for (const char* text : {"orvo://s/runnode/1", "orvo://s/runnode/2", "orvo://s/runnode/3"}) {
        tools::ActivationURL link;
        REQUIRE(link.parse(text));
        link.activate();
        CHECK(link.path.isEmpty());
    }
    CHECK(tools::queuedActivationCount() == 3);
    CHECK(core::asyncTaskCount() == 1);
    core::runAsyncTasks();
    CHECK(env.host.log.empty());
    env.host.mainWindow = false;
    core::runAsyncTasks();
    CHECK(env.host.log.empty());
    env.host.mainWindow = true;
    env.host.busy = false;
    core::runAsyncTasks();
    CHECK(env.host.log == std::vector<std::string>{"run 3 key '' fn ''", "raise"});
    core::runAsyncTasks();
    core::runAsyncTasks();
    CHECK(env.host.log == std::vector<std::string>{"run 3 key '' fn ''", "raise", "run 2 key '' fn ''", "raise",
                                                   "run 1 key '' fn ''", "raise"});
    CHECK(tools::queuedActivationCount() == 0);
    CHECK(core::asyncTaskCount() == 0);

    SECTION("a link that fails to open does not strand the ones behind it") {
        env.settings("[client]\nname=vyr\ncommand=" + (env.dir / "broken") + "\n[redirect]\nalias=bad\nclient=vyr\n");
        sandbox::writeText(env.dir / "broken", "", 0644);
        env.host.log.clear();
        env.host.busy = true;
        for (const char* text : {"orvo://s/runnode/4", "orvo://bad/runnode/5"}) {
            tools::ActivationURL link;
            REQUIRE(link.parse(text));
            link.activate();
        }
        env.host.busy = false;
        core::runAsyncTasks();
        core::runAsyncTasks();
        CHECK(core::deferredErrorCount() == 1);
        CHECK(env.host.log == std::vector<std::string>{"run 4 key '' fn ''", "raise"});
        CHECK(core::asyncTaskCount() == 0);
    }
}

TEST_CASE("The receiving end accepts only its own instance name and real links", "[activation]") {
    ActivationEnv env;
    env.host.mainWindow = false;
    tools::ActivationURL first;
    REQUIRE(first.parse("orvo://srv:8080/runnode/1"));
    first.handOver();
    const std::string name = str(tools::activationInstanceNameOfProcess());
    CHECK(name == "nordal.orvo-re." + std::to_string(tools::activationTargetHash("srv:8080", "")));
    CHECK(tools::isOwnActivationInstance(name.c_str()));
    CHECK_FALSE(tools::isOwnActivationInstance("nordal.orvo-re.1"));
    CHECK(sandbox::exists(env.dir / ("run/orvo/" + name)));
    CHECK(env.host.log == std::vector<std::string>{"startup 1 key '' fn ''"});

    env.host.mainWindow = true;
    env.host.log.clear();
    auto answer = [](const adt::MemoryBuffer& m) { return tools::receiveHandOverMessage(m.Data(), m.Size()); };
    adt::MemoryBuffer message;
    tools::writeHandOverMessage("nordal.orvo-re.1", "orvo://srv:8080/runnode/2", message);
    CHECK(answer(message) == 0);
    tools::writeHandOverMessage(name.c_str(), "http://srv:8080/runnode/2", message);
    CHECK(answer(message) == 0);
    const uint8_t damaged[] = {150, 0, 51, 200, 'x'};
    CHECK(tools::receiveHandOverMessage(damaged, sizeof damaged) == 0);
    const uint8_t notTagged[] = {51, 0};
    CHECK(tools::receiveHandOverMessage(notTagged, sizeof notTagged) == 0);
    CHECK(tools::queuedActivationCount() == 0);
    tools::writeHandOverMessage(name.c_str(), "orvo://srv:8080/runnode/2", message);
    CHECK(answer(message) == 1);
    CHECK(tools::queuedActivationCount() == 1);
    CHECK(env.host.log == std::vector<std::string>{"raise"});

    SECTION("a later start hands its link over through the channel and ends") {
        // The second start runs on a thread of its own here; the first
        // serves the channel the way its main loop does.
        tools::ActivationURL second;
        REQUIRE(second.parse("orvo://srv:8080/runnode/3"));
        std::vector<uint8_t> bytes;
        adt::MemoryBuffer m;
        tools::writeHandOverMessage(name.c_str(), second.toText(), m);
        bytes.assign(m.Data(), m.Data() + m.Size());
        platform::InstanceOffer result = platform::InstanceOffer::Failed;
        uint8_t reply = 0;
        std::atomic<bool> done{false};
        const std::string folder = env.dir / "run/orvo";
        std::thread sender([&] {
            result = platform::offerToInstance(folder.c_str(), name.c_str(), bytes.data(), uint32_t(bytes.size()),
                                               reply);
            done = true;
        });
        const uint64_t deadline = tools::tickCount64() + 10000;
        while (!done && tools::tickCount64() < deadline) {
            tools::activationChannel().waitForActivity(50);
            tools::pollActivationHandOver();
        }
        sender.join();
        CHECK(result == platform::InstanceOffer::Answered);
        CHECK(reply == 1);
        CHECK(tools::queuedActivationCount() == 2);
        core::runAsyncTasks();
        core::runAsyncTasks();
        CHECK(env.host.log == std::vector<std::string>{"raise", "raise", "run 3 key '' fn ''", "raise",
                                                       "run 2 key '' fn ''", "raise"});
    }
    SECTION("before the main window exists a handed-over link waits for it") {
        env.host.mainWindow = false;
        env.host.log.clear();
        // Opened at once, a link without a node would end this process.
        tools::writeHandOverMessage(name.c_str(), "orvo://srv:8080/runnode/x", message);
        CHECK(answer(message) == 1);
        CHECK(tools::queuedActivationCount() == 2);
        core::runAsyncTasks();
        CHECK(env.host.log.empty());
        env.host.mainWindow = true;
        core::runAsyncTasks();
        core::runAsyncTasks();
        CHECK(env.host.log == std::vector<std::string>{"run 2 key '' fn ''", "raise"});
        CHECK(core::asyncTaskCount() == 0);
    }
    SECTION("a later link of this process is only activated") {
        tools::ActivationURL again;
        REQUIRE(again.parse("orvo://other/runnode/4"));
        again.handOver();
        CHECK(tools::queuedActivationCount() == 2);
    }
}
