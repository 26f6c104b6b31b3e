// The script engine's API as this program builds it: the build tree's
// patched copy of duktape.h with our configuration. Include this, never
// duktape.h directly: the check below catches a stock duktape.h (the one in
// /usr/include) found first on the include path.
#pragma once

#include "duktape.h"

#if !defined(ORVO_DUK_CONFIG)
#error "duktape.h is not the build tree's copy configured for this program"
#endif

// Refuses asynchronous waiting while it lives (the engine's no-async
// counter); native code that runs script code it cannot suspend under, such
// as valueOf or toString, holds one.
class DukNoAsyncScope {
public:
    DukNoAsyncScope() { duk_enter_no_async(); }
    ~DukNoAsyncScope() { duk_leave_no_async(); }
    DukNoAsyncScope(const DukNoAsyncScope&) = delete;
    DukNoAsyncScope& operator=(const DukNoAsyncScope&) = delete;
};
