// The main window's metadata tree panel: the tree that opens nodes through
// the main window, keeps the selected node, the recently opened nodes and
// the quick-access panel's width per user, offers its context menu and
// copy, and takes change-history archives dropped on it. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

#include "adt/adt_memorybuffer.h"
#include "core/configuration.h"
#include "core/core_waiter.h"
#include "gui/chrome_tabs_hooks.h"
#include "gui/menu_item.h"
#include "gui/popup_menu.h"
#include "syswin/metadata_tree.h"
#include "syswin/metadata_tree_group.h"
#include "tools/toolbar_metrics.h"

namespace gui {

class Button;
class Group;
class Label;
class MtdTreeGroup;

// The tree of the metadata tree window.
class MtdTree : public MtdTreeBase, public core::CompleteWaiter {
public:
    // The configuration ".дерево метаданных".
    static constexpr int32_t kConfigurationType = 9;
    static constexpr const char* kSelectedKey = "SELECTED_NODE_ID";
    static constexpr const char* kRecentKey = "correlations_panel";
    static constexpr uint8_t kRecentTag = 5;
    static constexpr uint32_t kSaveIntervalMs = 5000;
    // Context menu commands.
    enum MenuCommand : int32_t {
        RunCommand = 1,
        EditCommand = 2,
        ViewCommand = 3,
        DevelopmentCommand = 4,
        CopyCommand = 6,
        QuickAccessCommand = 7,
        FavouriteCommand = 8,
        GotoNodeCommand = 9,
        GotoObjectCommand = 5001,
    };

    MtdTree();
    ~MtdTree() override;

    void draw() override;
    int handle(int event) override;
    void hide() override;
    void initTree() override;
    void activateNode(core::MetadataNode* node) override;
    void openNode(double id, int32_t type, int32_t action) override;
    bool showContextMenu() override;
    void setCursor(int kind) override;

    void completed(core::CompleteNotifier* cc) override;
    void failed(core::CompleteNotifier* cc) override;

    // The saved state applied once the configuration is there.
    void restoreState();
    // Writes the state when it changed (or _saveForced) and saves.
    void saveState();
    // The recent list with the id moved (or added) to the last place.
    void addRecent(double id);
    // "[12] \"X\"" of the selected node; empty without one.
    adt::LongString copyText() const;
    bool canCopy() const { return selectedNode() != nullptr; }
    void copy();
    // The rows of the context menu for the selected node (none without one).
    void buildContextMenu(adt::Array<MenuItem>& items) const;
    void runCommand(int32_t command);
    // Menus of kind 0 that ask the tree: item 9 "Перейти к узлу".
    bool customizes(int kind) const { return kind == 0; }
    void addMenuItems(int kind, adt::Array<MenuItem>& items) const;
    void menuCommand(int kind, int32_t id);

    core::Configuration& configuration() { return _configuration; }
    int32_t saveForced() const { return _saveForced; }
    PopupMenu& popupMenu() { return _popupMenu; }
    const adt::Array<MenuItem>& menuItems() const { return _menuItems; }
    MtdTreeGroup* group() const;

private:
    static void gotoObjectRetry(void* tree);
    void gotoReferencedObject();
    void applyToolbarMetrics();
    bool metricsDiffer() const;

    core::Configuration _configuration;
    int32_t _saveForced = 0;
    uint32_t _lastStoreTime = 0;
    int32_t _dragRow = -1;
    PopupMenu _popupMenu;
    adt::Array<MenuItem> _menuItems;
    tools::ToolbarMetrics _toolbarMetrics;
    bool _restored = false;
};

// The metadata tree window: the tree, the quick-access panel with its
// header, and the drop target of change-history archives.
class MtdTreeGroup : public MtdTreeBaseGroup, public MetadataTreeTab {
public:
    static constexpr int kPanelWidth = 50;
    static constexpr int kHeaderHeight = 20;
    static constexpr const char* kHistoryCaption = "Аудит записи";

    MtdTreeGroup();
    ~MtdTreeGroup() override;

    void createTree() override;
    void setQuickAccessVisible(bool visible) override;
    bool isQuickAccessVisible() const override;

    MtdTree* mtdTree() const { return static_cast<MtdTree*>(_tree); }
    // The tab strip's "go to node" on the home tab.
    void gotoNode(double nodeId) override;
    // The caption: the database name the client connects with.
    adt::LongString caption() const;
    // Registration ids of the top window bookkeeping.
    void addRegistration(int32_t id) { _registrations.insert(id); }
    void removeRegistration(int32_t id) { _registrations.erase(id); }
    const std::set<int32_t>& registrations() const { return _registrations; }
    // Keeps the window until its modal result is set, then hands the
    // result to the listener and destroys the window.
    void watchChildWindow(Window* window, std::function<void(int result)> listener);
    Window* watchedWindow() const { return _watched.get(); }

    // Drop target: a point inside the group.
    bool acceptsDropAt(int x, int y) const;
    // A change-history archive by name and bytes; true when it was taken.
    bool dropData(const char* name, const void* bytes, size_t size);
    // A change-history archive file; true when it was taken.
    bool dropFile(const char* path);
    Button* closeButton() const { return _closeButton; }

protected:
    MtdTreeBase* makeTree() override { return new MtdTree(); }

private:
    static void watchTick(void* group);
    static void closeClicked(Fl_Widget* button, void* group);
    bool openHistory(adt::MemoryBuffer& bytes);

    std::set<int32_t> _registrations;
    std::unique_ptr<Window> _watched;
    std::function<void(int result)> _listener;
    Group* _header = nullptr;
    Label* _headerLabel = nullptr;
    Button* _closeButton = nullptr;
};

// The stored selected node: exactly 8 bytes, a little-endian double;
// false (id untouched) for any other size.
bool readSelectedNodeId(const void* data, size_t size, double& id);
// The stored recent nodes: the tag-5 items of 8 bytes in stored order,
// zeros and other items left out; a damaged stream keeps what came before
// the damage.
void readRecentNodeIds(const void* data, size_t size, adt::Array<double>& ids);

// True for a name whose last extension is exactly ".chl".
bool isChlName(const char* name);

}  // namespace gui
