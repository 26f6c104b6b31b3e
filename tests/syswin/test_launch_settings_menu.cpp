// The start screen's settings menu: its items and the key submenu, clearing
// the login history, the wheel's line count stored in the launch file, and
// key files added from the file choice and deleted by name.
#include <catch2/catch.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gui/file_dialog.h"
#include "gui/login_history.h"
#include "gui/menu_window.h"
#include "gui/modal_chain.h"
#include "launch_panel_test_util.h"
#include "syswin/launch_keys.h"
#include "syswin/launch_line_count_window.h"

using launchtest::LaunchScene;

namespace {

// The start screen with the settings menu of the program's host.
class SettingsHost : public launchtest::RecordingHost {
public:
    void doSettingsPopup(gui::LaunchItemsPanel& panel, int x, int y) override {
        panel.showSettingsMenu(x, y);
    }
};

struct SettingsScene {
    SettingsHost host;
    LaunchScene launch{{{"A", "a1", "u1"}}};
    std::string keys = launch.folder.dir.path() + "/orvo-client/keys";

    SettingsScene() { gui::resetLoginHistoryPathForTesting(); }
    ~SettingsScene() {
        while (gui::Window* t = gui::Modality::top()) t->closeModal();
        gui::resetLoginHistoryPathForTesting();
        gui::resetFileDialogsForTesting();
    }
    gui::LaunchItemsPanel& items() { return launch.items(); }
    gui::MenuItem* open() {
        items().doSettingsPopup(100, 100);
        return items().settingsMenuItems();
    }
    void choose(const gui::MenuItem& item) {
        // As the menu does: its window goes, then the choice is told.
        gui::PopupMenu& menu = items().contextMenu();
        if (menu.window) menu.window->hide();
        menu.onItemSelected.fire(&menu, reinterpret_cast<intptr_t>(&item));
    }
    void addKeyFile(const std::string& name) {
        sandbox::writeText(launch.folder.dir / name, "key " + name, 0600);
    }
};

}  // namespace

TEST_CASE("The settings menu lists its commands; the key submenu is inactive without keys",
          "[launch][settings]") {
    SettingsScene s;
    gui::MenuItem* rows = s.open();
    CHECK(std::string(rows[0].text) == "Очистить историю входа");
    CHECK(std::string(rows[1].text) == "Изменить количество строк, прокручиваемое колёсиком мыши");
    CHECK(rows[2].isDivider());
    CHECK(std::string(rows[3].text) == "Установить ключ аутентификации");
    CHECK(std::string(rows[4].text) == "Удалить ключ аутентификации");
    CHECK((rows[4].flags & gui::MenuItem::Disabled) != 0);
    CHECK(rows[4].submenu == nullptr);
    CHECK(rows[5].text == nullptr);
}

TEST_CASE("The key submenu names the key files; choosing one deletes it", "[launch][settings]") {
    SettingsScene s;
    REQUIRE(::mkdir(s.keys.c_str(), 0700) == 0);
    sandbox::writeText(s.keys + "/k1.ppk", "1", 0600);
    sandbox::writeText(s.keys + "/k2.ppk", "2", 0600);
    gui::MenuItem* rows = s.open();
    CHECK((rows[4].flags & gui::MenuItem::Disabled) == 0);
    REQUIRE(rows[4].submenu);
    const gui::MenuItem* keys = rows[4].submenu;
    std::vector<std::string> names{keys[0].text, keys[2].text};
    std::sort(names.begin(), names.end());
    CHECK(names == std::vector<std::string>{"k1", "k2"});
    CHECK(keys[1].isDivider());
    CHECK(keys[3].text == nullptr);
    CHECK(keys[0].tag == 0);
    CHECK(keys[2].tag == 1);

    const std::string gone = keys[2].text;
    const std::string other = gone == "k1" ? "k2" : "k1";
    s.choose(keys[2]);
    CHECK_FALSE(sandbox::exists(s.keys + "/" + gone + ".ppk"));
    CHECK(sandbox::exists(s.keys + "/" + other + ".ppk"));
    const adt::Array<adt::LongString>& left = s.items().authorizationKeysItems();
    REQUIRE(left.count() == 1);
    CHECK(std::string(left[0].c_str()) == other);
}

TEST_CASE("Clearing the login history empties and stores both lists", "[launch][settings]") {
    SettingsScene s;
    {
        gui::LoginHistory history;
        history.store("u1", "srv", "a1");
    }
    gui::MenuItem* rows = s.open();
    s.choose(rows[0]);
    gui::LoginHistory history;
    history.load();
    CHECK(history.users.count() == 0);
    CHECK(history.servers.count() == 0);
}

TEST_CASE("The line count window stores its count; below 2 is 1", "[launch][settings]") {
    struct Case {
        const char* typed;
        int stored;
    } cases[] = {{"0", 1}, {"1", 1}, {"2", 2}, {"7", 7}};
    for (const Case& c : cases) {
        CAPTURE(c.typed);
        SettingsScene s;
        gui::MenuItem* rows = s.open();
        s.choose(rows[1]);
        auto* window = dynamic_cast<gui::LaunchPanelLineScrollCountWindow*>(s.items().dialog());
        REQUIRE(window);
        window->panel().input().input().copyValue(c.typed, int(std::strlen(c.typed)));
        window->panel().button().do_callback();
        CHECK_FALSE(s.items().dialog());
        CHECK(gui::lineCountScrolledByMouseWheel() == c.stored);
        CHECK(s.items().launchConfiguration().changed());
        // The launch file keeps it: read back after the default is put back.
        s.launch.close();
        gui::LaunchConfiguration(adt::LongString()).lineCountScrolledByMouseWheel(1);
        {
            gui::LaunchConfiguration written;
            CHECK(gui::lineCountScrolledByMouseWheel() == c.stored);
        }
        gui::LaunchConfiguration(adt::LongString()).lineCountScrolledByMouseWheel(1);
    }
}

TEST_CASE("A key file chosen is copied into the keys folder on the next pass", "[launch][settings]") {
    SettingsScene s;
    s.addKeyFile("new.ppk");
    gui::setTestRun(true);
    gui::setTestFileFolder(adt::StringView(s.launch.folder.dir.path().c_str()));
    REQUIRE(gui::setTestFileName("new.ppk"));
    CHECK(s.items().authorizationKeysItems().count() == 0);
    gui::MenuItem* rows = s.open();
    s.choose(rows[3]);
    CHECK(!sandbox::exists(s.keys + "/new.ppk"));
    guitest::DialogScene::nextFrame();
    CHECK(sandbox::readText(s.keys + "/new.ppk") == "key new.ppk");
    REQUIRE(s.items().authorizationKeysItems().count() == 1);
    CHECK(std::string(s.items().authorizationKeysItems()[0].c_str()) == "new");
}
