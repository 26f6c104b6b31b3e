#include "tools/theme_hooks.h"

namespace theme {

namespace {

ThemeHooks& installedThemeHooks() {
    static ThemeHooks hooks;
    return hooks;
}

}  // namespace

void setThemeHooks(const ThemeHooks& hooks) {
    installedThemeHooks() = hooks;
}

const ThemeHooks& themeHooks() {
    return installedThemeHooks();
}

}  // namespace theme
