// The in-application window: a container drawn inside the program's one
// SDL window with a caption bar, a resizable frame, caption buttons and a
// place on the global modal stack. Dialogs, message boxes, popup lists,
// menu windows, floating and docked panels are all windows of this class
// or derive from it; none owns an operating-system window.
//
// The class answers four questions: where a window goes (inside the work
// area, or next to an anchor rectangle for popups), how it looks (the
// window style draws frame, caption and body), how the user moves and
// resizes it (caption drag, eight frame zones, minimise, maximise) and how
// modal work ends (a result code delivered to a result callback, with the
// keyboard focus handed back).
//
// All coordinates are logical pixels of the work area: the SDL window's
// drawable size divided by the pixel scale. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/core_callback.h"
#include "gui/gui_button_bar.h"
#include "gui/gui_group.h"
#include "gui/modal_chain.h"
#include "gui/style_window.h"

namespace gui {

// An in-app window; see the file comment.
class Window : public Group {
public:
    // Construction flags (kept for the window's life; 0x4000 changes with
    // anchor placement). Bits from 0x10000 up go to the style unchanged.
    enum Flags : uint32_t {
        NO_CAPTION = 0x2,
        RESIZABLE = 0x4,
        SIZE_TO_CONTENT = 0x8,
        CENTERED = 0x10,
        CLOSE_BUTTON = 0x20,
        MAXIMIZE_BUTTON = 0x40,
        MINIMIZE_BUTTON = 0x80,
        PLACEMENT_BUTTON = 0x100,
        // Keep the whole window inside the work area.
        STRICT_PLACEMENT = 0x200,
        // Place next to the anchor even when not shown as a popup.
        ANCHORED = 0x400,
        // Border 5, caption 26, bold caption, no shadow rings.
        DIALOG_LOOK = 0x800,
        // The popup's right edge follows the anchor's right edge.
        ANCHOR_RIGHT_ALIGNED = 0x1000,
        // A subclass lays out extra caption buttons.
        EXTRA_BUTTONS = 0x2000,
        // Set when the popup opened above its anchor.
        OPENED_ABOVE = 0x4000,
    };

    // State bits (0 at construction).
    enum State : uint32_t {
        HIT_ZONE_MASK = 0x0F,
        PLACED = 0x10,
        PREFERRED_SIZE_DONE = 0x20,
        CHILDREN_EXTENT_DONE = 0x40,
        // Resized through the frame, minimised or maximised: anchor
        // placement and automatic fitting no longer apply.
        CHANGED_BY_USER = 0x80,
        DRAGGING = 0x100,
        MINIMIZED = 0x200,
        MAXIMIZED = 0x400,
        MODAL_DIALOG = 0x800,
        MODAL_POPUP = 0x1000,
        // Set by subclasses: no left, top and bottom border.
        NO_LEFT_TOP_BOTTOM_BORDER = 0x2000,
        // Set by subclasses: no left, top and right border.
        NO_LEFT_TOP_RIGHT_BORDER = 0x4000,
        CAPTION_TRUNCATED = 0x10000,
        CAPTION_TOOLTIP_SHOWN = 0x20000,
        // Anchor placement chooses above or below by free space.
        ANCHOR_BY_FREE_SPACE = 0x40000,
        // A popup swallows a click outside itself.
        SWALLOW_OUTSIDE_CLICK = 0x80000,
        // Draw without pushing an unclipped region first.
        NO_UNCLIPPED_FRAME = 0x100000,
        CLOSED_BY_OUTSIDE_CLICK = 0x200000,
        // A popup may still be dragged by its caption.
        POPUP_CAPTION_DRAG = 0x400000,
    };

    // Hit zones of the frame (state bits 0x0F).
    enum HitZone : int {
        ZONE_NONE = 0,
        ZONE_CAPTION = 1,
        ZONE_LEFT = 2,
        ZONE_RIGHT = 3,
        ZONE_TOP = 4,
        ZONE_BOTTOM = 5,
        ZONE_TOP_LEFT = 6,
        ZONE_TOP_RIGHT = 7,
        ZONE_BOTTOM_LEFT = 8,
        ZONE_BOTTOM_RIGHT = 9,
    };

    // Dock sides (dockSides, dockSide, dockTo).
    enum DockSide : uint8_t {
        DOCK_NONE = 0,
        DOCK_FLOATING = 1,
        DOCK_TOP = 2,
        DOCK_BOTTOM = 4,
        DOCK_LEFT = 8,
        DOCK_RIGHT = 16,
        // dockTo's argument when a drag of the window ended.
        DOCK_DRAG_ENDED = 32,
    };

    // The toolkit widget type of every in-app window.
    static constexpr uchar kWindowType = 160;
    // Modal results: 2 is cancelled (close button, Escape on a popup, the
    // Back key, a click outside a popup, batch mode).
    static constexpr int kResultCancel = 2;
    // Pixels kept free at the bottom of the work area.
    static constexpr int kBottomReserve = 21;
    // A maximised window leaves this much of the work area's bottom free.
    static constexpr int kMaximizedBottomReserve = 20;
    // A dialog is never shown smaller than this.
    static constexpr int kDialogMinWidth = 180;
    static constexpr int kDialogMinHeight = 125;
    // Size kind of a new window: 640 x 480.
    static constexpr int kWindowSizeKind = 10;
    // Toolkit cursor kinds of the frame zones.
    static constexpr int kCursorNwSe = 80;
    static constexpr int kCursorNeSw = 81;
    static constexpr int kCursorNorth = 70;
    static constexpr int kCursorSouth = 9;
    static constexpr int kCursorWest = 36;
    static constexpr int kCursorEast = 49;
    // Key symbols the window answers.
    static constexpr int kKeyEscape = 0xFF1B;
    static constexpr int kKeyBack = 0xEF26;

    // Hidden, off the modal stack, 640 x 480.
    explicit Window(const adt::LongString& caption, uint32_t flags = 0);
    ~Window() override;

    // --- Showing and the modal stack -------------------------------------

    // Appends the window to parent (with no parent to the top-level toolkit
    // window), then shows it and asks for a redraw.
    virtual void showIn(Fl_Group* parent);
    // Links the window on top of the modal stack and shows it. kind is
    // MODAL_DIALOG or MODAL_POPUP; without a handler no callback runs.
    void showModal(uint32_t kind, core::CallbackReceiver* receiver, core::Callback::Function handler,
                   Fl_Group* parent = nullptr);
    // Remembers the focused widget for endModal, then shows as a dialog.
    void showDialog(core::CallbackReceiver* receiver, core::Callback::Function handler);
    // Stores the result. A non-zero result on the top of the stack hides
    // the window, hands the focus back and fires the result callback; off
    // the top (or 0) the result is only recorded.
    void endModal(int result);
    // Hides the window and takes it out of the modal stack; the focus
    // inside it is dropped, not handed back.
    void closeModal();
    // This window and every window below it on the stack, top first.
    void collectModalChain(adt::Array<Window*>& out);
    // A widget callback whose data is a result code: ends the top of the
    // modal stack with it; nothing when the stack is empty.
    static void endTopModal(Fl_Widget* widget, void* result);

    int result() const { return _result; }
    Window* ownerModal() const { return _ownerModal; }
    Modality& modality() { return _modality; }
    core::Callback& resultCallback() { return _resultCallback; }
    // Runs after the close button hid a non-modal window.
    core::Callback& closedCallback() { return _closedCallback; }

    // --- Placement --------------------------------------------------------

    // The work area: the SDL window's drawable size over the pixel scale.
    static int workWidth();
    static int workHeight();

    // The placement rules applied to a requested geometry: next to the
    // anchor for an anchored popup, else kept reachable inside the work
    // area. True when the geometry changed.
    virtual bool setBounds(int x, int y, int w, int h);
    virtual void moveTo(int x, int y) { setBounds(x, y, w(), h()); }
    // Keeps a caption height (strict: the whole window) inside the work
    // area; refuses a non-strict window smaller than its caption.
    bool place(int x, int y, int w, int h);
    // Puts the window below or above its anchor (or at an anchor point).
    bool placeAtAnchor(int w, int h);
    // Fits the rectangle into the work area (bottom reserve kept).
    bool clampToWorkArea(int& x, int& y, int& w, int& h) const;
    // Fits the window into the work area unless it was placed or changed
    // by the user.
    void fitToWorkArea();

    // The rectangle a popup opens next to (inclusive edges). A point
    // anchor has right <= left or bottom <= top.
    void setAnchor(int left, int top, int right, int bottom);
    int anchorLeft() const { return _anchorLeft; }
    int anchorTop() const { return _anchorTop; }
    int anchorRight() const { return _anchorRight; }
    int anchorBottom() const { return _anchorBottom; }
    bool hasAnchorArea() const { return _anchorRight > _anchorLeft && _anchorBottom > _anchorTop; }

    // Work area less the bottom reserve; answers ok = true when it resized.
    virtual int maximize(bool& ok);
    // Back to the saved rectangle (clamped to the work area in mobile mode).
    virtual void restore(bool& ok);

    // --- Look ----------------------------------------------------------------

    // Null: the current window style. A captioned window whose style rounds
    // beyond the caption height keeps a private copy with the radius cut.
    void setStyle(adt::SharedPtr<WindowStyle> style);
    const WindowStyle& style() const;

    // --- Frame, caption and state -----------------------------------------

    uint32_t windowFlags() const { return _flags; }
    uint32_t state() const { return _state; }
    void setState(uint32_t bits) { _state |= bits; }
    void clearState(uint32_t bits) { _state &= ~bits; }
    int hitZone() const { return int(_state & HIT_ZONE_MASK); }
    bool isPopup() const { return (_state & MODAL_POPUP) != 0; }
    bool isDialog() const { return (_state & MODAL_DIALOG) != 0; }

    const adt::LongString& caption() const { return _caption; }
    void setCaption(const adt::LongString& caption);
    int border() const { return _border; }
    void setBorder(int border) { _border = border; }
    int captionHeight() const { return _captionHeight; }
    int icon() const { return _icon; }
    void setIcon(int id) { _icon = id; }
    int extraButtonCount() const { return _extraButtonCount; }
    void setExtraButtonCount(int n) { _extraButtonCount = n; }
    bool shadowRings() const { return _shadowRings; }
    void setShadowRings(bool on) { _shadowRings = on; }

    // The caption bar without its buttons: left, top, right, bottom
    // (right and bottom exclusive).
    void updateCaptionArea();
    int captionLeft() const { return _captionLeft; }
    int captionTop() const { return _captionTop; }
    int captionRight() const { return _captionRight; }
    int captionBottom() const { return _captionBottom; }

    // Finds the frame zone under the pointer, sets its cursor and stores
    // it; the caption counts only when withCaption.
    bool hitTest(bool withCaption);
    // Sets the pointer shape of the enclosing toolkit window; remembered
    // either way.
    void setCursor(int kind);
    int cursorKind() const { return _cursor; }
    // When the hit zone is the caption: the drag starts at the pointer.
    void beginCaptionDrag();

    // The drop-target preview painted before the window.
    void setHighlight(bool on, int x, int y, int w, int h, Fl_Color colour);

    // The caption buttons ("Закрыть", "Раскрыть", "Свернуть", "Расположение").
    BarButton& closeButton() { return _closeButton; }
    BarButton& maximizeButton() { return _maximizeButton; }
    BarButton& minimizeButton() { return _minimizeButton; }
    BarButton& placementButton() { return _placementButton; }

    // Caption-button actions; the toolkit callbacks of the buttons call
    // them on the window that is the button's parent.
    void closeClicked();
    void minimizeClicked();
    void maximizeClicked();
    static void closeButtonCallback(Fl_Widget* button, void* data);
    static void minimizeButtonCallback(Fl_Widget* button, void* data);
    static void maximizeButtonCallback(Fl_Widget* button, void* data);
    // Opens the window's placement menu through placementMenuHook.
    static void placementButtonCallback(Fl_Widget* button, void* data);
    // The placement menu's code installs this: it opens the menu of the
    // window (whose chosen side reaches dockTo). Unset: the button does
    // nothing.
    static inline void (*placementMenuHook)(Window& window) = nullptr;

    // --- Subclass hooks ---------------------------------------------------

    // Pointer events a subclass wants although the pointer is outside.
    virtual int acceptsEventOutside(int event) { return 0; }
    // 2 menu windows, 4 in-place lists, 1 inspector windows, else 0.
    virtual int windowKind() { return 0; }
    // True consumes a double click on the caption.
    virtual bool onCaptionDoubleClick() { return false; }
    // False: hide leaves the modal stack alone (the subclass ends its own
    // modal state).
    virtual bool isModal() { return true; }
    // Lays out the extra caption buttons leftwards from x.
    virtual void layoutCaptionButtons(int x, int y, int size) {}
    virtual uint8_t dockSides() { return DOCK_FLOATING | DOCK_RIGHT; }
    virtual uint8_t dockSide() { return DOCK_FLOATING; }
    virtual void dockTo(int side) {}
    virtual bool drawsChildren() { return true; }
    // True adds the popup frame variant when drawn as a popup.
    virtual bool popupFrameVariant() { return false; }

    // --- Toolkit operations -------------------------------------------------

    void layout() override;
    int handle(int event) override;
    void show() override;
    void hide() override;

    // ClientSize: the frame's borders, the caption and the style's insets
    // and corner radius.
    int clientLeft() const override;
    int clientTop() const override;
    int nonClientWidth() const override;
    int nonClientHeight() const override;

    // CalcSize: the preferred size at the current position (the height
    // kept with 0x2000, the width with 0x4000).
    void resizeToPreferred();

protected:
    void draw() override;

    // Drag start: window position minus pointer position, size at press.
    int _dragOffsetX = 0;
    int _dragOffsetY = 0;
    int _dragWidth = 0;
    int _dragHeight = 0;

private:
    // Borders of the frame that subclass state bits leave.
    int leftTopBorder() const;
    int horizontalBorders() const;
    int verticalBorders() const;
    // Enabled caption buttons (close, maximise, minimise, placement).
    int enabledButtonCount() const;
    // Places the caption buttons right to left and then the extra ones.
    void layoutCaptionButtonRow();
    bool isCaptionButton(const Fl_Widget* w) const;
    // The corner radius of the effective window style.
    int styleRadius() const;
    // The style's radius, or the caption height when that is smaller.
    int cornerTerm() const;
    // The style flags of a draw: construction flags, popup, dock side.
    uint32_t styleFlags(bool captionToBottom);
    void drawFrame();
    void drawCaptionText(int L, int frameW);
    // The maximise button shows the restore glyph while maximised.
    void setMaximizeGlyph(bool maximized);
    void layoutChildrenExtent();
    void centre();
    int handlePush();
    int handleDrag();
    int handleMove();
    void resetCursor();
    void setHitZone(int zone) { _state = (_state & ~uint32_t(HIT_ZONE_MASK)) | uint32_t(zone); }
    static void batchTimeout(void* window);

    core::Callback _resultCallback;
    core::Callback _closedCallback;
    int _border = 10;
    int _extraButtonCount = 0;
    BarButton _closeButton{BarButton::GlyphClose, BarButton::BackgroundBox};
    BarButton _maximizeButton{BarButton::GlyphMaximise, BarButton::BackgroundBox};
    BarButton _minimizeButton{BarButton::GlyphMinimise, BarButton::BackgroundBox};
    BarButton _placementButton{BarButton::GlyphChevronDown, BarButton::BackgroundBox};
    Window* _ownerModal = nullptr;
    uint32_t _flags = 0;
    adt::LongString _caption;
    // Watched: becomes null when the widget dies.
    Fl_Widget* _savedFocus = nullptr;
    Modality _modality;
    int _result = 0;
    uint32_t _state = 0;
    int _cursor = 0;
    int _lastEvent = 0;
    bool _highlight = false;
    int _highlightX = 0, _highlightY = 0, _highlightW = 0, _highlightH = 0;
    Fl_Color _highlightColor = 0;
    int _captionHeight = 30;
    int _captionLeft = 0, _captionTop = 0, _captionRight = 0, _captionBottom = 0;
    int _icon = -1;
    // Saved by maximise (all four) and minimise (width and height).
    int _restoreX = 0, _restoreY = 0, _restoreW = 0, _restoreH = 0;
    int _anchorLeft = 0, _anchorTop = -1, _anchorRight = -1, _anchorBottom = 0;
    bool _shadowRings = true;
    adt::SharedPtr<WindowStyle> _style;
};

}  // namespace gui
