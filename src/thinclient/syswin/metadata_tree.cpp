// The metadata tree's rows: construction, layout, selection, keyboard,
// pointer and type-ahead.
#include "syswin/metadata_tree.h"

#include <algorithm>
#include <cstdio>

#include "core/core_strings.h"
#include "core/user_ui_settings.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/run_state.h"
#include "syswin/message_dialogs.h"
#include "syswin/metadata_tree_bookmarks.h"

namespace gui {

int32_t defaultTreeAction(int32_t type) {
    switch (type) {
        case 3: case 4: case 11: case 42: case 57: return 1;
        case 14: case 24: return 119;
        default: return 0;
    }
}

int32_t defaultControlAction(int32_t type) {
    switch (type) {
        case 3: case 4: case 42: case 57: return 1;
        case 11: case 14: case 24: return 2;
        default: return 0;
    }
}

MtdTreeBase::MtdTreeBase(core::ConnectionSeam* const* connection)
    : Widget<Fl_Widget>(static_cast<Fl_Group*>(nullptr)), Scrollable(this), _connection(connection) {
    _recentIds.setCount(5);
    for (double& id : _recentIds) id = 0;
    setWidgetAlign(WIDGET_ALIGN_CLIENT);
    box(FL_FLAT_BOX);
    color(FL_WHITE);
    // The first tree of the run starts loading the shared bookmarks.
    Bookmarks::instance();
}

MtdTreeBase::~MtdTreeBase() {
    Fl::remove_timeout(nodeDetailsRetry, this);
    detachAllRequests();
}

core::MetadataNode* MtdTreeBase::selectedNode() const {
    if (_currentRow < 0 || uint32_t(_currentRow) >= _rows.count()) return nullptr;
    return _rows[uint32_t(_currentRow)];
}

int32_t MtdTreeBase::rowOf(double id) const {
    for (int32_t i = int32_t(_rows.count()) - 1; i >= 0; --i)
        if (_rows[uint32_t(i)]->id == id) return i;
    return -1;
}

int MtdTreeBase::rowTop(int32_t row) const {
    return y() + clientTop() + (row - _topRow) * _rowHeight;
}

int MtdTreeBase::expanderLeft(int32_t row) const {
    const core::MetadataNode* node = _rows[uint32_t(row)];
    return x() + clientLeft() + _indent * (node->depth - 1) + (_indent - kExpanderSize) / 2;
}

void MtdTreeBase::initTree() {
    createRoot();
    relayout(FL_LAYOUT_ALL);
    fl_font(labelfont(), labelsize());
    const int textHeight = fl_height();
    _rowHeight = std::max(textHeight + 3, int(kMinRowHeight));
    if (runState().mobile) {
        _rowExtra = textHeight;
        _rowHeight += _rowExtra;
    }
}

void MtdTreeBase::createRoot() {
    _root = std::make_unique<core::MetadataNode>(_connection);
    _root->id = core::userUiSettings.rootNodeId;
    _root->requestInfo();
    _root->setExpanded(true);
    _rootVersion = -1;
}

void MtdTreeBase::activateNode(core::MetadataNode* node) {
    if (node && node->type == 0 && node->parent) node->setExpanded(!node->isExpanded());
    setCursor(0);
    relayout(FL_LAYOUT_ALL);
    redraw();
}

void MtdTreeBase::rebuildRows() {
    // The same rows as the node layer's visible-node collection, walked
    // without recursion into the kept buffer: a long expanded tree is
    // rebuilt on every structural change.
    _rows.setCount(0);
    if (!_root) return;
    _root->depth = 0;
    _walkStack.clear();
    // The root itself has no row: its children are the top level.
    for (int32_t i = _root->childCount() - 1; i >= 0; --i) _walkStack.push_back(_root->child(i));
    while (!_walkStack.empty()) {
        core::MetadataNode* node = _walkStack.back();
        _walkStack.pop_back();
        node->depth = node->parent ? node->parent->depth + 1 : 1;
        _rows.add(node);
        if (!node->isExpanded()) continue;
        for (int32_t i = node->childCount() - 1; i >= 0; --i) _walkStack.push_back(node->child(i));
    }
    _rootVersion = _root->changeCount;
}

void MtdTreeBase::resize(int x, int y, int w, int h) {
    Widget<Fl_Widget>::resize(x, y, w, h);
    relayout(FL_LAYOUT_ALL);
}

void MtdTreeBase::layout() {
    if (!_root) initTree();
    const bool rebuildAll = (layout_damage() & FL_LAYOUT_ALL) != 0;
    Widget<Fl_Widget>::layout();
    if (!_gotoPath.isEmpty()) followGotoPath();
    else if (!_pendingPaths.empty()) walkPendingPaths();
    else if (requestCount() == 0) _ready = true;

    if (rebuildAll || _root->changeCount != _rootVersion) rebuildRows();
    const int clientH = h() - nonClientHeight();
    _pageRows = clientH / _rowHeight + (clientH % _rowHeight > 2 ? 1 : 0);
    const int32_t count = int32_t(_rows.count());
    _topRow = std::clamp(_topRow, 0, std::max(0, count - 1));
    if (_currentRow >= count && count > 0) {
        _currentRow = count - 1;
        selectionChanged();
    } else if (_currentRow < 0) {
        _currentRow = 0;
        selectionChanged();
    }
    updateScrollBar();
}

void MtdTreeBase::updateScrollBar() {
    setVertTotal(int(_rows.count()));
    setVertPage(std::max(0, _pageRows - 1));
    setVertPos(_topRow);
}

void MtdTreeBase::doVertScroll(int position) {
    _topRow = std::clamp(position, 0, std::max(0, int32_t(_rows.count()) - 1));
    setVertPos(_topRow);
    redraw();
}

void MtdTreeBase::selectRow(int32_t index, bool resetSearch) {
    const int32_t count = int32_t(_rows.count());
    index = count == 0 ? 0 : std::clamp(index, 0, count - 1);
    const bool inView = _topRow <= index && index < std::min(count, _topRow + _pageRows - 1);
    // Before the first layout the page is unknown: nothing to centre in.
    if (_pageRows <= 0) _topRow = std::min(_topRow, index);
    else if (!inView) _topRow = std::max(0, index - std::max(1, _pageRows / 2));
    if (resetSearch) _searchText = adt::LongString();
    if (index != _currentRow) {
        _currentRow = index;
        selectionChanged();
    }
    updateScrollBar();
    redraw();
}

void MtdTreeBase::moveSelection(int32_t delta) {
    const int32_t count = int32_t(_rows.count());
    if (count == 0) return;
    const int32_t target = std::clamp(_currentRow + delta, 0, count - 1);
    if (target < _topRow) _topRow = target;
    else if (target >= _topRow + _pageRows - 1) _topRow = std::max(0, target - (_pageRows - 2));
    _searchText = adt::LongString();
    if (target != _currentRow) {
        _currentRow = target;
        selectionChanged();
    }
    updateScrollBar();
    redraw();
}

void MtdTreeBase::typeAhead(const char* text) {
    adt::StringBuffer typed;
    typed.Append(_searchText).Append(text);
    _searchText = typed;
    const int32_t count = int32_t(_rows.count());
    for (int32_t i = std::max(0, _currentRow); i < count; ++i) {
        if (core::startsWithTextNoCase(_rows[uint32_t(i)]->caption(), _searchText)) {
            selectRow(i, false);
            return;
        }
    }
}

namespace {

int treeDigitOf(int key) {
    if (key >= '0' && key <= '9') return key - '0';
    return -1;
}

}  // namespace

int MtdTreeBase::handleKey() {
    const int key = Fl::event_key();
    const bool ctrl = Fl::event_state(FL_CTRL) != 0;
    const bool shift = Fl::event_state(FL_SHIFT) != 0;
    const bool alt = Fl::event_state(FL_ALT) != 0;
    const int32_t count = int32_t(_rows.count());
    core::MetadataNode* node = selectedNode();
    const int digit = treeDigitOf(key);
    if (digit >= 0 && ctrl && !alt) {
        if (shift) {
            if (node && node->id != 0) Bookmarks::instance().set(digit, node->id);
        } else {
            gotoNode(Bookmarks::instance().get(digit), false);
        }
        return 1;
    }
    if (ctrl && !shift && !alt && (key == 'g' || key == 'G')) {
        _gotoDialog.open(this, [](core::Callback* binding) {
            if (auto* tree = binding->receiverAs<MtdTreeBase>()) tree->gotoDialogClosed(tree->_gotoDialog.result());
            return 0;
        });
        return 1;
    }
    if (ctrl && !shift && !alt && (key == 'i' || key == 'I')) {
        showNodeDetails();
        return 1;
    }
    if (ctrl && alt && (key == 'q' || key == 'Q' || key == 'w' || key == 'W')) {
        if (requestInspectorHook) requestInspectorHook(key == 'q' || key == 'Q');
        return 1;
    }
    switch (key) {
        case FL_Enter:
        case FL_KP_Enter:
            if (node) activateNode(node);
            return 1;
        case FL_Left:
            if (!node) return 1;
            if (node->parent && node->isExpanded() && mayHaveChildren(node)) {
                node->setExpanded(false);
                relayout(FL_LAYOUT_ALL);
                redraw();
            } else if (node->parent) {
                const int32_t parentRow = rowOf(node->parent->id);
                if (parentRow >= 0) selectRow(parentRow, true);
                else moveSelection(-1);
            }
            return 1;
        case FL_Right:
            if (!node || childrenLoading(node)) return 1;
            if (!node->isExpanded() && mayHaveChildren(node)) {
                node->setExpanded(true);
                relayout(FL_LAYOUT_ALL);
                redraw();
            } else {
                moveSelection(1);
            }
            return 1;
        case FL_Up:
        case FL_Down:
            if (shift || ctrl || alt) return 0;
            moveSelection(key == FL_Up ? -1 : 1);
            return 1;
        case FL_Page_Up:
        case FL_Page_Down: {
            if (shift || alt) return 0;
            if (ctrl) {
                if (key == FL_Page_Up) selectRow(0, true);
                else goto end;
                return 1;
            }
            const int32_t step = std::max(1, _pageRows - 1);
            int32_t target = _currentRow + (key == FL_Page_Up ? -step : step);
            if (target < 0) {
                selectRow(0, true);
                return 1;
            }
            int32_t top = std::max(0, target - _pageRows / 2);
            if (key == FL_Page_Down && top > count - _pageRows + 1) goto end;
            target = std::min(target, count - 1);
            _topRow = top;
            selectRow(target, true);
            return 1;
        }
        case FL_Home:
            selectRow(0, true);
            return 1;
        case FL_End:
        end:
            _topRow = std::max(0, count - _pageRows + 1);
            selectRow(count - 1, true);
            return 1;
        case FL_Menu:
            showContextMenu();
            return 1;
        case FL_F + 5:
            if (node) {
                node->refreshChildren();
                relayout(FL_LAYOUT_ALL);
                redraw();
            }
            return 1;
        default:
            break;
    }
    const char* text = Fl::event_text();
    if (!Fl::event_state(FL_CTRL | FL_ALT | FL_META) && text && static_cast<unsigned char>(text[0]) >= 0x20 &&
        text[0] != 0x7F) {
        typeAhead(text);
        return 1;
    }
    return 0;
}

int MtdTreeBase::expanderBoxAt(int32_t row, int px, int py) const {
    if (row < 0 || uint32_t(row) >= _rows.count()) return 0;
    const int top = rowTop(row);
    int left = expanderLeft(row), boxTop = top + (_rowHeight - kExpanderSize) / 2;
    int boxW = kExpanderSize, boxH = kExpanderSize;
    if (runState().mobile) {
        left = x() + clientLeft() + _indent * (_rows[uint32_t(row)]->depth - 1);
        boxW = 2 * _indent;
        boxH = _rowHeight / 2;
        boxTop = top + (_rowHeight - boxH) / 2;
    }
    return px >= left && px < left + boxW && py >= boxTop && py < boxTop + boxH;
}

void MtdTreeBase::handleClick() {
    if (Fl::event_button() != 1) return;
    const int py = Fl::event_y(), px = Fl::event_x();
    const int32_t row = _topRow + (py - (y() + clientTop())) / _rowHeight;
    if (py < y() + clientTop() || row < 0 || uint32_t(row) >= _rows.count()) return;
    selectRow(row, true);
    core::MetadataNode* node = _rows[uint32_t(row)];
    const bool inExpander = expanderBoxAt(row, px, py) != 0;
    if (Fl::event_clicks() > 0) {
        if (!inExpander) activateNode(node);
        return;
    }
    const int iconLeft = x() + clientLeft() + _indent * node->depth;
    const int iconTop = rowTop(row) + (_rowHeight - kIconSize) / 2;
    if (node->imageId >= 0 && px >= iconLeft && px < iconLeft + kIconSize && py >= iconTop &&
        py < iconTop + kIconSize) {
        activateNode(node);
    } else if (inExpander && mayHaveChildren(node) && !childrenLoading(node) && node->parent) {
        node->setExpanded(!node->isExpanded());
        relayout(FL_LAYOUT_ALL);
        redraw();
    }
}

int MtdTreeBase::handle(int event) {
    if (handleScrollBars(*this, event)) return 1;
    switch (event) {
        case FL_FOCUS:
        case FL_UNFOCUS:
            redraw();
            return 1;
        case FL_ENTER:
            setCursor(0);
            return 1;
        case FL_PUSH:
            if (Fl::focus() != this) Fl::focus(this);
            handleClick();
            return 1;
        case FL_RELEASE:
            if (Fl::event_button() == 3) showContextMenu();
            return 1;
        case FL_MOUSEWHEEL: {
            const int32_t limit = std::max(0, int32_t(_rows.count()) - _pageRows + 1);
            _topRow = std::clamp(_topRow + Fl::event_dy(), 0, limit);
            updateScrollBar();
            redraw();
            return 1;
        }
        case FL_MOVE: {
            const int py = Fl::event_y(), px = Fl::event_x();
            const int32_t row = _topRow + (py - (y() + clientTop())) / _rowHeight;
            int kind = 0, hover = -1;
            if (py >= y() + clientTop() && row >= 0 && uint32_t(row) < _rows.count()) {
                core::MetadataNode* node = _rows[uint32_t(row)];
                const int iconLeft = x() + clientLeft() + _indent * node->depth;
                if (node->imageId >= 0 && px >= iconLeft && px < iconLeft + kIconSize) kind = 31;
                if (expanderBoxAt(row, px, py)) hover = row;
            }
            if (hover != _hoverExpander) {
                _hoverExpander = hover;
                redraw();
            }
            setCursor(kind);
            return 1;
        }
        case FL_KEYBOARD:
            return handleKey();
        default:
            return Widget<Fl_Widget>::handle(event);
    }
}

void MtdTreeBase::gotoDialogClosed(int result) {
    if (result == 1) gotoEnteredId();
}

bool MtdTreeBase::gotoEnteredId() {
    const adt::LongString text = _gotoDialog.enteredText();
    const char* p = text.c_str();
    while (*p && !(*p >= '0' && *p <= '9')) ++p;
    if (!*p) {
        showWarning("Невозможно извлечь число из текста", text.c_str());
        return false;
    }
    double id = 0;
    for (; *p >= '0' && *p <= '9'; ++p) id = id * 10 + (*p - '0');
    gotoNode(id, false);
    return true;
}

void MtdTreeBase::showNodeDetails() {
    core::MetadataNode* node = selectedNode();
    if (!node) return;
    DebugAlert alert;
    alert.addNumber("node-id", node->id);
    if (node->isSymLink) alert.addNumber("ref-id", node->symlinkTargetId);
    alert.addNumber("node-type", node->type);
    char mask[16];
    std::snprintf(mask, sizeof mask, "%x", unsigned(node->accessMask));
    alert.add("access-mask", mask);
    // The fixed-pitch face may still be loading: try again on the next
    // pass of the loop.
    if (!alert.show()) Fl::add_timeout(0, nodeDetailsRetry, this);
}

void MtdTreeBase::nodeDetailsRetry(void* tree) {
    static_cast<MtdTreeBase*>(tree)->showNodeDetails();
}

}  // namespace gui
