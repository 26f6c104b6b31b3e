// The styles of radio buttons and check boxes: the box, mark and edge
// colours by state, the box beside its text, and their drawing.
#pragma once

#include "gui/style_generic.h"

namespace gui {

// Where a check or radio button puts its box and text, relative to the
// widget.
struct CheckLayout {
    int boxX = 0;
    int boxY = 0;
    int textX = 0;
    int textY = 0;
    int textW = 0;
    int textH = 0;
};

// How a radio button looks: a round box with a mark beside its text.
class RadioButtonStyle : public GenericStyle {
public:
    // draw flags.
    enum DrawFlags : uint32_t {
        kCheckActive = 0x1,
        kCheckHovered = 0x2,
        kCheckPushed = 0x4,
        kCheckFocused = 0x8,
        kCheckOn = 0x10,
        kCheckBoxRight = 0x20,  // layout: the box right of the text
        kCheckCentred = 0x40,   // layout: box and text centred
        kCheckMixed = 0x80,     // check box only: indeterminate
    };

    RadioButtonStyle();
    RadioButtonStyle(const RadioButtonStyle& other) = default;

    static RadioButtonStyle& instance();
    static adt::SharedPtr<RadioButtonStyle> sharedInstance();
    const GenericStyle& defaultStyle() const override;

    // The box at (x, y) in the state of flags.
    virtual void draw(int x, int y, uint32_t flags) const;
    // The box, the text in the style's font and 9 pixels.
    int preferredWidth(const char* text) const;
    // At least the font height + 2.
    int preferredHeight(int minimum) const;
    void layout(int w, int h, const char* text, uint32_t flags, CheckLayout& out) const;
    // Fill, box, text and focus rectangle of the widget at (x, y, w, h).
    void drawLabel(const CheckLayout& layout, int x, int y, int w, int h, const char* text,
                   uint32_t flags) const;

    // Setters: an unset colour takes the current radio-button instance's.
    void setBoxColor(uint32_t color);
    void setEdgeColor(uint32_t color);
    void setMarkColor(uint32_t color);
    void setHoverEdgeColor(uint32_t color);
    void setPushEdgeColor(uint32_t color);

    uint32_t _boxColor = kWhite;
    uint32_t _edgeColor = 0x7F7F7F00;  // white and black blended 0.5
    uint32_t _markColor = Palette::selection;
    uint32_t _hoverEdgeColor = Palette::selection;
    uint32_t _pushEdgeColor = Palette::selection;
    uint32_t _focusRectColor = 0;
    uint32_t _focusEdgeColor = Colors::clNone;
    uint8_t _showFocusRect = 1;
    int32_t _boxSize = 13;

protected:
    // Box and edge colours for the state of flags.
    void boxColors(uint32_t flags, uint32_t& box, uint32_t& edge) const;
};

// How a check box looks: a square box, possibly rounded, with a tick or an
// indeterminate mark.
class CheckboxStyle : public RadioButtonStyle {
public:
    CheckboxStyle();
    CheckboxStyle(const CheckboxStyle& other) = default;

    static CheckboxStyle& instance();
    static adt::SharedPtr<CheckboxStyle> sharedInstance();
    const GenericStyle& defaultStyle() const override;

    void draw(int x, int y, uint32_t flags) const override;
    // state 1 checked, 2 indeterminate; hovered adds the hover look.
    void drawMark(int x, int y, int state, bool hovered, uint32_t flags) const;

    uint32_t _indeterminateColor;
    int32_t _boxRadius;
};

}  // namespace gui
