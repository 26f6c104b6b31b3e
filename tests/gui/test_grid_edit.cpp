// Grid in-place editing: where the editor sits over the current cell, how
// an edit ends (commit, cancel, the move after Enter in each Enter mode),
// the drop-down states and how a pending drop-down blocks moves, the click
// that edits after 0.517 s on the frame clock, typing that replaces the
// cell's text (also through SDL events), and a golden of an editor over a
// cell at scale 1 and 2.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "grid_test_util.h"
#include "gui/dropdown_list.h"
#include "gui/fltk/Fl_Input.h"
#include "gui/inplace_edit.h"
#include "gui/input_field.h"
#include "gui/inplace_list_text.h"
#include "gui/modal_chain.h"
#include "gui_test_util.h"
#include "inplace_test_util.h"
#include "sdl_event_fixture.h"
#include "style_test_util.h"
#include "toolkit_fixture.h"
#include "window_test_util.h"

using namespace guitest;
using gui::Grid;
using gui::GridColumn;

namespace {

// A grid over a table of texts that edits every cell; column 2 offers a
// drop-down list whose data arrives when the test says so.
class EditGrid : public gui::Grid {
    LayoutSwitchGuard _layoutSwitch;

public:
    EditGrid() : gui::Grid(nullptr) {}
    std::vector<std::vector<std::string>> cells;
    std::vector<std::string> log;
    uint8_t dataState = 2;
    bool keepDropDown = false;
    adt::SharedPtr<gui::TextInplaceListData> list;
    adt::OwnedPtr<gui::InplacePopupList> kept;

    std::string joined() const {
        std::string s;
        for (const std::string& l : log) s += (s.empty() ? "" : " ") + l;
        return s;
    }
    bool canShowEditor() override { return true; }
    void getEditText(adt::LongString& out) override {
        const std::string& t = cells.at(size_t(_curRow)).at(size_t(_curCol));
        out = adt::LongString(t.c_str(), int(t.size()));
    }
    void setEditText(const adt::LongString& text) override {
        cells.at(size_t(_curRow)).at(size_t(_curCol)) = text.c_str();
        log.push_back(std::string("set:") + text.c_str());
    }
    void commitListValue() override { log.push_back("commitList"); }
    core::AsyncBool endEdit(bool moveNext) override {
        if (editorShown()) log.push_back("endEdit");
        return Grid::endEdit(moveNext);
    }
    uint8_t listDataState(bool) override { return dataState; }
    void getListData(adt::SharedPtr<gui::InplaceListData>& out) override {
        if (_curCol == 2 && list) out = list;
    }
    void takeDropDown(adt::OwnedPtr<gui::InplacePopupList>& popup) override {
        log.push_back("take");
        if (keepDropDown)
            kept = std::move(popup);
        else
            Grid::takeDropDown(popup);
    }
    void drawDataCell(const gui::GridColumnRef&, int, int c, int r, int x, int y, int w, int h) override {
        fl_color(labelcolor());
        gui::drawText(cells.at(size_t(r)).at(size_t(c)).c_str(), x + 3, y, w - 6, h,
                      gui::TextAlignLeft | gui::TextClip);
    }
    void layoutNow() {
        relayout(0xFF);
        layout();
    }
    using Grid::deferredClickCheck;
    using Grid::finishEdit;
    using Grid::clickEditLater;
};

struct EditScope {
    ToolkitState toolkit;
    RunStateScope run;
    ThemeSettingsGuard theme;
    uint32_t savedFrame = Fl::frame_time;
    EditScope() {
        useInitialThemeSettings();
        Fl::frame_time = 10000;
    }
    ~EditScope() {
        while (gui::Window* top = gui::Modality::top()) top->closeModal();
        Fl::frame_time = savedFrame;
        Fl::e_clicks = 0;
    }
};

void setUpEditGrid(EditGrid& grid, int rows = 12, int w = 300, int h = 200) {
    for (int c = 0; c < 4; ++c) grid.addColumn(gridColumn(("C" + std::to_string(c)).c_str(), 60));
    grid.setRowCount(rows);
    grid.cells.assign(size_t(rows), std::vector<std::string>(4));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 4; ++c) grid.cells[size_t(r)][size_t(c)] = std::to_string(r) + "/" + std::to_string(c);
    grid._rowHeight = 20;
    grid.resize(0, 0, w, h);
    grid.layoutNow();
    // The layout's deferred re-validation of the current cell runs now, not
    // in the middle of a test step.
    for (int i = 0; i < 3; ++i) {
        Fl::frame_time += 1;
        Fl::run_timeouts();
    }
}

int editKey(Grid& grid, int key, int state = 0, const char* text = "") {
    setKey(key, text, state);
    return grid.handle(FL_KEYDOWN);
}

void editMouse(Grid& grid, int event, int x, int y) {
    setPointer(x, y);
    Fl::e_keysym = FL_Button + 1;
    Fl::e_state = event == FL_PUSH ? FL_BUTTON1 : 0;
    grid.handle(event);
}

void runFrames(uint32_t ms) {
    const uint32_t end = Fl::frame_time + ms;
    while (Fl::frame_time < end) {
        Fl::frame_time += 1;
        Fl::run_timeouts();
    }
}

}  // namespace

TEST_CASE("the editor sits over the current cell, cut at the data bottom, parked when too small", "[grid][edit]") {
    EditScope scope;
    GlWindow::instance();
    EditGrid grid;
    grid._flags |= Grid::kNoHeader;
    setUpEditGrid(grid);
    int x, y, w, h;
    REQUIRE(grid.cellRect(1, 2, x, y, w, h));
    grid._curCol = 1;
    grid._curRow = 2;
    CHECK(editKey(grid, FL_F + 2) == 1);
    REQUIRE(grid.editorShown());
    gui::InplaceEdit& edit = *grid.editor();
    CHECK(edit.x() == x);
    CHECK(edit.y() == y + 1);
    CHECK(edit.w() == w);
    CHECK(edit.h() == h - 2);

    SECTION("a cell with a button leaves the button's room") {
        grid.column(1)->_cellKind = GridColumn::kDropDown;
        grid.positionEditor();
        CHECK(edit.w() == w - grid._cellButtonWidth);
    }
    SECTION("a cell running past the data bottom is cut one pixel below it") {
        int dx, dy, dw, dh;
        grid.dataArea(dx, dy, dw, dh);
        grid._rowHeight = 30;
        grid.positionEditor();
        // Row 2 at 30 pixels ends at 93 + 30 with the area 199 high: still
        // inside; scroll it to the last partly shown row instead.
        grid._topRow = 0;
        const int rowsFit = dh / 31;
        grid._curRow = rowsFit;
        int cx, cy, cw, ch;
        REQUIRE(grid.cellRect(1, rowsFit, cx, cy, cw, ch));
        REQUIRE(cy + ch > dy + dh);
        grid.positionEditor();
        CHECK(edit.y() == cy + 1);
        CHECK(edit.y() + edit.h() == dy + dh + 1 - 1);
    }
    SECTION("narrower than 3 or lower than 5 pixels: parked") {
        grid.column(1)->width = 2;
        grid.positionEditor();
        CHECK(edit.x() == -1);
        CHECK(edit.y() == -1);
        CHECK(edit.w() == 0);
        CHECK(edit.h() == 0);
        grid.column(1)->width = 60;
        grid._rowHeight = 4;
        grid.positionEditor();
        CHECK(edit.w() == 0);
    }
    SECTION("a cell scrolled above the data area: parked") {
        grid._topRow = 5;
        grid.positionEditor();
        CHECK(edit.x() == -1);
    }
}

TEST_CASE("ending an edit: commit, cancel, and a pending drop-down that refuses", "[grid][edit]") {
    EditScope scope;
    GlWindow::instance();
    EditGrid grid;
    grid._flags |= Grid::kNoHeader;
    setUpEditGrid(grid);
    grid._curRow = 1;

    SECTION("an unchanged edit writes nothing") {
        editKey(grid, FL_F + 2);
        CHECK(grid.endEdit(false) == core::AsyncBool::True);
        CHECK_FALSE(grid.editorShown());
        CHECK(grid.joined() == "endEdit");
    }
    SECTION("a changed edit is written back") {
        editKey(grid, FL_F + 2);
        grid.editor()->setText("новое");
        CHECK(grid.endEdit(false) == core::AsyncBool::True);
        CHECK(grid.cells[1][0] == "новое");
    }
    SECTION("cancelling hides without writing") {
        editKey(grid, FL_F + 2);
        grid.editor()->setText("новое");
        CHECK(editKey(grid, FL_Escape) == 0);
        CHECK_FALSE(grid.editorShown());
        CHECK(grid.cells[1][0] == "1/0");
    }
    SECTION("a pending drop-down: endEdit answers 0 and the cell stays") {
        grid._dropState = Grid::kDropWaiting;
        CHECK(grid.endEdit(false) == core::AsyncBool::False);
        CHECK(grid._dropState == Grid::kDropIdle);
        grid._dropState = Grid::kDropWaiting;
        editKey(grid, FL_Down);
        CHECK(grid.currentRow() == 1);
        grid._dropState = Grid::kDropOpen;
        int x, y, w, h;
        REQUIRE(grid.cellRect(2, 4, x, y, w, h));
        editMouse(grid, FL_PUSH, x + 3, y + 3);
        CHECK(grid.currentRow() == 1);
        CHECK(grid.currentColumn() == 0);
    }
}

TEST_CASE("Enter commits and moves by the column's Enter mode", "[grid][edit]") {
    EditScope scope;
    GlWindow::instance();
    EditGrid grid;
    grid._flags |= Grid::kNoHeader;
    setUpEditGrid(grid);
    struct Case {
        int columnMode;
        int gridAdvance;
        bool skipNext;
        int col, row;
    };
    const Case cases[] = {
        {0, 0, false, 1, 1}, {0, 1, false, 0, 2}, {0, 2, false, 0, 1}, {1, 1, false, 1, 1},
        {2, 0, false, 0, 2}, {3, 0, false, 0, 1}, {1, 0, true, 2, 1},
    };
    for (const Case& k : cases) {
        CAPTURE(k.columnMode, k.gridAdvance, k.skipNext);
        grid._curCol = 0;
        grid._curRow = 1;
        grid.column(0)->enterMode = k.columnMode;
        grid.column(1)->_skipOnEnter = k.skipNext ? 1 : 0;
        grid._enterAdvance = k.gridAdvance;
        editKey(grid, FL_F + 2);
        REQUIRE(grid.editorShown());
        grid.editor()->setText("x");
        grid.finishEdit(true, false);
        CHECK_FALSE(grid.editorShown());
        CHECK(grid.cells[1][0] == "x");
        CHECK(grid.currentColumn() == k.col);
        CHECK(grid.currentRow() == k.row);
        grid.cells[1][0] = "1/0";
    }
}

TEST_CASE("a typed key replaces the cell's text", "[grid][edit]") {
    EditScope scope;
    GlWindow::instance();
    EditGrid grid;
    grid._flags |= Grid::kNoHeader;
    setUpEditGrid(grid);
    CHECK(editKey(grid, 'z', 0, "z") == 1);
    REQUIRE(grid.editorShown());
    CHECK(std::string(grid.editor()->text().c_str()) == "z");
    grid.finishEdit(false, false);
    CHECK(grid.cells[0][0] == "z");
    SECTION("F2 keeps the text and selects it all") {
        editKey(grid, FL_F + 2);
        CHECK(std::string(grid.editor()->text().c_str()) == "z");
        CHECK(grid._editByF2 == 1);
    }
}

TEST_CASE("a click edits the current cell after 0.517 s, never one that moved the cell", "[grid][edit]") {
    EditScope scope;
    GlWindow::instance();
    EditGrid grid;
    grid._flags |= Grid::kNoHeader;
    setUpEditGrid(grid);
    int x, y, w, h;
    REQUIRE(grid.cellRect(1, 3, x, y, w, h));
    Fl::focus(&grid);

    editMouse(grid, FL_PUSH, x + 3, y + 3);
    editMouse(grid, FL_RELEASE, x + 3, y + 3);
    CHECK(grid.currentColumn() == 1);
    CHECK(grid.currentRow() == 3);
    runFrames(1000);
    CHECK_FALSE(grid.editorShown());

    editMouse(grid, FL_PUSH, x + 3, y + 3);
    CHECK(grid._clickOnCurrent == 1);
    editMouse(grid, FL_RELEASE, x + 3, y + 3);
    CHECK(grid._editPending == 1);
    CHECK(grid._editRequest.movedCell == 0);
    CHECK(Fl::has_timeout(&EditGrid::clickEditLater, &grid));
    runFrames(516);
    CHECK(Fl::has_timeout(&EditGrid::clickEditLater, &grid));
    CHECK(grid._editPending == 1);
    CHECK_FALSE(grid.editorShown());
    runFrames(2);
    CHECK_FALSE(Fl::has_timeout(&EditGrid::clickEditLater, &grid));
    CHECK(grid._editPending == 0);
    CHECK(grid.joined() == "");
    CHECK(grid.currentColumn() == grid._editCol);
    CHECK(grid.editorShown());

    SECTION("with flag 0x8000 at once") {
        grid.endEdit(false);
        grid._flags |= Grid::kClickEditUnfocused;
        editMouse(grid, FL_PUSH, x + 3, y + 3);
        editMouse(grid, FL_RELEASE, x + 3, y + 3);
        CHECK(grid.editorShown());
    }
    SECTION("a double click cancels the pending edit") {
        grid.endEdit(false);
        editMouse(grid, FL_PUSH, x + 3, y + 3);
        editMouse(grid, FL_RELEASE, x + 3, y + 3);
        Fl::e_clicks = 1;
        editMouse(grid, FL_PUSH, x + 3, y + 3);
        Fl::e_clicks = 0;
        runFrames(1000);
        CHECK_FALSE(grid.editorShown());
    }
}

TEST_CASE("drop-down states: waiting for the data, open, handed over", "[grid][edit][dropdown]") {
    EditScope scope;
    WorkAreaScope area{800, 600, 1};
    GlWindow::instance();
    EditGrid grid;
    grid._flags |= Grid::kNoHeader;
    setUpEditGrid(grid);
    grid.list = adt::SharedPtr<gui::TextInplaceListData>(
        new gui::TextInplaceListData(listTexts({"один", "два", "три"})));
    grid._curCol = 2;
    grid.column(2)->_cellKind = GridColumn::kDropDown;
    gui::GridCellAction action;
    action.column = grid.column(2);
    grid.cellRect(2, 0, action.x, action.y, action.w, action.h);
    action.kind = 1;

    SECTION("data not ready: 6 until it is, then shown and handed over") {
        grid.dataState = 1;
        grid.keepDropDown = true;
        grid.openDropDown(action);
        CHECK(grid._dropState == Grid::kDropWaiting);
        runFrames(5);
        CHECK(grid._dropState == Grid::kDropWaiting);
        grid.dataState = 2;
        runFrames(5);
        CHECK(grid._dropState == Grid::kDropOpen);
        CHECK(grid.joined() == "take");
        REQUIRE(grid.kept);
        CHECK(gui::Modality::top() == grid.kept.get());
        grid.openDropDown(action);
        CHECK(grid.joined() == "take");
        CHECK(grid.endEdit(false) == core::AsyncBool::False);
        CHECK(grid._dropState == Grid::kDropIdle);
    }
    SECTION("no list data: back to idle") {
        grid.dataState = 0;
        grid.openDropDown(action);
        CHECK(grid._dropState == Grid::kDropIdle);
        grid.dataState = 2;
        grid._curCol = 0;
        grid.openDropDown(action);
        CHECK(grid._dropState == Grid::kDropIdle);
        CHECK(grid.joined() == "");
    }
    SECTION("the base destroys the list when takeDropDown returns") {
        grid.openDropDown(action);
        CHECK(grid.joined() == "take");
        CHECK(grid._dropState == Grid::kDropIdle);
        CHECK(gui::Modality::top() == nullptr);
    }
}

TEST_CASE("typing into a column whose list filters opens the list on the editor's field", "[grid][edit][dropdown]") {
    EditScope scope;
    WorkAreaScope area{800, 600, 1};
    GlWindow::instance();
    EditGrid grid;
    grid._flags |= Grid::kNoHeader;
    setUpEditGrid(grid);
    grid.list = adt::SharedPtr<gui::TextInplaceListData>(
        new gui::TextInplaceListData(listTexts({"дом", "дорога", "сад"})));
    grid.list->_filterable = true;
    grid.keepDropDown = true;
    grid._curCol = 2;
    CHECK(editKey(grid, 'l', 0, "д") == 1);
    REQUIRE(grid.editorShown());
    REQUIRE(grid.kept);
    CHECK(grid._dropState == Grid::kDropOpen);
    CHECK(gui::Modality::top() == grid.kept.get());
    CHECK(grid.kept->grid().host() == grid.editor()->visibleInput());
    CHECK(std::string(grid.editor()->text().c_str()) == "д");
    grid.kept.reset();
    CHECK(gui::Modality::top() == nullptr);
}

TEST_CASE("typing through SDL events opens the editor with the typed text", "[grid][edit][sdl]") {
    SdlEventScope events;
    EditScope scope;
    Fl_Window window{400, 300};
    auto* grid = new EditGrid;
    window.add(grid);
    grid->_flags |= Grid::kNoHeader;
    setUpEditGrid(*grid);
    window.end();
    window.show();
    pump(window, 20000);
    Fl::focus(grid);
    queueKey(true, SDLK_q, SDL_SCANCODE_Q, KMOD_NONE, 20010);
    queueText("ж", 20011);
    queueKey(false, SDLK_q, SDL_SCANCODE_Q, KMOD_NONE, 20012);
    pump(window, 20020);
    REQUIRE(grid->editorShown());
    CHECK(std::string(grid->editor()->text().c_str()) == "ж");
    queueKey(true, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, 20030);
    queueKey(false, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, 20031);
    pump(window, 20040);
    CHECK_FALSE(grid->editorShown());
    CHECK(grid->cells[0][0] == "ж");
    CHECK(grid->currentColumn() == 1);
}

TEST_CASE("editor over a cell", "[grid][edit][golden]") {
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        Frame frame(scale);
        EditScope scope;
        fl_rectf(0, 0, 320, 160, FL_WHITE);
        EditGrid grid;
        grid.labelfont(0);
        grid.labelsize(12);
        setUpEditGrid(grid, 5, 300, 140);
        grid.column(2)->_cellKind = GridColumn::kDropDown;
        grid._curCol = 2;
        grid._curRow = 1;
        grid.cells[1][2] = "Правка";
        editKey(grid, FL_F + 2);
        REQUIRE(grid.editorShown());
        grid.editor()->setSelection(6, 2);
        grid.layoutNow();
        grid.draw();
        const std::string png = frame.window.screenshot(0, 0, 300, 140);
        CHECK(compareGolden(goldenDir(), "grid_editor_" + std::to_string(scale), png) == "");
    }
}

TEST_CASE("the editor that opens with the focus asks for the on-screen keyboard", "[grid][edit]") {
    EditScope scope;
    GlWindow::instance();
    static std::vector<int> asked;
    asked.clear();
    const bool savedMode = Fl_Input::virtual_keyboard_mode;
    auto* const savedHook = gui::Input::virtualKeyboardHook;
    Fl_Input::virtual_keyboard_mode = true;
    gui::Input::virtualKeyboardHook = [](gui::Input*, int y) { asked.push_back(y); };
    EditGrid grid;
    grid._flags |= Grid::kNoHeader;
    setUpEditGrid(grid);
    setPointer(40, 30);
    editKey(grid, FL_F + 2);
    REQUIRE(grid.editorShown());
    CHECK(asked == std::vector<int>{40});
    grid.finishEdit(false, false);
    SECTION("not while the keyboard is off") {
        Fl_Input::virtual_keyboard_mode = false;
        editKey(grid, FL_F + 2);
        CHECK(asked.size() == 1);
    }
    Fl_Input::virtual_keyboard_mode = savedMode;
    gui::Input::virtualKeyboardHook = savedHook;
}
