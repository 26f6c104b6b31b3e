// Native classes the tests bind to scripts.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "js/duktape/duk_args.h"
#include "js/duktape/duk_define.h"
#include "js/duktape/duk_native_call.h"
#include "js/duktape/scriptable_object.h"

// Counts what the binding layer does with it; methods "add", "fail",
// "failDetailed", accessor "value".
class Probe : public ScriptableObject {
public:
    static inline int classInits = 0;

    void initScriptClass(duk_context* ctx) override {
        ++classInits;
        duk_c_function method = dukMethodTrampoline<Probe>;
        dukDefineMethodBothCases(ctx, "add", method, 1, &Probe::add);
        dukDefineMethodBothCases(ctx, "fail", method, 0, &Probe::fail);
        dukDefineMethodBothCases(ctx, "failDetailed", method, 0, &Probe::failDetailed);
        dukDefineAccessorBothCases(ctx, "value", dukAccessorTrampoline<Probe>, &Probe::getValue, &Probe::setValue);
    }
    void initScriptObject(duk_context* ctx) override { ++objectInits; }
    void onScriptFinalize() override { ++finalized; }

    int add(duk_context* ctx) {
        value += dukArgToDouble(ctx, 0);
        duk_push_number(ctx, value);
        return 1;
    }
    int fail(duk_context* ctx) { throw adt::Exception("boom"); }
    int failDetailed(duk_context* ctx) { throw adt::DetailedException("M", "D"); }
    int getValue(duk_context* ctx) {
        duk_push_number(ctx, value);
        return 1;
    }
    int setValue(duk_context* ctx) {
        ++setterCalls;
        value = dukArgToDouble(ctx, 0);
        return 0;
    }

    double value = 0;
    int objectInits = 0;
    int finalized = 0;
    int setterCalls = 0;
};

// Another class with a method of the same name, for calls across classes.
class OtherProbe : public ScriptableObject {
public:
    void initScriptClass(duk_context* ctx) override {
        dukDefineMethod(ctx, "add", dukMethodTrampoline<OtherProbe>, 1, &OtherProbe::add);
    }
    int add(duk_context* ctx) {
        ++calls;
        return 0;
    }
    int calls = 0;
};
