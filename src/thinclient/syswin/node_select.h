// The modal window in which the user picks one node of the metadata tree,
// optionally of a list of allowed types, under a chosen root, and with its
// content loaded before it may be taken.
#pragma once

#include <cstdint>
#include <functional>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"
#include "gui/gui_window.h"
#include "syswin/metadata_tree.h"
#include "syswin/metadata_tree_group.h"

namespace gui {

class Button;
class Group;
class Toolbar;
class ToolbarButton;
class SelectNodeDialog;

// What a node chooser shows and accepts.
struct SelectNodeParams {
    adt::LongString caption;
    double rootId = 0;     // 0: the whole tree
    double initialId = 0;  // jumped to when above 0
    double nearestId = 0;  // offered by "Перейти к ближайшему узлу"; 0 hides it
    adt::Array<int32_t> allowedTypes;  // empty: any type
    bool quickAccessOffered = false;
    bool contentRequired = false;
};

// The chooser's tree: only the allowed types, never deferring a jump.
class SelectMtdTree : public MtdTreeBase {
public:
    SelectMtdTree(const adt::Array<int32_t>& allowedTypes, SelectNodeDialog* dialog, double rootId);

    void layout() override;
    int handle(int event) override;
    void activateNode(core::MetadataNode* node) override;
    bool gotoEnteredId() override;
    void createRoot() override;
    void handleClick() override;
    void followGotoPath() override;

    // A row is selected and its type is allowed.
    bool acceptable() const;
    const adt::Array<int32_t>& allowedTypes() const { return _allowedTypes; }

private:
    void refreshAccept();

    adt::Array<int32_t> _allowedTypes;
    SelectNodeDialog* _dialog;
    double _rootId;
};

// The chooser's tree with its quick-access panel (100 wide).
class SelectMtdTreeGroup : public MtdTreeBaseGroup {
public:
    SelectMtdTreeGroup(const adt::Array<int32_t>& allowedTypes, SelectNodeDialog* dialog, double rootId);
    SelectMtdTree* selectTree() const { return static_cast<SelectMtdTree*>(_tree); }

protected:
    MtdTreeBase* makeTree() override;

private:
    adt::Array<int32_t> _allowedTypes;
    SelectNodeDialog* _dialog;
    double _rootId;
};

// "Выбрать" / "Отмена" over a metadata tree.
class SelectNodeDialog : public Window {
public:
    // Resizable, fitted to its children, centred on first show, close
    // button, kept on screen.
    static constexpr uint32_t kWindowFlags = RESIZABLE | SIZE_TO_CONTENT | CENTERED | CLOSE_BUTTON | STRICT_PLACEMENT;
    static constexpr int kBottomBarHeight = 26;
    // Toolbar commands.
    enum Command : int32_t { QuickAccessCommand = 1, NearestCommand = 2 };
    static constexpr int32_t kQuickAccessIcon = 3490;
    static constexpr int32_t kNearestIcon = 2263;
    static constexpr const char* kToolbarName = "Toolbar for SelectNodeDialog";

    using ResultHandler = std::function<void(SelectNodeDialog& dialog)>;

    explicit SelectNodeDialog(const SelectNodeParams& params);
    // Root 0 and quick access offered; the flag is not used.
    SelectNodeDialog(const adt::LongString& caption, const adt::Array<int32_t>& allowedTypes, bool unused,
                     bool contentRequired, double initialId, double nearestId);
    ~SelectNodeDialog() override;

    using Window::showModal;
    // Shows the dialog modally; the handler runs once it is hidden, with
    // result() 1 (chosenNode() set) or 2.
    void showModal(ResultHandler handler);

    // The "Выбрать" button, the double click and Enter on a row.
    void accept();
    // The "Отмена" button.
    void cancel();
    // Makes "Выбрать" active for an acceptable selection.
    void refreshAcceptState();
    void runCommand(int32_t command);

    int handle(int event) override;
    void draw() override;
    void show() override;

    core::MetadataNode* chosenNode() const { return _chosenNode; }
    SelectMtdTree& tree() const { return *_treeGroup->selectTree(); }
    SelectMtdTreeGroup& treeGroup() const { return *_treeGroup; }
    Button& okButton() const { return *_okButton; }
    Button& cancelButton() const { return *_cancelButton; }
    Toolbar& toolbar() const { return *_toolbar; }
    ToolbarButton* nearestButton() const { return _nearestButton; }
    ToolbarButton* quickAccessButton() const { return _quickAccessButton; }
    bool quickAccessShown() const { return _quickAccessShown; }
    // An accept waits for the node's content.
    bool acceptPending() const { return _acceptPending; }

    void* _owner = nullptr;
    void* _ownerData = nullptr;

private:
    void build(const SelectNodeParams& params);
    void setControlsActive(bool active);
    void removeAcceptRetry();
    void finish(int result);
    static void acceptRetry(void* dialog);
    static int resultArrived(core::Callback* binding);

    SelectMtdTreeGroup* _treeGroup = nullptr;
    Group* _bottomBar = nullptr;
    Group* _toolbarRow = nullptr;
    Group* _buttonRow = nullptr;
    Button* _okButton = nullptr;
    Button* _cancelButton = nullptr;
    Toolbar* _toolbar = nullptr;
    ToolbarButton* _nearestButton = nullptr;
    ToolbarButton* _quickAccessButton = nullptr;
    double _nearestId = 0;
    core::MetadataNode* _chosenNode = nullptr;
    bool _quickAccessOffered = false;
    bool _quickAccessShown = false;
    bool _contentRequired = false;
    bool _acceptPending = false;
    ResultHandler _handler;
};

}  // namespace gui
