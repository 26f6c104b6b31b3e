// Strips of small buttons: the buttons at the edge of an input field,
// toolbar items, the calendar's buttons and the form navigator control.
// A strip lays its buttons out in one row or column with fixed spacing,
// gives them one cross size, separates groups of them with thin lines and,
// when it is shorter than its content, hides the buttons that do not fit
// behind an overflow button whose popup menu lists them. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "gui/gui_group.h"
#include "gui/gui_widget.h"
#include "gui/menu_item.h"
#include "gui/popup_menu.h"
#include "gui/style_edit.h"
#include "gui/style_navigator.h"

namespace gui {

class NavigatorButton;

// What a strip needs of the input group it sits in (the framed edit box
// with its main and extra button strips); the input group implements it.
class NavigatorInputHost {
public:
    virtual ~NavigatorInputHost() = default;
    // The group's own edit style (its private copy once it made one); null
    // takes the current default edit style.
    virtual adt::SharedPtr<EditStyle> ownEditStyle() = 0;
    // The field has the keyboard focus or reports that it looks focused.
    virtual bool inputLooksFocused() = 0;
    // The field is marked with its error flag.
    virtual bool inputMarkedInvalid() = 0;
    // The buttons of the two strips.
    virtual NavigatorButton& btn1() = 0;
    virtual NavigatorButton& btn2() = 0;
    virtual NavigatorButton& extBtn() = 0;
    // The extra strip is in use (an icon is set) and shown.
    virtual bool extraStripShown() = 0;
};

// One small button of a navigator strip.
class NavigatorButton : public TextWidget<Fl_Widget> {
public:
    // Bits of state.
    enum StateBits : uint32_t {
        kSeparated = 0x0001,       // a separator precedes the button
        kOverflowButton = 0x0002,  // the strip's overflow button
        kDown = 0x0004,            // checked look; the overflow button while its menu is open
        kEnabled = 0x0010,
        kDropDown = 0x0020,  // an arrow at the right edge with its own click zone
        kCheckBox = 0x0040,  // a check box takes the icon place
        kChecked = 0x0080,
        kHover = 0x0100,
        kPressed = 0x0200,
        kOverflowHidden = 0x0400,
        kIconOnly = 0x0800,
        kShowCaption = 0x1000,  // the caption even with kIconOnly
        kThickBar = 0x2000,
        kRightPressed = 0x4000,
    };
    // visualState values.
    enum VisualState : uint32_t { kLookNormal = 0, kLookHover = 2, kLookPressed = 4, kLookDown = 8 };
    // The barColour that draws no bar.
    static constexpr int32_t kNoBarColour = -225;
    // Width of the drop-down part's click zone.
    static constexpr int kDropZoneWidth = 11;

    explicit NavigatorButton(const char* caption = nullptr, int32_t icon = 0);
    ~NavigatorButton() override;

    // Subclass hooks of the form navigator buttons; the base answers false.
    virtual bool stateHook(bool which) { return false; }
    virtual bool checkedHook() { return false; }
    // Runs the widget callback; unless it is the default one the changed
    // flag is cleared afterwards. byMenu: chosen from the overflow menu.
    virtual void doCallback(bool byMenu);
    virtual uint32_t visualState();
    virtual void drawTrailingArrow(bool active, int x, int y, int w, int h);
    // The point lies in the drop-down part's zone at the right end.
    virtual bool hitDropArrow(int x, int y);
    // The drop-down part's arrow in its zone (kDropZoneWidth wide).
    virtual void drawDropArrow(bool activeLook, int zoneX, int zoneY, int zoneH);
    // The overflow menu's rows of a button that stands for several
    // commands, with their own handler; false lets the strip add the
    // button's own row.
    virtual bool addOverflowItems(adt::Array<MenuItem>& items, int childIndex) { return false; }

    // The size the parent strip's style gives the button; 0 x 0 outside a
    // strip.
    void preferredSize(int& w, int& h);
    void fitToPreferredSize();
    void setHover(bool on) { setState(kHover, on); }
    void setRightPressed(bool on) { setState(kRightPressed, on); }
    // State bits for the style of a button in an input group's strip.
    uint32_t collectEditButtonState(NavigatorInputHost& edit);

    bool has(uint32_t bits) const { return (state & bits) != 0; }
    void setState(uint32_t bits, bool on) { state = on ? (state | bits) : (state & ~bits); }
    // The caption is drawn (and measured).
    bool captionShown() const {
        return !has(kIconOnly) || has(kOverflowButton | kShowCaption);
    }
    bool hasIconPart() const { return image > 0 || has(kCheckBox); }
    const char* captionText() const { return caption.c_str() ? caption.c_str() : ""; }
    void setCaption(const char* text) { caption = text ? text : ""; }

    // The strip the button belongs to, or null.
    class Navigator* navigator() const;

    void draw() override;
    int handle(int event) override;

    uint32_t state = kEnabled;
    int32_t image = 0;
    uint32_t arrowKind = 0;
    uint32_t arrowSize = 7;
    uint32_t trailingArrowKind = 0;
    uint32_t trailingArrowSize = 7;
    adt::LongString caption;
    int32_t fixedWidth = 0;
    int32_t fixedHeight = 0;
    int32_t barColour = kNoBarColour;
    int32_t barX = 0;
    int32_t barY = 0;
    // Called on a right-button release that started on the button.
    Fl_Callback* rightClickCallback = nullptr;
    void* rightClickData = nullptr;

private:
    // The button's place in the strip: 0x10 first, 0x20 last, 0x30 only
    // button, along the main axis; 0x40 in a vertical strip.
    uint32_t positionBits() const;
    bool chainActive() const;
    // The edit navigator style in use, or null for a plain strip.
    EditNavigatorStyle* editNavigatorStyle() const;
    void setWindowCursor(int cursor) const;
};

// A strip of navigator buttons; see the file comment.
class Navigator : public Group, public PopupMenuOwner {
public:
    Navigator();
    ~Navigator() override;

    // Lays the buttons out; owners call it after adding or changing them.
    void arrangeButtons();
    // The style in use, resolved and cached on first use.
    NavigatorStyle& navigatorStyle();
    // Builds the overflow menu of the hidden buttons and shows it at the
    // overflow button (owners call it from that button's callback).
    void showOverflowMenu();

    // The form navigator control's hooks: a notification from one of the
    // strip's buttons (nothing here) and a query (false here).
    virtual void notifyChanged(Fl_Widget* from) {}
    virtual bool ownsButtonStates() { return false; }

    // The input group the strip sits in, or null.
    NavigatorInputHost* inputHost() const;
    // The icon edge of the buttons: 16, or the large size.
    int iconSize() const;
    // The current overflow button, or null.
    NavigatorButton* overflowButton() const;

    // PopupMenuOwner: the overflow button no longer looks pressed.
    void releaseMenuButtons() override;

    int handle(int event) override;

    adt::SharedPtr<NavigatorStyle> style;
    uint32_t iconSizeKind = 1;
    bool largeIcons = false;
    bool vertical = false;
    bool autoSize = true;
    int32_t contentWidth = 0;
    int32_t contentHeight = 0;
    int32_t overflowButtonWidth = 0;
    int32_t overflowButtonHeight = 0;
    int32_t overflowStart = -1;
    int32_t overflowEnd = -1;
    bool noStylePaddings = false;
    PopupMenu overflowMenu;
    adt::Array<MenuItem> overflowItems;
    bool separatorFirst = false;

protected:
    void draw() override;

private:
    static int onOverflowItem(core::Callback* binding);
};

}  // namespace gui
