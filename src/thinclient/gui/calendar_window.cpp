// The date picker's window around its panel.
#include "gui/calendar_window.h"

#include "gui/calendar_table.h"
#include "gui/fltk/Fl_Window.h"

namespace gui {

CalendarWindow::CalendarWindow(int formatKind) : CalendarWindow(0, formatKind, kDefaultFlags, 0) {}

CalendarWindow::CalendarWindow(double lowerLimit, int formatKind, uint32_t windowFlags, double upperLimit)
    : Window(adt::LongString(), windowFlags) {
    _panel = new CalendarPanel(formatKind);
    _panel->setWidgetAlign(WIDGET_ALIGN_CLIENT);
    add(_panel);
    _panel->setLimits(lowerLimit, upperLimit);
    _panel->resultSignal.bind(this, panelResult);
    int w = 0, h = 0;
    calcSize(w, h);
    size(w, h);
}

CalendarWindow::~CalendarWindow() = default;

void CalendarWindow::calcSize(int& w, int& h) {
    int pw = 0, ph = 0;
    _panel->calcSize(pw, ph);
    w = pw + nonClientWidth();
    h = ph + nonClientHeight();
}

void CalendarWindow::show() {
    Window::show();
    _panel->table().take_focus();
}

void CalendarWindow::hide() {
    Window::hide();
    if (Fl_Window* first = Fl::first_window()) first->cursor(FL_CURSOR_DEFAULT);
}

int CalendarWindow::panelResult(core::Callback* binding) {
    if (auto* window = binding->receiverAs<CalendarWindow>()) window->endModal(int(binding->argument));
    return 0;
}

}  // namespace gui
