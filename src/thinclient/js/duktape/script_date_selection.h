// Scripts asking the user for a date: the "selectDate" and
// "selectDateRange" functions of the "Dialogs" package, the one picker
// window they share, and the table that turns a date format text into the
// calendar's format code.
//
// The functions never block. The first call opens the picker and makes its
// script wait (duk_async_wait); every resume pass calls the function again,
// which polls the picker until the user has closed it. The picker is one
// for the whole process: a call from any other script while it is open
// polls the same window and its own arguments are ignored. Dates are day
// numbers (days since 1899-12-30, the time of day as the fraction); 0
// means no date, or no bound.
//
// The script layer does not know the widget library: the window comes from
// a factory that the widget layer installs at start-up. UI thread only.
#pragma once

#include "adt/adt_ptr.h"
#include "js/duktape/duk_engine.h"

class ScriptableObject;

// Calendar format code of a date format text: compared byte for byte; no
// match, or no text, gives 0.
int calendarFormatCode(const char* format);

// Where the calendar starts: min when positive and above the date, else max
// when positive and below the date, else the date.
double scriptPickerInitialDate(double date, double min, double max);

// The picker window as the date selection drives it.
class ScriptDatePickerWindow {
public:
    virtual ~ScriptDatePickerWindow() = default;
    // The date and time of day the calendar shows.
    virtual void setDate(double days) = 0;
    // 0 leaves a side open; the calendar is refreshed.
    virtual void setLimits(double lower, double upper) = 0;
    // Resets the modal result to 0, puts the window on top of the modal
    // chain and shows it.
    virtual void showModal() = 0;
    // 0 while open, 1 accepted, anything else cancelled.
    virtual int modalResult() const = 0;
    // The picked date plus its time of day.
    virtual double selectedDate() const = 0;
};

// Makes a hidden picker window for a format code, anchored at the control
// when that is a form control with a widget (control may be null).
using ScriptDatePickerFactory = ScriptDatePickerWindow* (*)(int formatCode, ScriptableObject* control);
void setScriptDatePickerFactory(ScriptDatePickerFactory factory);
ScriptDatePickerFactory scriptDatePickerFactory();

// The process-wide picker.
class ScriptDatePicker {
public:
    enum State : int {
        kIdle = 0,
        kWaiting = 1,
        kPicked = 2,
        kCancelled = 3,
    };

    static ScriptDatePicker& instance();

    // Opens the picker, or polls it while it is open (the arguments are then
    // ignored). The picked day number, or 0 when there is none (yet).
    double show(const char* format, ScriptableObject* control, double initial, double min, double max);
    // Back to idle; the window goes.
    void finish();

    State state() const { return _state; }
    ScriptDatePickerWindow* window() const { return _window.get(); }

private:
    State _state = kIdle;
    adt::AutoPtr<ScriptDatePickerWindow> _window;
};

// ScriptDatePicker::instance().show.
double showDatePicker(const char* format, ScriptableObject* control, double initial, double min, double max);

// "selectDate" (date, format, control, min, max) and "selectDateRange"
// (date, min, max): a Date, undefined when cancelled, or the script waits.
// The "Dialogs" package registers both with a variable argument count.
duk_ret_t dukSelectDate(duk_context* ctx);
duk_ret_t dukSelectDateRange(duk_context* ctx);
