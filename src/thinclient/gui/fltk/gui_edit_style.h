// The look of text inputs that the theme decides: paddings around the text
// and the colours of the box and its edge.
#pragma once

#include <memory>

#include "gui/fltk/Enumerations.h"

namespace gui::toolkit {

// "Not set": the input keeps its own or the box type's colour.
const Fl_Color kUnsetColor = Fl_Color(-225);

// What the toolkit input needs of the edit style; the widget library
// installs one built from gui::EditStyle (and again after each theme
// change), until then one with no paddings and no colours is used.
class EditStyle {
public:
    virtual ~EditStyle() = default;

    int paddingLeft = 0;
    int paddingRight = 0;
    int paddingTop = 0;
    int paddingBottom = 0;
    // Defaults read by inputs at construction.
    Fl_Color color = kUnsetColor;           // "color"
    Fl_Color edgeColor = kUnsetColor;       // "edgeColor"
    Fl_Color hoverEdgeColor = kUnsetColor;  // "hoverEdgeColor"
    Fl_Color focusEdgeColor = kUnsetColor;  // "focusEdgeColor"

    static EditStyle& instance() {
        if (!current()) current() = std::make_shared<EditStyle>();
        return *current();
    }
    // Replaces the current style (a theme change); null goes back to the
    // default one.
    static void install(std::shared_ptr<EditStyle> style) { current() = std::move(style); }

private:
    static std::shared_ptr<EditStyle>& current() {
        static std::shared_ptr<EditStyle> style;
        return style;
    }
};

}  // namespace gui::toolkit

namespace gui {
// The unset marker is one value for the toolkit looks and the widget
// library alike.
using toolkit::kUnsetColor;
}  // namespace gui
