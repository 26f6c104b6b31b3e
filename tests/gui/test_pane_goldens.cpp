// Golden sheets of the panes, at pixel scale 1 and 2: a scroll group with
// both bars over coloured docked panels, scrolled; a captioned group box
// holding a panel.
#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "gui/fltk/Fl_Box.h"
#include "gui/gui_group_box.h"
#include "gui/gui_scroll_group.h"
#include "gui_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

const int kPaneSheetW = 320;
const int kPaneSheetH = 160;

gui::Group* colouredPanel(gui::Group& parent, uint32_t kind, int w, int h, Fl_Color colour, const char* caption) {
    auto* g = new gui::Group;
    g->box(FL_FLAT_BOX);
    g->color(colour);
    g->label(caption);
    g->labelsize(10);
    g->resize(0, 0, w, h);
    g->setWidgetAlign(kind);
    parent.add(g);
    return g;
}

struct PaneSheet {
    ToolkitState state;
    std::unique_ptr<Fl_Group> root;

    PaneSheet() {
        root = std::make_unique<Fl_Group>(0, 0, kPaneSheetW, kPaneSheetH);
        root->type(FL_WINDOW);
        root->box(FL_FLAT_BOX);
        root->color(FL_WHITE);
        root->end();

        auto* scroll = new gui::ScrollableGroup;
        root->add(*scroll);
        scroll->resize(8, 8, 150, 120);
        // A top bar and a larger panel that keeps its designed place, with
        // four coloured quarters.
        colouredPanel(*scroll, gui::WIDGET_ALIGN_TOP, 10, 20, 0x6FA8DC00, "заголовок");
        gui::Group* page = colouredPanel(*scroll, gui::WIDGET_ALIGN_NONE, 240, 180, 0xFFFFFF00, "");
        page->resize(8, 28, 240, 180);
        const Fl_Color quarters[] = {0x9CC3E600, 0xB6D7A800, 0xF9CB9C00, 0xFFF2CC00};
        const char* names[] = {"один", "два", "три", "четыре"};
        for (int i = 0; i < 4; ++i) {
            auto* q = new gui::Widget<Fl_Box>(static_cast<Fl_Group*>(nullptr), 0);
            q->box(FL_FLAT_BOX);
            q->color(quarters[i]);
            q->label(names[i]);
            q->labelsize(10);
            page->add(q);
            q->resize(8 + 4 + (i % 2) * 118, 28 + 4 + (i / 2) * 88, 114, 84);
        }
        for (int i = 0; i < 4 && root->layout_damage(); ++i) root->layout();
        scroll->doVertScrollEx(30, gui::Scrollable::Push::NONE);
        scroll->doHorzScrollEx(20, gui::Scrollable::Push::NONE);
        for (int i = 0; i < 4 && root->layout_damage(); ++i) root->layout();

        auto* frame = new gui::GroupBox("Параметры");
        root->add(*frame);
        frame->labelsize(12);
        frame->resize(170, 8, 140, 120);
        frame->arrange();
        auto* inner = new gui::Widget<Fl_Box>(static_cast<Fl_Group*>(nullptr), 0);
        inner->box(FL_FLAT_BOX);
        inner->color(0xEAD1DC00);
        inner->setWidgetAlign(gui::WIDGET_ALIGN_CLIENT);
        frame->client().add(inner);
        for (int i = 0; i < 4 && root->layout_damage(); ++i) root->layout();
    }

    void draw() {
        root->clear_damage(FL_DAMAGE_ALL);
        root->draw();
    }
};

}  // namespace

TEST_CASE("Scroll group with both bars and a group box", "[golden][scroll-group][group-box]") {
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        Frame frame(scale);
        PaneSheet sheet;
        sheet.draw();
        const std::string png = frame.window.screenshot(0, 0, kPaneSheetW, kPaneSheetH);
        CHECK(compareGolden(goldenDir(), "panes_" + std::to_string(scale), png) == "");
    }
}
