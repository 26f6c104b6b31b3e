// The manual postponement window: the date input with its calendar and
// "ОК".
#include "syswin/notify_adjust_time_window.h"

#include <exception>

#include "core/format_datetime.h"
#include "core/local_clock.h"
#include "gui/calendar_window.h"
#include "gui/fltk/Fl.h"
#include "gui/gui_button.h"
#include "gui/gui_group.h"
#include "gui/input_field.h"
#include "gui/input_group.h"
#include "syswin/notify_window.h"

namespace gui {

namespace {

constexpr const char* kAdjustTimeDigits = "0123456789";

}  // namespace

NotifyAdjustTimeWindow::NotifyAdjustTimeWindow(NotifyWindow* owner)
    : Window(adt::LongString("Установка вручную"), kWindowFlags),
      _format(new core::DateTimeFormat(core::DateTimeFormat::DateTime)),
      _owner(owner) {
    _content = new Group();
    _content->setPadding(kInset, kInset);
    _content->setWidgetAlign(WIDGET_ALIGN_TOP);
    _content->resize(0, 0, kWidth, kInputRowHeight);
    _dateInput = new InputGroup();
    _dateInput->setWidgetAlign(WIDGET_ALIGN_CLIENT);
    _dateInput->input().labelfont(labelfont());
    _dateInput->input().labelsize(labelsize());
    _dateInput->setButtons(InputGroup::kArrow, 0);
    _dateInput->input().setAllowedChars(kAdjustTimeDigits);
    _dateInput->input().when(FL_WHEN_CHANGED);
    _dateInput->input().callback(inputChanged, this);
    _dateInput->btn1().callback(calendarClicked, this);
    _content->add(_dateInput);
    add(_content);

    _okButton = new Button("ОК");
    _okButton->setWidgetAlign(WIDGET_ALIGN_CENTER);
    _okButton->applyCalcSize();
    _okButton->callback(okClicked, this);
    _buttonBar = new Group();
    _buttonBar->setPadding(kInset, kInset);
    _buttonBar->setWidgetAlign(WIDGET_ALIGN_BOTTOM);
    _buttonBar->resize(0, 0, kWidth, kButtonBarHeight);
    _buttonBar->add(_okButton);
    add(_buttonBar);

    setValue(core::localNow());
    resize(x(), y(), kWidth, kHeight);
    layout_damage(FL_LAYOUT_ALL);
}

NotifyAdjustTimeWindow::~NotifyAdjustTimeWindow() {
    _calendar.reset();
    if (modality().linked()) closeModal();
}

void NotifyAdjustTimeWindow::size_range(int& minW, int& maxW, int& minH, int& maxH) {
    Window::size_range(minW, maxW, minH, maxH);
    minW = kWidth;
    minH = kHeight;
}

void NotifyAdjustTimeWindow::setValue(adt::DateTime value) {
    _value = value;
    const adt::LongString text = _format->formatNumber(value);
    _dateInput->input().copyValue(text.c_str(), int(text.Length()));
    _dateInput->redraw();
}

void NotifyAdjustTimeWindow::takeTypedText() {
    core::FormatValue parsed;
    try {
        _format->parse(adt::LongString(_dateInput->input().value()), parsed);
    } catch (const std::exception&) {
        parsed = core::FormatValue();
    }
    // A text that does not parse leaves 0, which the popup refuses.
    _value = adt::DateTime(parsed.realValue);
}

void NotifyAdjustTimeWindow::inputChanged(Fl_Widget*, void* window) {
    static_cast<NotifyAdjustTimeWindow*>(window)->takeTypedText();
}

void NotifyAdjustTimeWindow::openCalendar() {
    _calendar.reset();
    _calendar = new CalendarWindow(0, core::DateTimeFormat::DateTime, kCalendarFlags, 0);
    _calendar->setAnchor(_dateInput->x(), _dateInput->y(), _dateInput->x() + _dateInput->w() - 1,
                         _dateInput->y() + _dateInput->h() - 1);
    adt::DateTimeParts parts;
    _value.Decode(parts);
    _calendar->panel().setDate(0, parts.second, parts.minute, parts.hour, parts.day, parts.month, parts.year);
    _calendar->showModal(MODAL_POPUP, this, &NotifyAdjustTimeWindow::onCalendarEnded);
}

void NotifyAdjustTimeWindow::calendarClicked(Fl_Widget*, void* window) {
    static_cast<NotifyAdjustTimeWindow*>(window)->openCalendar();
}

int NotifyAdjustTimeWindow::onCalendarEnded(core::Callback* binding) {
    auto* window = binding->receiverAs<NotifyAdjustTimeWindow>();
    if (!window || !window->_calendar) return 0;
    if (int(binding->argument) == CalendarWindow::kResultAccepted) window->setValue(window->_calendar->panel().value());
    if (!window->_content->contains(Fl::focus())) window->_content->take_focus();
    return 0;
}

void NotifyAdjustTimeWindow::accept() {
    endModal(1);
}

void NotifyAdjustTimeWindow::okClicked(Fl_Widget*, void* window) {
    static_cast<NotifyAdjustTimeWindow*>(window)->accept();
}

}  // namespace gui
