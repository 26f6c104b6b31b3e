// Messages, warnings and error boxes: suppressed texts, icon kinds, text
// clean-up, sizes on wide and narrow screens, details, copying with the
// version line, keys and self-deletion; the collecting "Ошибки" window and
// the debug report.
#include <catch2/catch.hpp>

#include <string>

#include "clipboard_fake.h"
#include "core/local_clock.h"
#include "core/pending_error_text.h"
#include "dialog_test_util.h"
#include "syswin/confirm_dialogs.h"
#include "syswin/dialog_shell_hooks.h"
#include "syswin/message_dialogs.h"

using namespace guitest;
using gui::ErrorMessageBox;
using gui::Modality;

namespace {

// A fixed "now" for the version line, put back afterwards.
struct FixedClock {
    explicit FixedClock(double days) { core::setLocalClock(adt::DateTime(days)); }
    ~FixedClock() { core::clearLocalClock(); }
};

// 2026-12-17 09:05:07 local.
double sampleInstant() {
    adt::DateTimeParts p;
    p.year = 2026;
    p.month = 12;
    p.day = 17;
    p.hour = 9;
    p.minute = 5;
    p.second = 7;
    return adt::DateTime(p).Value();
}

ErrorMessageBox* topErrorBox() {
    return dynamic_cast<ErrorMessageBox*>(Modality::top());
}

}  // namespace

TEST_CASE("Suppressed error texts show nothing; others show an error box", "[messages]") {
    struct Case {
        const char* text;
        bool shown;
    } cases[] = {
        {"silent", false},          {"before [$!|@#2] after", false}, {"[$!|@#2]", false},
        {"Silent", true},           {"silent ", true},                {"", true},
        {nullptr, true},            {"Связь с сервером потеряна", true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.text ? c.text : "(null)");
        DialogScene scene;
        gui::showError(c.text, "детали");
        CHECK((topErrorBox() != nullptr) == c.shown);
        ErrorMessageBox* owned = gui::createErrorBox(c.text);
        CHECK((owned != nullptr) == c.shown);
        if (owned) {
            owned->closeModal();
            delete owned;
        }
    }
}

TEST_CASE("Error icon kinds: negative gives the error icon, above five none", "[messages]") {
    struct Case {
        int given;
        int shown;
    } cases[] = {{-1, 3}, {-100, 3}, {0, 0}, {1, 1}, {4, 4}, {5, 5}, {6, 0}, {99, 0}};
    for (const Case& c : cases) {
        CAPTURE(c.given);
        DialogScene scene;
        gui::showErrorWithIcon("Ошибка сценария", nullptr, c.given);
        REQUIRE(topErrorBox());
        CHECK(topErrorBox()->icon().kind() == c.shown);
        CHECK(topErrorBox()->caption() == "Ошибка");
    }
}

TEST_CASE("Error box text loses trailing line feeds and turns CR into LF; the detail is kept", "[messages]") {
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"одна\n\n\n", "одна"},
        {"первая\r\nвторая", "первая\nвторая"},
        {"a\rb", "a\nb"},
        {"конец\r\n\r\n", "конец"},
        {"x\r", "x"},
        {"", ""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.text);
        DialogScene scene;
        ErrorMessageBox* box = gui::createErrorBox(c.text, "деталь\r\n");
        REQUIRE(box);
        CHECK(std::string(box->text().c_str()) == c.shown);
        CHECK(std::string(box->detail().c_str()) == "деталь\r\n");
        box->closeModal();
        delete box;
    }
}

TEST_CASE("Error box width: scroll bar room above 50 characters, narrow screens, height cap", "[messages]") {
    SECTION("51 characters are wider by the scroll bar than 50 of the same width") {
        DialogScene scene;
        // Measured in one font, so the 51st character is a zero-width one.
        const std::string fifty(50, 'i');
        const std::string fiftyOne = fifty + "\xE2\x80\x8B";
        ErrorMessageBox* a = gui::createErrorBox(fifty.c_str());
        ErrorMessageBox* b = gui::createErrorBox(fiftyOne.c_str());
        REQUIRE(a);
        REQUIRE(b);
        CHECK(b->w() - a->w() == a->textView().scrollBarSize());
        for (ErrorMessageBox* box : {b, a}) {
            box->closeModal();
            delete box;
        }
    }
    SECTION("wide screen: at least 420, at most 2W / 2.4") {
        DialogScene scene(1280, 720);
        ErrorMessageBox* small = gui::createErrorBox("x");
        ErrorMessageBox* large = gui::createErrorBox(std::string(2000, 'w').c_str());
        CHECK(small->w() == 420);
        CHECK(large->w() == int(2 * 1280 / 2.4));
        CHECK(small->h() == 75 + 10 + 95);
        for (ErrorMessageBox* box : {large, small}) {
            box->closeModal();
            delete box;
        }
    }
    SECTION("a 500-pixel screen: 280 to 500 wide, the Ok group half the button") {
        DialogScene scene(500, 700);
        for (const char* text : {"x", "a much longer text that wraps across the whole narrow screen and more"}) {
            CAPTURE(text);
            ErrorMessageBox* box = gui::createErrorBox(text);
            CHECK(box->w() >= 280);
            CHECK(box->w() <= 500);
            CHECK(box->okGroup().w() == box->okButton().w() / 2);
            box->closeModal();
            delete box;
        }
    }
    SECTION("a tall text is cut at two thirds of the screen") {
        DialogScene scene(1280, 600);
        std::string lines;
        for (int i = 0; i < 200; ++i) lines += "строка\n";
        lines += "конец";
        ErrorMessageBox* box = gui::createErrorBox(lines.c_str());
        CHECK(box->h() == 400);
        CHECK(box->topAreaHeight() == 400 - 95 - 10);
        box->closeModal();
        delete box;
    }
}

TEST_CASE("Error box details open and close with the window height", "[messages]") {
    DialogScene scene;
    ErrorMessageBox* box = gui::createErrorBox("Текст", "Подробности");
    REQUIRE(box->detailsButton().active());
    const int closed = box->h();
    box->toggleDetail();
    CHECK(box->detailShown());
    CHECK(box->detailView().visible());
    CHECK(box->h() == 100 + 10 + box->topAreaHeight() + 95);
    CHECK(box->detailsButton().image == ErrorMessageBox::kImageDetailsOpen);
    box->toggleDetail();
    CHECK_FALSE(box->detailView().visible());
    CHECK(box->h() == closed);
    CHECK(box->detailsButton().image == ErrorMessageBox::kImageDetailsClosed);
    box->closeModal();
    delete box;

    ErrorMessageBox* bare = gui::createErrorBox("Текст");
    CHECK_FALSE(bare->detailsButton().active());
    bare->closeModal();
    delete bare;
}

TEST_CASE("Copy gives text, detail and version line with empty lines between", "[messages]") {
    FixedClock clock(sampleInstant());
    FakeClipboard clipboard;
    struct Case {
        uint32_t server;
        const char* detail;
        std::string expected;
    } cases[] = {
        {0, "Подробно\n", "Ошибка\r\n\r\nПодробно\r\n\r\nlinux v 6.1111r16 (17.12.2026 09:05:07)"},
        {0, "", "Ошибка\r\n\r\nlinux v 6.1111r16 (17.12.2026 09:05:07)"},
        {(3u << 24) | (2u << 16) | 1u, "",
         "Ошибка\r\n\r\nlinux v 6.1111r16/3.2.1 (17.12.2026 09:05:07)"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.server, c.detail);
        VersionSeam seam(c.server);
        DialogScene scene;
        ErrorMessageBox* box = gui::createErrorBox("Ошибка\n", c.detail);
        CHECK(std::string(box->copyText().c_str()) == c.expected);
        clipboard.placed.clear();
        box->copyToClipboard();
        bool found = false;
        for (const auto& [name, bytes] : clipboard.placed) found = found || bytes == c.expected;
        CHECK(found);
        // The box stays open.
        CHECK(Modality::top() == box);
        box->closeModal();
        delete box;
    }
}

TEST_CASE("Error box keys and buttons end it; a self-deleting box goes after closing", "[messages]") {
    struct Case {
        const char* action;
        int result;
    } cases[] = {{"ok", 1}, {"escape", 2}, {"enter", 1}, {"close", 2}};
    for (const Case& c : cases) {
        CAPTURE(c.action);
        DialogScene scene;
        gui::showError("Сбой", nullptr);
        ErrorMessageBox* box = topErrorBox();
        REQUIRE(box);
        CHECK(Fl::focus() == &box->okButton());
        Fl_Widget_Tracker alive(box);
        const std::string action = c.action;
        if (action == "ok")
            box->okButton().do_callback();
        else if (action == "escape")
            DialogScene::key(*box, FL_Escape);
        else if (action == "enter")
            DialogScene::key(*box, FL_Enter);
        else
            box->closeClicked();
        CHECK(box->result() == c.result);
        CHECK(Modality::top() == nullptr);
        DialogScene::nextFrame();
        CHECK_FALSE(alive.exists());
    }
}

TEST_CASE("Enter ends the error box only while Ok has the focus", "[messages]") {
    DialogScene scene;
    ErrorMessageBox* box = gui::createErrorBox("Сбой", "детали");
    // The toolbar's buttons never take the focus: another widget holds it.
    Fl::focus(&box->textView());
    DialogScene::key(*box, FL_Enter);
    CHECK(box->result() == 0);
    box->okButton().take_focus();
    DialogScene::key(*box, FL_Enter, FL_SHIFT);
    CHECK(box->result() == 0);
    DialogScene::key(*box, FL_Enter);
    CHECK(box->result() == 1);
    delete box;
}

TEST_CASE("Message windows: captions, quoted subjects, the expander and Escape", "[messages]") {
    SECTION("captions and texts") {
        DialogScene scene;
        gui::showMessage("Готово", nullptr);
        auto* message = dynamic_cast<gui::MessageDialog*>(Modality::top());
        REQUIRE(message);
        CHECK(message->caption() == "Сообщение");
        CHECK_FALSE(message->expander().visible());
        gui::showWarningQuoted("Не реализовано действие пункта меню", "Печать", false);
        auto* warning = dynamic_cast<gui::MessageDialog*>(Modality::top());
        REQUIRE(warning);
        CHECK(warning->caption() == "Предупреждение");
        CHECK(std::string(warning->text().c_str()) == "Не реализовано действие пункта меню\n\"Печать\"");
        gui::showWarningQuoted("Элемент только для чтения", nullptr, true);
        CHECK(std::string(dynamic_cast<gui::MessageDialog*>(Modality::top())->text().c_str()) ==
              "Элемент только для чтения");
    }
    SECTION("Escape closes only when enabled") {
        for (bool enabled : {false, true}) {
            CAPTURE(enabled);
            DialogScene scene;
            gui::showWarningQuoted("Внимание", nullptr, enabled);
            gui::Window* w = Modality::top();
            DialogScene::key(*w, FL_Escape);
            CHECK((Modality::top() == nullptr) == enabled);
            if (enabled) CHECK(w->result() == 2);
        }
    }
    SECTION("the expander opens the detail and the window grows") {
        DialogScene scene;
        gui::showWarning("Текст предупреждения", "Строка один\nСтрока два\nСтрока три");
        auto* w = dynamic_cast<gui::MessageDialog*>(Modality::top());
        REQUIRE(w->expander().visible());
        const int closedH = w->h();
        CHECK(std::string(w->expander().label()) == "@2>");
        w->expander().do_callback();
        CHECK(w->detailShown());
        CHECK(std::string(w->expander().label()) == "@2<");
        CHECK(w->h() > closedH);
        w->expander().do_callback();
        CHECK(w->h() == closedH);
        // The close button ends it with 2 and it deletes itself.
        Fl_Widget_Tracker alive(w);
        w->closeClicked();
        CHECK(w->result() == 2);
        DialogScene::nextFrame();
        CHECK_FALSE(alive.exists());
    }
}

TEST_CASE("Background failures of one frame gather in one window; closing empties it", "[messages]") {
    DialogScene scene;
    core::pendingErrorText().Clear();
    gui::showAsyncErrors();
    gui::Window* window = gui::asyncErrorWindow();
    REQUIRE(window);
    CHECK_FALSE(window->visible());
    CHECK(window->caption() == "Ошибки");
    CHECK(window->w() == 600);
    CHECK(window->h() == 300);

    core::appendPendingError("Первая ошибка", "");
    core::appendPendingError("Вторая ошибка", "подробности");
    gui::showAsyncErrors();
    CHECK(gui::asyncErrorWindow() == window);
    CHECK(window->visible());
    CHECK(window->parent() == &scene.top);
    CHECK(core::pendingErrorText().IsEmpty());
    CHECK(std::string(gui::asyncErrorView()->value()) == "Первая ошибка\nВторая ошибка\nподробности\n");

    core::appendPendingError("Третья", "");
    gui::showAsyncErrors();
    CHECK(std::string(gui::asyncErrorView()->value()) == "Первая ошибка\nВторая ошибка\nподробности\n\nТретья\n");

    window->closeClicked();
    CHECK_FALSE(window->visible());
    CHECK(window->parent() == nullptr);
    CHECK(std::string(gui::asyncErrorView()->value()).empty());

    core::appendPendingError("Снова", "");
    gui::showAsyncErrors();
    CHECK(std::string(gui::asyncErrorView()->value()) == "Снова\n");
    window->closeClicked();
}

TEST_CASE("Debug report aligns names, writes numbers in full and defaults its caption", "[messages]") {
    gui::DebugAlert alert;
    alert.intro = "Состояние";
    alert.add("a", "1");
    alert.add("длинноеи", "2");
    alert.add("девятьбук", "3");
    alert.addNumber("x", 0.1);
    alert.footer = "конец";
    CHECK(std::string(alert.composeText().c_str()) ==
          "Состояние\n"
          "a         = 1\n"
          "длинноеи  = 2\n"
          "девятьбук = 3\n"
          "x         = 0.10000000000000001\n"
          "конец");
    CHECK(alert.rows[0].nameLength == 1);
    CHECK(alert.rows[2].nameLength == 9);

    SECTION("with a message: an error box with the details open") {
        DialogScene scene;
        alert.message = "Отчёт";
        REQUIRE(alert.show());
        ErrorMessageBox* box = topErrorBox();
        REQUIRE(box);
        CHECK(box->caption() == "Отладка");
        CHECK(box->detailShown());
        CHECK(box->icon().kind() == gui::ALERT_NOTICE);
        CHECK(box->detailView().textsize() == gui::kDebugAlertFontSize);
    }
    SECTION("without one: a one-button question with the fixed-pitch text") {
        DialogScene scene;
        alert.caption = "Свой заголовок";
        REQUIRE(alert.show());
        auto* dialog = dynamic_cast<gui::ConfirmDialog*>(Modality::top());
        REQUIRE(dialog);
        CHECK(dialog->caption() == "Свой заголовок");
        CHECK(std::string(dialog->firstButton().label()) == "ОК");
        CHECK(dialog->rowOf(&dialog->secondButton()) == 0);
        CHECK(dialog->rowOf(&dialog->cancelButton()) == 0);
        Fl_Widget_Tracker alive(dialog);
        DialogScene::key(*dialog, FL_Enter);
        DialogScene::nextFrame();
        CHECK_FALSE(alive.exists());
    }
}

TEST_CASE("Deferred errors show as error boxes through the sink; the frame work collects failures", "[messages]") {
    DialogScene scene;
    gui::DialogDeferredErrorSink sink;
    core::setDeferredErrorSink(&sink);
    core::deferErrorWithDetails(adt::LongString("Запрос не выполнен"), adt::LongString("таймаут"));
    core::deferError(adt::LongString("silent"));
    core::showDeferredErrors();
    core::setDeferredErrorSink(nullptr);
    ErrorMessageBox* box = topErrorBox();
    REQUIRE(box);
    CHECK(box->text() == "Запрос не выполнен");
    CHECK(box->detail() == "таймаут");
    CHECK(box->modality().previous() == nullptr);
    CHECK_FALSE(sink.isBatchMode());

    core::appendPendingError("Фоновая ошибка", "");
    gui::ShellFrameWork frameWork;
    frameWork.onFrame();
    CHECK(std::string(gui::asyncErrorView()->value()) == "Фоновая ошибка\n");
    gui::asyncErrorWindow()->closeClicked();
}
