// The group box: its caption row and frame spacers as built by arrange, the
// four frame lines under the caption, and a clean end with member widgets.
#include <catch2/catch.hpp>

#include "gui/fltk/Fl.h"
#include "gui/gui_group_box.h"
#include "gui_test_util.h"
#include "layout_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;
using namespace layouttest;

TEST_CASE("Group box: caption row, client group and frame spacers", "[group-box]") {
    Frame frame;
    ToolkitState state;
    gui::GroupBox box("Параметры");
    CHECK(box.horizontalPadding() == 2);
    CHECK(box.verticalPadding() == 2);
    CHECK(box.caption().label() != nullptr);
    box.labelsize(12);
    box.setBottomSpacing(3);
    box.resize(10, 10, 200, 120);
    box.arrange();
    REQUIRE(box.built());
    REQUIRE(box.children() == 5);
    CHECK(box.child(0) == &box.captionRow());
    CHECK(box.child(1) == &box.client());
    REQUIRE(box.captionRow().children() == 3);
    CHECK(box.captionRow().child(1) == &box.caption());
    CHECK(box.caption().labelsize() == 12);

    int cw = 0, ch = 0;
    box.caption().measure_label(cw, ch);
    box.layout();
    // The caption row is as tall as the caption; the label follows the
    // ten-pixel lead spacer.
    const gui::Group& row = box.captionRow();
    CHECK(layoutRectText(layoutRectOf(row)) == layoutRectText({12, 12, 196, ch}));
    CHECK(box.caption().w() == cw + 4);
    CHECK(box.caption().x() == 12 + 10);
    // Spacers of the padding's width on the left and right, of the bottom
    // spacing plus padding at the bottom; the client group takes the rest.
    const int bottom = 3 + 2;
    CHECK(layoutRectText(layoutRectOf(box.client())) ==
          layoutRectText({12 + 2, 12 + ch, 196 - 4, 116 - ch - bottom}));
}

TEST_CASE("Group box frame lines under the caption", "[group-box]") {
    Recording rec;
    ToolkitState state;
    gui::GroupBox box("Рамка");
    box.resize(10, 20, 100, 60);
    box.setBottomSpacing(4);
    box.arrange();
    box.layout();
    const int rowH = box.captionRow().h();

    RecordingPainter painter;
    {
        paint::ActivePainterScope scope(&painter);
        box.clear_damage(FL_DAMAGE_ALL);
        static_cast<Fl_Group&>(box).draw();
    }
    const std::vector<PainterCall> lines = painter.of("drawLine");
    REQUIRE(lines.size() >= 4);
    const int L = 12, R = 107, T = 20 + rowH / 2 + 2, B = 20 + 60 - 4 - 4 - 1;
    const std::vector<std::vector<int>> expected = {{L, T, R, T}, {R, T, R, B}, {L, T, L, B}, {L, B, R, B}};
    uchar r, g, b;
    Fl::get_color(gui::GroupBox::kFrameColor, r, g, b);
    for (size_t i = 0; i < 4; ++i) {
        CAPTURE(i);
        CHECK(lines[i].ints == expected[i]);
        CHECK((lines[i].r == r && lines[i].g == g && lines[i].b == b));
    }
    // The caption is drawn after the lines, over the top one.
    size_t lastLine = 0, caption = 0;
    for (size_t i = 0; i < painter.calls.size(); ++i) {
        if (painter.calls[i].slot == "drawLine" && lastLine < 4) lastLine = i + 1;
        if (painter.calls[i].slot == "drawText" && painter.calls[i].text == "Рамка") caption = i + 1;
    }
    CHECK(caption > lastLine);
}

TEST_CASE("A group box ends cleanly with content and without arrange", "[group-box]") {
    Frame frame;
    ToolkitState state;
    {
        gui::GroupBox unbuilt("x");
    }
    auto root = std::make_unique<Fl_Group>(0, 0, 300, 200);
    root->end();
    auto* box = new gui::GroupBox("y");
    root->add(*box);
    box->arrange();
    box->client().add(new LayoutBox(20, 20));
    box->layout();
    root.reset();  // deletes the box through its parent
    SUCCEED("the sanitizer sees a double delete or a leak");
}
