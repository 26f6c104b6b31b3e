// The tab line of the main window's tab strip: activation and pinning of
// tabs, the status bar and window title that follow the current tab, and
// the line's layout (with the leading tabs scrolling out of view), drawing
// and mouse handling.
#include <SDL2/SDL.h>

#include <algorithm>
#include <vector>

#include "adt/adt_assert.h"
#include "gui/chrome_tabs.h"
#include "gui/chrome_tabs_hooks.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_sdl_queries.h"
#include "gui/fltk/fl_draw.h"

namespace gui {

namespace {

// Full screen in either SDL form; windowed while there is no SDL window.
constexpr Uint32 kChromeFullScreenFlags = SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP;

bool chromeWindowIsFullScreen() {
    SDL_Window* window = Fl::sdl_window();
    return window && (fl_sdl.window_flags(window) & kChromeFullScreenFlags) != 0;
}

// Orders tab buttons by x for the separators.
struct TabComparator {
    bool operator()(const ChromeTabButton* a, const ChromeTabButton* b) const { return a->x() < b->x(); }
};

}  // namespace

ChromeTabLine::ChromeTabLine() : Group(kSizeKind) {
    Fl_Group::insert(_tabListButton, 0);
    Fl_Group::insert(_notifyButton, 1);
    Fl_Group::insert(_logButton, 2);
    Fl_Group::insert(_appMenuButton, 3);
}

ChromeTabLine::~ChromeTabLine() {
    // The fixed buttons are members; the tab buttons go with the group.
    Fl_Group::remove(_appMenuButton);
    Fl_Group::remove(_logButton);
    Fl_Group::remove(_notifyButton);
    Fl_Group::remove(_tabListButton);
}

ChromeTabs* ChromeTabLine::strip() const {
    return dynamic_cast<ChromeTabs*>(parent());
}

ChromeTabButton* ChromeTabLine::tabButtonAt(int index) const {
    if (index < kFixedCount || index >= children()) return nullptr;
    return dynamic_cast<ChromeTabButton*>(child(index));
}

ChromeTabButton* ChromeTabLine::currentButton() const {
    ChromeTabs* tabs = strip();
    if (!tabs || !tabs->shownTab()) return nullptr;
    return tabButtonAt(tabs->find(tabs->shownTab()) + kFixedCount - 1);
}

void ChromeTabLine::activate(Fl_Widget* button) {
    ChromeTabs* tabs = strip();
    if (!button || !tabs || tabs->children() < 2) return;
    _activeIndex = find(button);
    relayout(FL_LAYOUT_ALL);
    const int k = int(button->argument());
    Fl_Widget* current = tabs->shownTab();
    if (current && tabs->find(current) == k) return;
    if (k < 1 || k >= tabs->children()) return;
    if (current) current->hide();
    auto* tabButton = dynamic_cast<ChromeTabButton*>(button);
    if (tabButton) tabButton->setActivationStamp(++_activationCounter);

    Fl_Widget* window = tabs->child(k);
    prepareStatusBar(window);
    tabs->setShownTab(window);
    if (MainWindowServices* main = mainWindowServices()) main->leaveFullScreen();
    window->show();
    window->relayout(FL_LAYOUT_ALL);
    window->redraw();
    Fl_Widget_Tracker alive(this);
    window->take_focus();
    if (alive.deleted()) return;
    tabs->relayout(FL_LAYOUT_ALL);
    tabs->redraw();
    relayout(FL_LAYOUT_ALL);
    redraw();
    button->redraw();
    if (callback() != Fl_Widget::default_callback) {
        do_callback(this, user_data());
        if (alive.deleted()) return;
    }
    if (tabButton) updateWindowTitle(tabButton);
}

void ChromeTabLine::togglePin() {
    ChromeTabButton* button = tabButtonAt(_activeIndex);
    ChromeTabs* tabs = strip();
    if (!button || button->isHome() || !tabs) return;
    const bool pinned = !button->isPinned();
    button->setPinned(pinned);
    _pinnedCount += pinned ? 1 : -1;
    const int own = find(button);
    ChromeTabButton* target = nullptr;
    if (pinned) {
        // Pinned tabs gather at the left, in pinning order.
        button->closeButton().hide();
        for (int i = kFixedCount; i <= own; ++i) {
            ChromeTabButton* b = tabButtonAt(i);
            if (b && !b->isPinned() && !b->isHome()) {
                target = b;
                break;
            }
        }
        if (target == button) target = nullptr;
    } else {
        // Back right after the tabs still pinned.
        button->closeButton().show();
        for (int i = children() - 1; i > own; --i) {
            ChromeTabButton* b = tabButtonAt(i);
            if (b && (b->isPinned() || b->isHome())) {
                target = b;
                break;
            }
        }
    }
    if (target) tabs->moveTab(button, target);
    relayout(FL_LAYOUT_ALL);
    redraw();
}

void ChromeTabLine::prepareStatusBar(Fl_Widget* widget) {
    const bool fullScreen = chromeWindowIsFullScreen();
    MainWindowServices* main = mainWindowServices();
    if (auto* tab = dynamic_cast<TabWindow*>(widget)) {
        ADT_ASSERT_TEXT(main, "_ptr");
        main->setStatusBarVisible(fullScreen ? tab->statusBarInFullScreen() : tab->statusBarWindowed());
        return;
    }
    ADT_ASSERT_TEXT(main, "_ptr");
    if (main->statusBarVisible() == !fullScreen) return;
    main->setStatusBarVisible(!fullScreen);
}

void ChromeTabLine::updateWindowTitle(const ChromeTabButton* button) {
    if (!button) return;
    adt::LongString title;
    if (!button->isHome()) title = button->longCaption();
    if (MainWindowServices* main = mainWindowServices()) {
        const adt::LongString application = main->applicationTitle();
        if (!application.IsEmpty()) {
            if (!title.IsEmpty()) title += " - ";
            title += application;
        }
    }
    if (title.IsEmpty()) return;
    if (SDL_Window* window = Fl::sdl_window()) SDL_SetWindowTitle(window, title.c_str());
}

void ChromeTabLine::placeChildren(int x0, int y0, int width) {
    int biggest = 0;
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = child(i);
        if (c->layout_damage()) c->layout();
        biggest = std::max(biggest, c->h());
    }
    const int g = biggest / 8;
    Group::resize(x(), y(), w(), biggest + 2 * g);

    const int count = children();
    if (count > kFixedCount) {
        // The leading tabs after the first scroll out to the left until the
        // first tab and the tabs up to the active one fit.
        const int available = width - (kFixedReserve + 5 * g);
        const int firstWidth = child(kFixedCount)->w() + g;
        int first = kFixedCount + 1;
        int hidden = 0;
        while (first < count) {
            int sum = firstWidth;
            for (int i = first; i <= _activeIndex && i < count; ++i) sum += child(i)->w() + g;
            if (sum <= available) break;
            ++hidden;
            ++first;
        }
        int offset = 0;
        for (int i = kFixedCount + 1; i < first; ++i) offset -= child(i)->w() + g;
        if (offset != 0) offset -= firstWidth;
        int run = 0;
        for (int i = kFixedCount + 1; i <= kFixedCount + hidden; ++i) {
            Fl_Widget* c = child(i);
            c->resize(x0 + g + offset + run, y0 + g, c->w(), c->h());
            run += c->w() + offset + g;
        }
        // Line-relative: the first tab at the line's left edge.
        Fl_Widget* previous = child(kFixedCount);
        previous->resize(x(), y0 + g, previous->w(), previous->h());
        for (int i = first; i < count; ++i) {
            Fl_Widget* c = child(i);
            c->resize(previous->x() + previous->w() + g, y0 + g, c->w(), c->h());
            previous = c;
        }
    }

    // The fixed buttons from the right edge leftwards, the tab list last.
    int right = x() + w();
    for (Fl_Widget* fixed : {static_cast<Fl_Widget*>(&_appMenuButton), static_cast<Fl_Widget*>(&_notifyButton),
                             static_cast<Fl_Widget*>(&_logButton), static_cast<Fl_Widget*>(&_tabListButton)}) {
        if (!fixed->visible()) continue;
        right -= fixed->w() + g;
        fixed->resize(right, y() + (h() - fixed->h()) / 2, fixed->w(), fixed->h());
    }
}

void ChromeTabLine::layout() {
    const uchar damage = layout_damage();
    if (!damage) return;
    if (damage & FL_LAYOUT_GEOMETRY) redraw();
    layout_damage(0);
    if (children() > 0 && (damage & (FL_LAYOUT_ALL | FL_LAYOUT_W | FL_LAYOUT_H))) {
        Group::resize(x(), y(), w(), 20);
        int x0 = 0, y0 = 0, width = 0, height = 0;
        clientArea(x0, y0, width, height);
        placeChildren(x0, y0, width);
        layout_damage(0);
    }
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = child(i);
        if (!c->visible()) continue;
        if (damage & (FL_LAYOUT_X | FL_LAYOUT_Y)) c->relayout(FL_LAYOUT_X | FL_LAYOUT_Y);
        if (c->layout_damage()) c->layout();
    }
    Group::layout();
    layout_damage(0);
}

ChromeTabButton* ChromeTabLine::tabButtonUnderMouse() const {
    for (int i = kFixedCount; i < children(); ++i) {
        auto* b = tabButtonAt(i);
        if (b && b->visible() && Fl::event_inside(b)) return b;
    }
    return nullptr;
}

int ChromeTabLine::handleLeftPress() {
    // The fixed buttons take the press first, even over a scrolled tab.
    for (int i = 0; i < kFixedCount; ++i) {
        Fl_Widget* fixed = child(i);
        if (!fixed->visible() || !fixed->active() || fixed->type() >= FL_WINDOW) continue;
        if (!Fl::event_inside(fixed)) continue;
        Fl_Widget_Tracker alive(fixed);
        if (!fixed->handle(FL_PUSH)) continue;
        if (alive.exists() && !(Fl::pushed() && fixed->contains(Fl::pushed()))) Fl::pushed(fixed);
        return 1;
    }
    return 0;
}

int ChromeTabLine::handle(int event) {
    switch (event) {
        case FL_PUSH: {
            if (Fl::event_button() == kChromeLeftButton) {
                if (handleLeftPress()) return 1;
                return Group::handle(event);
            }
            _pendingRightPress = nullptr;
            if (Fl::event_state(FL_BUTTON3)) {
                if (ChromeTabButton* b = tabButtonUnderMouse()) {
                    _pendingRightPress = b;
                    return 1;
                }
            }
            return Group::handle(event);
        }
        case FL_RELEASE: {
            if (!_pendingRightPress || !Fl::event_state(FL_BUTTON3)) return Group::handle(event);
            ChromeTabButton* b = tabButtonUnderMouse();
            if (!b || b != _pendingRightPress) {
                _pendingRightPress = nullptr;
                return Group::handle(event);
            }
            _pendingRightPress = nullptr;
            Fl_Widget_Tracker alive(this);
            activate(b);
            if (alive.deleted()) return 1;
            showContextMenu();
            return 1;
        }
        default:
            return Group::handle(event);
    }
}

void ChromeTabLine::drawTabsSplitter() {
    if (!currentButton()) return;
    ChromeTabButton* current = currentButton();
    std::vector<ChromeTabButton*> buttons;
    for (int i = kFixedCount; i < children(); ++i)
        if (ChromeTabButton* b = tabButtonAt(i)) buttons.push_back(b);
    std::sort(buttons.begin(), buttons.end(), TabComparator());
    Fl_Color colour = fl_color_average(56, kHovered, 0.3f);
    if (!Fl::draw_box_active()) colour = fl_color_average(colour, 49, 0.33f);
    // Separators show only between two flat tabs; a dragged tab counts as
    // flat.
    auto raised = [current](const ChromeTabButton* b) {
        return !b->isDragging() && (b->isHovered() || b == current);
    };
    for (size_t i = 1; i < buttons.size(); ++i) {
        const ChromeTabButton* left = buttons[i - 1];
        const ChromeTabButton* right = buttons[i];
        if (right->x() < left->x() + left->w()) continue;
        if (raised(right) || raised(left)) continue;
        const int lx = left->x() + left->w() + (right->x() - left->x() - left->w()) / 2;
        fl_color(colour);
        fl_line_style(0);
        fl_line(lx, left->y() + left->h() / 3, lx, left->y() + left->h() - left->h() / 3);
    }
}

void ChromeTabLine::draw() {
    // Tabs that run past the right end stay inside the line.
    fl_push_clip(x(), y(), w(), h());
    drawLine();
    fl_pop_clip();
}

void ChromeTabLine::drawLine() {
    ChromeTabs* tabs = strip();
    ChromeTabButton* current = currentButton();
    const bool full = damage() != FL_DAMAGE_CHILD;
    // Only a full redraw repaints the band: a partial one draws damaged
    // children over the tabs that stay.
    if (full) fl_rectf(x(), y(), w(), h(), kBackground);
    if (!tabs || tabs->tabCount() < 1 || !current) return;
    auto drawable = [](const Fl_Widget* c) {
        return c->visible() && c->type() < FL_WINDOW && fl_not_clipped(c->x(), c->y(), c->w(), c->h());
    };
    auto drawWhole = [this](Fl_Widget* c) {
        c->clear_damage(FL_DAMAGE_ALL);
        c->draw();
        c->clear_damage();
        draw_outside_label(*c);
    };
    if (!full) {
        update_child(*current);
        for (int i = 0; i < children(); ++i) {
            Fl_Widget* c = child(i);
            if (c == current || !c->damage() || !drawable(c)) continue;
            c->draw();
            c->clear_damage();
        }
        for (int i = 0; i < kFixedCount; ++i) {
            Fl_Widget* c = child(i);
            if (!c->damage() || !drawable(c)) continue;
            c->draw();
            c->clear_damage();
        }
        return;
    }
    if (!current->isDragging()) drawWhole(current);
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = child(i);
        if (c != current && drawable(c)) drawWhole(c);
    }
    // A dragged current tab floats over its neighbours.
    if (current->isDragging()) drawWhole(current);
    drawTabsSplitter();
    for (int i = 0; i < kFixedCount; ++i) {
        Fl_Widget* c = child(i);
        if (drawable(c)) drawWhole(c);
    }
}

}  // namespace gui
