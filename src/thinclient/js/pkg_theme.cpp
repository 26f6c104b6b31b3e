#include "js/pkg_theme.h"

#include "js/duktape/duk_args.h"
#include "js/duktape/duk_define.h"
#include "js/script_packages.h"

namespace {

ScriptThemeLoader g_themeLoader = nullptr;

// load (text): applies the text; nothing is returned.
duk_ret_t loadTheme(duk_context* ctx) {
    const adt::LongString text = dukArgToString(ctx, 0);
    if (g_themeLoader) g_themeLoader(text);
    return 0;
}

void createThemePackage(duk_context* ctx) {
    duk_push_object(ctx);
    dukDefineFunctionBothCases(ctx, duk_get_top_index(ctx), "load", loadTheme, 1);
}

const LazyPropertyDescriptor kThemePackage = {"Theme", createThemePackage};

}  // namespace

void installThemeScriptPackage(ScriptThemeLoader loader) {
    g_themeLoader = loader;
    installScriptLazyPackage(ScriptPackage::Theme, loader ? &kThemePackage : nullptr);
}
