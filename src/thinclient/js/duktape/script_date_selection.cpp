// The date selection of scripts and its process-wide picker.
#include "js/duktape/script_date_selection.h"

#include <cstring>

#include "adt/adt_exception.h"
#include "js/duktape/duk_args.h"
#include "js/duktape/duk_async.h"
#include "js/duktape/duk_push.h"

namespace {

struct CalendarFormat {
    const char* text;
    int code;
};

// Matched in this order. 405 ends in Cyrillic "СС", 410 in Latin "CC": a
// 410 text written with Cyrillic letters matches nothing.
constexpr CalendarFormat kCalendarFormats[] = {
    {"ДД.ММ.ГГГГ", 401},
    {"ММ.ГГГГ", 402},
    {"ГГГГ", 403},
    {"ЧЧ:ММ", 404},
    {"ЧЧ:ММ:СС", 405},
    {"ДД.ММ.ГГГГ ЧЧ:ММ", 406},
    {"ЧЧ", 407},
    {"ДД", 408},
    {"ДД.ММ", 409},
    {"ДД.ММ.ГГГГ ЧЧ:ММ:CC", 410},
    {"КВАРТАЛ ГГГГ", 411},
    {"ГГГГ.ММ.ДД", 412},
    {"ММ", 413},
    {"ДД МЕСЯЦ ГГГГ", 451},
    {"МЕСЯЦ ГГГГ", 452},
    {"ДД МЕСЯЦ", 453},
    {"МЕСЯЦ", 454},
    {"ДЕКАДА:МЕСЯЦ", 455},
    {"ПОЛУГОДИЕ:ГГГГ", 456},
    {"ДЕКАДА", 457},
    {"КВАРТАЛ", 458},
    {"ПОЛУГОДИЕ", 459},
};

ScriptDatePickerFactory g_factory = nullptr;

// One call of either function: opens or polls the picker; the script waits
// while the user has not answered.
duk_ret_t selectDateCall(duk_context* ctx, const char* format, ScriptableObject* control, double date, double min,
                         double max) {
    ScriptDatePicker& picker = ScriptDatePicker::instance();
    const double picked = picker.show(format, control, scriptPickerInitialDate(date, min, max), min, max);
    if (picker.state() == ScriptDatePicker::kWaiting) {
        duk_async_wait(ctx);
        return 0;
    }
    if (picked != 0) {
        dukPushDate(ctx, picked);
    } else {
        duk_push_undefined(ctx);
    }
    picker.finish();
    return 1;
}

}  // namespace

int calendarFormatCode(const char* format) {
    if (!format) return 0;
    for (const CalendarFormat& f : kCalendarFormats)
        if (std::strcmp(format, f.text) == 0) return f.code;
    return 0;
}

double scriptPickerInitialDate(double date, double min, double max) {
    if (min > 0 && min > date) return min;
    if (max > 0 && max < date) return max;
    return date;
}

void setScriptDatePickerFactory(ScriptDatePickerFactory factory) {
    g_factory = factory;
}

ScriptDatePickerFactory scriptDatePickerFactory() {
    return g_factory;
}

ScriptDatePicker& ScriptDatePicker::instance() {
    static ScriptDatePicker picker;
    return picker;
}

double ScriptDatePicker::show(const char* format, ScriptableObject* control, double initial, double min,
                              double max) {
    if (_state != kIdle && _window) {
        const int result = _window->modalResult();
        if (result == 0) {
            _state = kWaiting;
            return 0;
        }
        if (result == 1) {
            _state = kPicked;
            return _window->selectedDate();
        }
        _state = kCancelled;
        return 0;
    }
    if (_state == kIdle) _window.reset();
    if (!g_factory) throw adt::Exception("Окно выбора даты недоступно");
    _window = g_factory(calendarFormatCode(format), control);
    if (initial != 0) _window->setDate(initial);
    _window->setLimits(min, max);
    _state = kWaiting;
    _window->showModal();
    return 0;
}

void ScriptDatePicker::finish() {
    _state = kIdle;
    _window.reset();
}

double showDatePicker(const char* format, ScriptableObject* control, double initial, double min, double max) {
    return ScriptDatePicker::instance().show(format, control, initial, min, max);
}

duk_ret_t dukSelectDate(duk_context* ctx) {
    const double date = dukArgToDate(ctx, 0);
    const adt::LongString format = dukArgToString(ctx, 1);
    ScriptableObject* control = dukArgToNativeObject(ctx, 2);
    const double min = dukArgToDate(ctx, 3);
    const double max = dukArgToDate(ctx, 4);
    return selectDateCall(ctx, format.c_str(), control, date, min, max);
}

duk_ret_t dukSelectDateRange(duk_context* ctx) {
    const double date = dukArgToDate(ctx, 0);
    const double min = dukArgToDate(ctx, 1);
    const double max = dukArgToDate(ctx, 2);
    return selectDateCall(ctx, nullptr, nullptr, date, min, max);
}
