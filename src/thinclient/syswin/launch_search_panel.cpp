#include "syswin/launch_search_panel.h"

#include <algorithm>

#include "adt/adt_assert.h"
#include "gui/fltk/Fl.h"
#include "gui/style_navigator.h"
#include "syswin/launch_items_panel.h"
#include "syswin/launch_styles.h"

namespace gui {

namespace {

// The search field's look: rounded, edged in orange in every state.
adt::SharedPtr<EditStyle> launchSearchEditStyle() {
    adt::SharedPtr<EditStyle> style = launchEditStyle();
    const uint32_t focusEdge =
        style->_focusEdgeColor != Colors::clNone ? style->_focusEdgeColor : EditStyle::instance()._focusEdgeColor;
    style->_edgeColor = focusEdge;
    style->_hoverEdgeColor = focusEdge;
    style->_radius = 12;
    adt::SharedPtr<EditNavigatorStyle> navigator(new EditNavigatorStyle(*style->navigatorStyle()));
    navigator->_color = kWhite;
    navigator->_hoverColor = kWhite;
    navigator->_pushColor = kWhite;
    navigator->_buttonEdgeColor = focusEdge;
    navigator->_svgColors[0] = LaunchColors::accent;
    navigator->_svgColors[1] = LaunchColors::accent;
    style->_navigatorStyle = navigator;
    return style;
}

// The settings button's look: white, light grey under the mouse, orange
// when pressed or focused.
adt::SharedPtr<ButtonStyle> launchSettingsButtonStyle() {
    adt::SharedPtr<ButtonStyle> style(new ButtonStyle(ButtonStyle::instance()));
    style->_edgeColor = style->_color;
    style->_hoverColor = 0xF0F0F000;
    style->_hoverEdgeColor = 0xF0F0F000;
    style->_pushColor = LaunchColors::accent;
    style->_pushEdgeColor = LaunchColors::accent;
    style->_focusColor = LaunchColors::accent;
    style->_focusEdgeColor = LaunchColors::accent;
    style->_disabledColor = kWhite;
    style->_disabledEdgeColor = kWhite;
    style->_svgColors[0] = LaunchColors::accent;
    style->_svgColors[1] = LaunchColors::accent;
    style->_svgColors[2] = 0;
    style->_svgColors[3] = 0;
    style->_radius = 8;
    style->_flags |= 0x80 | 0x100 | 0x400;
    return style;
}

}  // namespace

int LaunchSearchPanel::SearchField::handle(int event) {
    switch (event) {
        case FL_ENTER:
        case FL_MOVE:
            _hovered = active_r() != 0;
            return InputGroup::handle(event);
        case FL_LEAVE:
            _hovered = false;
            return InputGroup::handle(event);
        case FL_KEYUP: {
            searchIfChanged();
            if (Fl::focus() != &input()) return InputGroup::handle(event);
            const int key = Fl::event_key();
            if (key != FL_Up && key != FL_Down) return InputGroup::handle(event);
            const bool force = input().value() && *input().value();
            _launchItemsPanel->handleControlKey(
                key == FL_Up ? LaunchItemsPanel::Left : LaunchItemsPanel::Right, force);
            return 1;
        }
        default:
            return InputGroup::handle(event);
    }
}

void LaunchSearchPanel::SearchField::searchIfChanged() {
    const char* value = input().value();
    const adt::LongString text(value ? value : "");
    if (text == _searchedText) return;
    _searchedText = text;
    _launchItemsPanel->searchConnection(text);
}

bool LaunchSearchPanel::SearchField::notifyHook(int code) {
    const bool taken = InputGroup::notifyHook(code);
    searchIfChanged();
    return taken;
}

LaunchSearchPanel::LaunchSearchPanel(LaunchItemsPanel& itemsPanel)
    : _launchItemsPanel(&itemsPanel), _searchField(itemsPanel), _settingsButton(nullptr, kSettingsIcon) {
    _editStyle = launchSearchEditStyle();
    _searchField.input().setStyle(_editStyle);
    _searchField.setButtons(InputGroup::kArrow, 0);
    _searchField.resize(0, 0, 300, kRowHeight);
    _searchField.input().callback(
        [](Fl_Widget*, void* panel) { static_cast<LaunchSearchPanel*>(panel)->_searchField.searchIfChanged(); }, this);

    _buttonStyle = launchSettingsButtonStyle();
    _settingsButton.style(launchButtonLook(*_buttonStyle));
    _settingsButton.resize(0, 0, kButtonSide, kButtonSide);
    _settingsButton.icon_size(1);
    _settingsButton.clear_visible_focus();
    _settingsButton.callback(onSettingsPressed, this);

    add(&_searchField);
    add(&_settingsButton);
}

LaunchSearchPanel::~LaunchSearchPanel() {
    detachChildren();
}

adt::LongString LaunchSearchPanel::searchText() {
    const char* text = _searchField.input().value();
    return adt::LongString(text ? text : "");
}

void LaunchSearchPanel::onSettingsPressed(Fl_Widget*, void* data) {
    ADT_ASSERT_TEXT(data, "searchPanel");
    auto* search = static_cast<LaunchSearchPanel*>(data);
    Button& button = search->_settingsButton;
    search->_launchItemsPanel->doSettingsPopup(button.x(), button.y() + button.h());
}

void LaunchSearchPanel::layout() {
    int x, y, w, h;
    clientArea(x, y, w, h);
    const int bw = _settingsButton.w(), bh = _settingsButton.h();
    if (_settingsButton.x() != x + w - bw || _settingsButton.y() != y) _settingsButton.resize(x + w - bw, y, bw, bh);
    const int fr = x + w - bw - 10;
    const int room = fr - x;
    const int fw = std::max(std::min(int(0.2 * room), room), kMinFieldWidth);
    if (_searchField.x() != fr - fw || _searchField.y() != y || _searchField.w() != fw)
        _searchField.resize(fr - fw, y, fw, _searchField.h());
    _searchField.layout();
    _settingsButton.layout();
    Group::layout();
}

}  // namespace gui
