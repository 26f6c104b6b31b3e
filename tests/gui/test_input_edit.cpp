// The text-editing base: undo records, UTF-8 safety, words and lines, the
// displayed form, pasting with its filters and the clipboard, multi-line
// metrics and minimal repainting.
#include <catch2/catch.hpp>

#include <random>
#include <string>

#include "gui/fltk/fl_draw.h"
#include "gui/fltk/fl_input_clipboard.h"
#include "gui/fltk/fl_utf8.h"
#include "gui/fltk/gui_edit_style.h"
#include "gui_test_util.h"
#include "input_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

std::string inputText(const Fl_Input_& in) {
    return std::string(in.value(), size_t(in.size()));
}

}  // namespace

TEST_CASE("Undo: typed text goes and comes back; BackSpaces build one record", "[input][edit]") {
    ToolkitState guard;
    Recording rec;
    InputEventFields fields;
    ProbeInput in(0, 0, 200, 24);
    Fl::focus(&in);
    SECTION("Ctrl+Z removes what was typed, a second one puts it back") {
        typeText(in, "abc");
        CHECK(inputText(in) == "abc");
        CHECK(pressKey(in, 'z', FL_CTRL) == 1);
        CHECK(inputText(in) == "");
        pressKey(in, 'z', FL_CTRL);
        CHECK(inputText(in) == "abc");
    }
    SECTION("three BackSpaces over stored text are one record") {
        in.copy_value("abc", 3);
        for (int i = 0; i < 3; ++i) pressKey(in, FL_BackSpace, 0, "\b");
        CHECK(inputText(in) == "");
        CHECK(std::string(Fl_Input_::undo_cut_bytes(), size_t(Fl_Input_::undo_cut_size())) == "abc");
        pressKey(in, 'z', FL_CTRL);
        CHECK(inputText(in) == "abc");
    }
    SECTION("typed text erased by BackSpace leaves a record of the first character") {
        typeText(in, "abc");
        for (int i = 0; i < 3; ++i) pressKey(in, FL_BackSpace, 0, "\b");
        CHECK(inputText(in) == "");
        CHECK(Fl_Input_::undo_insert_size() == 0);
        CHECK(std::string(Fl_Input_::undo_cut_bytes(), size_t(Fl_Input_::undo_cut_size())) == "a");
    }
    SECTION("setting a value releases the record; another input starts its own") {
        typeText(in, "x");
        in.value("new");
        CHECK(Fl_Input_::undo_owner() == nullptr);
        CHECK(in.undo() == 0);
    }
}

TEST_CASE("Words: the Russian alphabet and #%-@_~ make words, '.' separates", "[input][edit]") {
    struct Case {
        const char* text;
        int pos;
        int begin, finish;
    };
    const Case cases[] = {
        {"\xD1\x81\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xBE", 4, 0, 10},  // слово
        {"price#1 x", 3, 0, 7},
        {"a.b", 0, 0, 1},
        {"a.b", 2, 2, 3},
        {"\xE2\x82\xAC" "abc", 4, 3, 6},  // a three-byte character separates
    };
    for (const Case& c : cases) {
        INFO(c.text << " at " << c.pos);
        const int size = int(std::strlen(c.text));
        CHECK(word_begin(c.text, size, c.pos, FL_NORMAL_INPUT) == c.begin);
        CHECK(word_finish(c.text, size, c.pos, FL_NORMAL_INPUT) == c.finish);
    }
    CHECK(word_begin("ab", 2, 1, FL_SECRET_INPUT) == 0);
    CHECK(word_finish("ab", 2, 1, FL_SECRET_INPUT) == 2);
}

TEST_CASE("CR LF is one step; BackSpace after it removes only the LF", "[input][edit]") {
    ToolkitState guard;
    Recording rec;
    InputEventFields fields;
    ProbeInput in(0, 0, 200, 100);
    in.type(FL_MULTILINE_INPUT);
    Fl::focus(&in);
    in.copy_value("x\r\ny", 4);
    in.position(1);
    pressKey(in, FL_Right);
    CHECK(in.position() == 3);
    pressKey(in, FL_Left);
    CHECK(in.position() == 1);
    in.position(3);
    pressKey(in, FL_BackSpace, 0, "\b");
    CHECK(inputText(in) == "x\ry");
    CHECK(in.line_end(0, 1) == 3);
}

TEST_CASE("The displayed form: bullets, control characters, tabs, long lines", "[input][edit]") {
    ToolkitState guard;
    Recording rec;
    ProbeInput in(0, 0, 200, 24);
    in.copy_value("ab", 2);
    in.type(FL_SECRET_INPUT);
    CHECK(in.expanded() == "\xE2\x80\xA2\xE2\x80\xA2");
    in.type(FL_NORMAL_INPUT);
    in.copy_value("a\tb\x7F\nc", 6);
    CHECK(in.expanded() == "a^Ib^?c");
    in.type(FL_MULTILINE_INPUT);
    int end = 0;
    CHECK(in.expanded(0, 0, &end) == "a       b^?");
    CHECK(end == 4);
    // A 5,000-byte line continues as further display lines.
    const std::string line(5000, 'w');
    in.copy_value(line.data(), int(line.size()));
    const std::string first = in.expanded(0, 0, &end);
    CHECK(first.size() == 1020);
    CHECK(end == 1020);
    CHECK(in.expanded(end).size() == 1020);
    in.measure_text(false);
    CHECK(in.line_count_ == 5);
    // Multi-byte characters are never cut at the limit.
    std::string cyr;
    while (cyr.size() < 2000) cyr += "\xD0\xB6";
    cyr = "x" + cyr;
    in.copy_value(cyr.data(), int(cyr.size()));
    in.expanded(0, 0, &end);
    CHECK(end == 1019);
}

TEST_CASE("A secret input copies an empty text", "[input][edit][clipboard]") {
    ToolkitState guard;
    Recording rec;
    FakeInputClipboard clipboard;
    ProbeInput in(0, 0, 200, 24);
    in.type(FL_SECRET_INPUT);
    in.copy_value("pass", 4);
    in.position(0, 4);
    clipboard.text = "old";
    CHECK(in.copy(1) == 1);
    CHECK(clipboard.puts == 1);
    CHECK(clipboard.text.empty());
    CHECK(in.selected_text().empty());
    in.type(FL_NORMAL_INPUT);
    CHECK(in.copy(0) == 1);
    CHECK(clipboard.puts == 1);
    in.copy(1);
    CHECK(clipboard.text == "pass");
}

TEST_CASE("Pasting: the line-break filter, the size limit, numbers", "[input][edit][clipboard]") {
    ToolkitState guard;
    Recording rec;
    ProbeInput in(0, 0, 200, 24);
    SECTION("line breaks dropped with the filter, kept without it") {
        in.paste_single_line_ = 1;
        in.paste_text("a\r\nb", 4);
        CHECK(inputText(in) == "ab");
        in.value("");
        in.paste_single_line_ = 0;
        in.paste_text("a\r\nb", 4);
        CHECK(inputText(in) == "a\r\nb");
        CHECK(in.expanded() == "ab");
    }
    SECTION("only the characters that fit are inserted") {
        in.maximum_size(5);
        in.copy_value("\xD0\xB6\xD0\xB6", 4);  // two characters
        in.position(4);
        in.paste_text("\xD1\x8F\xD1\x8F\xD1\x8F\xD1\x8F", 8);
        CHECK(inputText(in) == "\xD0\xB6\xD0\xB6\xD1\x8F\xD1\x8F\xD1\x8F");
        CHECK(in.replace(in.size(), in.size(), "z") == 0);
    }
    SECTION("floats take spaced digits with an exponent, integers a whole number") {
        in.type(FL_FLOAT_INPUT);
        in.copy_value("7", 1);
        in.paste_text("1 234.5e-3", 10);
        CHECK(inputText(in) == "1 234.5e-3");
        in.paste_text("1.2.3", 5);
        CHECK(inputText(in) == "1 234.5e-3");
        in.type(FL_INT_INPUT);
        in.paste_text(" 42 ", 4);
        CHECK(inputText(in) == "42");
        in.paste_text("4a", 2);
        CHECK(inputText(in) == "42");
        in.paste_text("-0x1F", 5);
        CHECK(inputText(in) == "-0x1F");
    }
}

TEST_CASE("Paste from the clipboard: retried while not ready, dropped in other states", "[input][edit][clipboard]") {
    ToolkitState guard;
    Recording rec;
    FakeInputClipboard clipboard;
    ProbeInput in(0, 0, 200, 24);
    clipboard.text = "pasted";
    SECTION("a ready clipboard pastes at once, emptied first") {
        in.handle(FL_PASTE);
        CHECK(inputText(in) == "pasted");
        CHECK(clipboard.clears == 1);
    }
    SECTION("'not yet' retries from a 0-second timeout") {
        clipboard.answers = {2, 1};
        in.handle(FL_PASTE);
        CHECK(inputText(in).empty());
        CHECK(clipboard.loads == 1);
        // Armed in one pass, run in the next.
        for (int pass = 0; pass < 2; ++pass) {
            Fl::frame_time += 1;
            Fl::run_timeouts();
        }
        CHECK(inputText(in) == "pasted");
        CHECK(clipboard.loads == 2);
        CHECK(clipboard.clears == 1);
    }
    SECTION("another load state drops the paste") {
        clipboard.state = 1;
        in.handle(FL_PASTE);
        CHECK(clipboard.loads == 0);
        CHECK(inputText(in).empty());
    }
    SECTION("an output takes no paste") {
        in.type(FL_NORMAL_OUTPUT);
        CHECK(in.handle(FL_PASTE) == 1);
        CHECK(clipboard.loads == 0);
    }
    Fl::remove_timeout(nullptr, &in);
}

TEST_CASE("Random positions and edits on random UTF-8 never split a character", "[input][edit]") {
    ToolkitState guard;
    Recording rec;
    ProbeInput in(0, 0, 200, 24);
    std::mt19937 rng(99);
    const char* pieces[] = {"a", "\xD0\xB6", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\r\n", " "};
    for (int round = 0; round < 300; ++round) {
        std::string text;
        for (int i = int(rng() % 30); i > 0; --i) text += pieces[rng() % 6];
        in.copy_value(text.data(), int(text.size()));
        for (int k = 0; k < 10; ++k) {
            const int p = int(rng() % (text.size() + 3)) - 1;
            const int m = int(rng() % (text.size() + 3)) - 1;
            in.position(p, m);
            for (int q : {in.position(), in.mark()}) {
                REQUIRE(q >= 0);
                REQUIRE(q <= in.size());
                if (q < in.size()) REQUIRE((static_cast<unsigned char>(in.value()[q]) & 0xC0) != 0x80);
            }
            in.replace(int(rng() % (in.size() + 1)), int(rng() % (in.size() + 1)), pieces[rng() % 6]);
            for (int i = 0; i < in.size();) {
                int len = 0;
                fl_utf8decode(in.value() + i, in.value() + in.size(), &len);
                const unsigned char c = static_cast<unsigned char>(in.value()[i]);
                REQUIRE(!(c >= 0x80 && c < 0xC0));  // no stray continuation byte
                i += len;
            }
        }
    }
}

TEST_CASE("Multi-line scroll bars: both bars, wrap with its second pass", "[input][edit]") {
    ToolkitState guard;
    Recording rec;
    ProbeInput in(0, 0, 100, 60);
    in.box(FL_NO_BOX);
    in.type(FL_MULTILINE_INPUT);
    in.textfont(1);
    in.textsize(14);
    in.scrollbar_size_ = 16;
    fl_font(1, 14);
    const int lh = fl_height();
    SECTION("short text: no bars") {
        in.value("one\ntwo");
        CHECK(in.vbar_w_ == 0);
        CHECK(in.hbar_h_ == 0);
        CHECK(in.line_count_ == 2);
        CHECK(in.shown_lines_ == 2);
    }
    SECTION("a wide line needs the horizontal bar, then the lines the vertical one") {
        std::string text = "a very wide line that does not fit";
        for (int i = 0; i < int(60 - 16) / lh; ++i) text += "\nx";
        in.value(text.c_str());
        CHECK(in.hbar_h_ == 16);
        CHECK(in.h_range_ == in.max_width_ - (100 - in.vbar_w_));
        CHECK(in.v_range_ == in.line_count_ * lh - (60 - 16));
    }
    SECTION("only tall text: the vertical bar narrows the width and brings the horizontal one") {
        std::string text;
        for (int i = 0; i < 10; ++i) text += "line\n";
        // Just under the full width: fits without the vertical bar only.
        std::string wide;
        while (fl_width((wide + "i").c_str()) < 99) wide += "i";
        text += wide;
        in.value(text.c_str());
        CHECK(in.vbar_w_ == 16);
        CHECK(in.hbar_h_ == 16);
    }
    SECTION("wrapped: lines laid out again without the bar's room") {
        in.type(FL_MULTILINE_INPUT_WRAP);
        std::string text;
        for (int i = 0; i < 12; ++i) text += "word ";
        in.value(text.c_str());
        CHECK(in.hbar_h_ == 0);
        CHECK(in.vbar_w_ == 16);
        CHECK(in.max_width_ <= 100 - 16);
    }
}

TEST_CASE("A minimal update repaints only from the first changed byte", "[input][edit]") {
    ToolkitState guard;
    Recording rec;
    ProbeInput in(0, 0, 200, 100);
    in.type(FL_MULTILINE_INPUT);
    in.box(FL_FLAT_BOX);
    in.textfont(1);
    in.textsize(14);
    in.copy_value("first\nsecond\nthird", 18);
    Fl::focus(&in);
    in.clear_damage();
    in.position(14);  // from the end into the third line: the old cursor is erased
    REQUIRE(in.damage() == FL_DAMAGE_EXPOSE);
    CHECK(in.mu_p == 18);
    rec.painter.calls.clear();
    in.draw();
    std::vector<std::string> texts;
    for (const PainterCall& c : rec.painter.of("drawText")) texts.push_back(c.text);
    CHECK(texts == std::vector<std::string>{"third"});
    in.clear_damage();
    in.replace(7, 8, "E");  // in "second"
    CHECK(in.mu_p == 7);
    rec.painter.calls.clear();
    in.draw();
    texts.clear();
    for (const PainterCall& c : rec.painter.of("drawText")) texts.push_back(c.text);
    CHECK(texts == std::vector<std::string>{"sEcond", "third"});
    in.clear_damage(FL_DAMAGE_ALL);
    rec.painter.calls.clear();
    in.draw();
    texts.clear();
    for (const PainterCall& c : rec.painter.of("drawText")) texts.push_back(c.text);
    CHECK(texts == std::vector<std::string>{"first", "sEcond", "third"});
}
