// The favourites grid: a one-column tree of shortcuts to metadata nodes in
// folders under a fixed root, stored per user in the configuration
// ".дерево метаданных: быстрый доступ". It lives in the metadata tree
// window (every operation), in the node chooser (editing left out) and in
// forms as a read-only control with its own launch. UI thread only:
// waiting for the configuration, descriptions and contents is done by
// toolkit timeouts and repainting.
#pragma once

#include <cstdint>
#include <vector>

#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/configuration.h"
#include "gui/grid.h"
#include "gui/menu_item.h"
#include "gui/popup_menu.h"
#include "syswin/smart_tree_lines.h"

namespace core {
struct NodeInfo;
}

namespace gui {

class ConfirmDialog;
class MtdTreeBaseGroup;
class MtdTreeGroup;

// The favourites grid.
class SmartTreeGrid : public Grid {
public:
    static constexpr int32_t kConfigurationType = 84;
    static constexpr double kLoadingPollSeconds = 0.2;
    static constexpr int kIndent = 16;
    static constexpr int kIconSize = 16;
    static constexpr int kExpanderSize = 11;
    // Grid options: no header, no vertical or horizontal cell lines.
    static constexpr uint32_t kGridOptions = 0x1C;
    static constexpr uint32_t kBaseColour = 0xFFFFFF00;
    static constexpr uint32_t kConnectorColour = 0xE8E8E800;
    static constexpr uint32_t kMiddleColour = 0xC7C7C700;
    static constexpr uint32_t kExpanderColour = 0xA6A6A600;
    static constexpr Fl_Color kCaptionColour = 56;
    static constexpr Fl_Color kDropFrameColour = 47;
    // Pointer shapes.
    static constexpr int kCursorDefault = 0;
    static constexpr int kCursorDrag = 27;
    static constexpr int kCursorHand = 31;
    static constexpr int kCursorNoDrop = 254;
    // Icons.
    static constexpr int32_t kRootIcon = 3490;
    static constexpr int32_t kFolderIcon = 2;
    static constexpr int32_t kNodeOverlay = 5;
    static constexpr int32_t kFolderOverlay = 3498;
    static constexpr int32_t kDeletedOverlay = 29;
    static constexpr int32_t kRestrictedOverlay = 428;
    static constexpr int32_t kLaunchIcon = 113;
    static constexpr int32_t kRemoveIcon = 107;
    // The node whose content holds the refusal text of nodes that cannot run.
    static constexpr double kRefusalTextNode = 2;

    static constexpr const char* kLoadingText = "Загрузка ...";
    static constexpr const char* kDeletedText =
        "Запуск узла невозможен, т.к. узел удален. Обратитесь к администраторам информационного ресурса";
    static constexpr const char* kRestrictedText =
        "Запуск узла невозможен, т.к. узел ограничен в доступе. Обратитесь к администраторам информационного "
        "ресурса";
    static constexpr const char* kRemoveCaption = "Изъять из избранного";
    static constexpr const char* kRemoveFolderText = "Изъять из избранного папку ";

    // Popup menu commands.
    enum MenuCommand : int32_t { LaunchCommand = 1, RenameCommand = 2, NewFolderCommand = 3, RemoveCommand = 4 };

    SmartTreeGrid();
    ~SmartTreeGrid() override;

    // Once per grid: asks for the configuration. The owner then arms the
    // poll that reads the favourites once it has arrived.
    void startLoading();
    void armLoadingPoll();
    bool loadingStarted() const { return _loadingStarted; }
    bool loaded() const { return _loaded; }

    // Adds a node where the mouse is (a drop), or by the last line.
    void addFavourite(const adt::LongString& name, int32_t actionId, double nodeId);
    // The metadata tree's "add to favourites": from the last row.
    void addFavouriteAtEnd(const adt::LongString& name, int32_t actionId, double nodeId);
    // The line a grid row shows, -1 for none.
    int32_t rowToLine(int row) const;
    // Appends "Новая папка" and makes it current (tree window only).
    void createFolder();
    // Removes a node or a folder other than "Избранное"; -1 the current
    // line (tree window only).
    bool deleteNode(int32_t line);
    // Removing as the user asks for it: a folder after a confirmation.
    void removeCurrent();
    // Writes the favourites into the configuration and saves it.
    void storeFavourites();
    // Launches a node, or refuses a deleted or restricted one; a folder
    // toggles. False when the node was refused.
    bool activateCurrentRow();
    // Opens the current node through the metadata tree.
    virtual void launchCurrentNode();
    // The nearest metadata tree group around the grid, or null.
    virtual MtdTreeBaseGroup* ownerGroup() const;
    // The tree window around the grid, or null.
    MtdTreeGroup* treeWindow() const;

    bool readOnly() const { return _readOnly; }
    void setReadOnly(bool readOnly) { _readOnly = readOnly; }
    bool dragEnabled() const { return _dragEnabled; }
    void setDragEnabled(bool enabled) { _dragEnabled = enabled; }
    SmartTreeLines& lines() { return _tree; }
    const std::vector<int32_t>& rows() const { return _rows; }
    const adt::LongString& searchText() const { return _searchText; }
    core::Configuration& configuration() { return _configuration; }
    PopupMenu& popupMenu() { return _popupMenu; }
    const MenuItem* menuItems() const { return _menuItems; }
    // Sets the menu rows' states for the current line.
    void updateMenuItems();
    void runCommand(int32_t command);
    ConfirmDialog* removalDialog() const { return _removalDialog.get(); }
    int32_t dragSourceRow() const { return _dragSourceRow; }
    int32_t dropTargetRow() const { return _dropTargetRow; }
    const std::vector<double>& pendingNodeIds() const { return _pendingIds; }
    // Rebuilds the visible rows; see the file comment of the lines.
    void rebuildRows(bool keepSelection);
    // Reads the favourites from the configuration (the poll's work).
    void loadStored();

    // Grid operations.
    void drawDataCell(const GridColumnRef& column, int state, int columnIndex, int row, int x, int y, int w,
                      int h) override;
    int drawRow(DrawInfo& info) override;
    bool drawCells(int x, int y, int w, int h) override;
    void currentCellChanged() override;
    int handle_key(int event) override;
    int handle_mouse(int event) override;
    bool onDoubleClick() override;
    bool editorRect(int column, int row, int& x, int& y, int& w, int& h) override;
    void getEditText(adt::LongString& out) override;
    void setEditText(const adt::LongString& text) override;
    bool canShowEditor() override;
    void requestEdit(const GridEditRequest& request) override;

private:
    static void loadingPoll(void* grid);
    static void activateLater(void* grid);
    static void launchLater(void* grid);
    static int onMenuOpening(core::Callback* binding);
    static int onMenuChosen(core::Callback* binding);
    static int onRemovalAnswered(core::Callback* binding);

    // True while some pending node still has no description.
    bool waitingForDescriptions();
    // Deleted: no ready description, under node 1, or marked deleted.
    static bool nodeDeleted(int32_t state, const core::NodeInfo& info);
    // Restricted: a ready description without both access bits 31 and 27.
    static bool nodeRestricted(int32_t state, const core::NodeInfo& info);
    // Makes the row current, announcing it even when it already was.
    void makeRowCurrent(int row);
    void changeCurrentRow(int row);
    void setExpanded(int32_t line, bool expanded, bool keepSelection);
    // Ctrl+Up (-1) and Ctrl+Down (1).
    void moveCurrentLine(int direction);
    void searchTyped(const char* text, int length);
    void setCursorKind(int kind);
    // The line under a point of the data column, with its cell.
    int32_t lineAt(int ex, int ey, int& cx, int& cy, int& cw, int& ch);
    void expanderBox(const SmartTreeLine& line, int cx, int cy, int ch, int& bx, int& by) const;
    bool overIcon(const SmartTreeLine& line, int ex, int cx) const;
    void clearDrag();

    SmartTreeLines _tree;
    std::vector<int32_t> _rows;
    std::vector<double> _pendingIds;
    adt::LongString _searchText;
    bool _readOnly = false;
    bool _dragEnabled = true;
    int32_t _dragSourceRow = -1;
    int32_t _dropTargetRow = -1;
    int32_t _indent = kIndent;
    int32_t _iconSize = kIconSize;
    int32_t _expanderSize = kExpanderSize;
    // The connector layer of the grid's line batch, made on first paint.
    int32_t _connectorLayer = -1;
    GridColumnRef _column;
    PopupMenu _popupMenu;
    MenuItem _menuItems[5];
    adt::UniquePtr<ConfirmDialog> _removalDialog;
    int32_t _removalLine = -1;
    core::Configuration _configuration;
    bool _loadingStarted = false;
    bool _loaded = false;
};

}  // namespace gui
