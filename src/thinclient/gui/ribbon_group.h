// The ribbon's containers: the thin separator between groups, the group
// whose concrete kinds (and their minimised forms) the scheme editor
// supplies, and the line that sets groups out in one row.
#pragma once

#include "gui/gui_group.h"
#include "gui/gui_widget.h"

namespace gui {

// A vertical line between ribbon groups, covering a fraction of the width.
class Delimiter : public Widget<Fl_Widget> {
public:
    static constexpr uint32_t kLineColor = 0xD0D0D000;

    explicit Delimiter(double widthFactor = 1.0);

    double widthFactor() const { return _widthFactor; }
    void widthFactor(double factor);

    void draw() override;

private:
    double _widthFactor = 1.0;
};

// A ribbon group: normal (modes 1 and 2) it shows its content group, and
// minimised (mode 3) a widget that stands for it with its own layout.
class RibbonGroup : public Group {
public:
    enum Mode : int { kModeNormal = 1, kModeNormalWide = 2, kModeMinimized = 3 };

    RibbonGroup() = default;

    virtual int ribbonMode() const = 0;
    // The group of the commands, shown in the normal modes.
    virtual Group* contentGroup() = 0;
    // What stands for the group while it is minimised.
    virtual Fl_Widget* minimizedStateWidget() = 0;
    // Places the minimised-state widget.
    virtual void minimizedLayout() = 0;

    // The content group's layout object.
    Layout* contentLayout() { return contentGroup()->layoutObject(); }
    void setContentLayout(Layout* layout) { contentGroup()->setLayout(layout); }

    void layout() override;
};

// A row of ribbon groups, 5 pixels apart, scrolled by the concrete line's
// offset.
class RibbonLine : public Group {
public:
    static constexpr int kGroupGap = 5;

    RibbonLine() = default;

    // How far the row is scrolled to the left.
    virtual int scrollOffset() const { return 0; }
    // Whether every visible group takes the tallest one's height, given the
    // x just past the row's last group.
    virtual bool equalHeights(int rowEnd) const {
        (void)rowEnd;
        return false;
    }

    void layout() override;

private:
    // One pass over the row; false when it stopped before placing anything.
    bool layoutRow();
};

}  // namespace gui
