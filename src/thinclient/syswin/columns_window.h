// The window "Видимость столбцов": the column visibility tree of one grid
// and a search bar for finding a column by its caption. Every tick and
// move is applied to the grid at once, so the window has no OK button.
// UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"
#include "gui/dock_window.h"
#include "gui/gui_group.h"
#include "gui/gui_window.h"
#include "syswin/columns_panel.h"

namespace gui {

class Button;
class Input;
class Spacer;

// Marks a form among a grid's ancestor widgets: the columns window may
// grow as high as the form.
class ColumnsWindowForm {
public:
    virtual ~ColumnsWindowForm() = default;
};

// The floating, dockable columns window of one grid.
class ColumnsWindow : public Window, public Dockable {
public:
    static constexpr uint32_t kWindowFlags = 0x83C;
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;
    static constexpr int kMinHeight = 300;
    static constexpr int kMargin = 5;
    static constexpr int kSearchBarHeight = 25;

    // The window registers itself with the dock host; grid is not owned.
    ColumnsWindow(DockHost* dockHost, Grid* grid);
    ~ColumnsWindow() override;

    // What the grid's command does on every request: loads the columns,
    // shows the window sized to them and makes the grid's current column
    // the current line.
    void open();
    // Shows the search bar with the focus in its input.
    void showSearch();
    // Finds the next caption holding the input's text.
    void searchColumns(bool fromNext);

    Grid* grid() const { return _grid; }
    ColumnsPanel& panel() { return *_panel; }
    Group& searchBar() { return *_searchBar; }
    Input& searchInput() { return *_searchInput; }
    Button& fromStartButton() { return *_fromStartButton; }
    Button& nextButton() { return *_nextButton; }
    int maxHeight() const { return _maxHeight; }
    bool shown() const { return _shown; }

    void layout() override;
    int handle(int event) override;
    void hide() override;

    // Dockable
    int handleIfShown(int event) override { return _shown ? handle(event) : 0; }
    void restoreShown() override {
        if (_shown) showIn(nullptr);
    }
    void hideWithHost() override;
    void detachHost() override { _dockHost = nullptr; }
    uint8_t dockSide() override { return DOCK_FLOATING; }

private:
    static void searchClicked(Fl_Widget* widget, void* window);

    int32_t _extraHeight = 50;
    Grid* _grid;
    // The panel and the search bar are the window's children; the bar
    // owns its widgets.
    ColumnsPanel* _panel = nullptr;
    Group* _searchBar = nullptr;
    Input* _searchInput = nullptr;
    Button* _fromStartButton = nullptr;
    Spacer* _fromStartGap = nullptr;
    Button* _nextButton = nullptr;
    Spacer* _nextGap = nullptr;
    DockHost* _dockHost;
    bool _shown = false;
    bool _hiding = false;
    int32_t _maxHeight = kMinHeight;
};

}  // namespace gui
