// The looks of the program's own buttons that the theme decides: the push
// button's background and colours per state, and the check-box and
// radio-button indicators with their layout.
#pragma once

#include <memory>

#include "gui/fltk/Enumerations.h"
#include "gui/fltk/gui_edit_style.h"

namespace gui::toolkit {

// Keeps one replaceable current instance of a style class: created on
// first use, replaced on a theme change, back to the default on null.
template <class Style, class Default = Style>
class CurrentStyle {
public:
    static std::shared_ptr<Style> get() {
        if (!slot()) slot() = std::make_shared<Default>();
        return slot();
    }
    static void install(std::shared_ptr<Style> style) { slot() = std::move(style); }

private:
    static std::shared_ptr<Style>& slot() {
        static std::shared_ptr<Style> style;
        return style;
    }
};

// Push-button state bits, as Fl_Orvo_Button::state_flags gives them.
enum ButtonState : int {
    kButtonInactive = 1,
    kButtonHover = 2,
    kButtonPressed = 4,
    kButtonFocused = 8,
    kButtonNoBox = 0x10,
};

// The push button's look: background per state, text and icon colours.
class ButtonStyle {
public:
    virtual ~ButtonStyle() = default;

    // Flag bits.
    static const unsigned kRecolorIcon = 0x80;
    static const unsigned kHandOnHover = 0x100;
    static const unsigned kHandWhilePressed = 0x200;
    static const unsigned kKeepIconColours = 0x400;  // no greying when inactive
    static const unsigned kPlainValueText = 0x800;   // no contrast on the value look

    unsigned flags = 0;
    Fl_Font font = 0;
    // 0 follows the toolkit's normal size when drawn, as labels do, so a
    // caption beside an indicator or in a button matches the labels around.
    Fl_Fontsize size = 0;
    Fl_Fontsize fontSize() const { return size > 0 ? size : FL_NORMAL_SIZE; }
    Fl_Color textColor = FL_FOREGROUND_COLOR;
    Fl_Color hoverTextColor = kUnsetColor;
    Fl_Color pressedTextColor = kUnsetColor;
    Fl_Color inactiveTextColor = kUnsetColor;
    Fl_Color focusedTextColor = kUnsetColor;
    Fl_Color iconColors[4] = {kUnsetColor, kUnsetColor, kUnsetColor, kUnsetColor};
    // Backgrounds of the normal, hover, pressed, focused and inactive looks.
    Fl_Color color = FL_BACKGROUND_COLOR;
    Fl_Color hoverColor = kUnsetColor;
    Fl_Color pressedColor = kUnsetColor;
    Fl_Color focusedColor = kUnsetColor;
    Fl_Color inactiveColor = kUnsetColor;
    Fl_Color edgeColor = FL_DARK3;

    // The first of the bits 4, 2, 8, 1 present in the flags, or 0.
    static int colourState(int stateFlags) {
        for (int bit : {kButtonPressed, kButtonHover, kButtonFocused, kButtonInactive})
            if (stateFlags & bit) return bit;
        return 0;
    }
    // The background of the state's look; an unset one is the normal one
    // (its inactive colour for the inactive look).
    virtual Fl_Color backgroundColor(int stateFlags) const;
    // Paints the background and frame of the button for its state.
    virtual void drawBackground(int x, int y, int w, int h, int stateFlags) const;

    static std::shared_ptr<ButtonStyle> instance() { return CurrentStyle<ButtonStyle>::get(); }
    static void install(std::shared_ptr<ButtonStyle> style) { CurrentStyle<ButtonStyle>::install(std::move(style)); }
};

// Where the style puts the indicator and the text, relative to the widget.
struct IndicatorLayout {
    int indicatorX = 0, indicatorY = 0;
    int textX = 0, textY = 0;
    int textW = 0, textH = 0;
};

// Indicator state bits, as the check and radio buttons give them.
enum IndicatorState : int {
    kIndicatorActive = 1,
    kIndicatorHover = 2,
    kIndicatorPressed = 4,
    kIndicatorFocused = 8,
    kIndicatorOn = 0x10,
    kIndicatorRight = 0x20,
    kIndicatorCentred = 0x40,
    kIndicatorMixed = 0x80,
};

// The radio button's look: an indicator beside the label.
class RadioButtonStyle {
public:
    virtual ~RadioButtonStyle() = default;

    int indicatorSize = 13;
    Fl_Font font = 0;
    // 0 follows the toolkit's normal size when drawn, as labels do, so a
    // caption beside an indicator or in a button matches the labels around.
    Fl_Fontsize size = 0;
    Fl_Fontsize fontSize() const { return size > 0 ? size : FL_NORMAL_SIZE; }
    Fl_Color textColor = FL_FOREGROUND_COLOR;
    Fl_Color boxColor = FL_BACKGROUND2_COLOR;  // "boxColor"
    Fl_Color edgeColor = FL_DARK3;             // "edgeColor"
    Fl_Color markColor = FL_FOREGROUND_COLOR;  // "markColor"
    // Filled behind the indicator and label when set.
    Fl_Color background = kUnsetColor;

    // The indicator, the label's width and 9 pixels.
    virtual int measureWidth(const char* label) const;
    // At least the line height + 2.
    virtual int measureHeight(int h) const;
    virtual void layout(int w, int h, const char* label, int flags, IndicatorLayout& out) const;
    virtual void draw(const IndicatorLayout& layout, int x, int y, int w, int h, const char* label, int flags) const;

    static std::shared_ptr<RadioButtonStyle> instance() { return CurrentStyle<RadioButtonStyle>::get(); }
    static void install(std::shared_ptr<RadioButtonStyle> style) {
        CurrentStyle<RadioButtonStyle>::install(std::move(style));
    }

protected:
    // The indicator at (x, y) for the flags: a round one here.
    virtual void drawIndicator(int x, int y, int flags) const;
};

// The check box's look: a square indicator with a tick or a mixed mark.
class CheckboxStyle : public RadioButtonStyle {
public:
    int boxRound = 0;  // "boxRound": 3 rounds the box's corners

    static std::shared_ptr<CheckboxStyle> instance() { return CurrentStyle<CheckboxStyle>::get(); }
    static void install(std::shared_ptr<CheckboxStyle> style) {
        CurrentStyle<CheckboxStyle>::install(std::move(style));
    }

protected:
    void drawIndicator(int x, int y, int flags) const override;
};

}  // namespace gui::toolkit
