// The calendar window behind the date selection of scripts.
#include "gui/calendar_script_picker.h"

#include "adt/adt_datetime.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Widget.h"
#include "gui/popup_menu_rect.h"
#include "js/duktape/scriptable_object.h"

namespace gui {

namespace {

Fl_Widget* widgetOf(ScriptableObject* control) {
    return control && scriptControlWidget ? scriptControlWidget(control) : nullptr;
}

ScriptDatePickerWindow* makeCalendarScriptPicker(int formatCode, ScriptableObject* control) {
    return new CalendarScriptPicker(formatCode, control);
}

}  // namespace

CalendarScriptPicker::CalendarScriptPicker(int formatCode, ScriptableObject* control) {
    Fl_Widget* widget = widgetOf(control);
    auto* calendar = new CalendarWindow(0, formatCode, widget ? kAnchoredFlags : kCentredFlags, 0);
    _window = calendar;
    Fl::watch_widget_pointer(_window);
    if (!widget) return;
    if (auto* popupRect = dynamic_cast<forms::PopupMenuRect*>(control)) {
        int left = 0, top = 0, right = 0, bottom = 0;
        popupRect->popupMenuRect(left, top, right, bottom);
        calendar->setAnchor(left, top, right, bottom);
    } else {
        calendar->setAnchor(widget->x(), widget->y(), widget->x() + widget->w(), widget->y() + widget->h());
    }
}

CalendarScriptPicker::~CalendarScriptPicker() {
    Fl_Widget* calendar = _window;
    Fl::release_widget_pointer(_window);
    delete calendar;
}

void CalendarScriptPicker::setDate(double days) {
    if (!window()) return;
    adt::DateTimeParts parts;
    adt::DateTime(days).Decode(parts);
    window()->panel().setDate(parts.millisecond, parts.second, parts.minute, parts.hour, parts.day, parts.month,
                            parts.year);
}

void CalendarScriptPicker::setLimits(double lower, double upper) {
    if (!window()) return;
    window()->panel().setLimits(lower, upper);
    window()->panel().refreshCaptions();
}

void CalendarScriptPicker::showModal() {
    if (window()) window()->showModal(Window::MODAL_POPUP, nullptr, nullptr);
}

int CalendarScriptPicker::modalResult() const {
    return window() ? window()->result() : Window::kResultCancel;
}

double CalendarScriptPicker::selectedDate() const {
    return window() ? window()->panel().value().Value() : 0.0;
}

void installCalendarScriptPicker() {
    setScriptDatePickerFactory(&makeCalendarScriptPicker);
}

}  // namespace gui
