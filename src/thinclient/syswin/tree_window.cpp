// The metadata tree window's tree: saved state, recent nodes, opening
// through the main window, the context menu, copy and drag to favourites.
#include "syswin/tree_window.h"

#include <cstdio>
#include <cstring>

#include "adt/adt_tagged.h"
#include "core/node_content_cache.h"
#include "core/node_tasks.h"
#include "core/request.h"
#include "gui/fltk/Fl.h"
#include "gui/gui_panel.h"
#include "syswin/smart_tree.h"
#include "syswin/tree_window_shell.h"
#include "tools/proxy_clipboard.h"

namespace gui {

namespace {

TreeWindowShell* s_treeShell = nullptr;

constexpr int32_t kRunIcon = 113;
constexpr int32_t kFavouriteIcon = 3490;
constexpr double kGotoObjectRetrySeconds = 0.05;
// Item of a type-20 node's content that names the object it refers to.
constexpr uint8_t kReferencedObjectItem = 151;

MenuItem treeMenuItem(int32_t id, const char* text, uint8_t flags = 0, int32_t image = 0, uint32_t shortcut = 0) {
    MenuItem item;
    item.id = id;
    item.text = text;
    item.flags = flags;
    item.image = image;
    item.shortcut = shortcut;
    return item;
}

MenuItem treeMenuDivider() {
    return treeMenuItem(-1, "", MenuItem::Divider);
}

bool treeRunnable(int32_t type) {
    switch (type) {
        case 3: case 4: case 11: case 20: case 25: case 26: case 27: case 42: case 57: return true;
        default: return false;
    }
}

}  // namespace

bool readSelectedNodeId(const void* data, size_t size, double& id) {
    if (size != sizeof(double) || !data) return false;
    std::memcpy(&id, data, sizeof(double));
    return true;
}

void readRecentNodeIds(const void* data, size_t size, adt::Array<double>& ids) {
    ids.clear();
    if (!data || size == 0) return;
    try {
        adt::TaggedBufferReader reader(data, uint32_t(size));
        while (uint8_t tag = reader.NextTag()) {
            if (tag != MtdTree::kRecentTag || reader.GetSize() != sizeof(double)) {
                reader.SkipTag();
                continue;
            }
            const double id = reader.GetDouble();
            if (id != 0) ids.add(id);
        }
    } catch (const std::exception&) {
        // What came before the damage stays.
    }
}

void setTreeWindowShell(TreeWindowShell* shell) {
    s_treeShell = shell;
}

TreeWindowShell* treeWindowShell() {
    return s_treeShell;
}

MtdTree::MtdTree() {
    _popupMenu.onItemSelected.bind(this, [](core::Callback* binding) {
        auto* tree = binding->receiverAs<MtdTree>();
        auto* item = reinterpret_cast<MenuItem*>(binding->argument);
        if (tree && item) tree->runCommand(item->id);
        return 0;
    });
}

MtdTree::~MtdTree() {
    Fl::remove_timeout(gotoObjectRetry, this);
}

MtdTreeGroup* MtdTree::group() const {
    return dynamic_cast<MtdTreeGroup*>(parent());
}

void MtdTree::initTree() {
    _configuration.load(kConfigurationType, this);
    MtdTreeBase::initTree();
}

void MtdTree::completed(core::CompleteNotifier* cc) {
    core::CompleteWaiter::completed(cc);
    relayout(FL_LAYOUT_ALL);
    redraw();
}

void MtdTree::failed(core::CompleteNotifier* cc) {
    core::CompleteWaiter::failed(cc);
}

void MtdTree::restoreState() {
    if (!_root) initTree();
    if (_root->changeCount != _rootVersion) relayout(FL_LAYOUT_ALL);
    if (_restored || !_configuration.isLoaded() || requestCount() != 0) return;
    _restored = true;
    _stateApplied = true;
    auto sendRestore = [&](double id) {
        if (!core::connectionExistsIn(_connection)) return;
        auto* task = new core::GetNodeInfoTask(this, id, kJumpOptions);
        task->kind = RestoreRequest;
        (*_connection)->submitTask(task);
    };
    adt::MemoryBuffer stored;
    _configuration.get(0, adt::LongString(kRecentKey), stored);
    adt::Array<double> recent;
    readRecentNodeIds(stored.Data(), stored.Size(), recent);
    for (double id : recent) {
        sendRestore(id);
        _ready = false;
        addRecent(id);
    }
    if (_rememberedId == 0) {
        _configuration.get(0, adt::LongString(kSelectedKey), stored);
        readSelectedNodeId(stored.Data(), stored.Size(), _rememberedId);
    }
    if (_rememberedId != 0) {
        _ready = false;
        _pendingId = _rememberedId;
        sendRestore(_rememberedId);
    }
    _lastStoreTime = core::currentTicks();
    _saveForced = 0;
    relayout(FL_LAYOUT_ALL);
    applyToolbarMetrics();
}

void MtdTree::applyToolbarMetrics() {
    MtdTreeGroup* g = group();
    if (!g) return;
    adt::MemoryBuffer stored;
    _configuration.get(0, adt::LongString(tools::ToolbarMetrics::kTopic), stored);
    bool shown = false;
    int32_t width = 0;
    try {
        adt::TaggedBufferReader reader(stored);
        if (!_toolbarMetrics.read(reader, shown, width)) return;
    } catch (const std::exception&) {
        return;
    }
    if (width >= g->w()) width = g->w() - 50;
    if (width < 1) width = 50;
    g->setQuickAccessWidth(width);
    g->setQuickAccessVisible(shown);
}

bool MtdTree::metricsDiffer() const {
    MtdTreeGroup* g = group();
    bool shown = false;
    int32_t width = 0;
    if (!g || !_toolbarMetrics.get(shown, width)) return false;
    return shown != g->isQuickAccessVisible() || width != g->quickAccessWidth();
}

void MtdTree::saveState() {
    core::MetadataNode* node = selectedNode();
    if (_saveForced == 0 && node && node->id == _rememberedId && !metricsDiffer()) return;
    _saveForced = 0;
    _rememberedId = 0;
    adt::MemoryBuffer recent;
    {
        adt::TaggedBufferWriter writer(recent);
        for (double id : _recentIds)
            if (id != 0) writer.PutDouble(kRecentTag, id);
    }
    _configuration.put(0, adt::LongString(kRecentKey), recent);
    if (node) {
        adt::MemoryBuffer selected;
        selected.Append(&node->id, sizeof(double));
        _configuration.put(0, adt::LongString(kSelectedKey), selected);
        _rememberedId = node->id;
    }
    if (MtdTreeGroup* g = group(); g && metricsDiffer()) {
        adt::MemoryBuffer stored, updated;
        _configuration.get(0, adt::LongString(tools::ToolbarMetrics::kTopic), stored);
        try {
            adt::TaggedBufferReader reader(stored);
            adt::TaggedBufferWriter writer(updated);
            _toolbarMetrics.write(reader, writer, g->isQuickAccessVisible(), g->quickAccessWidth());
        } catch (const std::exception&) {
            updated.Clear();
        }
        if (updated.Size()) _configuration.put(0, adt::LongString(tools::ToolbarMetrics::kTopic), updated);
    }
    _configuration.save();
    _lastStoreTime = core::currentTicks();
}

void MtdTree::draw() {
    restoreState();
    MtdTreeBase::draw();
    if (_restored && core::currentTicks() - _lastStoreTime > kSaveIntervalMs) saveState();
}

void MtdTree::hide() {
    if (_restored) saveState();
    MtdTreeBase::hide();
}

void MtdTree::addRecent(double id) {
    if (id == 0) return;
    uint32_t at = 0;
    bool found = false;
    for (uint32_t i = 0; i < _recentIds.count(); ++i) {
        if (_recentIds[i] == id) {
            at = i;
            found = true;
            break;
        }
    }
    if (!found) {
        at = 0;
        _recentIds[0] = id;
    }
    for (uint32_t i = at; i + 1 < _recentIds.count(); ++i) _recentIds[i] = _recentIds[i + 1];
    _recentIds[_recentIds.count() - 1] = id;
    ++_saveForced;
}

void MtdTree::activateNode(core::MetadataNode* node) {
    if (!node) return;
    TreeWindowShell* shell = treeWindowShell();
    if (shell && shell->isBusy()) {
        if (node->type == 0) MtdTreeBase::activateNode(node);
        return;
    }
    addRecent(node->id);
    if (node->type == 0) {
        MtdTreeBase::activateNode(node);
        return;
    }
    const int32_t action = node->actionId != 0 ? node->actionId : defaultTreeAction(node->type);
    if (shell) shell->openNode(node->id, action);
    setCursor(0);
}

void MtdTree::openNode(double id, int32_t type, int32_t action) {
    addRecent(id);
    if (type == 0) return;
    if (TreeWindowShell* shell = treeWindowShell())
        shell->openNode(id, action != 0 ? action : defaultTreeAction(type));
    setCursor(0);
}

void MtdTree::setCursor(int kind) {
    MtdTreeBase::setCursor(kind);
    if (TreeWindowShell* shell = treeWindowShell()) shell->setCursor(kind);
}

adt::LongString MtdTree::copyText() const {
    core::MetadataNode* node = selectedNode();
    if (!node) return adt::LongString();
    char id[40];
    std::snprintf(id, sizeof id, "[%.0f] \"", node->id);
    adt::StringBuffer text;
    text.Append(id).Append(node->name).Append('"');
    return adt::LongString(text);
}

void MtdTree::copy() {
    const adt::LongString text = copyText();
    if (!text.IsEmpty()) core::Clipboard::putData(text.c_str(), uint32_t(text.Length()));
}

void MtdTree::buildContextMenu(adt::Array<MenuItem>& items) const {
    items.clear();
    core::MetadataNode* node = selectedNode();
    if (!node) return;
    const int32_t type = node->type;
    MtdTreeGroup* g = group();
    const bool runnable = treeRunnable(type);
    items.add(treeMenuItem(RunCommand, "Запустить", runnable ? 0 : MenuItem::Hidden | MenuItem::Disabled, kRunIcon));
    items.add(treeMenuItem(EditCommand, "Редактировать", type == 26 || type == 27 || type == 42 ? 0 : MenuItem::Hidden));
    items.add(treeMenuItem(ViewCommand, "Просмотр", MenuItem::Hidden));
    // Offered as the server's flags say, by the access mask.
    items.add(treeMenuItem(GotoObjectCommand, "Перейти к объекту",
                           type == 20 && node->accessMask != 0 ? 0 : MenuItem::Hidden));
    items.add(treeMenuItem(DevelopmentCommand, "Перейти к среде разработки",
                           isDevelopmentEnvironmentInstalled() ? 0 : MenuItem::Hidden));
    items.add(treeMenuDivider());
    items.add(treeMenuItem(CopyCommand, "Копировать", 0, 0, FL_CTRL | 'c'));
    items.add(treeMenuDivider());
    items.add(treeMenuItem(QuickAccessCommand, "Быстрый доступ",
                           !g || g->isQuickAccessVisible() ? MenuItem::Disabled : 0));
    items.add(treeMenuItem(FavouriteCommand, "Добавить в избранное", 0, kFavouriteIcon));
    items.add(MenuItem());  // terminator
}

bool MtdTree::showContextMenu() {
    const bool byMouse = Fl::event_button() == 3 && Fl::event_x() >= x() && Fl::event_y() >= y();
    if (byMouse) {
        const int32_t row = _topRow + (Fl::event_y() - (y() + clientTop())) / _rowHeight;
        if (row >= 0 && uint32_t(row) < _rows.count()) selectRow(row, true);
    }
    buildContextMenu(_menuItems);
    if (_menuItems.isEmpty()) return false;
    if (byMouse) {
        _popupMenu.popup(Fl::event_x(), Fl::event_y(), _menuItems.data());
    } else {
        const core::MetadataNode* node = selectedNode();
        const int left = x() + clientLeft() + _indent * node->depth + kIconSize + 2;
        const int bottom = rowTop(_currentRow) + _rowHeight;
        _popupMenu.popupRect(left, bottom, left, bottom, _menuItems.data());
    }
    return true;
}

void MtdTree::runCommand(int32_t command) {
    core::MetadataNode* node = selectedNode();
    MtdTreeGroup* g = group();
    switch (command) {
        case RunCommand:
            if (node) activateNode(node);
            break;
        case EditCommand:
            if (node && treeWindowShell()) treeWindowShell()->editNode(node->id, node->type);
            break;
        case GotoObjectCommand:
            gotoReferencedObject();
            break;
        case CopyCommand:
            copy();
            break;
        case QuickAccessCommand:
            if (g && !g->isQuickAccessVisible()) {
                g->setQuickAccessVisible(true);
                if (g->quickAccess()) g->quickAccess()->take_focus();
            }
            break;
        case FavouriteCommand:
            if (g) g->setQuickAccessVisible(true);
            if (node && g && g->favourites()) g->favourites()->addFavouriteAtEnd(node->name, node->actionId, node->id);
            break;
        case GotoNodeCommand:
            menuCommand(0, GotoNodeCommand);
            break;
        default:
            break;
    }
}

void MtdTree::gotoObjectRetry(void* tree) {
    static_cast<MtdTree*>(tree)->gotoReferencedObject();
}

void MtdTree::gotoReferencedObject() {
    core::MetadataNode* node = selectedNode();
    if (!node || node->type != 20) return;
    adt::MemoryBuffer content;
    const int32_t state = core::runContentCache().getContent(node->id, content);
    if (state == core::CachePending) {
        Fl::remove_timeout(gotoObjectRetry, this);
        Fl::add_timeout(kGotoObjectRetrySeconds, gotoObjectRetry, this);
        return;
    }
    if (state != core::CacheReady) return;
    try {
        adt::TaggedBufferReader reader(content);
        while (uint8_t tag = reader.NextTag()) {
            if (tag == kReferencedObjectItem && reader.GetSize() == sizeof(double)) {
                gotoNode(reader.GetDouble(), false);
                return;
            }
            reader.SkipTag();
        }
    } catch (const std::exception&) {
        // Content without a readable reference goes nowhere.
    }
}

void MtdTree::addMenuItems(int kind, adt::Array<MenuItem>& items) const {
    if (kind == 0) items.add(treeMenuItem(GotoNodeCommand, "Перейти к узлу"));
}

void MtdTree::menuCommand(int kind, int32_t id) {
    if (kind != 0 || id != GotoNodeCommand) return;
    _gotoDialog.open(this, [](core::Callback* binding) {
        if (auto* tree = binding->receiverAs<MtdTree>()) tree->gotoDialogClosed(tree->gotoDialog().result());
        return 0;
    });
}

int MtdTree::handle(int event) {
    restoreState();
    MtdTreeGroup* g = group();
    auto overPanel = [&] {
        Fl_Widget* panel = g ? g->quickAccess() : nullptr;
        return panel && g->isQuickAccessVisible() && Fl::event_x() >= panel->x() &&
               Fl::event_x() < panel->x() + panel->w() && Fl::event_y() >= panel->y() &&
               Fl::event_y() < panel->y() + panel->h();
    };
    switch (event) {
        case FL_KEYBOARD: {
            const int key = Fl::event_key();
            if ((key == 'c' || key == 'C') && Fl::event_state(FL_CTRL) && !Fl::event_state(FL_SHIFT | FL_ALT)) {
                copy();
                return 1;
            }
            if (key == FL_Escape && _dragRow >= 0) {
                _dragRow = -1;
                setCursor(0);
                return 1;
            }
            break;
        }
        case FL_PUSH: {
            const int32_t before = _currentRow;
            const int used = MtdTreeBase::handle(event);
            if (Fl::event_button() == 1 && _currentRow == before && selectedNode()) {
                const int32_t row = _topRow + (Fl::event_y() - (y() + clientTop())) / _rowHeight;
                if (row == _currentRow) _dragRow = row;
            }
            return used;
        }
        case FL_DRAG:
            if (_dragRow >= 0) {
                setCursor(overPanel() ? 27 : 254);
                return 1;
            }
            break;
        case FL_RELEASE:
            if (_dragRow >= 0) {
                core::MetadataNode* node =
                    uint32_t(_dragRow) < _rows.count() ? _rows[uint32_t(_dragRow)] : nullptr;
                if (node && overPanel() && g->favourites())
                    g->favourites()->addFavourite(node->name, node->actionId, node->id);
                _dragRow = -1;
                setCursor(0);
            }
            break;
        default:
            break;
    }
    return MtdTreeBase::handle(event);
}

}  // namespace gui
