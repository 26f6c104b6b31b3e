// The theme settings table: sections, keys, initial values, applying theme
// texts and the values derived from them.
#include <catch2/catch.hpp>

#include <string>

#include "../log_capture.h"
#include "gui/fltk/gui_edit_style.h"
#include "gui/style_toolkit.h"
#include "style_test_util.h"

using namespace guitest;

namespace {

const common::IniParam* findThemeRow(const char* sectionKey, const char* key) {
    for (const common::IniSection* s = theme::settingsSectionsBegin(); s != theme::settingsSectionsEnd();
         ++s) {
        if (std::string(s->name) != sectionKey) continue;
        for (const common::IniParam* p = s->first; p != s->end; ++p)
            if (std::string(p->name) == key) return p;
    }
    return nullptr;
}

}  // namespace

TEST_CASE("the theme table has its 20 sections in order, each row addressing one variable of its type",
          "[theme]") {
    const char* order[] = {"form", "label",        "panel",    "button",       "checkbox",
                           "edit", "edit.padding", "grid",     "cell.padding", "tree",
                           "page", "page.padding", "tab",      "tab.padding",  "defaultFont",
                           "nav",  "nav.padding",  "splitter", "scrollbar",    "scheme-editor"};
    REQUIRE(theme::settingsSectionsEnd() - theme::settingsSectionsBegin() == 20);
    int rows = 0;
    for (int i = 0; i < 20; ++i) {
        const common::IniSection& s = theme::settingsSectionsBegin()[i];
        CHECK(std::string(s.name) == order[i]);
        for (const common::IniParam* p = s.first; p != s.end; ++p, ++rows) {
            INFO(s.name << "." << p->name);
            const int targets = (p->number != nullptr) + (p->colour != nullptr) + (p->text != nullptr);
            CHECK(targets == 1);
            switch (p->type) {
                case common::IniInteger:
                case common::IniBoolean:
                    CHECK(p->number);
                    break;
                case common::IniColour:
                    CHECK(p->colour);
                    break;
                default:
                    CHECK(p->type == common::IniText);
                    CHECK(p->text);
            }
        }
    }
    CHECK(rows == 4 + 1 + 1 + 7 + 4 + 6 + 4 + 13 + 4 + 1 + 13 + 4 + 13 + 4 + 4 + 8 + 4 + 4 + 8 + 3);
    // The one key spelt as the theme files spell it, and the caption with
    // its trailing blank.
    REQUIRE(findThemeRow("grid", "hiligthCurrentRow"));
    CHECK(std::string(findThemeRow("splitter", "size")->caption) == "Размер (толщина) ");
    // page and tab share the header bottom line.
    CHECK(findThemeRow("page", "headerBottomLineColor")->colour ==
          findThemeRow("tab", "headerBottomLineColor")->colour);
    CHECK(findThemeRow("page", "headerBottomLineWidth")->number ==
          findThemeRow("tab", "headerBottomLineWidth")->number);
    CHECK(findThemeRow("page", "color")->colour != findThemeRow("tab", "color")->colour);
}

TEST_CASE("initial values stand until a theme text changes them", "[theme]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    const theme::ThemeSettings& t = theme::settings();
    CHECK(t.form.scale == 100);
    CHECK(t.form.edgeColor == 0xC7CCD000);
    CHECK(t.form.margin == 2);
    CHECK(t.editPadding.left == 1);
    CHECK(t.editPadding.top == 2);
    CHECK(t.grid.currentCellColor == 0xDCEBFC00);
    CHECK(t.grid.hilightCurrentRow == 1);
    CHECK(t.headerBottomLine.width == 1);
    CHECK(t.scrollbar.triangleWidth == 8);
    CHECK(t.schemeEditor.fontHeight == 5);
    CHECK(std::string(t.defaultFont.name.c_str()) == "MS Sans Serif");
    CHECK(std::string(t.schemeEditor.fontName.c_str()) == "Times New Roman");
    CHECK(std::string(t.grid.fastFilterText.c_str()) == "Введите текст для поиска и фильтра");
    CHECK(t.button.color == theme::kUnsetSetting);
    // Derived values before the first theme.
    CHECK(t.derived.formScale == 1.0);
    CHECK(t.derived.cellPaddingH == 4);
    CHECK(t.derived.cellPaddingV == 4);
    CHECK(t.derived.currentCellLightColor == 0xDBEAFC00);
}

TEST_CASE("applying a theme text sets values by type, ignoring the case of names", "[theme]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    const theme::ThemeSettings& t = theme::settings();

    SECTION("a theme without the current cell colour still derives its lighter form") {
        applyTheme("[form]\nscale=150\n");
        CHECK(t.derived.currentCellLightColor == 0xE7F1FD00);
        CHECK(t.derived.formScale == 1.5);
    }
    SECTION("section and key in another case") {
        applyTheme("[GRID]\nCurrentCellColor=FF0000\n");
        CHECK(t.grid.currentCellColor == 0xFF000000);
        CHECK(t.derived.currentCellLightColor == 0xFF555500);
    }
    SECTION("a form margin outside 0..3 becomes 0") {
        applyTheme("[form]\nmargin=5\n");
        CHECK(t.form.margin == 0);
        applyTheme("[form]\nmargin=3\n");
        CHECK(t.form.margin == 3);
        applyTheme("[form]\nmargin=-1\n");
        CHECK(t.form.margin == 0);
    }
    SECTION("the header bottom line keeps the value read last") {
        applyTheme(
            "[page]\nheaderBottomLineColor=112233\nheaderBottomLineWidth=4\n"
            "[tab]\nheaderBottomLineColor=445566\n");
        CHECK(t.headerBottomLine.color == 0x44556600);
        CHECK(t.headerBottomLine.width == 4);
        CHECK(t.page.color == theme::kUnsetSetting);
    }
    SECTION("booleans, texts, paddings and the font style") {
        applyTheme(
            "[checkbox]\nboxRound=true\n[grid]\nhiligthCurrentRow=false\nfastFilterText=Поиск\n"
            "[cell.padding]\nleft=3\nright=4\ntop=5\nbottom=6\n[defaultFont]\nstyle=bold, italic\n");
        CHECK(t.checkbox.boxRound == 1);
        CHECK(t.grid.hilightCurrentRow == 0);
        CHECK(std::string(t.grid.fastFilterText.c_str()) == "Поиск");
        CHECK(t.derived.cellPaddingH == 7);
        CHECK(t.derived.cellPaddingV == 11);
        CHECK(t.derived.defaultFontStyle == 3);
    }
    SECTION("settings a text does not name keep their values") {
        applyTheme("[button]\ncolor=010203\n");
        applyTheme("[button]\nhoverColor=040506\n");
        CHECK(t.button.color == 0x01020300);
        CHECK(t.button.hoverColor == 0x04050600);
    }
}

TEST_CASE("unknown sections and keys are reported and change nothing", "[theme]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    const theme::ThemeSettings before = theme::settings();
    LogCapture log;
    applyTheme("[colours]\ncolor=FF0000\n[grid]\nnoSuchKey=1\n");
    CHECK(log.count("int section colours not found") == 1);
    CHECK(log.count("int param color not found") == 1);
    CHECK(log.count("int param noSuchKey not found") == 1);
    CHECK(theme::settings().grid.color == before.grid.color);
    CHECK(theme::settings().grid.currentCellColor == before.grid.currentCellColor);
}

TEST_CASE("bad theme texts give warnings only", "[theme]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    LogCapture log;
    SECTION("a lone bracket stops the text with a warning") {
        applyTheme("[form]\nscale=120\n[\nmargin=1\n");
        CHECK(theme::settings().form.scale == 120);
        CHECK(theme::settings().form.margin == 2);
        CHECK(log.count("theme section header without ]") == 1);
    }
    SECTION("huge numbers saturate, bad hex reads as far as it goes") {
        applyTheme("[scrollbar]\nwidth=99999999999999999999\ncolor=zz\n[grid]\ncolor=12345678901\n");
        CHECK(theme::settings().scrollbar.width == INT32_MAX);
        CHECK(theme::settings().scrollbar.color == 0);
    }
    SECTION("a NUL ends the text") {
        const char text[] = "[form]\nscale=130\n\0[form]\nscale=140\n";
        theme::applyThemeSettingsText(text, sizeof text - 1);
        CHECK(theme::settings().form.scale == 130);
    }
}

TEST_CASE("the theme service applies texts through the installed hook", "[theme]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    const theme::ThemeHooks savedHooks = theme::themeHooks();
    struct HookRestore {
        theme::ThemeHooks hooks;
        ~HookRestore() {
            theme::setThemeHooks(hooks);
            gui::uninstallToolkitStyles();
        }
    } restore{savedHooks};
    theme::installThemeSettings();
    theme::loadThemeFromScript(
        adt::LongString("[tree]\ncolor=A0B0C0\n[edit.padding]\nleft=7\n[edit]\nedgeColor=123456\n"));
    CHECK(theme::settings().treeColor == 0xA0B0C000);
    // The toolkit input follows the edit style of the new theme.
    CHECK(gui::toolkit::EditStyle::instance().paddingLeft == 7);
    CHECK(gui::toolkit::EditStyle::instance().paddingTop == 2);
    CHECK(gui::toolkit::EditStyle::instance().edgeColor == 0x12345600);
    CHECK(gui::toolkit::EditStyle::instance().color == 0xFFFFFF00);
}
