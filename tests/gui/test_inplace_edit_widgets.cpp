// In-place edit widgets: the keys left to the grid and the host, pastes
// reaching the host, the on-screen keyboard switch, the word being typed
// left unmarked until the user leaves it, and the wavy underline.
#include <catch2/catch.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "gui/fltk/Fl_Group.h"
#include "gui/fltk/Fl_Input.h"
#include "gui/fltk/fl_draw.h"
#include "gui/inplace_edit_host.h"
#include "gui/inplace_input_edit.h"
#include "gui_test_util.h"
#include "input_field_util.h"
#include "input_test_util.h"
#include "sandbox_util.h"
#include "test_helpers.h"
#include "toolkit_fixture.h"
#include "tools/spell.h"

using namespace guitest;

namespace {

// Records the host calls an edit widget makes.
class PasteHost : public gui::InplaceEditHost {
public:
    bool textPasted(int flag) override {
        flags.push_back(flag);
        return answer;
    }
    std::vector<int> flags;
    bool answer = true;
};

// Spell answers in a folder of the test's own.
struct InplaceSpellEnv {
    InplaceSpellEnv() : config("XDG_CONFIG_HOME", dir.path()) { spell::resetForTesting(); }
    ~InplaceSpellEnv() { spell::resetForTesting(); }
    sandbox::TempDir dir;
    sandbox::EnvGuard config;
};

std::string markedWords(const gui::SpellInputEdit& edit) {
    std::string s;
    if (!edit.tokens()) return s;
    for (const auto& piece : edit.tokens()->pieces())
        if (forms::SpellTokensRender::isMarked(piece)) s += str(piece.token.text) + " ";
    return s;
}

}  // namespace

TEST_CASE("in-place edit fields leave Up and Down to the grid and Escape to the host", "[inplace][edit]") {
    ToolkitState state;
    InputEventFields fields;
    GlWindow::instance();
    Fl_Group root(0, 0, 300, 100);
    root.end();
    auto* edit = new gui::InputEdit(&root);
    edit->resize(10, 10, 200, 24);
    edit->copyValue("abc", 3);
    edit->setPosition(1);
    Fl::focus(edit);

    for (int key : {FL_Up, FL_Down}) {
        CHECK(pressKey(*edit, key) == 0);
        CHECK(edit->position() == 1);
    }
    CHECK(pressKey(*edit, FL_Escape) == 0);

    SECTION("Left and Right move the cursor and are used, unless passed on") {
        CHECK(pressKey(*edit, FL_Right) == 1);
        CHECK(edit->position() == 2);
        edit->setPassLeftRight(true);
        CHECK(pressKey(*edit, FL_Left) == 0);
        CHECK(edit->position() == 1);
        CHECK(pressKey(*edit, FL_Right) == 0);
        CHECK(edit->position() == 2);
        // Other keys keep their answers.
        CHECK(pressKey(*edit, 'x', 0, "x") == 1);
        CHECK(std::string(edit->value()) == "abxc");
    }
    SECTION("Escape is unused even when a list reverts the text with it") {
        adt::SharedPtr<gui::InplaceListData> list(new PrefixList({"apple", "abc"}, 1));
        edit->setListData(list, nullptr, 0, "");
        pressKey(*edit, 'p', 0, "p");
        CHECK(pressKey(*edit, FL_Escape) == 0);
        CHECK(std::string(edit->value()) == "abc");
    }
}

TEST_CASE("a paste into an in-place edit field reaches the host", "[inplace][edit]") {
    ToolkitState state;
    InputEventFields fields;
    FakeInputClipboard clipboard;
    GlWindow::instance();
    clipboard.text = "pasted";
    Fl_Group root(0, 0, 300, 100);
    root.end();
    auto* edit = new gui::InputEdit(&root);
    edit->resize(10, 10, 200, 24);
    Fl::focus(edit);
    // Without a host nobody takes it.
    edit->paste();
    CHECK(std::string(edit->value()) == "pasted");
    PasteHost host;
    edit->setEditHost(&host);
    edit->paste();
    CHECK(host.flags == std::vector<int>{1});
    CHECK(std::string(edit->value()) == "pastedpasted");
}

TEST_CASE("in-place edit fields ask for the on-screen keyboard by the switch alone", "[inplace][edit]") {
    struct KeyboardSwitch {
        bool saved = Fl_Input::virtual_keyboard_mode;
        ~KeyboardSwitch() { Fl_Input::virtual_keyboard_mode = saved; }
    } restore;
    gui::InputEdit edit;
    gui::Input plain;
    edit.type(gui::Input::TypeReadOnly);
    plain.type(gui::Input::TypeReadOnly);
    Fl_Input::virtual_keyboard_mode = true;
    CHECK(edit.wantsVirtualKeyboard());
    CHECK_FALSE(plain.wantsVirtualKeyboard());
    Fl_Input::virtual_keyboard_mode = false;
    CHECK_FALSE(edit.wantsVirtualKeyboard());
}

TEST_CASE("the word being typed is marked only once the user leaves it", "[inplace][edit][spell]") {
    ToolkitState state;
    InputEventFields fields;
    InplaceSpellEnv env;
    Frame frame(1);
    spell::cache().put("ошибко", spell::TokenMisspelled);
    spell::cache().put("слово", spell::TokenCorrect);
    Fl_Group root(0, 0, 400, 100);
    root.end();
    auto* edit = new gui::SpellInputEdit(&root);
    edit->resize(10, 10, 380, 24);

    SECTION("checking off: no marks and no tokens") {
        edit->copyValue("ошибко", int(std::strlen("ошибко")));
        root.draw();
        CHECK_FALSE(edit->drawSpellText(0, 0, 10, 10));
        CHECK(edit->tokens() == nullptr);
    }
    SECTION("typing, then a non-text key, a click") {
        edit->highlighter().spellCheck = true;
        const std::string start = "ошибко слово ошибк";
        edit->copyValue(start.c_str(), int(start.size()));
        edit->setPosition(edit->size());
        Fl::focus(edit);
        typeText(*edit, "о");
        REQUIRE(edit->typing());
        root.draw();
        CHECK(markedWords(*edit) == "ошибко ");
        // Shift keeps the typing state.
        pressKey(*edit, FL_Shift_L);
        CHECK(edit->typing());
        // A key that types nothing ends it: both words are marked.
        pressKey(*edit, FL_Left);
        CHECK_FALSE(edit->typing());
        root.draw();
        CHECK(markedWords(*edit) == "ошибко ошибко ");
        typeText(*edit, "x");
        CHECK(edit->typing());
        mouseEvent(*edit, FL_PUSH, 20, 20);
        CHECK_FALSE(edit->typing());
        // Ctrl with a key leaves the state as it is.
        typeText(*edit, "y");
        pressKey(*edit, 'a', FL_CTRL, "a");
        CHECK(edit->typing());
    }
    SECTION("checkWordAt finds the misspelled word under the pointer") {
        edit->highlighter().spellCheck = true;
        edit->copyValue("слово ошибко", int(std::strlen("слово ошибко")));
        root.draw();
        adt::Array<adt::LongString> suggestions;
        suggestions.add(adt::LongString("old"));
        CHECK_FALSE(edit->checkWordAt(edit->x() + 8, suggestions));
        CHECK(suggestions.count() == 1);
        int wordX = -1;
        for (int x = edit->x(); x < edit->x() + edit->w() && wordX < 0; x += 2)
            if (edit->checkWordAt(x, suggestions)) wordX = x;
        REQUIRE(wordX > edit->x() + int(fl_width("слово")));
        CHECK(str(edit->misspelledWord()) == "ошибко");
        CHECK(edit->misspelledPos() == int(std::string("слово ").size()));
        CHECK(suggestions.count() == 0);
    }
}

TEST_CASE("the wavy underline: dashes of 3 alternating between two rows", "[inplace][edit][draw]") {
    Frame frame(1);
    fl_color(FL_WHITE);
    fl_rectf(0, 0, 40, 20);
    gui::drawWavyLine(10, 10, 7, FL_BLACK);
    glFinish();
    std::vector<std::string> rows;
    for (int y = 8; y <= 11; ++y) {
        std::string row;
        for (int x = 8; x < 20; ++x) row += isWhite(devicePixel(x, y)) ? '.' : '#';
        rows.push_back(row);
    }
    CHECK(rows == std::vector<std::string>{
                      "............",
                      ".....###....",
                      "..###...#...",
                      "............",
                  });
}
