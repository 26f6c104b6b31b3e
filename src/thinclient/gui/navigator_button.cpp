#include <algorithm>

#include "core/icon_sizes.h"
#include "gui/cached_draw.h"
#include "gui/font_table.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/global_image_list.h"
#include "gui/navigator.h"
#include "gui/style_check.h"
#include "gui/style_frame.h"
#include "gui/text_draw.h"

namespace gui {

namespace {

// The style's font, bold when asked and the style allows it.
Fl_Font navigatorCaptionFont(const NavigatorStyle& st, bool bold) {
    if (!bold || !st._boldChecked || st._font >= TableFont::count()) return st._font;
    bool loading = false;
    return TableFont::variant(st._font, st._fontSize, 1, loading);
}

// The four style paddings, each when positive; none when the strip says so.
struct NavigatorPaddings {
    int left = 0, right = 0, top = 0, bottom = 0;
};

NavigatorPaddings navigatorButtonPaddings(const Navigator& nav, const NavigatorStyle& st) {
    NavigatorPaddings p;
    if (nav.noStylePaddings) return p;
    p.left = std::max(0, int(st._paddingLeft));
    p.right = std::max(0, int(st._paddingRight));
    p.top = std::max(0, int(st._paddingTop));
    p.bottom = std::max(0, int(st._paddingBottom));
    return p;
}

// A style colour for the driver, or fallback while unset.
uint32_t navigatorSvgColour(uint32_t colour) {
    return colour == Colors::clNone ? 0u : colour;
}

}  // namespace

NavigatorButton::NavigatorButton(const char* text, int32_t icon) : TextWidget<Fl_Widget>(nullptr), image(icon) {
    setCaption(text);
    state = 0x10;
}

NavigatorButton::~NavigatorButton() = default;

Navigator* NavigatorButton::navigator() const {
    return dynamic_cast<Navigator*>(parent());
}

bool NavigatorButton::chainActive() const {
    Navigator* nav = navigator();
    return nav && nav->active_r() && active() && has(kEnabled);
}

EditNavigatorStyle* NavigatorButton::editNavigatorStyle() const {
    Navigator* nav = navigator();
    return nav ? dynamic_cast<EditNavigatorStyle*>(&nav->navigatorStyle()) : nullptr;
}

void NavigatorButton::setWindowCursor(int cursor) const {
    if (Fl_Window* win = window()) win->cursor(cursor);
}

void NavigatorButton::doCallback(bool) {
    const bool plain = callback() == Fl_Widget::default_callback;
    do_callback();
    if (!plain) clear_changed();
}

uint32_t NavigatorButton::visualState() {
    if ((has(kPressed) && !stateHook(false)) || stateHook(true) || checkedHook()) return kLookPressed;
    if (has(kHover) && !stateHook(false)) return kLookHover;
    if (has(kDown)) return kLookDown;
    return kLookNormal;
}

bool NavigatorButton::hitDropArrow(int px, int py) {
    if (!has(kDropDown) || w() < 12) return false;
    return py >= y() && py < y() + h() && px >= x() + w() - kDropZoneWidth && px < x() + w();
}

void NavigatorButton::preferredSize(int& pw, int& ph) {
    pw = ph = 0;
    Navigator* nav = navigator();
    if (!nav) return;
    const NavigatorStyle& st = nav->navigatorStyle();
    const NavigatorPaddings pad = navigatorButtonPaddings(*nav, st);
    const int b = nav->iconSize();
    const Fl_Font savedFont = fl_font();
    const Fl_Fontsize savedSize = fl_size();
    // The bold face whenever the style may use it, so a down button keeps
    // its width.
    fl_font(navigatorCaptionFont(st, true), st._fontSize);
    if (fixedWidth > 0) {
        pw = fixedWidth;
    } else if (arrowKind != 0) {
        pw = b + 6;
    } else {
        const bool iconPart = hasIconPart();
        const char* text = captionText();
        const bool showsCaption = captionShown() && *text;
        int width = iconPart ? b : 0;
        if (showsCaption) width += int(fl_width(text)) + (iconPart ? 3 : 0);
        if (has(kDropDown)) width += (iconPart || showsCaption) ? 9 : 6;
        width += (iconPart && !showsCaption && !has(kDropDown)) ? 6 : 8;
        if (trailingArrowKind != 0) width += int(trailingArrowSize) + 3;
        pw = std::max(width, b) + pad.left + pad.right;
    }
    if (fixedHeight > 0) {
        ph = fixedHeight;
    } else {
        const int line = fl_height();
        ph = ((b >= line && hasIconPart()) ? b : line) + 6 + pad.top + pad.bottom;
    }
    fl_font(savedFont, savedSize);
}

void NavigatorButton::fitToPreferredSize() {
    int pw, ph;
    preferredSize(pw, ph);
    if (pw != w() || ph != h()) size(pw, ph);
}

uint32_t NavigatorButton::positionBits() const {
    Navigator* nav = navigator();
    if (!nav) return 0;
    const bool vert = nav->vertical;
    const int start = vert ? y() : x();
    const int end = start + (vert ? h() : w());
    bool first = true, last = true;
    for (int i = 0; i < nav->children(); ++i) {
        Fl_Widget* c = nav->child(i);
        if (c == this || !c->visible()) continue;
        if (auto* b = dynamic_cast<NavigatorButton*>(c); b && b->has(kOverflowHidden)) continue;
        const int cs = vert ? c->y() : c->x();
        const int ce = cs + (vert ? c->h() : c->w());
        if (cs < start) first = false;
        if (ce > end) last = false;
    }
    return (first ? 0x10u : 0u) | (last ? 0x20u : 0u) | (vert ? 0x40u : 0u);
}

uint32_t NavigatorButton::collectEditButtonState(NavigatorInputHost& edit) {
    const bool inExtra = this == &edit.extBtn();
    ADT_ASSERT_TEXT(inExtra || this == &edit.btn1() || this == &edit.btn2(),
                    inExtra ? "this == &edit.extBtn()" : "this == &edit.btn1() || this == &edit.btn2()");
    uint32_t bits = positionBits();
    if (!chainActive()) return bits | NavigatorStyle::kNavInactive;
    bits |= EditNavigatorStyle::kSquare;
    if (edit.inputLooksFocused())
        bits |= EditNavigatorStyle::kEditFocused;
    else if (edit.inputMarkedInvalid())
        bits |= EditNavigatorStyle::kEditHovered;
    // The stacked pair of the main strip joins the text as two halves.
    if (!inExtra && edit.btn2().visible())
        bits |= this == &edit.btn1() ? EditNavigatorStyle::kSpinUpper : EditNavigatorStyle::kSpinLower;
    // The strip at the field's right end keeps the frame's rounded corners.
    if (inExtra || !edit.extraStripShown()) bits |= EditNavigatorStyle::kKeepRadius;
    return bits | visualState();
}

void NavigatorButton::drawTrailingArrow(bool activeLook, int ax, int ay, int aw, int ah) {
    const int size = int(trailingArrowSize);
    const int zone = size + 3;
    drawArrowMark(ax + aw - zone, ay, size, ah, int(trailingArrowKind), size, activeLook, 0, false);
}

void NavigatorButton::drawDropArrow(bool activeLook, int zoneX, int zoneY, int zoneH) {
    drawArrowMark(zoneX, zoneY, kDropZoneWidth, zoneH, ArrowDownBar, 5, activeLook, 0, false);
}

void NavigatorButton::draw() {
    Navigator* nav = navigator();
    if (!nav || !visible() || has(kOverflowHidden) || w() <= 0 || h() <= 0) return;
    NavigatorStyle& st = nav->navigatorStyle();
    EditNavigatorStyle* editStyle = dynamic_cast<EditNavigatorStyle*>(&st);
    const bool activeLook = chainActive();
    uint32_t flags;
    if (NavigatorInputHost* host = nav->inputHost())
        flags = collectEditButtonState(*host);
    else
        flags = positionBits() | (activeLook ? visualState() : NavigatorStyle::kNavInactive);
    st.draw(SDL_Rect{x(), y(), w(), h()}, flags);

    const NavigatorPaddings pad = navigatorButtonPaddings(*nav, st);
    const int cx = x() + pad.left, cy = y() + pad.top;
    const int cw = w() - pad.left - pad.right, ch = h() - pad.top - pad.bottom;
    const uint32_t look = activeLook ? visualState() : 0;
    const bool keepActive = editStyle && (editStyle->_navFlags & EditNavigatorStyle::kKeepActiveLook);

    if (arrowKind != 0) {
        uint32_t colour = 0;
        if (editStyle) {
            const int slot = look == kLookPressed ? 2 : look == kLookHover ? 1 : 0;
            colour = navigatorSvgColour(editStyle->_svgColors[slot]);
        }
        drawArrowMark(cx, cy, cw, ch, int(arrowKind), int(arrowSize), activeLook || keepActive, colour, false);
        return;
    }

    const int b = nav->iconSize();
    const char* text = captionText();
    const bool showsCaption = captionShown() && *text;
    const bool iconPart = hasIconPart();
    int iconX = cx + 4;
    if (!showsCaption && !has(kDropDown)) iconX = cx + (cw - b) / 2;
    const int iconY = cy + (ch - b) / 2;
    if (has(kCheckBox)) {
        uint32_t checkFlags = activeLook ? RadioButtonStyle::kCheckActive : 0;
        if (has(kChecked)) checkFlags |= RadioButtonStyle::kCheckOn;
        if (look == kLookHover) checkFlags |= RadioButtonStyle::kCheckHovered;
        CheckboxStyle::instance().draw(iconX, iconY, checkFlags);
    } else if (image > 0) {
        const int sizeClass = nav->largeIcons ? int(nav->iconSizeKind) : int(ImageSize16);
        if (editStyle && (editStyle->_navFlags & EditNavigatorStyle::kSvgIconColors)) {
            SvgParameters colours;
            for (int slot = 0; slot < 3; ++slot)
                if (editStyle->_svgColors[slot] != Colors::clNone) colours.setColor(slot, editStyle->_svgColors[slot]);
            colours.state = look == kLookPressed ? SvgParameters::Pushed
                            : look == kLookHover ? SvgParameters::Hover
                                                 : SvgParameters::Normal;
            drawImageListIcon(image, sizeClass, iconX, iconY, !activeLook && !keepActive, &colours);
        } else {
            drawImageListIcon(image, sizeClass, iconX, iconY, !activeLook && !keepActive);
        }
    }

    if (showsCaption) {
        const Fl_Font savedFont = fl_font();
        const Fl_Fontsize savedSize = fl_size();
        fl_font(navigatorCaptionFont(st, has(kDown)), st._fontSize);
        const Fl_Color textColour = Fl_Color(st._textColor);
        fl_color(activeLook ? textColour : fl_inactive(textColour));
        if (has(kOverflowButton)) {
            drawText(text, cx, cy, cw, ch, nav->vertical ? TextAlignRight : TextAlignTop);
        } else {
            const int textX = cx + (iconPart ? b + 7 : 4);
            const int room = cw - (iconPart ? b : 0) - (has(kDropDown) ? kDropZoneWidth : 0) - 8;
            // The cut measures glyph by glyph and may differ from the
            // width the button was sized by: a caption that fits is drawn whole.
            const bool fits = fl_width(text) <= room;
            drawText(text, textX, cy, std::max(0, room), ch, TextAlignLeft | TextClip, !fits);
        }
        fl_font(savedFont, savedSize);
    }
    if (has(kDropDown)) drawDropArrow(activeLook, x() + w() - 2 - kDropZoneWidth, cy, ch);
    if (trailingArrowKind != 0) drawTrailingArrow(activeLook, cx, cy, cw, ch);

    if (barColour != kNoBarColour) {
        const bool thick = has(kThickBar);
        const bool large = nav->largeIcons;
        const int barW = (large ? 14 : 10) + (thick ? 1 : 0);
        const int barH = (large ? 2 : 1) + (thick ? 1 : 0);
        const int inset = thick ? 0 : 1;
        const int bx = cx + barX + (large ? 7 : 5) + inset;
        const int by = cy + barY + (large ? 19 : 15) + inset;
        drawStyledFrame(SDL_Rect{bx, by, barW, barH}, {}, uint32_t(barColour), Colors::clNone);
    }
}

int NavigatorButton::handle(int event) {
    Navigator* nav = navigator();
    if (!visible() || has(kOverflowHidden)) return 0;
    const bool chain = nav && nav->active_r() && active();
    if (!chain && event != FL_HIDE && event != FL_LEAVE) return 1;
    EditNavigatorStyle* editStyle = editNavigatorStyle();
    const uint8_t navFlags = editStyle ? editStyle->_navFlags : 0;
    switch (event) {
    case FL_PUSH:
        setState(kRightPressed, Fl::event_button() == 3);
        if (Fl::event_button() != 1) return 1;
        if (has(kEnabled)) {
            setState(kPressed, true);
            if (editStyle)
                setWindowCursor((navFlags & EditNavigatorStyle::kHandWhilePushed) ? FL_CURSOR_HAND : FL_CURSOR_DEFAULT);
            redraw();
        }
        return 1;
    case FL_RELEASE: {
        if (Fl::event_button() == 1 && has(kEnabled) && Fl::event_inside(this)) {
            setState(kPressed, false);
            if (editStyle)
                setWindowCursor((navFlags & EditNavigatorStyle::kHandOnHover) ? FL_CURSOR_HAND : FL_CURSOR_DEFAULT);
            redraw();
            doCallback(false);
            return 1;
        }
        if (Fl::event_button() == 3 && has(kRightPressed)) {
            setState(kRightPressed, false);
            if (rightClickCallback) rightClickCallback(this, rightClickData);
            return 1;
        }
        return 0;
    }
    case FL_ENTER:
        if (editStyle) setWindowCursor((navFlags & EditNavigatorStyle::kHandOnHover) ? FL_CURSOR_HAND : FL_CURSOR_DEFAULT);
        [[fallthrough]];
    case FL_MOVE:
        setState(kHover, has(kEnabled));
        setState(kRightPressed, false);
        redraw();
        return 1;
    case FL_LEAVE:
    case FL_HIDE:
        setState(kHover, false);
        if (chain) setWindowCursor(FL_CURSOR_DEFAULT);
        redraw();
        return event == FL_LEAVE ? 1 : 0;
    case FL_DRAG: {
        const bool inside = Fl::event_inside(this);
        if (!inside) setState(kRightPressed, false);
        if (has(kEnabled)) {
            if (Fl::event_state() & FL_BUTTON1) {
                setState(kPressed, inside);
                setState(kHover, !inside);
            } else {
                setState(kHover, inside);
            }
            redraw();
        }
        return inside ? 1 : 0;
    }
    default: return TextWidget<Fl_Widget>::handle(event);
    }
}

}  // namespace gui
