// The list of the wait window: one row per started task of the window's
// listener with its state colour, progress bar, icon, title, text and the
// time it has run. A stopped task's row keeps what it showed when it
// stopped. The grid owns no tasks: it reads the listener at drawing time.
// UI thread only.
#pragma once

#include "adt/adt_array.h"
#include "adt/adt_datetime.h"
#include "adt/adt_strings.h"
#include "gui/grid.h"

namespace gui {

class TaskListener;

// Elapsed time between two instants as the wait window shows it: "mm:ss",
// with "<h>ч. " before it from one hour on; whole days are not shown and a
// negative span reads 00:00.
adt::LongString formatElapsedTime(adt::DateTime from, adt::DateTime to);

// What one row showed last; a stopped task's row keeps showing it.
struct DisplayStoppedParams {
    double progress = 0;
    adt::LongString text = "Подождите ...";
    adt::LongString title;
    adt::LongString elapsed = "00:00";
};

// The wait window's one-column task list.
class TaskGrid : public Grid {
public:
    // Row colours by descriptor state (running, finished, interrupted,
    // error); a running row is filled only while its progress is not 0.
    struct StateColours {
        uint32_t background;  // 0xRRGGBB
        uint32_t barTop;
        uint32_t barTakeOff;  // per component, subtracted down to the bottom line
    };
    static const StateColours kStateColours[4];
    static constexpr uint32_t kBarEdgeColour = 0xB9B9B9;
    static constexpr uint32_t kRowLineColour = 0xDEDEDE;
    static constexpr int kIconId = 22;         // with no descriptor
    static constexpr int kIconSizeClass = 2;
    static constexpr int kTextLeft = 36;       // room of the icon
    static constexpr int kTextInset = 2;

    explicit TaskGrid(TaskListener* listener);
    ~TaskGrid() override;

    // Takes the current text and title of every listed task into its row
    // and the row count from the listener.
    void syncRows();
    // The row height for the current grid font: 32 while twice the font
    // height is at most 22, else that plus 10.
    int taskRowHeight();
    // The height the wait window gives the grid: rows x (row + 1) + 3.
    int wantedHeight();

    const adt::Array<DisplayStoppedParams>& stopped() const { return _stopped; }
    TaskListener* listener() const { return _listener; }

    // Grid
    void calcRowHeight() override;
    int rowHeight(int) const override { return _rowHeight; }
    void drawDataCell(const GridColumnRef& column, int state, int columnIndex, int row, int x, int y, int w,
                      int h) override;
    uint32_t cellColor(const GridColumnRef&, int, int) override { return kNone; }
    SelectionState isRowSelected(int) override { return 0; }
    bool isCurrentCell(int, int, int, int) override { return false; }
    void layout() override;

private:
    void drawProgressBar(const StateColours& colours, double fraction, int x, int y, int w, int h);
    void drawRowTexts(const DisplayStoppedParams& shown, int x, int y, int w, int h);

    GridColumnRef _column;
    TaskListener* _listener;
    adt::Array<DisplayStoppedParams> _stopped;
};

}  // namespace gui
