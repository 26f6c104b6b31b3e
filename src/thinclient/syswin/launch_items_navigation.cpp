// The items panel's keys, the moves between tiles, reordering by keyboard
// and by drag, scrolling to the selection and the search filter.
#include <cmath>

#include "adt/adt_assert.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/fl_draw.h"
#include "syswin/launch_items_panel.h"
#include "syswin/launch_panel.h"
#include "syswin/launch_panel_host.h"

namespace gui {

namespace {

bool launchServerConnectionActive() {
    LaunchPanelHost* host = launchPanelHost();
    return host && host->connectionActive();
}

// Shift, Ctrl and Alt all released and no server connection active.
bool launchKeyFree() {
    return !Fl::event_state(FL_SHIFT | FL_CTRL | FL_ALT) && !launchServerConnectionActive();
}

int tileCentreX(const Fl_Widget& w) {
    return w.x() + w.w() / 2;
}

// One UTF-8 character at p (at most end - p bytes): its code point and
// length; a broken sequence counts as one byte of itself.
uint32_t launchDecodeChar(const char* p, const char* end, int& length) {
    const auto b = static_cast<unsigned char>(*p);
    int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || end - p < n) {
        length = 1;
        return b;
    }
    uint32_t code = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (int i = 1; i < n; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if ((c & 0xC0) != 0x80) {
            length = 1;
            return b;
        }
        code = (code << 6) | (c & 0x3F);
    }
    length = n;
    return code;
}

uint32_t launchFoldChar(uint32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;  // А..Я
    if (c == 0x401) return 0x451;                  // Ё
    return c;
}

}  // namespace

bool launchSearchMatches(adt::StringView candidate, adt::StringView text) {
    if (candidate.IsEmpty() || candidate.Length() < text.Length()) return false;
    const char* end = candidate.end();
    const char* textEnd = text.end();
    for (const char* start = candidate.begin(); start < end;) {
        const char* c = start;
        const char* t = text.begin();
        while (t < textEnd && c < end) {
            int cl = 0, tl = 0;
            const uint32_t cc = launchDecodeChar(c, end, cl);
            const uint32_t tc = launchDecodeChar(t, textEnd, tl);
            if (launchFoldChar(cc) != launchFoldChar(tc)) break;
            c += cl;
            t += tl;
        }
        if (t == textEnd) return true;
        int step = 0;
        launchDecodeChar(start, end, step);
        start += step;
    }
    return false;
}

// --- Keys ----------------------------------------------------------------

int LaunchItemsPanel::handleKey() {
    const int key = Fl::event_key();
    const bool focused = Fl::focus() == this;
    auto* connection = dynamic_cast<LaunchConfigItemPanel*>(_sourcePanel);
    switch (key) {
        case ' ':
            if (!focused) return 0;
            // The text of a space arrives as a second key event after the
            // key itself has already acted.
            if (Fl::event_length() > 0) return 1;
            [[fallthrough]];
        case FL_Enter:
        case FL_KP_Enter:
            if (!launchKeyFree() || !_sourcePanel) return 0;
            if (connection)
                connect(*connection);
            else
                newConnection();
            return 1;
        case FL_Escape:
            if (!_draggedPanel || !focused) return 0;
            endDrag();
            return 1;
        case FL_Menu:
        case FL_F + 10: {
            const bool shift = Fl::event_state(FL_SHIFT) != 0;
            if ((key == FL_Menu) == shift) return 0;
            if (Fl::event_state(FL_ALT | FL_CTRL) || launchServerConnectionActive() || !connection) return 0;
            connection->openContextMenu();
            return 1;
        }
        case FL_F + 2:
            if (!launchKeyFree() || !connection) return 0;
            changeConnection(*connection);
            return 1;
        case FL_Delete:
            if (!launchKeyFree() || !connection) return 0;
            askDeleteConnection(*connection);
            return 1;
        case FL_Left:
        case FL_Right:
        case FL_Up:
        case FL_Down: {
            if (!focused) return 0;
            const ControllKey which =
                key == FL_Left ? Left : key == FL_Right ? Right : key == FL_Up ? Up : Down;
            handleControlKey(which, !_launchPanel->searchText().IsEmpty());
            return 1;
        }
        default:
            return 0;
    }
}

void LaunchItemsPanel::handleControlKey(ControllKey key, bool force) {
    LaunchItemPanel* target = targetOf(key);
    if (force || !Fl::event_state(FL_CTRL)) {
        setItemsFlag(kKeyboardSelection, true);
        const bool selected = sourcePanel(target);
        setItemsFlag(kKeyboardSelection, false);
        if (!selected)
            adt::RaiseExpressionCheck("sourcePanel(&foundLaunchPanel)", __FILE__, __LINE__, __PRETTY_FUNCTION__);
        if (_launchPanel->isVertScrollable() && _sourcePanel) scrollToSelection();
        return;
    }
    auto* moved = dynamic_cast<LaunchConfigItemPanel*>(_sourcePanel);
    auto* place = dynamic_cast<LaunchConfigItemPanel*>(target);
    if (!moved || !place || moved == place) return;
    moveTile(find(moved), find(place));
}

LaunchItemPanel* LaunchItemsPanel::targetOf(ControllKey key) const {
    switch (key) {
        case Left: return leftTarget();
        case Right: return rightTarget();
        case Up: return upTarget();
        case Down: return downTarget();
    }
    return nullptr;
}

LaunchItemPanel* LaunchItemsPanel::firstLaunchItemPanel(int from, int to) const {
    const int count = children();
    ADT_ASSERT_TEXT(from >= 0 && from < count && to <= count, "from >= 0 && from < childrenCount && to <= childrenCount");
    const int step = to < from ? -1 : 1;
    for (int i = from; i != to && i >= 0; i += step) {
        auto* tile = dynamic_cast<LaunchConfigItemPanel*>(child(i));
        if (tile && tile->visible()) return tile;
    }
    ADT_ASSERT_TEXT(count && child(0) && child(0)->visible(),
                    "childrenCount && launchItemsPanel.child(0) && launchItemsPanel.child(0)->visible()");
    return tileAt(0);
}

LaunchItemPanel* LaunchItemsPanel::leftTarget() const {
    const int count = children();
    if (!_sourcePanel) return firstLaunchItemPanel(0, count);
    const int i = find(_sourcePanel);
    return firstLaunchItemPanel(i > 0 ? i - 1 : count - 1, -1);
}

LaunchItemPanel* LaunchItemsPanel::rightTarget() const {
    const int count = children();
    if (!_sourcePanel) return firstLaunchItemPanel(0, count);
    const int i = find(_sourcePanel);
    if (i == count - 1) {
        ADT_ASSERT_TEXT(child(0), "launchItemsPanel.child(0)");
        return tileAt(0);
    }
    return firstLaunchItemPanel(i + 1, count);
}

LaunchItemPanel* LaunchItemsPanel::upTarget() const {
    ADT_ASSERT_TEXT(children(), "childrenCount");
    if (!_sourcePanel) return firstLaunchItemPanel(0, children());
    const int cx = tileCentreX(*_sourcePanel), top = _sourcePanel->y();
    LaunchItemPanel* best = nullptr;
    double bestDistance = 0;
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = child(i);
        ADT_ASSERT_TEXT(c, "child");
        if (!c->visible()) continue;
        const int bottom = c->y() + c->h();
        if (tileCentreX(*c) == cx && bottom + kRowSpacing == top) return tileAt(i);
        const double dx = cx - tileCentreX(*c), dy = top - bottom - kRowSpacing;
        const double distance = std::sqrt(dx * dx + dy * dy);
        if (!best || distance < bestDistance) {
            best = tileAt(i);
            bestDistance = distance;
        }
    }
    return best ? best : _sourcePanel;
}

LaunchItemPanel* LaunchItemsPanel::downTarget() const {
    ADT_ASSERT_TEXT(children(), "childrenCount");
    if (!_sourcePanel) return firstLaunchItemPanel(0, children());
    const int cx = tileCentreX(*_sourcePanel);
    const int limit = _sourcePanel->y() + _sourcePanel->h() + kRowSpacing;
    LaunchItemPanel* best = nullptr;
    double bestDistance = 0;
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = child(i);
        ADT_ASSERT_TEXT(c, "child");
        if (!c->visible() || c->y() < limit) continue;
        if (tileCentreX(*c) == cx && c->y() == limit) return tileAt(i);
        const double dx = tileCentreX(*c) - cx, dy = c->y() - limit;
        const double distance = std::sqrt(dx * dx + dy * dy);
        if (!best || distance < bestDistance) {
            best = tileAt(i);
            bestDistance = distance;
        }
    }
    return best ? best : _sourcePanel;
}

// --- Scrolling -----------------------------------------------------------

void LaunchItemsPanel::scrollToSelection() {
    ADT_ASSERT_TEXT(_sourcePanel, "object");
    int rows = 0;
    int previousTop = tileAt(0) ? tileAt(0)->y() : y();
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = child(i);
        if (!c->visible()) continue;
        if (c->y() != previousTop) {
            ++rows;
            previousTop = c->y();
        }
        if (c == _sourcePanel) break;
    }
    LaunchPanel& panel = *_launchPanel;
    const int position = rows * LaunchItemPanel::kTileHeight;
    // The row shows when it lies wholly inside the room below the search
    // row at the current scroll position.
    const int room = panel.vertPage();
    const int rowTop = _sourcePanel->y() - y();
    const int scroll = panel.vertPos();
    if (rowTop >= scroll && rowTop + _sourcePanel->h() <= scroll + room) return;
    panel.doVertScrollEx(position, Scrollable::Push::NONE);
}

// --- Search --------------------------------------------------------------

void LaunchItemsPanel::searchConnection(adt::StringView text) {
    _launchPanel->setLaunchPanelFlag(LaunchPanel::kMouseLock, true);
    bool changed = false;
    for (int i = 1; i < children(); ++i) {
        auto* tile = dynamic_cast<LaunchConfigItemPanel*>(child(i));
        if (!tile) continue;
        bool match = true;
        if (!text.IsEmpty()) {
            const LaunchItem& item = tile->launchItem();
            match = launchSearchMatches(tile->captionLabel().text(), text) ||
                    launchSearchMatches(item.userName(), text);
        }
        if (match && !tile->visible()) {
            tile->show();
            changed = true;
        } else if (!match && tile->visible()) {
            tile->hide();
            changed = true;
        }
    }
    if (changed) {
        relayout(FL_LAYOUT_ALL);
        _launchPanel->relayout(FL_LAYOUT_CHILD);
    }

    auto* selected = dynamic_cast<LaunchConfigItemPanel*>(_sourcePanel);
    if (selected && selected->visible()) return;
    LaunchItemPanel* target = leftTarget();
    setItemsFlag(kKeyboardSelection, true);
    const bool done = sourcePanel(target);
    setItemsFlag(kKeyboardSelection, false);
    if (!done) adt::RaiseExpressionCheck("sourcePanel(&foundLaunchPanel)", __FILE__, __LINE__, __PRETTY_FUNCTION__);
    if (_launchPanel->isVertScrollable() && _sourcePanel) scrollToSelection();
}

// --- Drag ----------------------------------------------------------------

void LaunchItemsPanel::beginDrag(LaunchItemPanel& tile, int offsetX, int offsetY) {
    _dropTarget = nullptr;
    if (_draggedPanel) _draggedPanel->setTileFlag(LaunchItemPanel::kPressed | LaunchItemPanel::kDragged, false);
    _draggedPanel = &tile;
    tile.setTileFlag(LaunchItemPanel::kPressed | LaunchItemPanel::kDragged, true);
    Fl::pushed(this);
    _dragOffsetX = offsetX;
    _dragOffsetY = offsetY;
    {
        paint::OffScreenCapture capture(_dragImage, tile);
        tile.setTileFlag(LaunchItemPanel::kOffScreen, true);
        if (capture.installed()) {
            tile.clear_damage(FL_DAMAGE_ALL);
            tile.draw();
        }
        tile.setTileFlag(LaunchItemPanel::kOffScreen, false);
        capture.end();
    }
    relayout(FL_LAYOUT_ALL);
    if (Fl_Widget* top = window()) top->redraw();
    redraw();
}

void LaunchItemsPanel::dragMove() {
    _dropTarget = nullptr;
    for (int i = 1; i < children(); ++i) {
        auto* tile = dynamic_cast<LaunchConfigItemPanel*>(child(i));
        if (!tile || tile == _draggedPanel || !tile->visible()) continue;
        if (Fl::event_inside(tile)) {
            _dropTarget = tile;
            break;
        }
    }
    if (LaunchPanelHost* host = launchPanelHost()) host->setCursor(kMoveCursor);
    if (_dropTarget) moveTile(find(_draggedPanel), find(_dropTarget));
    redraw();
}

void LaunchItemsPanel::endDrag() {
    LaunchItemPanel* tile = _draggedPanel;
    _draggedPanel = nullptr;
    _dropTarget = nullptr;
    if (Fl::pushed() == this) Fl::pushed(nullptr);
    if (tile) {
        tile->setTileFlag(LaunchItemPanel::kPressed | LaunchItemPanel::kDragged, false);
        tile->handle(FL_RELEASE);
    }
    _dragImage.reset();
    if (LaunchPanelHost* host = launchPanelHost()) host->setCursor(0);
    redraw();
}

// --- Toolkit -------------------------------------------------------------

void LaunchItemsPanel::draw() {
    Group::draw();
    if (_draggedPanel && _dragImage) _dragImage->drawTexture(Fl::event_x() + _dragOffsetX, Fl::event_y() + _dragOffsetY);
}

int LaunchItemsPanel::handle(int event) {
    switch (event) {
        case FL_FOCUS:
        case FL_UNFOCUS:
            redraw();
            return 1;
        case FL_KEYBOARD:
        case FL_SHORTCUT: {
            if (handleKey()) return 1;
            return (event == FL_KEYBOARD && Fl::focus() == this) ? Group::handle(event) : 0;
        }
        case FL_DRAG:
            if (_draggedPanel) {
                dragMove();
                return 1;
            }
            return Group::handle(event);
        case FL_PUSH:
            if (_draggedPanel) {
                endDrag();
                return 1;
            }
            return Group::handle(event);
        case FL_RELEASE:
            if (_draggedPanel) endDrag();
            return 1;
        default:
            return Group::handle(event);
    }
}

}  // namespace gui
