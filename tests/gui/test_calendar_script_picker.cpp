// The calendar window as the picker of scripts' date selection: its flags
// and anchor for no control, a plain control and a control with a popup
// rectangle; the start date and limits it is given; a script that waits
// for it and resumes with what the user picked; a window deleted under
// the picker.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "adt/adt_datetime.h"
#include "core/local_clock.h"
#include "gui/calendar_panel.h"
#include "gui/calendar_script_picker.h"
#include "gui/fltk/Fl_Box.h"
#include "gui/popup_menu_rect.h"
#include "harness/gui_window.h"
#include "js/js_test_contexts.h"
#include "window_test_util.h"

using namespace guitest;

namespace {

double pickerDay(int year, int month, int day, int hour = 0, int minute = 0) {
    adt::DateTimeParts p;
    p.year = year, p.month = month, p.day = day, p.hour = hour, p.minute = minute;
    return adt::DateTime(p).Value();
}

// A form control as the picker sees it: a script object with a widget.
class FakeControl : public ScriptableObject {
public:
    explicit FakeControl(Fl_Widget* w) : widget(w) {}
    void initScriptClass(duk_context*) override {}
    Fl_Widget* widget;
};

// A grid-like control: its popups open at the current cell.
class FakeGridControl : public FakeControl, public forms::PopupMenuRect {
public:
    using FakeControl::FakeControl;
    void popupMenuRect(int& left, int& top, int& right, int& bottom) override {
        left = 40, top = 50, right = 140, bottom = 70;
    }
};

Fl_Widget* fakeControlWidget(ScriptableObject* control) {
    auto* fake = dynamic_cast<FakeControl*>(control);
    return fake ? fake->widget : nullptr;
}

// The real picker installed, the forms layer's hook faked, the picker idle
// at the end.
struct PickerScene {
    // The shared test window brings the font table the calendar measures
    // with.
    GlWindow& gl = GlWindow::instance();
    WindowScene scene;
    Fl_Window& top = scene.top;
    TimeZoneGuard zone{"UTC"};
    PickerScene() {
        gui::installCalendarScriptPicker();
        gui::scriptControlWidget = &fakeControlWidget;
        core::setLocalClock(adt::DateTime(pickerDay(2024, 5, 15, 10, 20)));
    }
    ~PickerScene() {
        ScriptDatePicker::instance().finish();
        setScriptDatePickerFactory(nullptr);
        gui::scriptControlWidget = nullptr;
        core::clearLocalClock();
    }
    gui::CalendarWindow* window() {
        auto* picker = static_cast<gui::CalendarScriptPicker*>(ScriptDatePicker::instance().window());
        return picker ? picker->window() : nullptr;
    }
};

}  // namespace

TEST_CASE("The script picker opens anchored at a control, else centred", "[calendar][script]") {
    PickerScene s;
    auto* field = new Fl_Box(300, 200, 120, 24);
    s.top.add(field);
    FakeControl plain(field);
    FakeGridControl grid(field);
    FakeControl noWidget(nullptr);
    struct Case {
        const char* name;
        ScriptableObject* control;
        uint32_t flags;
        int left, top, right, bottom;
        bool anchored;
    };
    const Case cases[] = {
        {"no control", nullptr, 0x61A, 0, 0, 0, 0, false},
        {"control without widget", &noWidget, 0x61A, 0, 0, 0, 0, false},
        {"plain control: its bounds", &plain, 0x60A, 300, 200, 420, 224, true},
        {"grid: its popup rectangle", &grid, 0x60A, 40, 50, 140, 70, true},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        CHECK(showDatePicker("ММ.ГГГГ", c.control, pickerDay(2024, 3, 8), 0, 0) == 0);
        gui::CalendarWindow* w = s.window();
        REQUIRE(w);
        CHECK(w->windowFlags() == c.flags);
        CHECK(w->panel().formatKind() == 402);
        CHECK(w->hasAnchorArea() == c.anchored);
        if (c.anchored) {
            CHECK(w->anchorLeft() == c.left);
            CHECK(w->anchorTop() == c.top);
            CHECK(w->anchorRight() == c.right);
            CHECK(w->anchorBottom() == c.bottom);
        }
        // Shown as the modal popup on top of the chain.
        CHECK(w->visible());
        CHECK(w->isPopup());
        CHECK(gui::Modality::top() == w);
        CHECK(w->result() == 0);
        ScriptDatePicker::instance().finish();
        CHECK(gui::Modality::top() != w);
    }
}

TEST_CASE("A script gets the date the user accepts in the calendar", "[calendar][script]") {
    PickerScene s;
    RootContext root;
    dukRunProtected(root, [](duk_context* c) {
        duk_push_global_object(c);
        dukDefineFunctionBothCases(c, duk_get_top_index(c), "selectDate", dukSelectDate, -1);
    });
    root.load(
        "function onPick() { var d = selectDate(new Date(2024, 4, 15, 9, 30), 'ДД.ММ.ГГГГ ЧЧ:ММ', null,"
        " 0, new Date(2024, 4, 10));"
        " return d === undefined ? 'undefined' : d.getDate() + '.' + (d.getMonth() + 1) + ' ' + d.getHours(); }");
    for (bool accept : {true, false}) {
        INFO("accept " << accept);
        RecordingCallback cb;
        REQUIRE(dukInvokeEvent(root, eventCall("onPick", "onPick", &cb, 1)) == 1);
        gui::CalendarWindow* w = s.window();
        REQUIRE(w);
        CHECK(w->panel().formatKind() == 406);
        // Above max: starts at max, time of day kept from max.
        CHECK(w->panel().value() == pickerDay(2024, 5, 10));
        CHECK(w->panel().upperLimit() == pickerDay(2024, 5, 10));
        CHECK(w->panel().lowerLimit() == 0);
        runPasses([] { return false; }, 2);
        CHECK(cb.events.empty());
        w->panel().moveDays(-3);
        if (accept) {
            w->panel().okButton().do_callback();
        } else {
            w->panel().cancelButton().do_callback();
        }
        CHECK_FALSE(w->visible());
        runPasses([&] { return !cb.events.empty(); });
        CHECK(cb.events == std::vector<std::string>{accept ? "complete 1 7.5 0" : "complete 1 undefined"});
        CHECK(ScriptDatePicker::instance().state() == ScriptDatePicker::kIdle);
        CHECK(s.window() == nullptr);
    }
}

TEST_CASE("A picker window deleted by someone else counts as cancelled", "[calendar][script]") {
    PickerScene s;
    CHECK(showDatePicker(nullptr, nullptr, 0, 0, 0) == 0);
    REQUIRE(s.window());
    // As the top-level group does with its children when it goes first.
    delete s.window();
    CHECK(s.window() == nullptr);
    CHECK(showDatePicker(nullptr, nullptr, 0, 0, 0) == 0);
    CHECK(ScriptDatePicker::instance().state() == ScriptDatePicker::kCancelled);
}
