// The theme of the user interface: where its text comes from ("theme.ini"
// beside the executable, else the server's theme node once after login, or
// a script at any time) and the list of caches built from the styles,
// which are all cleared whenever a theme text is applied.
//
// UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"

namespace theme {

// The node whose content is the server's theme (and whose children are the
// icon collections).
constexpr double kThemeNodeId = 12;

// A function that drops a cache derived from the style settings.
using StyleClearCallback = void (*)();

// Appends the callback; one that is already there fails the check
// "!StyleClearCallbacks.find(styleClearCallback)".
void registerStyleClear(StyleClearCallback callback);
// Calls every callback in registration order; an empty entry fails the
// check "clearCallback".
void clearGlobalStyles();
int styleClearCount();

// Applies "theme.ini" of the folder (UTF-8, as it is) when the file
// exists; a read error throws the file layer's adt::IOException. A theme
// read here wins over the server's.
void loadThemeFile(const adt::LongString& folder);
// The server's theme, once per process: the content of node 12 in
// Windows-1251. True when it only arranged a retry on the next pass (the
// connection is not working yet, or the content is still loading).
bool loadServerTheme();
// The script package "Theme", method "load": applies the text at once;
// the file and server themes are not affected.
void loadThemeFromScript(const adt::LongString& text);

// A theme came from the file or the server (or the server had none).
bool themeLoaded();

// Tests: forgets the callbacks, the loaded mark and a waiting retry.
void resetThemeForTesting();

}  // namespace theme
