#include "adt/adt_exception.h"
#include "js/duktape/duk_args.h"
#include "js/duktape/zelt.h"

namespace {

// Above this length an array is walked by its existing indexes (in order)
// instead of by every index up to its length: a[4e9] = 1 must not mean
// four billion lookups.
constexpr duk_size_t kDenseArrayLimit = 1u << 20;

void putUInt(adt::TaggedWriter& w, uint8_t tag, uint32_t value) {
    if (value < 0x100) {
        w.PutByte(tag, static_cast<uint8_t>(value));
    } else if (value < 0x10000) {
        auto v = static_cast<uint16_t>(value);
        w.PutRaw(tag, &v, 2);
    } else {
        w.PutUInt32(tag, value);
    }
}

void writeElement(duk_context* ctx, duk_idx_t array, duk_uarridx_t i, adt::TaggedWriter& w, ZeltNumbering& numbering) {
    duk_get_prop_index(ctx, array, i);
    bool written = false;
    zeltWriteValue(ctx, -1, w, written, numbering);
    if (!written) w.PutTag(ZeltSkippedElement);
    duk_pop(ctx);
}

void writeArray(duk_context* ctx, duk_idx_t index, adt::TaggedWriter& w, ZeltNumbering& numbering) {
    putUInt(w, ZeltContainer, kZeltArray);
    duk_size_t length = duk_get_length(ctx, index);
    if (length <= kDenseArrayLimit) {
        for (duk_uarridx_t i = 0; i < length; ++i) {
            if (duk_has_prop_index(ctx, index, i)) writeElement(ctx, index, i, w, numbering);
        }
    } else {
        duk_enum(ctx, index, DUK_ENUM_OWN_PROPERTIES_ONLY | DUK_ENUM_ARRAY_INDICES_ONLY | DUK_ENUM_SORT_ARRAY_INDICES);
        while (duk_next(ctx, -1, 0)) {
            auto i = static_cast<duk_uarridx_t>(duk_to_uint32(ctx, -1));
            duk_pop(ctx);
            if (i < length) writeElement(ctx, index, i, w, numbering);
        }
        duk_pop(ctx);
    }
    w.PutTag(ZeltEnd);
}

void writeObject(duk_context* ctx, duk_idx_t index, adt::TaggedWriter& w, ZeltNumbering& numbering) {
    putUInt(w, ZeltContainer, kZeltObject);
    duk_enum(ctx, index, DUK_ENUM_OWN_PROPERTIES_ONLY);
    while (duk_next(ctx, -1, 1)) {
        // [ ... enum key value ]
        duk_size_t keyLength = 0;
        const char* key = duk_to_lstring(ctx, -2, &keyLength);
        if (keyLength > 0) {
            bool written = false;
            zeltWriteValue(ctx, -1, w, written, numbering);
            if (written) zeltPutText(w, ZeltKey, key, keyLength);
        }
        duk_pop_2(ctx);
    }
    duk_pop(ctx);
    w.PutTag(ZeltEnd);
}

}  // namespace

void zeltWriteValue(duk_context* ctx, duk_idx_t index, adt::TaggedWriter& w, bool& written, ZeltNumbering& numbering) {
    index = duk_normalize_index(ctx, index);
    written = false;
    switch (dukGetScriptType(ctx, index)) {
        case ScriptTypeNull:
            w.PutTag(ZeltNull);
            break;
        case ScriptTypeUndefined:
            w.PutTag(ZeltUndefined);
            break;
        case ScriptTypeString: {
            duk_size_t length = 0;
            const char* text = duk_get_lstring(ctx, index, &length);
            zeltPutText(w, ZeltText, text, length);
            break;
        }
        case ScriptTypeNumber:
            w.PutDouble(ZeltNumber, duk_get_number(ctx, index));
            break;
        case ScriptTypeBoolean:
            w.PutByte(ZeltBoolean, duk_get_boolean(ctx, index) ? 1 : 0);
            break;
        case ScriptTypeDate:
            w.PutDouble(ZeltDate, dukArgToDate(ctx, index));
            break;
        case ScriptTypeObject:
        case ScriptTypeNativeObject: {
            if (duk_is_function(ctx, index)) return;
            void* object = duk_get_heapptr(ctx, index);
            auto [entry, isNew] = numbering.numbers.try_emplace(object, numbering.next);
            if (!isNew) {
                putUInt(w, ZeltReference, entry->second);
                break;
            }
            if (numbering.keepAlive >= 0) {
                duk_dup(ctx, index);
                duk_put_prop_index(ctx, numbering.keepAlive, numbering.next);
            }
            ++numbering.next;
            if (++numbering.depth > kZeltMaxDepth) zeltDepthError();
            duk_require_stack(ctx, 8);
            if (duk_is_array(ctx, index)) {
                writeArray(ctx, index, w, numbering);
            } else {
                writeObject(ctx, index, w, numbering);
            }
            --numbering.depth;
            break;
        }
        default:
            // Light functions, buffers, pointers: nothing, and no number.
            return;
    }
    written = true;
}

void zeltWrite(duk_context* ctx, duk_idx_t index, adt::TaggedWriter& w) {
    index = duk_require_normalize_index(ctx, index);
    w.PutByte(ZeltVersion, 1);
    ZeltNumbering numbering;
    duk_push_array(ctx);
    numbering.keepAlive = duk_get_top_index(ctx);
    bool written = false;
    zeltWriteValue(ctx, index, w, written, numbering);
    duk_pop(ctx);
}

void zeltError(const char* text, int64_t number) {
    adt::StringBuffer b;
    b.Append(text).Append(static_cast<long long>(number));
    throw adt::Exception(adt::LongString(b));
}

void zeltDepthError() {
    adt::StringBuffer b;
    b.Append("ZELT nesting deeper than ").Append(kZeltMaxDepth);
    throw adt::Exception(adt::LongString(b));
}
