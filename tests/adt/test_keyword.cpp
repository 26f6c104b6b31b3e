// Prefix keyword tables.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "common/keyword.h"

TEST_CASE("findPrefixKeyword finds the first keyword that starts the text", "[keyword]") {
    const char* const kinds[] = {"a", "p", "c", "s", nullptr};
    const char* const gradients[] = {"li", "ci", "di", "co", "xy", "sq", nullptr};
    struct Case {
        const char* const* table;
        const char* text;
        int expected;  // -1: no match
    } cases[] = {
        {kinds, "affine", 0},      {kinds, "perspective", 1}, {kinds, "contour", 2},
        {kinds, "stroke", 3},      {kinds, "s", 3},           {kinds, "Affine", -1},
        {kinds, "x", -1},          {gradients, "linear", 0},  {gradients, "circular", 1},
        {gradients, "diamond", 2}, {gradients, "conic", 3},   {gradients, "xy", 4},
        {gradients, "sqrt_xy", 5}, {gradients, "c", -1},      {gradients, "radial", -1},
    };
    for (const Case& c : cases) {
        INFO(c.text);
        int index = 77;
        bool found = core::findPrefixKeyword(adt::LongString(c.text), c.table, index);
        CHECK(found == (c.expected >= 0));
        CHECK(index == (c.expected >= 0 ? c.expected : 77));
    }
}

TEST_CASE("findPrefixKeyword: empty text, table order and the 255-entry limit", "[keyword]") {
    int index = 5;
    const char* const table[] = {"", "a", nullptr};
    CHECK_FALSE(core::findPrefixKeyword(adt::LongString(""), table, index));
    CHECK(index == 5);
    // An empty keyword is a prefix of every non-empty text.
    CHECK(core::findPrefixKeyword(adt::LongString("abc"), table, index));
    CHECK(index == 0);

    const char* const order[] = {"ab", "a", "abc", nullptr};
    CHECK(core::findPrefixKeyword(adt::LongString("abcd"), order, index));
    CHECK(index == 0);
    CHECK(core::findPrefixKeyword(adt::LongString("ax"), order, index));
    CHECK(index == 1);

    // Only the first 255 keywords are looked at.
    std::vector<std::string> words;
    for (int i = 0; i < 300; ++i) words.push_back("w" + std::to_string(i) + "_");
    std::vector<const char*> big;
    for (const auto& w : words) big.push_back(w.c_str());
    big.push_back(nullptr);
    CHECK(core::findPrefixKeyword(adt::LongString("w254_x"), big.data(), index));
    CHECK(index == 254);
    index = 9;
    CHECK_FALSE(core::findPrefixKeyword(adt::LongString("w255_x"), big.data(), index));
    CHECK(index == 9);
}
