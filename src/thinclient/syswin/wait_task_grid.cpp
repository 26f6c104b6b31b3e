#include "syswin/wait_task_grid.h"

#include <algorithm>
#include <cstdio>

#include "core/local_clock.h"
#include "gui/fltk/fl_draw.h"
#include "gui/font_table.h"
#include "gui/global_image_list.h"
#include "gui/style_grid.h"
#include "gui/text_draw.h"
#include "gui/wait_tasks.h"

namespace gui {

namespace {

// Twice the font height up to this gives the fixed row height.
constexpr int kTaskRowSmallFont = 22;
constexpr int kTaskRowFixedHeight = 32;
constexpr int kTaskRowTextRoom = 10;

uchar taskGridComponent(uint32_t rgb, int shift) { return uchar((rgb >> shift) & 0xFF); }

void taskGridColour(uint32_t rgb) {
    fl_color(taskGridComponent(rgb, 16), taskGridComponent(rgb, 8), taskGridComponent(rgb, 0));
}

}  // namespace

const TaskGrid::StateColours TaskGrid::kStateColours[4] = {
    {0xFFFCF8, 0xFFFFFF, 0x752200},  // running
    {0xDFEFDF, 0xD1FFD1, 0x090009},  // finished
    {0xFFFFDF, 0xFFFF92, 0x000005},  // interrupted
    {0xFFDFDF, 0xFFB7B7, 0x000606},  // error
};

adt::LongString formatElapsedTime(adt::DateTime from, adt::DateTime to) {
    const double span = to.Value() - from.Value();
    adt::DateTimeParts parts;
    if (span > 0) adt::DateTime(span).Decode(parts);
    char text[32];
    if (parts.hour > 0)
        std::snprintf(text, sizeof text, "%dч. %02d:%02d", parts.hour, parts.minute, parts.second);
    else
        std::snprintf(text, sizeof text, "%02d:%02d", parts.minute, parts.second);
    return adt::LongString(text);
}

TaskGrid::TaskGrid(TaskListener* listener) : Grid(nullptr), _listener(listener) {
    _column = GridColumn::create();
    _column->flags |= GridColumn::kStretchable;
    _column->minWidth = 1;
    addColumn(_column);
    rebuildColumns();
    _flags |= kNoHeader | kNoVertLines | kNoHorzLines | kNoSelectionFill;
    _showCurrentFrame = 0;
    box(FL_FLAT_BOX);
    color(FL_WHITE);
    syncRows();
}

TaskGrid::~TaskGrid() = default;

void TaskGrid::syncRows() {
    const int count = _listener ? int(_listener->descriptors.count()) : 0;
    for (int i = 0; i < count; ++i) {
        if (size_t(i) >= _stopped.count()) _stopped.add(DisplayStoppedParams());
        const core::Task& task = *_listener->descriptors[size_t(i)]->task;
        _stopped[size_t(i)].text = task.text;
        _stopped[size_t(i)].title = task.title;
    }
    setRowCount(count);
    redraw();
}

int TaskGrid::taskRowHeight() {
    fl_font(labelfont(), labelsize());
    const int doubled = 2 * fl_height();
    return doubled <= kTaskRowSmallFont ? kTaskRowFixedHeight : doubled + kTaskRowTextRoom;
}

int TaskGrid::wantedHeight() { return rowCount() * (taskRowHeight() + 1) + 3; }

void TaskGrid::calcRowHeight() { _rowHeight = taskRowHeight(); }

void TaskGrid::layout() {
    calcRowHeight();
    Grid::layout();
}

void TaskGrid::drawDataCell(const GridColumnRef&, int, int, int row, int x, int y, int w, int h) {
    if (row < 0) return;
    const TaskDescriptor* d =
        _listener && size_t(row) < _listener->descriptors.count() ? _listener->descriptors[size_t(row)].get() : nullptr;
    if (size_t(row) >= _stopped.count()) _stopped.add(DisplayStoppedParams());
    DisplayStoppedParams& shown = _stopped[size_t(row)];
    int icon = kIconId;
    if (d) {
        const core::Task& task = *d->task;
        const int state = std::clamp(int(d->state), 0, 3);
        const StateColours& colours = kStateColours[state];
        if (state != TaskDescriptor::Running || task.progress() != 0) {
            taskGridColour(colours.background);
            fl_rectf(x, y, w, h + 1);
        }
        double fraction = task.progress();
        if (state == TaskDescriptor::Interrupted || state == TaskDescriptor::Failed)
            fraction = shown.progress;
        else
            shown.progress = fraction;
        drawProgressBar(colours, std::clamp(fraction, 0.0, 1.0), x, y, w, h);
        icon = task.iconId();
        if (state == TaskDescriptor::Running) {
            shown.text = task.text;
            shown.title = task.title;
            shown.elapsed = formatElapsedTime(d->startTime, core::localNow());
        }
    }
    drawImageListIcon(icon, kIconSizeClass, x + 2, y + 2 + (h - 36) / 2);
    drawRowTexts(shown, x, y, w, h);
    if (row < rowCount() - 1) {
        taskGridColour(kRowLineColour);
        fl_rectf(x, y + h, w, 1);
    }
}

void TaskGrid::drawProgressBar(const StateColours& colours, double fraction, int x, int y, int w, int h) {
    const int barWidth = int(w * fraction);
    const int lines = h + 1;
    if (barWidth > 0) {
        for (int i = 0; i < lines; ++i) {
            // The last line takes off the whole amount.
            const int share = i == lines - 1 ? lines : i;
            uchar rgb[3];
            for (int c = 0; c < 3; ++c) {
                const int shift = 16 - 8 * c;
                const int top = taskGridComponent(colours.barTop, shift);
                const int takeOff = taskGridComponent(colours.barTakeOff, shift);
                rgb[c] = uchar(std::max(0, top - takeOff * share / lines));
            }
            fl_color(rgb[0], rgb[1], rgb[2]);
            fl_rectf(x, y + i, barWidth, 1);
        }
    }
    taskGridColour(kBarEdgeColour);
    fl_rectf(x + barWidth, y, 1, h + 1);
}

void TaskGrid::drawRowTexts(const DisplayStoppedParams& shown, int x, int y, int w, int h) {
    const int ax = x + kTextLeft, ay = y + kTextInset;
    const int aw = w - kTextLeft - kTextInset, ah = h - 2 * kTextInset;
    if (aw <= 0 || ah <= 0) return;
    const Fl_Font face = labelfont();
    const int size = labelsize();
    fl_color(labelcolor());
    if (!shown.title.IsEmpty()) {
        bool loading = false;
        const int bold = TableFont::count() > 0 ? TableFont::variant(face, size, 1, loading) : face;
        fl_font(Fl_Font(bold), size);
        drawText(shown.title.c_str(), ax, ay, aw, ah, TextAlignTop | TextAlignLeft | TextSkipClipped);
        fl_font(face, size);
        if (!shown.text.IsEmpty())
            drawText(shown.text.c_str(), ax, ay, aw, ah, TextAlignBottom | TextAlignLeft | TextSkipClipped);
    } else {
        fl_font(face, size);
        drawText(shown.text.c_str(), ax, ay, aw, ah, TextAlignTop | TextAlignLeft | TextSkipClipped);
    }
    drawText(shown.elapsed.c_str(), ax, ay, aw, ah, TextAlignRight | TextSkipClipped);
}

}  // namespace gui
