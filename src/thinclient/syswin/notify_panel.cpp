// The notification tree: its lines and rows from the model, and the
// commands that change the model (execute, delete, read, show/hide the
// postponed ones, history).
#include "syswin/notify_panel.h"

#include <algorithm>

#include "adt/adt_assert.h"
#include "core/node_info_cache.h"
#include "gui/fltk/Fl.h"
#include "gui/style_grid.h"
#include "syswin/confirm_dialogs.h"
#include "syswin/notify_commands.h"
#include "syswin/notify_history_window.h"
#include "syswin/notify_openers.h"
#include "syswin/notify_panel_owner.h"
#include "syswin/notify_time_text.h"

namespace gui {

namespace {

constexpr const char* kNotifyHistoryEmptyCaption = "Оповещения пользователя";
constexpr const char* kNotifyHistoryEmptyText = "История пуста";

}  // namespace

NotifyPanel::NotifyPanel(notify::Notifications* model)
    : Grid(nullptr), _model(model ? model : &notify::Notifications::instance()) {
    _column = GridColumn::create();
    _column->flags |= GridColumn::kStretchable;
    _column->minWidth = 1;
    addColumn(_column);
    rebuildColumns();
    _flags |= kOptions;
    box(FL_FLAT_BOX);
    color(Fl_Color(style()._color));
    _menuItems.tables.add(notifyContextTable());
    _contextMenu = &_popupMenu;
    _popupMenu.onPopup.bind(this, &NotifyPanel::onMenuOpening);
    _popupMenu.onItemSelected.bind(this, &NotifyPanel::onMenuChosen);
}

NotifyPanel::~NotifyPanel() {
    Fl::remove_timeout(&NotifyPanel::executeRetry, this);
    _contextMenu = nullptr;
}

NotifyPanelOwner* NotifyPanel::notifyWindow() const {
    for (Fl_Widget* w = parent(); w; w = w->parent())
        if (auto* owner = dynamic_cast<NotifyPanelOwner*>(w)) return owner;
    return nullptr;
}

// ------------------------------------------------------------------ lines

void NotifyPanel::rebuildLines() {
    _curRow = 0;
    setRowCount(0);
    _topRow = 0;
    _lines.clear();
    _rows.clear();
    const notify::TopicList& topics = _model->topics();
    for (uint32_t t = 0; t < topics.count(); ++t) {
        const int32_t topicIdx = int32_t(_lines.count());
        NotifyLine& topicLine = _lines.add();
        topicLine.idx = topicIdx;
        topicLine.level = 1;
        topicLine.topic = topics[t];
        int32_t added = 0;
        for (const notify::NotifyPtr& n : topics[t]->notifies()) {
            if (n->isPostponed() && !_showPostponed) continue;
            NotifyLine& line = _lines.add();
            line.idx = int32_t(_lines.count() - 1);
            line.parentIdx = topicIdx;
            line.level = 2;
            line.notify = n;
            line.expanded = false;
            ++added;
        }
        if (added > 0) _lines[_lines.count() - 1].isLast = true;
        _lines[size_t(topicIdx)].hasChildren = added > 0;
        _lines[size_t(topicIdx)].count = added;
    }
    for (uint32_t i = _lines.count(); i-- > 0;) {
        if (_lines[i].level != 1) continue;
        _lines[i].isLast = true;
        break;
    }
    // Fresh lines have no row yet, so the rows are always refilled.
    rebuildRows(false);
    relayout(kLayoutColumns | kLayoutRows | kLayoutRecompute);
}

void NotifyPanel::rebuildRows(bool keepSelection) {
    const int currentLineIdx = rowToLine(_curRow);
    bool changed = false;
    int next = 0;
    for (uint32_t i = 0; i < _lines.count(); ++i) {
        NotifyLine& line = _lines[i];
        bool shown = true;
        for (int32_t p = line.parentIdx; p >= 0; p = _lines[size_t(p)].parentIdx)
            if (!_lines[size_t(p)].expanded) shown = false;
        const int32_t row = shown ? next++ : -1;
        if (line.row != row) changed = true;
        line.row = row;
    }
    if (!changed) return;
    _rows.clear();
    for (uint32_t i = 0; i < _lines.count(); ++i)
        if (_lines[i].row >= 0) _rows.add(int32_t(i));
    setRowCount(int(_rows.count()));
    if (keepSelection && currentLineIdx >= 0) {
        int row = 0;
        for (int32_t l = currentLineIdx; l >= 0; l = _lines[size_t(l)].parentIdx) {
            if (_lines[size_t(l)].row >= 0) {
                row = _lines[size_t(l)].row;
                break;
            }
        }
        _curRow = row;
    }
    _curRow = std::max(0, std::min(_curRow, rowCount() - 1));
    if (visible_r()) updateVertScroll(true);
    redraw();
}

int NotifyPanel::rowToLine(int row) const {
    if (row < 0 || row >= int(_rows.count())) return -1;
    const int32_t line = _rows[size_t(row)];
    return line >= 0 && line < int32_t(_lines.count()) ? line : -1;
}

const NotifyLine* NotifyPanel::currentLine() const {
    const int line = rowToLine(_curRow);
    return line < 0 ? nullptr : &_lines[size_t(line)];
}

bool NotifyPanel::isNotifyLine() const {
    const NotifyLine* line = currentLine();
    return line && line->notify;
}

notify::NotifyPtr NotifyPanel::currentNotify() const {
    const NotifyLine* line = currentLine();
    return line ? line->notify : notify::NotifyPtr();
}

const adt::LongString& NotifyPanel::lineText(const NotifyLine& line) const {
    static const adt::LongString kNone;
    if (line.topic) return line.topic->caption();
    if (line.notify) return line.notify->text();
    return kNone;
}

void NotifyPanel::setExpanded(int line, bool expanded) {
    if (line < 0 || line >= int(_lines.count())) return;
    _lines[size_t(line)].expanded = expanded;
    rebuildRows(true);
}

// --------------------------------------------------------------- commands

void NotifyPanel::executeCurrent() {
    const notify::NotifyPtr n = currentNotify();
    if (!n) return;
    n->setState(notify::NotifyRead);
    NotifyPanelOwner* owner = notifyWindow();
    if (owner) owner->updateCounts();
    _model->saveList();
    redraw();
    if (!(n->nodeId() > 0)) return;
    if (n->launchText().IsEmpty()) {
        if (notify::NotifyOpeners::openNode) notify::NotifyOpeners::openNode(n->nodeId(), 0);
        if (owner) owner->closeWithResult(kResultExecuted);
        return;
    }
    core::NodeInfo node;
    if (notify::describeNotifyNode(n->nodeId(), node) == core::CachePending) {
        Fl::add_timeout(0.0, &NotifyPanel::executeRetry, this);
        return;
    }
    // A failed description goes to the main window as it is: it decides.
    const bool retry = notify::NotifyOpeners::openObject &&
                       notify::NotifyOpeners::openObject(node, n->launchText(), n->params(), false, adt::LongString());
    if (retry) {
        Fl::add_timeout(0.0, &NotifyPanel::executeRetry, this);
        return;
    }
    if (owner) owner->closeWithResult(kResultExecuted);
}

void NotifyPanel::executeRetry(void* panel) {
    static_cast<NotifyPanel*>(panel)->executeCurrent();
}

bool NotifyPanel::activateCurrentRow() {
    executeCurrent();
    return true;
}

void NotifyPanel::deleteCurrentTopic(int line) {
    const notify::TopicPtr topic = _lines[size_t(line)].topic;
    notify::TopicList& topics = _model->topics();
    for (uint32_t i = 0; i < topics.count(); ++i) {
        if (!topics[i]->sameIdentity(topic->id(), topic->unlisted())) continue;
        topics.deleteAt(i);
        break;
    }
}

void NotifyPanel::afterModelChange(bool withPostponed) {
    rebuildLines();
    if (NotifyPanelOwner* owner = notifyWindow()) owner->updateCounts();
    if (withPostponed) _model->savePostponed();
    _model->saveList();
}

void NotifyPanel::deleteCurrent() {
    const int remembered = _curRow;
    const int line = rowToLine(_curRow);
    if (line < 0) return;
    if (_lines[size_t(line)].topic) {
        deleteCurrentTopic(line);
        afterModelChange(true);
    } else {
        _model->removeNotification(_lines[size_t(line)].notify);
        afterModelChange(false);
    }
    // No confirmation: the row below moves up into the current place.
    _curRow = std::max(0, std::min(remembered, rowCount() - 1));
    updateReceivedLabel();
    redraw();
}

void NotifyPanel::markCurrentRead() {
    const notify::NotifyPtr n = currentNotify();
    if (!n || n->isPostponed()) return;
    n->setState(notify::NotifyRead);
    if (NotifyPanelOwner* owner = notifyWindow()) owner->updateCounts();
    _model->saveList();
    redraw();
}

void NotifyPanel::toggleShowPostponed() {
    _showPostponed = !_showPostponed;
    if (NotifyPanelOwner* owner = notifyWindow()) {
        owner->updateToolbar();
        owner->refresh();
    }
}

void NotifyPanel::showHistory() {
    const notify::NotifyPtr n = currentNotify();
    if (!n) return;
    if (n->versions().isEmpty()) {
        ConfirmDialogParams params;
        params.caption = kNotifyHistoryEmptyCaption;
        params.text = kNotifyHistoryEmptyText;
        params.firstText = "ОК";
        params.icon = ALERT_NOTICE;
        params.buttonSet = ConfirmDialogParams::kFirstOnly;
        auto* dialog = new ConfirmDialog(params);
        dialog->setModal(true);
        // Nobody keeps the answer: the dialog goes once it ends.
        dialog->resultCallback().bind(dialog, &QuestionDialog::deleteWhenEnded);
        return;
    }
    _historyWindow.reset();
    _historyWindow = new NotifyHistoryWindow(n);
    _historyWindow->showDialog(nullptr, nullptr);
}

void NotifyPanel::updateReceivedLabel() {
    NotifyPanelOwner* owner = notifyWindow();
    if (!owner) return;
    owner->updateToolbar();
    if (const notify::NotifyPtr n = currentNotify())
        owner->showReceived(notify::notifyTimeText(n->received(), true));
    else
        owner->hideReceived();
}

void NotifyPanel::currentCellChanged() {
    updateReceivedLabel();
}

void NotifyPanel::runCommand(int command) {
    switch (command) {
        case NotifyExecute:
            executeCurrent();
            break;
        case NotifyDelete:
            deleteCurrent();
            break;
        case NotifyHistory:
            showHistory();
            break;
        case NotifyTogglePostponed:
            toggleShowPostponed();
            break;
        case NotifyMarkRead:
            markCurrentRead();
            break;
        case NotifyPostpone1Min:
        case NotifyPostpone10Min:
        case NotifyPostpone30Min:
        case NotifyPostpone1Hour:
        case NotifyPostponeManual:
            if (NotifyPanelOwner* owner = notifyWindow()) owner->runPostponeCommand(command);
            break;
        default:
            break;
    }
}

}  // namespace gui
