// The scroll-bar mix-in of every scrolling widget: it keeps the horizontal
// and vertical scroll state in the owner's units, draws the two styled bars
// over the right and bottom edges of the owner's client area, turns mouse
// input on them into scroll requests, repeats held bar parts on the
// toolkit's timeouts, pans the content with a right-button drag and passes
// scroll events and "make visible" requests up to enclosing scrollables.
// The owner does the scrolling itself (doHorzScroll, doVertScroll); the
// mix-in never moves content. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "gui_scroll_delegates.h"
#include "gui_scroll_geometry.h"

class Fl_Widget;

namespace gui {

class ClientSize;
class ScrollBarStyle;

// Scroll bars joined to an owner widget that also derives from it.
class Scrollable {
public:
    // Bar parts; also which part caused the scroll in progress.
    enum class Push : int {
        NONE = 0,
        LEFT = 1,
        RIGHT = 2,
        HORZ_THUMB = 3,
        PAGE_LEFT = 4,
        PAGE_RIGHT = 5,
        UP = 6,
        DOWN = 7,
        VERT_THUMB = 8,
        PAGE_UP = 9,
        PAGE_DOWN = 10,
        PAN = 11,  // right-button drag of the content
    };

    // Auto-repeat: the first repeat after a press, then the period.
    static constexpr double kRepeatDelay = 0.5;
    static constexpr double kRepeatPeriod = 0.1;
    // A pan moves at least this many units per client extent.
    static constexpr int kMinPanPage = 20;
    // Thickness of a bar drawn thin.
    static constexpr int kThinBarLimit = 8;
    // The pointer expands a bar within this many bar thicknesses of it
    // (when not hover-only).
    static constexpr int kProximityBars = 3;

    // owner is the widget that derives from this mix-in.
    explicit Scrollable(Fl_Widget* owner);
    Scrollable(const Scrollable&) = delete;
    Scrollable& operator=(const Scrollable&) = delete;
    virtual ~Scrollable();

    // Scroll state; the setters clamp negative values to 0 and answer
    // whether the value changed. They neither repaint nor scroll.
    int horzPos() const { return _horzPos; }
    int horzPage() const { return _horzPage; }
    int horzTotal() const { return _horzTotal; }
    int horzStep() const { return _horzStep; }
    int vertPos() const { return _vertPos; }
    int vertPage() const { return _vertPage; }
    int vertTotal() const { return _vertTotal; }
    int vertStep() const { return _vertStep; }
    bool setHorzPos(int v) { return storeScrollValue(_horzPos, v); }
    bool setHorzPage(int v) { return storeScrollValue(_horzPage, v); }
    bool setHorzTotal(int v) { return storeScrollValue(_horzTotal, v); }
    bool setVertPos(int v) { return storeScrollValue(_vertPos, v); }
    bool setVertPage(int v) { return storeScrollValue(_vertPage, v); }
    bool setVertTotal(int v) { return storeScrollValue(_vertTotal, v); }
    void setHorzStep(int v) { _horzStep = v; }
    void setVertStep(int v) { _vertStep = v; }

    // A bar applies (is drawn and hit) while there is content and a page
    // and the content does not fit or is scrolled.
    bool isHorzScrollable() const { return horzAxis().applies(); }
    bool isVertScrollable() const { return vertAxis().applies(); }

    // Flags owners set.
    bool hoverOnly() const { return _hoverOnly; }
    void setHoverOnly(bool on) { _hoverOnly = on; }
    bool includeFrame() const { return _includeFrame; }
    void setIncludeFrame(bool on) { _includeFrame = on; }
    bool unbounded() const { return _unbounded; }
    void setUnbounded(bool on) { _unbounded = on; }
    // 0 follow the style; 2 always visible; other values never always
    // visible.
    int barMode() const { return int(_barMode); }
    void setBarMode(int mode) { _barMode = uint32_t(mode); }

    // The bar style; null means the process-wide current one.
    const adt::SharedPtr<ScrollBarStyle>& style() const { return _style; }
    void setStyle(adt::SharedPtr<ScrollBarStyle> style);

    // Interaction state, for owners and tests.
    Push pushed() const { return _pushed; }
    Push repeatPart() const { return _repeatPart; }
    // The part that caused the scroll in progress; NONE outside bar
    // scrolls. Owners read it inside doHorzScroll / doVertScroll.
    Push lastScrollRegion() const { return _lastScrollRegion; }
    // An interaction runs: the repeat timer is armed or a pan has scrolled.
    bool interacting() const { return _active; }

    // Full bar thickness, and the thickness of a bar drawn thin.
    int scrollBarSize() const;
    int thinBarSize() const;
    // Whether arrow buttons are shown.
    bool showButtons() const;
    // Both bars are always drawn at full size.
    bool alwaysVisible() const;
    // The style's numbers for this widget's display override.
    ScrollBarMetrics metrics() const;

    // Scrolls through the owner with region as the cause.
    void doHorzScrollEx(int position, Push region);
    void doVertScrollEx(int position, Push region);
    // Scrolls to target clamped to the range; true when it moved.
    bool scrollHorzTo(int target);
    // As scrollHorzTo, for a one-line wheel target: a notch moves the
    // style's wheel line count, up to total - page + 1.
    bool scrollVertTo(int target);

    // Draws both bars; called at the end of the owner's draw. right and
    // bottom are the owner's outer edges (they bound the proximity zones).
    void drawScrollBars(ClientSize& client, int right, int bottom);
    // The bar event handler; owners call it first and use the event
    // themselves when it answers 0.
    int handleScrollBars(ClientSize& client, int event);
    // Whether the point lies on an applying bar's strip (pointer shape).
    bool isOverScrollBar(ClientSize& client, int x, int y);

    // What the bars cover now, for owners that shrink their content.
    int horzBarThickness(ClientSize& client, int right, int bottom);
    int horzBarThicknessAtPointer(ClientSize& client);
    int vertBarThickness(ClientSize& client);

    // A request to make a rectangle visible; the default passes it up.
    virtual bool ensureVisible(const ScrollRequest& request);
    // Scrolls so that the requested rectangle shows (positions in pixels),
    // or passes the request up when it is visible or not inside the
    // content here.
    bool scrollIntoView(const ScrollRequest& request);
    // Hands the event to the nearest enclosing scrollable, scroll delegate
    // or slider owner.
    int passEventUp(int event);

    // Arms the first repeat of a pressed part.
    int startAutoRepeat(Push part);
    // Stops every scrollable's repeat.
    void stopAutoRepeat();

    Fl_Widget* owner() const { return _owner; }

protected:
    // The owner scrolls its content and updates the position field.
    virtual void doHorzScroll(int position) = 0;
    virtual void doVertScroll(int position) = 0;

    // The position fields, for owners' scroll operations.
    int _horzPos = 0;
    int _vertPos = 0;

private:
    static bool storeScrollValue(int& field, int v) {
        if (v < 0) v = 0;
        if (field == v) return false;
        field = v;
        return true;
    }
    static void autoRepeatTick(void* data);
    void autoRepeatStep();

    ScrollAxis horzAxis() const { return {_horzPos, _horzPage, _horzTotal}; }
    ScrollAxis vertAxis() const { return {_vertPos, _vertPage, _vertTotal}; }
    const ScrollBarStyle& currentStyle() const;
    void resolveStyle();
    // The rectangle the bars lie over: the client rectangle, grown by the
    // owner's insets with includeFrame.
    ScrollRect barClientRect(ClientSize& client) const;
    static ScrollRect plainClientRect(ClientSize& client);
    // The pointer is on the handle of a drag-handle widget.
    static bool draggableHandleUnderPointer();
    // Which bar is drawn full size (at most one unless always visible).
    void expandedBars(ClientSize& client, const ScrollRect& area, int right, int bottom, bool& horz,
                      bool& vert) const;
    bool scrollPageBack(bool vertical, Push part);
    bool scrollPageForward(bool vertical, Push part);
    int handlePush(const ScrollRect& area);
    int handleDrag(const ScrollRect& area);
    int handleRelease(const ScrollRect& area);
    int panStep(const ScrollRect& area);
    void startPan(int x, int y);
    // The part under the pointer, NONE when none.
    Push partAt(const ScrollRect& area, int x, int y) const;
    void drawBar(const ScrollBarParts& parts, bool vertical, bool hot, const ScrollBarMetrics& m);
    void drawThinBar(ScrollBarParts parts, bool vertical, bool reachCorner, const ScrollBarMetrics& m);

    Fl_Widget* _owner;
    bool _styleResolved = false;
    adt::SharedPtr<ScrollBarStyle> _style;
    int _horzPage = 0;
    int _horzTotal = 0;
    int _horzStep = 1;
    int _vertPage = 0;
    int _vertTotal = 0;
    int _vertStep = 1;
    Push _pushed = Push::NONE;
    Push _repeatPart = Push::NONE;
    Push _lastScrollRegion = Push::NONE;
    int _dragStartX = 0;
    int _dragStartY = 0;
    int _dragStartHorzPos = 0;
    int _dragStartVertPos = 0;
    int _panHorzPage = 0;
    int _panVertPage = 0;
    int _horzThumbOffset = 0;
    int _horzThumbLength = 0;
    int _vertThumbOffset = 0;
    int _vertThumbLength = 0;
    bool _active = false;
    bool _panArmed = false;
    bool _hoverOnly = true;
    bool _includeFrame = false;
    bool _unbounded = false;
    uint32_t _barMode = 0;
    int _snapHorzPos = 0;
    int _snapVertPos = 0;
    int _snapX = 0;
    int _snapY = 0;
    int _snapHorzPage = 0;
    int _snapVertPage = 0;
};

}  // namespace gui
