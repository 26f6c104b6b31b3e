// The client self-update seen from the main window: once the new client has
// started, the program does not vanish in the middle of a frame but closes
// through its main loop, as a user's close does.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/startup_settings.h"
#include "core/update_files.h"
#include "loopback/loopback_update.h"
#include "main_window_test_util.h"
#include "net/client_update_process.h"
#include "sandbox_util.h"
#include "syswin/launch_update_windows.h"

// This test program trusts the loopback server's signing key; the program
// itself trusts only the key its build names.
std::string core::trustedUpdateKey() {
    std::vector<uint8_t> key = loopback::updateTestPublicKey();
    return std::string(key.begin(), key.end());
}

namespace {

std::vector<core::RelaunchCommand> g_relaunches;

int recordRelaunch(const core::RelaunchCommand& command) {
    g_relaunches.push_back(command);
    return 0;
}

}  // namespace

TEST_CASE("After the relaunch the program closes through its main loop", "[update][main_window]") {
    conntest::ConnEnv env;
    conntest::Peer peer;
    loopback::UpdateServer update;
    loopback::LoginConfig login;
    loopback::TestUser alice;
    alice.name = "alice";
    alice.password = "Secret-pw1";
    login.users.push_back(alice);
    update.install(peer.service, login);
    peer.service.setLogin(login);

    // An installed client in a folder of its own, which the update replaces.
    sandbox::TempDir dir;
    const std::string folder = dir / "client";
    REQUIRE(core::createFolderPath(folder));
    sandbox::writeText(folder + "/orvo-re", "old program", 0755);
    sandbox::writeText(folder + "/settings", "old settings");
    app::ProgramIdentity& id = app::programIdentity();
    const adt::LongString savedPath = id.executablePath;
    core::clientUpdateAllowed = true;
    g_relaunches.clear();
    core::clientUpdateHooks().startClient = &recordRelaunch;

    {
        mainwintest::MainWindowScene scene(&peer);
        id.executablePath = (folder + "/orvo-re").c_str();
        gui::ConfirmUpdateWindow* question = nullptr;
        REQUIRE(scene.until([&] {
            question = dynamic_cast<gui::ConfirmUpdateWindow*>(gui::Modality::top());
            return question != nullptr;
        }));
        question->group().updateButton().do_callback();
        REQUIRE(scene.until([&] { return !g_relaunches.empty(); }));
        // The frame that saw the relaunch asks the loop to end; the
        // program is still there to close in order.
        CHECK(g_relaunches.size() == 1);
        CHECK_FALSE(scene.window->isRunning());
        CHECK(sandbox::readText(folder + "/settings") == "[update]\nversion=6.1112\n");
    }

    core::clientUpdateHooks() = core::ClientUpdateHooks();
    core::clientUpdateAllowed = true;
    id.executablePath = savedPath;
}
