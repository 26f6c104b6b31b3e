// Golden sheets of a form laid out by its groups, at pixel scale 1 and 2:
// panels docked to every side, a client panel holding a centred panel,
// anchored panels and one that keeps its designed place, before and after
// the form is resized.
#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "gui/fltk/Fl_Box.h"
#include "gui/gui_group.h"
#include "gui_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

const int kFormSheetW = 320;
const int kFormSheetH = 240;

// A coloured panel with a small caption.
gui::Widget<Fl_Box>* formPanel(gui::Group& parent, const char* caption, Fl_Boxtype box, Fl_Color colour,
                               uint32_t kind) {
    auto* p = new gui::Widget<Fl_Box>(&parent, 0);
    p->box(box);
    p->color(colour);
    p->label(caption);
    p->labelsize(10);
    p->setWidgetAlign(kind);
    return p;
}

// Places the panel in the parent's client area and records its designed
// edge distances there, as a form control does from its loaded rectangle.
void designAt(Fl_Widget& w, gui::Group& parent, int x, int y, int width, int height, uint32_t anchors) {
    int cx, cy, cw, ch;
    parent.clientArea(cx, cy, cw, ch);
    w.resize(cx + x, cy + y, width, height);
    w.margin(gui::EDGE_LEFT, x);
    w.margin(gui::EDGE_TOP, y);
    w.margin(gui::EDGE_RIGHT, cw - x - width);
    w.margin(gui::EDGE_BOTTOM, ch - y - height);
    if (auto* a = dynamic_cast<gui::Alignable*>(&w)) a->setAnchors(anchors);
}

// The form inside a window-sized sheet.
struct FormSheet {
    ToolkitState state;
    std::unique_ptr<Fl_Group> root;
    gui::Group* form = nullptr;

    FormSheet() {
        root = std::make_unique<Fl_Group>(0, 0, kFormSheetW, kFormSheetH);
        root->type(FL_WINDOW);
        root->box(FL_FLAT_BOX);
        root->color(FL_WHITE);
        root->end();

        form = new gui::Group;
        root->add(*form);
        form->box(FL_DOWN_BOX);
        form->color(0xE8E8E800);
        form->setPadding(2, 2);
        form->resize(8, 8, 220, 150);

        // Two top bars of equal distance: the later one stacks above.
        formPanel(*form, "верх 1", FL_FLAT_BOX, 0x9CC3E600, gui::WIDGET_ALIGN_TOP)->size(10, 16);
        formPanel(*form, "верх 2", FL_FLAT_BOX, 0x6FA8DC00, gui::WIDGET_ALIGN_TOP)->size(10, 14);
        formPanel(*form, "низ", FL_FLAT_BOX, 0xB6D7A800, gui::WIDGET_ALIGN_BOTTOM)->size(10, 14);
        formPanel(*form, "Л", FL_FLAT_BOX, 0xF9CB9C00, gui::WIDGET_ALIGN_LEFT)->size(24, 10);
        formPanel(*form, "П", FL_FLAT_BOX, 0xD5A6BD00, gui::WIDGET_ALIGN_RIGHT)->size(20, 10);

        auto* client = new gui::Group;
        form->add(client);
        client->box(FL_BORDER_BOX);
        client->color(FL_WHITE);
        client->setPadding(3, 3);
        client->setWidgetAlign(gui::WIDGET_ALIGN_CLIENT);
        form->layout();

        auto* stretch = formPanel(*client, "растяжка", FL_THIN_DOWN_BOX, 0xFFF2CC00, gui::WIDGET_ALIGN_NONE);
        designAt(*stretch, *client, 4, 4, 60, 14, gui::ANCHOR_LEFT | gui::ANCHOR_TOP | gui::ANCHOR_RIGHT);
        auto* corner = formPanel(*client, "угол", FL_UP_BOX, 0xCFE2F300, gui::WIDGET_ALIGN_NONE);
        designAt(*corner, *client, 110, 60, 40, 16, gui::ANCHOR_RIGHT | gui::ANCHOR_BOTTOM);
        auto* kept = formPanel(*client, "место", FL_BORDER_BOX, 0xEAD1DC00, gui::WIDGET_ALIGN_NONE);
        designAt(*kept, *client, 4, 40, 30, 16, gui::ANCHORS_DEFAULT);
        auto* tall = formPanel(*client, "", FL_FLAT_BOX, 0xB4A7D600, gui::WIDGET_ALIGN_NONE);
        designAt(*tall, *client, 140, 10, 6, 30, gui::ANCHOR_RIGHT | gui::ANCHOR_TOP | gui::ANCHOR_BOTTOM);
        auto* centred = formPanel(*client, "центр", FL_FLAT_BOX, 0xFFD96600, gui::WIDGET_ALIGN_CENTER);
        centred->size(36, 14);
        form->layout();
    }

    void draw() {
        root->clear_damage(FL_DAMAGE_ALL);
        root->draw();
    }
};

void checkFormSheet(const char* name, bool resized, int scale) {
    Frame frame(scale);
    FormSheet sheet;
    if (resized) {
        sheet.form->resize(8, 8, 300, 224);
        sheet.form->layout();
    }
    sheet.draw();
    const std::string png = frame.window.screenshot(0, 0, kFormSheetW, kFormSheetH);
    CHECK(compareGolden(goldenDir(), std::string(name) + "_" + std::to_string(scale), png) == "");
}

}  // namespace

TEST_CASE("Form of docked, anchored and centred panels before and after a resize", "[golden][group-layout]") {
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        checkFormSheet("layout_form_designed", false, scale);
        checkFormSheet("layout_form_resized", true, scale);
    }
}
