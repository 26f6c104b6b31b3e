#include "js/duktape/script_color.h"

#include <atomic>
#include <cstdio>


namespace {

uint32_t localConversion(uint32_t code, bool* bad) {
    *bad = false;
    if (code == kColorCodeNone) return 0xFFFFFF1F;
    if (code == 0xFFFFFFFF) return 0;
    if ((code & 0xFF000000) == 0) {
        uint32_t r = code & 0xFF;
        uint32_t g = (code >> 8) & 0xFF;
        uint32_t b = (code >> 16) & 0xFF;
        return (r << 24) | (g << 16) | (b << 8);
    }
    *bad = true;
    return 0;
}

std::atomic<ScriptColorConverter> converter{localConversion};

}  // namespace

void setScriptColorConverter(ScriptColorConverter c) {
    converter.store(c ? c : localConversion);
}

ScriptColorConverter scriptColorConverter() {
    const ScriptColorConverter installed = converter.load();
    return installed == localConversion ? nullptr : installed;
}

uint32_t dukArgToColor(duk_context* ctx, duk_idx_t index) {
    bool bad = false;
    ScriptColorConverter convert = converter.load();
    double number = duk_is_number(ctx, index) ? duk_get_number(ctx, index) : 0;
    // Not a number, or a number no code is made of (NaN, infinities).
    if (!duk_is_number(ctx, index) || !(number > -9.0e18 && number < 9.0e18)) return convert(kColorCodeNone, &bad);
    auto code = static_cast<uint32_t>(static_cast<int64_t>(number));
    uint32_t color = convert(code, &bad);
    if (bad) {
        std::printf("Error: bad color=%X, return Colors::clBlack\n", code);
        return 0;
    }
    return color;
}
