#include "js/script_application_exception.h"

#include "js/duktape/duk_define.h"
#include "js/duktape/duk_native_call.h"

namespace {

void pushExceptionText(duk_context* ctx, const adt::LongString& text) {
    duk_push_lstring(ctx, text.c_str(), static_cast<duk_size_t>(text.Length()));
}

}  // namespace

uint8_t ScriptableApplicationException::iconKindOfFlags(int flags) {
    switch (flags) {
        case 16:
            return IconError;
        case 32:
            return IconQuestion;
        case 48:
            return IconWarning;
        case 64:
            return IconInfo;
        default:
            return IconNone;
    }
}

adt::LongString ScriptableApplicationException::describe() const {
    adt::StringBuffer out;
    out.Append("ApplicationException('").Append(_text).Append('\'');
    if (_iconKind != IconNone || !_detail.IsEmpty()) out.Append(", ").Append(static_cast<int>(_iconKind));
    if (!_detail.IsEmpty()) out.Append(", '").Append(_detail).Append('\'');
    out.Append(')');
    return adt::LongString(out);
}

void ScriptableApplicationException::initScriptClass(duk_context* ctx) {
    using Self = ScriptableApplicationException;
    dukDefineMethodBothCases(ctx, "toString", dukMethodTrampoline<Self>, 0, &Self::scriptToString);
    duk_c_function accessor = dukAccessorTrampoline<Self>;
    dukDefineAccessorBothCases<Self>(ctx, "exceptionText", accessor, &Self::scriptText, nullptr);
    dukDefineAccessorBothCases<Self>(ctx, "exceptionDetail", accessor, &Self::scriptDetail, nullptr);
    dukDefineAccessorBothCases<Self>(ctx, "exceptionIcon", accessor, &Self::scriptIcon, nullptr);
}

int ScriptableApplicationException::scriptToString(duk_context* ctx) {
    pushExceptionText(ctx, describe());
    return 1;
}

int ScriptableApplicationException::scriptText(duk_context* ctx) {
    pushExceptionText(ctx, _text);
    return 1;
}

int ScriptableApplicationException::scriptDetail(duk_context* ctx) {
    pushExceptionText(ctx, _detail);
    return 1;
}

int ScriptableApplicationException::scriptIcon(duk_context* ctx) {
    duk_push_int(ctx, _iconKind);
    return 1;
}
