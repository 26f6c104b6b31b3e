// The "Theme" package: present once the program hands in its theme
// loader, "load" gives the loader its argument as text and returns nothing.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "js/pkg_theme.h"
#include "js/script_framework.h"
#include "js_test_contexts.h"

namespace {

class ThemeGlobal : public ScriptableObject {
public:
    void initScriptClass(duk_context*) override {}
};

std::vector<std::string> g_appliedThemes;

void recordTheme(const adt::LongString& text) {
    g_appliedThemes.emplace_back(text.c_str(), size_t(text.Length()));
}

struct ThemeLoaderScope {
    ThemeLoaderScope() {
        g_appliedThemes.clear();
        installThemeScriptPackage(&recordTheme);
    }
    ~ThemeLoaderScope() { installThemeScriptPackage(nullptr); }
};

}  // namespace

TEST_CASE("Theme.load hands its argument as text to the program's theme loader", "[js][theme]") {
    ThemeLoaderScope scope;
    ThemeGlobal global;
    ScriptFramework fw;
    fw.init(nullptr, &global, nullptr, 0, false);
    CHECK(eventText(fw.context(), "String(Theme.load('[Grid]\\nfont_size=12'))") == "undefined");
    CHECK(eventText(fw.context(), "Theme.Load(5); Theme.load(); Theme.load(null, 'ignored'); 'done'") ==
          "done");
    CHECK(g_appliedThemes == std::vector<std::string>{"[Grid]\nfont_size=12", "5", "", ""});
    // Restricted contexts have no theme.
    ThemeGlobal restrictedGlobal;
    ScriptFramework restricted;
    restricted.init(nullptr, &restrictedGlobal, nullptr, 0, true);
    CHECK(eventText(restricted.context(), "(typeof Theme)") == "undefined");
}

TEST_CASE("Without a theme loader scripts have no Theme", "[js][theme]") {
    installThemeScriptPackage(nullptr);
    ThemeGlobal global;
    ScriptFramework fw;
    fw.init(nullptr, &global, nullptr, 0, false);
    CHECK(eventText(fw.context(), "(typeof Theme)") == "undefined");
}
