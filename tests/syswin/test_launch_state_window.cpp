// The start screen's connection state window, the delete question and the
// client update windows: the state texts, closing once connected, the
// failure in the label or the memo, the keys and buttons, the update
// question's text and buttons and the progress text. Goldens of the state
// window connecting and failed.
#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "dialog_test_util.h"
#include "gui/modal_chain.h"
#include "syswin/launch_connection_service.h"
#include "syswin/launch_state_window.h"
#include "syswin/launch_styles.h"
#include "syswin/launch_update_windows.h"
#include "state_seam_fake.h"

using guitest::DialogScene;

namespace {

// Counts starts and stops and answers the error text and offered version.
class FakeLaunchConnectionService : public gui::LaunchConnectionService {
public:
    FakeLaunchConnectionService() { gui::setLaunchConnectionService(this); }
    ~FakeLaunchConnectionService() override {
        gui::setLaunchConnectionService(nullptr);
        gui::launchLoginParameters() = {};
    }
    void startConnection() override { ++starts; }
    void stopConnection() override { ++stops; }
    adt::LongString lastErrorText() override { return error; }
    core::ClientVersion offeredClientVersion() override { return offered; }

    int starts = 0;
    int stops = 0;
    adt::LongString error;
    core::ClientVersion offered;
};

struct LaunchStateScene {
    DialogScene scene;
    syswintest::StateSeam seam;
    FakeLaunchConnectionService service;
    std::unique_ptr<gui::LoginStateWindowV6> window;

    explicit LaunchStateScene(int w = 1280, int h = 720, int scale = 1) : scene(w, h, scale) {}
    gui::LoginStateWindowV6& open(bool domain = false, const char* password = "pw",
                                  const char* key = "key1") {
        window.reset(new gui::LoginStateWindowV6(adt::LongString("Иванов"), adt::LongString(password),
                                                 adt::LongString("srv:5001"), adt::LongString("base1"),
                                                 adt::LongString(key), domain));
        gui::setDialogStyle(window.get(), gui::launchWindowStyle());
        window->showDialog(nullptr, nullptr);
        scene.layout();
        return *window;
    }
    std::string labelText() {
        const char* t = window->stateLabel().label();
        return t ? t : "";
    }
};

std::string launchStateLabelOf(Fl_Widget& w) {
    return w.label() ? w.label() : "";
}

// About 600 pixels of text on one line.
adt::LongString launchLongErrorText() {
    std::string text = "Сервер отклонил подключение:";
    while (text.size() < 260) text += " причина не указана";
    return adt::LongString(text.c_str());
}

}  // namespace

TEST_CASE("The state window publishes the login values, starts and names each state", "[launch][state]") {
    LaunchStateScene s;
    gui::LoginStateWindowV6& w = s.open(true);
    CHECK(s.service.starts == 1);
    const gui::LaunchLoginParameters& login = gui::launchLoginParameters();
    CHECK(login.userName == adt::LongString("Иванов"));
    CHECK(login.password == adt::LongString("pw"));
    CHECK(login.server == adt::LongString("srv:5001"));
    CHECK(login.agent == adt::LongString("base1"));
    CHECK(login.authorizedKey == adt::LongString("key1"));
    CHECK(login.domainAuthentication);
    CHECK(s.labelText() == "Подключение...");
    CHECK(launchStateLabelOf(w.button()) == "Отмена");
    const char* texts[] = {"Не соединено", "Инициализация соединения", "Поиск хоста", "Соединение",
                           "Авторизация", "",  "", "", "Прокси соединение", "Подготовка к соединению"};
    for (int32_t state : {0, 1, 2, 3, 4, 8, 9}) {
        CAPTURE(state);
        s.seam.state = state;
        DialogScene::nextFrame();
        CHECK(s.labelText() == texts[state]);
        CHECK(w.visible());
    }
}

TEST_CASE("While authorizing the state window says which way in the login takes", "[launch][state]") {
    struct Case {
        const char* password;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"pw", "key1", "Авторизация по ключу «key1» или по паролю"},
        {"pw", "", "Авторизация по паролю"},
        {"", "key1", "Авторизация по ключу «key1»"},
        // Neither: the key named after the user, or an empty password.
        {"", "", "Авторизация по ключу «Иванов» или по паролю"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.password, c.key);
        LaunchStateScene s;
        s.open(false, c.password, c.key);
        s.seam.state = 4;
        DialogScene::nextFrame();
        CHECK(s.labelText() == c.text);
    }
}

TEST_CASE("Connected (5) or state 7 close the state window with 1 the next frame", "[launch][state]") {
    for (int32_t state : {5, 7}) {
        CAPTURE(state);
        LaunchStateScene s;
        gui::LoginStateWindowV6& w = s.open();
        DialogScene::nextFrame();
        CHECK(w.result() == 0);
        s.seam.state = state;
        DialogScene::nextFrame();
        CHECK(w.result() == 1);
        CHECK_FALSE(w.visible());
        CHECK(s.labelText() == (state == 5 ? "Подключено" : "Ошибка"));
        CHECK(s.service.stops == 0);
    }
}

TEST_CASE("A wide failure goes to the memo, the window centred, the button Ок", "[launch][state]") {
    LaunchStateScene s;
    gui::LoginStateWindowV6& w = s.open();
    const adt::MemoryBuffer connecting = w.picture().data();
    s.service.error = launchLongErrorText();
    s.seam.state = 6;
    DialogScene::nextFrame();
    s.scene.layout();
    CHECK(w.failed());
    CHECK(w.memoUsed());
    CHECK(w.errorMemo().visible());
    CHECK_FALSE(w.stateLabel().visible());
    CHECK(std::string(w.errorMemo().value()) == s.service.error.c_str());
    CHECK(launchStateLabelOf(w.button()) == "Ок");
    CHECK(s.service.stops == 1);
    CHECK(w.picture().data().Size() > 0);
    CHECK_FALSE(w.picture().data() == connecting);
    // At most half the viewport wide, and centred in it.
    CHECK(w.errorMemo().w() <= 640);
    CHECK(w.errorMemo().w() > 240);
    CHECK(std::abs(w.x() - (gui::Window::workWidth() - w.w()) / 2) <= 1);
    CAPTURE(w.y(), w.h(), gui::Window::workHeight());
    CHECK(std::abs(w.y() - (gui::Window::workHeight() - w.h()) / 2) <= 1);
    w.button().do_callback();
    CHECK(w.result() == 2);
    CHECK(s.service.stops == 1);
}

TEST_CASE("A short failure replaces the label text; Escape then ends with 2 alone", "[launch][state]") {
    LaunchStateScene s;
    gui::LoginStateWindowV6& w = s.open();
    s.service.error = adt::LongString("Неверный пароль");
    s.seam.state = 6;
    DialogScene::nextFrame();
    CHECK_FALSE(w.memoUsed());
    CHECK(s.labelText() == "Неверный пароль");
    CHECK(s.service.stops == 1);
    DialogScene::key(w, FL_Escape);
    CHECK(w.result() == 2);
    CHECK(s.service.stops == 1);
}

TEST_CASE("Escape, Отмена or the close button while connecting stop the connection", "[launch][state]") {
    for (int way : {0, 1, 2}) {
        CAPTURE(way);
        LaunchStateScene s;
        gui::LoginStateWindowV6& w = s.open();
        if (way == 0) DialogScene::key(w, FL_Escape);
        if (way == 1) w.button().do_callback();
        if (way == 2) w.closeButton().do_callback();
        CHECK(w.result() == 2);
        CHECK(s.service.stops == 1);
    }
}

TEST_CASE("The delete question: Да 1, Нет and Escape 2", "[launch][state]") {
    for (int way : {0, 1, 2}) {
        CAPTURE(way);
        DialogScene scene;
        gui::ConnectionDeleteDialog d;
        d.showDialog(nullptr, nullptr);
        scene.layout();
        CHECK(launchStateLabelOf(d.label()) == "Удалить подключение?");
        if (way == 0) d.yesButton().do_callback();
        if (way == 1) d.noButton().do_callback();
        if (way == 2) DialogScene::key(d, FL_Escape);
        CHECK(d.result() == (way == 0 ? 1 : 2));
    }
}

TEST_CASE("The update question names both versions; its second button reads Позже or Отмена", "[launch][update]") {
    struct Case {
        const char* caption;
        const char* expected;
        int way;  // 0 Обновить, 1 second button, 2 Escape
        int result;
    } cases[] = {{nullptr, "Позже", 1, 2}, {"Отмена", "Отмена", 1, 2}, {nullptr, "Позже", 0, 1},
                 {"", "Позже", 2, 2}};
    for (const Case& c : cases) {
        CAPTURE(c.expected, c.way);
        DialogScene scene;
        FakeLaunchConnectionService service;
        service.offered = core::ClientVersion{6, 2, 1200, 3, adt::LongString("r")};
        adt::UniquePtr<gui::ConfirmUpdateWindow> w = gui::makeLaunchUpdateQuestion(c.caption);
        CHECK(w->w() == 340);
        CHECK(w->h() == 425);
        CHECK(w->group().question() == adt::LongString("Обновить текущую версию 6.1111r16 на 6.2.1200r3?"));
        CHECK(launchStateLabelOf(w->group().secondButton()) == c.expected);
        CHECK(launchStateLabelOf(w->group().updateButton()) == "Обновить");
        w->showDialog(nullptr, nullptr);
        scene.layout();
        if (c.way == 0) w->group().updateButton().do_callback();
        if (c.way == 1) w->group().secondButton().do_callback();
        if (c.way == 2) DialogScene::key(*w, FL_Escape);
        CHECK(w->result() == c.result);
    }
}

TEST_CASE("The update progress shows the percent; Enter, Escape and Отмена end it with 2", "[launch][update]") {
    for (int way : {0, 1, 2}) {
        CAPTURE(way);
        DialogScene scene;
        std::unique_ptr<core::ClientUpdateDisplay> state(gui::createLaunchUpdateState());
        auto& w = dynamic_cast<gui::UpdateStateWindowV6&>(*state);
        CHECK(w.progressText() == adt::LongString(""));
        w.setProgress(37);
        CHECK(w.progressText() == adt::LongString("37%"));
        CHECK(launchStateLabelOf(w.progressLabel()) == "37%");
        w.showDialog(nullptr, nullptr);
        scene.layout();
        if (way == 0) DialogScene::key(w, FL_Enter);
        if (way == 1) DialogScene::key(w, FL_Escape);
        if (way == 2) w.cancelButton().do_callback();
        CHECK(w.result() == 2);
    }
}

TEST_CASE("The state window as drawn, connecting and failed", "[golden][launch][state]") {
    constexpr int kAreaW = 512, kAreaH = 384;
    for (int scale : {1, 2}) {
        for (bool failed : {false, true}) {
            CAPTURE(scale, failed);
            LaunchStateScene s(kAreaW, kAreaH, scale);
            s.open();
            s.seam.state = failed ? 6 : 3;
            s.service.error = launchLongErrorText();
            DialogScene::nextFrame();
            const std::string png = s.scene.draw(0, 0, kAreaW, kAreaH);
            const std::string name =
                std::string("launch_state_") + (failed ? "failed_" : "connecting_") + std::to_string(scale);
            CHECK(guitest::compareGolden(guitest::goldenDir(), name, png) == "");
        }
    }
}

TEST_CASE("The update windows as drawn", "[golden][launch][update]") {
    constexpr int kAreaW = 400, kAreaH = 384;
    for (int scale : {1, 2}) {
        for (bool question : {true, false}) {
            CAPTURE(scale, question);
            DialogScene scene(kAreaW, kAreaH, scale);
            FakeLaunchConnectionService service;
            service.offered = core::ClientVersion{6, 2, 1200, 3, adt::LongString("r")};
            adt::UniquePtr<gui::Window> w;
            if (question) {
                w = gui::makeLaunchUpdateQuestion(nullptr);
            } else {
                adt::UniquePtr<gui::UpdateStateWindowV6> state = gui::makeLaunchUpdateStateWindow();
                state->setProgress(37);
                w.reset(state.release());
            }
            w->showDialog(nullptr, nullptr);
            scene.layout();
            DialogScene::nextFrame();
            const std::string png = scene.draw(0, 0, kAreaW, kAreaH);
            const std::string name =
                std::string("launch_update_") + (question ? "question_" : "progress_") + std::to_string(scale);
            CHECK(guitest::compareGolden(guitest::goldenDir(), name, png) == "");
            w->closeModal();
        }
    }
}
