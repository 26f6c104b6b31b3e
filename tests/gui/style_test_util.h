// Helpers of the style tests: the theme settings saved and put back, and
// theme texts applied the way the theme service applies them.
#pragma once

#include <cstring>

#include "gui/theme_settings.h"
#include "tools/theme.h"
#include "tools/theme_hooks.h"

namespace guitest {

// Puts every theme setting back when the test ends, and drops the style
// instances built from the test's settings.
class ThemeSettingsGuard {
public:
    ThemeSettingsGuard() : _saved(theme::settings()) {}
    ThemeSettingsGuard(const ThemeSettingsGuard&) = delete;
    ThemeSettingsGuard& operator=(const ThemeSettingsGuard&) = delete;
    ~ThemeSettingsGuard() {
        theme::settings() = _saved;
        theme::clearGlobalStyles();
    }

private:
    theme::ThemeSettings _saved;
};

// Applies the text and drops the current style instances, as a theme load
// does.
inline void applyTheme(const char* text) {
    theme::applyThemeSettingsText(text, uint32_t(std::strlen(text)));
    theme::clearGlobalStyles();
}

// Every setting at its built-in initial value, derived values included.
inline void useInitialThemeSettings() {
    theme::settings() = theme::ThemeSettings();
    theme::clearGlobalStyles();
}

}  // namespace guitest
