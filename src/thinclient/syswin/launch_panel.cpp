#include "syswin/launch_panel.h"

#include <algorithm>

#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Layout_Switches.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/fl_draw.h"
#include "gui/paint/paint_painter.h"
#include "syswin/launch_panel_host.h"
#include "syswin/launch_styles.h"

namespace gui {

namespace {

constexpr int kGlowBlue = 0xC4E0FA00;    // RGB(196, 224, 250)
constexpr int kGlowOrange = 0xFF730600;  // RGB(255, 115, 6)
constexpr int kGlowAlpha = 147;

adt::SharedPtr<ScrollBarStyle> launchScrollBarStyle() {
    adt::SharedPtr<ScrollBarStyle> style(new ScrollBarStyle(ScrollBarStyle::instance()));
    style->_color = kWhite;
    style->_width = 12;
    style->_sliderHoverColor = LaunchColors::accent;
    style->_sliderRound = 3;
    style->_buttonWidth = 12;
    style->_triangleWidth = 6;
    style->_sliderGap = 4;
    style->_sliderAlpha = 64;
    return style;
}

}  // namespace

LaunchPanel::LaunchPanel() : Scrollable(this), _itemsPanel(*this), _searchPanel(_itemsPanel) {
    _searchPanel.resize(0, 0, _searchPanel.w(), 40);
    _launchPanelFlags = 0;
    _lastMouseX = Fl::event_x_root();
    _lastMouseY = Fl::event_y_root();
    add(&_itemsPanel);
    add(&_searchPanel);
    _itemsPanel.useLastLoginLaunchItem();
    _itemsPanel.set_visible_focus();
    // Arrow keys and Enter belong to the tiles, never to the toolkit's walk
    // between widgets.
    setNoArrowNavigation(true);
    _itemsPanel.setNoArrowNavigation(true);
    _searchPanel.setNoArrowNavigation(true);
    _itemsPanel.take_focus();
    _scrollBarStyle = launchScrollBarStyle();
    setStyle(_scrollBarStyle);
    LaunchPanelHost* host = launchPanelHost();
    if (host && host->hasStartupParameters()) _itemsPanel.connectWithStartupParameters();
}

LaunchPanel::~LaunchPanel() {
    _scrollBarStyle.reset();
    detachChildren();
}

void LaunchPanel::layout() {
    int x, y, w, h;
    clientArea(x, y, w, h);
    const int sw = std::max(0, w - 30);
    if (_searchPanel.x() != x || _searchPanel.y() != y + 30 || _searchPanel.w() != sw ||
        _searchPanel.h() != LaunchSearchPanel::kRowHeight)
        _searchPanel.resize(x, y + 30, sw, LaunchSearchPanel::kRowHeight);
    _searchPanel.layout();

    const int iw = int(0.8 * w);
    const int ix = x + w / 2 - iw / 2;
    const int top = y + 42 + _searchPanel.h();
    const int room = y + h - top;
    if (_itemsPanel.x() != ix || _itemsPanel.w() != iw)
        _itemsPanel.resize(ix, _itemsPanel.y(), iw, _itemsPanel.h());
    _itemsPanel.layout();
    const int ih = _itemsPanel.h();

    if (ih > room) {
        setVertTotal(ih);
        setVertPage(room);
        if (!hasLaunchPanelFlag(kScrolling)) {
            setVertPos(0);
            _itemsPanel.resize(_itemsPanel.x(), top, _itemsPanel.w(), ih);
        }
        setLaunchPanelFlag(kScrolling, true);
        if (vertPos() > ih - room) doVertScrollEx(std::max(0, ih - room), Push::NONE);
    } else {
        setLaunchPanelFlag(kScrolling, false);
        setVertTotal(0);
        setVertPos(0);
        _itemsPanel.resize(_itemsPanel.x(), top + room / 2 - ih / 2, _itemsPanel.w(), ih);
    }
    _itemsPanel.layout();
    if (hasLaunchPanelFlag(kScrollToSelection)) {
        setLaunchPanelFlag(kScrollToSelection, false);
        if (_itemsPanel.sourcePanel()) _itemsPanel.scrollToSelection();
    }
    Group::layout();
}

void LaunchPanel::doVertScroll(int position) {
    _itemsPanel.resize(_itemsPanel.x(), _searchPanel.y() + _searchPanel.h() + 12 - position, _itemsPanel.w(),
                       _itemsPanel.h());
    _vertPos = std::max(0, position);
    redraw();
}

void LaunchPanel::draw() {
    Fl_Window* top = window();
    const int W = top ? top->w() : w(), H = top ? top->h() : h();
    const int s = int(0.5 * std::min(W, H));
    if (paint::Painter* painter = paint::activePainter) {
        painter->fillShadedTriangle(0, 0, kGlowBlue, kGlowAlpha, 0, s, int(kWhite), 0, s, 0, int(kWhite), 0);
        painter->fillShadedTriangle(W, H, kGlowOrange, kGlowAlpha, W - s, H, int(kWhite), 0, W, H - s, int(kWhite),
                                    0);
    }
    if (damage() & ~FL_DAMAGE_CHILD) {
        draw_box();
        draw_label();
    }
    draw_children();
    if (Fl_Layout_Switches::debug && layoutObject()) layoutObject()->drawDebug(*this);
    drawScrollBars(*this, x() + w(), y() + h());
}

int LaunchPanel::handle(int event) {
    if (pushed() == Push::VERT_THUMB || pushed() == Push::HORZ_THUMB) return handleScrollBars(*this, event);
    switch (event) {
        case FL_PUSH:
            Fl::pushed(this);
            break;
        case FL_KEYBOARD: {
            if (Group::handle(event) || _itemsPanel.handleKey()) return 1;
            const char* text = Fl::event_text();
            if (text && *text && !Fl::event_state(FL_CTRL | FL_ALT | FL_META)) {
                Input& field = _searchPanel.searchField().input();
                if (field.take_focus()) {
                    if (Fl_Widget* focused = Fl::focus()) {
                        const int taken = focused->handle(FL_KEYBOARD);
                        _searchPanel.searchField().searchIfChanged();
                        return taken;
                    }
                }
            }
            break;
        }
        case FL_MOVE: {
            const int mx = Fl::event_x_root(), my = Fl::event_y_root();
            if (mx == _lastMouseX && my == _lastMouseY) return 1;
            if (_itemsPanel.hasItemsFlag(LaunchItemsPanel::kDialogClosed))
                _itemsPanel.setItemsFlag(LaunchItemsPanel::kDialogClosed, false);
            else
                setLaunchPanelFlag(kMouseLock, false);
            _lastMouseX = mx;
            _lastMouseY = my;
            break;
        }
        case FL_MOUSEWHEEL: {
            if (!Fl::event_inside(this)) break;
            if (const int taken = Group::handle(event)) return taken;
            if (isVertScrollable()) {
                const int before = vertPos();
                const int target = std::clamp(before + kWheelPixels * Fl::event_dy(), 0,
                                              std::max(0, vertTotal() - vertPage()));
                if (target != before) {
                    doVertScrollEx(target, Push::NONE);
                    return 1;
                }
            }
            break;
        }
        default:
            break;
    }
    if (const int taken = handleScrollBars(*this, event)) return taken;
    return Group::handle(event);
}

}  // namespace gui
