// Golden pictures of the wait window with a fixed clock at pixel scale 1
// and 2: running with the spinner, an error, waiting for the other tasks,
// interrupted, the log open, and the task grid in its four row states.
#include <catch2/catch.hpp>

#include <functional>
#include <string>

#include "gui_test_util.h"
#include "wait_window_test_util.h"

using namespace waitwin;

namespace {

// Fits the test window at scale 2.
constexpr int kWaitSheetW = 512;
constexpr int kWaitSheetH = 384;

// Sets up tasks on a scene at each scale and compares the window with the
// golden name_<scale>; the clock stands 83.25 s after the start.
void checkWaitGolden(const std::string& name, const std::function<void(WaitScene&)>& setUp) {
    for (int scale : {1, 2}) {
        CAPTURE(name, scale);
        WaitScene s(kWaitSheetW, kWaitSheetH, scale);
        setUp(s);
        core::setLocalClock(secondsAfterBase(83.25));
        s.frame();
        gui::WaitWindow* w = s.window();
        REQUIRE(w);
        // Narrowed to its least width, so that it fits the work area at
        // scale 2 as well.
        w->setBounds(6, 6, gui::WaitWindow::kMinWidth, w->h());
        s.frame();
        s.draw();
        const std::string png = s.scene.draw(w->x(), w->y(), w->w(), w->h());
        CHECK(guitest::compareGolden(guitest::goldenDir(), name + "_" + std::to_string(scale), png) == "");
    }
}

}  // namespace

TEST_CASE("The wait window as drawn", "[golden][wait_window]") {
    StoppableClasses classes;
    checkWaitGolden("wait_window_running", [](WaitScene& s) {
        auto task = s.startBase(11);
        task->setCaption("Загрузка данных");
        task->setHideButton(false);
        task->setText("Чтение записей");
        task->setPosition(35);
        task->setShowCloseWhenFinished(true);
    });
    checkWaitGolden("wait_window_error", [](WaitScene& s) {
        auto task = s.startBase(11);
        task->setCaption("Сохранение");
        task->setText("Запись документа");
        task->setPosition(60);
        s.draw();
        task->finishWithError(true, "Нарушено ограничение уникальности");
    });
    checkWaitGolden("wait_window_waiting", [](WaitScene& s) {
        auto outer = s.startBase(11);
        outer->setCaption("Обновление");
        outer->setTitle("Справочники");
        outer->setText("Шаг 2 из 3");
        outer->setPosition(66);
        auto inner = s.enter(12);
        inner->setTitle("Номенклатура");
        inner->setText("Готово");
        inner->setPosition(100);
        inner->finishSuccess(true);
    });
    checkWaitGolden("wait_window_interrupted", [](WaitScene& s) {
        auto task = s.startBase(11);
        task->setCaption("Печать");
        task->setText("Страница 4");
        task->setPosition(40);
        s.draw();
        task->finishInterrupted(true);
    });
    checkWaitGolden("wait_window_log", [](WaitScene& s) {
        auto task = s.startBase(11);
        task->setCaption("Репликация");
        task->setHideButton(false);
        task->setText("Передача пакетов");
        task->setPosition(20);
        task->appendLog("Пакет 1 передан");
        task->appendLog("Пакет 2 передан");
        task->appendLog("Пакет 3: повтор");
    });
}

TEST_CASE("The task grid's four row states as drawn", "[golden][wait_task_grid]") {
    StoppableClasses classes;
    checkWaitGolden("wait_window_tasks", [](WaitScene& s) {
        auto running = s.startBase(11);
        running->setCaption("Пакетная обработка");
        running->setTitle("Выполняется");
        running->setText("Обработано 50 из 100");
        running->setPosition(50);
        auto finished = s.enter(12);
        finished->setText("Готово");
        finished->setPosition(100);
        finished->finishSuccess(false);
        auto interrupted = s.enter(11);
        interrupted->setTitle("Прервана");
        interrupted->setText("На 40 %");
        interrupted->setPosition(40);
        s.draw();
        interrupted->finishInterrupted(false);
        auto failed = s.enter(12);
        failed->setTitle("Ошибка");
        failed->setText("Нет доступа");
        failed->setPosition(70);
        s.draw();
        failed->finishWithError(false, "Нет доступа к таблице");
    });
}
