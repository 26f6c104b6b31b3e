// The metadata tree view shared by the tree window, the node chooser and the
// form control: an indented, expandable list of the server's nodes drawn row
// by row, loading children on demand, jumping to a node by its id and
// walking saved expansion paths. UI thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"
#include "core/connection_seam.h"
#include "core/metadata_node.h"
#include "core/request_task.h"
#include "gui/fltk/Fl_Widget.h"
#include "gui/gui_scroll.h"
#include "gui/gui_widget.h"
#include "gui/text_draw_lines.h"
#include "syswin/metadata_tree_goto.h"

namespace gui {

// The open action a tree window gives a node of this type (0: none).
int32_t defaultTreeAction(int32_t type);
// The open action the form control gives a node of this type (0: none).
int32_t defaultControlAction(int32_t type);

// Self-drawn metadata tree rows over a vertical scroll bar.
class MtdTreeBase : public Widget<Fl_Widget>, public Scrollable, public core::RequestCallback {
public:
    // Why a node description was asked for (the task's kind).
    enum RequestPurpose : int { JumpRequest = 1, RestoreRequest = 2 };
    // Options of the description a jump asks for.
    static constexpr int32_t kJumpOptions = 2;
    static constexpr int kExpanderSize = 11;
    static constexpr int kIconSize = 16;
    static constexpr int kMinRowHeight = 18;
    static constexpr int kMarkedOverlay = 5;
    static constexpr int kRestrictedOverlay = 455;
    // Colour bit of the node's font attributes: bytes 0-2 are its colour.
    static constexpr uint32_t kOwnColourBit = 0x10000000;
    // Line layer colours: connectors, loading cross, expander.
    static constexpr unsigned kConnectorColour = 0xE8E8E800;
    static constexpr unsigned kLoadingColour = 0xC7C7C700;
    static constexpr unsigned kExpanderColour = 0xA6A6A600;
    static constexpr unsigned kAccentColour = 0x0083FF00;

    explicit MtdTreeBase(core::ConnectionSeam* const* connection = core::connectionSeamSlot());
    ~MtdTreeBase() override;

    void layout() override;
    void draw() override;
    int handle(int event) override;
    void resize(int x, int y, int w, int h) override;

    virtual void initTree();
    virtual void activateNode(core::MetadataNode* node);
    virtual void openNode(double id, int32_t type, int32_t action) {}
    virtual void selectionChanged() {}
    virtual bool gotoEnteredId();
    virtual void createRoot();
    virtual void handleClick();
    virtual void followGotoPath();
    virtual bool showContextMenu() { return false; }
    virtual void setCursor(int kind) { _cursorKind = kind; }

    // Selects the node, loading and expanding whatever lies between.
    void gotoNode(double id, bool resetReady);
    void selectRow(int32_t index, bool resetSearch);
    // The go-to window result handler (1: jump to the typed id).
    void gotoDialogClosed(int result);
    // Ctrl+I: the selected node's id, reference, type and access mask.
    void showNodeDetails();

    void requestComplete(core::RequestCallbackTask* task) override;
    void requestError(core::RequestCallbackTask* task) override;

    core::MetadataNode* root() const { return _root.get(); }
    core::MetadataNode* selectedNode() const;
    const adt::Array<core::MetadataNode*>& rows() const { return _rows; }
    int32_t currentRow() const { return _currentRow; }
    int32_t topRow() const { return _topRow; }
    int32_t pageRows() const { return _pageRows; }
    int32_t rowHeight() const { return _rowHeight; }
    int32_t indent() const { return _indent; }
    bool ready() const { return _ready; }
    const adt::LongString& searchText() const { return _searchText; }
    const adt::Array<double>& gotoPath() const { return _gotoPath; }
    double rememberedId() const { return _rememberedId; }
    int cursorKind() const { return _cursorKind; }
    GotoNodeDlg& gotoDialog() { return _gotoDialog; }
    // The row whose node has this id, -1 when none shows.
    int32_t rowOf(double id) const;
    // Top of a row in window coordinates.
    int rowTop(int32_t row) const;
    // The expander box's left edge of a row, window coordinates.
    int expanderLeft(int32_t row) const;
    // Queues an expansion path (node ids from the tree's root down).
    void addPendingPath(const adt::Array<double>& path);
    bool hasPendingPaths() const { return !_pendingPaths.empty(); }
    void setPendingId(double id) { _pendingId = id; }
    // Rebuilds the visible rows from the root now.
    void rebuildRows();

    void setStateApplied(bool v) { _stateApplied = v; }
    bool stateApplied() const { return _stateApplied; }
    void setRestoresState(bool v) { _restoresState = v; }
    adt::Array<double>& recentIds() { return _recentIds; }

    // Ctrl+Alt+Q and Ctrl+Alt+W hand over to the request inspector once one
    // is installed (the argument: true for the snapshot, false for the log).
    static inline void (*requestInspectorHook)(bool snapshot) = nullptr;

protected:
    void doHorzScroll(int) override {}
    void doVertScroll(int position) override;

    static void nodeDetailsRetry(void* tree);
    void walkPendingPaths();
    void finishGotoPath(core::MetadataNode* target);
    void moveSelection(int32_t delta);
    void typeAhead(const char* text);
    int handleKey();
    void drawRow(int32_t row, int left, int top, int width);
    bool mayHaveChildren(core::MetadataNode* node) const { return node->canExpand(); }
    static bool childrenLoading(const core::MetadataNode* node) {
        return node->hasFlag(core::MetadataNode::childrenRequested);
    }
    int expanderBoxAt(int32_t row, int x, int y) const;
    void updateScrollBar();

    int32_t _indent = 20;
    std::unique_ptr<core::MetadataNode> _root;
    adt::Array<core::MetadataNode*> _rows;
    int32_t _rootVersion = -1;
    int32_t _generation = 0;
    int32_t _rowHeight = kMinRowHeight;
    int32_t _rowExtra = 0;
    int32_t _currentRow = 0;
    int32_t _hoverExpander = -1;
    bool _ready = false;
    adt::Array<double> _recentIds;
    double _pendingId = 0;
    int32_t _topRow = 0;
    GotoNodeDlg _gotoDialog;
    core::ConnectionSeam* const* _connection;
    double _rememberedId = 0;
    bool _stateApplied = false;
    bool _restoresState = true;
    int32_t _pageRows = 0;
    // Expansion paths still to be walked, each root first.
    std::deque<adt::Array<double>> _pendingPaths;
    adt::LongString _searchText;
    adt::Array<double> _gotoPath;
    Lines _lines;
    // The row rebuild's walk, kept between rebuilds.
    std::vector<core::MetadataNode*> _walkStack;
    int _cursorKind = 0;
    bool _relayoutNeeded = true;
};

}  // namespace gui
