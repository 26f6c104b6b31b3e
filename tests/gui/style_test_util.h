// Helpers of the style tests: the theme settings saved and put back, and
// theme texts applied the way the theme service applies them.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "gui/fltk/fl_draw.h"
#include "gui/theme_settings.h"
#include "harness/recording_painter.h"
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

// The colour a recorded call drew in, as 0xRRGGBB00.
inline uint32_t drawnColor(const PainterCall& call) {
    return uint32_t(call.r) << 24 | uint32_t(call.g) << 16 | uint32_t(call.b) << 8;
}

// A toolkit colour through the colour map, as the painter receives it.
inline uint32_t mappedColor(uint32_t color) {
    return color < 256 ? fl_cmap[color] : color;
}

// Where the cached corner images were drawn, x and y in call order.
inline std::vector<int> cornerImagesAt(const RecordingPainter& painter) {
    std::vector<int> at;
    for (const PainterCall& c : painter.of("drawImageRotated")) {
        at.push_back(c.ints[0]);
        at.push_back(c.ints[1]);
    }
    return at;
}

}  // namespace guitest
