// The date selection of scripts: the format code table, the initial date,
// the shared picker's open, poll, pick and cancel, scripts waiting for it
// and resuming with a Date, a second script polling the same picker, and a
// refused wait.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "adt/adt_datetime.h"
#include "js/duktape/script_date_selection.h"
#include "js_test_contexts.h"

namespace {

double dayNumber(int year, int month, int day, int hour = 0, int minute = 0) {
    adt::DateTimeParts p;
    p.year = year, p.month = month, p.day = day, p.hour = hour, p.minute = minute;
    return adt::DateTime(p).Value();
}

// A picker window that records what it was told; the test plays the user.
class FakePickerWindow : public ScriptDatePickerWindow {
public:
    FakePickerWindow(int code, ScriptableObject* ctl) : formatCode(code), control(ctl) {
        ++live;
        last = this;
    }
    ~FakePickerWindow() override {
        --live;
        if (last == this) last = nullptr;
    }
    void setDate(double days) override { date = days; }
    void setLimits(double lower, double upper) override {
        lowerLimit = lower;
        upperLimit = upper;
    }
    void showModal() override {
        result = 0;
        ++shows;
    }
    int modalResult() const override { return result; }
    double selectedDate() const override { return selected; }

    int formatCode;
    ScriptableObject* control;
    double date = -1;
    double lowerLimit = -1;
    double upperLimit = -1;
    int shows = 0;
    int result = 0;
    double selected = 0;

    static inline int live = 0;
    static inline int made = 0;
    static inline FakePickerWindow* last = nullptr;
};

ScriptDatePickerWindow* makeFakePicker(int code, ScriptableObject* control) {
    ++FakePickerWindow::made;
    return new FakePickerWindow(code, control);
}

// Installs the fake picker and leaves the process-wide picker idle.
struct PickerScope {
    TimeZoneGuard zone{"UTC"};
    PickerScope() {
        FakePickerWindow::made = 0;
        setScriptDatePickerFactory(&makeFakePicker);
    }
    ~PickerScope() {
        ScriptDatePicker::instance().finish();
        setScriptDatePickerFactory(nullptr);
    }
};

// What the "Dialogs" package will do: both functions as globals, variable
// argument counts.
void registerDateFunctions(duk_context* ctx) {
    dukRunProtected(ctx, [](duk_context* c) {
        duk_push_global_object(c);
        const duk_idx_t global = duk_get_top_index(c);
        dukDefineFunctionBothCases(c, global, "selectDate", dukSelectDate, -1);
        dukDefineFunctionBothCases(c, global, "selectDateRange", dukSelectDateRange, -1);
    });
}

constexpr const char* kShowDate =
    "function show(d) { return d === undefined ? 'undefined' :"
    " d.getFullYear() + '-' + (d.getMonth() + 1) + '-' + d.getDate() + ' ' + d.getHours() + ':' + d.getMinutes(); }\n";

}  // namespace

TEST_CASE("Date format texts map to calendar format codes byte for byte", "[js][dates]") {
    struct Case {
        const char* text;
        int code;
    };
    const Case cases[] = {
        {"ДД.ММ.ГГГГ", 401},
        {"ММ.ГГГГ", 402},
        {"ЧЧ:ММ:СС", 405},              // Cyrillic СС
        {"ДД.ММ.ГГГГ ЧЧ:ММ:CC", 410},   // Latin CC
        {"ДД.ММ.ГГГГ ЧЧ:ММ:СС", 0},     // Cyrillic СС where 410 has Latin
        {"ЧЧ:ММ:CC", 0},                // Latin CC where 405 has Cyrillic
        {"ГГГГ.ММ.ДД", 412},
        {"ДД МЕСЯЦ ГГГГ", 451},
        {"ПОЛУГОДИЕ", 459},
        {"дд.мм.гггг", 0},              // case counts
        {"ДД.ММ.ГГГГ ", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        INFO(c.text);
        CHECK(calendarFormatCode(c.text) == c.code);
    }
    CHECK(calendarFormatCode(nullptr) == 0);
}

TEST_CASE("The calendar starts at the date kept within positive bounds, min first", "[js][dates]") {
    struct Case {
        double date, min, max, initial;
    };
    const Case cases[] = {
        {100, 200, 0, 200},    // below min
        {300, 0, 250, 250},    // above max
        {150, 100, 200, 150},  // inside
        {100, 0, 0, 100},      // no bounds
        {-5, 0, 0, -5},        // min 0 is no bound
        {100, 300, 200, 300},  // min above max: the min test comes first
        {400, 300, 200, 200},
        {0, 0, 50, 0},         // no date, max above it
    };
    for (const Case& c : cases) {
        INFO(c.date << " " << c.min << " " << c.max);
        CHECK(scriptPickerInitialDate(c.date, c.min, c.max) == c.initial);
    }
}

TEST_CASE("A script waits for the picker and resumes with the picked Date", "[js][dates]") {
    PickerScope scope;
    RootContext root;
    registerDateFunctions(root);
    root.load((std::string(kShowDate) +
               "function onPick() { return show(selectDate(new Date(2024, 4, 15), 'ММ.ГГГГ', null,"
               " new Date(2024, 5, 1), new Date(2024, 11, 31))); }\n"
               "function onRange() { return show(SelectDateRange(new Date(2024, 4, 15), 0, new Date(2024, 0, 10))); }")
                  .c_str());
    ScriptDatePicker& picker = ScriptDatePicker::instance();

    SECTION("picked") {
        RecordingCallback cb;
        REQUIRE(dukInvokeEvent(root, eventCall("onPick", "onPick", &cb, 1)) == 1);
        FakePickerWindow* window = FakePickerWindow::last;
        REQUIRE(window);
        CHECK(window->formatCode == 402);
        CHECK(window->control == nullptr);
        // Below min: starts at min.
        CHECK(window->date == dayNumber(2024, 6, 1));
        CHECK(window->lowerLimit == dayNumber(2024, 6, 1));
        CHECK(window->upperLimit == dayNumber(2024, 12, 31));
        CHECK(window->shows == 1);
        CHECK(picker.state() == ScriptDatePicker::kWaiting);
        runPasses([] { return false; }, 3);
        CHECK(cb.events.empty());
        CHECK(FakePickerWindow::made == 1);
        window->selected = dayNumber(2024, 7, 3, 14, 25);
        window->result = 1;
        runPasses([&] { return !cb.events.empty(); });
        CHECK(cb.events == std::vector<std::string>{"complete 1 2024-7-3 14:25"});
        CHECK(picker.state() == ScriptDatePicker::kIdle);
        CHECK(picker.window() == nullptr);
        CHECK(FakePickerWindow::live == 0);
    }
    SECTION("cancelled, or day 0 picked") {
        for (int result : {2, 1}) {
            INFO("result " << result);
            RecordingCallback cb;
            REQUIRE(dukInvokeEvent(root, eventCall("onRange", "onRange", &cb, 2)) == 1);
            FakePickerWindow* window = FakePickerWindow::last;
            REQUIRE(window);
            CHECK(window->formatCode == 0);
            // Above max: starts at max; min 0 is no bound.
            CHECK(window->date == dayNumber(2024, 1, 10));
            CHECK(window->lowerLimit == 0);
            window->selected = 0;  // 1899-12-30 00:00 is no date
            window->result = result;
            runPasses([&] { return !cb.events.empty(); });
            CHECK(cb.events == std::vector<std::string>{"complete 2 undefined"});
            CHECK(picker.state() == ScriptDatePicker::kIdle);
            CHECK(FakePickerWindow::live == 0);
        }
    }
}

TEST_CASE("A second script polls the picker the first one opened", "[js][dates]") {
    PickerScope scope;
    RootContext first;
    RootContext second;
    registerDateFunctions(first);
    registerDateFunctions(second);
    first.load((std::string(kShowDate) +
                "function onPick() { return show(selectDate(new Date(2024, 4, 15), 'ДД.ММ.ГГГГ')); }")
                   .c_str());
    second.load((std::string(kShowDate) +
                 "function onPick() { return show(selectDateRange(new Date(2023, 1, 2))); }")
                    .c_str());
    RecordingCallback firstCb, secondCb;
    REQUIRE(dukInvokeEvent(first, eventCall("onPick", "onPick", &firstCb, 1)) == 1);
    FakePickerWindow* window = FakePickerWindow::last;
    REQUIRE(window);
    CHECK(window->formatCode == 401);
    // The second call's arguments are ignored: it only polls.
    REQUIRE(dukInvokeEvent(second, eventCall("onPick", "onPick", &secondCb, 2)) == 1);
    CHECK(FakePickerWindow::made == 1);
    CHECK(window->date == dayNumber(2024, 5, 15));

    window->selected = dayNumber(2024, 5, 20);
    window->result = 1;
    runPasses([&] { return !firstCb.events.empty() || !secondCb.events.empty(); });
    // One of the two received the date; the other found the picker idle and
    // opened a window of its own with its own arguments.
    REQUIRE(FakePickerWindow::made == 2);
    FakePickerWindow* next = FakePickerWindow::last;
    REQUIRE(next);
    CHECK(FakePickerWindow::live == 1);
    const bool firstGotIt = !firstCb.events.empty();
    if (firstGotIt) {
        CHECK(firstCb.events == std::vector<std::string>{"complete 1 2024-5-20 0:0"});
        CHECK(next->formatCode == 0);
        CHECK(next->date == dayNumber(2023, 2, 2));
    } else {
        CHECK(secondCb.events == std::vector<std::string>{"complete 2 2024-5-20 0:0"});
        CHECK(next->formatCode == 401);
    }
    next->result = 2;
    runPasses([&] { return !firstCb.events.empty() && !secondCb.events.empty(); });
    CHECK((firstGotIt ? secondCb.events : firstCb.events).back().find("undefined") != std::string::npos);
    CHECK(FakePickerWindow::live == 0);
}

TEST_CASE("A refused wait leaves the picker open for the next call to poll", "[js][dates]") {
    PickerScope scope;
    RootContext root;
    registerDateFunctions(root);
    // Evaluated outside any action: the wait is refused after the window
    // has opened.
    CHECK(globalText(root, "selectDate(new Date(2024, 0, 1))").find("Переход в асинхронный режим заблокирован") !=
          std::string::npos);
    ScriptDatePicker& picker = ScriptDatePicker::instance();
    CHECK(picker.state() == ScriptDatePicker::kWaiting);
    REQUIRE(FakePickerWindow::live == 1);
    FakePickerWindow* window = FakePickerWindow::last;
    window->selected = dayNumber(2024, 1, 2);
    window->result = 1;
    CHECK(globalText(root, "selectDate(new Date(2030, 0, 1)).getDate()") == "2");
    CHECK(picker.state() == ScriptDatePicker::kIdle);
    CHECK(FakePickerWindow::live == 0);
}

TEST_CASE("A picker polled after the answer keeps it until the call finishes", "[js][dates]") {
    PickerScope scope;
    ScriptDatePicker& picker = ScriptDatePicker::instance();
    CHECK(showDatePicker("ЧЧ:ММ", nullptr, 0, 0, 0) == 0);
    FakePickerWindow* window = FakePickerWindow::last;
    REQUIRE(window);
    CHECK(window->formatCode == 404);
    // No initial date: the calendar keeps its own.
    CHECK(window->date == -1);
    window->result = 2;
    CHECK(showDatePicker(nullptr, nullptr, 5, 0, 0) == 0);
    CHECK(picker.state() == ScriptDatePicker::kCancelled);
    CHECK(FakePickerWindow::live == 1);
    // Polled again without finishing: the same result.
    CHECK(showDatePicker(nullptr, nullptr, 5, 0, 0) == 0);
    CHECK(FakePickerWindow::made == 1);
}
