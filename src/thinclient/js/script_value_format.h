// The script side of value formats: a script holds a format through a
// ScriptValueFormat, which keeps the format alive while any script reaches
// it. The object has no members of its own; scripts only pass formats on
// (FormatManager hands them out, controls take them back).
//
// A format records one script object as its own (BaseFormat::scriptObject),
// so that every push into that engine heap gives the same object. Formats
// are shared across the process (the registry's), and a push into another
// heap gets an object of its own there, which holds its own reference.
#pragma once

#include "adt/adt_ptr.h"
#include "core/value_format.h"
#include "js/duktape/duk_engine.h"
#include "js/duktape/scriptable_object.h"

class ScriptValueFormat : public ScriptableObject, public core::FormatScriptHandle {
public:
    ~ScriptValueFormat() override;

    // Null once the format has let go of its script object.
    core::BaseFormat* format() const { return _format; }

    void initScriptClass(duk_context*) override {}
    // The object lives as long as scripts reach it.
    void onScriptFinalize() override;
    void forgetNative() override { _format = nullptr; }

private:
    friend void dukPushValueFormat(duk_context* ctx, core::BaseFormat* format);
    explicit ScriptValueFormat(core::BaseFormat* format) : _format(format) {}

    core::BaseFormat* _format = nullptr;
    // The reference of an object that is not the format's own.
    adt::SharedPtr<core::BaseFormat> _held;
};

// Pushes the format's script object (null for no format).
void dukPushValueFormat(duk_context* ctx, core::BaseFormat* format);
// The format a script value holds; null for anything else.
core::BaseFormat* dukArgToValueFormat(duk_context* ctx, duk_idx_t index);
