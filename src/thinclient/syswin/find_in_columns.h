// The find window of grids and trees: a text with its history, a match
// mode, the columns to search, and the requests handed to the grid.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/core_callback.h"
#include "gui/dock_window.h"
#include "gui/gui_widget.h"
#include "gui/gui_window.h"
#include "gui/inplace_list_text.h"
#include "syswin/find_columns_tree.h"

class Fl_Group;

namespace gui {

class Button;
class InputGroup;
class InplacePopupList;
class Label;
class Navigator;
class NavigatorButton;
class RadioButton;

// What a grid searched by the find window answers; the form grids and
// trees implement it.
class FindTarget {
public:
    // Actions of findText.
    enum FindAction : int32_t { kFindFromCurrent = 1, kFindFromFirst = 2, kFindNext = 4, kFindSelectAll = 8 };
    // Match modes of findText.
    enum FindMode : int32_t { kFindPartial = 0, kFindExact = 1, kFindExternal = 2 };

    virtual ~FindTarget() = default;
    virtual int32_t findText(const adt::LongString& text, const adt::Array<int32_t>& columns, int32_t mode,
                             int32_t action) = 0;
    // 0 while a search still waits for rows to arrive.
    virtual int32_t findState() = 0;
    // The find window closed: the grid drops its find state.
    virtual void findClosed() = 0;
};

// The find history as a drop-down list.
class FindInplaceListData : public TextInplaceListData {
public:
    explicit FindInplaceListData(const adt::Array<adt::LongString>& texts) : TextInplaceListData(texts) {}
    // The item equal to the text, -1 when none.
    int indexOfText(const adt::LongString& text) const;
};

// The content of the find window.
class FindInColumnsPanel : public Widget<Fl_Group>, public FindSearchedGridOwner {
public:
    // Bits of the options.
    enum Options : int32_t { kFromStartAllowed = 2, kNextAllowed = 4, kSelectAllAllowed = 8 };
    static constexpr int kHistoryLimit = 16;

    FindInColumnsPanel(Grid* grid, int32_t options);
    ~FindInColumnsPanel() override;

    void layout() override;
    void resize(int x, int y, int w, int h) override;
    Grid* searchedGrid() override { return _grid; }

    // An empty buffer changes nothing; a malformed one throws the tagged
    // reader's error.
    void loadState(const adt::MemoryBuffer& buffer);
    void storeState(adt::MemoryBuffer& buffer);
    // Hands the text to the grid with action 2, 4 or 8.
    void search(int32_t action);
    void openHistory();
    void updateButtons();

    ColumnsTree& tree() { return *_tree; }
    InputGroup& input() { return *_input; }
    RadioButton& partial() { return *_partial; }
    RadioButton& exact() { return *_exact; }
    RadioButton& external() { return *_external; }
    Button& fromStartButton() { return *_fromStartButton; }
    Button& nextButton() { return *_nextButton; }
    Button& selectAllButton() { return *_selectAllButton; }
    Button& closeButton() { return *_closeButton; }
    NavigatorButton& checkAllButton() { return *_checkAll; }
    NavigatorButton& uncheckAllButton() { return *_uncheckAll; }
    const adt::Array<adt::LongString>& history() const { return _history; }
    int32_t searchState() const { return _searchState; }
    InplacePopupList* historyPopup() { return _historyPopup.get(); }
    FindInplaceListData* historyData() { return _historyData.get(); }

private:
    static void buttonClicked(Fl_Widget* button, void* panel);
    static void modeClicked(Fl_Widget* button, void* panel);
    static void checkAllClicked(Fl_Widget* button, void* panel);
    static void historyClicked(Fl_Widget* button, void* panel);
    static int historyClosed(core::Callback* binding);
    void selectMode(int32_t mode);

    Grid* _grid;
    FindTarget* _target;
    int32_t _options;
    Label* _findLabel = nullptr;
    InputGroup* _input = nullptr;
    RadioButton* _partial = nullptr;
    RadioButton* _exact = nullptr;
    RadioButton* _external = nullptr;
    Label* _columnsLabel = nullptr;
    Navigator* _navigator = nullptr;
    NavigatorButton* _checkAll = nullptr;
    NavigatorButton* _uncheckAll = nullptr;
    ColumnsTree* _tree = nullptr;
    Button* _fromStartButton = nullptr;
    Button* _nextButton = nullptr;
    Button* _selectAllButton = nullptr;
    Button* _closeButton = nullptr;
    adt::LongString _lastText;
    int32_t _searchState = 1;
    adt::Array<adt::LongString> _history;
    adt::SharedPtr<FindInplaceListData> _historyData;
    adt::UniquePtr<InplacePopupList> _historyPopup;
};

// The floating, dockable find window of one grid.
class FindInColumnsWindow : public Window, public Dockable {
public:
    static constexpr uint32_t kFindWindowFlags = 0x83C;
    static constexpr int kWidth = 450;
    static constexpr int kHeight = 272;

    // An empty caption gives "Поиск".
    FindInColumnsWindow(DockHost* owner, Grid* grid, const adt::LongString& caption, int32_t options);
    ~FindInColumnsWindow() override;

    // What the grid does on every opening: links its state buffer, loads
    // it, rebuilds the tree, shows the window with the focus in the text
    // and ticks the grid's current column.
    void open(adt::MemoryBuffer* stateBuffer);

    int handle(int event) override;
    void hide() override;

    int handleIfShown(int event) override { return _shown ? handle(event) : 0; }
    void restoreShown() override {
        if (_shown) showIn(nullptr);
    }
    void hideWithHost() override;
    void detachHost() override { _owner = nullptr; }
    uint8_t dockSide() override { return 0; }

    FindInColumnsPanel& panel() { return *_panel; }
    bool shownWithHost() const { return _shown; }

private:
    Grid* _grid;
    FindInColumnsPanel* _panel = nullptr;
    DockHost* _owner;
    bool _shown = false;
    bool _hiding = false;
    adt::MemoryBuffer* _stateBuffer = nullptr;
};

}  // namespace gui
