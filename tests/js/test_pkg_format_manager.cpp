// The "FormatManager" package and the script objects of value formats:
// registered formats by pattern and kind, new number formats, one object
// per format and heap, the reference a script holds, and formats shared by
// two heaps.
#include <catch2/catch.hpp>

#include <string>

#include "core/format_number.h"
#include "core/value_format.h"
#include "js/duktape/duk_protected.h"
#include "js/script_framework.h"
#include "js/script_value_format.h"
#include "js_test_contexts.h"

namespace {

class FormatGlobal : public ScriptableObject {
public:
    void initScriptClass(duk_context*) override {}
};

// The format a script expression gives; null for anything else.
core::BaseFormat* formatOf(duk_context* ctx, const char* code) {
    core::BaseFormat* format = nullptr;
    dukRunProtected(ctx, [&](duk_context* c) {
        duk_eval_string(c, code);
        format = dukArgToValueFormat(c, -1);
        duk_pop(c);
    });
    return format;
}

}  // namespace

TEST_CASE("FormatManager gives the registered format of a pattern and kind, else the kind's default",
          "[js][formats]") {
    FormatGlobal global;
    ScriptFramework fw;
    fw.init(nullptr, &global, nullptr, 0, false);
    struct Case {
        const char* code;
        int32_t type;
        int8_t kind;
    };
    const Case cases[] = {
        {"FormatManager.getFormat('ДД.ММ.ГГГГ')", 401, core::field_type::kNone},
        {"FormatManager.getFormat('денежный')", 602, core::field_type::kNone},
        {"FormatManager.getFormat(2, 'Денежный')", 602, core::field_type::kReal},
        // A pattern of another kind: the default of the kind asked for.
        {"FormatManager.getFormat(7, 'Денежный')", 0, core::field_type::kBoolean},
        {"FormatManager.getFormat(2, 'нет такого')", 601, core::field_type::kReal},
        {"FormatManager.getFormat('нет такого')", 0, core::field_type::kNone},
        {"FormatManager.getFormat()", 0, core::field_type::kNone},
        {"FormatManager.GetFormat(4, '')", 401, core::field_type::kDateTime},
        {"FormatManager.createFormat('ДД.ММ.ГГГГ')", 401, core::field_type::kNone},
    };
    for (const Case& c : cases) {
        INFO(c.code);
        core::BaseFormat* format = formatOf(fw.context(), c.code);
        // The registry's own, shared instance.
        CHECK(format == core::BaseFormat::loadDefault(c.type, c.kind).get());
    }
    CHECK(eventText(fw.context(),
                    "(String(FormatManager.getFormat === FormatManager.GetFormat &&"
                    " FormatManager.createFormat === FormatManager.getFormat))") == "true");
    CHECK(formatOf(fw.context(), "({})") == nullptr);
}

TEST_CASE("createNumberFormat makes a new number format that lives while a script holds it",
          "[js][formats]") {
    FormatGlobal global;
    ScriptFramework fw;
    fw.init(nullptr, &global, nullptr, 0, true);
    duk_context* ctx = fw.context();
    evalText(ctx, "var kept = FormatManager.createNumberFormat(3, 1, 0);");
    adt::SharedPtr<core::BaseFormat> format(formatOf(ctx, "kept"));
    REQUIRE(format);
    auto* number = dynamic_cast<core::FloatFormat*>(format.get());
    REQUIRE(number);
    CHECK(number->scale() == 3);
    CHECK(number->keepTailZero());
    CHECK_FALSE(number->thousandSeparator());
    CHECK(number != core::BaseFormat::loadDefault(601, 2).get());
    // Ours and the script object's.
    CHECK(format->refCount() == 2);
    CHECK(evalText(ctx, "String(kept === kept && FormatManager.createNumberFormat(3, 1, 0) !== kept)") ==
          "true");
    evalText(ctx, "kept = null;");
    duk_gc(ctx, 0);
    duk_gc(ctx, 0);
    CHECK(format->refCount() == 1);
    CHECK(format->scriptObject() == nullptr);
}

TEST_CASE("A format has one script object per heap, and heaps share registered formats", "[js][formats]") {
    FormatGlobal firstGlobal, secondGlobal;
    ScriptFramework first, second;
    first.init(nullptr, &firstGlobal, nullptr, 0, false);
    second.init(nullptr, &secondGlobal, nullptr, 0, false);
    core::BaseFormat* date = core::BaseFormat::loadDefault(401, 4).get();
    const int32_t before = date->refCount();

    evalText(first.context(), "var a = FormatManager.getFormat('ДД.ММ.ГГГГ');");
    CHECK(evalText(first.context(), "String(FormatManager.getFormat(4, 'дд.мм.гггг') === a)") == "true");
    // The other heap gets an object of its own for the same format.
    CHECK(formatOf(second.context(), "FormatManager.getFormat('ДД.ММ.ГГГГ')") == date);
    CHECK(evalText(second.context(), "var b = FormatManager.getFormat('ДД.ММ.ГГГГ'); String(typeof b)") ==
          "object");
    CHECK(date->refCount() > before);

    // Every reference goes with its heap.
    first.release();
    second.release();
    CHECK(date->refCount() == before);
    CHECK(date->scriptObject() == nullptr);
}
