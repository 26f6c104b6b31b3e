// The older Zelt form, read only: records of tagged items.
//   object record: 7 (its number, 4 bytes), members, 2
//   array record:  elements, 4
//   scalar record: one value item, then one item that is skipped
// Members and elements are items 1 (object), 3 (array) or 5 (scalar) that
// carry a member name, each followed by its record; other items inside
// object and array records are skipped. Member names are taken as stored.
#include "adt/adt_exception.h"
#include "js/duktape/duk_push.h"
#include "js/duktape/zelt.h"

namespace {

enum LegacyTag : uint8_t {
    LegacyObject = 1,
    LegacyObjectEnd = 2,
    LegacyArray = 3,
    LegacyArrayEnd = 4,
    LegacyScalar = 5,
    LegacyObjectNumber = 7,
    LegacyString = 9,
    LegacyNumber = 10,
    LegacyBoolean = 11,
    LegacyDate = 12,
    LegacyUndefined = 14,
    LegacyNull = 15,
};

uint8_t nextInRecord(adt::TaggedReader& r) {
    uint8_t tag = r.NextTag();
    if (tag == 0) throw adt::Exception("Unexpected EOS");
    return tag;
}

void enterRecord(duk_context* ctx, ZeltReadState& state) {
    if (++state.depth > kZeltMaxDepth) zeltDepthError();
    duk_require_stack(ctx, 8);
}

// The record that a member item of this tag introduces; false for a tag
// that introduces none.
bool readRecord(duk_context* ctx, adt::TaggedReader& r, uint8_t tag, ZeltReadState& state) {
    switch (tag) {
        case LegacyObject:
            zeltReadLegacyObject(ctx, r, state);
            return true;
        case LegacyArray:
            zeltReadLegacyArray(ctx, r, state);
            return true;
        case LegacyScalar:
            zeltReadLegacyScalar(ctx, r, state);
            return true;
        default:
            return false;
    }
}

}  // namespace

void zeltReadLegacyObject(duk_context* ctx, adt::TaggedReader& r, ZeltReadState& state) {
    enterRecord(ctx, state);
    duk_idx_t object = -1;
    for (;;) {
        uint8_t tag = nextInRecord(r);
        if (tag == LegacyObjectEnd) break;
        if (tag == LegacyObjectNumber) {
            auto number = static_cast<duk_uarridx_t>(r.GetInt32());
            if (duk_get_prop_index(ctx, state.registry, number)) {
                // Met before: that object stands for the whole record.
                if (object >= 0) duk_remove(ctx, object);
                r.NextTag();
                --state.depth;
                return;
            }
            duk_pop(ctx);
            if (object < 0) {
                duk_push_object(ctx);
                object = duk_get_top_index(ctx);
            }
            duk_dup(ctx, object);
            duk_put_prop_index(ctx, state.registry, number);
            continue;
        }
        if (tag != LegacyObject && tag != LegacyArray && tag != LegacyScalar) continue;
        adt::LongString name;
        r.GetRawString(name);
        if (object < 0) {
            duk_push_object(ctx);
            object = duk_get_top_index(ctx);
        }
        readRecord(ctx, r, tag, state);
        duk_put_prop_lstring(ctx, object, name.c_str(), static_cast<duk_size_t>(name.Length()));
    }
    if (object < 0) duk_push_object(ctx);
    --state.depth;
}

void zeltReadLegacyArray(duk_context* ctx, adt::TaggedReader& r, ZeltReadState& state) {
    enterRecord(ctx, state);
    duk_push_array(ctx);
    duk_idx_t array = duk_get_top_index(ctx);
    duk_uarridx_t next = 0;
    for (;;) {
        uint8_t tag = nextInRecord(r);
        if (tag == LegacyArrayEnd) break;
        if (readRecord(ctx, r, tag, state)) duk_put_prop_index(ctx, array, next++);
    }
    --state.depth;
}

void zeltReadLegacyScalar(duk_context* ctx, adt::TaggedReader& r, ZeltReadState& state) {
    switch (nextInRecord(r)) {
        case LegacyString: {
            adt::LongString text;
            zeltGetText(r, text);
            duk_push_lstring(ctx, text.c_str(), static_cast<duk_size_t>(text.Length()));
            break;
        }
        case LegacyNumber:
            duk_push_number(ctx, r.GetDouble());
            break;
        case LegacyBoolean:
            duk_push_boolean(ctx, r.GetBool());
            break;
        case LegacyDate:
            dukPushDate(ctx, r.GetDouble());
            break;
        case LegacyNull:
            duk_push_null(ctx);
            break;
        case LegacyUndefined:
        default:
            duk_push_undefined(ctx);
            break;
    }
    // The record's end.
    r.NextTag();
}
