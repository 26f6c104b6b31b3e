#include "js/script_value_format.h"

#include <memory>

#include "js/duktape/duk_args.h"
#include "js/duktape/duk_push.h"

ScriptValueFormat::~ScriptValueFormat() {
    // Only reached through onScriptFinalize or a failed push: the format
    // must not keep a pointer to a deleted handle.
    if (_format && _format->scriptObject() == this) _format->onScriptObjectFinalized();
}

void ScriptValueFormat::onScriptFinalize() {
    delete this;
}

void dukPushValueFormat(duk_context* ctx, core::BaseFormat* format) {
    if (!format) {
        duk_push_null(ctx);
        return;
    }
    auto* own = dynamic_cast<ScriptValueFormat*>(format->scriptObject());
    if (own && own->scriptObject() && own->scriptHeap() == duk_get_heap_ptr(ctx)) {
        dukPushNativeObject(ctx, own);
        return;
    }
    std::unique_ptr<ScriptValueFormat> object(new ScriptValueFormat(format));
    if (!format->scriptObject()) {
        format->onScriptObjectCreated(object.get());
    } else {
        object->_held = adt::SharedPtr<core::BaseFormat>(format);
    }
    dukPushNewNativeObject(ctx, object.get());
    object.release();  // the counterpart's finalizer deletes it
}

core::BaseFormat* dukArgToValueFormat(duk_context* ctx, duk_idx_t index) {
    auto* object = dynamic_cast<ScriptValueFormat*>(dukArgToNativeObject(ctx, index));
    return object ? object->format() : nullptr;
}
