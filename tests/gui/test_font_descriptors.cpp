// Font descriptions: pixel sizes, the built-in families and their tuning,
// the local "font.ini" with its default, font, alias and raster sections,
// and resolution with synthesized styles and the missing-font list.
#include <catch2/catch.hpp>

#include <string>

#include "font_test_util.h"
#include "test_helpers.h"
#include "gui/font_descriptors.h"
#include "gui/font_loaders.h"

using namespace FontFileType;
using fonttest::ConfFolder;
using fonttest::FontWorld;

namespace {

// Loads the built-in descriptions and the given font.ini.
struct Loaded {
    explicit Loaded(const std::string& ini) : conf(ini), world(conf.path()) { FontFileCache::loadSystemConf(); }
    ConfFolder conf;
    FontWorld world;
};

std::vector<std::string> missingList() {
    std::vector<std::string> out;
    for (const MissingFont& m : missingFonts()) out.push_back(str(m.name) + "/" + std::to_string(m.style));
    return out;
}

}  // namespace

TEST_CASE("Point sizes become pixel sizes with dpi, height scale and pixel scale", "[fonts][descriptors]") {
    struct Case {
        int size, dpi;
        double yScale;
        int pixelScale;
        double pixels;
    };
    const Case cases[] = {
        {9, 96, 1, 1, 12}, {10, 96, 1, 1, 13}, {11, 96, 1, 1, 15}, {10, 96, 1.05, 1, 13},
        {10, 96, 1, 2, 26}, {12, 72, 1, 1, 12}, {0, 96, 1, 1, 0},  {-10, 96, 1, 1, -12},
    };
    for (const Case& c : cases) {
        INFO(c.size << " at " << c.dpi << " dpi, x" << c.yScale << ", scale " << c.pixelScale);
        CHECK(pixelSizeFor(c.size, c.dpi, c.yScale, c.pixelScale) == c.pixels);
    }
    // Sizes and resolutions at the ends of 32 bits do not overflow.
    CHECK(pixelSizeFor(INT32_MAX, INT32_MAX, 2, 2) == 256204778562912256.0);
}

TEST_CASE("The built-in families are registered and the regular system face is tuned", "[fonts][descriptors]") {
    Loaded loaded("");
    const char* const names[] = {"system", "system", "system", "system", "lato", "lato", "lato", "lato"};
    const int styles[] = {0, 1, 3, 2, 0, 1, 2, 3};
    const char* const files[] = {"PTS55E.ttf",       "PTS75F.ttf",    "PTS76F.ttf",     "PTS56F.ttf",
                                 "lato-regular.ttf", "lato-bold.ttf", "lato-italic.ttf", "lato-bold-italic.ttf"};
    REQUIRE(descCount() == 8);
    for (int i = 0; i < 8; ++i) {
        const Desc* d = descAt(i);
        INFO(i);
        CHECK(d->id == i);
        CHECK(str(d->name) == names[i]);
        CHECK(d->style == styles[i]);
        CHECK(str(d->file) == files[i]);
        CHECK_FALSE(d->external);
        CHECK_FALSE(d->listed);
        CHECK_FALSE(d->synthesized);
        CHECK(d->displayName.IsEmpty());
    }
    CHECK(defaultFondDesc == descAt(0));
    const FontRenderOptions& tuned = descAt(0)->options;
    CHECK(tuned.textYScale == 1.05);
    CHECK(tuned.optionMask == 0xFEFF);
    CHECK_FALSE(tuned.autoKerning);
    CHECK(tuned.gamma == 1.2);
    CHECK(tuned.weight == -0.1);
    const FontRenderOptions plain = descAt(1)->options;
    CHECK(plain.gamma == 1.0);
    CHECK(plain.weight == 0.0);
    CHECK(plain.autoKerning);
    CHECK(plain.optionMask == 0xFFFF);
    // Styles find their built-in description; unknown ones find 0.
    CHECK(defaultDescForStyle(Bold | Italic)->id == 2);
    CHECK(defaultDescForStyle(Italic | Underline)->id == 3);
    CHECK(defaultDescForStyle(0x10)->id == 0);
    // Once per run.
    CHECK_THROWS_WITH(FontFileCache::loadSystemConf(), Catch::Contains("defaultFondDesc == nullptr"));
}

TEST_CASE("Default sections apply before the others, in any letter case, the later one winning",
          "[fonts][descriptors][ini]") {
    SECTION("capitals, and after another section") {
        Loaded loaded(
            "[corp.ttf]\nname = Corp\ngamma = 2.0\n"
            "[DEFAULT]\ngamma = 1.5\nskewing = 0.5\n");
        // The built-in tuning is gone: every local description has the defaults.
        CHECK(descAt(0)->options.gamma == 1.5);
        CHECK(descAt(0)->options.textYScale == 1.0);
        CHECK(descAt(0)->options.weight == 0.0);
        CHECK(descAt(5)->options.skewing == 0.5);
        const Desc* corp = findDesc("corp", 0);
        REQUIRE(corp != nullptr);
        CHECK(corp->options.gamma == 2.0);
        CHECK(corp->options.skewing == 0.5);
        CHECK(currentDefaults().gamma == 1.5);
    }
    SECTION("of two default sections the later wins and each resets the options") {
        Loaded loaded("[Default]\ngamma = 1.5\n[default]\nskewing = 0.25\n");
        CHECK(descAt(0)->options.gamma == 1.0);
        CHECK(descAt(0)->options.skewing == 0.25);
    }
    SECTION("a size in the default section is the normal size, made positive") {
        Loaded loaded("[default]\nsize = -12\n");
        CHECK(FL_NORMAL_SIZE == 12);
    }
}

TEST_CASE("Font sections register families, retune existing ones and alias the built-in files",
          "[fonts][descriptors][ini]") {
    Loaded loaded(
        "[PTS55E.ttf]\nname = system\nglyphVertScale = 1.5\n"
        "[systemfont]\nname = Corp Sans\nstyle = bold\n"
        "[corp-bi.ttf]\nname = Corp\nstyle = Bold, Italic\n"
        "[corp-x.ttf]\nname = CorpX\nstyle = Heavy\n"
        "[]\nname = nameless\n"
        "[untitled.ttf]\nstyle = bold\n");
    const Desc* system = descAt(0);
    CHECK(str(system->file) == "PTS55E.ttf");
    CHECK(system->options.glyphVertScale == 1.5);
    CHECK(system->options.textYScale == 1.0);  // the tuning is replaced by defaults and keys
    const Desc* alias = findDesc("CORP SANS", Bold);
    REQUIRE(alias != nullptr);
    CHECK(str(alias->file) == "PTS75F.ttf");
    CHECK(alias->id == 8);
    CHECK_FALSE(alias->external);
    const Desc* bi = findDesc("corp", 3);
    REQUIRE(bi != nullptr);
    CHECK(str(bi->file) == "corp-bi.ttf");
    REQUIRE(findDesc("corpx", 0) != nullptr);
    CHECK(descCount() == 11);
    // Local files are made available for export; a missing one loads empty.
    FileContentLoader* loader = findLoader("corp-bi.ttf");
    REQUIRE(loader != nullptr);
    CHECK(loader->done);
    CHECK_FALSE(loader->ok);
    CHECK(loader->error.IsEmpty());
    REQUIRE(findLoader("PTS55E.ttf") != nullptr);
    CHECK(findLoader("PTS55E.ttf")->ok);
}

TEST_CASE("Option values outside their bounds or not numbers are ignored; hinting can be unset",
          "[fonts][descriptors][ini]") {
    Loaded loaded(
        "[a.ttf]\nname = a\ndpi = 50\ngamma = 3\ntextXScale = 0.1\nweight = heavy\nhinting = 2\nhinting = 7\n"
        "autoKerning = нет\noutline = 1\nextraInterval = -250\nleadingM = 1.2\nunknown = 5\nglyphVertScale =\n"
        "[b.ttf]\nname = b\ndpi = abc\nhinting = 0\nskewing = 2\n");
    const FontRenderOptions& a = findDesc("a", 0)->options;
    CHECK(a.dpi == 96);
    CHECK(a.gamma == 1.0);
    CHECK(a.textXScale == 1.0);
    CHECK(a.weight == 0.0);  // letters read as 0, which is in bounds
    CHECK(a.hinting == 1);   // the valid 2 went with the invalid 7
    CHECK_FALSE(a.autoKerning);
    CHECK(a.outline);
    CHECK(a.extraInterval == -250);
    CHECK(a.leadingM == 1.2);
    CHECK(a.glyphVertScale == 1.0);
    const FontRenderOptions& b = findDesc("b", 0)->options;
    CHECK(b.dpi == 96);
    CHECK(b.hinting == 0);
    CHECK(b.skewing == 2);
}

TEST_CASE("Raster sections: only titles ending in lower-case .fon after a name", "[fonts][descriptors][ini]") {
    Loaded loaded(
        "[sserife.fon]\nname = MS Sans Serif\nsize = 8\nascender = 11\ndescender = 2\nleading = 13\nindex = 1\n"
        "[again.fon]\nname = ms sans serif\nsize = 8\n"
        "[upper.FON]\nname = Upper\n"
        "[.fon]\nname = Dot\n"
        "[nameless.fon]\nsize = 10\n");
    REQUIRE(rasterDescCount() == 2);
    const RasterDesc& r = rasterDescAt(0);
    CHECK(str(r.name) == "ms sans serif");
    CHECK(str(r.file) == "sserife.fon");
    CHECK(r.pixelSize == 11);
    CHECK(r.size == 8);
    CHECK(r.index == 1);
    CHECK(r.ascender == 11);
    CHECK(r.descender == 2);
    CHECK(r.leading == 13);
    CHECK(findRasterDesc("ms sans serif", 0, 11) == &r);
    CHECK(findRasterDesc("ms sans serif", 0, 12) == nullptr);
    CHECK(rasterDescAt(1).name.IsEmpty());
    // "upper.FON" and ".fon" are font sections.
    CHECK(findDesc("upper", 0) != nullptr);
    CHECK(findDesc("dot", 0) != nullptr);
}

TEST_CASE("Resolution synthesizes missing styles once and notes what was not found", "[fonts][descriptors]") {
    Loaded loaded("[arial.ttf]\nname = Arial\n");
    const int before = descCount();
    Desc* bold = resolveDesc("Arial", Bold);
    CHECK(bold->synthesized);
    CHECK(bold->style == Bold);
    CHECK(bold->options.weight == 0.7);
    CHECK(bold->options.skewing == 0.0);
    CHECK(bold->id == findDesc("arial", 0)->id);
    CHECK(str(bold->file) == "arial.ttf");
    CHECK(missingList() == std::vector<std::string>{"arial/1"});
    CHECK(resolveDesc("ARIAL", Bold) == bold);
    CHECK(missingList() == std::vector<std::string>{"arial/1"});
    CHECK(descCount() == before + 1);

    Desc* italic = resolveDesc("arial", Italic | Underline);
    CHECK(italic->options.skewing == 1.0);
    CHECK(italic->style == (Italic | Underline));
    CHECK(missingList() == std::vector<std::string>{"arial/1", "arial/2"});

    Desc* unknown = resolveDesc("Nowhere", Italic);
    CHECK(unknown->id == 3);
    CHECK(missingList() == std::vector<std::string>{"arial/1", "arial/2", "nowhere/2", "nowhere/0"});
    // The regular style of an unknown family is noted once.
    resolveDesc("nowhere", 0);
    CHECK(missingList().size() == 4);
}

TEST_CASE("The registry refuses a second description of one name and style", "[fonts][descriptors]") {
    FontWorld world;
    Desc record;
    record.name = "x";
    record.style = Bold;
    record.id = FontDescriptors::newId();
    Desc* first = FontDescriptors::add(record);
    REQUIRE(first != nullptr);
    record.file = "other.ttf";
    CHECK(FontDescriptors::add(record) == nullptr);
    CHECK(findDesc("X", Bold | StrikeOut) == first);
    CHECK(descCount() == 1);
    CHECK_THROWS(descAt(1));
}
