// What the theme and the icon registry ask of layers above the runtime
// tools: applying a theme text to the widget styles, and dropping the
// toolkit's image textures so that icons are drawn anew. The layers install
// these at start-up; until then a theme text is kept but not applied and
// no texture is dropped.
//
// UI thread only.
#pragma once

#include <cstdint>

namespace theme {

struct ThemeHooks {
    // Reads a theme text (sections and keys of the widget styles, UTF-8)
    // into the styles.
    void (*applyThemeText)(const char* text, uint32_t length) = nullptr;
    // Drops every cached image texture of the toolkit.
    void (*dropImageTextures)() = nullptr;
};

// Installs the hooks; null members are left out.
void setThemeHooks(const ThemeHooks& hooks);
const ThemeHooks& themeHooks();

}  // namespace theme
