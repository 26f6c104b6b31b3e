// The start screen's login window: the names its user list offers, the
// login button's rule, where the focus goes, the password's show/hide
// button, the keys that end it and what the opener reads back.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "gui/fltk/Fl_Tooltip.h"
#include "gui/modal_chain.h"
#include "login_window_test_util.h"

using launchtest::LoginScene;
using LoginWindow = gui::LaunchItemsPanel::LoginWindowV6;

namespace {

std::vector<std::string> loginNamesOf(const LoginWindow& w) {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < w.userNames().count(); ++i) names.push_back(w.userNames()[i].c_str());
    return names;
}

std::string loginTipOf(Fl_Widget& w) {
    return w.tooltip() ? w.tooltip() : "";
}

}  // namespace

TEST_CASE("The user list: history names first, then saved users, each byte sequence once", "[launch][login]") {
    struct Case {
        std::vector<std::string> history;
        std::vector<launchtest::Connection> connections;
        std::vector<std::string> expected;
    } cases[] = {
        {{}, {}, {}},
        {{}, {{"a", "b1", ""}, {"b", "b2", ""}}, {}},
        {{"Петров", "admin"},
         {{"a", "b1", "Иванов"}, {"b", "b2", "Петров"}, {"c", "b3", ""}, {"d", "b4", "иванов"}, {"e", "b5", "Иванов"}},
         {"Петров", "admin", "Иванов", "иванов"}},
        {{}, {{"a", "b1", "User"}, {"b", "b2", "user"}, {"c", "b3", "User"}}, {"User", "user"}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.expected);
        LoginScene s(c.connections, c.history);
        LoginWindow& w = s.open("");
        CHECK(loginNamesOf(w) == c.expected);
        // The drop-down button only with something to drop down.
        CHECK(w.userNameField().mainStripShown() == !c.expected.empty());
        if (!c.expected.empty()) CHECK(loginTipOf(w.userNameField().btn1()) == "Показать список имён пользователей");
    }
}

TEST_CASE("The login button is active exactly while a user name is typed", "[launch][login]") {
    LoginScene s({{"a", "b1", "u"}}, {});
    LoginWindow& w = s.open("");
    REQUIRE(Fl::focus() == &w.userNameField().input());
    CHECK_FALSE(w.loginButton().active());
    s.launch.key(0, "x");
    s.launch.keyUp(0);
    CHECK(s.userText() == "x");
    CHECK(w.loginButton().active());
    s.launch.key(FL_BackSpace);
    s.launch.keyUp(FL_BackSpace);
    CHECK(s.userText() == "");
    CHECK_FALSE(w.loginButton().active());
    // A field that cannot be used does not hold the button back.
    w.userNameField().deactivate();
    w.updateLoginButton();
    CHECK(w.loginButton().active());
}

TEST_CASE("The focus goes to the password with a user name, else to the user name", "[launch][login]") {
    {
        LoginScene s({}, {});
        LoginWindow& w = s.open("Иванов");
        CHECK(Fl::focus() == &w.passwordField().input());
        CHECK(w.loginButton().active());
    }
    {
        LoginScene s({}, {});
        LoginWindow& w = s.open("");
        CHECK(Fl::focus() == &w.userNameField().input());
    }
}

TEST_CASE("The password's button shows and hides it; read-only stays", "[launch][login]") {
    LoginScene s({}, {});
    LoginWindow& w = s.open("u", "секрет");
    LoginWindow::PasswordField& field = w.passwordField();
    gui::NavigatorButton& button = field.extBtn();
    CHECK(field.masked());
    CHECK(button.image == 668);
    CHECK(loginTipOf(button) == "Показать пароль");
    field.input().type(uchar(field.input().type() | gui::Input::TypeReadOnly));
    button.do_callback();
    CHECK_FALSE(field.masked());
    CHECK(field.input().readonly());
    CHECK(button.image == 669);
    CHECK(loginTipOf(button) == "Скрыть пароль");
    button.do_callback();
    CHECK(field.masked());
    CHECK(field.input().readonly());
    CHECK(button.image == 668);
    CHECK(loginTipOf(button) == "Показать пароль");
    CHECK(std::string(w.password().data(), w.password().Length()) == "секрет");
}

TEST_CASE("Enter ends with 1, Escape and the button as told; the opener reads the fields", "[launch][login]") {
    struct Case {
        const char* user;
        int key;  // 0: the login button
        int result;
    } cases[] = {{"u", FL_Enter, 1}, {"", FL_Enter, 1}, {"u", FL_Escape, 2}, {"u", 0, 1}};
    for (const Case& c : cases) {
        CAPTURE(c.user, c.key);
        LoginScene s({}, {});
        LoginWindow& w = s.open(c.user, "p1");
        REQUIRE(gui::Modality::top() == &w);
        if (c.key)
            s.launch.key(c.key);
        else
            w.loginButton().do_callback();
        CHECK(w.result() == c.result);
        CHECK_FALSE(w.visible());
        CHECK(std::string(w.userName().data(), w.userName().Length()) == c.user);
        CHECK(std::string(w.password().data(), w.password().Length()) == "p1");
        CHECK(w.server() == adt::LongString("srv"));
        CHECK(w.agent() == adt::LongString("base1"));
        CHECK(w.authorizedKey() == adt::LongString("key1"));
    }
}

TEST_CASE("A name picked from the user list fills the field and enables the button", "[launch][login]") {
    LoginScene s({{"a", "b1", "Иванов"}}, {"Петров"});
    LoginWindow& w = s.open("");
    w.userNameField().btn1().do_callback();
    gui::InplacePopupList* popup = w.userNamePopup();
    REQUIRE(popup);
    REQUIRE(gui::Modality::top() == popup);
    CHECK(popup->grid().list->count() == 2);
    popup->grid().list->setPendingIndex(1);
    popup->endModal(1);
    CHECK(s.userText() == "Иванов");
    CHECK(w.loginButton().active());
    CHECK(Fl::focus() == &w.userNameField().input());
}

TEST_CASE("The login window as drawn", "[golden][launch][login]") {
    // The window fills the test frame's height at scale 2.
    constexpr int kAreaW = 380, kAreaH = 384;
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        LoginScene s({{"a", "b1", "Иванов"}}, {"Петров"}, kAreaW, kAreaH, scale);
        s.open("Иванов", "секрет");
        s.launch.settle();
        const std::string png = s.launch.scene.draw(0, 0, kAreaW, kAreaH);
        CHECK(guitest::compareGolden(guitest::goldenDir(), "launch_login_" + std::to_string(scale), png) == "");
    }
}
