// The functions of the "System" package, one group per file; the package
// (pkg_system.cpp) lists them.
#pragma once

#include "js/duktape/duk_engine.h"

// Numbers (pkg_system_numbers.cpp).
duk_ret_t systemRoundTo(duk_context* ctx);
duk_ret_t systemSimpleRoundTo(duk_context* ctx);
duk_ret_t systemInt(duk_context* ctx);
duk_ret_t systemIsNumberEquals(duk_context* ctx);
duk_ret_t systemIsNumberZero(duk_context* ctx);
duk_ret_t systemCompareNumbers(duk_context* ctx);

// Dialogs and the sleep, which suspend their script (pkg_system_dialogs.cpp).
duk_ret_t systemAlert(duk_context* ctx);
duk_ret_t systemMessageBox(duk_context* ctx);
duk_ret_t systemPrompt(duk_context* ctx);
duk_ret_t systemConfirm(duk_context* ctx);
duk_ret_t systemSleep(duk_context* ctx);
void resetSystemDialogSlots();

// The clock, GUIDs, the desktop and child processes
// (pkg_system_services.cpp).
duk_ret_t systemGetTickCount(duk_context* ctx);
duk_ret_t systemCreateGuid(duk_context* ctx);
duk_ret_t systemCollectGarbage(duk_context* ctx);
duk_ret_t systemShellExecute(duk_context* ctx);
duk_ret_t systemCreateProcess(duk_context* ctx);
