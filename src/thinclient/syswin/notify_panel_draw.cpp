// How the notification tree draws a row: connector lines and the expander,
// the icons, the text in the style of the notification's state, and the end
// of a postponement; and the current-row highlight narrowed to the text.
#include "gui/cached_draw.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/font_table.h"
#include "gui/global_image_list.h"
#include "gui/text_draw.h"
#include "gui/theme_settings.h"
#include "syswin/notify_commands.h"
#include "syswin/notify_panel.h"
#include "syswin/notify_time_text.h"

namespace gui {

namespace {

constexpr int kNotifyStyleBold = 1;
constexpr int kNotifyStyleItalic = 2;
// The content starts this far right of the cell, plus the levels' indent.
constexpr int kNotifyContentLeft = 6;
constexpr int kNotifyIconStep = 20;

// Bold for an unread notification, italic for a postponed one, regular for
// a read one and for topic lines.
int notifyTextStyle(const NotifyLine& line) {
    if (!line.notify || line.notify->isRead()) return 0;
    return line.notify->isPostponed() ? kNotifyStyleItalic : kNotifyStyleBold;
}

// Sets the grid font in a style; the regular face without the font table.
void setNotifyFont(Fl_Font face, int size, int style) {
    bool loading = false;
    const int styled = style && TableFont::count() > 0 ? TableFont::variant(face, size, style, loading) : face;
    fl_font(Fl_Font(styled), size);
}

}  // namespace

void NotifyPanel::drawDataCell(const GridColumnRef&, int, int columnIndex, int row, int x, int y, int w, int h) {
    const int index = rowToLine(row);
    if (index < 0 || columnIndex != 0) return;
    const NotifyLine& line = _lines[size_t(index)];
    if (_layerLines < 0) _layerLines = Grid::_lines.addLayer(kLineColour);
    const int L = line.level;
    const int bx = x + L * kIndent - 14;
    const int by = y + (h - kBoxSize) / 2;
    const int cx = bx + kBoxSize / 2;
    const int cy = by + kBoxSize / 2;
    // Ancestors with lines below them carry their vertical line through.
    for (int32_t p = line.parentIdx; p >= 0; p = _lines[size_t(p)].parentIdx) {
        const NotifyLine& ancestor = _lines[size_t(p)];
        if (ancestor.isLast || ancestor.parentIdx < 0) continue;
        const int ax = x + ancestor.level * kIndent - 14 + kBoxSize / 2;
        Grid::_lines.addLine(_layerLines, ax, y, ax, y + h);
    }
    if (line.hasChildren) {
        Grid::_lines.addLine(_layerLines, cx, y, cx, by - 1);
        if (!line.isLast) Grid::_lines.addLine(_layerLines, cx, by + kBoxSize + 1, cx, y + h);
        Grid::_lines.addLine(_layerLines, x + L * kIndent - 3, cy, x + L * kIndent, cy);
        const int ex = Fl::event_x(), ey = Fl::event_y();
        const bool hover = Fl::belowmouse() == this && ex >= bx - 1 && ex < bx + kBoxSize + 2 && ey >= by - 1 &&
                           ey < by + kBoxSize + 2;
        drawExpandChevron(bx, by, line.expanded, hover ? theme::settings().grid.currentCellColor : kBoxColour);
    } else {
        Grid::_lines.addLine(_layerLines, cx, y, cx, line.isLast ? cy : y + h);
        Grid::_lines.addLine(_layerLines, cx, cy, cx + 8, cy);
    }

    int ax = x + kNotifyContentLeft + L * kIndent;
    const int ay = y + 2, right = x + w - 4, ah = h - 4;
    int aw = right - ax;
    if (aw <= 0 || ah <= 0) return;
    const bool read = line.notify && line.notify->isRead();
    const double icon = line.topic ? line.topic->listIcon() : (line.notify ? line.notify->icon() : 0);
    if (notify::iconNumber(icon) > 0) {
        drawImageListIcon(notify::iconNumber(icon), ImageSize16, ax, ay, read);
        ax += kNotifyIconStep;
        aw -= kNotifyIconStep + 4;
    }
    if (line.notify && !line.notify->versions().isEmpty()) {
        drawImageListIcon(kNotifyHistoryIcon, ImageSize16, ax, ay, read);
        ax += kNotifyIconStep;
        aw -= kNotifyIconStep;
    }
    const Fl_Font face = labelfont();
    const int size = zoomed(labelsize());
    int textW = aw;
    adt::LongString until;
    int untilW = 0;
    if (line.notify && line.notify->isPostponed()) {
        until = notify::notifyTimeText(line.notify->postponedUntil(), false);
        setNotifyFont(face, size, 0);
        untilW = int(fl_width(until.c_str()));
        const int reduced = aw - (untilW + kNotifyIconStep + L * kIndent + 4);
        if (reduced > 0) textW = reduced;
    }
    setNotifyFont(face, size, notifyTextStyle(line));
    fl_color(Fl_Color(kTextColour));
    if (textW > 0) drawText(lineText(line).c_str(), ax, ay, textW, ah, TextAlignLeft | TextAlignTop | TextClip);
    if (until.IsEmpty() || textW == aw) return;
    setNotifyFont(face, size, 0);
    fl_color(Fl_Color(kTextColour));
    drawText(until.c_str(), right - untilW, ay, untilW, ah, TextAlignRight | TextAlignTop | TextClip);
    drawImageListIcon(kNotifyClockIcon, ImageSize16, right - untilW - kNotifyIconStep, ay, false);
}

int NotifyPanel::drawRow(DrawInfo& info) {
    const int index = rowToLine(info.row);
    if (index >= 0) {
        const NotifyLine& line = _lines[size_t(index)];
        const int L = line.level;
        int inset = L * kIndent - kIndent < 0 ? 2 : L * kIndent + 4;
        if (line.notify && !line.notify->versions().isEmpty()) inset += 18;
        _firstColumnInset = inset;
        if (line.notify && line.notify->isPostponed()) {
            _firstColumnFillWidth = info.w - inset;
        } else {
            setNotifyFont(labelfont(), zoomed(labelsize()), notifyTextStyle(line));
            _firstColumnFillWidth = int(fl_width(lineText(line).c_str())) + 4;
        }
    }
    return Grid::drawRow(info);
}

}  // namespace gui
