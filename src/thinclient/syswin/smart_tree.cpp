// The favourites grid's work: loading and storing, adding, moving,
// removing and renaming lines, the keys, the mouse, the popup menu and
// launching.
#include "syswin/smart_tree.h"

#include <algorithm>

#include "adt/adt_log.h"
#include "adt/adt_tagged.h"
#include "core/core_tasks.h"
#include "core/core_strings.h"
#include "core/node_content_cache.h"
#include "core/node_info_cache.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/style_grid.h"
#include "syswin/confirm_dialogs.h"
#include "syswin/metadata_tree_keys.h"
#include "syswin/tree_window.h"

namespace gui {

namespace {

// Items of the refusal text in the content of node 2.
constexpr uint8_t kRefusalSkippedItem = 27;
constexpr uint8_t kRefusalRecordItem = 202;
constexpr uint8_t kRefusalTextItem = 1;
constexpr uint32_t kAccessBits = 0x80000000u | 0x08000000u;

MenuItem smartTreeMenuItem(int32_t id, const char* text, uint32_t shortcut, int32_t image) {
    MenuItem item;
    item.id = id;
    item.text = text;
    item.shortcut = shortcut;
    item.image = image;
    return item;
}

// The popup menu's rows in order.
const MenuItem kSmartTreeMenu[] = {
    smartTreeMenuItem(SmartTreeGrid::RenameCommand, "Переименовать", FL_F + 2, 0),
    smartTreeMenuItem(SmartTreeGrid::LaunchCommand, "Запустить", 0, SmartTreeGrid::kLaunchIcon),
    smartTreeMenuItem(SmartTreeGrid::NewFolderCommand, "Новая папка", FL_ALT | FL_Insert, 0),
    smartTreeMenuItem(SmartTreeGrid::RemoveCommand, SmartTreeGrid::kRemoveCaption, FL_CTRL | FL_Delete,
                      SmartTreeGrid::kRemoveIcon),
};

// The refusal text stored with node 2: the first tag-1 string of the
// tag-202 record that follows the first tag-27 item; empty when the content
// has none.
adt::LongString storedRefusalText(const adt::MemoryBuffer& content) {
    try {
        adt::TaggedBufferReader reader(content);
        uint8_t tag = reader.NextTag();
        while (tag && tag != kRefusalSkippedItem) {
            reader.SkipTag();
            tag = reader.NextTag();
        }
        if (!tag) return adt::LongString();
        reader.SkipTag();
        if (reader.NextTag() != kRefusalRecordItem) return adt::LongString();
        adt::MemoryTaggedReader record;
        reader.GetTagged(record);
        while (uint8_t item = record.NextTag()) {
            if (item != kRefusalTextItem) {
                record.SkipTag();
                continue;
            }
            adt::LongString text;
            record.GetString(text);
            return text;
        }
    } catch (const std::exception& e) {
        adt::WriteLog(adt::LogWarning, e.what());
    }
    return adt::LongString();
}

}  // namespace

SmartTreeGrid::SmartTreeGrid() : Grid(nullptr) {
    _column = GridColumn::create();
    _column->flags |= GridColumn::kStretchable;
    _column->minWidth = 1;
    addColumn(_column);
    rebuildColumns();
    _flags |= kGridOptions;
    box(FL_FLAT_BOX);
    adt::SharedPtr<GridStyle> own = ownStyle();
    if (own->_copied) own->_color = kBaseColour;
    adt::SharedPtr<GridStyle> applied = own;
    setStyle(applied);
    color(Fl_Color(kBaseColour));
    for (size_t i = 0; i < std::size(kSmartTreeMenu); ++i) _menuItems[i] = kSmartTreeMenu[i];
    _menuItems[std::size(kSmartTreeMenu)] = MenuItem();
    _popupMenu.items = _menuItems;
    _popupMenu.onPopup.bind(this, &SmartTreeGrid::onMenuOpening);
    _popupMenu.onItemSelected.bind(this, &SmartTreeGrid::onMenuChosen);
    _contextMenu = &_popupMenu;
    rebuildRows(false);
}

SmartTreeGrid::~SmartTreeGrid() {
    Fl::remove_timeout(nullptr, this);
    _contextMenu = nullptr;
}

// --- Loading and storing -----------------------------------------------------

void SmartTreeGrid::startLoading() {
    if (_loadingStarted) return;
    _loadingStarted = true;
    _configuration.load(kConfigurationType, nullptr);
}

void SmartTreeGrid::armLoadingPoll() {
    Fl::remove_timeout(&SmartTreeGrid::loadingPoll, this);
    Fl::add_timeout(kLoadingPollSeconds, &SmartTreeGrid::loadingPoll, this);
}

void SmartTreeGrid::loadingPoll(void* grid) {
    auto* self = static_cast<SmartTreeGrid*>(grid);
    if (!self->_configuration.isLoaded()) {
        Fl::add_timeout(kLoadingPollSeconds, &SmartTreeGrid::loadingPoll, grid);
        return;
    }
    self->loadStored();
}

void SmartTreeGrid::loadStored() {
    _tree.reset();
    adt::MemoryBuffer stored;
    _configuration.get(0, adt::LongString(kFavouriteNodesKey), stored);
    try {
        if (stored.Size()) _tree.read(stored.Data(), stored.Size());
    } catch (const std::exception& e) {
        // Left unloaded: nothing is stored over the damaged favourites.
        adt::StringBuffer text;
        text.Append("Избранное не прочитано: ").Append(e.what());
        adt::WriteLog(adt::LogErrorLevel, adt::LongString(text));
        rebuildRows(true);
        redraw();
        return;
    }
    rebuildRows(true);
    _pendingIds.clear();
    for (int32_t i = 0; i < _tree.count(); ++i) {
        const SmartTreeLine& line = _tree[i];
        if (line.level != 2 || !(line.nodeId >= 0)) continue;
        core::NodeInfo info;
        if (core::nodeInfoCache().getNodeInfo(line.nodeId, info) == core::CachePending)
            _pendingIds.push_back(line.nodeId);
    }
    _loaded = true;
    redraw();
}

void SmartTreeGrid::storeFavourites() {
    if (!_loadingStarted || !_loaded || !_configuration.isLoaded() || _readOnly) return;
    adt::MemoryBuffer stream;
    _tree.write(stream);
    _configuration.put(0, adt::LongString(kFavouriteNodesKey), stream);
    _configuration.save();
}

bool SmartTreeGrid::waitingForDescriptions() {
    core::NodeInfo info;
    _pendingIds.erase(std::remove_if(_pendingIds.begin(), _pendingIds.end(),
                                     [&](double id) {
                                         return core::nodeInfoCache().getNodeInfo(id, info) != core::CachePending;
                                     }),
                      _pendingIds.end());
    return !_pendingIds.empty();
}

// --- Owners --------------------------------------------------------------------

MtdTreeBaseGroup* SmartTreeGrid::ownerGroup() const {
    for (Fl_Widget* w = parent(); w; w = w->parent())
        if (auto* group = dynamic_cast<MtdTreeBaseGroup*>(w)) return group;
    return nullptr;
}

MtdTreeGroup* SmartTreeGrid::treeWindow() const {
    return dynamic_cast<MtdTreeGroup*>(ownerGroup());
}

// --- Rows ----------------------------------------------------------------------

int32_t SmartTreeGrid::rowToLine(int row) const {
    if (row < 0 || size_t(row) >= _rows.size()) return -1;
    const int32_t line = _rows[size_t(row)];
    return _tree.valid(line) && _tree[line].row == row ? line : -1;
}

void SmartTreeGrid::changeCurrentRow(int row) {
    if (row != _curRow) _searchText.Clear();
    _curRow = row;
}

void SmartTreeGrid::rebuildRows(bool keepSelection) {
    const int32_t before = rowToLine(_curRow);
    const bool changed = _tree.updateRows(_rows);
    redraw();
    if (!changed) return;
    setRowCount(int(_rows.size()));
    if (keepSelection && _tree.valid(before)) {
        int32_t line = before;
        while (line >= 0 && _tree[line].row < 0) line = _tree[line].parentIdx;
        changeCurrentRow(line >= 0 ? _tree[line].row : 0);
    }
    if (_curRow >= rowCount()) changeCurrentRow(std::max(rowCount() - 1, 0));
    if (_curRow < 0) changeCurrentRow(0);
    if (!(_state & kPainting) && !layout_damage()) updateVertScroll(true);
}

void SmartTreeGrid::makeRowCurrent(int row) {
    if (row < 0) return;
    if (row == _curRow) setCurrentRow(0, 0);
    setCurrentRow(row, 0);
}

void SmartTreeGrid::setExpanded(int32_t line, bool expanded, bool keepSelection) {
    if (!_tree.valid(line) || line == 0) return;
    _tree[line].expanded = expanded;
    rebuildRows(keepSelection);
    storeFavourites();
}

// --- Adding, moving, removing ----------------------------------------------------

void SmartTreeGrid::addFavourite(const adt::LongString& name, int32_t actionId, double nodeId) {
    if (_readOnly || !_loaded) return;
    const bool inTreeWindow = treeWindow() != nullptr;
    int cx, cy, cw, ch;
    const int32_t target = lineAt(Fl::event_x(), Fl::event_y(), cx, cy, cw, ch);
    int32_t result = -1;
    auto intoFolder = [&](int32_t folder) {
        const int32_t found = _tree.findNode(folder, nodeId);
        result = found >= 0 ? found : _tree.appendNode(folder, name, nodeId, actionId);
    };
    if (target == 0) return;
    if (_tree.isFolder(target)) {
        intoFolder(target);
    } else if (_tree.isNode(target)) {
        const int32_t folder = _tree[target].parentIdx;
        const int32_t found = _tree.findNode(folder, nodeId, true);
        if (found == target) {
            result = found;
        } else if (found >= 0) {
            int32_t moved = -1;
            result = _tree.cutPasteNodes(found, target, moved, inTreeWindow) ? moved : target;
        } else {
            _tree.insertNode(target, folder, name, nodeId, actionId);
            result = target;
        }
    } else {
        const int32_t last = _tree.count() - 1;
        if (_tree.isFolder(last)) {
            intoFolder(last);
        } else {
            const int32_t folder = _tree[last].parentIdx;
            const int32_t found = _tree.findNode(folder, nodeId);
            result = found > 0 ? found : _tree.appendNode(folder, name, nodeId, actionId);
            _tree[folder].expanded = true;
        }
    }
    rebuildRows(false);
    if (_tree.valid(result)) makeRowCurrent(_tree[result].row);
    storeFavourites();
}

void SmartTreeGrid::addFavouriteAtEnd(const adt::LongString& name, int32_t actionId, double nodeId) {
    if (_readOnly) return;
    if (rowCount() > 0) setCurrentRow(rowCount() - 1, 0);
    _searchText.Clear();
    addFavourite(name, actionId, nodeId);
}

void SmartTreeGrid::createFolder() {
    if (_readOnly || !_loaded || !treeWindow()) return;
    _tree.appendFolder(adt::LongString(SmartTreeLines::kNewFolderCaption));
    ADT_ASSERT_TEXT(_tree[_tree.count() - 1].level == 1, "_lines[_lines.count() - 1].level == 1");
    rebuildRows(false);
    setCurrentRow(rowCount() - 1, 0);
    storeFavourites();
}

bool SmartTreeGrid::deleteNode(int32_t line) {
    if (_readOnly || !_loaded || !treeWindow()) return false;
    if (line == -1) line = rowToLine(_curRow);
    if (!_tree.deleteLine(line)) return false;
    rebuildRows(true);
    const int32_t shown = line < _tree.count() ? _tree[line].row : -1;
    if (shown >= 0) changeCurrentRow(shown);
    if (_curRow >= rowCount()) changeCurrentRow(std::max(rowCount() - 1, 0));
    redraw();
    return true;
}

void SmartTreeGrid::removeCurrent() {
    if (_readOnly || !_loaded || !treeWindow()) return;
    const int32_t line = rowToLine(_curRow);
    if (_tree.isNode(line)) {
        if (deleteNode(line)) storeFavourites();
        return;
    }
    if (!_tree.isOwnFolder(line)) return;
    ConfirmDialogParams params;
    params.caption = kRemoveCaption;
    adt::StringBuffer text;
    text.Append(kRemoveFolderText).Append('"').Append(_tree[line].name).Append('"');
    params.text = adt::LongString(text);
    params.firstText = "Да";
    params.icon = ALERT_QUESTION;
    params.buttonSet = ConfirmDialogParams::kNoCancel;
    params.defaultButton = 1;
    _removalDialog.reset();
    _removalLine = -1;
    _removalDialog.reset(new ConfirmDialog(params));
    _removalDialog->setModal(true);
    _removalDialog->resultCallback().bind(this, &SmartTreeGrid::onRemovalAnswered);
}

int SmartTreeGrid::onRemovalAnswered(core::Callback* binding) {
    auto* self = binding->receiverAs<SmartTreeGrid>();
    if (!self || !self->_removalDialog) return 0;
    const int result = self->_removalDialog->result();
    if (result == 1 && self->deleteNode(self->_removalLine)) self->storeFavourites();
    self->_removalDialog.reset();
    self->take_focus();
    return 0;
}

void SmartTreeGrid::moveCurrentLine(int direction) {
    const int32_t line = rowToLine(_curRow);
    if (line <= 0) return;
    if (_tree.isFolder(line)) {
        if (_tree[line].isFavourites) return;
        int32_t neighbour = -1;
        if (direction < 0) {
            for (int32_t i = line - 1; i > 0; --i) {
                if (_tree.isFolder(i)) {
                    neighbour = i;
                    break;
                }
            }
        } else {
            const int32_t next = line + _tree[line].count + 1;
            if (next < _tree.count()) neighbour = next;
        }
        if (neighbour < 0) {
            storeFavourites();
            return;
        }
        if (_tree[neighbour].isFavourites) return;
        const bool moved =
            direction < 0 ? _tree.cutPasteFoldes(line, neighbour) : _tree.cutPasteFoldes(neighbour, line);
        if (!moved) return;
        // The moved folder now stands where its neighbour's block began
        // (up), or right after the neighbour's block (down).
        const int32_t at = direction < 0 ? neighbour : line + _tree[line].count + 1;
        rebuildRows(false);
        if (_tree.isFolder(at)) setCurrentRow(_tree[at].row, 0);
        storeFavourites();
        return;
    }
    const int32_t other = line + direction;
    if (!_tree.isNode(other) || _tree[other].parentIdx != _tree[line].parentIdx) return;
    _tree.swapNodes(line, other);
    const int row = std::clamp(_curRow + direction, 0, std::max(rowCount() - 1, 0));
    changeCurrentRow(row);
    rebuildRows(false);
    storeFavourites();
}

// --- Renaming ----------------------------------------------------------------------

bool SmartTreeGrid::canShowEditor() {
    if (_readOnly || !treeWindow()) return false;
    const int32_t line = rowToLine(_curRow);
    return _tree.isNode(line) || _tree.isOwnFolder(line);
}

void SmartTreeGrid::requestEdit(const GridEditRequest& request) {
    if (!canShowEditor()) return;
    Grid::requestEdit(request);
}

void SmartTreeGrid::getEditText(adt::LongString& out) {
    const int32_t line = rowToLine(_curRow);
    out = line > 0 ? _tree[line].name : adt::LongString();
}

void SmartTreeGrid::setEditText(const adt::LongString& text) {
    const int32_t line = rowToLine(_curRow);
    if (text.IsEmpty() || line <= 0 || _readOnly) return;
    if (!_tree.isNode(line) && !_tree.isOwnFolder(line)) return;
    if (_tree[line].name == text) return;
    _tree[line].name = text;
    redraw();
    storeFavourites();
}

bool SmartTreeGrid::editorRect(int column, int row, int& x, int& y, int& w, int& h) {
    if (!cellRect(column, row, x, y, w, h)) return false;
    const int32_t line = rowToLine(row);
    const int level = line >= 0 ? _tree[line].level : 0;
    const int shift = std::min(level * _indent, w) + _iconSize;
    x += shift;
    w = w - shift + 4;
    y -= 2;
    h += 4;
    return true;
}

// --- Selection, search, launching ------------------------------------------------

void SmartTreeGrid::currentCellChanged() {
    _searchText.Clear();
    if (Fl::event_state(FL_BUTTON3)) return;
    const int32_t line = rowToLine(_curRow);
    MtdTreeGroup* window = treeWindow();
    if (!_tree.isNode(line) || !window || !window->tree()) return;
    core::NodeInfo info;
    const double id = _tree[line].nodeId;
    if (core::nodeInfoCache().getNodeInfo(id, info) != core::CacheReady) return;
    core::MetadataNode* selected = window->tree()->selectedNode();
    if (selected && selected->id == id) return;
    window->tree()->gotoNode(id, true);
}

void SmartTreeGrid::searchTyped(const char* text, int length) {
    adt::LongString wanted = _searchText;
    wanted.Append(text, length);
    _searchText = wanted;
    for (int row = std::max(_curRow, 0); row < rowCount(); ++row) {
        const int32_t line = rowToLine(row);
        if (line < 0 || _tree[line].name.IsEmpty()) continue;
        if (!core::startsWithTextNoCase(_tree[line].name, wanted)) continue;
        if (row != _curRow) setCurrentRow(row, 0);
        // The move clears the search text; the typed text goes on.
        _searchText = wanted;
        return;
    }
}

bool SmartTreeGrid::nodeDeleted(int32_t state, const core::NodeInfo& info) {
    return state != core::CacheReady || info.parentId == 1 || info.marked;
}

bool SmartTreeGrid::nodeRestricted(int32_t state, const core::NodeInfo& info) {
    return state == core::CacheReady && (uint32_t(info.accessMask) & kAccessBits) != kAccessBits;
}

void SmartTreeGrid::activateLater(void* grid) {
    static_cast<SmartTreeGrid*>(grid)->activateCurrentRow();
}

void SmartTreeGrid::launchLater(void* grid) {
    static_cast<SmartTreeGrid*>(grid)->launchCurrentNode();
}

bool SmartTreeGrid::activateCurrentRow() {
    const int32_t line = rowToLine(_curRow);
    if (line < 0) return true;
    if (_tree.isFolder(line)) {
        setExpanded(line, !_tree[line].expanded, true);
        return true;
    }
    if (_tree.isNode(line) && _tree[line].nodeId > 0) {
        core::NodeInfo info;
        const int32_t state = core::nodeInfoCache().getNodeInfo(_tree[line].nodeId, info);
        const bool deleted = nodeDeleted(state, info);
        if (deleted || nodeRestricted(state, info)) {
            adt::MemoryBuffer content;
            const int32_t contentState = core::binContentCache().getContent(kRefusalTextNode, content);
            if (contentState == core::CachePending) {
                Fl::remove_timeout(&SmartTreeGrid::activateLater, this);
                Fl::add_timeout(0.0, &SmartTreeGrid::activateLater, this);
                return false;
            }
            if (contentState != core::CacheReady) return false;
            adt::LongString message = storedRefusalText(content);
            if (message.IsEmpty()) message = deleted ? kDeletedText : kRestrictedText;
            core::deferError(message);
            return false;
        }
    }
    launchCurrentNode();
    return true;
}

void SmartTreeGrid::launchCurrentNode() {
    MtdTreeGroup* window = treeWindow();
    MtdTree* tree = window ? window->mtdTree() : nullptr;
    if (!tree || !tree->selectedNode()) return;
    const int32_t line = rowToLine(_curRow);
    if (!_tree.isNode(line)) return;
    core::NodeInfo info;
    const SmartTreeLine& node = _tree[line];
    const int32_t state = core::nodeInfoCache().getNodeInfo(node.nodeId, info);
    if (state == core::CachePending) {
        Fl::remove_timeout(&SmartTreeGrid::launchLater, this);
        Fl::add_timeout(0.0, &SmartTreeGrid::launchLater, this);
        return;
    }
    if (state == core::CacheReady && info.type != 0 && node.nodeId != 0)
        tree->openNode(node.nodeId, info.type, node.actionId);
}

// --- Popup menu --------------------------------------------------------------------

void SmartTreeGrid::updateMenuItems() {
    const int32_t line = rowToLine(_curRow);
    for (size_t i = 0; i < std::size(kSmartTreeMenu); ++i) {
        MenuItem& item = _menuItems[i];
        item.flags = 0;
        switch (item.id) {
            case RenameCommand:
                if (!_tree.isNode(line) && !_tree.isOwnFolder(line)) item.flags |= MenuItem::Disabled;
                break;
            case LaunchCommand: {
                core::NodeInfo info;
                const bool runnable = _tree.isNode(line) &&
                                      core::nodeInfoCache().getNodeInfo(_tree[line].nodeId, info) == core::CacheReady &&
                                      info.type != 0;
                if (!runnable) item.flags |= MenuItem::Hidden;
                break;
            }
            case NewFolderCommand:
                if (line != 0) item.flags |= MenuItem::Disabled;
                break;
            case RemoveCommand:
                if (line <= 0 || (_tree.valid(line) && _tree[line].isFavourites)) item.flags |= MenuItem::Disabled;
                break;
            default:
                break;
        }
    }
}

int SmartTreeGrid::onMenuOpening(core::Callback* binding) {
    auto* self = binding->receiverAs<SmartTreeGrid>();
    if (!self || !self->treeWindow()) return 0;
    self->updateMenuItems();
    self->_popupMenu.items = self->_menuItems;
    self->_popupMenu.showAtAnchor();
    return 0;
}

int SmartTreeGrid::onMenuChosen(core::Callback* binding) {
    auto* self = binding->receiverAs<SmartTreeGrid>();
    const auto* item = reinterpret_cast<const MenuItem*>(binding->argument);
    if (self && item) self->runCommand(item->id);
    return 0;
}

void SmartTreeGrid::runCommand(int32_t command) {
    switch (command) {
        case LaunchCommand:
            launchCurrentNode();
            break;
        case RenameCommand: {
            GridEditRequest request;
            request.kind = 1;
            requestEdit(request);
            break;
        }
        case NewFolderCommand:
            createFolder();
            break;
        case RemoveCommand:
            removeCurrent();
            break;
        default:
            break;
    }
}

// --- Keys and mouse ----------------------------------------------------------------

int SmartTreeGrid::handle_key(int event) {
    const int key = Fl::event_key();
    const int mods = Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META);
    const bool shift = mods & FL_SHIFT, ctrl = mods & FL_CTRL, alt = mods & FL_ALT;
    if ((key == FL_Up || key == FL_Down) && ctrl && !shift && !alt) {
        if (!_readOnly && _loaded) moveCurrentLine(key == FL_Up ? -1 : 1);
        return 1;
    }
    if (key == FL_Insert && alt && !shift && !ctrl) {
        createFolder();
        return 1;
    }
    if (key == FL_Delete && ctrl && !shift && !alt) {
        removeCurrent();
        return 1;
    }
    if ((key == FL_Enter || key == FL_KP_Enter) && !ctrl && !alt) {
        runCommand(RenameCommand);
        return 1;
    }
    if (key == FL_Escape && _dragSourceRow >= 0) {
        clearDrag();
        return 1;
    }
    if ((key == FL_Left || key == FL_Right) && !mods) {
        const int32_t line = rowToLine(_curRow);
        if (line > 0 && _loaded) setExpanded(line, key == FL_Right, false);
        return 1;
    }
    if (Fl::event_length() > 0 && !(mods & (FL_CTRL | FL_ALT | FL_META)) && uint8_t(Fl::event_text()[0]) >= 0x20) {
        searchTyped(Fl::event_text(), Fl::event_length());
        return 1;
    }
    return Grid::handle_key(event);
}

void SmartTreeGrid::setCursorKind(int kind) {
    // An inactive grid (or ancestor) leaves the pointer alone.
    if (!active_r()) return;
    if (Fl_Window* win = window()) win->cursor(kind);
}

void SmartTreeGrid::clearDrag() {
    _dragSourceRow = -1;
    _dropTargetRow = -1;
    setCursorKind(kCursorDefault);
    redraw();
}

int32_t SmartTreeGrid::lineAt(int ex, int ey, int& cx, int& cy, int& cw, int& ch) {
    int column, row;
    if (!cellAtWithRect(ex, ey, column, row, cx, cy, cw, ch) || column != 0) return -1;
    return rowToLine(row);
}

void SmartTreeGrid::expanderBox(const SmartTreeLine& line, int cx, int cy, int ch, int& bx, int& by) const {
    bx = cx + (line.level - 1) * _indent + (_indent - _expanderSize) / 2;
    by = cy + (ch - _expanderSize) / 2;
}

bool SmartTreeGrid::overIcon(const SmartTreeLine& line, int ex, int cx) const {
    const int left = cx + line.level * _indent;
    return line.level > 0 && ex >= left && ex < left + _iconSize;
}

int SmartTreeGrid::handle_mouse(int event) {
    const int ex = Fl::event_x(), ey = Fl::event_y();
    int cx = 0, cy = 0, cw = 0, ch = 0;
    switch (event) {
        case FL_PUSH: {
            if (Fl::event_button() != 1 || Fl::event_clicks()) break;
            const int32_t line = lineAt(ex, ey, cx, cy, cw, ch);
            if (line < 0) break;
            const SmartTreeLine& hit = _tree[line];
            if (hit.level == 1 && hit.hasChildren) {
                int bx, by;
                expanderBox(hit, cx, cy, ch, bx, by);
                if (ex >= bx - 1 && ex <= bx + _expanderSize + 1 && ey >= by - 1 && ey <= by + _expanderSize + 1) {
                    setExpanded(line, !hit.expanded, true);
                    return 1;
                }
            }
            const bool onIcon = overIcon(hit, ex, cx);
            const int used = Grid::handle_mouse(event);
            if (onIcon) {
                _searchText.Clear();
                activateCurrentRow();
                return used;
            }
            if (!_readOnly && _dragEnabled) {
                _dragSourceRow = _tree[line].row;
                _dropTargetRow = -1;
            }
            return used;
        }
        case FL_DRAG: {
            if (_dragSourceRow < 0) break;
            const int32_t source = rowToLine(_dragSourceRow);
            const int32_t line = lineAt(ex, ey, cx, cy, cw, ch);
            int32_t target = -1;
            if (_tree.isNode(source) && line >= 0 && _tree[line].row != _dragSourceRow &&
                (_tree.isFolder(line) || _tree.isNode(line)))
                target = _tree[line].row;
            if (target != _dropTargetRow) redraw();
            _dropTargetRow = target;
            setCursorKind(target >= 0 ? kCursorDrag : kCursorNoDrop);
            return 1;
        }
        case FL_RELEASE: {
            if (_dragSourceRow < 0) break;
            const int32_t source = rowToLine(_dragSourceRow);
            const int32_t line = lineAt(ex, ey, cx, cy, cw, ch);
            const bool over = _dropTargetRow >= 0 && line >= 0 && _tree[line].row == _dropTargetRow;
            clearDrag();
            if (over) {
                int32_t moved = -1;
                if (_tree.cutPasteNodes(source, line, moved, treeWindow() != nullptr) && moved > 0) {
                    rebuildRows(false);
                    if (_tree[moved].row >= 0) setCurrentRow(_tree[moved].row, 0);
                    storeFavourites();
                }
            }
            return Grid::handle_mouse(event);
        }
        case FL_MOVE: {
            const int32_t line = lineAt(ex, ey, cx, cy, cw, ch);
            setCursorKind(line > 0 && overIcon(_tree[line], ex, cx) ? kCursorHand : kCursorDefault);
            redraw();
            break;
        }
        default:
            break;
    }
    return Grid::handle_mouse(event);
}

bool SmartTreeGrid::onDoubleClick() {
    if (Fl::event_button() != 1) return false;
    int cx, cy, cw, ch;
    const int32_t line = lineAt(Fl::event_x(), Fl::event_y(), cx, cy, cw, ch);
    if (line < 0 || _tree[line].row != _curRow) return false;
    activateCurrentRow();
    return true;
}

}  // namespace gui
