// Golden sheet of text inputs in the "orvo_theme" scheme at pixel scale 1
// and 2: focused with the cursor and its frame, a kept selection, wrapped
// multi-line text, secret, output, inactive and hovered inputs, edge
// colours.
#include <catch2/catch.hpp>

#include <array>
#include <memory>
#include <string>

#include "gui/fltk/Fl_Group.h"
#include "gui/fltk/Fl_Input.h"
#include "gui/fltk/fl_boxtype.h"
#include "gui_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

const int kInputSheetW = 360;
const int kInputSheetH = 250;

// The scheme for a scope, with the box table put back afterwards.
class InputSchemeScope {
public:
    explicit InputSchemeScope(const char* scheme) {
        for (int t = 0; t < 256; ++t) _saved[size_t(t)] = fl_box_entry(t);
        _previous = Fl::scheme() ? Fl::scheme() : "";
        Fl::scheme(scheme);
    }
    InputSchemeScope(const InputSchemeScope&) = delete;
    InputSchemeScope& operator=(const InputSchemeScope&) = delete;
    ~InputSchemeScope() {
        Fl::scheme(_previous.empty() ? nullptr : _previous.c_str());
        for (int t = 0; t < 256; ++t) fl_box_entry(t) = _saved[size_t(t)];
    }

private:
    std::array<Fl_Box_Entry, 256> _saved;
    std::string _previous;
};

// An input that shows its selection without the focus.
class KeptSelectionInput : public Fl_Input {
public:
    using Fl_Input::Fl_Input;
    bool keeps_selection() const override { return true; }
};

template <class T>
T* addInput(int y, const char* label, const char* value, uchar type = FL_NORMAL_INPUT, int h = 24) {
    auto* in = new T(90, y, 250, h, label);
    in->type(type);
    in->labelfont(1);
    in->labelsize(13);
    in->textfont(1);
    in->textsize(13);
    in->value(value);
    return in;
}

void inputSheet(int scale) {
    ToolkitState state;
    InputSchemeScope scheme("orvo_theme");
    Frame frame(scale);
    auto root = std::make_unique<Fl_Group>(0, 0, kInputSheetW, kInputSheetH);
    root->type(FL_WINDOW);
    root->box(FL_FLAT_BOX);
    root->color(FL_WHITE);

    Fl_Input* focused = addInput<Fl_Input>(6, "&Имя", "Иван Петров");
    KeptSelectionInput* selected = addInput<KeptSelectionInput>(34, "Выбор", "selected words here");
    selected->position(9, 19);
    Fl_Input* wrapped = addInput<Fl_Input>(62, "Memo", "Wrapped lines of a multi-line input break at spaces.",
                                           FL_MULTILINE_INPUT_WRAP, 50);
    addInput<Fl_Input>(116, "Пароль", "secret", FL_SECRET_INPUT);
    addInput<Fl_Output>(144, "Output", "read only text");
    Fl_Input* inactive = addInput<Fl_Input>(172, "Inactive", "cannot edit");
    inactive->deactivate();
    Fl_Input* hovered = addInput<Fl_Input>(200, "Hovered", "under the pointer");
    hovered->hover_edge_color_ = FL_DARK_BLUE;
    hovered->handle(FL_ENTER);
    Fl_Input* edged = addInput<Fl_Input>(226, "Edge", "edge colour", FL_NORMAL_INPUT, 20);
    edged->edge_color_ = FL_DARK_GREEN;
    (void)wrapped;
    root->end();
    Fl::focus(focused);
    focused->position(focused->size());
    root->clear_damage(FL_DAMAGE_ALL);
    root->draw();
    const std::string png = frame.window.screenshot(0, 0, kInputSheetW, kInputSheetH);
    CHECK(compareGolden(goldenDir(), "inputs_" + std::to_string(scale), png) == "");
    Fl::focus(nullptr);
}

}  // namespace

TEST_CASE("Golden sheet of text inputs", "[golden][input]") {
    inputSheet(1);
    inputSheet(2);
}
