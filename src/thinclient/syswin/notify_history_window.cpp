// The history window of a notification and how its rows draw.
#include "syswin/notify_history_window.h"

#include "core/format_datetime.h"
#include "gui/fltk/fl_draw.h"
#include "gui/font_table.h"
#include "gui/style_grid.h"
#include "gui/global_image_list.h"
#include "gui/text_draw.h"
#include "syswin/notify_commands.h"

namespace gui {

namespace {

constexpr int kHistoryContentLeft = 12;
constexpr int kHistoryIconRoom = 16;
constexpr int kHistoryIconStep = 18;
constexpr int kHistoryClockStep = 20;

void setHistoryFont(Fl_Font face, int size, int style) {
    bool loading = false;
    const int styled = style && TableFont::count() > 0 ? TableFont::variant(face, size, style, loading) : face;
    fl_font(Fl_Font(styled), size);
}

}  // namespace

NotifyHistoryPanel::NotifyHistoryPanel(const notify::NotifyPtr& notify) : Grid(nullptr), _notify(notify) {
    _column = GridColumn::create();
    _column->flags |= GridColumn::kStretchable;
    _column->minWidth = 1;
    addColumn(_column);
    rebuildColumns();
    _flags |= kNoHeader;
    _rowHeight = kRowHeight;
    _fixedRows = 0;
    box(FL_FLAT_BOX);
    color(Fl_Color(style()._color));
    setRowCount(int(_notify->versions().count()) + 1);
    _curRow = 0;
    relayout(kLayoutColumns | kLayoutRows | kLayoutRecompute);
}

NotifyHistoryPanel::~NotifyHistoryPanel() = default;

const notify::Notify* NotifyHistoryPanel::rowNotify(int row) const {
    const int versions = int(_notify->versions().count());
    if (row < 0 || row > versions) return nullptr;
    return row == versions ? _notify.get() : _notify->versions()[size_t(row)].get();
}

void NotifyHistoryPanel::drawDataCell(const GridColumnRef&, int, int columnIndex, int row, int x, int y, int w,
                                      int h) {
    const notify::Notify* n = rowNotify(row);
    if (!n || columnIndex != 0) return;
    int ax = x + kHistoryContentLeft, aw = w - 24;
    const int ay = y + 2, ah = h - 4, right = ax + aw;
    if (aw <= 0 || ah <= 0) return;
    uint32_t colour = kTextColour;
    int style = 1;
    int icon = notify::iconNumber(n->icon());
    if (n->isRead()) {
        style = 0;
    } else if (n->isPostponed()) {
        colour = kPostponedColour;
        icon = kNotifyPostponeIcon;
        style = 2;
    }
    const Fl_Font face = labelfont();
    const int size = zoomed(labelsize());
    core::DateTimeFormat format(core::DateTimeFormat::DateTime);
    const adt::LongString received = format.formatNumber(n->received());
    setHistoryFont(face, size, 0);
    const int timeW = int(fl_width(received.c_str()));
    if (icon > 0 && aw - (timeW + kHistoryClockStep) > kHistoryIconRoom) {
        drawImageListIcon(icon, ImageSize16, ax, ay, n->isRead());
        ax += kHistoryIconStep;
        aw -= kHistoryIconStep + 2;
        const int textW = right - timeW - kHistoryClockStep - ax;
        if (textW > 0) {
            setHistoryFont(face, size, style);
            fl_color(Fl_Color(colour));
            drawText(n->text().c_str(), ax, ay, textW, ah, TextAlignLeft | TextAlignTop | TextClip);
        }
    }
    setHistoryFont(face, size, 0);
    fl_color(Fl_Color(colour));
    drawText(received.c_str(), right - timeW, ay, timeW, ah, TextAlignRight | TextAlignTop | TextClip);
    drawImageListIcon(kNotifyClockIcon, ImageSize16, right - timeW - kHistoryClockStep, ay, false);
}

NotifyHistoryWindow::NotifyHistoryWindow(const notify::NotifyPtr& notify)
    : Window(adt::LongString("История оповещения"), kWindowFlags) {
    setPadding(kInset, kInset);
    _panel = new NotifyHistoryPanel(notify);
    _panel->setWidgetAlign(WIDGET_ALIGN_CLIENT);
    add(_panel);
    resize(x(), y(), kWidth, kHeight);
    layout_damage(FL_LAYOUT_ALL);
    _panel->take_focus();
}

NotifyHistoryWindow::~NotifyHistoryWindow() {
    if (modality().linked()) closeModal();
}

}  // namespace gui
