// Drop-down lists: a small popup window holding a one-column grid that
// shows an in-place list data object. Grid cells with a drop-down button
// and input fields open it; editors derive their own popups from it. The
// list never owns the data: it shares it with the field that opened it,
// writes the user's choice into it and closes with a modal result (1
// accepted, 2 cancelled). UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/core_callback.h"
#include "gui/grid.h"
#include "gui/gui_window.h"
#include "gui/input_list_data.h"

namespace gui {

// The one-column grid of a drop-down list.
class InplaceGrid : public Grid {
public:
    // Texts drawn instead of rows.
    static constexpr const char* kFilterPendingText = "Применение фильтра ...";
    static constexpr const char* kEmptyText = "Данные не найдены";
    static constexpr uint32_t kNoteColour = 0x80808000;
    static constexpr uint32_t kPinnedRowColour = 0xF0FFF000;
    // Toolkit colour of an item's separator line.
    static constexpr uint32_t kSeparatorColour = 56;
    static constexpr uint32_t kListGridFlags = kNoVertLines | kNoHorzLines | kNoHeader | kCellTooltips;

    // list must not be empty; host (the field that opened the list) may be
    // null. Rows become single lines: line breaks in the item texts are
    // replaced by blanks in the list data itself.
    InplaceGrid(const adt::SharedPtr<InplaceListData>& list, InplaceListHost* host);
    ~InplaceGrid() override;

    // Prepares the grid for showing: the chosen item, the font, one row
    // per item, and the current row chosen on the next timeout pass.
    void reload();
    // Writes the current row into the list as its choice and closes the
    // window with 1; nothing while the list cannot accept.
    void accept();
    // Chooses nothing and closes the window with 2.
    void cancel();
    // The host's text becomes the list's filter.
    void filterChanged();
    // The list's text of the current row; empty without one.
    void currentText(adt::LongString& out);
    InplaceListHost* host() const { return _host; }

    // Grid operations.
    int handle(int event) override;
    void drawDataCell(const GridColumnRef& column, int state, int columnIndex, int row, int x, int y, int w,
                      int h) override;
    bool drawCells(int x, int y, int w, int h) override;
    void currentCellChanged() override;
    void showCellTooltip(int column, int row, int x, int y, int w, int h) override;
    void hideTooltip() override;
    bool afterTypedEdit() override { return false; }

    // Fired with the current row whenever it changes.
    core::Callback selectCallback;
    adt::SharedPtr<InplaceListData> list;
    GridColumnRef listColumn;
    // Drawn in front of every row when positive.
    int32_t rowIcon = 0;
    // Shown when the list has no rows; empty means kEmptyText.
    adt::LongString emptyText;
    int32_t tipRow = -1, tipColumn = -1;
    // The first rows (recent entries) get the pinned background.
    int32_t pinnedRows = 0;

private:
    // Ends the enclosing window's modal state with result.
    void closeWindow(int result);
    void detachHost();
    // Makes row current as a click does.
    void makeRowCurrent(int row);
    int handleListKey();
    static void hostTextChanged(Fl_Widget* widget, void* grid);
    static void selectInitialRow(void* grid);

    InplaceListHost* _host = nullptr;
};

// The popup window of a drop-down list; its grid fills it.
class InplacePopupList : public Window {
public:
    // Window flags of every drop-down popup: no caption, sized to its
    // content, kept inside the work area, placed at its anchor.
    static constexpr uint32_t kPopupFlags = NO_CAPTION | SIZE_TO_CONTENT | STRICT_PLACEMENT | ANCHORED;
    // Pixels kept free under the anchor and at the work area's bottom.
    static constexpr int kBottomGap = 11;

    InplacePopupList(const adt::SharedPtr<InplaceListData>& list, InplaceListHost* host, int pinnedRows = 0);
    ~InplacePopupList() override;

    // Reloads the grid, forces the first update, shows the window and
    // gives the grid the focus.
    void show() override;
    // Hands the focus back to the widget that had it when shown.
    void hide() override;
    void calcSize(int& w, int& h) override;
    // Follows the list: its row count, the window's size and the row the
    // typed text leads to. At most once per main-loop iteration and only
    // after the list's version changed.
    void update();
    int windowKind() override { return 4; }

    InplaceGrid& grid() { return _grid; }

    // The list version last shown.
    int32_t seenVersion = 0;
    // Main-loop iteration stamp of the last update.
    int32_t lastUpdate = 0;
    // Row count of the last size computation; -1 before the first.
    int32_t lastRowCount = -1;

protected:
    void draw() override;

private:
    static void updateLater(void* popup);
    static void scrollToHighlight(void* popup);

    InplaceGrid _grid;
    // Watched: null when that widget dies.
    Fl_Widget* _returnFocus = nullptr;
};

}  // namespace gui
