// The connection state window: the text of each connection state, its
// size, closing with 1 once connected or 2 on a failure outside reconnect
// mode, the reconnect text, a window that is not on top, and its picture.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "dialog_test_util.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "syswin/reconnect_window.h"
#include "window_test_util.h"
#include "state_seam_fake.h"

using namespace guitest;
using gui::LoginStateWindow;

namespace {

// Draws the window as a frame does.
void drawStateWindow(DialogScene& scene) {
    scene.draw(0, 0, 8, 8);
}

}  // namespace

TEST_CASE("connection state window: the texts of the states", "[reconnect_window]") {
    const std::vector<std::string> expected = {"Не соединено", "Инициализация соединения", "Поиск хоста",
                                               "Соединение",   "Авторизация",              "Подключено",
                                               "Ошибка",       "Ошибка",                   "Прокси соединение",
                                               "Подготовка к соединению"};
    for (int state = 0; state < 10; ++state) CHECK(LoginStateWindow::stateText(state) == expected[state]);
    CHECK(std::string(LoginStateWindow::stateText(10)).empty());
    CHECK(std::string(LoginStateWindow::stateText(-1)).empty());
}

TEST_CASE("connection state window: caption and size", "[reconnect_window]") {
    DialogScene scene;
    LoginStateWindow window;
    CHECK(window.caption() == "Подключение");
    CHECK_FALSE(window.visible());
    fl_font(window.labelfont(), window.labelsize());
    CHECK(window.w() == window.nonClientWidth() + int(fl_width(LoginStateWindow::kReconnectText)) * 4 / 5);
    CHECK(window.h() == window.nonClientHeight() + 20 + 4 * fl_height());
}

TEST_CASE("connection state window: follows the connection and closes itself", "[reconnect_window]") {
    struct Case {
        const char* name;
        bool reconnect;
        std::vector<int32_t> states;
        std::vector<std::string> texts;
        std::vector<int> results;
        bool openAtEnd;
    };
    const Case cases[] = {
        {"connected", false, {2, 4, 5}, {"Поиск хоста", "Авторизация", "Подключено"}, {1}, false},
        {"a late failure counts as connected", false, {7}, {"Ошибка"}, {1}, false},
        {"a failed login", false, {3, 6}, {"Соединение", "Ошибка"}, {2}, false},
        {"reconnecting", true, {9, 6, 6}, {"Подготовка к соединению", LoginStateWindow::kReconnectText,
                                           LoginStateWindow::kReconnectText}, {}, true},
        {"reconnected", true, {6, 9, 5}, {LoginStateWindow::kReconnectText, "Подготовка к соединению", "Подключено"},
         {1}, false},
    };
    for (const Case& c : cases) {
        SECTION(c.name) {
            DialogScene scene;
            syswintest::StateSeam seam(3);
            ModalResultLog log;
            auto* window = new LoginStateWindow();
            window->setReconnectMode(c.reconnect);
            window->showDialog(&log, ModalResultLog::onResult);
            std::vector<std::string> texts;
            for (int32_t state : c.states) {
                seam.state = state;
                Fl::input_activity = 0;
                drawStateWindow(scene);
                texts.push_back(window->shownText());
                // Every frame asks for the next one.
                CHECK(Fl::input_activity >= 1);
            }
            CHECK(texts == c.texts);
            CHECK(log.results == c.results);
            CHECK(window->visible() == c.openAtEnd);
            CHECK((gui::Modality::top() == window) == c.openAtEnd);
            window->closeModal();
            delete window;
        }
    }
}

TEST_CASE("connection state window: below another window it waits until it is on top", "[reconnect_window]") {
    DialogScene scene;
    syswintest::StateSeam seam(3);
    ModalResultLog log;
    auto* window = new LoginStateWindow();
    window->showDialog(&log, ModalResultLog::onResult);
    auto* prompt = new gui::Window("Вопрос", gui::Window::CLOSE_BUTTON);
    prompt->showDialog(nullptr, nullptr);
    seam.state = 5;
    drawStateWindow(scene);
    CHECK(window->result() == 1);
    CHECK(log.results.empty());
    CHECK(window->visible());
    prompt->closeModal();
    delete prompt;
    drawStateWindow(scene);
    CHECK(log.results == std::vector<int>{1});
    CHECK_FALSE(window->visible());
    delete window;
}

TEST_CASE("connection state window: the close button closes it; the child window goes with it",
          "[reconnect_window]") {
    DialogScene scene;
    syswintest::StateSeam seam(3);
    ModalResultLog log;
    auto* window = new LoginStateWindow();
    window->setReconnectMode(true);
    window->showDialog(&log, ModalResultLog::onResult);
    window->setChildWindow(new gui::Window("Подсказка"));
    REQUIRE(window->childWindow());
    window->closeClicked();
    CHECK(log.results == std::vector<int>{2});
    delete window;  // the child window goes with it (the sanitizer checks)
}

TEST_CASE("connection state window as drawn: reconnecting", "[golden][reconnect_window]") {
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        DialogScene scene(520, 200, scale);
        syswintest::StateSeam seam(3);
        seam.state = 6;
        auto* window = new LoginStateWindow();
        window->setReconnectMode(true);
        window->showDialog(nullptr, nullptr);
        const std::string png = scene.draw(0, 0, 520, 200);
        CHECK(compareGolden(goldenDir(), "reconnect_window_" + std::to_string(scale), png) == "");
        window->closeModal();
        delete window;
    }
}
