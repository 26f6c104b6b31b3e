// The multi-line memo: margins from the edit style, text shown at the next
// draw, arrow keys handed to the parent, wheel and bar scrolling within the
// text's range, no horizontal bar for wrapped text, and the spell-checked
// memo's marks that spare the word being typed.
#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "gui/fltk/Fl_Group.h"
#include "gui/memo.h"
#include "gui/style_edit.h"
#include "gui/style_scrollbar.h"
#include "gui_test_util.h"
#include "input_test_util.h"
#include "sandbox_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

// A white window-like root group for memos under test.
std::unique_ptr<Fl_Group> memoRoot(int w, int h) {
    auto root = std::make_unique<Fl_Group>(0, 0, w, h);
    root->type(FL_WINDOW);
    root->box(FL_FLAT_BOX);
    root->color(FL_WHITE);
    Fl_Group::current(nullptr);
    return root;
}

std::string numberedLines(int count, const std::string& stem = "строка ") {
    std::string text;
    for (int i = 1; i <= count; ++i) text += (i > 1 ? "\n" : "") + stem + std::to_string(i);
    return text;
}

void drawMemoTree(Fl_Group& root) {
    root.clear_damage(FL_DAMAGE_ALL);
    root.draw();
}

// Spell answers and the accepted words in a folder of the test's own.
struct MemoSpellEnv {
    MemoSpellEnv() : config("XDG_CONFIG_HOME", dir.path()) { spell::resetForTesting(); }
    ~MemoSpellEnv() { spell::resetForTesting(); }
    sandbox::TempDir dir;
    sandbox::EnvGuard config;
};

}  // namespace

TEST_CASE("A new memo is a 100 x 26 multi-line themed input with thin bar room", "[memo]") {
    ToolkitState state;
    Frame frame(1);
    gui::Memo memo;
    CHECK(memo.w() == 100);
    CHECK(memo.h() == 26);
    CHECK(memo.input_type() == FL_MULTILINE_INPUT);
    CHECK_FALSE(memo.readonly());
    CHECK(memo.box() == Fl_Input::kThemedBox);
    CHECK(memo.scrollbar_size_ == std::min(int(gui::ScrollBarStyle::instance()._width), 8));
    CHECK_FALSE(memo.passArrowKeys());
    CHECK_FALSE(memo.textPending());
}

TEST_CASE("Memo text margins follow the box, paddings, style paddings and corner room", "[memo]") {
    ToolkitState state;
    Frame frame(1);
    struct Case {
        int w, h, radius, px, py;
        int cornerRoom;
    };
    const Case cases[] = {
        {100, 26, 0, 0, 0, 0},
        {100, 26, 4, 0, 0, 4},
        {100, 26, 40, 0, 0, 13},  // half the height bounds the corner
        {20, 60, 40, 2, 3, 10},   // half the width bounds it
        {100, 26, 3, 5, 1, 3},
    };
    for (const Case& c : cases) {
        CAPTURE(c.w, c.h, c.radius, c.px, c.py);
        gui::Memo memo;
        adt::SharedPtr<gui::EditStyle> style(new gui::EditStyle(gui::EditStyle::instance()));
        style->_paddingLeft = 2;
        style->_paddingRight = 3;
        style->_paddingTop = 4;
        style->_paddingBottom = 5;
        style->_radius = c.radius;
        memo.setEditStyle(style);
        memo.setPadding(c.px, c.py);
        memo.resize(0, 0, c.w, c.h);
        const int dx = Fl::box_dx(memo.box()), dy = Fl::box_dy(memo.box());
        const int dw = Fl::box_dw(memo.box()), dh = Fl::box_dh(memo.box());
        CHECK(memo.padding_left() == dx + c.px + c.cornerRoom + 2);
        CHECK(memo.padding_right() == dw + 2 * c.px + c.cornerRoom + 3);
        CHECK(memo.padding_top() == dy + c.py + 4);
        CHECK(memo.padding_bottom() == dh + 2 * c.py + 5);
        CHECK(memo.clientLeft() == memo.padding_left());
        CHECK(memo.clientTop() == memo.padding_top());
        CHECK(memo.nonClientWidth() == dw + 2 * c.px + 2 * c.cornerRoom + 5);
        CHECK(memo.nonClientHeight() == dh + 2 * c.py + 9);
    }
}

TEST_CASE("Pending text shows at the next draw with the cursor at its end, once", "[memo]") {
    ToolkitState state;
    Frame frame(1);
    auto root = memoRoot(200, 100);
    auto* memo = new gui::Memo(root.get());
    memo->resize(10, 10, 180, 80);
    memo->value("старый");
    memo->setPendingText("новый\nтекст");
    CHECK(memo->textPending());
    CHECK(std::string(memo->value()) == "старый");
    drawMemoTree(*root);
    CHECK(std::string(memo->value()) == "новый\nтекст");
    CHECK(memo->position() == memo->size());
    CHECK(memo->mark() == memo->size());
    CHECK_FALSE(memo->textPending());
    // A later draw leaves the cursor where the user put it.
    memo->position(2, 2);
    drawMemoTree(*root);
    CHECK(memo->position() == 2);
    CHECK(memo->mark() == 2);
}

TEST_CASE("Arrow keys: a memo that passes them never reports Left or Right used", "[memo]") {
    ToolkitState state;
    InputEventFields fields;
    Frame frame(1);
    struct Case {
        bool pass;
        int key;
        int used;
        int positionAfter;
    };
    const Case cases[] = {
        {false, FL_Left, 1, 2}, {false, FL_Right, 1, 4}, {true, FL_Left, 0, 2},
        {true, FL_Right, 0, 4}, {true, FL_Up, 1, 3},     {true, FL_Down, 1, 3},
    };
    for (const Case& c : cases) {
        CAPTURE(c.pass, c.key);
        gui::Memo memo;
        memo.resize(0, 0, 200, 80);
        memo.value("abcdef\nghijkl");
        memo.position(3, 3);
        memo.setPassArrowKeys(c.pass);
        Fl::focus(&memo);
        CHECK(pressKey(memo, c.key) == c.used);
        // The cursor moved all the same: only the answer changes.
        if (c.key == FL_Left || c.key == FL_Right) CHECK(memo.position() == c.positionAfter);
        Fl::focus(nullptr);
    }
}

TEST_CASE("Memo scrolling: the wheel and the bars stay within the text", "[memo]") {
    ToolkitState state;
    InputEventFields fields;
    Frame frame(1);
    auto root = memoRoot(240, 120);
    auto* memo = new gui::Memo(root.get());
    memo->resize(10, 10, 200, 90);
    const std::string text = numberedLines(30);
    memo->copy_value(text.c_str(), int(text.size()));
    memo->position(0, 0);
    drawMemoTree(*root);
    memo->doVertScrollEx(0, gui::Scrollable::Push::NONE);
    REQUIRE(memo->vertBarNeeded());
    REQUIRE(memo->v_range_ > 0);
    fl_font(memo->textfont(), memo->textsize());
    const int lineH = fl_height();
    CHECK(memo->vertTotal() == 30);
    CHECK(memo->vertPage() == memo->visible_lines_);
    CHECK(memo->vertPos() == 0);

    SECTION("a wheel notch from the top moves one line") {
        Fl::e_dy = 1;
        CHECK(mouseEvent(*memo, FL_MOUSEWHEEL, 50, 50) == 1);
        CHECK(memo->yscroll_ == lineH);
        CHECK(memo->vertPos() == 1);
    }
    SECTION("a wheel notch at the end stays at the maximum offset") {
        memo->position(memo->size(), memo->size());
        drawMemoTree(*root);
        memo->doVertScrollEx(1000, gui::Scrollable::Push::NONE);
        CHECK(memo->yscroll_ == memo->v_range_);
        Fl::e_dy = 3;
        mouseEvent(*memo, FL_MOUSEWHEEL, 50, 50);
        CHECK(memo->yscroll_ == memo->v_range_);
        Fl::e_dy = -1;
        mouseEvent(*memo, FL_MOUSEWHEEL, 50, 50);
        CHECK(memo->yscroll_ < memo->v_range_);
        CHECK(memo->yscroll_ >= 0);
    }
    SECTION("a wheel outside the memo is not its own") {
        Fl::e_dy = 1;
        mouseEvent(*memo, FL_MOUSEWHEEL, 230, 115);
        CHECK(memo->yscroll_ == 0);
    }
    SECTION("bar positions scroll by whole lines, clamped") {
        memo->doVertScrollEx(4, gui::Scrollable::Push::NONE);
        CHECK(memo->yscroll_ == 4 * lineH);
        CHECK(memo->first_line_ == 4);
        CHECK(memo->vertPos() == 4);
        memo->doVertScrollEx(-3, gui::Scrollable::Push::NONE);
        CHECK(memo->yscroll_ == 0);
    }
}

TEST_CASE("Wrapped text computes no horizontal bar and ignores horizontal scrolling", "[memo]") {
    ToolkitState state;
    Frame frame(1);
    const std::string longLine =
        "очень длинная строка, которая никак не помещается в узкое поле и потому требует прокрутки вбок";
    for (bool wrap : {false, true}) {
        CAPTURE(wrap);
        auto root = memoRoot(200, 100);
        auto* memo = new gui::Memo(root.get());
        memo->resize(10, 10, 150, 80);
        memo->type(wrap ? FL_MULTILINE_INPUT_WRAP : FL_MULTILINE_INPUT);
        memo->copy_value(longLine.c_str(), int(longLine.size()));
        drawMemoTree(*root);
        CHECK(memo->horzBarNeeded() == !wrap);
        CHECK((memo->horzTotal() > 0) == !wrap);
        memo->doHorzScrollEx(5, gui::Scrollable::Push::NONE);
        if (wrap) {
            CHECK(memo->xscroll_ == 0);
            CHECK(memo->horzPos() == 0);
        } else {
            CHECK(memo->xscroll_ == std::min(memo->h_range_, int(5 * memo->avg_char_width_)));
            CHECK(memo->horzPos() == 5);
        }
    }
}

TEST_CASE("Spell memo: which keys mean the user is typing", "[memo][spell]") {
    ToolkitState state;
    InputEventFields fields;
    Frame frame(1);
    struct Case {
        int key, mods;
        const char* text;
        bool typing;
    };
    const Case cases[] = {
        {'a', 0, "a", true},
        {'1', FL_SHIFT, "!", true},
        {FL_BackSpace, 0, "\b", false},
        {FL_Delete, 0, "\x7f", false},
        {FL_Shift_L, 0, "", false},
        {FL_Shift_R, 0, "x", false},
        {'c', FL_CTRL, "c", false},
        {'x', FL_ALT, "x", false},
        {FL_Left, 0, "", false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.key, c.mods);
        gui::SpellMemo memo;
        memo.resize(0, 0, 200, 80);
        Fl::focus(&memo);
        pressKey(memo, c.key, c.mods, c.text);
        CHECK(memo.typing() == c.typing);
        if (memo.typing()) {
            mouseEvent(memo, FL_PUSH, 20, 20);
            CHECK_FALSE(memo.typing());
            mouseEvent(memo, FL_RELEASE, 20, 20);
        }
        Fl::focus(nullptr);
    }
}

TEST_CASE("Spell memo leaves the word being typed unjudged until a click", "[memo][spell]") {
    ToolkitState state;
    InputEventFields fields;
    MemoSpellEnv env;
    Frame frame(1);
    spell::cache().put("ошибко", spell::TokenMisspelled);
    spell::cache().put("слово", spell::TokenCorrect);
    auto root = memoRoot(260, 100);
    auto* memo = new gui::SpellMemo(root.get());
    memo->resize(10, 10, 240, 80);
    memo->highlighter().spellCheck = true;
    memo->value("ошибко слово ошибк");
    memo->position(memo->size(), memo->size());
    Fl::focus(memo);
    typeText(*memo, "о");
    REQUIRE(memo->typing());
    REQUIRE(std::string(memo->value()) == "ошибко слово ошибко");
    drawMemoTree(*root);
    const forms::SpellTokensRender* render = memo->tokensRender();
    REQUIRE(render != nullptr);
    auto marked = [&] {
        std::string s;
        for (const auto& piece : render->pieces())
            if (forms::SpellTokensRender::isMarked(piece)) s += std::string(piece.token.text.c_str()) + "@" + std::to_string(piece.offset) + " ";
        return s;
    };
    CHECK(marked() == "ошибко@0 ");

    // A click ends typing: the last word is judged too.
    mouseEvent(*memo, FL_PUSH, 15, 15);
    mouseEvent(*memo, FL_RELEASE, 15, 15);
    CHECK_FALSE(memo->typing());
    memo->position(memo->size(), memo->size());
    drawMemoTree(*root);
    CHECK(marked() == "ошибко@0 ошибко@24 ");

    // Without the focus every word is judged even while typing was set.
    SECTION("the found word is replaced, the cursor stays") {
        int lx, ly, lw, lh;
        memo->clientArea(lx, ly, lw, lh);
        REQUIRE(memo->misspelledWordAt(memo->x() + memo->padding_left() + 4, ly + 4));
        CHECK(std::string(memo->foundWord().c_str()) == "ошибко");
        CHECK(memo->foundWordOffset() == 0);
        CHECK(memo->foundLineStart() == 0);
        memo->position(15, 15);
        memo->replaceFoundWord("ошибка");
        CHECK(std::string(memo->value()) == "ошибка слово ошибко");
        CHECK(memo->position() == 15);
        CHECK(memo->mark() == 15);
        CHECK(memo->addFoundWordToDictionary());
        CHECK(spell::isException("ошибко"));
    }
    SECTION("a correct word is not found") {
        const int wordX = memo->x() + memo->padding_left() + 1 + int(fl_width("ошибко сл"));
        CHECK_FALSE(memo->misspelledWordAt(wordX, memo->y() + memo->padding_top() + 4));
    }
    Fl::focus(nullptr);
}

TEST_CASE("A spell memo marking nothing, or empty, draws as a plain memo", "[memo][spell]") {
    ToolkitState state;
    MemoSpellEnv env;
    Frame frame(1);
    struct Case {
        bool spellCheck, mixed;
        int mode;
        const char* text;
        bool ownDrawing;
    };
    const Case cases[] = {
        {false, false, 3, "слово", false}, {true, false, 3, "", false},   {true, false, 3, "слово", true},
        {false, true, 3, "слово", true},   {false, false, 1, "word", true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.spellCheck, c.mixed, c.mode, c.text);
        gui::SpellMemo memo;
        memo.resize(0, 0, 200, 60);
        memo.highlighter().spellCheck = c.spellCheck;
        memo.highlighter().mixedScript = c.mixed;
        memo.highlighter().mode = uint8_t(c.mode);
        memo.value(c.text);
        CHECK(memo.draw_content(5, 5, 190, 50) == c.ownDrawing);
        CHECK((memo.tokensRender() != nullptr) == c.ownDrawing);
    }
}

TEST_CASE("Mixed-script words are marked only when asked for", "[memo][spell]") {
    ToolkitState state;
    MemoSpellEnv env;
    Frame frame(1);
    struct Case {
        const char* line;
        bool mixed;
        const char* marked;
    };
    const Case cases[] = {
        {"дом house", true, ""},
        {"дoм", true, "дoм"},   // a Latin "o" inside a Cyrillic word
        {"дoм", false, ""},
        {"Mосква", true, "Mосква"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.line, c.mixed);
        forms::SpellHighlighter settings;
        settings.mixedScript = c.mixed;
        forms::SpellTokensRender render(0, 14, FL_BLACK);
        render.check(c.line, 200, settings);
        render.markChecked();
        std::string marked;
        for (const auto& piece : render.pieces())
            if (forms::SpellTokensRender::isMarked(piece)) marked += piece.token.text.c_str();
        CHECK(marked == c.marked);
    }
}

TEST_CASE("The caret report of a memo", "[memo]") {
    ToolkitState state;
    Frame frame(1);
    gui::Memo memo;
    memo.resize(30, 40, 200, 100);
    memo.value("первая\nвторая строка");
    memo.position(25, 25);
    int x, y, w, h, caretX, offsetY;
    memo.textInputArea(x, y, w, h, caretX, offsetY);
    fl_font(memo.textfont(), memo.textsize());
    CHECK(x == 30);
    CHECK(y == 40);
    CHECK(w == 200);
    CHECK(h == fl_height());
    CAPTURE(memo.position(), memo.line_start(memo.position()));
    CHECK(caretX == int(fl_width("вторая", 12)) - memo.xscroll_);
    CHECK(offsetY == fl_height() - memo.yscroll_);
}

TEST_CASE("Golden sheet of memos", "[golden][memo]") {
    MemoSpellEnv env;
    spell::cache().put("ошибко", spell::TokenMisspelled);
    for (int scale : {1, 2}) {
        ToolkitState state;
        Frame frame(scale);
        const int W = 340, H = 130;
        auto root = memoRoot(W, H);
        auto* bars = new gui::Memo(root.get());
        bars->resize(10, 10, 150, 110);
        bars->textsize(13);
        bars->copy_value(numberedLines(12, "длинная строка номер ").c_str(), int(numberedLines(12, "длинная строка номер ").size()));
        auto* spellMemo = new gui::SpellMemo(root.get());
        spellMemo->resize(170, 10, 160, 110);
        spellMemo->textsize(13);
        spellMemo->highlighter().spellCheck = true;
        spellMemo->value("Тут ошибко\nи ещё слово\nтекст");
        spellMemo->position(4, 10);
        Fl::focus(spellMemo);
        // The bars show while the pointer is over them.
        Fl::e_x = 150;
        Fl::e_y = 60;
        drawMemoTree(*root);
        const std::string png = frame.window.screenshot(0, 0, W, H);
        CHECK(compareGolden(goldenDir(), "memos_" + std::to_string(scale), png) == "");
        Fl::focus(nullptr);
    }
}
