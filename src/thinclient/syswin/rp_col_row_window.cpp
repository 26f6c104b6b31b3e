// The chooser's drawing (tree lines, expand boxes, check icons, captions)
// and the window with its three buttons.
#include <algorithm>

#include "gui/cached_draw.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/global_image_list.h"
#include "gui/gui_colors.h"
#include "gui/modal_chain.h"
#include "gui/style_generic.h"
#include "gui/text_draw.h"
#include "rp_col_row.h"

namespace gui {

namespace {

// The toolkit's black.
constexpr int kRqTextColour = 56;
constexpr int kRqIconInset = 2;
// Cells smaller than this show no icon and no caption.
constexpr int kRqMinCell = 5;
constexpr int kRqHighlightGap = 4;

}  // namespace

// Drawing ---------------------------------------------------------------------------------------

void RqColRowPanel::draw() {
    if (w() <= 0 || h() <= 0) return;
    Grid::draw();
}

int RqColRowPanel::drawRow(DrawInfo& info) {
    const int line = lineAtRow(info.row);
    if (line >= 0) {
        const int depth = _lines2[size_t(line)].depth;
        _firstColumnInset = kIndent * depth + info.rowHeight;
        fl_font(labelfont(), labelsize());
        _firstColumnFillWidth = int(fl_width(_lines2[size_t(line)].caption.c_str())) + kRqHighlightGap;
    }
    return Grid::drawRow(info);
}

void RqColRowPanel::drawDataCell(const GridColumnRef&, int, int, int row, int x, int y, int w, int h) {
    const int line = lineAtRow(row);
    if (line < 0 || w <= 0 || h <= 0) return;
    const RqColRowLine& l = _lines2[size_t(line)];
    if (_treeLineLayer < 0 || uint32_t(_treeLineLayer) >= _lines.layers.count())
        _treeLineLayer = _lines.addLayer(kTreeLineColour);
    const int bottom = y + h;
    const int midY = y + h / 2;
    const int half = kIndent / 2;
    // Guide lines of the ancestors that still have siblings below.
    for (int p = l.parent; p >= 0; p = _lines2[size_t(p)].parent) {
        const RqColRowLine& anc = _lines2[size_t(p)];
        if (anc.depth <= 0 || anc.lastSibling) continue;
        const int ax = x + (anc.depth - 1) * kIndent + half;
        _lines.addLine(_treeLineLayer, ax, y, ax, bottom);
    }
    if (l.depth > 0) {
        const int boxX = x + (l.depth - 1) * kIndent + (kIndent - kExpandBoxSize) / 2;
        const int boxY = y + (h - kExpandBoxSize) / 2;
        const int cx = x + (l.depth - 1) * kIndent + half;
        if (l.hasChildren) {
            _lines.addLine(_treeLineLayer, cx, y, cx, boxY);
            if (!l.lastSibling) _lines.addLine(_treeLineLayer, cx, boxY + kExpandBoxSize, cx, bottom);
            _lines.addLine(_treeLineLayer, boxX + kExpandBoxSize, midY, x + l.depth * kIndent, midY);
            const int mx = Fl::event_x(), my = Fl::event_y();
            const bool hover = Fl::belowmouse() == this && mx >= boxX - 1 && mx < boxX + kExpandBoxSize + 2 &&
                               my >= boxY - 1 && my < boxY + kExpandBoxSize + 2;
            drawExpandChevron(boxX, boxY, l.expanded, hover ? unsigned(Palette::selection) : kExpandBoxColour);
        } else {
            _lines.addLine(_treeLineLayer, cx, y, cx, l.lastSibling ? midY : bottom);
            _lines.addLine(_treeLineLayer, cx, midY, cx + half, midY);
        }
    }
    if (w < kRqMinCell || h < kRqMinCell) return;
    const int state = lineState(line);
    const int icon = state == kChecked ? kCheckedIcon : state == kPartial ? kPartialIcon : kUncheckedIcon;
    const int iconX = x + kIndent * l.depth + kRqIconInset;
    drawImageListIcon(icon, ImageSize16, iconX, y + kRqIconInset);
    const int textX = iconX + kCheckIconSize + kRqIconInset;
    const int room = x + w - textX;
    if (room <= 0) return;
    fl_color(Fl_Color(kRqTextColour));
    fl_font(labelfont(), labelsize());
    fl_push_clip(textX, y + kRqIconInset, room, h - 2 * kRqIconInset);
    drawText(l.caption.c_str(), textX, y + kRqIconInset, room, h - 2 * kRqIconInset, TextAlignLeft | TextClip);
    fl_pop_clip();
}

// Window ----------------------------------------------------------------------------------------

ChoosePrintableColRowWindow::ChoosePrintableColRowWindow(const adt::SharedPtr<reports::PrintableReport>& report,
                                                         const adt::LongString& caption)
    : Window(caption, kWindowFlags), _report(report) {
    setPadding(kInnerMargin, kInnerMargin);
    _panel = new RqColRowPanel();
    _restore = new Button("Восстановить");
    _restore->callback(restoreClicked, this);
    _cancel = new Button("Отмена");
    _cancel->callback(cancelClicked, this);
    _ok = new Button("ОК");
    _ok->callback(okClicked, this);
    add(_panel);
    add(_restore);
    add(_ok);
    add(_cancel);
    end();
    _panel->setReport(report);
    size(kWidth, kHeight);
}

ChoosePrintableColRowWindow::~ChoosePrintableColRowWindow() = default;

void ChoosePrintableColRowWindow::layout() {
    int cx, cy, cw, ch;
    clientArea(cx, cy, cw, ch);
    const int rowHeight = _ok->h() + 2 * kButtonRowMargin;
    const int buttonY = cy + ch - rowHeight + kButtonRowMargin;
    _panel->resize(cx, cy, cw, std::max(0, ch - rowHeight));
    _restore->position(cx + kButtonRowMargin, buttonY);
    _cancel->position(cx + cw - kButtonRowMargin - _cancel->w(), buttonY);
    _ok->position(_cancel->x() - kButtonGap - _ok->w(), buttonY);
    Window::layout();
}

void ChoosePrintableColRowWindow::size_range(int& minW, int& maxW, int& minH, int& maxH) {
    Window::size_range(minW, maxW, minH, maxH);
    minW = std::max(minW, _restore->w() + _cancel->w() + _ok->w() + 2 * kButtonGap + nonClientWidth());
    minH = std::max(minH, nonClientHeight() + 2 * kInnerMargin + kMinPanelHeight);
}

void ChoosePrintableColRowWindow::okClicked(Fl_Widget*, void*) {
    auto* top = dynamic_cast<ChoosePrintableColRowWindow*>(Modality::top());
    if (!top) return;
    top->panel().applyChoices();
    top->endModal(1);
}

void ChoosePrintableColRowWindow::cancelClicked(Fl_Widget*, void*) {
    if (auto* top = dynamic_cast<ChoosePrintableColRowWindow*>(Modality::top())) top->endModal(kResultCancel);
}

void ChoosePrintableColRowWindow::restoreClicked(Fl_Widget*, void* window) {
    static_cast<ChoosePrintableColRowWindow*>(window)->panel().restoreDefaults();
}

adt::LongString printableChooserCaption(const adt::LongString& reportCaption) {
    adt::LongString caption = reportCaption;
    caption += ": выбор строк и столбцов для печати";
    return caption;
}

}  // namespace gui
