// In-place list data: filtering by substring with the highlight on the
// first item that starts with the filter, the prefix search with its
// wrap-around pass, the time-sliced search against the main-loop iteration
// start, the field's list interface, pick lists and the font list; checked
// against grep on the same texts.
#include <catch2/catch.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "gui/fltk/fl_draw.h"
#include "gui/inplace_list_pick.h"
#include "gui/theme_settings.h"
#include "gui_test_util.h"
#include "inplace_test_util.h"
#include "platform/child_process.h"
#include "sandbox_util.h"
#include "style_test_util.h"
#include "test_peers.h"

using namespace guitest;

namespace {

std::vector<std::string> shownTexts(gui::InplaceListData& list) {
    std::vector<std::string> out;
    adt::LongString t;
    for (int i = 0; i < list.count(); ++i) {
        list.text(i, t);
        out.push_back(str(t));
    }
    return out;
}

adt::SharedPtr<gui::TextInplaceListData> filterableList(const std::vector<std::string>& texts) {
    adt::SharedPtr<gui::TextInplaceListData> list(new gui::TextInplaceListData(listTexts(texts)));
    list->_filterable = true;
    return list;
}

}  // namespace

TEST_CASE("text lists filter by substring and highlight the first item starting with the filter",
          "[inplace][list]") {
    auto list = filterableList({"xab", "abc", "b"});
    const int version = list->_version;
    list->setFilter("ab");
    CHECK(list->isFiltered());
    CHECK(shownTexts(*list) == std::vector<std::string>{"xab", "abc"});
    CHECK(list->_highlightIndex == 1);
    CHECK(list->_version == version + 1);
    adt::LongString filter;
    list->filterText(filter);
    CHECK(str(filter) == "ab");

    SECTION("the same filter again changes nothing") {
        list->setFilter("ab");
        CHECK(list->_version == version + 1);
    }
    SECTION("no item starting with the filter highlights the first passing one") {
        list->setFilter("b");
        CHECK(shownTexts(*list) == std::vector<std::string>{"xab", "abc", "b"});
        CHECK(list->_highlightIndex == 2);
        list->setFilter("x");
        CHECK(list->_highlightIndex == 0);
    }
    SECTION("the filter is case-sensitive; nothing passing empties the list and still counts as a change") {
        list->setFilter("AB");
        CHECK(list->count() == 0);
        CHECK(list->_version == version + 2);
    }
    SECTION("an empty filter or clearFilter shows everything again") {
        list->setFilter("");
        CHECK_FALSE(list->isFiltered());
        CHECK(list->count() == 3);
        list->setFilter("ab");
        list->clearFilter();
        CHECK(list->count() == 3);
    }
    SECTION("text and setText go through the filter") {
        list->setText(1, "abz");
        CHECK(str(list->_items[1]) == "abz");
        CHECK_THROWS_AS(list->text(2, filter), adt::Exception);
    }
    SECTION("items changed by the owner are filtered again when next read") {
        list->_items.add(adt::LongString("cab"));
        list->itemsChanged();
        CHECK(list->count() == 3);
        CHECK(list->_version == version + 2);
    }
}

TEST_CASE("a list that is not filterable ignores filters", "[inplace][list]") {
    gui::TextInplaceListData list(listTexts({"xab", "abc", "b"}));
    list.setFilter("ab");
    CHECK_FALSE(list.isFiltered());
    CHECK(list.count() == 3);
    CHECK(list._version == 0);
}

TEST_CASE("a list from C strings keeps at most 1024 of them", "[inplace][list]") {
    std::vector<std::string> texts(1100);
    std::vector<const char*> pointers;
    for (size_t i = 0; i < texts.size(); ++i) {
        texts[i] = "item " + std::to_string(i);
        pointers.push_back(texts[i].c_str());
    }
    pointers.push_back(nullptr);
    gui::TextInplaceListData list(pointers.data());
    CHECK(list.count() == 1024);
    CHECK(gui::TextInplaceListData(static_cast<const char* const*>(nullptr)).count() == 0);
}

TEST_CASE("findPrefix searches from the current item, then wraps around", "[inplace][list]") {
    CountingList list({"x", "y", "bat", "z", "w", "q", "r", "s"});
    list._currentIndex = 5;
    adt::LongString out;
    CHECK(list.findPrefix("ba", out, true) == 2);
    CHECK(str(out) == "bat");
    // 5..7 in the first pass, 0..2 in the second, then the match's text.
    CHECK(list.reads == std::vector<int>{5, 6, 7, 0, 1, 2, 2});

    SECTION("a match after the current item comes first") {
        list.texts[6] = "bar";
        CHECK(list.findPrefix("ba", out, true) == 6);
    }
    SECTION("without a match in an unfiltered list: -1") {
        CHECK(list.findPrefix("nothing", out, true) == -1);
    }
    SECTION("an empty text: an empty item in the first pass, else the first item of the second") {
        CHECK(list.findPrefix("", out, true) == 0);
        list.texts[1] = "";
        CHECK(list.findPrefix("", out, true) == 0);
        list.texts[6] = "";
        CHECK(list.findPrefix("", out, true) == 6);
        list._currentIndex = -1;
        list.texts[6] = "six";
        list.texts[1] = "one";
        CHECK(list.findPrefix("", out, true) == -1);
    }
    SECTION("a current index past the end starts the second pass over the whole list") {
        list._currentIndex = 99;
        CHECK(list.findPrefix("z", out, true) == 3);
    }
}

TEST_CASE("findPrefix without case compares lower-cased texts", "[inplace][list]") {
    CountingList list({"Ёлка", "Apple", "\xE2\x84\xAA" "elvin", "ab\x80x"});
    adt::LongString out;
    CHECK(list.findPrefix("ёЛ", out, false) == 0);
    CHECK(list.findPrefix("ёЛ", out, true) == -1);
    CHECK(list.findPrefix("aPP", out, false) == 1);
    // The Kelvin sign lower-cases to a one-byte "k".
    CHECK(list.findPrefix("KEL", out, false) == 2);
    // The lower-casing drops a stray continuation byte.
    CHECK(list.findPrefix("abx", out, false) == 3);
    CHECK(list.findPrefix("ab\x80", out, true) == 3);
}

TEST_CASE("findPrefix in a filtered list without a match answers item 0", "[inplace][list]") {
    auto list = filterableList({"xab", "abc", "b"});
    list->setFilter("ab");
    adt::LongString out;
    CHECK(list->findPrefix("zzz", out, false) == 0);
    CHECK(str(out) == "xab");
    list->setFilter("qqq");
    CHECK(list->findPrefix("zzz", out, false) == -1);
}

TEST_CASE("the step search gives way after 100 ms of the iteration and resumes at the same item",
          "[inplace][list][clock]") {
    FakeListClock clock;
    std::vector<std::string> texts(300, "item");
    texts[250] = "match";
    CountingList list(texts);
    adt::LongString out;
    int index = -2;

    SECTION("a fast search finishes within the slice") {
        CHECK(list.findPrefixStep("match", out, true, index) == 0);
        CHECK(index == 250);
        CHECK(str(out) == "match");
        // The phase and position stay on the match for the same version.
        CHECK(list._searchPhase == 1);
        CHECK(list._searchPos == 250);
    }
    SECTION("past the slice it answers 1 and continues where it stopped") {
        clock.step() = 30;
        CHECK(list.findPrefixStep("match", out, true, index) == 1);
        const int stoppedAt = list._searchPos;
        CHECK(stoppedAt > 0);
        CHECK(stoppedAt < 250);
        CHECK(list.reads.size() == size_t(stoppedAt));
        // Within the same iteration it gives way at once.
        CHECK(list.findPrefixStep("match", out, true, index) == 1);
        CHECK(list._searchPos == stoppedAt);
        list.reads.clear();
        clock.step() = 0;
        clock.newIteration();
        CHECK(list.findPrefixStep("match", out, true, index) == 0);
        CHECK(index == 250);
        REQUIRE_FALSE(list.reads.empty());
        CHECK(list.reads.front() == stoppedAt);
    }
    SECTION("a change of the list restarts the search") {
        clock.step() = 30;
        REQUIRE(list.findPrefixStep("match", out, true, index) == 1);
        REQUIRE(list._searchPos > 10);
        list.setText(10, "match");
        clock.step() = 0;
        clock.newIteration();
        CHECK(list.findPrefixStep("match", out, true, index) == 0);
        CHECK(index == 10);
    }
    SECTION("no match anywhere: -1 and idle again, after both passes") {
        list._currentIndex = 100;
        list.reads.clear();
        CHECK(list.findPrefixStep("none", out, true, index) == 0);
        CHECK(index == -1);
        CHECK(list._searchPhase == 0);
        CHECK(list.reads.size() == 300);
        CHECK(list.reads.front() == 100);
    }
    SECTION("the second pass runs up to the current item") {
        list._currentIndex = 251;
        CHECK(list.findPrefixStep("match", out, true, index) == 0);
        CHECK(index == 250);
        CHECK(list._searchPhase == 2);
    }
}

TEST_CASE("the list serves the edit field's list interface", "[inplace][list]") {
    auto list = filterableList({"Apple", "apricot", "banana"});
    gui::InplaceListData& field = *list;
    list->_currentIndex = 2;
    CHECK(field.currentIndex() == 2);
    field.setPendingIndex(1);
    CHECK(list->_chosenIndex == 1);
    CHECK(field.pendingIndex() == 1);
    CHECK(field.isFreeText());
    list->_filterable = false;
    CHECK_FALSE(field.isFreeText());
    CHECK(str(field.itemText(0)) == "Apple");
    CHECK(field.itemText(3).IsEmpty());
    CHECK(field.itemText(-1).IsEmpty());
    adt::LongString found;
    list->_currentIndex = -1;
    CHECK(field.search("ap", 0, found) == 0);
    CHECK(field.search("ap", 1, found) == 1);
    CHECK(str(found) == "apricot");
}

TEST_CASE("the font list puts recent fonts first", "[inplace][list]") {
    gui::FontSchemeEditorInplaceListData fonts;
    fonts._allFonts = listTexts({"Arial", "Tahoma", "Verdana"});
    fonts._maxRecent = 2;
    fonts.addRecent("Tahoma");
    fonts.addRecent("Verdana");
    CHECK(shownTexts(fonts) == std::vector<std::string>{"Verdana", "Tahoma", "Arial", "Tahoma", "Verdana"});
    fonts.addRecent("Tahoma");
    CHECK(shownTexts(fonts)[0] == "Verdana");
    fonts.addRecent("Arial");
    CHECK(shownTexts(fonts) == std::vector<std::string>{"Arial", "Verdana", "Arial", "Tahoma", "Verdana"});
    adt::LongString out;
    fonts._currentIndex = 1;
    CHECK(fonts.findPrefix("Ar", out, true) == 2);
    fonts.setText(4, "Courier");
    CHECK(str(fonts.fontAt(4)) == "Courier");
    CHECK_THROWS_AS(fonts.fontAt(5), adt::Exception);
}

TEST_CASE("list sizes follow the font, the icons and the theme's list paddings", "[inplace][list]") {
    ThemeSettingsGuard theme;
    useInitialThemeSettings();
    GlWindow::instance();
    fl_font(0, 14);
    const int lineHeight = fl_height();
    const theme::ThemeSettings& t = theme::settings();
    const int padding = t.derived.cellPaddingH + t.cellPadding.left;

    gui::TextInplaceListData texts(listTexts({"i", "WWWWWWWW", "ii"}));
    CHECK(texts.rowHeight() == lineHeight + 4);
    const int wide = texts.listWidth(3);
    // Only the first maxRows items count.
    CHECK(texts.listWidth(1) < wide);
    CHECK(texts.listWidth(1) >= padding);

    gui::PickListData pick;
    gui::InplaceListItem plain;
    plain.text = "Label";
    pick._items.add(plain);
    const int plainWidth = pick.listWidth(0);
    CHECK(plainWidth == int(std::lround(fl_width("Label"))) + padding);
    gui::InplaceListItem iconic = plain;
    iconic.iconId = 7;
    iconic.indent = 10;
    pick._items.add(iconic);
    CHECK(pick.listWidth(0) == plainWidth + 16 + 2 + 10);
    pick._iconSize = 2;
    CHECK(pick.listWidth(0) == plainWidth + 32 + 2 + 10);
    CHECK(pick.rowHeight() == std::max(32, lineHeight) + t.derived.cellPaddingV);
    pick._iconSize = 0;
    CHECK(pick.rowHeight() == std::max(16, lineHeight) + t.derived.cellPaddingV);
    // The font of the list is left as it was.
    CHECK(fl_size() == 14);
    gui::InplaceListItem whole;
    pick.item(1, whole);
    CHECK(whole.iconId == 7);
    CHECK(whole.indent == 10);
}

TEST_CASE("filters and prefix searches agree with grep on the same texts", "[inplace][list][peer]") {
    int32_t exitCode = 0;
    adt::StringBuffer probe;
    char* const versionArgs[] = {const_cast<char*>("grep"), const_cast<char*>("--version"), nullptr};
    if (platform::runForOutput("grep", versionArgs, 10000, probe, exitCode) != 0 || exitCode != 0) {
        ORVO_PEER_MISSING("grep");
        return;
    }
    // Texts of Latin and Cyrillic syllables, repeated often enough that
    // filters match several items.
    static const char* const kSyllables[] = {"ab", "ра", "c", "ёж", "ba", "Ab", "ка", "x"};
    std::vector<std::string> texts;
    uint32_t seed = 12345;
    for (int i = 0; i < 400; ++i) {
        std::string t;
        const int parts = 1 + int(seed % 5);
        for (int k = 0; k < parts; ++k) {
            seed = seed * 1103515245u + 12345u;
            t += kSyllables[(seed >> 16) % 8];
        }
        texts.push_back(t);
    }
    sandbox::TempDir dir;
    REQUIRE_FALSE(dir.path().empty());
    const std::string file = dir / "items.txt";
    std::string content;
    for (const std::string& t : texts) content += t + "\n";
    sandbox::writeText(file, content);

    // The 0-based indexes of the lines grep prints with -n.
    auto grepLines = [&](std::vector<std::string> options, const std::string& pattern) {
        std::vector<std::string> args = {"grep", "-n"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back("-e");
        args.push_back(pattern);
        args.push_back("--");
        args.push_back(file);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        adt::StringBuffer output;
        int32_t code = 0;
        REQUIRE(platform::runForOutput("grep", argv.data(), 10000, output, code) == 0);
        std::vector<int> lines;
        const std::string text(output.c_str(), size_t(output.Length()));
        for (size_t at = 0; at < text.size();) {
            const size_t eol = text.find('\n', at);
            lines.push_back(std::stoi(text.substr(at, text.find(':', at) - at)) - 1);
            at = eol == std::string::npos ? text.size() : eol + 1;
        }
        return lines;
    };

    auto list = filterableList(texts);
    for (const char* filter : {"ab", "ра", "ёжка", "bab", "Ab", "zz", "c"}) {
        INFO("filter " << filter);
        list->setFilter(filter);
        std::vector<int> passing(list->_filtered.begin(), list->_filtered.end());
        CHECK(passing == grepLines({"-F"}, filter));
    }
    list->clearFilter();
    for (const char* typed : {"ab", "раc", "ёж", "x", "bax", "Abab", "q"}) {
        INFO("prefix " << typed);
        adt::LongString out;
        const int found = list->findPrefix(typed, out, true);
        const std::vector<int> first = grepLines({"-m1"}, std::string("^") + typed);
        CHECK(found == (first.empty() ? -1 : first[0]));
    }
}
