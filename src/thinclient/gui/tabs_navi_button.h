// The small arrow and menu buttons of an overflowing classic tab line.
#pragma once

#include "gui/gui_button.h"

namespace gui {

// Previous, next or tabs-menu button of a gui::TabLine; never focused.
class NaviButton : public Button {
public:
    enum Kind : int { kPrevious = 0, kNext = 1, kTabsMenu = 2 };
    static constexpr int kSide = 17;
    // Face greys, idle and pressed.
    static constexpr uint8_t kFaceGrey = 240;
    static constexpr uint8_t kPressedGrey = 218;

    explicit NaviButton(int kind);

    int kind() const { return _kind; }

    void draw() override;
    int handle(int event) override;

private:
    int _kind;
};

}  // namespace gui
