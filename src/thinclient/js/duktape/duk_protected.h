// Engine work done from native code outside any script call, behind a
// catch point of its own: an engine error raised there (out of memory, a
// failing setter) would otherwise have nowhere to go but the fatal handler.
#pragma once

#include <exception>
#include <utility>

#include "js/duktape/duk_engine.h"
#include "js/duktape/duk_errors.h"

// Runs body(ctx) in a protected call on ctx. Native exceptions come out as
// they are; an engine error comes out as a native exception (dukThrowError).
// What body pushes is dropped when it ends.
template <class F>
void dukRunProtected(duk_context* ctx, F&& body) {
    struct Call {
        F* body;
        std::exception_ptr error;
    } call{&body, nullptr};
    auto trampoline = [](duk_context* c, void* udata) -> duk_ret_t {
        auto* call = static_cast<Call*>(udata);
        try {
            (*call->body)(c);
        } catch (const std::exception&) {
            call->error = std::current_exception();
        }
        return 0;
    };
    duk_int_t rc = duk_safe_call(ctx, trampoline, &call, 0, 1);
    if (call.error) {
        duk_pop(ctx);
        std::rethrow_exception(call.error);
    }
    if (rc != DUK_EXEC_SUCCESS) dukThrowError(ctx);
    duk_pop(ctx);
}
