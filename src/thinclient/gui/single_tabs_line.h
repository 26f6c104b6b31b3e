// The header strip of the single tabs control: the line that holds and
// arranges the tab headers (several rows, one scrollable row with arrow
// buttons, or a row the page slider moves), draws the band and the line
// toward the page, lets the user drag headers and choose a tab from a menu,
// and runs the notification stages that tell its owner about a new current
// or hovered tab, deferring a stage to the task loop when the owner asks.
//
// The line always lives inside a SingleTabs (single_tabs.h). The current
// tab is the child whose user-data word is 1. UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"
#include "core/core_tasks.h"
#include "gui/gui_button.h"
#include "gui/gui_group.h"
#include "gui/popup_menu.h"

namespace gui {

class PagesStyle;
class SingleTabLine;
class SingleTabs;

// One tab header: its text fitted to the width it got, optional icon,
// pinned, service and draggable kinds, and the press and drag state.
class SingleTabButton : public TextWidget<Fl_Group> {
public:
    // Bits of _state.
    enum StateBits : uint8_t {
        kSideTop = 0x01,     // headers above the page
        kSideBottom = 0x02,  // headers below the page
        kSideMask = 0x03,
        kHovered = 0x40,
    };
    static constexpr int kIconRoom = 16;  // width the icon adds
    static constexpr int kIconLabelAllowance = 28;
    static constexpr int kMinInner = 16;
    // The drag swaps once this share of the dragged tab passes a neighbour.
    static constexpr double kSwapShare = 0.4;

    // The label is copied.
    explicit SingleTabButton(const char* label);
    ~SingleTabButton() override;

    // Room subclasses reserve in the header for their own child widgets.
    virtual int extraWidth() const { return 0; }

    // _displayLabel from _label: in capitals when the style asks for it.
    void updateDisplayLabel();
    // Shortens the full label to the width the button got.
    void fitLabel();
    // Makes this tab the line's current one (service tabs never).
    void activate();
    // One drag step: x for the button, swapping with a neighbour when the
    // dragged tab passes it and swapping is allowed.
    void moveTo(int x, bool allowSwap);
    // The painter colour: black mixed with colour, greyed while an inactive
    // widget is drawn.
    void setMixedColor(uint32_t colour) const;

    bool isCurrent() const { return argument() == 1; }
    const char* fullLabel() const { return label() ? label() : ""; }
    SingleTabLine* line() const;
    // The control the line belongs to, or null.
    SingleTabs* owner() const;
    // The font of the label in the style, as the header is now.
    void selectLabelFont(const PagesStyle& style) const;

    // Toolkit operations
    void layout() override;
    void draw() override;
    int handle(int event) override;

    bool _pinned = false;
    adt::LongString _label;
    bool _focusable = true;
    bool _fixed = true;
    bool _dragging = false;
    int32_t _grabOffset = 0;
    int32_t _homeX = 0;
    SingleTabButton* _dropTarget = nullptr;
    bool _afterCut = false;
    bool _cut = false;
    uint8_t _state = 0;
    bool _pressed = false;
    bool _activateOnRelease = false;
    bool _boldWhenCurrent = false;
    int32_t _icon = 0;
    bool _service = false;
    uint32_t _faceColor = 0xFFFFFF1F;  // unset
    uint8_t _fontAttributes = 0;
    adt::LongString _displayLabel;

private:
    int handleFocus();
    void recordGrab();
};

// The small arrow and menu buttons at the end of a scrollable line.
class SingleNaviButton : public Button {
public:
    enum Kind : int32_t { kPrevious = 0, kNext = 1, kMenu = 2 };
    static constexpr int kSide = 17;
    static constexpr uint32_t kFace = 0xF0F0F000;
    static constexpr uint32_t kFacePressed = 0xDADADA00;

    SingleNaviButton();

    // The button's action on its line.
    void click();

    void draw() override;
    int handle(int event) override;

    int32_t _kind = kPrevious;

private:
    SingleTabLine* line() const;
};

// The strip of tab headers of a SingleTabs.
class SingleTabLine : public Group {
public:
    // Bits of _pending.
    enum PendingStages : uint32_t { kStageActivation = 1, kStageChange = 2, kStageHint = 4 };
    // Layout damage bits that ask for new sizes.
    static constexpr uchar kResizeDamage = FL_LAYOUT_ALL | FL_LAYOUT_H | FL_LAYOUT_W;
    static constexpr int kNaviWidth = SingleNaviButton::kSide;
    // Room kept at the right end of an overflowing row.
    static constexpr int kCutReserve = 14;
    // A cut tab narrower than this goes out of view.
    static constexpr int kMinCutWidth = 17;
    // RGB 193, 220, 252: the sliding marker of the default style.
    static constexpr uint32_t kMarkerColor = 0xC1DCFC00;

    SingleTabLine();
    ~SingleTabLine() override;

    // The current tab: the child whose user-data word is 1.
    SingleTabButton* current() const;
    int currentChildIndex() const;
    // Makes button current and starts the activation stage.
    void setCurrent(SingleTabButton* button, bool scrollIntoView);
    // The previous- and next-buttons at the start, when missing.
    void createNaviButtons();
    // Deletes the previous- and next-buttons (the scrollable layout is off).
    void deleteNaviButtons();
    // Installs the menu button after the arrow buttons.
    void createMenuButton();
    // The navigation buttons at the start of the children: 2 for the
    // arrows and 1 for the menu button, when they exist.
    int navCount() const { return (_prevButton ? 1 : 0) + (_nextButton ? 1 : 0) + (_menuButton ? 1 : 0); }
    // Fills _menuItems; the number of items.
    int buildTabsMenu();
    // Pops the tabs menu up under the widget's rectangle.
    void showTabsMenu(Fl_Widget* widget);
    // The row holding button, or the row count.
    int rowIndexOf(const Fl_Widget* button) const;
    int indexInRow(const Fl_Widget* widget) const;
    int rowCount() const { return int(_rows.size()); }
    SingleTabs* owner() const;
    // The style the line draws with (the owner's, or the current one).
    const PagesStyle& style() const;
    // Lays the line out again now and redraws it.
    void relayoutNow();

    // Stage runners; public for the deferred task and the tab buttons.
    void runActivation();
    void runChange();
    void runHint();

    // The deferred-notification task's side.
    bool asyncStep();
    void asyncTaskGone();
    bool taskQueued() const { return _task.isPending(); }

    // Toolkit operations
    void layout() override;
    void draw() override;
    int navigation(int key) override;

    bool _dragging = false;
    SingleNaviButton* _nextButton = nullptr;
    SingleNaviButton* _prevButton = nullptr;
    SingleNaviButton* _menuButton = nullptr;
    std::vector<std::vector<Fl_Widget*>> _rows;
    int32_t _pinnedWidth = 0;
    int32_t _anchor = 0;
    int32_t _lastVisible = -1;
    SingleTabButton* _current = nullptr;
    bool _scrollToCurrent = false;
    bool _onTop = true;
    int32_t _topMargin = 0;
    int32_t _pageLineWidth = 1;
    PopupMenu _menu;
    adt::Array<MenuItem> _menuItems;
    uint32_t _pending = 0;

private:
    struct Client {
        int x = 0, y = 0, w = 0, h = 0;
    };
    // Natural sizes of the tab buttons.
    void measureChildren(uchar damage);
    int marginFor(int rowsHeight) const;
    void finishLayout(uchar damage);
    void multilineLayout();
    void scrollableLayout();
    void slideLayout();
    // Places the navigation buttons and pinned tabs of the scrollable row.
    void placeScrollableEnd(const Client& c, int rowH, int headersY, bool overflow, int bound);
    void queueTask();
    void drawBand(const PagesStyle& st);
    void drawPageLine(const PagesStyle& st);
    void drawSlidingMarker(const PagesStyle& st, int lineY, uint32_t lineColor);
    static int onMenuChoice(core::Callback* binding);
    void chooseMenuTab(int childIndex);

    core::AsyncTaskHolder<SingleTabLine> _task;
};

}  // namespace gui
