// The list inside the notification popup: the model's topics as a
// two-level tree (a topic line, then one line per notification), with
// executing, deleting, marking read, postponing through the popup, the
// history of a notification's earlier versions, showing or hiding the
// postponed ones, and searching the lines. Between rebuilds the panel
// holds references to what it shows, so changes made elsewhere appear
// after the next rebuild. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "gui/grid.h"
#include "gui/menu_item.h"
#include "gui/popup_menu.h"
#include "syswin/notify_centre.h"
#include "syswin/notify_model.h"

namespace gui {

class NotifyHistoryWindow;
class NotifyPanelOwner;
class Window;

// One line of the panel.
struct NotifyLine {
    // Its own position in the panel's lines.
    int32_t idx = -1;
    // The topic line of a notification line; -1 for a topic line.
    int32_t parentIdx = -1;
    // 1 a topic line, 2 a notification line.
    int32_t level = -1;
    // A topic line followed by at least one notification line.
    bool hasChildren = false;
    // Notification lines of a topic line; 0 on a notification line.
    int32_t count = 0;
    // The last topic line, or the last notification line of its topic.
    bool isLast = false;
    notify::TopicPtr topic;
    notify::NotifyPtr notify;
    bool expanded = true;
    // The grid row that shows the line; -1 while hidden.
    int32_t row = -1;
};

// The notification tree; see the file comment.
class NotifyPanel : public Grid {
public:
    static constexpr int kIndent = 16;
    static constexpr int kBoxSize = 11;
    static constexpr uint32_t kLineColour = 0xE8E8E800;
    static constexpr uint32_t kMidLineColour = 0xC7C7C700;
    static constexpr uint32_t kBoxColour = 0xA6A6A600;
    static constexpr uint32_t kTextColour = 56;
    // The grid's option word: no header, no grid lines, cell tooltips.
    static constexpr uint32_t kOptions = kNoVertLines | kNoHorzLines | kNoHeader | kCellTooltips;
    static constexpr const char* kSearchCaption = "Поиск в дереве";
    static constexpr const char* kNotFoundText = "Не найдено.";
    static constexpr int kResultExecuted = 8;

    // Shows the given model's topics (the process-wide one by default).
    explicit NotifyPanel(notify::Notifications* model = nullptr);
    ~NotifyPanel() override;

    // Rebuilds the lines and rows from the model; row 0 becomes current.
    void rebuildLines();
    // The line position shown by a grid row; -1 for none.
    int rowToLine(int row) const;
    const adt::Array<NotifyLine>& lines() const { return _lines; }
    const adt::Array<int32_t>& rows() const { return _rows; }
    // The current row shows a notification line, and its notification.
    bool isNotifyLine() const;
    notify::NotifyPtr currentNotify() const;

    void executeCurrent();
    void deleteCurrent();
    void showHistory();
    void markCurrentRead();
    void toggleShowPostponed();
    // The popup's toolbar and received label for the current row.
    void updateReceivedLabel();
    // Collapses or expands the line and rebuilds the rows.
    void setExpanded(int line, bool expanded);

    bool showPostponed() const { return _showPostponed; }
    const adt::LongString& searchText() const { return _searchText; }
    int searchRow() const { return _searchRow; }
    Window* searchPrompt() const { return _searchPrompt.get(); }
    NotifyHistoryWindow* historyWindow() const { return _historyWindow.get(); }
    PopupMenu& popupMenu() { return _popupMenu; }
    DynamicMenuItems& menuItems() { return _menuItems; }
    notify::Notifications& model() const { return *_model; }
    // The first notification popup among the parents, or null.
    NotifyPanelOwner* notifyWindow() const;
    // The expander box of a line at a cell (x, y, height); false for a line
    // without notification lines.
    bool expanderBox(int line, int cellX, int cellY, int cellH, int& bx, int& by) const;
    // Runs a context-menu command.
    void runCommand(int command);

    int handle(int event) override;
    void drawDataCell(const GridColumnRef& column, int state, int columnIndex, int row, int x, int y, int w,
                      int h) override;
    int drawRow(DrawInfo& info) override;
    void currentCellChanged() override;
    int handle_key(int event) override;
    bool onDoubleClick() override;
    int handle_mouse(int event) override;
    void showCellTooltip(int column, int row, int x, int y, int w, int h) override;

private:
    // Visible lines get consecutive rows; keepSelection keeps the current
    // line current (or its nearest shown ancestor).
    void rebuildRows(bool keepSelection);
    // The line's text: the topic's caption or the notification's text.
    const adt::LongString& lineText(const NotifyLine& line) const;
    // The panel's current row's line, or null.
    const NotifyLine* currentLine() const;
    // Executes the current row (Enter, F9, a double click); true.
    bool activateCurrentRow();
    void openSearchPrompt();
    // The first row from firstRow whose text holds text; becomes current.
    bool searchFrom(const adt::LongString& text, int firstRow);
    // Search from the row after the current one; a miss drops the text and
    // says so.
    void searchNextOrTell();
    void typeAheadSearch(const char* typed);
    void deleteCurrentTopic(int line);
    void afterModelChange(bool withPostponed);
    static void executeRetry(void* panel);
    static int onPromptClosed(core::Callback* binding);
    static int onMenuOpening(core::Callback* binding);
    static int onMenuChosen(core::Callback* binding);

    notify::Notifications* _model;
    // Hides the grid's line batches of the same name: drawing code names
    // those Grid::_lines.
    adt::Array<NotifyLine> _lines;
    adt::Array<int32_t> _rows;
    int32_t _layerLines = -1;
    int _hoverColumn = -1;
    int _hoverRow = -1;
    adt::LongString _searchText;
    int _searchRow = -1;
    bool _showPostponed = false;
    adt::AutoPtr<Window> _searchPrompt;
    adt::AutoPtr<NotifyHistoryWindow> _historyWindow;
    GridColumnRef _column;
    PopupMenu _popupMenu;
    DynamicMenuItems _menuItems;
};

}  // namespace gui
