// Helpers of the grid tests: a grid that draws its cells as text and logs
// the virtual operations the base calls, columns built in code, and a
// layout run at once.
#pragma once

#include <string>
#include <vector>

#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Layout_Switches.h"
#include "gui/fltk/fl_draw.h"
#include "gui/grid.h"
#include "gui/text_draw.h"

namespace guitest {

// Puts the relayout-all switch back: the grid's deferred work raises it
// and no frame of the tests clears it.
struct LayoutSwitchGuard {
    bool saved = Fl_Layout_Switches::relayout_all;
    ~LayoutSwitchGuard() { Fl_Layout_Switches::relayout_all = saved; }
};

// A grid whose cells show "r:c" and whose hooks append to log.
class TestGrid : public gui::Grid {
    LayoutSwitchGuard _layoutSwitch;

public:
    explicit TestGrid(Fl_Group* parent = nullptr, uint8_t tree = 0) : gui::Grid(parent, tree) {}

    std::vector<std::string> log;
    core::AsyncBool endEditResult = core::AsyncBool::True;
    bool extraRow = false;
    gui::PopupMenu* menu = nullptr;

    std::string joined() const {
        std::string s;
        for (const std::string& l : log) s += (s.empty() ? "" : " ") + l;
        return s;
    }

    void drawDataCell(const gui::GridColumnRef&, int state, int c, int r, int x, int y, int w, int h) override {
        fl_color(labelcolor());
        const std::string text = std::to_string(r) + ":" + std::to_string(c);
        gui::drawText(text.c_str(), x + 3, y, w - 6, h, gui::TextAlignLeft | gui::TextClip);
    }
    bool hasExtraRow() override { return extraRow; }
    core::AsyncBool endEdit(bool) override {
        log.push_back("endEdit");
        return endEditResult;
    }
    void toggleRowSelection(int row) override { log.push_back("toggle" + std::to_string(row)); }
    void toggleColumnSelection(int c) override { log.push_back("togglecol" + std::to_string(c)); }
    void selectColumn(int c) override { log.push_back("selectcol" + std::to_string(c)); }
    void selectAll() override { log.push_back("selectAll"); }
    void clearSelection() override { log.push_back("clearSelection"); }
    void headerClick(const gui::GridColumnRef& c) override {
        log.push_back(std::string("headerClick:") + c->caption.c_str());
    }
    void indicatorClick(int row) override { log.push_back("indicator" + std::to_string(row)); }
    void headerCornerClick() override { log.push_back("corner"); }
    void currentCellChanged() override {
        log.push_back("changed" + std::to_string(_curCol) + "," + std::to_string(_curRow));
    }
    void cellButtonClick(const gui::GridCellAction& a) override {
        log.push_back("button" + std::to_string(a.kind) + (a.upperHalf ? "up" : ""));
    }
    void openDropDown(const gui::GridCellAction& a) override { log.push_back("dropdown" + std::to_string(a.kind)); }
    void requestEdit(const gui::GridEditRequest& r) override {
        log.push_back("edit" + std::to_string(r.kind) + ":" + r.text.c_str());
    }
    void columnResized(const gui::GridColumnRef& c) override {
        log.push_back(std::string("resized:") + c->caption.c_str() + "=" + std::to_string(c->width));
    }
    void moreClicked() override { log.push_back("more"); }
    gui::PopupMenu* contextMenu() override { return menu; }

    bool autoScrolling() const { return Fl::has_timeout(&Grid::autoScrollTick, const_cast<TestGrid*>(this)); }
    bool zoomLabelArmed() const { return Fl::has_timeout(&Grid::hideZoomLater, const_cast<TestGrid*>(this)); }

    // Runs the layout pass now with every bit.
    void layoutNow(uint8_t bits = 0xFF) {
        relayout(bits);
        layout();
    }
};

inline gui::GridColumnRef gridColumn(const char* caption, int width, uint32_t extraFlags = 0,
                                     const gui::GridColumnRef& parent = {}) {
    gui::GridColumnRef column = gui::GridColumn::create(parent);
    column->caption = caption;
    column->width = width;
    column->flags |= extraFlags;
    if (parent) parent->children.add(adt::OwnedPtr<gui::GridColumn>(column.get()));
    return column;
}

// A grid of the given column widths, row count and row height, laid out
// at (0, 0, w, h).
inline void setUpGrid(TestGrid& grid, const std::vector<int>& widths, int rows, int w, int h, int rowHeight = 20) {
    int n = 0;
    for (int width : widths) {
        const std::string caption = "C" + std::to_string(n++);
        grid.addColumn(gridColumn(caption.c_str(), width));
    }
    grid.setRowCount(rows);
    grid._rowHeight = rowHeight;
    grid.resize(0, 0, w, h);
    grid.layoutNow();
}

}  // namespace guitest
