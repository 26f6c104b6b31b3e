// The plain text field: its default shape, what it copies, and fitting
// its height to a font without a resize.
#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "gui/fltk/fl_draw.h"
#include "gui/fltk/gui_edit_style.h"
#include "gui/gui_edit.h"
#include "gui/gui_group.h"
#include "gui_test_util.h"
#include "input_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

// Counts the resizes that reach the edit.
class ResizeCountingEdit : public gui::Edit {
public:
    void resize(int x, int y, int w, int h) override {
        ++resizes;
        gui::Edit::resize(x, y, w, h);
    }
    int resizes = 0;
};

// Installs an edit style for the test's lifetime.
class EditStyleScope {
public:
    explicit EditStyleScope(std::shared_ptr<gui::toolkit::EditStyle> style) { gui::toolkit::EditStyle::install(std::move(style)); }
    EditStyleScope(const EditStyleScope&) = delete;
    EditStyleScope& operator=(const EditStyleScope&) = delete;
    ~EditStyleScope() { gui::toolkit::EditStyle::install(nullptr); }
};

}  // namespace

TEST_CASE("A new edit is 120 x 20 with its label left of the box, in no group", "[edit-field]") {
    ToolkitState guard;
    gui::Group group;
    Fl_Group::current(&group);
    gui::Edit edit(&group);
    CHECK(edit.x() == 0);
    CHECK(edit.y() == 0);
    CHECK(edit.w() == 120);
    CHECK(edit.h() == 20);
    CHECK(edit.align() == FL_ALIGN_LEFT);
    CHECK(edit.parent() == nullptr);
    CHECK(group.children() == 0);
    CHECK(Fl_Group::current() == nullptr);
    // The client insets: the box's plus the text padding of 2.
    CHECK(edit.clientLeft() == Fl::box_dx(edit.box()) + 2);
    CHECK(edit.clientTop() == Fl::box_dy(edit.box()) + 2);
    CHECK(edit.nonClientWidth() == Fl::box_dw(edit.box()) + 4);
    CHECK(edit.nonClientHeight() == Fl::box_dh(edit.box()) + 4);
}

TEST_CASE("Selection and copy: plain and secret edits", "[edit-field][clipboard]") {
    ToolkitState guard;
    FakeInputClipboard clipboard;
    gui::Edit edit;
    edit.value("пароль 123");
    struct Case {
        uchar type;
        int position, mark;
        bool selection;
        const char* text;
    };
    const Case cases[] = {
        {FL_NORMAL_INPUT, 0, 12, true, "пароль"},
        {FL_NORMAL_INPUT, 16, 13, true, "123"},
        {FL_NORMAL_INPUT, 5, 5, false, ""},
        {FL_SECRET_INPUT, 0, 12, true, ""},
        {FL_SECRET_INPUT, 3, 3, false, ""},
    };
    for (const Case& c : cases) {
        CAPTURE(int(c.type), c.position, c.mark);
        edit.type(c.type);
        edit.position(c.position, c.mark);
        gui::ICopyable& copyable = edit;
        CHECK(copyable.can_copy());
        CHECK(copyable.has_selection() == c.selection);
        CHECK(copyable.selected_text() == c.text);
        clipboard.text = "before";
        const int puts = clipboard.puts;
        copyable.copy_selection();
        CHECK(clipboard.puts == puts + 1);
        CHECK(clipboard.text == c.text);
    }
}

TEST_CASE("Fitting the height to the font changes only the height, without a resize", "[edit-field]") {
    ToolkitState guard;
    Recording rec;
    auto style = std::make_shared<gui::toolkit::EditStyle>();
    style->paddingTop = 3;
    style->paddingBottom = 1;
    EditStyleScope styleScope(style);
    ResizeCountingEdit edit;
    edit.resize(7, 9, 200, 20);
    edit.resizes = 0;
    const struct {
        Fl_Font font;
        Fl_Fontsize size;
    } fonts[] = {{0, 14}, {1, 22}, {0, 9}};
    for (const auto& f : fonts) {
        CAPTURE(f.font, f.size);
        edit.labelfont(f.font);
        edit.labelsize(f.size);
        fl_font(f.font, f.size);
        const int expected = fl_height() + Fl::box_dh(edit.box()) + 3 + 1;
        fl_font(0, 5);
        gui::fitHeightToFont(edit);
        CHECK(fl_font() == f.font);
        CHECK(fl_size() == f.size);
        CHECK(edit.h() == expected);
        CHECK((edit.x() == 7 && edit.y() == 9 && edit.w() == 200));
        CHECK(edit.resizes == 0);
    }
}
