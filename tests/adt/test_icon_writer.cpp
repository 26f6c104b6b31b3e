// Binary HVIF icons to icon descriptions: the exact layout, failures that
// leave the output alone, and the round trip through the parser. The
// fixtures and their expected models come from icons/make_hvif.py.
#include <catch2/catch.hpp>

#include <clocale>
#include <string>
#include <vector>

#include "common/icon_renderer.h"
#include "common/icon_writer.h"
#include "test_icon_model.h"
#include "test_icon_util.h"
#include "test_peers.h"

namespace {

adt::MemoryBuffer bufferOf(const std::vector<uint8_t>& bytes) {
    adt::MemoryBuffer b;
    if (!bytes.empty()) b.Assign(bytes.data(), uint32_t(bytes.size()));
    return b;
}

adt::MemoryBuffer fixture(const std::string& name) {
    std::string data = icontest::readFile(icontest::fixturePath("icons/" + name + ".hvif"));
    REQUIRE(!data.empty());
    return bufferOf(std::vector<uint8_t>(data.begin(), data.end()));
}

// A red style, one closed path of two points (one with controls), and a
// shape with hinting, a translation, a level of detail and a stroke.
std::vector<uint8_t> smallIcon() {
    return {
        'n',  'c',  'i',  'f',  1,    3,
        255,  0,    0,                                            // styles: opaque red
        1,    0x02, 2,                                            // paths: closed, two full points
        0x20, 0x20, 0x20, 0x20, 0x20, 0x20,                       // (0, 0), controls on the point
        0x2A, 0x34, 0x25, 0x25, 0x2F, 0x39,                       // (10, 20), in (5, 5), out (15, 25)
        1,    10,   0,    1,    0,    0x04 | 0x08 | 0x10 | 0x20,  // shapes: style 0, path 0, flags
        0x21, 0x22,                                               // translation (1, 2)
        0,    255,                                                // level of detail
        1,    23,   130,  0x21, 4,                                // a stroke: revert join, round cap
    };
}

const char* kSmallIconText =
    "{"
    "\n    styles:"
    "\n    {"
    "\n        s0: 0xFF0000FF,"
    "\n    },"
    "\n    paths:"
    "\n    {"
    "\n        p0: "
    "\n        ["
    "\n            [true],"
    "\n            [0, 0], "
    "\n            [10, 20, 5, 5, 15, 25], "
    "\n        ],"
    "\n    },"
    "\n    shapes:"
    "\n    ["
    "\n        {"
    "\n            style: \"s0\","
    "\n            paths: [\"p0\"],"
    "\n            hinting: true,"
    "\n            translation: [1, 2],"
    "\n            lod_scale: [0, 255],"
    "\n            transformers:"
    "\n            ["
    "\n                [\"stroke\", 130, \"miter_join_revert\", \"round_cap\", 4],"
    "\n            ]"
    "\n        },"
    "\n    ]"
    "\n}";

}  // namespace

TEST_CASE("the converter writes the fixed description layout", "[icon][writer]") {
    adt::LongString text;
    REQUIRE(hvifToQumo(bufferOf(smallIcon()), text));
    CHECK(std::string(text.c_str()) == kSmallIconText);
    REQUIRE(hvifToQumoText(bufferOf(smallIcon()), text));
    CHECK(std::string(text.c_str()) == kSmallIconText);
}

TEST_CASE("gradients, matrices and transformers in the description layout", "[icon][writer]") {
    std::vector<uint8_t> bytes = {
        'n',  'c',  'i',  'f',  2,    2,           1, 0x02 | 0x04, 2,  // circular, matrix, stops without
                                                                       // alpha
        0x40, 0,    0,    0,    0,    0,           0, 0,           0, 0x40, 0, 0,    0,    0,
        0,    0,    0,    0,                        // [1, 0, 0, 1, 0, 0]
        0,    0x00, 0x3E, 0x00,                     // offset 0, dark green
        255,  255,  128,  0,                        // offset 255, orange
        5,    0x7F,                                 // opaque grey
        1,    0x08, 1,    0x20, 0x20,               // an open path of one point
        1,    10,   1,    1,    0,    0x02 | 0x10,  // style 1, path 0, matrix and transformers
        0x3E, 0,    0,    0,    0,    0,           0, 0,           0, 0x3E, 0, 0,    0x41, 0,
        0,    0xC0, 0,    0,  // [0.5, 0, 0, 0.5, 1.5, -1]
        3,    20,   0x40, 0,    0,    0,           0, 0,           0, 0,    0, 0x40, 0,    0,
        0,    0,    0,    0,    0,    0,  // affine identity
        21,   120,  3,    2,              // contour
        22,   0x40, 0,    0,    0,    0,           0, 0,           0, 0,    0, 0,    0,    0x40,
        0,    0,    0,    0,    0,    0,           0, 0,           0, 0,    0, 0x40, 0,    0,
    };
    adt::LongString text;
    REQUIRE(hvifToQumo(bufferOf(bytes), text));
    CHECK(std::string(text.c_str()) ==
          "{"
          "\n    styles:"
          "\n    {"
          "\n        s0: "
          "\n        {"
          "\n            type: \"circular\","
          "\n            transform: [1, 0, 0, 1, 0, 0],"
          "\n            stop_colors: [ [0x003E00FF, 0], [0xFF8000FF, 255] ]"
          "\n        },"
          "\n        s1: 0x7F7F7FFF,"
          "\n    },"
          "\n    paths:"
          "\n    {"
          "\n        p0: "
          "\n        ["
          "\n            [false],"
          "\n            [0, 0], "
          "\n        ],"
          "\n    },"
          "\n    shapes:"
          "\n    ["
          "\n        {"
          "\n            style: \"s1\","
          "\n            paths: [\"p0\"],"
          "\n            transform: [0.5, 0, 0, 0.5, 1.5, -1],"
          "\n            transformers:"
          "\n            ["
          "\n                [\"affine\", 1, 0, 0, 1, 0, 0],"
          "\n                [\"contour\", 120, \"bevel_join\", 2],"
          "\n                [\"perspective\", 1, 0, 0, 0, 1, 0, 0, 0, 1],"
          "\n            ]"
          "\n        },"
          "\n    ]"
          "\n}");
    QumoRenderer r;
    CHECK(r.parse(text));
}

TEST_CASE("converted fixtures parse back to their expected models", "[icon][writer]") {
    auto name = GENERATE(as<std::string>{}, "basic", "gradients", "skips");
    INFO(name);
    adt::LongString text;
    REQUIRE(hvifToQumo(fixture(name), text));
    QumoRenderer r;
    INFO(text.c_str());
    REQUIRE(r.parse(text));
    CHECK(icontest::dumpModel(r.internal()) ==
          icontest::readFile(icontest::fixturePath("icons/" + name + ".model")));
    // And the result draws.
    std::vector<uint8_t> pixels(32 * 32 * 4);
    CHECK(r.render(pixels.data(), 32, 128));
}

TEST_CASE("the converter's numbers ignore a comma-decimal locale", "[icon][writer]") {
    adt::LongString expected;
    REQUIRE(hvifToQumo(fixture("basic"), expected));
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "ru_RU.UTF-8")) {
        ORVO_PEER_MISSING("the ru_RU.UTF-8 locale is not installed");
        return;
    }
    adt::LongString text;
    bool ok = hvifToQumo(fixture("basic"), text);
    std::setlocale(LC_NUMERIC, saved.c_str());
    REQUIRE(ok);
    CHECK(std::string(text.c_str()) == expected.c_str());
}

TEST_CASE("every cut of a valid icon is refused and leaves the text as it was", "[icon][writer]") {
    auto name = GENERATE(as<std::string>{}, "basic", "gradients", "skips");
    adt::MemoryBuffer whole = fixture(name);
    for (uint32_t n = 0; n < whole.Size(); ++n) {
        INFO(name << " cut at " << n);
        adt::MemoryBuffer cut;
        if (n) cut.Assign(whole.Data(), n);
        adt::LongString text("unchanged");
        REQUIRE_FALSE(hvifToQumo(cut, text));
        REQUIRE(text == "unchanged");
    }
}

TEST_CASE("malformed icons are refused", "[icon][writer]") {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"magic", {'n', 'c', 'i', 'g', 1, 5, 0, 1, 0x08, 0, 1, 10, 0, 0, 0}},
        {"no styles", {'n', 'c', 'i', 'f', 0, 1, 0x08, 0, 1, 10, 0, 0, 0}},
        {"no paths", {'n', 'c', 'i', 'f', 1, 5, 0, 0, 1, 10, 0, 0, 0}},
        {"no shapes", {'n', 'c', 'i', 'f', 1, 5, 0, 1, 0x08, 0, 0}},
        {"style index", {'n', 'c', 'i', 'f', 1, 5, 0, 1, 0x08, 0, 1, 10, 1, 0, 0}},
        {"path index", {'n', 'c', 'i', 'f', 1, 5, 0, 1, 0x08, 0, 1, 10, 0, 1, 1, 0}},
        {"gradient type", {'n', 'c', 'i', 'f', 1, 2, 6, 0, 0, 1, 0x08, 0, 1, 10, 0, 0, 0}},
        {"contour join", {'n', 'c', 'i', 'f', 1, 5, 0, 1, 0x08, 0, 1, 10, 0, 0, 0x10, 1, 21, 128, 5, 4}},
        {"stroke join", {'n', 'c', 'i', 'f', 1, 5, 0, 1, 0x08, 0, 1, 10, 0, 0, 0x10, 1, 23, 128, 0x05, 4}},
        {"stroke cap", {'n', 'c', 'i', 'f', 1, 5, 0, 1, 0x08, 0, 1, 10, 0, 0, 0x10, 1, 23, 128, 0x30, 4}},
        {"skip past the end", {'n', 'c', 'i', 'f', 1, 5, 0, 1, 0x08, 0, 2, 10, 0, 0, 0, 99, 10, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        adt::LongString text("kept");
        CHECK_FALSE(hvifToQumo(bufferOf(c.bytes), text));
        CHECK(text == "kept");
    }
    // The same icon without its fault converts.
    adt::LongString text;
    CHECK(hvifToQumo(
        bufferOf({'n', 'c', 'i', 'f', 1, 5, 0, 1, 0x08, 0, 1, 10, 0, 0, 0x10, 1, 23, 128, 0x24, 4}), text));
}

TEST_CASE("items of unknown types are skipped by their length", "[icon][writer]") {
    // Style 0 is unknown; style 1 keeps its number.
    std::vector<uint8_t> bytes = {'n', 'c', 'i', 'f',  2,  77, 2, 0,    0xAA, 0xBB, 5, 9, 1,  0x08, 0, 2,
                                  50,  1,   0,   0xCC, 10, 1,  0, 0x10, 2,    99,   0, 0, 21, 128,  2, 4};
    adt::LongString text;
    REQUIRE(hvifToQumo(bufferOf(bytes), text));
    std::string t = text.c_str();
    CHECK(t.find("s0") == std::string::npos);
    CHECK(t.find("\n        s1: 0x090909FF,") != std::string::npos);
    CHECK(t.find("[\"contour\", 128, \"round_join\", 4],") != std::string::npos);
    CHECK(t.find("99") == std::string::npos);
    QumoRenderer r;
    CHECK(r.parse(text));
}
