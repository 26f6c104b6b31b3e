// Roman numerals from the shared parts table and the script packages'
// native-function tables.
#include <catch2/catch.hpp>

#include <set>
#include <string>

#include "gui/static_tables.h"

TEST_CASE("Roman numerals in lower case, '?' below one", "[static_tables]") {
    struct Case {
        int n;
        const char* text;
    };
    const Case cases[] = {
        {0, "?"},   {-5, "?"},        {1, "i"},          {4, "iv"},         {9, "ix"},
        {14, "xiv"}, {40, "xl"},      {1999, "mcmxcix"}, {3999, "mmmcmxcix"}, {4000, "mmmm"},
    };
    for (const Case& c : cases) {
        INFO(c.n);
        CHECK(std::string(gui::romanNumeral(c.n).c_str()) == c.text);
    }
}

TEST_CASE("Script packages' native-function tables", "[static_tables]") {
    struct Case {
        const char* package;
        int count;
        const char* first;
        const char* last;
        int lastArguments;
    };
    for (const Case& c : {Case{"Colors", 5, "colorName", "colorToRgb", 1},
                          Case{"Crypto", 15, "createDigest", "verifySign", gui::kScriptAnyArgumentCount},
                          Case{"Dates", 68, "currentDate", "daysInHalfYear", 1}}) {
        const gui::ScriptNativeTable* table = gui::scriptNativeTable(c.package);
        REQUIRE(table);
        CHECK(table->count == c.count);
        CHECK(std::string(table->entries[0].name) == c.first);
        CHECK(std::string(table->entries[c.count - 1].name) == c.last);
        CHECK(table->entries[c.count - 1].argumentCount == c.lastArguments);
        // Each name is registered once.
        std::set<std::string> names;
        for (int i = 0; i < table->count; ++i) names.insert(table->entries[i].name);
        CHECK(int(names.size()) == c.count);
    }
    CHECK(gui::scriptNativeTable("Files") == nullptr);
    CHECK(gui::scriptNativeTable(nullptr) == nullptr);
    const gui::ScriptNativeTable* dates = gui::scriptNativeTable("Dates");
    CHECK(std::string(dates->entries[47].name) == "datePeriodToString");
    CHECK(dates->entries[47].argumentCount == 4);
}
