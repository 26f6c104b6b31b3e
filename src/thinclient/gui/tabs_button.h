// One header of a classic tab line (gui::TabLine): its caption fitted to
// the width, an optional icon and close button, the hover and press looks
// and dragging the header to another slot. The toolkit user-data word holds
// the owner child index of the header's page (1 for the first tab); every
// part of the tab control finds a tab's page by it. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"
#include "gui/gui_button_bar.h"
#include "gui/gui_widget.h"

namespace gui {

class TabLine;
class Tabs;

// A tab header of gui::Tabs.
class TabButton : public TextWidget<Fl_Group> {
public:
    // Bits of _state.
    enum State : uint32_t {
        kSideMask = 0x3,
        kSideBelow = 0x2,  // headers below the pages
        kFormPage = 0x4,   // set by the form page control
        kFlatLook = 0x20,
        kHovered = 0x40,
        kListLook = 0x100,
        kFaceVariantShift = 14,
    };
    static constexpr int kVerticalMargin = 3;
    // Content narrower than this is widened to it; also the icon's side.
    static constexpr int kMinContent = 16;
    static constexpr int kIconSide = 16;
    // A caption this long or longer is shortened to kShortChars + "...".
    static constexpr int kLongLabelChars = 21;
    static constexpr int kShortLabelChars = 17;
    // A dragged tab passes a neighbour once this share of its width is over it.
    static constexpr double kSwapShare = 0.7;
    static constexpr int kBoxKind = 1;

    explicit TabButton(const char* caption);
    ~TabButton() override;

    // The owner child index of the page, -1 for none.
    int pageIndex() const { return int(argument()); }
    void setPageIndex(int index) { argument(index); }

    // The close button shows once it has a callback (data: usually the page).
    void setCloseCallback(Fl_Callback* callback, void* data);
    bool hasCloseCallback() const;
    BarButton& closeButton() { return _closeButton; }

    // Its page is the owner's current page.
    bool isCurrent() const;
    // _displayLabel from _label, in capitals when the style asks for it.
    void updateDisplayLabel();
    // _label: the toolkit label shortened to the present width.
    void fitLabel();
    // A caption of kLongLabelChars or more: the toolkit label becomes its
    // first kShortLabelChars characters and "...", the tooltip the full
    // caption.
    void shortenLongLabel();
    // The side bits the pages style's drawTabFace gets for the normal look:
    // the current tab 26 (headers on top) or 18, the others 9 or 1, 4 more
    // when hovered, 16 more in the row next to the pages.
    uint32_t faceBits() const;
    // Asks the line to make this tab current (the toolkit's activate() is
    // the widget's enabled state, hence the name).
    void activateTab();

    const adt::LongString& fullLabel() const { return _fullLabel; }
    const adt::LongString& fittedLabel() const { return _label; }
    const adt::LongString& displayLabel() const { return _displayLabel; }
    bool pressed() const { return _pressed; }
    bool dragging() const { return _dragging; }
    bool activateOnRelease() const { return _activateOnRelease; }
    TabButton* dropTarget() const { return _dropTarget; }
    int homeX() const { return _homeX; }
    // Forgets a press, as the owner does before every new one.
    void clearPressState();

    TabLine* line() const;
    Tabs* owner() const;

    void layout() override;
    void draw() override;
    int handle(int event) override;

    // Set by owners (except kHovered, which follows the pointer).
    uint32_t _state = 0;
    int _icon = 0;  // image-list icon id, 0 for none
    bool _fixed = true;
    bool _focusable = true;
    // Marks of the scrollable layout: truncated at the right end, and the
    // tab after it.
    bool _cut = false;
    bool _afterCut = false;

private:
    friend class TabLine;
    friend class Tabs;

    // The natural size from the pages style, the caption and the icon.
    void naturalSize();
    void placeCloseButton();
    // The pages style of the owner, or the current one.
    const class PagesStyle& pagesStyle() const;
    int handlePush();
    void dragTo(int pointerX);
    int handleFocus();
    void setHovered();
    // Deferred self-notification: relayout once a window is current.
    static void selfTimer(void* self);
    void drawNormalFace(int d);
    void drawFlatFace(int d);
    void drawListFace(int d);

    BarButton _closeButton{BarButton::GlyphClose, BarButton::BackgroundBox};
    bool _dragging = false;
    int _grabOffset = 0;
    int _homeX = 0;
    TabButton* _dropTarget = nullptr;
    bool _pressed = false;
    bool _activateOnRelease = false;
    adt::LongString _fullLabel;
    adt::LongString _label;
    adt::LongString _displayLabel;
};

}  // namespace gui
