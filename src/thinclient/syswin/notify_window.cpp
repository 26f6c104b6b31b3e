// The notification popup: its layout, toolbar, counts, received label and
// postponing.
#include "syswin/notify_window.h"

#include <utility>

#include "adt/adt_strings.h"
#include "core/local_clock.h"
#include "gui/chrome_tabs_fixed.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/gui_colors.h"
#include "gui/gui_label.h"
#include "gui/toolbar_bar.h"
#include "gui/toolbar_button.h"
#include "syswin/message_dialogs.h"
#include "syswin/notify_adjust_time_window.h"
#include "syswin/notify_centre.h"
#include "syswin/notify_commands.h"
#include "syswin/notify_panel.h"

namespace gui {

namespace {

constexpr const char* kNotifyTooEarlyText =
    "Установка не будет выполнена, т.к. дата для отложенного запуск раньше, чем сейчас.";

// The toolbar index of a command (toolbar order 1, 2, 4, 5, 3).
int notifyToolbarIndex(int command) {
    const MenuItem* records = notifyToolbarRecords();
    for (int i = 0; i < kNotifyToolbarCount; ++i)
        if (records[i].id == command) return i;
    return -1;
}

void dockNotifyChild(Fl_Widget* w, uint32_t side) {
    if (auto* a = dynamic_cast<Alignable*>(w)) a->setWidgetAlign(side);
}

}  // namespace

NotifyWindow::NotifyWindow(const char* caption, int x, int y, int w, int h, notify::Notifications* model)
    : Window(adt::LongString(caption), kWindowFlags),
      _model(model ? model : &notify::Notifications::instance()) {
    const int W = workWidth(), H = workHeight();
    if (w < 0) w = W * 5 / 16;
    if (h < 0) h = H * 2 / 3;
    size(w, h);
    if (x < 0) x = W - w - 2;
    if (y < 0) y = (H - h) / 3;
    moveTo(x, y);

    _content = new Group();
    _content->setPadding(kContentInset, 0);
    dockNotifyChild(_content, WIDGET_ALIGN_CLIENT);
    _panel = new NotifyPanel(_model);
    dockNotifyChild(_panel, WIDGET_ALIGN_CLIENT);
    _content->add(_panel);
    add(_content);

    const int barHeight = 2 * fl_height(labelfont(), labelsize());
    _receivedBar = new NotifyBar(kReceivedMargin);
    _countsBar = new NotifyBar(kCountsMargin);
    _receivedLabel = new Label();
    _countsLabel = new Label();
    for (auto [bar, label] : {std::pair{_receivedBar, _receivedLabel}, std::pair{_countsBar, _countsLabel}}) {
        bar->setPadding(kBarInset, 0);
        bar->resize(0, 0, w, barHeight);
        dockNotifyChild(bar, WIDGET_ALIGN_BOTTOM);
        label->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
        label->color(Colors::clNone);
        label->labelsize(labelsize());
        dockNotifyChild(label, WIDGET_ALIGN_CLIENT);
        bar->add(label);
        add(bar);
    }
    _receivedBar->hide();

    _toolbar = new Toolbar();
    ToolbarItem* item = _toolbar->newItem(kToolbarName);
    const MenuItem* records = notifyToolbarRecords();
    for (int i = 0; i < kNotifyToolbarCount; ++i)
        _buttons[i] = static_cast<ToolbarButton*>(item->addButton(&records[i]));
    dockNotifyChild(_toolbar, WIDGET_ALIGN_TOP);
    _toolbar->onCommand.bind(this, &NotifyWindow::onToolbarCommand);
    _toolbar->onStateQuery.bind(this, &NotifyWindow::onToolbarState);
    _toolbar->arrangeItems();
    insert(*_toolbar, 0);

    _postponeItems.tables.add(notifyPostponeTable());
    _postponeMenu.onPopup.bind(this, &NotifyWindow::onPostponeOpening);
    _postponeMenu.onItemSelected.bind(this, &NotifyWindow::onPostponeChosen);

    _panel->rebuildLines();
    updateCounts();
    updateToolbar();
    layout_damage(FL_LAYOUT_ALL);
}

NotifyWindow::~NotifyWindow() {
    _adjustTime.reset();
    if (modality().linked()) closeModal();
}

notify::NotifyPopup* NotifyWindow::make(const char* caption, int x, int y, int w, int h) {
    return new NotifyWindow(caption, x, y, w, h);
}

void NotifyWindow::popupGeometry(int& px, int& py, int& pw, int& ph) const {
    px = x();
    py = y();
    pw = w();
    ph = h();
}

ToolbarButton* NotifyWindow::button(int command) const {
    const int index = notifyToolbarIndex(command);
    return index < 0 ? nullptr : _buttons[index];
}

// ------------------------------------------------------------ the labels

void NotifyWindow::updateCounts() {
    int topics = 0, unread = 0;
    unsigned all = 0;
    _model->count(topics, all, unread);
    adt::StringBuffer text;
    text.Append("Тем: ").Append(topics).Append("\tОповещений: ").Append(unread).Append('/').Append(all);
    _countsLabel->copy_label(adt::LongString(text).c_str());
    if (ChromeNotifyButton* b = _model->button()) b->setTooltipText(_model->summaryText().c_str());
    _countsLabel->redraw();
}

void NotifyWindow::showReceived(const adt::LongString& text) {
    _receivedLabel->copy_label(text.c_str());
    if (!_receivedBar->visible()) {
        _receivedBar->show();
        relayout(FL_LAYOUT_ALL);
    }
    redraw();
}

void NotifyWindow::hideReceived() {
    if (!_receivedBar->visible()) return;
    _receivedBar->hide();
    relayout(FL_LAYOUT_ALL);
    redraw();
}

void NotifyWindow::refresh() {
    _panel->rebuildLines();
    updateCounts();
    _panel->updateReceivedLabel();
}

// ----------------------------------------------------------- the toolbar

void NotifyWindow::updateToolbar() {
    if (!_buttons[0]) return;
    const bool onNotify = _panel->isNotifyLine();
    bool changed = false;
    for (int command : {NotifyExecute, NotifyHistory, NotifyPostpone}) button(command)->setEnabled(&changed, onNotify);
    for (int command : {NotifyDelete, NotifyTogglePostponed}) button(command)->setEnabled(&changed, true);
    button(NotifyTogglePostponed)->checked = _panel->showPostponed();
    _toolbar->markChanged();
    if (changed) _toolbar->arrangeItems();
    _toolbar->redraw();
}

int NotifyWindow::onToolbarState(core::Callback* binding) {
    auto* window = binding->receiverAs<NotifyWindow>();
    auto* b = dynamic_cast<ToolbarButton*>(binding->sender);
    if (window && b) b->checked = b == window->button(NotifyTogglePostponed) && window->_panel->showPostponed();
    return 0;
}

int NotifyWindow::onToolbarCommand(core::Callback* binding) {
    if (auto* window = binding->receiverAs<NotifyWindow>()) window->runCommand(int32_t(binding->argument));
    return 0;
}

void NotifyWindow::runCommand(int32_t command) {
    switch (command) {
        case NotifyExecute:
            _panel->executeCurrent();
            break;
        case NotifyDelete:
            _panel->deleteCurrent();
            break;
        case NotifyHistory:
            _panel->showHistory();
            break;
        case NotifyPostpone: {
            ToolbarButton* b = button(NotifyPostpone);
            _postponeMenu.requestPopup(b->x(), b->y() + b->h());
            break;
        }
        case NotifyTogglePostponed:
            _panel->toggleShowPostponed();
            break;
        default:
            break;
    }
}

// ------------------------------------------------------------ postponing

int NotifyWindow::onPostponeOpening(core::Callback* binding) {
    auto* window = binding->receiverAs<NotifyWindow>();
    if (!window) return 0;
    window->_postponeItems.clear();
    window->_postponeItems.build();
    window->_postponeMenu.items = window->_postponeItems.data();
    window->_postponeMenu.showAtAnchor();
    return 0;
}

int NotifyWindow::onPostponeChosen(core::Callback* binding) {
    auto* window = binding->receiverAs<NotifyWindow>();
    const auto* item = reinterpret_cast<const MenuItem*>(binding->argument);
    if (window && item) window->runPostponeCommand(item->id);
    return 0;
}

void NotifyWindow::runPostponeCommand(int command) {
    if (command == NotifyPostponeManual) {
        openAdjustTime();
        return;
    }
    adt::DateTimeParts parts;
    core::localNow().Decode(parts);
    switch (command) {
        case NotifyPostpone1Min:
            parts.minute += 1;
            break;
        case NotifyPostpone10Min:
            parts.minute += 10;
            break;
        case NotifyPostpone30Min:
            parts.minute += 30;
            break;
        case NotifyPostpone1Hour:
            parts.hour += 1;
            break;
        default:
            return;
    }
    // A part beyond its range carries into the next hour or day.
    postponeCurrent(adt::DateTime(parts));
}

void NotifyWindow::postponeCurrent(adt::DateTime until) {
    const notify::NotifyPtr n = _panel->currentNotify();
    if (!n) return;
    n->postpone(until);
    _model->savePostponed();
    _panel->rebuildLines();
    updateCounts();
    _panel->updateReceivedLabel();
    _model->saveList();
}

void NotifyWindow::openAdjustTime() {
    _adjustTime.reset();
    _adjustTime = new NotifyAdjustTimeWindow(this);
    _adjustTime->showDialog(this, &NotifyWindow::onAdjustTimeEnded);
    _adjustTime->take_focus();
}

int NotifyWindow::onAdjustTimeEnded(core::Callback* binding) {
    auto* window = binding->receiverAs<NotifyWindow>();
    if (!window || !window->_adjustTime) return 0;
    window->_panel->take_focus();
    if (int(binding->argument) != 1) return 0;
    const adt::DateTime chosen = window->_adjustTime->value();
    if (!(double(chosen) > double(core::localNow()))) {
        showError(kNotifyTooEarlyText);
        return 0;
    }
    window->postponeCurrent(chosen);
    return 0;
}

void NotifyWindow::closeWithResult(int result) {
    endModal(result);
    // Shown beside the tabs rather than on the modal chain, nothing else
    // would ever take the popup away.
    if (!modality().linked() && visible()) hide();
}

}  // namespace gui
