// What the connection set-up tests share: a connection that stops at the
// login step, a driver that runs one attempt to its end, and a clean set of
// program-wide settings with the test authority trusted.
#pragma once

#include <stdlib.h>

#include <catch2/catch.hpp>

#include <chrono>
#include <string>
#include <thread>

#include "adt/adt_thread.h"
#include "core/request_queue.h"
#include "loopback/loopback_env.h"
#include "loopback/loopback_server.h"
#include "net/connection_setup.h"
#include "net/launch_helpers.h"

namespace setuptest {

// Stops at step 6 and counts how often it got there.
class TestConnection : public net::ConnectionSetup {
public:
    TestConnection() { stream.SetTimeout(5000); }
    int loginSteps = 0;
    int step() const { return stepVars ? stepVars->step : -1; }

protected:
    void loginStep() override { ++loginSteps; }
};

// Runs the attempt until the login step is reached or it ends; false when
// it is still under way after timeoutMs.
inline bool runAttempt(TestConnection& c, uint32_t timeoutMs = 8000) {
    c.setState(net::CS_RECONNECT);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        c.setupStep();
        if (c.step() == 6) return true;
        if (!c.stepVars && c.connectionState != net::CS_RECONNECT) return true;
        if (c.connectionState == net::CS_ERROR) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
    }
}

inline void setEnv(const char* name, const std::string& value) {
    ::setenv(name, value.c_str(), 1);
}

// A clean program-wide state for one test, with the test authority in the
// user's trusted folder when certificates could be made.
class SetupEnv {
public:
    SetupEnv() : _config("orvo-setup-config") {
        const char* old = ::getenv("XDG_CONFIG_HOME");
        _hadConfig = old != nullptr;
        if (old) _oldConfig = old;
        setEnv("XDG_CONFIG_HOME", _config.path());
        net::connectionSettings() = net::ConnectionSettings();
        net::connectionSettings().sendTimeZone = true;
        core::launchSettings() = core::LaunchSettings();
        core::launchSettings().osUserName = "tester";
        core::launchSettings().computerName = "testbox";
        core::launchSettings().domainName = "TEST.REALM";
        core::clearRequestQueues();
        core::connectPossible = true;
        core::sendMode = 0;
    }
    ~SetupEnv() {
        core::clearRequestQueues();
        core::connectPossible = true;
        core::sendMode = 2;
        net::connectionSettings() = net::ConnectionSettings();
        if (_hadConfig)
            setEnv("XDG_CONFIG_HOME", _oldConfig);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

    // Copies the authority into $XDG_CONFIG_HOME/orvo-re/cert.
    void trustTestAuthority() {
        REQUIRE(certificates());
        std::string folder = _config.path() + "/orvo-re";
        REQUIRE(loopback::runCommand("mkdir -p '" + folder + "' && cp -r '" + certificates()->trustFolder +
                                     "' '" + folder + "/cert'"));
    }

    const std::string& configFolder() const { return _config.path(); }

    // Made on first use, once per process.
    const loopback::TestCertificates* certificates() {
        return loopback::TestCertificates::get(&_certificateProblem);
    }
    const std::string& certificateProblem() {
        certificates();
        return _certificateProblem;
    }

private:
    loopback::TempFolder _config;
    std::string _oldConfig;
    std::string _certificateProblem;
    bool _hadConfig = false;
};

// A connection aimed at the server with the usual test credentials.
inline void aim(TestConnection& c, const std::string& address, const char* database = "demo") {
    c.addressText = address.c_str();
    c.databaseName = database;
    c.userName = "alice";
}

inline std::string loopbackAddress(uint16_t port, const char* host = "127.0.0.1") {
    return std::string(host) + ":" + std::to_string(port);
}

}  // namespace setuptest
