// The printable rows and columns chooser of a report: a one-column tree of
// the report's tables with their optional columns and rows, each line with
// a tri-state check icon, and the modal window around it. "ОК" writes the
// choices into the report's items as print overrides, "Отмена" drops them,
// "Восстановить" puts the tree back to the report's defaults. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "gui/grid.h"
#include "gui/gui_button.h"
#include "gui/gui_window.h"
#include "rp_col_row_model.h"

namespace gui {

// One tree line, kept in depth-first order.
struct RqColRowLine {
    int32_t index = -1;
    int32_t parent = -1;
    // 0 root, 1 table, 2 "Столбцы"/"Строки", 3 row or column.
    int32_t depth = -1;
    bool hasChildren = false;
    // Lines of its subtree below it.
    int32_t count = 0;
    bool lastSibling = false;
    // The report row or column of a depth-3 line.
    adt::SharedPtr<reports::PrintableItem> rc;
    bool expanded = true;
    adt::LongString caption;
    // -1 while an ancestor is collapsed.
    int32_t row = -1;
    // Items: printed. Other lines: some line of the subtree is checked.
    bool checked = false;
};

// The tree of a report's optional rows and columns.
class RqColRowPanel : public Grid {
public:
    static constexpr int kIndent = 16;
    static constexpr int kCheckIconSize = 16;
    static constexpr int kExpandBoxSize = 11;
    static constexpr uint32_t kTreeLineColour = 0xE8E8E800;
    static constexpr uint32_t kExpandBoxColour = 0xA6A6A600;
    // Check icons of the program's icon list by state.
    static constexpr int kUncheckedIcon = 7114;
    static constexpr int kCheckedIcon = 7115;
    static constexpr int kPartialIcon = 7116;
    // Shown states.
    enum CheckState : int { kChecked = 0, kUnchecked = 1, kPartial = 2 };

    RqColRowPanel();
    ~RqColRowPanel() override;

    // Builds the tree of the report's tables.
    void setReport(const adt::SharedPtr<reports::PrintableReport>& report);
    // Writes each item's check as its override where it differs from what
    // printing would use now.
    void applyChoices();
    // Every item takes its default visibility; nothing is written yet.
    void restoreDefaults();
    // The lines added; the group line's position goes to the out argument.
    int addReportColumns(const reports::PrintableTable& table, int tableLine, int& colLineIndex);
    int addReportRows(const reports::PrintableTable& table, int tableLine, int& rowLineIndex);
    // Every line of the line's subtree has the check value.
    bool hasVisibleChildren(const RqColRowLine& line, bool value) const;

    // The shown state of a line.
    int lineState(int line) const;
    // As a click on its check icon or Space does.
    void toggleLine(int line);
    void setExpanded(int line, bool expanded);
    // Searches the captions of rows firstRow.. for text; false when none.
    bool search(const adt::LongString& text, int firstRow);
    // Opens "Поиск в дереве"; the closed prompt searches.
    void openSearchPrompt();
    Window* searchPrompt() const { return _searchPrompt.get(); }

    const adt::Array<RqColRowLine>& lines() const { return _lines2; }
    int lineAtRow(int row) const;
    const adt::LongString& searchText() const { return _searchText; }
    int lastMatchRow() const { return _lastMatchRow; }
    // The icon and expand box of a row in window coordinates; false when the
    // row is not on screen.
    bool checkIconRect(int row, int& x, int& y) const;
    bool expandBoxRect(int row, int& x, int& y) const;

    int handle(int event) override;
    void draw() override;
    int drawRow(DrawInfo& info) override;
    void drawDataCell(const GridColumnRef& column, int state, int columnIndex, int row, int x, int y, int w,
                      int h) override;
    int handle_key(int event) override;
    int handle_mouse(int event) override;

private:
    bool validLine(int line) const { return line >= 0 && size_t(line) < _lines2.count(); }
    int addLine(RqColRowLine line);
    int addItems(const reports::PrintableTable& table, int tableLine, bool rows, int& groupLine);
    void updateRows();
    void updateAncestors(int line);
    void settleGroups();
    void goToRow(int row);
    // Search from a row; a miss resets the search and says so.
    void searchOrTell(int firstRow);
    // The dialog window the panel sits in, or null.
    Window* ownerWindow() const;
    static int onPromptClosed(core::Callback* binding);

    adt::AutoPtr<Window> _searchPrompt;
    GridColumnRef _treeColumn;
    adt::SharedPtr<reports::PrintableReport> _report;
    adt::Array<int32_t> _rowMap;
    adt::Array<RqColRowLine> _lines2;
    int32_t _treeLineLayer = -1;
    adt::LongString _searchText;
    int32_t _lastMatchRow = -1;
};

// The chooser window: the tree and the buttons below it.
class ChoosePrintableColRowWindow : public Window {
public:
    // Resizable, centred on first show, close button, kept on screen.
    static constexpr uint32_t kWindowFlags = 0x234;
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 390;
    static constexpr int kInnerMargin = 8;
    static constexpr int kButtonRowMargin = 7;
    static constexpr int kButtonGap = 5;
    static constexpr int kMinPanelHeight = 100;

    ChoosePrintableColRowWindow(const adt::SharedPtr<reports::PrintableReport>& report,
                                const adt::LongString& caption);
    ~ChoosePrintableColRowWindow() override;

    RqColRowPanel& panel() { return *_panel; }
    Button& okButton() { return *_ok; }
    Button& cancelButton() { return *_cancel; }
    Button& restoreButton() { return *_restore; }

    void layout() override;
    void size_range(int& minW, int& maxW, int& minH, int& maxH) override;

private:
    static void okClicked(Fl_Widget* button, void* window);
    static void cancelClicked(Fl_Widget* button, void* window);
    static void restoreClicked(Fl_Widget* button, void* window);

    RqColRowPanel* _panel = nullptr;
    Button* _ok = nullptr;
    Button* _cancel = nullptr;
    Button* _restore = nullptr;
    adt::SharedPtr<reports::PrintableReport> _report;
};

// "<report>: выбор строк и столбцов для печати", the caption both openers give.
adt::LongString printableChooserCaption(const adt::LongString& reportCaption);

}  // namespace gui
