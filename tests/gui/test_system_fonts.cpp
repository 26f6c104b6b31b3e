// Installed fonts: registry entries counted by family prefix, families
// learned from the system's records, the font name list, and fontconfig's
// answers compared with fc-match.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "font_test_util.h"
#include "test_helpers.h"
#include "gui/font_descriptors.h"
#include "gui/system_fonts.h"

using namespace FontFileType;
using fonttest::FakeInstalledFonts;
using fonttest::FontWorld;

namespace {

std::vector<std::string> systemDescs() {
    std::vector<std::string> out;
    for (int i = 0; i < descCount(); ++i) {
        const Desc* d = descAt(i);
        if (d->listed) out.push_back(str(d->name) + "/" + std::to_string(d->style) + "=" + str(d->file));
    }
    return out;
}

std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const adt::LongString& n : fontNames()) out.push_back(str(n));
    return out;
}

}  // namespace

TEST_CASE("A family takes its first four entries by name; the rest is synthesized", "[fonts][system]") {
    FontWorld world;
    FakeInstalledFonts installed;
    installed.machine = {
        {"Arial Italic (TrueType)", "ariali.ttf", "Arial"},
        {"Arial Bold (TrueType)", "arialbd.ttf", "Arial"},
        {"Arial (TrueType)", "arial.ttf", "Arial"},
        {"Arial Black (TrueType)", "ariblk.ttf", "Arial Black"},
        {"Arial Bold Italic (TrueType)", "arialbi.ttf", "Arial"},
    };
    FontFileCache::loadSystemConf();
    FontFileCache::loadSystemFonts();
    CHECK(systemDescs() == std::vector<std::string>{"arial/0=/fonts/arial.ttf", "arial/1=/fonts/arialbd.ttf",
                                                    "arial/3=/fonts/arialbi.ttf"});
    const Desc* regular = findDesc("Arial", 0);
    REQUIRE(regular != nullptr);
    CHECK(str(regular->displayName) == "Arial");
    CHECK(regular->external);
    CHECK(regular->options.gamma == 1.0);
    Desc* italic = resolveDesc("arial", Italic);
    CHECK(italic->synthesized);
    CHECK(str(italic->file) == "/fonts/arial.ttf");
    // Once per run.
    installed.machine.push_back({"Extra (TrueType)", "extra.ttf", "Extra"});
    installed.families = {"Extra"};
    FontFileCache::loadSystemFonts();
    CHECK(findDesc("extra", 0) == nullptr);
}

TEST_CASE("Registry paths, both lists, reported families and repeated families", "[fonts][system]") {
    FontWorld world;
    FakeInstalledFonts installed;
    installed.machine = {
        {"Corp Sans (TrueType)", "corp.ttf", "Corp Sans"},
        {"Corp Sans Bold (TrueType)", "/abs/corpbd.ttf", "Corp Sans"},
        {"Другой (TrueType)", "other.ttf", "Печать"},
    };
    installed.user = {{"Mine Italic (OpenType)", "mine-it.otf", "Mine"}};
    installed.families = {"Corp Sans", "Печать", "Corp Sans", "Mine", ""};
    FontFileCache::loadSystemConf();
    FontFileCache::loadSystemFonts();
    CHECK(systemDescs() == std::vector<std::string>{
                               "corp sans/0=/fonts/corp.ttf", "corp sans/1=/abs/corpbd.ttf",
                               "печать/0=/fonts/other.ttf", "mine/2=mine-it.otf"});
    CHECK(str(findDesc("ПЕЧАТЬ", 0)->displayName) == "Печать");
    const adt::LongString* family = faceInfoFamily("Другой (TrueType)");
    REQUIRE(family != nullptr);
    CHECK(str(*family) == "Печать");
    // The list is sorted by display name, Latin before Cyrillic.
    const adt::Array<WinFont>& registry = registryFonts();
    REQUIRE(registry.count() == 4);
    CHECK(str(registry[0].displayName) == "Corp Sans (TrueType)");
    CHECK(str(registry[3].displayName) == "Другой (TrueType)");
    CHECK(str(registry[0].name) == "corp sans (truetype)");
}

TEST_CASE("No registration without a fonts folder or when neither list reads", "[fonts][system]") {
    FontWorld world;
    FakeInstalledFonts installed;
    installed.machine = {{"A (TrueType)", "a.ttf", "A"}};
    installed.families = {"A"};
    FontFileCache::loadSystemConf();
    SECTION("no folder") {
        installed.hasFolder = false;
        FontFileCache::loadSystemFonts();
    }
    SECTION("no list") {
        installed.machineReadable = installed.userReadable = false;
        FontFileCache::loadSystemFonts();
    }
    CHECK(systemDescs().empty());
    CHECK(FontFileCache::instance().systemFontsLoaded);
}

TEST_CASE("The font name list: fixed names first, then listed families in registry order, built once",
          "[fonts][system]") {
    FontWorld world;
    FakeInstalledFonts installed;
    installed.machine = {
        {"Arial (TrueType)", "arial.ttf", "Arial"},
        {"Zeta (TrueType)", "z.ttf", "Zeta"},
        {"Ёлка (TrueType)", "e.ttf", "Ёлка"},
        {"Ель (TrueType)", "e2.ttf", "Ель"},
        {"alpha (TrueType)", "a.ttf", "alpha"},
    };
    installed.families = {"Zeta", "Ёлка", "Ель", "alpha"};
    FontFileCache::loadSystemConf();
    SECTION("before the system's fonts, and kept afterwards") {
        setGuiTestMode(true);
        CHECK(names() == std::vector<std::string>{"Times New Roman", "Courier New", "Arial", "MS Sans Serif"});
        FontFileCache::loadSystemFonts();
        CHECK(names().size() == 4);
        CHECK_THROWS_WITH(fontName(4), Catch::Contains("validIndex(index)"));
    }
    SECTION("after them") {
        FontFileCache::loadSystemFonts();
        // The families in the order the system reported them.
        CHECK(names() == std::vector<std::string>{"Times New Roman", "Courier New", "Arial", "Zeta", "Ёлка", "Ель",
                                                  "alpha"});
        CHECK(str(fontName(3)) == "Zeta");
    }
}

TEST_CASE("The Windows core fonts come from fontconfig's metric-compatible families only",
          "[fonts][system][peer]") {
    FONT_PEER_REQUIRED("fc-match --version", "fc-match (fontconfig)");
    struct Core {
        const char* name;
        std::vector<std::string> compatible;
    };
    const Core cores[] = {
        {"Arial", {"Liberation Sans", "Arimo"}},         {"Times New Roman", {"Liberation Serif", "Tinos"}},
        {"Courier New", {"Liberation Mono", "Cousine"}}, {"Calibri", {"Carlito"}},
        {"Cambria", {"Caladea"}},
    };
    adt::Array<platform::InstalledFont> files;
    REQUIRE(platform::fontconfigFonts().listFiles(0, files));
    adt::Array<adt::LongString> families;
    platform::fontconfigFonts().listFamilies(families);
    auto familyListed = [&](const std::string& f) {
        for (const adt::LongString& x : families)
            if (str(x) == f) return true;
        return false;
    };
    for (const Core& c : cores) {
        for (const char* style : {"", "Bold", "Italic", "Bold Italic"}) {
            const std::string query = std::string(c.name) + (*style ? std::string(":style=") + style : "");
            const std::string family = fonttest::runCommand("fc-match -f '%{family[0]}' '" + query + "'");
            const std::string file = fonttest::runCommand("fc-match -f '%{file}' '" + query + "'");
            const std::string entry = std::string(c.name) + (*style ? std::string(" ") + style : "") + " (TrueType)";
            bool listed = false;
            std::string listedPath;
            for (const platform::InstalledFont& f : files) {
                if (str(f.entryName) != entry) continue;
                listed = true;
                listedPath = str(f.path);
                CHECK(str(f.family) == c.name);
            }
            const bool compatible =
                std::find(c.compatible.begin(), c.compatible.end(), family) != c.compatible.end();
            INFO(query << " matches " << family << " in " << file);
            CHECK(listed == compatible);
            if (listed) CHECK(listedPath == file);
        }
        const std::string regular = fonttest::runCommand("fc-match -f '%{family[0]}' '" + std::string(c.name) + "'");
        CHECK(familyListed(c.name) ==
              (std::find(c.compatible.begin(), c.compatible.end(), regular) != c.compatible.end()));
    }
    // A Windows name that only the fallback answers is never listed.
    const char* const none[] = {"No Such Family", nullptr};
    adt::LongString path;
    CHECK_FALSE(platform::metricCompatibleFile("Tahoma", none, false, false, path));
    CHECK_FALSE(fonttest::runCommand("fc-match -f '%{family[0]}' Tahoma").empty());
    // The fallback never stands in for a core font.
    for (const platform::InstalledFont& f : files)
        if (str(f.family) == "Arial") CHECK(str(f.path).find("DejaVu") == std::string::npos);
}
