// The looks every window of the start screen shares: white rounded edits,
// orange-accented buttons and frames, font size 11.
#pragma once

#include <memory>

#include "adt/adt_ptr.h"
#include "gui/fltk/gui_button_styles.h"
#include "gui/style_button.h"
#include "gui/style_check.h"
#include "gui/style_edit.h"
#include "gui/style_panel.h"
#include "gui/style_window.h"

namespace gui {

namespace LaunchColors {
constexpr uint32_t accent = 0xFFA04200;       // RGB(255, 160, 66): focus edges, marks
constexpr uint32_t edge = 0xC6CBCF00;         // RGB(198, 203, 207): plain edges
constexpr uint32_t hoverEdge = 0xFFD5AE00;    // RGB(255, 213, 174)
constexpr uint32_t hintText = 0xC4C4C400;     // RGB(196, 196, 196)
constexpr uint32_t symbol = 0x45454500;       // RGB(69, 69, 69)
constexpr uint32_t tileHover = 0xF9F9F900;    // RGB(249, 249, 249)
constexpr uint32_t tilePressed = 0xF2F2F200;  // RGB(242, 242, 242)
}  // namespace LaunchColors

// Each builder returns a new copy of the current default style, changed;
// a window keeps what it got for its lifetime.
adt::SharedPtr<EditStyle> launchEditStyle();
adt::SharedPtr<ButtonStyle> launchButtonStyle();
adt::SharedPtr<LabelStyle> launchLabelStyle();
adt::SharedPtr<CheckboxStyle> launchCheckboxStyle();
adt::SharedPtr<WindowStyle> launchWindowStyle();
adt::SharedPtr<WindowStyle> launchAccentWindowStyle();
// The launch window style edged in the launch edit style's focus colour:
// the frame of drop-down lists under the login and editor windows.
adt::SharedPtr<WindowStyle> launchPopupWindowStyle();

// The panel style of the tiles, which also keeps the style of the tiles'
// context buttons.
class LaunchPanelStyle : public PanelStyle {
public:
    // The tiles' context-button style: near-white states that match or
    // slightly darken the tile behind.
    using ContextButtonStyle = ButtonStyle;

    LaunchPanelStyle() = default;
    LaunchPanelStyle(const LaunchPanelStyle& other) : PanelStyle(other) {}

    // Made on first use and kept.
    ContextButtonStyle& contextButtonStyle();
    adt::SharedPtr<ContextButtonStyle> sharedContextButtonStyle();

private:
    adt::SharedPtr<ContextButtonStyle> _contextButtonStyle;
};

}  // namespace gui

namespace gui {

// The look a toolkit push button draws, taken from a library button style:
// the state fills and the edge; unset colours keep the current look's.
std::shared_ptr<toolkit::ButtonStyle> launchButtonLook(const ButtonStyle& style);

}  // namespace gui
