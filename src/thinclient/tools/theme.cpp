#include "tools/theme.h"

#include "adt/adt_array.h"
#include "adt/adt_assert.h"
#include "adt/adt_conv.h"
#include "adt/adt_file.h"
#include "adt/adt_memorybuffer.h"
#include "core/connection_seam.h"
#include "core/file_utils.h"
#include "core/node_content_cache.h"
#include "core/zero_delay_timeout.h"
#include "tools/theme_hooks.h"

namespace theme {

namespace {

// The connection's logged-in working state.
constexpr int32_t kWorkingConnectionState = 5;

struct ThemeState {
    adt::Array<StyleClearCallback> styleClearCallbacks;
    bool loaded = false;
};

ThemeState& themeState() {
    static ThemeState state;
    return state;
}

void applyThemeBytes(const char* text, uint32_t length) {
    if (const auto apply = themeHooks().applyThemeText) apply(text, length);
    clearGlobalStyles();
}

void retryServerTheme(void*) {
    loadServerTheme();
}

void readWholeThemeFile(const char* path, adt::MemoryBuffer& out) {
    adt::File file;
    file.Open(path, adt::FileRead);
    char block[16384];
    while (uint32_t n = file.Read(block, sizeof block)) out.Append(block, n);
}

}  // namespace

void registerStyleClear(StyleClearCallback callback) {
    adt::Array<StyleClearCallback>& list = themeState().styleClearCallbacks;
    bool found = false;
    for (StyleClearCallback c : list) found = found || c == callback;
    ADT_ASSERT_TEXT(!found, "!StyleClearCallbacks.find(styleClearCallback)");
    list.add(callback);
}

void clearGlobalStyles() {
    // A copy: a cache may register another while it is cleared.
    const adt::Array<StyleClearCallback> list = themeState().styleClearCallbacks;
    for (StyleClearCallback clearCallback : list) {
        ADT_ASSERT_TEXT(clearCallback, "clearCallback");
        clearCallback();
    }
}

int styleClearCount() {
    return int(themeState().styleClearCallbacks.count());
}

void loadThemeFile(const adt::LongString& folder) {
    adt::StringBuffer path;
    path.Append(folder.c_str());
    if (folder.IsEmpty() || folder.c_str()[folder.Length() - 1] != '/') path.Append('/');
    path.Append("theme.ini");
    if (!tools::isPlainFile(path.c_str())) return;
    adt::MemoryBuffer bytes;
    readWholeThemeFile(path.c_str(), bytes);
    themeState().loaded = true;
    applyThemeBytes(reinterpret_cast<const char*>(bytes.Data()), bytes.Size());
}

bool loadServerTheme() {
    ThemeState& state = themeState();
    if (state.loaded) return false;
    if (core::connectionState() != kWorkingConnectionState) {
        core::addZeroDelayTimeout(&retryServerTheme, nullptr);
        return true;
    }
    adt::MemoryBuffer content;
    switch (core::binContentCache().getContent(kThemeNodeId, content)) {
        case core::CachePending:
            core::addZeroDelayTimeout(&retryServerTheme, nullptr);
            return true;
        case core::CacheReady: {
            state.loaded = true;
            adt::LongString text;
            adt::AnsiToUtf8LongString(
                adt::StringView(reinterpret_cast<const char*>(content.Data()), int(content.Size())), text);
            applyThemeBytes(text.c_str(), uint32_t(text.Length()));
            return false;
        }
        default:
            // No theme on this server: not asked again in this process.
            state.loaded = true;
            return false;
    }
}

void loadThemeFromScript(const adt::LongString& text) {
    applyThemeBytes(text.c_str(), uint32_t(text.Length()));
}

bool themeLoaded() {
    return themeState().loaded;
}

void resetThemeForTesting() {
    ThemeState& state = themeState();
    state.styleClearCallbacks = adt::Array<StyleClearCallback>();
    state.loaded = false;
    core::removeZeroDelayTimeout(&retryServerTheme, nullptr);
}

}  // namespace theme
