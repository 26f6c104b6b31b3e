// Golden sheet of edit fields at pixel scale 1 and 2: a focused field with
// a selection, the placeholder, a hint in the edit style's hint colour, the
// pending look of rejected completion typing, right alignment and a
// disabled field; and the displayed form of control bytes, tabs, line
// feeds and secrets.
#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "gui/fltk/Fl_Group.h"
#include "gui_test_util.h"
#include "input_field_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

const int kFieldSheetW = 280;
const int kFieldSheetH = 178;

gui::Input* addField(Fl_Group& root, int y, const char* text) {
    auto* f = new gui::Input(&root);
    f->resize(10, y, 260, 24);
    f->_textFont = 1;
    f->_textSize = 13;
    f->copyValue(text, int(std::strlen(text)));
    return f;
}

void fieldSheet(int scale) {
    ToolkitState state;
    Frame frame(scale);
    auto root = std::make_unique<Fl_Group>(0, 0, kFieldSheetW, kFieldSheetH);
    root->type(FL_WINDOW);
    root->box(FL_FLAT_BOX);
    root->color(FL_WHITE);
    Fl_Group::current(nullptr);

    gui::Input* selected = addField(*root, 6, "Выделенные слова");
    selected->setPosition(11, 0);
    gui::Input* placeholder = addField(*root, 34, "");
    placeholder->_placeholder = "Поиск";
    gui::Input* hint = addField(*root, 62, "");
    hint->setHint("Загрузка...", true);
    hint->_hintVisible = 1;
    gui::Input* pending = addField(*root, 90, "accepted");
    pending->_pendingText = "xyz";
    gui::Input* right = addField(*root, 118, "12 345,67");
    right->_textAlign = 2;
    gui::Input* disabled = addField(*root, 146, "недоступно");
    disabled->deactivate();
    Fl::focus(selected);
    root->clear_damage(FL_DAMAGE_ALL);
    root->draw();
    const std::string png = frame.window.screenshot(0, 0, kFieldSheetW, kFieldSheetH);
    CHECK(compareGolden(goldenDir(), "input_fields_" + std::to_string(scale), png) == "");
    // Drawing a substitute leaves the field's own text alone.
    CHECK(placeholder->size() == 0);
    CHECK(hint->size() == 0);
    Fl::focus(nullptr);
}

std::string fieldExpanded(const gui::Input& f, int from = 0) {
    char buf[gui::Input::kExpandBuffer];
    f.expand(f.value() + from, buf);
    return buf;
}

}  // namespace

TEST_CASE("Golden sheet of edit fields", "[golden][input-field]") {
    fieldSheet(1);
    fieldSheet(2);
}

TEST_CASE("The displayed form of a line", "[input-field]") {
    ToolkitState guard;
    Recording rec;
    FieldProbe f;
    f._textFont = 1;
    f._textSize = 13;
    f.set("a\nb\rc", 0);
    CHECK(fieldExpanded(f) == "abc");
    f.set(std::string("x\x01y\x7F\tz", 6), 0);
    CHECK(fieldExpanded(f) == "x^Ay^?^Iz");
    f.type(gui::Input::KindMultiline);
    f.set("ab\tc\nxyzabcdefgh\td", 0);
    CHECK(fieldExpanded(f) == "ab      c");
    CHECK(fieldExpanded(f, 5) == "xyzabcdefgh     d");
    f.set("\t", 0);
    CHECK(fieldExpanded(f) == "        ");
    f.type(gui::Input::KindSecret);
    f.set(std::string(400, 's'), 0);
    const std::string bullets = fieldExpanded(f);
    CHECK(bullets.size() == 1020);
    CHECK(bullets.substr(0, 3) == "\xE2\x80\xA2");
    f.set("пароль", 0);
    CHECK(fieldExpanded(f).size() == 18);
    // A single-line text with a line feed: the cursor after it stands where
    // the next character is drawn.
    f.type(gui::Input::KindText);
    f.set("ab\ncd", 0);
    char buf[gui::Input::kExpandBuffer];
    f.expand(f.value(), buf);
    fl_font(1, 13);
    CHECK(f.expandPos(f.value(), f.value() + 3, buf) == Approx(fl_width("ab")));
}

TEST_CASE("Word wrap breaks lines at spaces within the field", "[input-field]") {
    ToolkitState guard;
    Recording rec;
    FieldProbe f;
    f.type(gui::Input::KindMultiline | gui::Input::TypeWrap);
    f._textFont = 1;
    f._textSize = 13;
    f.resize(0, 0, 80, 100);
    f.set("one two three four five six", 0);
    fl_font(1, 13);
    int lines = 0;
    for (int i = 0; i < f.size(); i = f.lineEnd(i) + 1) {
        ++lines;
        const int start = f.lineStart(i), end = f.lineEnd(i);
        CHECK(start == i);
        int x, y, w, h;
        f.eventTextArea(x, y, w, h);
        const std::string line(f.value() + start, size_t(end - start));
        if (line.find(' ') != std::string::npos) CHECK(fl_width(line.c_str()) <= w - 2);
    }
    CHECK(lines > 1);
}
