// The shell's activation host: a link read at start-up fills the launch
// request and the login settings, and names the program's window class.
#include <catch2/catch.hpp>

#include "app/shell_activation_host.h"
#include "app/startup_settings.h"
#include "app_test_util.h"

TEST_CASE("a start-up link fills the launch request and the login", "[activation_host]") {
    StartupStateGuard guard;
    app::ShellActivationHost host;
    RunNodeRequest request;
    request.nodeId = 42;
    request.runNew = true;
    request.windowKey = "w";
    request.activationFunction = "go";
    request.parameters.add(core::ActivationURLParam{"a", "1"});
    host.setStartupRunRequest(std::move(request));
    const app::LaunchRequest& r = app::launchRequest();
    CHECK(r.nodeId == 42);
    CHECK(r.newNode == 1);
    CHECK(r.windowKey == "w");
    CHECK(r.activationFunction == "go");
    REQUIRE(r.arguments.size() == 1);
    CHECK(r.arguments[0].first == "a");
    CHECK(r.arguments[0].second == "1");

    tools::ActivationLogin login;
    login.serverAddress = "srv:6000";
    login.agent = "base";
    login.setUser = true;
    login.user = "ivan";
    login.setPassword = true;
    login.password = "pw";
    host.applyStartupLogin(login);
    const app::StartupSettings& s = app::startupSettings();
    CHECK(s.serverAddress == "srv:6000");
    CHECK(s.databaseName == "base");
    CHECK(s.userName == "ivan");
    CHECK(s.password == "pw");
    CHECK(!s.interactiveLogin);
    CHECK(!s.newVersionCheck);

    app::programIdentity().windowClass = "nordal.orvo-re";
    CHECK(host.windowClassName() == "nordal.orvo-re");
    CHECK(!host.hasMainWindow());
}
