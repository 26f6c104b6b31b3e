#include "js/duktape/duk_call_stack.h"

void dukAppendCallStack(duk_context* ctx, adt::StringBuffer& out) {
    if (!ctx) return;
    duk_callstack_entry_info info;
    for (duk_int_t level = -1; duk_get_callstack_entry_info(ctx, level, &info); --level) {
        out.Append("  at ");
        out.Append(info.name, static_cast<int>(info.name_len));
        out.Append(' ');
        out.Append(info.file_name, static_cast<int>(info.file_name_len));
        out.Append(':');
        out.Append(static_cast<unsigned>(info.line));
        out.Append('\n');
    }
}
