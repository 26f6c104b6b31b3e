#include "js/duktape/duk_native_call.h"

#include <mutex>
#include <string>
#include <unordered_set>

#include "adt/adt_log.h"
#include "js/duktape/duk_call_stack.h"
#include "js/duktape/script_value.h"

namespace {

constexpr const char kMethodKey[] = "\xFF" "NPtr";
constexpr const char kMagicKey[] = "\xFF" "NMagic";

void logZombie(duk_context* ctx) {
    adt::StringBuffer text;
    text.Append("JS zombi object\r\nstacktrace:\r\n");
    dukAppendCallStack(ctx, text);
    adt::WriteLog(adt::LogWarning, text.c_str());
}

const void* currentMethod(duk_context* ctx) {
    return duk_get_current_function_own_pointer(ctx, kMethodKey, sizeof kMethodKey - 1);
}

}  // namespace

ScriptableObject* dukGetNativeThis(duk_context* ctx) {
    duk_bool_t plainCall = 0;
    void* self = duk_get_this_native_ptr(ctx, &plainCall);
    if (!self && plainCall) self = duk_get_script_global_native_ptr(ctx);
    if (!self) {
        logZombie(ctx);
        return nullptr;
    }
    return static_cast<ScriptableObject*>(self);
}

bool dukGetNativeMethod(duk_context* ctx, DukNativeMethod& out) {
    out.self = dukGetNativeThis(ctx);
    if (!out.self) return false;
    out.method = currentMethod(ctx);
    return out.method != nullptr;
}

bool dukGetNativeAccessor(duk_context* ctx, DukNativeMethod& out) {
    if (duk_get_top(ctx) == 1 && duk_is_undefined(ctx, 0)) return false;
    return dukGetNativeMethod(ctx, out);
}

bool dukGetNativeMethodWithMagic(duk_context* ctx, DukNativeMethod& out) {
    if (!dukGetNativeMethod(ctx, out)) return false;
    out.magic = truncateToInt32(duk_get_current_function_own_number(ctx, kMagicKey, sizeof kMagicKey - 1, 0));
    return true;
}

const void* dukInternMethodPointer(const void* bytes, size_t size) {
    // Nodes of the set never move, so the bytes of each entry stay where
    // they are for the life of the process.
    static std::mutex lock;
    static std::unordered_set<std::string> methods;
    std::lock_guard<std::mutex> guard(lock);
    return methods.emplace(static_cast<const char*>(bytes), size).first->data();
}

void dukPushMethodPointer(duk_context* ctx, duk_c_function trampoline, int nargs, const void* method) {
    duk_push_c_function(ctx, trampoline, nargs < 0 ? DUK_VARARGS : nargs);
    duk_push_pointer(ctx, const_cast<void*>(method));
    duk_put_prop_literal(ctx, -2, kMethodKey);
}

void dukPushMethodPointerWithMagic(duk_context* ctx, duk_c_function trampoline, int nargs, const void* method,
                                   int magic) {
    dukPushMethodPointer(ctx, trampoline, nargs, method);
    duk_push_int(ctx, magic);
    duk_put_prop_literal(ctx, -2, kMagicKey);
}
