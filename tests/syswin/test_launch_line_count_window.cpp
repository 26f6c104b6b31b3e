// The mouse-wheel line count window: what it shows and focuses, how a
// typed text becomes a count, the keys and button that end it, and the
// start screen's restyled form.
#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "dialog_test_util.h"
#include "gui/modal_chain.h"
#include "syswin/launch_line_count_window.h"
#include "syswin/launch_styles.h"

using gui::LineCountScrollByMouseWheelSettingWindow;
using guitest::DialogScene;

TEST_CASE("Line counts read from the field", "[launch][linecount]") {
    struct Case {
        const char* text;
        int32_t count;
    } cases[] = {{"", 1},   {"0", 1},     {"-3", 1},  {"12ab", 12},          {"3", 3},
                 {"1", 1},  {" 7", 7},    {"ab", 1},  {"99999999999", INT32_MAX}};
    for (const Case& c : cases) {
        CAPTURE(c.text);
        CHECK(LineCountScrollByMouseWheelSettingWindow::lineCountOfText(c.text) == c.count);
    }
    CHECK(LineCountScrollByMouseWheelSettingWindow::lineCountOfText(nullptr) == 1);
}

TEST_CASE("The window shows the count focused; Сохранить ends with 1, Escape with 2", "[launch][linecount]") {
    for (int key : {0, FL_Escape}) {
        CAPTURE(key);
        DialogScene scene;
        LineCountScrollByMouseWheelSettingWindow w(3);
        CHECK(w.caption() == adt::LongString("Количество строк, прокручиваемое колёсиком мыши"));
        CHECK(w.w() == 300);
        CHECK(w.h() == 150);
        w.showDialog(nullptr, nullptr);
        scene.layout();
        gui::Input& field = w.panel().input().input();
        CHECK(std::string(field.value()) == "3");
        CHECK(field.kind() == gui::Input::KindInteger);
        CHECK(Fl::focus() == &field);
        CHECK(std::string(w.panel().button().label()) == "Сохранить");
        CHECK(w.panel().button().w() == 100);
        // The button sits at the bottom right of the panel.
        CHECK(w.panel().button().x() + w.panel().button().w() == w.panel().x() + w.panel().w());
        field.copyValue("12ab", 4);
        if (key)
            DialogScene::key(w, key);
        else
            w.panel().button().do_callback();
        CHECK(w.result() == (key ? 2 : 1));
        CHECK(w.lineCount() == 12);
    }
}

TEST_CASE("The start screen's form: its looks, heights and kept counts", "[launch][linecount]") {
    DialogScene scene;
    gui::LaunchPanelLineScrollCountWindow w(5, gui::launchLabelStyle(), gui::launchButtonStyle(),
                                             gui::launchEditStyle(), gui::launchWindowStyle());
    w.showDialog(nullptr, nullptr);
    scene.layout();
    CHECK(w.margin() == 0);
    CHECK(w.h() == 30 + 40 + 90);
    CHECK(w.panel().button().h() == 40);
    CHECK(w.panel().input().h() == 30);
    CHECK(std::string(w.panel().input().input().value()) == "5");
    for (auto [count, kept] : {std::pair{0, 1}, {1, 1}, {2, 2}, {9, 9}})
        CHECK(gui::LaunchPanelLineScrollCountWindow::storedLineCount(count) == kept);
    w.closeModal();
}
