// The icon description parser: tokens, the model it builds, and errors
// that name their position.
#include <catch2/catch.hpp>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "common/icon_renderer.h"
#include "common/icon_renderer_internal.h"
#include "test_icon_model.h"
#include "test_icon_util.h"
#include "test_peers.h"

using Internal = QumoRenderer::Internal;

namespace {

const char* kSquare = "paths: {p: [[true], [0, 0], [64, 0], [64, 64], [0, 64]]}";

bool parse(QumoRenderer& r, const std::string& text) {
    return r.parse(adt::StringView(text.data(), int(text.size())));
}

// The x translation of the only shape of a description, to read back one
// number as the parser took it.
double numberThroughTranslation(const std::string& number) {
    QumoRenderer r;
    std::string text = "{styles: {s: 1}, " + std::string(kSquare) +
                       ", shapes: [{style: s, paths: [\"p\"], translation: [" + number + ", 0]}]}";
    INFO(text);
    REQUIRE(parse(r, text));
    REQUIRE(r.internal().shapes.count() == 1);
    return r.internal().shapes[0]->tx;
}

}  // namespace

TEST_CASE("a description parses into styles, paths and shapes", "[icon][parser]") {
    QumoRenderer r;
    REQUIRE(parse(r, R"({
        styles: {
            red: 0xFF0000FF,
            ramp: { type: "circular", transform: [2, 0, 0, 2, 32, 32],
                    stop_colors: [[0x0000FFFF, 255], [0x00FF00FF, 0], [0x112233FF, 255], [0xFFFFFFFF, 128]] }
        },
        paths: {
            open: [[1, 2], [3, 4, 5, 6, 7, 8]],
            closed: [[10, 10], [20, 10], [1], [20, 20]]
        },
        shapes: [
            { style: red, paths: ["open", "closed"], hinting: true, transform: [1, 0, 0, 1, 5, 6],
              translation: [10, 20], lod: [32, 128] },
            { style: ramp, paths: ["closed"],
              transformers: [["affine", 2, 0, 0, 2, 1, 1], ["perspective", 1, 0, 0, 0, 1, 0, 0, 0, 1],
                             ["contour", 126, "bevel_join", 3], ["stroke", 130, miter_join, round_cap, 4]] }
        ]
    })"));
    CHECK(icontest::dumpModel(r.internal()) ==
          // Stops sorted by offset; the two at 255 keep their order.
          "style ramp gradient 1 matrix [2.000000 0.000000 0.000000 2.000000 32.000000 32.000000] stops"
          " 0x00FF00FF@0.000000 0xFFFFFFFF@0.501961 0x0000FFFF@1.000000 0x112233FF@1.000000\n"
          "style red color 0xFF0000FF\n"
          "path closed closed 1 [10.000000 10.000000] [20.000000 10.000000] [20.000000 20.000000]\n"
          "path open closed 0 [1.000000 2.000000] [3.000000 4.000000 5.000000 6.000000 7.000000 8.000000]\n"
          // The translation is added to the matrix; lod / 63.75.
          "shape red paths open closed hinting 1 matrix [1.000000 0.000000 0.000000 1.000000 15.000000 "
          "26.000000]"
          " lod 0.501961 2.007843 transformers\n"
          "shape ramp paths closed hinting 0 matrix [1.000000 0.000000 0.000000 1.000000 0.000000 0.000000]"
          " lod 0.000000 4.000000 transformers"
          " affine[2.000000 0.000000 0.000000 2.000000 1.000000 1.000000]"
          " perspective[1.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 1.000000]"
          " contour[-2.000000 3 3] stroke[2.000000 0 2 4]\n");
    // Shapes point at the table items.
    Internal& m = r.internal();
    CHECK(m.shapes[0]->style == m.findStyle("red"));
    CHECK(m.shapes[0]->paths[1] == m.findPath("closed"));
    CHECK(m.findPath("open")->points[0].plain == 1);
    CHECK(m.findPath("open")->points[1].plain == 0);
    CHECK(r.errorOffset() == -1);
}

TEST_CASE("edge cases of whole descriptions", "[icon][parser]") {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"{}", true},
        {"{", true},
        {"  // comment only\n{ /* block */ }", true},
        {"{} anything after the closing brace is not read ][", true},
        {"", false},
        {"   ", false},
        {"[]", false},
        {"styles: {}", false},
        {"{styles: {}, paths: {}}", true},
        {"{\"styles\": {}}", false},  // a quoted key is a string, not a key
        {"{styles: {}, unknown: {}}", false},
        {"{shapes: []}", false},  // an empty shape list
        {"{,,,styles: {,a: 1,,},}", true},
        {"{styles: {a: 1}}}", true},
        {"{styles: {a: identifier}}", false},
        {"{paths: {p: [[1, 2, 3]]}}", false},
        {"{paths: {p: [[1, 2, 3, 4, 5, 6, 7]]}}", false},
        {"{paths: {p: [[true], [1, 2], [false]]}}", false},  // a second closed flag
        {"{paths: {p: [[1, 2], [true], [3, 4]]}}", true},    // the flag may stand anywhere
        {"{paths: {p: []}}", true},
    };
    for (const Case& c : cases) {
        INFO(c.text);
        QumoRenderer r;
        CHECK(r.parse(c.text) == c.ok);
    }
}

TEST_CASE("an empty description renders nothing", "[icon][parser]") {
    QumoRenderer r;
    REQUIRE(r.parse("{}"));
    std::vector<uint8_t> pixels(16 * 16 * 4, 0xAB);
    REQUIRE(r.render(pixels.data(), 16, 64));
    CHECK(std::all_of(pixels.begin(), pixels.end(), [](uint8_t b) { return b == 0; }));
}

TEST_CASE("numbers: decimal, hexadecimal and quoted, read without the locale", "[icon][parser]") {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"1.5", 1.5},
        {"-2", -2},
        {"+3", 3},
        {".5", 0.5},
        {"5.", 5},
        {"1e3", 1000},
        {"1E-2", 0.01},
        {"-1.25e+2", -125},
        {"0x1F", 31},
        {"0X1f", 31},
        {"0xFFFFFFFFFF", 4294967295.0},  // saturates at 32 bits
        {"1e400", inf},
        {"-1e400", -inf},
        {"1e-400", 0},
        {"0.00000000000000000000000000000000000000000000000000000000001e-300", 0},
        {"1e", 1},       // the library conversion takes the longest number
        {"+-5", 0},      // no number at all
        {"5-3", 5},      // a sign counted from the second character
        {"\"12\"", 12},  // quoted digits are a number
        {"\"0x10\"", 16},
    };
    for (const Case& c : cases) {
        INFO(c.text);
        CHECK(numberThroughTranslation(c.text) == c.value);
    }
}

TEST_CASE("number parsing ignores a comma-decimal locale", "[icon][parser]") {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "ru_RU.UTF-8")) {
        ORVO_PEER_MISSING("the ru_RU.UTF-8 locale is not installed");
        return;
    }
    double value = numberThroughTranslation("2.75");
    std::setlocale(LC_NUMERIC, saved.c_str());
    CHECK(value == 2.75);
}

TEST_CASE("colours: a number truncated to its low 32 bits", "[icon][parser]") {
    struct Case {
        const char* text;
        uint32_t color;
    } cases[] = {
        {"0xFF0000FF", 0xFF0000FF}, {"4278190335", 0xFF0000FF}, {"4278190335.9", 0xFF0000FF},
        {"-1", 0xFFFFFFFF},         {"4294967296", 0},          {"1e30", 0},
    };
    for (const Case& c : cases) {
        INFO(c.text);
        QumoRenderer r;
        REQUIRE(parse(r, std::string("{styles: {s0: ") + c.text + "}}"));
        REQUIRE(r.internal().findStyle("s0"));
        CHECK(r.internal().findStyle("s0")->color == c.color);
    }
}

TEST_CASE("keys are recognised by their prefix", "[icon][parser]") {
    QumoRenderer r;
    REQUIRE(
        r.parse("{style_section: {s: 1}, paths_x: {p: [[0, 0], [1, 1]]},"
                " shapesAndMore: [{styleName: s, pathsList: [\"p\"], hinting_on: 1, lod_scale: [0, 255],"
                " transformation: [1, 0, 0, 1, 0, 0], translation_xy: [1, 2]}]}"));
    REQUIRE(r.internal().shapes.count() == 1);
    CHECK(r.internal().shapes[0]->hinting == 1);
    CHECK(r.internal().shapes[0]->ty == 2);
    QumoRenderer bad;
    CHECK_FALSE(bad.parse("{styles: {s: 1}, paths: {p: []}, shapes: [{style: s, path: [\"p\"]}]}"));
}

TEST_CASE("level of detail pairs", "[icon][parser]") {
    struct Case {
        const char* pair;
        bool ok;
        double min, max;
    } cases[] = {
        {"[0, 255]", true, 0, 4.0}, {"[64, 64]", true, 64 / 63.75, 64 / 63.75},
        {"[10, 5]", false, 0, 0},   {"[0, 256]", false, 0, 0},
        {"[-1, 5]", false, 0, 0},   {"[1]", false, 0, 0},
        {"[1, 2, 3]", false, 0, 0}, {"[2.9, 3.9]", true, 2 / 63.75, 3 / 63.75},
    };
    for (const Case& c : cases) {
        INFO(c.pair);
        QumoRenderer r;
        bool ok = parse(r, std::string("{styles: {s: 1}, ") + kSquare +
                               ", shapes: [{style: s, paths: [\"p\"], lod: " + c.pair + "}]}");
        CHECK(ok == c.ok);
        if (ok) {
            CHECK(r.internal().shapes[0]->lodMin == Approx(c.min));
            CHECK(r.internal().shapes[0]->lodMax == Approx(c.max));
        }
    }
}

TEST_CASE("transformers: kinds, arguments and their limits", "[icon][parser]") {
    struct Case {
        const char* list;
        bool ok;
        const char* dump;  // the transformers part of the shape line
    } cases[] = {
        {"[[stroke, 130, miter_join, round_cap, 4]]", true, " stroke[2.000000 0 2 4]"},
        {"[[\"s\", 128, \"miter_join_revert\", \"square\", 0]]", true, " stroke[0.000000 1 1 0]"},
        {"[[stroke, 0, bevel, b, 255]]", true, " stroke[-128.000000 3 0 255]"},
        {"[[stroke, 130, round_join]]", true, " stroke[2.000000 2 0 0]"},  // missing arguments stay zero
        {"[[stroke, 130, round_join, round_cap, 4, 5]]", false, ""},
        {"[[stroke, 256, round_join, round_cap, 4]]", false, ""},
        {"[[stroke, 130, round_join, x_cap, 4]]", false, ""},
        {"[[stroke, 130, 7, round_cap, 4]]", false, ""},
        {"[[contour, 126, miter_join_round, 8]]", true, " contour[-2.000000 4 8]"},
        {"[[contour, 300, round_join, 4]]", false, ""},
        {"[[contour, 130, round_join, 4, 1]]", false, ""},
        {"[[contour, 130, nojoin, 4]]", false, ""},
        {"[[affine, 1, 2, 3, 4, 5, 6, 7, x]]", true,
         " affine[1.000000 2.000000 3.000000 4.000000 5.000000 6.000000]"},
        {"[[affine, 1, 2, 3]]", true, " affine[1.000000 2.000000 3.000000 0.000000 0.000000 0.000000]"},
        {"[[affine, 1, x]]", false, ""},
        {"[[perspective, 1, 0, 0, 0, 1, 0, 0, 0, 1]]", true,
         " perspective[1.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 1.000000]"},
        {"[[affine, true]]", false, ""},
        {"[[affine, [1]]]", false, ""},
        {"[[warp, 1]]", false, ""},
        {"[[1, 2]]", false, ""},
        {"[stroke]", false, ""},
        {"[]", true, ""},
    };
    for (const Case& c : cases) {
        INFO(c.list);
        QumoRenderer r;
        bool ok = parse(r, std::string("{styles: {s: 1}, ") + kSquare +
                               ", shapes: [{style: s, paths: [\"p\"], transformers: " + c.list + "}]}");
        CHECK(ok == c.ok);
        if (ok) {
            std::string dump = icontest::dumpModel(r.internal());
            std::string tail = dump.substr(dump.find(" transformers") + 13);
            CHECK(tail == std::string(c.dump) + "\n");
        }
    }
}

TEST_CASE("two transformer lists of one shape are joined", "[icon][parser]") {
    QumoRenderer r;
    REQUIRE(
        parse(r, std::string("{styles: {s: 1}, ") + kSquare +
                     ", shapes: [{style: s, paths: [\"p\"], transformers: [[contour, 130, round_join, 4]],"
                     " transformers: [[stroke, 130, round_join, round_cap, 4]]}]}"));
    CHECK(r.internal().shapes[0]->transformers.count() == 2);
}

TEST_CASE("a shape takes 255 transformers at most, counted over all its lists", "[icon][parser]") {
    auto list = [](int n) {
        std::string text = "[";
        for (int i = 0; i < n; ++i) text += "[affine, 1, 0, 0, 1, 0, 0],";
        return text + "]";
    };
    QumoRenderer fits;
    REQUIRE(parse(fits, std::string("{styles: {s: 1}, ") + kSquare +
                            ", shapes: [{style: s, paths: [\"p\"], transformers: " + list(200) +
                            ", transformers: " + list(55) + "}]}"));
    CHECK(fits.internal().shapes[0]->transformers.count() == 255);
    QumoRenderer deep;
    CHECK_FALSE(parse(deep, std::string("{styles: {s: 1}, ") + kSquare +
                                ", shapes: [{style: s, paths: [\"p\"], transformers: " + list(200) +
                                ", transformers: " + list(56) + "}]}"));
    CHECK(std::string(deep.errorText().c_str()).find("a shape takes 255 transformers at most") !=
          std::string::npos);
}

TEST_CASE("gradient styles", "[icon][parser]") {
    struct Case {
        const char* object;
        bool ok;
        int type;
    } cases[] = {
        {"{type: linear, stop_colors: []}", true, 0},
        {"{type: \"circular\", stops: [[1, 0]]}", true, 1},
        {"{type: diamond, colors: [[1, 0]]}", true, 2},
        {"{type: conic, stop_colors: [[1, 0]]}", true, 3},
        {"{type: xy, stop_colors: [[1, 0]]}", true, 4},
        {"{type: sqrt_xy, stop_colors: [[1, 0]], transform: [1, 0, 0, 1, 0, 0]}", true, 5},
        {"{type: radial, stop_colors: [[1, 0]]}", false, 0},
        {"{type: linear}", false, 0},
        {"{stop_colors: [[1, 0]]}", false, 0},
        {"{type: linear, stop_colors: [[1, 0]], spread: pad}", false, 0},
        {"{type: linear, stop_colors: [[1]]}", false, 0},
        {"{type: linear, stop_colors: [[1, 0]], transform: [1, 0, 0, 1, 0]}", false, 0},
        {"{type: 5, stop_colors: [[1, 0]]}", false, 0},
    };
    for (const Case& c : cases) {
        INFO(c.object);
        QumoRenderer r;
        bool ok = parse(r, std::string("{styles: {g: ") + c.object + "}}");
        CHECK(ok == c.ok);
        if (ok) {
            Internal::Style* s = r.internal().findStyle("g");
            REQUIRE(s);
            REQUIRE(s->gradient);
            CHECK(s->gradient->type == c.type);
            CHECK(s->gradient->smooth == 1);
        }
    }
}

TEST_CASE("a translation moves the shape; zero keeps it", "[icon][parser]") {
    CHECK(numberThroughTranslation("5") == 5);
    CHECK(numberThroughTranslation("0") == 0);
    QumoRenderer r;
    REQUIRE(parse(
        r,
        std::string("{styles: {s: 1}, ") + kSquare +
            ", shapes: [{style: s, paths: [\"p\"], translation: [5, 0], transform: [2, 0, 0, 2, 1, 1]}]}"));
    // The translation is applied after the matrix, whatever their order in the text.
    CHECK(r.internal().shapes[0]->tx == 6);
    CHECK(r.internal().shapes[0]->sx == 2);
}

TEST_CASE("duplicate names keep their first definition", "[icon][parser]") {
    QumoRenderer r;
    REQUIRE(
        r.parse("{styles: {s: 0x11, s: 0x22}, paths: {p: [[1, 1], [2, 2]], p: [[9, 9], [8, 8], [7, 7]]},"
                " shapes: [{style: s, paths: [\"p\"]}]}"));
    CHECK(r.internal().styles.count() == 1);
    CHECK(r.internal().findStyle("s")->color == 0x11);
    CHECK(r.internal().findPath("p")->points.count() == 2);
    CHECK(r.internal().shapes[0]->style->color == 0x11);
}

TEST_CASE("styles and paths must precede the shapes that use them", "[icon][parser]") {
    QumoRenderer r;
    CHECK_FALSE(r.parse("{shapes: [{style: s, paths: []}], styles: {s: 1}}"));
    CHECK(r.internal().styles.count() == 0);
    // A second description adds to the first; shape references survive the
    // growth of the tables.
    QumoRenderer two;
    REQUIRE(parse(two, std::string("{styles: {s: 0x0000FFFF}, ") + kSquare +
                           ", shapes: [{style: s, paths: [\"p\"]}]}"));
    std::string more = "{styles: {";
    // Transparent colours: the second shape leaves the first one visible.
    for (int i = 0; i < 500; ++i) more += "x" + std::to_string(i) + ": " + std::to_string(i * 256) + ", ";
    more += "}, paths: {";
    for (int i = 0; i < 500; ++i) more += "q" + std::to_string(i) + ": [[0, 0], [1, 1]], ";
    more += "}, shapes: [{style: x499, paths: [\"q7\", \"p\"]}]}";
    REQUIRE(parse(two, more));
    Internal& m = two.internal();
    REQUIRE(m.shapes.count() == 2);
    CHECK(m.shapes[0]->style == m.findStyle("s"));
    CHECK(m.shapes[0]->style->color == 0x0000FFFF);
    CHECK(m.shapes[0]->paths[0] == m.findPath("p"));
    CHECK(m.shapes[1]->style->color == 499 * 256);
    CHECK(m.shapes[1]->paths[1] == m.findPath("p"));
    std::vector<uint8_t> pixels(16 * 16 * 4);
    REQUIRE(two.render(pixels.data(), 16, 64));
    CHECK(pixels[4 * (5 * 16 + 5)] == 255);  // blue of the first shape
}

TEST_CASE("what was read before an error stays in the model", "[icon][parser]") {
    QumoRenderer r;
    CHECK_FALSE(r.parse("{styles: {a: 1, b: 2}, paths: {p: [[0, 0]], q: [[1, 2, 3]]}}"));
    CHECK(r.internal().styles.count() == 2);
    CHECK(r.internal().paths.count() == 1);
}

TEST_CASE("tokens: comments, quoted texts, names", "[icon][parser]") {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"{styles: {s: 1 // line comment\n, t: 2}}", true},
        {"{styles: {s: 1 /* block */ t: 2}}", true},
        {"{styles: {s: 1}} /* unterminated block", true},
        {"{styles: {s: 1 /* unterminated block", false},  // the input ends inside the section
        {"{styles: {s: 1 / 2}}", false},
        {"{styles: {s: 1}/", false},
        {"{styles: {s: \"1\"}}", true},
        {"{styles: {s: \"1a\"}}", false},    // a string, which is no colour
        {"{styles: {s: \"1 2\"}}", false},   // a blank inside quotes
        {"{styles: {s: \"a\\b\"}}", false},  // a backslash inside quotes
        {"{styles: {s: \"abc}}", false},     // no closing quote
        {"{paths: {p: []}, shapes: [{style: \"\xD0\xB6\", paths: []}]}",
         false},                                              // UTF-8 is fine, the name unknown
        {"{styles: {s: 1}, shapes: [{style: \"\xD0", false},  // cut inside UTF-8
        {"{styles: {\xD0\xB6: 1}}", false},                   // a name starts with a letter or '_'
        {"{styles: {a\xD0\xB6: 1}}", false},                  // no UTF-8 inside a name
        {"{styles: {_a1: 1}}", true},
        {"{styles: {s: 1.2.3}}", false},
        {"{styles: {s: 1e5e}}", false},
        {"{styles: {s: 1x}}", false},
        {"{styles: {s: 1}, shapes: [{style: s, paths: [], hinting: TRUE}]}", true},
        {"{styles: {s: 1}, shapes: [{style: s, paths: [], hinting: False}]}", true},
        {"{styles: {s: 1}, shapes: [{style: s, paths: [], hinting: yes}]}", false},
        {"{styles: {s: 1}} trailing", true},
        {"{styles", false},           // a name that runs to the end of the input
        {"{styles :{s : 1}}", true},  // blanks before the colon
    };
    for (const Case& c : cases) {
        INFO(c.text);
        QumoRenderer r;
        CHECK(r.parse(c.text) == c.ok);
    }
}

TEST_CASE("shape name lists take quoted names, numbers and booleans only", "[icon][parser]") {
    QumoRenderer r;
    // A quoted path name is a string (here even a number), never a key.
    CHECK_FALSE(r.parse("{styles: {s: 1}, paths: {\"12\": [], p: []}"));
    QumoRenderer ok;
    REQUIRE(ok.parse(
        "{styles: {s: 1}, paths: {p: [], TRUE_x: []}, shapes: [{style: s, paths: [\"p\", \"p\"]}]}"));
    CHECK(ok.internal().shapes[0]->paths.count() == 2);
    QumoRenderer bad;
    CHECK_FALSE(bad.parse("{styles: {s: 1}, paths: {p: []}, shapes: [{style: s, paths: [p]}]}"));
}

TEST_CASE("parse errors name their line, column and offset", "[icon][parser]") {
    struct Case {
        const char* text;
        int offset;
        const char* line;
        const char* message;
    } cases[] = {
        {"", 0, "line 1, column 1", "must start with '{'"},
        {"{styles: {s: 1.2.3}}", 16, "line 1, column 17", "number"},
        {"{\n  styles: {\n    s: foo\n  }\n}", 21, "line 3, column 8", "colour number or a gradient"},
        {"{styles: {s: 1}, shapes: [{style: t, paths: []}]}", 34, "line 1, column 35", "unknown style"},
        {"{styles: {s: 1}, paths: {p: []}, shapes: [{style: s, paths: [\"p\", \"q\"]}]}", 66,
         "line 1, column 67", "unknown path"},
        {"{styles: {s: 1}, shapes: []}", 25, "line 1, column 26", "shape list is empty"},
        {"{styles: {s: \"a b\"}}", 15, "line 1, column 16", "blank"},
        {"{paths: {p: [[1, 2, 3]]}}", 13, "line 1, column 14", "2 or 6 numbers"},
        {"{styles: {s: 1}, shapes: [{style: s, lod: [9, 3]}]}", 37, "line 1, column 38", "minimum exceeds"},
        {"{sizes: {}}", 1, "line 1, column 2", "unknown section"},
        {"{styles: {s: 1 / 2}}", 15, "line 1, column 16", "comment"},
    };
    for (const Case& c : cases) {
        INFO(c.text);
        QumoRenderer r;
        REQUIRE_FALSE(r.parse(c.text));
        CHECK(r.errorOffset() == c.offset);
        std::string text = r.errorText().c_str();
        CHECK(text.find(c.line) == 0);
        CHECK(text.find(c.message) != std::string::npos);
    }
}

TEST_CASE("a path of one point or none draws nothing", "[icon][parser]") {
    QumoRenderer r;
    REQUIRE(
        r.parse("{styles: {s: 0x000000FF}, paths: {one: [[true], [32, 32]], none: []},"
                " shapes: [{style: s, paths: [\"one\", \"none\"]},"
                " {style: s, paths: [\"one\"], transformers: [[stroke, 140, round_join, round_cap, 4]]}]}"));
    std::vector<uint8_t> pixels(32 * 32 * 4, 1);
    REQUIRE(r.render(pixels.data(), 32, 128));
    CHECK(std::all_of(pixels.begin(), pixels.end(), [](uint8_t b) { return b == 0; }));
}

TEST_CASE("absurd numbers render without faults", "[icon][parser]") {
    const char* texts[] = {
        "{styles: {s: 0xFFFFFFFF}, paths: {p: [[true], [1e308, -1e308], [1e-308, 5, 1e300, 1e300, -1e300, "
        "3], [0, 1e200]]},"
        " shapes: [{style: s, paths: [\"p\"], transform: [1e300, 1e300, -1e300, 1e300, 1e300, 0]}]}",
        "{styles: {s: 0xFFFFFFFF}, paths: {p: [[true], [0, 0], [64, 0], [64, 64]]},"
        " shapes: [{style: s, paths: [\"p\"], transformers: [[perspective, 0, 0, 0, 0, 0, 0, 0, 0, 0],"
        " [stroke, 255, round_join, round_cap, 255]]}]}",
        "{styles: {g: {type: xy, transform: [0, 0, 0, 0, 0, 0], stop_colors: [[1, 0], [0xFFFFFFFF, "
        "99999999]]}},"
        " paths: {p: [[true], [0, 0], [64, 0], [64, 64]]},"
        " shapes: [{style: g, paths: [\"p\"], transformers: [[affine, 1e308, 0, 0, 1e308, 0, 0],"
        " [contour, 0, round_join, 255], [perspective, 1, 0, 1e-300, 0, 1, 0, 0, 0, 0]]}]}",
        "{styles: {g: {type: conic, transform: [1e-300, 0, 0, 1e-300, 0, 0], stop_colors: [[1, -5], [2, "
        "1e300]]}},"
        " paths: {p: [[true], [0, 0], [64, 0, 1e9, 1e9, -1e9, 1e9], [64, 64]]},"
        " shapes: [{style: g, paths: [\"p\"], hinting: 1}]}",
    };
    for (const char* text : texts) {
        INFO(text);
        QumoRenderer r;
        REQUIRE(r.parse(text));
        for (int size : {16, 64}) {
            std::vector<uint8_t> pixels(size_t(size) * size * 4);
            CHECK(r.render(pixels.data(), size, size * 4));
        }
    }
}
