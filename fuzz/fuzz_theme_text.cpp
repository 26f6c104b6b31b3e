// A theme text as the theme service applies it: from "theme.ini", the
// server's theme node or a script, into the theme settings table, with the
// derived values recomputed. Every input starts from the initial settings.
#include <cstddef>
#include <cstdint>

#include "gui/theme_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    theme::settings() = theme::ThemeSettings();
    theme::applyThemeSettingsText(reinterpret_cast<const char*>(data), uint32_t(size));
    return 0;
}
