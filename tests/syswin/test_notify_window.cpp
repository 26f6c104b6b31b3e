// The notification popup: its default place and size, the counts and the
// received label, the toolbar's states and commands, postponing by a step
// and manually (a moment not after now is refused), closing, the model's
// button opening it, and the popup and the manual window as drawn.
#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "gui/calendar_window.h"
#include "gui/chrome_tabs_fixed.h"
#include "gui/input_field.h"
#include "gui/input_group.h"
#include "gui/menu_window.h"
#include "gui/gui_label.h"
#include "gui/modal_chain.h"
#include "gui/toolbar_bar.h"
#include "gui/toolbar_button.h"
#include "notify_panel_test_util.h"
#include "syswin/message_dialogs.h"
#include "syswin/notify_adjust_time_window.h"
#include "syswin/notify_commands.h"
#include "syswin/notify_window.h"

using namespace notifytest;
using guitest::compareGolden;
using guitest::goldenDir;
using gui::NotifyWindow;

namespace {

// Two topics with five notifications, three of them unread (one of those
// postponed).
struct PopupScene {
    explicit PopupScene(int scale = 1, int width = 1280, int height = 720, adt::DateTime now = clockAt(10, 0))
        : scene(width, height, scale) {
        core::setLocalClock(now);
        requests = addTopic(model, 1, "Заявки");
        accepted = addNotify(requests, "a", "Заявка 1 принята");
        addNotify(requests, "b", "Заявка 2 отклонена", notify::NotifyRead, clockAt(8, 5) - 1);
        addNotify(requests, "c", "Заявка 3 на проверке")->postpone(clockAt(12, 0));
        payments = addTopic(model, 2, "Платежи");
        addNotify(payments, "d", "Платёж получен", notify::NotifyRead);
        addNotify(payments, "e", "Платёж возвращён");
    }
    ~PopupScene() {
        popup.reset();
        core::clearLocalClock();
    }
    NotifyWindow& open(int x = 40, int y = 30, int w = 420, int h = 360) {
        popup = std::make_unique<NotifyWindow>("Оповещения", x, y, w, h, &model);
        popup->showIn(&scene.top);
        settle();
        return *popup;
    }
    void settle() {
        popup->relayout(FL_LAYOUT_ALL);
        scene.layout();
        scene.layout();
    }
    void select(const char* text) {
        gui::NotifyPanel& p = popup->panel();
        for (int r = 0; r < p.rowCount(); ++r) {
            const gui::NotifyLine& l = p.lines()[size_t(p.rowToLine(r))];
            if (std::string(l.topic ? l.topic->caption().c_str() : l.notify->text().c_str()) == text) {
                p.setCurrentRow(r, 0);
                p.currentCellChanged();
                return;
            }
        }
        FAIL("no row " << text);
    }
    bool enabled(int command) { return popup->button(command)->active() != 0; }

    guitest::DialogScene scene;
    NotifyCentreScope centre;
    OpenersScope openers;
    notify::Notifications model;
    notify::TopicPtr requests, payments;
    notify::NotifyPtr accepted;
    std::unique_ptr<NotifyWindow> popup;
};

std::string labelText(gui::Label& label) {
    return label.label() ? label.label() : "";
}

}  // namespace

TEST_CASE("The first popup takes 5/16 by 2/3 of the work area at its right edge, a third down", "[notify][popup]") {
    PopupScene s;
    const int scale = GENERATE(1, 2);
    CAPTURE(scale);
    guitest::WorkAreaScope area(1920 / scale, 1080 / scale, scale);
    NotifyWindow popup("Оповещения", -1, -1, -1, -1, &s.model);
    if (scale == 1) {
        CHECK(popup.w() == 600);
        CHECK(popup.h() == 720);
        CHECK(popup.x() == 1318);
        CHECK(popup.y() == 120);
    } else {
        CHECK(popup.w() == 300);
        CHECK(popup.h() == 360);
        CHECK(popup.x() == 658);
        CHECK(popup.y() == 60);
    }
    NotifyWindow again("Оповещения", 10, 20, 300, 400, &s.model);
    CHECK(again.x() == 10);
    CHECK(again.y() == 20);
    CHECK(again.w() == 300);
    CHECK(again.h() == 400);
}

TEST_CASE("The counts, the button's tooltip and the received label", "[notify][popup]") {
    PopupScene s;
    gui::ChromeNotifyButton button;
    s.model.setButton(&button);
    NotifyWindow& popup = s.open();
    REQUIRE(button.tooltip());
    CHECK(labelText(popup.countsLabel()) == "Тем: 2\tОповещений: 3/5");
    CHECK(std::string(button.tooltip()) == "Новых сообщений: 3\nВсего: 5");
    CHECK_FALSE(popup.receivedBar().visible());
    s.select("Заявка 2 отклонена");
    CHECK(popup.receivedBar().visible());
    CHECK(labelText(popup.receivedLabel()) == "Получено: 14.03.2023 08:05");
    s.select("Платежи");
    CHECK_FALSE(popup.receivedBar().visible());
    s.model.setButton(nullptr);
}

TEST_CASE("The toolbar follows the current line and runs the panel's commands", "[notify][popup]") {
    PopupScene s;
    NotifyWindow& popup = s.open();
    gui::ToolbarItem* group = popup.toolbar().items[0];
    REQUIRE(group->buttonCount() == 5);
    s.select("Заявки");
    CHECK_FALSE(s.enabled(gui::NotifyExecute));
    CHECK_FALSE(s.enabled(gui::NotifyHistory));
    CHECK_FALSE(s.enabled(gui::NotifyPostpone));
    CHECK(s.enabled(gui::NotifyDelete));
    CHECK(s.enabled(gui::NotifyTogglePostponed));
    CHECK(std::string(popup.button(gui::NotifyExecute)->tooltip()) == "Выполнить (F9)");
    s.select("Заявка 1 принята");
    CHECK(s.enabled(gui::NotifyExecute));
    CHECK(s.enabled(gui::NotifyHistory));
    CHECK(s.enabled(gui::NotifyPostpone));

    popup.toolbar().onCommand.fire(popup.button(gui::NotifyTogglePostponed), gui::NotifyTogglePostponed);
    CHECK(popup.panel().showPostponed());
    CHECK(popup.button(gui::NotifyTogglePostponed)->checked);
    CHECK(popup.panel().rowCount() == 7);
    popup.toolbar().onCommand.fire(popup.button(gui::NotifyTogglePostponed), gui::NotifyTogglePostponed);
    CHECK_FALSE(popup.button(gui::NotifyTogglePostponed)->checked);

    s.select("Заявка 1 принята");
    popup.toolbar().onCommand.fire(popup.button(gui::NotifyExecute), gui::NotifyExecute);
    CHECK(s.accepted->isRead());
    CHECK(labelText(popup.countsLabel()) == "Тем: 2\tОповещений: 2/5");

    popup.toolbar().onCommand.fire(popup.button(gui::NotifyPostpone), gui::NotifyPostpone);
    auto* menu = popup.postponeMenu().window.get();
    REQUIRE(menu);
    CHECK(gui::Modality::top() == static_cast<gui::Window*>(menu));
    CHECK(std::string(popup.postponeMenu().items[3].text) == "1 час");
    CHECK(std::string(popup.postponeMenu().items[5].text) == "Установить вручную");
    menu->closeModal();
}

TEST_CASE("Postponing by a step counts from the clock and carries into the next day", "[notify][popup]") {
    PopupScene s(1, 1280, 720, clockAt(23, 30));
    NotifyWindow& popup = s.open();
    s.select("Заявка 1 принята");
    SECTION("1 час at 23:30 ends at 00:30 of the next day") {
        popup.runPostponeCommand(gui::NotifyPostpone1Hour);
        CHECK(s.accepted->isPostponed());
        adt::DateTimeParts parts;
        s.accepted->postponedUntil().Decode(parts);
        CHECK(parts.day == 16);
        CHECK(parts.hour == 0);
        CHECK(parts.minute == 30);
        // The postponed notification leaves the list; the counts stay.
        CHECK(popup.panel().rowCount() == 5);
        CHECK(labelText(popup.countsLabel()) == "Тем: 2\tОповещений: 3/5");
    }
    SECTION("30 мин from the panel's context menu") {
        popup.panel().runCommand(gui::NotifyPostpone30Min);
        adt::DateTimeParts parts;
        s.accepted->postponedUntil().Decode(parts);
        CHECK(parts.day == 16);
        CHECK(parts.hour == 0);
        CHECK(parts.minute == 0);
    }
    SECTION("1 час chosen in the panel's context sub-menu") {
        gui::NotifyPanel& p = popup.panel();
        p.popupMenu().requestPopup(100, 100);
        gui::MenuItem* postpone = p.menuItems().items.data() + 3;
        REQUIRE(postpone->id == gui::NotifyPostpone);
        REQUIRE(postpone->submenu);
        gui::MenuItem& hour = postpone->submenu[3];
        while (gui::Window* t = gui::Modality::top()) t->closeModal();
        p.popupMenu().onItemSelected.fire(&p.popupMenu(), reinterpret_cast<intptr_t>(&hour));
        adt::DateTimeParts parts;
        s.accepted->postponedUntil().Decode(parts);
        CHECK(s.accepted->isPostponed());
        CHECK(parts.hour == 0);
        CHECK(parts.minute == 30);
    }
    SECTION("a topic line postpones nothing") {
        s.select("Заявки");
        popup.runPostponeCommand(gui::NotifyPostpone1Min);
        CHECK_FALSE(s.accepted->isPostponed());
    }
}

TEST_CASE("Manual postponement refuses a moment that is not after now", "[notify][popup]") {
    PopupScene s;
    NotifyWindow& popup = s.open();
    s.select("Заявка 1 принята");
    popup.runPostponeCommand(gui::NotifyPostponeManual);
    gui::NotifyAdjustTimeWindow* manual = popup.adjustTimeWindow();
    REQUIRE(manual);
    CHECK(gui::Modality::top() == manual);
    CHECK(str(manual->caption()) == "Установка вручную");
    CHECK(std::string(manual->dateInput().input().value()) == "15.03.2023 10:00:00");
    SECTION("the current second itself") {
        manual->okButton().do_callback();
        auto* error = dynamic_cast<gui::ErrorMessageBox*>(gui::Modality::top());
        REQUIRE(error);
        CHECK(str(error->text()) ==
              "Установка не будет выполнена, т.к. дата для отложенного запуск раньше, чем сейчас.");
        CHECK_FALSE(s.accepted->isPostponed());
    }
    SECTION("a typed text that does not parse counts as 0") {
        manual->dateInput().input().copyValue("", 0);
        manual->dateInput().input().do_callback();
        CHECK(double(manual->value()) == 0);
        manual->okButton().do_callback();
        CHECK(dynamic_cast<gui::ErrorMessageBox*>(gui::Modality::top()));
        CHECK_FALSE(s.accepted->isPostponed());
    }
    SECTION("a typed later moment postpones until it") {
        const char* typed = "15.03.2023 18:45:00";
        manual->dateInput().input().copyValue(typed, int(std::string(typed).size()));
        manual->dateInput().input().do_callback();
        manual->okButton().do_callback();
        CHECK(gui::Modality::top() == nullptr);
        REQUIRE(s.accepted->isPostponed());
        CHECK(double(s.accepted->postponedUntil()) == Approx(double(clockAt(18, 45))));
    }
    SECTION("the calendar's choice is taken") {
        manual->openCalendar();
        gui::CalendarWindow* calendar = manual->calendar();
        REQUIRE(calendar);
        CHECK(gui::Modality::top() == calendar);
        calendar->panel().setDate(0, 0, 0, 10, 20, 3, 2023);
        calendar->endModal(gui::CalendarWindow::kResultAccepted);
        CHECK(std::string(manual->dateInput().input().value()) == "20.03.2023 10:00:00");
        manual->okButton().do_callback();
        CHECK(s.accepted->isPostponed());
    }
    SECTION("closing without ОК changes nothing") {
        manual->endModal(gui::Window::kResultCancel);
        CHECK_FALSE(s.accepted->isPostponed());
        CHECK(gui::Modality::top() == nullptr);
    }
}

TEST_CASE("Escape and an executed notification take the popup away", "[notify][popup]") {
    PopupScene s;
    NotifyWindow& popup = s.open();
    SECTION("Escape ends with 2") {
        panelKey(popup.panel(), FL_Escape);
        CHECK(popup.result() == 2);
        CHECK_FALSE(popup.visible());
    }
    SECTION("executing a node ends with 8") {
        s.accepted->setNodeId(5);
        s.select("Заявка 1 принята");
        panelKey(popup.panel(), FL_Enter);
        CHECK(popup.result() == 8);
        CHECK_FALSE(popup.visible());
        CHECK(OpenersScope::nodes.size() == 1);
    }
}

TEST_CASE("The model's button opens the popup, hides it and opens a new one in its place", "[notify][popup]") {
    PopupScene s;
    notify::Notifications::setPopupFactory(&NotifyWindow::make);
    notify::Notifications& model = s.model;
    model.showWindow();
    auto* popup = dynamic_cast<NotifyWindow*>(model.window());
    REQUIRE(popup);
    CHECK(popup->visible());
    CHECK(str(popup->caption()) == "Оповещения");
    popup->resize(50, 60, 400, 300);
    model.showWindow();
    CHECK_FALSE(popup->visible());
    model.showWindow();
    auto* again = dynamic_cast<NotifyWindow*>(model.window());
    REQUIRE(again);
    CHECK(again->visible());
    CHECK(again->x() == 50);
    CHECK(again->y() == 60);
    CHECK(again->w() == 400);
    CHECK(again->h() == 300);
    again->hide();
}

TEST_CASE("The notification popup as drawn", "[golden][notify][popup]") {
    const int scale = GENERATE(1, 2);
    CAPTURE(scale);
    PopupScene s(scale, 512, 384);
    NotifyWindow& popup = s.open(10, 10, 420, 340);
    s.select("Заявка 2 отклонена");
    s.settle();
    const std::string png = s.scene.draw(popup.x() - 10, popup.y() - 10, popup.w() + 20, popup.h() + 20);
    CHECK(compareGolden(goldenDir(), "notify_popup_" + std::to_string(scale), png) == "");
}

TEST_CASE("The manual postponement window as drawn", "[golden][notify][popup]") {
    const int scale = GENERATE(1, 2);
    CAPTURE(scale);
    PopupScene s(scale, 512, 384);
    NotifyWindow& popup = s.open(10, 10, 420, 340);
    s.select("Заявка 1 принята");
    popup.openAdjustTime();
    gui::NotifyAdjustTimeWindow* manual = popup.adjustTimeWindow();
    REQUIRE(manual);
    manual->resize(60, 60, gui::NotifyAdjustTimeWindow::kWidth, gui::NotifyAdjustTimeWindow::kHeight);
    s.settle();
    const std::string png = s.scene.draw(manual->x() - 10, manual->y() - 10, manual->w() + 20, manual->h() + 20);
    CHECK(compareGolden(goldenDir(), "notify_manual_" + std::to_string(scale), png) == "");
}
