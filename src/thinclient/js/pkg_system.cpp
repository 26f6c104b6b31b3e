#include "js/pkg_system.h"

#include <memory>

#include "adt/adt_assert.h"
#include "js/duktape/duk_args.h"
#include "js/duktape/duk_define.h"
#include "js/duktape/duk_push.h"
#include "js/pkg_system_functions.h"
#include "js/script_application_exception.h"

namespace {

ScriptSystemHost g_systemHost;

// The first six form the restricted list.
const duk_function_list_entry kSystemFunctions[] = {
    {"roundTo", systemRoundTo, DUK_VARARGS},
    {"simpleRoundTo", systemSimpleRoundTo, DUK_VARARGS},
    {"int", systemInt, 1},
    {"isNumberEquals", systemIsNumberEquals, DUK_VARARGS},
    {"isNumberZero", systemIsNumberZero, DUK_VARARGS},
    {"compareNumbers", systemCompareNumbers, DUK_VARARGS},
    {"getTickCount", systemGetTickCount, 0},
    {"alert", systemAlert, DUK_VARARGS},
    {"messageBox", systemMessageBox, DUK_VARARGS},
    {"messagebox", systemMessageBox, DUK_VARARGS},
    {"prompt", systemPrompt, DUK_VARARGS},
    {"confirm", systemConfirm, DUK_VARARGS},
    {"sleep", systemSleep, DUK_VARARGS},
    {"createGuid", systemCreateGuid, 0},
    {"collectGarbage", systemCollectGarbage, 0},
    {"shellExecute", systemShellExecute, DUK_VARARGS},
    {"createProcess", systemCreateProcess, DUK_VARARGS},
};
constexpr int kRestrictedSystemFunctions = 6;
constexpr int kAllSystemFunctions = sizeof kSystemFunctions / sizeof kSystemFunctions[0];

struct MessageBoxConstant {
    const char* name;
    int value;
};
// In the order they are defined.
const MessageBoxConstant kMessageBoxConstants[] = {
    {"IDOK", 1},
    {"IDCANCEL", 2},
    {"IDYES", 6},
    {"IDNO", 7},
    {"IDHELP", 9},
    {"IDRETRY", 4},
    {"IDCLOSE", 8},
    {"MB_OK", 0},
    {"MB_OKCANCEL", 1},
    {"MB_YESNOCANCEL", 3},
    {"MB_YESNO", 4},
    {"MB_HELP", 0x4000},
    {"MB_ICONERROR", 16},
    {"MB_ICONQUESTION", 32},
    {"MB_ICONRORUDIATION", 64},
    {"MB_ICONWARNING", 48},
    {"MB_DEFBUTTON1", 0},
    {"MB_DEFBUTTON2", 256},
    {"MB_DEFBUTTON3", 512},
    {"MB_DEFBUTTON4", 768},
};

constexpr const char* kNoArgumentsText = "Arguments expexted";
constexpr int kScreenPixelsPerInch = 96;

// new ApplicationException (text, icon flags, detail).
duk_ret_t constructApplicationException(duk_context* ctx) {
    if (duk_get_top(ctx) == 0) {
        if (g_systemHost.showError) g_systemHost.showError(kNoArgumentsText);
        return 0;
    }
    auto exception = std::make_unique<ScriptableApplicationException>(
        dukArgToString(ctx, 0), ScriptableApplicationException::iconKindOfFlags(dukArgToInt(ctx, 1)),
        dukArgToString(ctx, 2));
    dukPushNativeObject(ctx, exception.get());
    exception.release();  // the script value owns it
    return 1;
}

// Plain properties of the object at the top.
void putMessageBoxConstants(duk_context* ctx) {
    for (const MessageBoxConstant& c : kMessageBoxConstants) {
        duk_push_int(ctx, c.value);
        duk_put_prop_string(ctx, -2, c.name);
    }
}

// The function list of the mode, the screen constants and the message-box
// constants on the object at the top.
void defineSystemMembers(duk_context* ctx, bool restricted, int width, int height, bool hasWindow) {
    const duk_idx_t object = duk_get_top_index(ctx);
    const int count = restricted ? kRestrictedSystemFunctions : kAllSystemFunctions;
    dukDefineFunctionList(ctx, object, kSystemFunctions, kSystemFunctions + count);
    dukDefineConstIntPropertyBothCases(ctx, "screenWidth", width);
    dukDefineConstIntPropertyBothCases(ctx, "screenHeight", height);
    dukDefineConstIntPropertyBothCases(ctx, "screenPixelsPerInch", hasWindow ? kScreenPixelsPerInch : 0);
    putMessageBoxConstants(ctx);
}

}  // namespace

void setScriptSystemHost(const ScriptSystemHost& host) {
    g_systemHost = host;
}

const ScriptSystemHost& scriptSystemHost() {
    return g_systemHost;
}

void initPkgSystem(duk_context* ctx, Fl_Window* window, ScriptableObject* rootGlobal, bool restricted) {
    ADT_ASSERT_TEXT(ctx != nullptr, "ctx != nullptr");
    int width = 0;
    int height = 0;
    const bool hasWindow =
        window && g_systemHost.windowSize && g_systemHost.windowSize(window, width, height);
    if (!hasWindow) width = height = 0;

    duk_push_c_function(ctx, constructApplicationException, DUK_VARARGS);
    duk_push_object(ctx);
    duk_put_prop_string(ctx, -2, "prototype");
    dukPutGlobalString(ctx, "ApplicationException");

    duk_push_c_function(ctx, systemAlert, DUK_VARARGS);
    dukPutGlobalString(ctx, "alert");

    duk_push_global_object(ctx);
    putMessageBoxConstants(ctx);
    duk_pop(ctx);

    dukPushNativeObject(ctx, rootGlobal);
    dukPutGlobalString(ctx, "__rootGlobalObj");

    duk_push_object(ctx);
    defineSystemMembers(ctx, restricted, width, height, hasWindow);
    dukPutGlobalString(ctx, "System");

    // Every function of "System" is a global function as well.
    duk_push_global_object(ctx);
    defineSystemMembers(ctx, restricted, width, height, hasWindow);
    duk_pop(ctx);
}

void resetScriptSystemForTesting() {
    resetSystemDialogSlots();
}
