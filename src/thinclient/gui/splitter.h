// The bar between two panes that the user drags to resize one of them. It
// is bound to a target pane and takes its orientation from where the
// target lives: in a horizontal or vertical layout it changes the target's
// width or height and lets the layout place everything; beside a docked
// target it docks itself next to it and moves the target's edge. A click
// without a drag collapses the target to the minimum size or restores it.
// While dragging only a translucent copy of the bar moves; the pane is
// resized once, on release. UI thread only.
#pragma once

#include <cstdint>

#include "gui_scroll_delegates.h"
#include "gui_widget.h"

namespace gui {

// A splitter bar bound to one target pane.
class Splitter : public Widget<Fl_Widget>, public Draggable {
public:
    // The drag in progress; the overlay is drawn while it is set.
    static constexpr unsigned kDragFlag = Fl_Widget::OVERLAY;
    // Bar thickness when the theme gives none.
    static constexpr int kDefaultThickness = 10;
    // Handle length along the bar, grip length, and their colours.
    static constexpr int kHandleLength = 50;
    static constexpr int kGripLength = 36;
    static constexpr Fl_Color kGripColor = 0xa0a0a000;
    static constexpr Fl_Color kHandleColor = 0x7f9db900;
    static constexpr Fl_Color kDefaultHoverColor = 0xdcdcdc00;
    static constexpr int kOverlayAlpha = 150;
    static constexpr Fl_Color kUnset = 0xFFFFFF1F;

    // At (0, 0) in parent, 10 x 10 or the theme's thickness square.
    explicit Splitter(Fl_Group* parent);

    // Binds the splitter to target (null: none, hidden at (-1, -1, 0, 0)).
    void setTarget(Fl_Widget* target);
    Fl_Widget* target() const { return _target; }

    uint8_t layoutKind() const { return _layoutKind; }
    bool vertical() const { return _vertical; }
    unsigned minSize() const { return _minSize; }
    void setMinSize(unsigned v) { _minSize = v; }
    int restoreSize() const { return _restoreSize; }
    bool dragging() const { return (flags() & kDragFlag) != 0; }
    int dragPos() const { return _dragPos; }
    int minPos() const { return _minPos; }
    int maxPos() const { return _maxPos; }
    Fl_Widget* dragWidget() const { return _dragWidget; }

    // Own colours, used instead of the theme's with ownColors.
    void setOwnColors(bool on) { _ownColors = on; }
    void setColors(Fl_Color idle, Fl_Color hover, Fl_Color grab) {
        _color = idle;
        _hoverColor = hover;
        _grabColor = grab;
    }
    // An idle fill over both the own and the theme colour.
    void setBackColor(Fl_Color c) { _backColor = c; }

    // The pointer lies on the handle in the middle of the bar's visible part.
    bool isOverHandle() override;
    // The target's minimum along the moving axis is below its size.
    bool canCollapse() const;
    void rememberSize();
    void toggleCollapse();
    void beginDrag();
    void update();
    void endDrag();

    // The handle and grip rectangles for the current geometry.
    void handleRect(int& x, int& y, int& w, int& h) const;
    void gripRect(int& x, int& y, int& w, int& h) const;

    int handle(int event) override;
    void cancel_drag(int reason) override;

protected:
    void draw() override;
    void draw_overlay() override;

private:
    // The part of the bar along its length that lies on the screen.
    void visibleSpan(int& start, int& length) const;
    Fl_Widget* validateSplitWidget() const;
    // The target's minimum width and height, raised to the minimum size.
    void targetMinimum(int& minW, int& minH) const;
    void computeLimits();
    // Resizes w along the moving axis to size, with the fit flags the user's
    // size needs.
    void resizeAlong(Fl_Widget* w, int size);
    void updateCursor(bool leaving);
    int thickness() const;
    bool inLayout() const { return _layoutKind == 1 || _layoutKind == 3; }

    uint8_t _layoutKind = 0;
    bool _vertical = false;
    bool _ownColors = false;
    Fl_Color _color = kUnset;
    Fl_Color _hoverColor = kUnset;
    Fl_Color _grabColor = kUnset;
    Fl_Color _backColor = kUnset;
    Fl_Widget* _target = nullptr;
    Fl_Widget* _dragWidget = nullptr;
    unsigned _minSize = 0;
    int _restoreSize = 0;
    bool _collapsing = false;
    int _dragStart = -1;
    int _dragPos = -1;
    int _minPos = 0;
    int _maxPos = 0;
    bool _dragged = false;
    // Where the button went down.
    int _pushX = 0;
    int _pushY = 0;
};

}  // namespace gui
