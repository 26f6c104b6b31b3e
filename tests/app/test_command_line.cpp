// The command line: short and long options with their edge cases, launch
// arguments and run options, the profile pre-scan, the server address and
// the interactive-login rule, the "arguments:" log line and the ini file.
#include <catch2/catch.hpp>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/startup_settings.h"
#include "app_test_util.h"
#include "log_capture.h"
#include "sandbox_util.h"
#include "test_helpers.h"

namespace {

using app::startupSettings;

app::StartupSettings settingsAfter(const std::vector<std::string>& args) {
    ArgumentVector v(args);
    app::parseArguments(v.argc(), v.argv());
    return startupSettings();
}

struct SettingCase {
    std::vector<std::string> args;
    std::function<bool(const app::StartupSettings&)> holds;
    const char* what;
};

std::vector<std::string> linksSeen;

bool recordOrvoLinks(const char* argument) {
    if (std::string(argument).rfind("orvo://", 0) != 0) return false;
    linksSeen.push_back(argument);
    return true;
}

}  // namespace

TEST_CASE("short and long options set the start-up settings", "[command_line]") {
    const std::vector<SettingCase> cases = {
        {{"-l1"}, [](auto& s) { return s.activeDirectoryLogin; }, "-l1 switches directory login on"},
        {{"-l1", "-l0"}, [](auto& s) { return !s.activeDirectoryLogin; }, "-l0 switches it off"},
        {{"-l1", "-lx"}, [](auto& s) { return !s.activeDirectoryLogin; }, "-lx switches it off"},
        {{"-lab"}, [](auto& s) { return s.directConnectMarker == "ab" && !s.activeDirectoryLogin; }, "-lab marker"},
        {{"-w90", "-h90"}, [](auto& s) { return s.windowWidth == 1024 && s.windowHeight == 720; }, "90 changes nothing"},
        {{"-d1", "-w91"},
         [](auto& s) { return s.windowWidth == 91 && s.requestedWidth == 91 && s.windowStyle == 0; },
         "-w91 sets width and normal style"},
        {{"-h300"}, [](auto& s) { return s.windowHeight == 300 && s.requestedHeight == 300; }, "-h300"},
        {{"-d2"}, [](auto& s) { return s.windowDisplay == 2 && s.windowStyle == 2; }, "-d2 maximises on display 2"},
        {{"-d1234567890123456"}, [](auto& s) { return s.windowDisplay == 0 && s.windowStyle == 0; }, "-d 16 chars"},
        {{"-d-3"}, [](auto& s) { return s.windowDisplay == 0 && s.windowStyle == 0; }, "-d negative"},
        {{"-dabc"}, [](auto& s) { return s.windowDisplay == 0 && s.windowStyle == 0; }, "-d not a number"},
        {{"-p6000"}, [](auto& s) { return s.serverPort == 6000; }, "-p sets the port"},
        {{"-p0"}, [](auto& s) { return s.serverPort == 5001; }, "-p0 keeps it"},
        {{"-p70000"}, [](auto& s) { return s.serverPort == uint16_t(70000); }, "-p keeps the low 16 bits"},
        {{"-n"}, [](auto& s) { return s.databaseName.IsEmpty(); }, "-n empty"},
        {{"-nbase", "-uuser", "-shost"},
         [](auto& s) { return s.databaseName == "base" && s.userName == "user" && s.serverAddress == "host"; },
         "-n -u -s"},
        {{"-x"}, [](auto& s) { return s.password.IsEmpty() && !s.interactiveLogin; }, "-x alone: no interactive login"},
        {{"-xpw"}, [](auto& s) { return s.password == "pw" && !s.interactiveLogin; }, "-x password"},
        {{"-r/tmp/rq"}, [](auto& s) { return s.inspectorFolder == "/tmp/rq"; }, "-r"},
        {{"-q", "-Zfoo"}, [](auto& s) { return s.serverAddress.IsEmpty() && s.interactiveLogin; }, "unknown letters"},
        {{"--verbosex"}, [](auto& s) { return !s.verbose; }, "--verbosex is ignored"},
        {{"--verbose"}, [](auto& s) { return s.verbose; }, "--verbose"},
        {{"--updatedx"}, [](auto& s) { return !s.newVersionCheck; }, "--updatedx still a prefix"},
        {{"--tracex"}, [](auto& s) { return !s.traceTabAtStart; }, "--tracex ignored"},
        {{"--trace"}, [](auto& s) { return s.traceTabAtStart; }, "--trace"},
        {{"--trace-append=1;2;x"},
         [](auto& s) { return s.traceAppendIds == std::vector<double>{1, 2}; },
         "--trace-append=1;2;x adds 1 and 2"},
        {{"--trace-append=3,4.5"}, [](auto& s) { return s.traceAppendIds == std::vector<double>{3, 4.5}; }, "commas"},
        {{"--net-activity"}, [](auto& s) { return s.networkActivity == 2; }, "--net-activity alone"},
        {{"--net-activity=1a"}, [](auto& s) { return s.networkActivity == 2; }, "--net-activity=1a"},
        {{"--net-activity="}, [](auto& s) { return s.networkActivity == 2; }, "--net-activity= empty"},
        {{"--net-activity=0"}, [](auto& s) { return s.networkActivity == 0; }, "--net-activity=0"},
        {{"--nfd.ex", "--nfd.os"},
         [](auto& s) { return s.fileDialogKind == 1 && s.fileDialogChosen; },
         "the first file dialog kind wins"},
        {{"--nfd.os", "--nfd.ex"}, [](auto& s) { return s.fileDialogKind == 0 && s.fileDialogChosen; }, "os first"},
        {{"--web-root=app"},
         [](auto& s) { return s.webRoot == "/app" && s.webSocketPath == "/app/ws"; },
         "--web-root=app"},
        {{"--web-root=/app/"},
         [](auto& s) { return s.webRoot == "/app/" && s.webSocketPath == "/app/ws"; },
         "--web-root=/app/"},
        {{"--ws-path=/own", "--web-root=/app"},
         [](auto& s) { return s.webRoot == "/app" && s.webSocketPath == "/own"; },
         "an earlier --ws-path= wins"},
        {{"--test-record=3"},
         [](auto& s) { return s.testRecording && s.testRecordingNumber == 0; },
         "--test-record=3 without a number"},
        {{"--test-record3"}, [](auto& s) { return s.testRecording && s.testRecordingNumber == 3; }, "--test-record3"},
        {{"--http-port=8080"},
         [](auto& s) { return s.httpPort == 8080 && s.httpPort32 == 8080 && !s.interactiveLogin; },
         "--http-port="},
        {{"--http-port=x"}, [](auto& s) { return s.httpPort == 0 && !s.interactiveLogin; }, "--http-port=x"},
        {{"--pixel-width=3"}, [](auto& s) { return s.pixelScale == 3 && s.pixelScaleFixed; }, "--pixel-width=3"},
        {{"--pixel-width=9"}, [](auto& s) { return s.pixelScale == 1 && !s.pixelScaleFixed; }, "--pixel-width=9"},
        {{"--goto-node=12.5"}, [](auto& s) { return s.gotoNodeId == 12.5; }, "--goto-node="},
        {{"--goto-node=inf"}, [](auto& s) { return s.gotoNodeId == 0; }, "--goto-node=inf"},
        {{"--goto-node=abc"}, [](auto& s) { return s.gotoNodeId == 0; }, "--goto-node=abc"},
        {{"--mobile"}, [](auto& s) { return s.mobileMode && s.keyboardForInputs; }, "--mobile"},
        {{"--mobile-type=Android,ipad"}, [](auto& s) { return s.mobileTypes == 0x12; }, "--mobile-type="},
        {{"--welcome=a\\nb\\tc\\rd\\\\n\\x"},
         [](auto& s) { return s.welcomeText == "a\nb\tcd\nx"; },
         "welcome escapes"},
        {{"--old-launch-panel"}, [](auto& s) { return !s.newLaunchPanel; }, "--old-launch-panel"},
        {{"--old-launch-panel=false"}, [](auto& s) { return s.newLaunchPanel; }, "--old-launch-panel=false"},
        {{"--old-launch-panel=true"}, [](auto& s) { return !s.newLaunchPanel; }, "--old-launch-panel=true"},
        {{"--glinfo=1"}, [](auto& s) { return s.glInfoLog; }, "--glinfo by key"},
        {{"--rqi-limit=100", "--rqi-mem-limit=5"},
         [](auto& s) { return s.inspectorItemLimit == 100 && s.inspectorMemoryLimitMiB == 5; },
         "request inspector limits"},
        {{"--test=suite:param"},
         [](auto& s) { return s.testName == "suite" && s.testParameter == "param" && s.guiTestRun &&
                              !s.testsUseStoredConfiguration; },
         "--test=A:B"},
        {{"--test=:param"}, [](auto& s) { return s.testName.IsEmpty() && s.testParameter == "param"; }, "--test=:B"},
        {{"--test=a", "--test-with-config"}, [](auto& s) { return s.testsUseStoredConfiguration; }, "with config"},
        {{"--test-pool-size=0", "--test-pool-current=4"},
         [](auto& s) { return s.testPoolSize == 1 && s.testPoolCurrent == 4; },
         "test pool"},
        {{"--test-work-dir=/w"}, [](auto& s) { return s.testWorkFolder == "/w/"; }, "test work folder gets a /"},
        {{"--jwt=token"}, [](auto& s) { return s.loginToken == "token" && !s.interactiveLogin; }, "--jwt="},
        {{"--hsession=7"}, [](auto& s) { return s.hsessionValue == "7" && !s.interactiveLogin; }, "--hsession="},
        {{"--help-mode-with-topic=t"}, [](auto& s) { return s.helpMode && s.helpTopic == "t"; }, "help mode"},
        {{"--no-time-zone", "--tls", "--packtraffic", "--nagle-off", "--batch"},
         [](auto& s) { return !s.clientTimeZone && s.tls && s.packTraffic && s.nagleOff && s.batchMode; },
         "switches"},
        {{"--profile=other"}, [](auto& s) { return s.profileName == "default"; }, "profile is the pre-scan's"},
        {{}, [](auto& s) { return !s.localConfigurationFiles; }, "configurations on the server by default"},
        {{"--local-config"}, [](auto& s) { return s.localConfigurationFiles; }, "--local-config"},
        {{"--local-configx"}, [](auto& s) { return !s.localConfigurationFiles; }, "--local-configx ignored"},
    };
    for (const SettingCase& c : cases) {
        StartupStateGuard guard;
        INFO(c.what);
        CHECK(c.holds(settingsAfter(c.args)));
    }
}

TEST_CASE("run options and launch arguments fill the launch request", "[command_line]") {
    StartupStateGuard guard;
    SECTION("run options are matched in any case, only positive finite ids count") {
        settingsAfter({"--RunNodeId=12", "--runactivatefunc=DoIt"});
        CHECK(app::launchRequest().nodeId == 12);
        CHECK(app::launchRequest().newNode == 0);
        CHECK(app::launchRequest().activationFunction == "DoIt");
        settingsAfter({"--runnodeid=0", "--runnodeid=-5", "--runnodeid=inf"});
        CHECK(app::launchRequest().nodeId == 12);
        settingsAfter({"--runnewnodeid=7"});
        CHECK(app::launchRequest().nodeId == 7);
        CHECK(app::launchRequest().newNode == 1);
    }
    SECTION("a=b=c gives a and bc; windowkey is the window key; incomplete pairs are dropped") {
        settingsAfter({"a=b=c", "--runarg=x=1", "WindowKey=w1", "noequals", "=v", "n="});
        const auto& args = app::launchRequest().arguments;
        REQUIRE(args.size() == 2);
        CHECK(args[0].first == "a");
        CHECK(args[0].second == "bc");
        CHECK(args[1].first == "x");
        CHECK(args[1].second == "1");
        CHECK(app::launchRequest().windowKey == "w1");
    }
    SECTION("an activation link ends the argument loop") {
        linksSeen.clear();
        app::setActivationLinkReader(&recordOrvoLinks);
        settingsAfter({"-shost", "orvo://srv/runnode/1", "-nbase", "k=v"});
        CHECK(linksSeen == std::vector<std::string>{"orvo://srv/runnode/1"});
        CHECK(startupSettings().serverAddress == "host");
        CHECK(startupSettings().databaseName.IsEmpty());
        CHECK(app::launchRequest().arguments.empty());
    }
}

TEST_CASE("options that end the process stop the loop and name their action", "[command_line]") {
    struct ActionCase {
        std::vector<std::string> args;
        app::OptionAction action;
        int index;
    };
    const std::vector<ActionCase> cases = {
        {{"-?"}, app::OptionAction::Usage, 1},
        {{"-nbase", "-?", "theme.ini"}, app::OptionAction::ThemeUsage, 2},
        {{"--install"}, app::OptionAction::Install, 1},
        {{"--gen-desktop"}, app::OptionAction::GenDesktop, 1},
        {{"--kels-convert", "in.kels", "out.kelt"}, app::OptionAction::KelsConvert, 1},
        {{"--run-unit-tests", "-s"}, app::OptionAction::RunUnitTests, 1},
        {{"--reg-orvo-protocol"}, app::OptionAction::RegProtocol, 1},
        {{"--reg-orvo-protocol-forced"}, app::OptionAction::RegProtocolForced, 1},
        {{"--installx"}, app::OptionAction::None, 0},
    };
    for (const ActionCase& c : cases) {
        StartupStateGuard guard;
        ArgumentVector v(c.args);
        const app::ArgumentLoopResult r = app::parseArguments(v.argc(), v.argv());
        INFO(c.args[0]);
        CHECK(r.action == c.action);
        CHECK(r.index == c.index);
    }
    StartupStateGuard guard;
    ArgumentVector v({"--test=t", "-nbase"});
    const app::ArgumentLoopResult r = app::parseArguments(v.argc(), v.argv());
    CHECK(r.action == app::OptionAction::None);
    CHECK(r.guiTestTick);
    CHECK(startupSettings().databaseName == "base");
}

TEST_CASE("the profile pre-scan takes the first profile option only", "[command_line]") {
    struct ProfileCase {
        std::vector<std::string> args;
        const char* profile;
    };
    const std::vector<ProfileCase> cases = {
        {{}, "default"},
        {{"--profile=work"}, "work"},
        {{"--profile=", "--profile=work"}, "default"},
        {{"--profile=a", "--profile=b"}, "a"},
        {{"-sx", "--profile=b"}, "b"},
    };
    for (const ProfileCase& c : cases) {
        ArgumentVector v(c.args);
        CHECK(app::scanProfileName(v.argc(), v.argv()) == c.profile);
    }
}

TEST_CASE("the server address gives up its port", "[command_line]") {
    struct AddressCase {
        const char* address;
        const char* wantAddress;
        const char* wantHost;
        uint16_t wantPort;
    };
    const std::vector<AddressCase> cases = {
        {"host:6000", "host:6000", "host", 6000},
        {"host:5001", "host", "host", 5001},
        {":6000", ":6000", "", 6000},
        {"host:abc", "host", "host", 5001},
        {"host:0", "host", "host", 5001},
        {"host", "host", "host", 5001},
    };
    for (const AddressCase& c : cases) {
        StartupStateGuard guard;
        startupSettings().serverAddress = c.address;
        app::applyServerAddressPort();
        INFO(c.address);
        CHECK(startupSettings().serverAddress == c.wantAddress);
        CHECK(startupSettings().serverHost == c.wantHost);
        CHECK(startupSettings().serverPort == c.wantPort);
    }
}

TEST_CASE("interactive login is needed unless address, database and user are known", "[command_line]") {
    struct LoginCase {
        std::vector<std::string> args;
        bool interactive;
        const char* what;
    };
    const std::vector<LoginCase> cases = {
        {{"-shost", "-nbase", "-uuser", "-xpw"}, false, "all given"},
        {{"-shost", "-nbase", "-uuser", "-xpw", "--login-dialog"}, true, "--login-dialog forces it"},
        {{"-shost", "-xpw"}, true, "a server alone"},
        {{"-shost", "-uuser", "-xpw"}, true, "no database, default port"},
        {{"-shost", "-p6000", "-uuser", "-xpw"}, false, "no database, another port"},
        {{"-shost", "--http-port=80", "-uuser"}, false, "no database, an HTTP port"},
        {{"-shost", "-nbase", "-xpw"}, true, "no user"},
        {{"-xpw"}, true, "no server"},
    };
    for (const LoginCase& c : cases) {
        StartupStateGuard guard;
        settingsAfter(c.args);
        app::applyServerAddressPort();
        app::decideInteractiveLogin();
        INFO(c.what);
        CHECK(startupSettings().interactiveLogin == c.interactive);
    }
    StartupStateGuard guard;
    startupSettings().windowsUserLogin = true;
    startupSettings().activeDirectoryLogin = true;
    settingsAfter({"--login-dialog"});
    app::decideInteractiveLogin();
    CHECK(!startupSettings().windowsUserLogin);
    CHECK(!startupSettings().activeDirectoryLogin);
}

TEST_CASE("secrets stay out of the arguments line and the restart arguments", "[command_line]") {
    StartupStateGuard guard;
    ArgumentVector v({"-xsecret", "--jwt=tok", "--hsession=hs", "-shost", "--verbose"});
    const std::string line = str(app::argumentsLogLine(v.argc(), v.argv()));
    CHECK(line == "arguments: /opt/orvo/orvo-re -x --jwt= --hsession= -shost --verbose");
    app::parseArguments(v.argc(), v.argv());
    std::string kept;
    for (const adt::LongString& a : app::restartArguments()) kept += str(a) + " ";
    CHECK(kept == "/opt/orvo/orvo-re -x --jwt= --hsession= -shost --verbose ");
    CHECK(line.find("secret") == std::string::npos);
    CHECK(line.find("tok") == std::string::npos);
}

TEST_CASE("the ini file sets server, port, database and user", "[command_line]") {
    StartupStateGuard guard;
    sandbox::TempDir dir;
    const std::string path = dir / "orvo-re.ini";
    LogCapture log;
    SECTION("known keys apply, unknown ones are reported") {
        std::ofstream(path) << "[Server]\nname = srv.example\nDEFAULT_PORT=6001\nspeed=1\n"
                               "[database]\nname=base\nuser=ivan\n[other]\nx=1\n";
        app::readIniSettings(adt::LongString(path.c_str()));
        CHECK(startupSettings().serverAddress == "srv.example");
        CHECK(startupSettings().defaultServerPort == 6001);
        CHECK(startupSettings().databaseName == "base");
        CHECK(startupSettings().userName == "ivan");
        CHECK(log.count("int param speed not found") == 1);
        CHECK(log.count("int section other not found") == 1);
    }
    SECTION("a port outside 1..65534 keeps the default") {
        std::ofstream(path) << "[server]\ndefault_port=65535\n";
        app::readIniSettings(adt::LongString(path.c_str()));
        CHECK(startupSettings().defaultServerPort == 5001);
    }
    SECTION("a missing file changes nothing") {
        app::readIniSettings(adt::LongString((dir / "none.ini").c_str()));
        CHECK(startupSettings().serverAddress.IsEmpty());
        CHECK(log.count("not found") == 0);
    }
}
