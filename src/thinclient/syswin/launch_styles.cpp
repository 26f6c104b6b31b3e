#include "syswin/launch_styles.h"

#include "gui/font_table.h"

namespace gui {

adt::SharedPtr<EditStyle> launchEditStyle() {
    adt::SharedPtr<EditStyle> style(new EditStyle(EditStyle::instance()));
    style->_textColor = 0;
    style->_fontSize = 11;
    style->_radius = 5;
    style->_color = kWhite;
    style->_edgeColor = LaunchColors::edge;
    style->_focusEdgeColor = LaunchColors::accent;
    style->_hoverEdgeColor = LaunchColors::hoverEdge;
    style->_disabledColor = kWhite;
    style->_readOnlyColor = style->_disabledColor != Colors::clNone ? style->_disabledColor : style->_color;
    style->_hintTextColor = LaunchColors::hintText;
    style->_disabledEdgeColor = blendColors(LaunchColors::hintText, Palette::background, 0.33f);

    adt::SharedPtr<EditNavigatorStyle> navigator(new EditNavigatorStyle(*style->navigatorStyle()));
    navigator->_color = kWhite;
    navigator->_hoverColor = kWhite;
    navigator->_pushColor = kWhite;
    navigator->_buttonEdgeColor = LaunchColors::edge;
    navigator->_svgColors[0] = LaunchColors::symbol;
    navigator->_svgColors[1] = LaunchColors::symbol;
    navigator->_navFlags |= EditNavigatorStyle::kNoLeftEdge | EditNavigatorStyle::kSvgIconColors |
                            EditNavigatorStyle::kHandOnHover | EditNavigatorStyle::kHandWhilePushed;
    style->_navigatorStyle = navigator;
    return style;
}

adt::SharedPtr<ButtonStyle> launchButtonStyle() {
    adt::SharedPtr<ButtonStyle> style(new ButtonStyle(ButtonStyle::instance()));
    bool loading = false;
    style->_font = TableFont::variant(style->_font, 11, 0, loading);
    style->_fontSize = 11;
    style->_radius = 10;
    style->_color = kWhite;
    style->_edgeColor = LaunchColors::edge;
    style->_textColor = 0;
    style->_hoverColor = 0xF59A3D00;  // RGB(245, 154, 61)
    style->_hoverEdgeColor = blendColors(style->_hoverColor, Palette::black, 0.67f);
    style->_hoverTextColor = kWhite;
    style->_pushColor = 0xFF902200;  // RGB(255, 144, 34)
    style->_pushEdgeColor = blendColors(style->_pushColor, Palette::black, 0.67f);
    style->_pushTextColor = kWhite;
    style->_focusColor = 0xFFA13C00;  // RGB(255, 161, 60)
    style->_focusEdgeColor = blendColors(style->_focusColor, Palette::black, 0.67f);
    style->_focusTextColor = kWhite;
    style->_disabledColor = kWhite;
    style->_disabledEdgeColor = LaunchColors::edge;
    style->_disabledTextColor = 0;
    style->_flags |= 0x100 | 0x200 | ButtonStyle::kFromFormStyle;
    return style;
}

adt::SharedPtr<LabelStyle> launchLabelStyle() {
    adt::SharedPtr<LabelStyle> style(new LabelStyle(LabelStyle::instance()));
    style->_fontSize = 11;
    return style;
}

adt::SharedPtr<CheckboxStyle> launchCheckboxStyle() {
    adt::SharedPtr<CheckboxStyle> style(new CheckboxStyle(CheckboxStyle::instance()));
    const adt::SharedPtr<EditStyle> edit = launchEditStyle();
    style->_font = edit->_font;
    style->_textColor = edit->_textColor;
    if (edit->_fontSize - 1 >= 0) style->_fontSize = edit->_fontSize - 1;
    style->_edgeColor = LaunchColors::edge;
    style->_markColor = LaunchColors::accent;
    style->_hoverEdgeColor = LaunchColors::accent;
    style->_pushEdgeColor = LaunchColors::accent;
    style->_focusEdgeColor = LaunchColors::accent;
    style->_boxRadius = 5;
    return style;
}

adt::SharedPtr<WindowStyle> launchWindowStyle() {
    adt::SharedPtr<WindowStyle> style(new WindowStyle(WindowStyle::instance()));
    style->_radius = 10;
    style->_edgeColor = LaunchColors::edge;
    return style;
}

adt::SharedPtr<WindowStyle> launchAccentWindowStyle() {
    adt::SharedPtr<WindowStyle> style = launchWindowStyle();
    style->_edgeColor = LaunchColors::accent;
    return style;
}

adt::SharedPtr<WindowStyle> launchPopupWindowStyle() {
    adt::SharedPtr<WindowStyle> style = launchWindowStyle();
    const uint32_t focusEdge = launchEditStyle()->_focusEdgeColor;
    style->_edgeColor = focusEdge != Colors::clNone ? focusEdge : WindowStyle::instance()._edgeColor;
    return style;
}

LaunchPanelStyle::ContextButtonStyle& LaunchPanelStyle::contextButtonStyle() {
    return *sharedContextButtonStyle();
}

adt::SharedPtr<LaunchPanelStyle::ContextButtonStyle> LaunchPanelStyle::sharedContextButtonStyle() {
    if (!_contextButtonStyle) {
        adt::SharedPtr<ContextButtonStyle> style(new ContextButtonStyle(ButtonStyle::instance()));
        style->_flags |= 0x700;
        style->_color = LaunchColors::tileHover;
        style->_edgeColor = LaunchColors::tileHover;
        style->_hoverColor = LaunchColors::tileHover;
        style->_hoverEdgeColor = LaunchColors::tileHover;
        style->_pushColor = LaunchColors::tilePressed;
        style->_pushEdgeColor = LaunchColors::tilePressed;
        style->_focusColor = 0xC9C9C900;  // RGB(201, 201, 201)
        style->_focusEdgeColor = 0xC9C9C900;
        style->_disabledColor = 0xDEDEDE00;  // RGB(222, 222, 222)
        style->_disabledEdgeColor = 0xDEDEDE00;
        style->_radius = 10;
        _contextButtonStyle = style;
    }
    return _contextButtonStyle;
}

}  // namespace gui

namespace gui {

std::shared_ptr<toolkit::ButtonStyle> launchButtonLook(const ButtonStyle& style) {
    auto look = std::make_shared<toolkit::ButtonStyle>(*toolkit::ButtonStyle::instance());
    auto take = [](Fl_Color& field, uint32_t colour) {
        if (colour != Colors::clNone) field = Fl_Color(colour);
    };
    take(look->color, style._color);
    take(look->edgeColor, style._edgeColor);
    take(look->hoverColor, style._hoverColor);
    take(look->pressedColor, style._pushColor);
    take(look->focusedColor, style._focusColor);
    take(look->inactiveColor, style._disabledColor);
    for (int i = 0; i < 4; ++i) take(look->iconColors[i], style._svgColors[i]);
    look->flags |= unsigned(style._flags) & (toolkit::ButtonStyle::kRecolorIcon | toolkit::ButtonStyle::kHandOnHover |
                                             toolkit::ButtonStyle::kKeepIconColours);
    return look;
}

}  // namespace gui
