// Launchers: argument texts split as Windows programs split them, the
// command of a new instance (never with the password among its arguments),
// starting external programs and instances, and the "orvo" link scheme
// registered for the user through a desktop file and xdg-mime.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "net/launch_helpers.h"
#include "net/launchers.h"
#include "platform/child_process.h"
#include "sandbox_util.h"
#include "test_helpers.h"

namespace {

// Restores the launch settings the tests change.
struct LaunchSettingsGuard {
    LaunchSettingsGuard() : saved(core::launchSettings()) {}
    ~LaunchSettingsGuard() { core::launchSettings() = saved; }
    core::LaunchSettings saved;
};

std::vector<std::string> withoutProgram(const core::RelaunchCommand& c) {
    return std::vector<std::string>(c.arguments.begin() + 1, c.arguments.end());
}

std::string runAndRead(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    adt::StringBuffer output;
    int32_t exitCode = -1;
    if (platform::runForOutput(argv[0], argv.data(), 20000, output, exitCode) != 0 || exitCode != 0)
        return "(failed)";
    return output.c_str();
}

}  // namespace

TEST_CASE("Argument texts are split by the Windows command-line rules", "[launch]") {
    struct Case {
        const char* text;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"", {}},
        {"  a\tb  c ", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\"", {""}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"a\\\\b", {"a\\\\b"}},
        {"a\\\"b", {"a\"b"}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"a\\\\\\\"b", {"a\\\"b"}},
        {"C:\\Program Files\\x", {"C:\\Program", "Files\\x"}},
        {"; rm -rf / $(x) `y` |z", {";", "rm", "-rf", "/", "$(x)", "`y`", "|z"}},
    };
    for (const Case& c : cases) {
        INFO(c.text);
        CHECK(core::splitWindowsArguments(c.text) == c.arguments);
    }
}

TEST_CASE("A new instance's command", "[launch]") {
    LaunchSettingsGuard guard;
    core::LaunchSettings& s = core::launchSettings();
    s.executableName = "orvo-re";
    core::InstanceLaunch launch;
    launch.serverAddress = "db.example:2020";
    launch.databaseName = "demo";
    launch.userName = "bob";
    launch.password = "Bob-pw1";
    launch.extraArguments = "--profile=\"work two\"";
    launch.runNode = true;
    launch.nodeId = 0;

    core::RelaunchCommand c = core::buildInstanceCommandLine(launch);
    CHECK(c.program.size() > 8);
    CHECK(c.program.compare(c.program.size() - 8, 8, "/orvo-re") == 0);
    CHECK(withoutProgram(c) == std::vector<std::string>{"-sdb.example", "-p2020", "-ndemo", "-ubob",
                                                        "--password-fd=3", "--profile=work two"});
    CHECK(c.password == "Bob-pw1");

    launch.nodeId = 1234.5;
    launch.serverAddress = "db.example";
    launch.loginWindow = true;
    launch.extraArguments = adt::LongString();
    c = core::buildInstanceCommandLine(launch);
    CHECK(withoutProgram(c) == std::vector<std::string>{"--login-dialog", "-sdb.example", "-ndemo", "-ubob",
                                                        "--password-fd=3", "--runnodeid=1234.5"});
    launch.runNode = false;
    CHECK(withoutProgram(core::buildInstanceCommandLine(launch)).back() == "--password-fd=3");

    SECTION("this instance's own login is passed on") {
        core::InstanceLaunch own;
        own.useCurrentLogin = true;
        own.userName = "ignored";
        s.userName = "alice";
        s.password = "Secret-pw1";
        s.directoryLogin = true;
        s.authorizedKeyPath = "/home/alice/key";
        c = core::buildInstanceCommandLine(own);
        CHECK(withoutProgram(c) == std::vector<std::string>{"-ualice", "--password-fd=3", "-l1",
                                                            "--authorized-key=/home/alice/key"});
        CHECK(c.password == "Secret-pw1");
        s.windowsUserLogin = true;
        c = core::buildInstanceCommandLine(own);
        CHECK(withoutProgram(c) == std::vector<std::string>{"-c"});
        CHECK_FALSE(c.passPassword);
    }
    SECTION("no user, no login arguments") {
        core::InstanceLaunch bare;
        CHECK(withoutProgram(core::buildInstanceCommandLine(bare)).empty());
    }
}

TEST_CASE("Starting external programs and instances", "[launch]") {
    LaunchSettingsGuard guard;
    sandbox::TempDir dir;
    const std::string program = dir / "tool";
    sandbox::writeText(program,
                       "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0.args.tmp\"\n"
                       "pwd > \"$0.cwd\"\nmv \"$0.args.tmp\" \"$0.args\"\n",
                       0755);
    const std::string work = dir / "work";
    REQUIRE(::mkdir(work.c_str(), 0755) == 0);

    SECTION("kind 0: the arguments split as Windows does, no shell, in the working folder") {
        core::startApplication(0, adt::LongString(program.c_str()), "\"a b\" $(touch x) ;c",
                               adt::LongString(work.c_str()), core::InstanceLaunch());
        REQUIRE(sandbox::waitForFile(program + ".args"));
        CHECK(sandbox::readRecord(program + ".args") ==
              std::vector<std::string>{"a b", "$(touch", "x)", ";c"});
        CHECK(sandbox::readText(program + ".cwd") == work + "\n");
        CHECK_FALSE(sandbox::exists(work + "/x"));
    }
    SECTION("a failed start names the system's error and the command") {
        const std::string missing = dir / "missing";
        try {
            core::startApplication(0, adt::LongString(missing.c_str()), "one two", adt::LongString(),
                                   core::InstanceLaunch());
            FAIL("no exception");
        } catch (const adt::DetailedException& e) {
            CHECK(str(e.part1()) == str(core::lastErrorText(ENOENT)));
            CHECK(std::string(e.what()).find(missing + " one two") != std::string::npos);
        }
        core::launchSettings().executableName = "no-such-orvo-re-program";
        core::InstanceLaunch launch;
        launch.userName = "bob";
        launch.password = "Bob-pw1";
        try {
            core::startApplication(1, adt::LongString(), adt::LongString(), adt::LongString(), launch);
            FAIL("no exception");
        } catch (const adt::DetailedException& e) {
            CHECK(std::string(e.what()).find("no-such-orvo-re-program -ubob --password-fd=3") !=
                  std::string::npos);
            CHECK(std::string(e.what()).find("Bob-pw1") == std::string::npos);
        }
    }
    SECTION("other kinds do nothing; no older client exists here") {
        core::startApplication(2, adt::LongString(program.c_str()), "x", adt::LongString(),
                               core::InstanceLaunch());
        CHECK_FALSE(sandbox::exists(program + ".args"));
        CHECK_FALSE(core::isOldClientInstalled());
        core::startOldClient(1, 7, 12);
    }
}

TEST_CASE("The orvo link scheme is registered for the user", "[launch]") {
    for (const char* peer : {"xdg-mime", "desktop-file-validate"}) {
        if (!sandbox::havePeer(peer)) {
            CHECK_FALSE(sandbox::peersRequired());
            return;
        }
    }
    sandbox::TempDir dir;
    sandbox::EnvGuard data("XDG_DATA_HOME", dir / "data");
    sandbox::EnvGuard config("XDG_CONFIG_HOME", dir / "config");
    sandbox::EnvGuard desktop("XDG_CURRENT_DESKTOP", nullptr);
    REQUIRE(::mkdir((dir / "config").c_str(), 0700) == 0);
    for (bool forced : {false, true}) {
        REQUIRE(core::registerUrlProtocol(forced));
        const std::string file = dir / "data/applications/orvo-re-url.desktop";
        REQUIRE(sandbox::exists(file));
        CHECK(runAndRead({"desktop-file-validate", file}).empty());
        CHECK(runAndRead({"xdg-mime", "query", "default", "x-scheme-handler/orvo"}) ==
              "orvo-re-url.desktop\n");
        const std::string text = sandbox::readText(file);
        CHECK(text.find("MimeType=x-scheme-handler/orvo;\n") != std::string::npos);
        CHECK(text.find(" %u\n") != std::string::npos);
    }
}
