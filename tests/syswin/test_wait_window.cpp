// The wait window on a real work area: captions and buttons from the
// tasks, the start delay, results (success, several tasks, error,
// interruption, closing when finished), stopping with its confirmation,
// the elapsed time and the log.
#include <catch2/catch.hpp>

#include "gui/modal_chain.h"
#include "syswin/confirm_dialogs.h"
#include "syswin/message_dialogs.h"
#include "wait_window_test_util.h"

using namespace waitwin;

TEST_CASE("The window's first size and the hidden flag", "[wait_window]") {
    WaitScene s;
    REQUIRE(gui::waitWindowHidden);
    s.startBase(1);
    gui::WaitWindow* w = s.window();
    REQUIRE(w);
    CHECK(w->w() == 700);
    CHECK(w->h() >= 145);
    CHECK(w->visible());
    CHECK(gui::Modality::top() == w);
    CHECK_FALSE(gui::waitWindowHidden);
    s.deps->finishTask();
    CHECK(s.window() == nullptr);
    CHECK(gui::waitWindowHidden);
}

TEST_CASE("Title and status follow the first task's caption", "[wait_window]") {
    struct Case {
        const char* caption;
        const char* shown;
    };
    for (const Case& c : {Case{"", "Выполняется"}, Case{"Загрузка данных", "Загрузка данных"}}) {
        CAPTURE(c.caption);
        WaitScene s;
        auto task = s.startBase(1);
        task->setCaption(c.caption);
        s.frame();
        gui::WaitWindow* w = s.window();
        REQUIRE(w);
        CHECK(w->caption() == c.shown);
        CHECK(w->statusText() == c.shown);
        CHECK(std::string(w->statusLabel().label()) == c.shown);
    }
}

TEST_CASE("Which buttons a task shows", "[wait_window]") {
    WaitScene s;
    SECTION("hideButton shows neither") {
        s.startBase(6);
        s.frame();
        CHECK_FALSE(s.window()->closeButton().visible());
        CHECK_FALSE(s.window()->cancelButton().visible());
    }
    SECTION("a stoppable class shows Закрыть disabled and Отмена enabled") {
        auto task = s.startBase(6);
        task->setHideButton(false);
        s.frame();
        gui::WaitWindow* w = s.window();
        CHECK(w->closeButton().visible());
        CHECK_FALSE(w->closeButton().active());
        CHECK(w->cancelButton().visible());
        CHECK(w->cancelButton().active());
        CHECK(Fl::focus() == &w->cancelButton());
    }
    SECTION("a class whose stop is forbidden shows neither, unless the user setting allows stopping") {
        auto task = s.startBase(1);
        task->setHideButton(false);
        s.frame();
        CHECK_FALSE(s.window()->cancelButton().visible());
        core::userUiSettings.accessLevel = 1;
        task->setText("дальше");
        s.frame();
        CHECK(s.window()->cancelButton().visible());
        CHECK_FALSE(s.window()->stopForbiddenNow());
    }
}

TEST_CASE("A start delay shows the real window only once it ran out", "[wait_window]") {
    WaitScene s;
    SECTION("ended at 300 ms: never shown") {
        auto task = s.startBase(1, 500);
        g_ticks += 300;
        task->setPosition(10);
        CHECK(s.window() == nullptr);
        s.deps->finishTask();
        CHECK(s.window() == nullptr);
        CHECK(gui::waitWindowHidden);
    }
    SECTION("a position at 600 ms shows it") {
        auto task = s.startBase(1, 500);
        g_ticks += 600;
        task->setPosition(10);
        REQUIRE(s.window());
        CHECK(s.window()->visible());
    }
    SECTION("a delay across the tick wrap neither shows early nor never") {
        g_ticks = 0xFFFFFF00u;
        auto task = s.startBase(1, 500);
        g_ticks = 0xFFFFFF00u + 400;  // wrapped past 0
        task->setPosition(1);
        CHECK(s.window() == nullptr);
        g_ticks = 0xFFFFFF00u + 501;
        task->setPosition(2);
        CHECK(s.window());
    }
    SECTION("a finish shows it at once") {
        auto task = s.startBase(1, 500);
        task->finishSuccess(true);
        REQUIRE(s.window());
        CHECK(s.window()->visible());
        CHECK(s.window()->statusText() == "Завершено успешно");
    }
}

TEST_CASE("Results of one task", "[wait_window]") {
    WaitScene s;
    SECTION("success with a finish text, then Закрыть closes the window") {
        auto task = s.startBase(6);
        task->setFinishText("Отчёт построен");
        s.frame();
        CHECK(s.window()->statusText() == "Выполнение");
        task->finishSuccess(true);
        gui::WaitWindow* w = s.window();
        CHECK(w->statusText() == "Отчёт построен");
        CHECK(w->finalState() == gui::WaitWindow::FinalSuccess);
        CHECK(s.deps->leaveTask(6) == core::AsyncBool::Wait);
        w->closePressed();
        CHECK(s.window() == nullptr);
        CHECK(s.deps->leaveTask(6) == core::AsyncBool::True);
    }
    SECTION("a success whose stop is forbidden offers no Закрыть; the caption's close button ends it") {
        auto task = s.startBase(1);
        task->finishSuccess(true);
        gui::WaitWindow* w = s.window();
        CHECK_FALSE(w->closeButton().visible());
        w->closePressed();
        CHECK(s.window() == w);
        w->closeBoxPressed();
        CHECK(s.window() == nullptr);
        CHECK(s.deps->leaveTask(1) == core::AsyncBool::True);
    }
    SECTION("an error in red; a click shows its text; stopping becomes usable") {
        auto task = s.startBase(1);
        task->finishWithError(true, "Таблица заблокирована");
        s.frame();
        gui::WaitWindow* w = s.window();
        CHECK(w->statusText() == "Ошибка");
        CHECK(w->statusLabel().labelcolor() == FL_RED);
        CHECK(w->finalState() == gui::WaitWindow::FinalError);
        CHECK_FALSE(w->stopForbiddenNow());
        CHECK(w->closeButton().visible());
        CHECK(w->closeButton().active());
        CHECK_FALSE(w->cancelButton().visible());
        // A later update keeps the result on show.
        task->setText("ещё");
        s.frame();
        CHECK(w->statusText() == "Ошибка");
        gui::Label& status = w->statusLabel();
        guitest::setPointer(status.x() + 2, status.y() + 2);
        Fl::e_keysym = FL_Button + 1;
        w->handle(FL_PUSH);
        auto* box = dynamic_cast<gui::ErrorMessageBox*>(gui::Modality::top());
        REQUIRE(box);
        CHECK(box->text() == "Таблица заблокирована");
        box->closeModal();
        CHECK(s.deps->leaveTask(1) == core::AsyncBool::Wait);
        w->closePressed();
        CHECK(s.deps->leaveTask(1) == core::AsyncBool::True);
        CHECK(s.window() == nullptr);
    }
    SECTION("an interruption hides Отмена and the check box") {
        auto task = s.startBase(6);
        task->setHideButton(false);
        task->setShowCloseWhenFinished(true);
        s.frame();
        CHECK(s.window()->closeWhenFinished().visible());
        task->finishInterrupted(true);
        s.frame();
        gui::WaitWindow* w = s.window();
        CHECK(w->statusText() == "Прервано");
        CHECK(w->finalState() == gui::WaitWindow::FinalInterrupted);
        CHECK_FALSE(w->cancelButton().visible());
        CHECK_FALSE(w->closeWhenFinished().visible());
    }
    SECTION("a ticked \"Закрыть при завершении\" closes on success") {
        auto task = s.startBase(6);
        task->setShowCloseWhenFinished(true);
        s.frame();
        s.window()->closeWhenFinished().value(1);
        task->finishSuccess(true);
        CHECK(s.window() == nullptr);
        CHECK(s.deps->leaveTask(6) == core::AsyncBool::True);
    }
    SECTION("the check box with a window its owner frees is an assertion") {
        auto task = s.startBase(6);
        task->setShowCloseWhenFinished(true);
        s.frame();
        s.window()->closeWhenFinished().value(1);
        s.window()->setAsyncFreeWnd(true);
        CHECK_THROWS_WITH(task->finishSuccess(true), Catch::Contains("!_asyncFreeWnd"));
    }
    SECTION("Enter on Закрыть ends the window with 8 without deleting it") {
        auto task = s.startBase(6);
        task->finishSuccess(true);
        gui::WaitWindow* w = s.window();
        REQUIRE(Fl::focus() == &w->closeButton());
        CHECK(guitest::DialogScene::key(*w, FL_Enter) == 1);
        s.frame();
        CHECK(s.window() == w);
        CHECK(w->modalResult() == gui::WaitWindow::kResultClosed);
        CHECK_FALSE(w->visible());
        CHECK(s.deps->leaveTask(6) == core::AsyncBool::True);
        CHECK(s.window() == nullptr);
    }
}

TEST_CASE("Two tasks wait for Продолжить and the window stays", "[wait_window]") {
    WaitScene s;
    auto outer = s.startBase(6);
    auto inner = s.enter(6);
    REQUIRE(inner->isStarted());
    inner->finishSuccess(true);
    gui::WaitWindow* w = s.window();
    CHECK(w->statusText() == "Ожидание");
    CHECK(std::string(w->closeButton().label()) == "Продолжить");
    CHECK(w->finalState() == gui::WaitWindow::FinalWaiting);
    CHECK(s.deps->leaveTask(6) == core::AsyncBool::Wait);
    w->closePressed();
    CHECK(w->syncState() == 2);
    CHECK(s.window() == w);
    CHECK(s.deps->leaveTask(6) == core::AsyncBool::True);
    CHECK(s.deps->tasks().count() == 1);
    // The outer task runs on: its caption is back.
    outer->setText("дальше");
    s.frame();
    CHECK(w->statusText() == "Выполнение");
}

TEST_CASE("Stopping asks first and tells the tasks last first", "[wait_window]") {
    WaitScene s;
    StoppableClasses classes;
    auto outer = s.startBase(11);
    outer->setTitle("внешняя");
    outer->setHideButton(false);
    auto inner = s.enter(12);
    inner->setTitle("вложенная");
    s.frame();
    gui::WaitWindow* w = s.window();
    SECTION("No keeps everything running") {
        w->cancelPressed();
        REQUIRE(w->confirmWindow());
        CHECK(w->confirmationVisible());
        CHECK(w->confirmWindow()->textView().value() == std::string("Прервать выполнение текущей операции"));
        CHECK(s.deps->leaveTask(12) == core::AsyncBool::Wait);
        CHECK_THROWS_WITH(w->createConfirmWnd(), Catch::Contains("_confirmWnd == nullptr"));
        w->confirmWindow()->endModal(gui::kDialogResultNo);
        CHECK(w->confirmWindow() == nullptr);
        CHECK(g_cancelled.empty());
        CHECK(s.listener().anyRunning());
        CHECK(s.window() == w);
    }
    SECTION("Yes from Отмена stops both, last first, and the window shows it") {
        w->cancelPressed();
        w->confirmWindow()->endModal(gui::kDialogResultOk);
        CHECK(g_cancelled == std::vector<std::string>{"вложенная", "внешняя"});
        CHECK(s.window() == w);
        CHECK(w->visible());
        s.frame();
        CHECK(w->statusText() == "Прервано");
    }
    SECTION("Yes from the caption's close button closes the window") {
        w->closeBoxPressed();
        REQUIRE(w->confirmWindow());
        CHECK(w->confirmFromCloseBox());
        w->confirmWindow()->endModal(gui::kDialogResultOk);
        CHECK(g_cancelled.size() == 2);
        CHECK(s.window() == nullptr);
        CHECK(s.deps->tasks().count() == 1);
    }
}

TEST_CASE("The caption's close button with stopping forbidden only warns", "[wait_window]") {
    WaitScene s;
    auto task = s.startBase(1);
    task->setHideButton(false);
    s.frame();
    gui::WaitWindow* w = s.window();
    w->closeBoxPressed();
    auto* warning = dynamic_cast<gui::MessageDialog*>(gui::Modality::top());
    REQUIRE(warning);
    CHECK(warning->text() == "Операция остановки задачи запрещена.");
    CHECK(w->confirmWindow() == nullptr);
    CHECK(s.listener().anyRunning());
    CHECK(s.window() == w);
    warning->closeModal();
}

TEST_CASE("Elapsed time since the first task", "[wait_window]") {
    struct Case {
        double seconds;
        const char* text;
    };
    for (const Case& c : {Case{0, "00:00"}, Case{65, "01:05"}, Case{3599, "59:59"}, Case{3600, "1ч. 00:00"},
                          Case{3 * 3600 + 129, "3ч. 02:09"}, Case{-5, "00:00"}}) {
        CAPTURE(c.seconds);
        CHECK(gui::formatElapsedTime(baseTime(), secondsAfterBase(c.seconds)) == c.text);
    }
    WaitScene s;
    auto task = s.startBase(1);
    core::setLocalClock(secondsAfterBase(3599));
    s.draw();
    CHECK(s.window()->elapsedText() == "59:59");
    core::setLocalClock(secondsAfterBase(3600));
    s.draw();
    CHECK(s.window()->elapsedText() == "1ч. 00:00");
    CHECK(std::string(s.window()->elapsedLabel().label()) == "1ч. 00:00");
    // Once nothing runs the label keeps its last text.
    task->finishSuccess(true);
    core::setLocalClock(secondsAfterBase(4000));
    s.draw();
    CHECK(s.window()->elapsedText() == "1ч. 00:00");
}

TEST_CASE("The log opens once and the toggle closes it", "[wait_window]") {
    WaitScene s;
    auto task = s.startBase(1);
    s.frame();
    gui::WaitWindow* w = s.window();
    const int closedHeight = w->h();
    CHECK_FALSE(w->detailsToggle().visible());
    task->appendLog("строка 1");
    const int withToggle = w->wantedHeight();
    CHECK(w->h() == withToggle + gui::WaitWindow::kLogHeight);
    task->appendLog("строка 2");
    task->appendLog("строка 3");
    s.frame();
    CHECK(w->h() == withToggle + gui::WaitWindow::kLogHeight);
    CHECK(w->logOpen());
    CHECK(std::string(w->detailsToggle().label()) == "^^^");
    CHECK(std::string(w->logView().value()) == "строка 1\nстрока 2\nстрока 3");
    CHECK(w->detailsToggle().visible());
    CHECK(withToggle > closedHeight);
    w->toggleDetails();
    s.frame();
    CHECK_FALSE(w->logOpen());
    CHECK(w->h() == withToggle);
    CHECK(std::string(w->detailsToggle().label()) == ".....");
}
