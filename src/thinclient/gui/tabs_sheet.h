// A page of the classic tab control: a panel with scroll bars that draws
// the page frame of the control's pages style around its children.
#pragma once

#include "gui/gui_panel.h"
#include "gui/gui_scroll.h"

namespace gui {

// The page panel forms and other owners put into gui::Tabs.
class TabSheet : public Panel, public Scrollable {
public:
    TabSheet();
    ~TabSheet() override;

protected:
    void draw() override;
    // The sheet itself does not move its children; scrolled content is the
    // business of the layout that owns them.
    void doHorzScroll(int position) override { _horzPos = position; }
    void doVertScroll(int position) override { _vertPos = position; }
};

}  // namespace gui
