// A dock: the panel along one side of a host window that holds docked tool
// windows stacked along that side, one above the other in a left or right
// dock and side by side in a top or bottom dock. A sash on the inner side
// changes the dock's thickness when dragged and collapses the dock to the
// sash alone (or expands it again) when clicked. The dock shares its length
// among its windows from their remembered sizes, the last window taking the
// rest, and passes the user's resizing of one window on to its neighbours.
// An empty dock hides itself. UI thread only.
#pragma once

#include <cstdint>

#include "gui/gui_widget.h"

namespace gui {

class DockableWindow;

// A dock along one side of its host; see the file comment.
class Dock : public Widget<Fl_Group> {
public:
    // Where addWindow puts a window.
    enum Where : int { kAtEnd = 0, kBefore = 1, kAfter = 2 };
    // The widget flag that marks a sash drag (the parent then draws the
    // drag feedback over everything).
    static constexpr unsigned kSashDragFlag = Fl_Widget::OVERLAY;
    // Sash and grip colours.
    static constexpr Fl_Color kGripColor = 0xA0A0A000;
    static constexpr Fl_Color kHandleColor = 0x7F9DB900;
    static constexpr Fl_Color kDefaultHoverColor = 0xDCDCDC00;
    static constexpr Fl_Color kUnsetColor = 0xFFFFFF1F;
    // Opacity of the drag feedback.
    static constexpr int kGrabAlpha = 150;
    // A docked window of a top or bottom dock is never narrower than this
    // when the dock passes a resize on.
    static constexpr int kMinStackedWidth = 120;
    // The floor of a remembered width when a top or bottom dock scales.
    static constexpr int kMinScaledWidth = 110;

    // side: WIDGET_ALIGN_LEFT, _RIGHT, _TOP or _BOTTOM. Hidden.
    explicit Dock(uint32_t side);
    ~Dock() override;

    uint32_t side() const { return _side; }
    bool vertical() const { return _side == WIDGET_ALIGN_LEFT || _side == WIDGET_ALIGN_RIGHT; }

    // Inserts window at the end, or before or after reference; an index
    // past the end inserts nothing. A hidden or collapsed dock then takes
    // the thickness its windows remember.
    void addWindow(DockableWindow* window, int where = kAtEnd, DockableWindow* reference = nullptr);
    // Width of a left or right dock, height of a top or bottom one; at or
    // below the sash width the windows are hidden, above it shown.
    void setThickness(int thickness);
    int thickness() const { return vertical() ? w() : h(); }
    // The dock has windows and nothing more than its sash shows.
    bool isCollapsed() const;
    // Collapses to the sash, or back to the thickness saved before.
    void toggleCollapse();

    // The splitter size setting plus one; 11 when the setting is 0.
    int splitterSize() const;
    // Lower bound of the thickness from the windows or from the sash.
    int minDockSize() const { return _baseThickness; }
    void setMinDockSize(int size) { _baseThickness = size; }
    int dragMargin() const { return _dragMargin; }
    void setDragMargin(int margin) { _dragMargin = margin; }
    int savedThickness() const { return _savedThickness; }
    bool dragging() const { return (flags() & kSashDragFlag) != 0; }
    int dragPosition() const { return _dragPosition; }

    // The strip of the sash beside the client area.
    void sashRect(int& x, int& y, int& w, int& h) const;

    // ClientSize: the sash lies outside the client area.
    int clientLeft() const override;
    int clientTop() const override;
    int nonClientWidth() const override;
    int nonClientHeight() const override;

    void layout() override;
    int handle(int event) override;
    void draw() override;
    void draw_overlay() override;

private:
    bool insideSash(int x, int y) const;
    // Shares a user's resize of one window out to its neighbours.
    void passResizeOn(DockableWindow** windows, int count, DockableWindow* changed, int minimumCaption);
    void stackWindows(DockableWindow** windows, int count, int minimumCaption);
    int windowMinimum(DockableWindow* window, int minimumCaption) const;
    void updateDragPosition();
    void endDrag();
    // Sets or resets the resize cursor of the window the dock is in; true
    // when the dock is concerned.
    bool updateCursor();
    void setWindowCursor(int kind);
    Fl_Color sashColor(uint32_t setting, Fl_Color unset) const;
    static void hideWhenEmpty(void* dock);
    static void collapseLater(void* dock);
    static void cursorLater(void* dock);

    uint32_t _side = WIDGET_ALIGN_RIGHT;
    int _dragMargin = 0;
    int _dragStart = -1;
    int _dragPosition = -1;
    int _dragMinimum = 0;
    int _dragMaximum = 0;
    bool _cursorSet = false;
    int _baseThickness = 0;
    int _savedThickness = 0;
    bool _pressedOnSash = false;
};

}  // namespace gui
