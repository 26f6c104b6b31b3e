#include "js/pkg_format_manager.h"

#include "adt/adt_assert.h"
#include "core/format_number.h"
#include "core/value_format.h"
#include "js/duktape/duk_args.h"
#include "js/duktape/duk_define.h"
#include "js/script_value_format.h"

namespace {

// getFormat ([kind,] name): the registered format whose pattern is the
// name (without regard to case) and of the kind (0: any), else the default
// format of the kind. The format is shared: the script gets its object.
duk_ret_t getFormatByName(duk_context* ctx) {
    int8_t kind = 0;
    adt::LongString name;
    if (duk_is_number(ctx, 0)) {
        kind = static_cast<int8_t>(dukArgToInt(ctx, 0));
        name = dukArgToString(ctx, 1);
    } else {
        name = dukArgToString(ctx, 0);
    }
    const int32_t type = name.IsEmpty() ? 0 : core::BaseFormat::typeByName(name, kind);
    adt::SharedPtr<core::BaseFormat> format = core::BaseFormat::loadDefault(type, kind);
    dukPushValueFormat(ctx, format.get());
    return 1;
}

// createNumberFormat (scale, keepTailZero, thousandSeparator): a new
// number format, each argument taken as an integer.
duk_ret_t createNumberFormat(duk_context* ctx) {
    adt::SharedPtr<core::BaseFormat> format =
        core::FloatFormat::create(dukArgToInt(ctx, 0), dukArgToInt(ctx, 1) != 0, dukArgToInt(ctx, 2) != 0);
    dukPushValueFormat(ctx, format.get());
    return 1;
}

const duk_function_list_entry kFormatManagerFunctions[] = {
    {"getFormat", getFormatByName, DUK_VARARGS},
    {"createFormat", getFormatByName, DUK_VARARGS},
    {"createNumberFormat", createNumberFormat, 3},
};

}  // namespace

void initPkgFormatManager(duk_context* ctx) {
    ADT_ASSERT_TEXT(ctx != nullptr, "ctx != nullptr");
    duk_push_object(ctx);
    const duk_idx_t object = duk_get_top_index(ctx);
    dukDefineFunctionList(ctx, object, kFormatManagerFunctions, kFormatManagerFunctions + 3);
    dukPutGlobalString(ctx, "FormatManager");
}
