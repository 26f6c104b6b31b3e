// The value chooser: a short list of named values to pick one or several
// from, with check boxes (the metadata node type filter) or without (the
// scheme editor's shape types), type-ahead search, buttons that mark or
// clear every row, and "Выбрать" / "Отменить". The caller fills the list,
// shows the window as a dialog or popup, and on result 1 reads the chosen
// ids. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"
#include "gui/grid.h"
#include "gui/gui_button.h"
#include "gui/gui_window.h"
#include "gui/navigator.h"

namespace gui {

// One entry of the list.
struct ChooseValue {
    bool marked = false;
    adt::LongString text;
    double id = 0;   // what the caller gets back
    int image = 0;   // image list id shown before the text; 0 or less: none
};

// The one-column list with check boxes and type-ahead search.
class ChooseValueGrid : public Grid {
public:
    static constexpr int kCheckSize = 16;
    // No vertical or horizontal lines, no header.
    static constexpr uint32_t kGridOptions = 28;

    explicit ChooseValueGrid(Fl_Group* parent = nullptr);
    ~ChooseValueGrid() override;

    // Replaces the entries; the row count follows.
    void replaceValues(const adt::Array<ChooseValue>& values);
    const adt::Array<ChooseValue>& values() const { return _values; }
    // The ids of the marked rows in row order; with addCurrentWhenNone and
    // nothing marked, the current row's id.
    void collectChecked(adt::Array<double>& out, bool addCurrentWhenNone);
    void setAllChecked(bool on);
    void toggleMark(int row);
    // Finds text (case-insensitively, line breaks ignored) from firstRow
    // on and makes that row current; false when nothing matches.
    bool search(const adt::LongString& text, int firstRow);

    bool showChecks() const { return _showChecks; }
    void setShowChecks(bool on) { _showChecks = on; }
    const adt::LongString& searchText() const { return _searchText; }
    int searchRow() const { return _searchRow; }
    // The check box of a row in window coordinates; false outside the list.
    bool checkBoxRect(int row, int& x, int& y) const;

    void drawDataCell(const GridColumnRef& column, int state, int columnIndex, int row, int x, int y, int w,
                      int h) override;
    int handle_key(int event) override;
    bool onDoubleClick() override;
    int handle_mouse(int event) override;
    void showCellTooltip(int column, int row, int x, int y, int w, int h) override;

private:
    bool validRow(int row) const { return row >= 0 && row < int(_values.count()); }
    void redrawRows();

    adt::Array<ChooseValue> _values;
    bool _showChecks = true;
    adt::LongString _searchText;
    int _searchRow = -1;
};

// The grid, the navigator that marks or clears every row, and the two
// buttons.
class ChooseValuePanel : public Widget<Fl_Group> {
public:
    static constexpr int kButtonWidth = 80;
    ChooseValuePanel();
    ~ChooseValuePanel() override;

    ChooseValueGrid& grid() { return *_grid; }
    Navigator& navigator() { return *_navigator; }
    NavigatorButton& checkAllButton() { return *_checkAll; }
    NavigatorButton& uncheckAllButton() { return *_uncheckAll; }
    Button& chooseButton() { return *_choose; }
    Button& cancelButton() { return *_cancel; }

    void layout() override;
    void resize(int x, int y, int w, int h) override;

private:
    static void buttonClicked(Fl_Widget* button, void* result);
    static void navigatorClicked(Fl_Widget* button, void* mark);

    ChooseValueGrid* _grid = nullptr;
    Navigator* _navigator = nullptr;
    NavigatorButton* _checkAll = nullptr;
    NavigatorButton* _uncheckAll = nullptr;
    Button* _choose = nullptr;
    Button* _cancel = nullptr;
};

// The window around the panel.
class ChooseValueWindow : public Window {
public:
    static constexpr int kMaxHeight = 435;

    // flags 0: close button, resizable by its frame, kept on screen. The
    // height is cut to kMaxHeight; the window can only grow wider.
    ChooseValueWindow(const adt::LongString& caption, int width, int height, uint32_t windowFlags = 0);
    ~ChooseValueWindow() override;

    // Copies the entries in. In single-choice mode the first marked row
    // becomes current, and a single mark is cleared (it only chose that
    // row).
    void setValues(const adt::Array<ChooseValue>& values, bool singleChoice);

    ChooseValuePanel& panel() { return *_panel; }
    ChooseValueGrid& grid() { return _panel->grid(); }
    uint8_t userTag() const { return _userTag; }
    void setUserTag(uint8_t tag) { _userTag = tag; }

    int handle(int event) override;

private:
    ChooseValuePanel* _panel = nullptr;
    uint8_t _userTag = 0;
};

}  // namespace gui
