// The login window over a start screen whose launch file and login history
// hold the given user names.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/login_history.h"
#include "launch_panel_test_util.h"
#include "syswin/launch_login_window.h"

namespace launchtest {

// A start screen with the connections, a login history with the users
// (most recent first), and the login window opened as its dialog.
struct LoginScene {
    RecordingHost host;
    LaunchScene launch;
    std::unique_ptr<gui::LaunchItemsPanel::LoginWindowV6> window;

    LoginScene(const std::vector<Connection>& connections, const std::vector<std::string>& historyUsers,
               int w = 1280, int h = 720, int scale = 1)
        : launch(connections, w, h, scale) {
        gui::resetLoginHistoryPathForTesting();
        gui::LoginHistory history;
        for (auto it = historyUsers.rbegin(); it != historyUsers.rend(); ++it)
            history.addUser(adt::LongString(it->c_str()));
        history.save();
    }
    ~LoginScene() {
        window.reset();
        gui::resetLoginHistoryPathForTesting();
    }

    gui::LaunchItemsPanel::LoginWindowV6& open(const char* user, const char* password = "") {
        window.reset(new gui::LaunchItemsPanel::LoginWindowV6(
            adt::LongString("srv"), adt::LongString("base1"), adt::LongString(user), adt::LongString(password),
            adt::LongString("key1"), launch.items()));
        // As the start screen shows its dialogs.
        gui::setDialogStyle(window.get(), launch.items().windowStyle());
        window->showDialog(nullptr, nullptr);
        launch.settle();
        return *window;
    }
    std::string userText() {
        const char* v = window->userNameField().input().value();
        return v ? v : "";
    }
};

}  // namespace launchtest
