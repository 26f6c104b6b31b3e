// The base of every widget style: the shared fields (fill colour, font,
// font size, text colour, copied flag), the unset colour marker and the
// current-instance slot each style class keeps.
//
// Styles are shared through adt::SharedPtr and never changed once shared,
// except copies (_copied set) owned by one widget. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "gui/fltk/Enumerations.h"
#include "tools/theme.h"

namespace gui {

namespace Colors {
// No colour (-225 as a signed value): nothing is drawn with it, and a style
// setter given it takes the current instance's value instead.
constexpr uint32_t clNone = 0xFFFFFF1F;
}  // namespace Colors

// Palette entries the styles use.
namespace Palette {
constexpr uint32_t selection = 15;  // 0x00008000
constexpr uint32_t darkGrey = 39;   // 0x55555500
constexpr uint32_t hintText = 45;
constexpr uint32_t background = 49;  // 0xC0C0C000
constexpr uint32_t lightGrey = 50;   // 0xCBCBCB00
constexpr uint32_t black = 56;
}  // namespace Palette

constexpr uint32_t kWhite = 0xFFFFFF00;

// The inactive look of a colour: its 0.33 blend with palette 49; unset
// stays unset.
uint32_t inactiveColor(uint32_t color);
// c1 * weight + c2 * (1 - weight) per channel, as the toolkit blends.
uint32_t blendColors(uint32_t c1, uint32_t c2, float weight);

// What every style holds; a widget without its own style uses the current
// instance of its kind.
class GenericStyle : public adt::RcObject {
public:
    GenericStyle();
    GenericStyle(const GenericStyle& other);
    GenericStyle& operator=(const GenericStyle&) = delete;
    ~GenericStyle() override = default;

    // The current instance of this style's class (or of its family).
    virtual const GenericStyle& defaultStyle() const = 0;

    uint32_t _color = Colors::clNone;
    Fl_Font _font = 0;  // the toolkit face; 0 is the default font
    int32_t _fontSize;  // the toolkit's default size when built
    uint32_t _textColor = 0;
    uint8_t _copied = 0;  // 1 for a copy made by a copy constructor
};

// A style whose widget may draw an SVG icon recoloured by state.
class SvgStyle : public GenericStyle {
public:
    SvgStyle() = default;
    SvgStyle(const SvgStyle& other) = default;

    // Normal, hover, pressed, focused: what the icon's shapes named "color",
    // "hover_color", "push_color" and "focus_color" become.
    uint32_t _svgColors[4] = {Colors::clNone, Colors::clNone, Colors::clNone, Colors::clNone};
};

// The current instance of one style class: built on first use from the
// theme settings, dropped when the theme changes (the clear function is
// registered with the theme service on first use, once per process).
template <class Style>
class CurrentStyleSlot {
public:
    static Style& get() {
        adt::SharedPtr<Style>& slot = pointer();
        if (!slot) {
            if (!registered()) {
                theme::registerStyleClear(&clear);
                registered() = true;
            }
            // Built before it is stored: a failure leaves the slot as it was.
            adt::SharedPtr<Style> made(new Style());
            slot = static_cast<adt::SharedPtr<Style>&&>(made);
        }
        return *slot;
    }
    static adt::SharedPtr<Style> shared() {
        get();
        return pointer();
    }
    // Empties the slot; holders of the old instance keep it.
    static void clear() {
        adt::SharedPtr<Style> old = static_cast<adt::SharedPtr<Style>&&>(pointer());
        old.reset();
    }
    static bool isCurrent(const Style* style) { return pointer().get() == style && style; }

private:
    static adt::SharedPtr<Style>& pointer() {
        static adt::SharedPtr<Style> slot;
        return slot;
    }
    static bool& registered() {
        static bool flag = false;
        return flag;
    }
};

// value, or field of the current instance when value is unset: the rule of
// every style setter.
template <class Style, class Owner>
uint32_t colorOrCurrent(uint32_t value, uint32_t Owner::*field) {
    if (value != Colors::clNone) return value;
    const adt::SharedPtr<Style> current = Style::sharedInstance();
    return static_cast<const Owner&>(*current).*field;
}

}  // namespace gui
