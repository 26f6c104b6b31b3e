// The program's fonts on screen: a Cyrillic pangram in the built-in
// families, the metric-compatible "Arial", real and synthesized styles and
// a line turned by 90 degrees, drawn by the toolkit through the font table
// and the GL text caches at pixel scales 1 and 2.
#include <catch2/catch.hpp>

#include <cstring>
#include <string>

#include "font_test_util.h"
#include "gui/fltk/Enumerations.h"
#include "gui/fltk/fl_draw.h"
#include "gui_test_util.h"
#include "harness/golden.h"

using fonttest::ConfFolder;
using fonttest::FontWorld;

TEST_CASE("Pangram in every family and style", "[fonts][golden]") {
    // "Arial" is Liberation Sans through fontconfig's alias.
    adt::LongString arialFile;
    static const char* const kLiberation[] = {"Liberation Sans", nullptr};
    if (!platform::metricCompatibleFile("Arial", kLiberation, false, false, arialFile)) {
        if (sandbox::peersRequired()) FAIL("fonts-liberation2 is missing");
        WARN("fonts-liberation2 is missing: the picture is not compared");
        return;
    }
    guitest::GlWindow::instance();
    // A family with the regular style only, so its bold and italic are made
    // from it.
    ConfFolder folder("[PTS55E.ttf]\nname=Synth\n");
    FontWorld world(folder.path());
    gui::startFonts(folder.path().c_str());
    FontFileCache::instance().serverConfSettled = true;
    FontFileCache::loadSystemFonts();

    static const char* const kPangram = "Съешь же ещё этих мягких французских булок, да выпей чаю";
    struct Row {
        const char* family;
        int style;
    };
    static const Row kRows[] = {
        {"system", 0}, {"system", FontStyleBold}, {"system", FontStyleItalic}, {"system", FontStyleBold | FontStyleItalic},
        {"lato", 0},   {"lato", FontStyleBold},   {"Arial", 0},             {"Arial", FontStyleBold},
        {"Synth", 0},  {"Synth", FontStyleBold},  {"Synth", FontStyleItalic},
    };
    constexpr int kW = 470, kH = 330;
    for (int scale : {1, 2}) {
        guitest::Frame frame(scale);
        gui::changePixelScale(scale);
        fl_color(FL_BLACK);
        int y = 18;
        for (const Row& row : kRows) {
            fl_font(TableFont::obtainIndex(row.family, 10, row.style), 10);
            fl_draw(kPangram, 8, y);
            y += 20;
        }
        fl_font(TableFont::obtainIndex("system", 12, 0), 12);
        static const char kTurned[] = "Пангр 90°";
        fl_draw(90, kTurned, int(sizeof kTurned - 1), 450, 40);
        const std::string png = frame.window.screenshot(0, 0, kW, kH);
        CHECK(guitest::compareGolden(guitest::goldenDir(), "fonts_pangram_" + std::to_string(scale), png) == "");
    }
    // Every synthesized request is noted, the real styles are not.
    bool synthBold = false, systemBold = false;
    for (const FontFileType::MissingFont& m : FontFileType::missingFonts()) {
        synthBold = synthBold || (m.name == "synth" && m.style == 1);
        systemBold = systemBold || (m.name == "system" && m.style == 1);
    }
    CHECK(synthBold);
    CHECK_FALSE(systemBold);
    gui::changePixelScale(1);
}
