// Applying a theme text of all 20 sections and rebuilding every widget
// style from it, beside inih parsing the same text into the same variables
// through the same table (no styles rebuilt on that side).
#include <ini.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_util.h"
#include "gui/style_button.h"
#include "gui/style_check.h"
#include "gui/style_edit.h"
#include "gui/style_grid.h"
#include "gui/style_navigator.h"
#include "gui/style_panel.h"
#include "gui/style_scrollbar.h"
#include "gui/style_window.h"
#include "gui/theme_settings.h"
#include "tools/theme.h"

namespace {

// Every key of every section with a value of its type.
std::string wholeThemeText() {
    std::string text;
    int n = 0;
    for (const common::IniSection* s = theme::settingsSectionsBegin(); s != theme::settingsSectionsEnd();
         ++s) {
        text += std::string("[") + s->name + "]\n";
        for (const common::IniParam* p = s->first; p != s->end; ++p, ++n) {
            text += std::string(p->name) + "=";
            switch (p->type) {
                case common::IniInteger:
                    text += std::to_string(n % 4);
                    break;
                case common::IniBoolean:
                    text += n % 2 ? "true" : "false";
                    break;
                case common::IniColour: {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "%06X", (n * 0x10203) & 0xFFFFFF);
                    text += hex;
                    break;
                }
                default:
                    text += "Текст настройки";
            }
            text += "\n";
        }
        text += "\n";
    }
    return text;
}

void buildEveryStyle() {
    benchmark::DoNotOptimize(&gui::WindowStyle::instance());
    benchmark::DoNotOptimize(&gui::TooltipWindowStyle::instance());
    benchmark::DoNotOptimize(&gui::PanelStyle::instance());
    benchmark::DoNotOptimize(&gui::LabelStyle::instance());
    benchmark::DoNotOptimize(&gui::ScrollBarStyle::instance());
    benchmark::DoNotOptimize(&gui::ButtonStyle::instance());
    benchmark::DoNotOptimize(&gui::RadioButtonStyle::instance());
    benchmark::DoNotOptimize(&gui::CheckboxStyle::instance());
    benchmark::DoNotOptimize(&gui::NavigatorStyle::instance());
    benchmark::DoNotOptimize(&gui::EditStyle::instance());
    benchmark::DoNotOptimize(&gui::GridStyle::instance());
    benchmark::DoNotOptimize(&gui::GridStyle::treeInstance());
    benchmark::DoNotOptimize(&gui::GridColumnStyle::instance());
    benchmark::DoNotOptimize(&gui::PivotStyle::instance());
}

void BM_ThemeApply_ours(benchmark::State& state) {
    const std::string text = wholeThemeText();
    for (auto _ : state) {
        theme::applyThemeSettingsText(text.data(), uint32_t(text.size()));
        theme::clearGlobalStyles();
        buildEveryStyle();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The inih side: the same section table, the same conversions.
int storeIniValue(void* user, const char* section, const char* name, const char* value) {
    auto* sections = static_cast<const common::IniSection*>(user);
    for (const common::IniSection* s = sections; s != theme::settingsSectionsEnd(); ++s) {
        if (strcasecmp(s->name, section) != 0) continue;
        for (const common::IniParam* p = s->first; p != s->end; ++p) {
            if (strcasecmp(p->name, name) != 0) continue;
            switch (p->type) {
                case common::IniInteger:
                    *p->number = int32_t(std::strtol(value, nullptr, 10));
                    break;
                case common::IniBoolean:
                    *p->number = strcasecmp(value, "true") == 0 ? 1 : std::atoi(value);
                    break;
                case common::IniColour:
                    *p->colour = uint32_t(std::strtoul(value, nullptr, 16)) << 8;
                    break;
                default:
                    *p->text = adt::LongString(value);
            }
            return 1;
        }
        return 1;
    }
    return 1;
}

void BM_ThemeApply_peer(benchmark::State& state) {
    const std::string text = wholeThemeText();
    for (auto _ : state) {
        ini_parse_string(text.c_str(), &storeIniValue,
                         const_cast<common::IniSection*>(theme::settingsSectionsBegin()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

}  // namespace

BENCHMARK(BM_ThemeApply_ours)->Name("theme_20_sections/ours");
BENCHMARK(BM_ThemeApply_peer)->Name("theme_20_sections/peer");

ORVO_BENCH_MAIN()
