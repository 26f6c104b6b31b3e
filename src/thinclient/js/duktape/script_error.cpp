#include "js/duktape/script_error.h"

#include <new>

#include "adt/adt_exception.h"
#include "core/core_error.h"
#include "core/core_tasks.h"

void ScriptError::raise() const {
    throw ScriptException(text, detail, icon, kind);
}

void ScriptErrorText::foldStack() {
    if (stack.IsEmpty()) return;
    if (detail.IsEmpty()) {
        detail = std::move(stack);
        stack.Clear();
        return;
    }
    detail.Append("\nstack:\n").Append(stack);
    stack.Clear();
}

ScriptError ScriptErrorText::toError() const {
    ScriptError error;
    error.text = adt::LongString(text);
    error.detail = adt::LongString(detail);
    error.icon = icon;
    error.kind = kind;
    return error;
}

const char* ScriptException::what() const noexcept {
    if (_detail.IsEmpty()) return _message.c_str();
    if (!_composed) {
        try {
            adt::StringBuffer b;
            b.Append(_message);
            if (!_message.IsEmpty()) b.Append('\n');
            b.Append(_detail);
            _fullText = adt::LongString(b);
            _composed = true;
        } catch (...) {
            return _message.c_str();
        }
    }
    return _fullText.c_str();
}

adt::LongString nativeExceptionText(const std::exception& e) {
    if (auto* detailed = dynamic_cast<const adt::DetailedException*>(&e)) return detailed->part1();
    if (dynamic_cast<const std::bad_alloc*>(&e)) return adt::LongString(core::kOutOfMemoryText);
    const char* what = e.what();
    return adt::LongString(what ? what : "");
}

ScriptError scriptErrorFromException(const std::exception& e) {
    ScriptError error;
    error.text = nativeExceptionText(e);
    if (auto* detailed = dynamic_cast<const adt::DetailedException*>(&e))
        error.detail = core::detailedExceptionDetails(*detailed);
    error.icon = -1;
    error.kind = ScriptErrorErrorObject;
    return error;
}
