// While a wait window exists, the fonts a font export could not find are
// reported as log lines of its current task (the newest window's, when
// several exist); without a window the report waits.
#include <catch2/catch.hpp>

#include <string>

#include "adt/adt_tagged.h"
#include "gui/font_descriptors.h"
#include "gui/font_loaders.h"
#include "wait_window_test_util.h"

using namespace waitwin;

namespace {

const std::string kReportLines =
    "Не удалось экспортировать ряд шрифтов. Необходимо установить их в систему.\n"
    "Шрифт: arial (жирный)";

// An export just done, with one font it could not find.
struct ExportWithMissingFont {
    adt::MemoryBuffer out;
    ExportWithMissingFont() {
        FontFileType::resetLoadersForTesting();
        FontFileType::noteMissing("Arial", 1);
        adt::TaggedBufferWriter writer(out);
        FontFileType::exportFontFiles(writer);
    }
    ~ExportWithMissingFont() { FontFileType::resetLoadersForTesting(); }
};

}  // namespace

TEST_CASE("The missing fonts of an export go to the wait window's current task", "[wait_window][fonts]") {
    WaitScene s;
    ExportWithMissingFont exported;

    SECTION("without a wait window the report waits") {
        CHECK(FontFileType::installedWaitTaskLines() == nullptr);
        FontFileType::reportMissingFonts();
        CHECK(FontFileType::fontsExported);
    }
    SECTION("the shown task takes the lines; the window's end takes the hook") {
        s.startBase(1);
        gui::WaitWindow* w = s.window();
        REQUIRE(w);
        CHECK(FontFileType::installedWaitTaskLines() != nullptr);
        FontFileType::reportMissingFonts();
        CHECK(w->logText() == kReportLines);
        CHECK(w->logOpen());
        CHECK_FALSE(FontFileType::fontsExported);
        s.deps->finishTask();
        CHECK(s.window() == nullptr);
        CHECK(FontFileType::installedWaitTaskLines() == nullptr);
    }
    SECTION("the newest window takes them, the older one once the newest is gone") {
        s.startBase(1);
        gui::WaitWindow* older = s.window();
        REQUIRE(older);
        gui::WaitWindowDependencies ownSet(0);
        ownSet.tasks().replaceIdle(1);
        ownSet.tasks().current()->start(0);
        auto* newer = dynamic_cast<gui::WaitWindow*>(ownSet.listener().window);
        REQUIRE(newer);
        FontFileType::reportMissingFonts();
        CHECK(newer->logText() == kReportLines);
        CHECK(std::string(older->logText()).empty());

        ownSet.finishTask();
        CHECK(ownSet.listener().window == nullptr);
        REQUIRE(FontFileType::installedWaitTaskLines() != nullptr);
        adt::TaggedBufferWriter writer(exported.out);
        FontFileType::exportFontFiles(writer);
        FontFileType::reportMissingFonts();
        CHECK(older->logText() == kReportLines);
    }
}
