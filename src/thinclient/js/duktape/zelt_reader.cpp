#include "adt/adt_exception.h"
#include "js/duktape/duk_push.h"
#include "js/duktape/zelt.h"

namespace {

void pushText(duk_context* ctx, adt::TaggedReader& r) {
    adt::LongString text;
    zeltGetText(r, text);
    duk_push_lstring(ctx, text.c_str(), static_cast<duk_size_t>(text.Length()));
}

void pushNumber(duk_context* ctx, adt::TaggedReader& r) {
    uint32_t size = r.GetSize();
    switch (size) {
        case 1: {
            int8_t v;
            r.GetRaw(&v, 1);
            duk_push_int(ctx, v);
            return;
        }
        case 2: {
            int16_t v;
            r.GetRaw(&v, 2);
            duk_push_int(ctx, v);
            return;
        }
        case 4:
            duk_push_int(ctx, r.GetInt32());
            return;
        case 8:
            duk_push_number(ctx, r.GetDouble());
            return;
        default:
            zeltError("Unsupported NUMBER size: ", size);
    }
}

void enterContainer(duk_context* ctx, ZeltReadState& state) {
    if (++state.depth > kZeltMaxDepth) zeltDepthError();
    duk_require_stack(ctx, 8);
}

void registerContainer(duk_context* ctx, ZeltReadState& state) {
    duk_dup_top(ctx);
    duk_put_prop_index(ctx, state.registry, state.count++);
}

uint8_t nextInContainer(adt::TaggedReader& r) {
    uint8_t tag = r.NextTag();
    if (tag == 0) throw adt::Exception("Unexpected EOS");
    return tag;
}

void readObject(duk_context* ctx, adt::TaggedReader& r, ZeltReadState& state) {
    duk_push_object(ctx);
    registerContainer(ctx, state);
    duk_idx_t object = duk_get_top_index(ctx);
    // At most one value waits for its key; a value without a key is dropped
    // when the next one arrives or the object ends.
    bool pending = false;
    for (;;) {
        uint8_t tag = nextInContainer(r);
        if (tag == ZeltEnd) break;
        if (tag == ZeltKey) {
            adt::LongString key;
            zeltGetText(r, key);
            if (pending) {
                duk_put_prop_lstring(ctx, object, key.c_str(), static_cast<duk_size_t>(key.Length()));
                pending = false;
            }
            continue;
        }
        if (pending) duk_pop(ctx);
        zeltReadValue(ctx, r, state);
        pending = true;
    }
    if (pending) duk_pop(ctx);
}

void readArray(duk_context* ctx, adt::TaggedReader& r, ZeltReadState& state) {
    duk_push_array(ctx);
    registerContainer(ctx, state);
    duk_idx_t array = duk_get_top_index(ctx);
    duk_uarridx_t next = 0;
    for (;;) {
        uint8_t tag = nextInContainer(r);
        if (tag == ZeltEnd) break;
        zeltReadValue(ctx, r, state);
        duk_put_prop_index(ctx, array, next++);
    }
}

}  // namespace

uint32_t zeltReadUInt(adt::TaggedReader& r) {
    uint32_t size = r.GetSize();
    switch (size) {
        case 1:
            return r.GetByte();
        case 2: {
            uint16_t v;
            r.GetRaw(&v, 2);
            return v;
        }
        case 4:
            return r.GetUInt32();
        default:
            zeltError("Unsupported UINT tag size: ", size);
    }
}

bool zeltReadValue(duk_context* ctx, adt::TaggedReader& r, ZeltReadState& state) {
    uint8_t tag = r.GetTag();
    switch (tag) {
        case ZeltSkippedElement:
        case ZeltUndefined:
            duk_push_undefined(ctx);
            return true;
        case ZeltReference:
            duk_get_prop_index(ctx, state.registry, zeltReadUInt(r));
            return true;
        case ZeltNull:
            duk_push_null(ctx);
            return true;
        case ZeltText:
            pushText(ctx, r);
            return true;
        case ZeltNumber:
            pushNumber(ctx, r);
            return true;
        case ZeltBoolean:
            duk_push_boolean(ctx, r.GetBool());
            return true;
        case ZeltDate:
            dukPushDate(ctx, r.GetDouble());
            return true;
        case ZeltContainer: {
            uint32_t kind = zeltReadUInt(r);
            if (kind != kZeltObject && kind != kZeltArray) zeltError("Unexpected EOS with value: ", kind);
            enterContainer(ctx, state);
            if (kind == kZeltObject) {
                readObject(ctx, r, state);
            } else {
                readArray(ctx, r, state);
            }
            --state.depth;
            return true;
        }
        default:
            zeltError("Unsupported ZELT value type: ", tag);
    }
}

bool zeltRead(duk_context* ctx, const void* data, uint32_t size) {
    adt::TaggedBufferReader r(data, size);
    ZeltReadState state;
    duk_require_stack(ctx, 8);
    uint8_t tag = r.NextTag();
    if (tag == 0 || tag == 1 || tag == 3 || tag == 5) {
        // The older form: a registry of objects by number while it is read.
        duk_push_bare_object(ctx);
        state.registry = duk_get_top_index(ctx);
        switch (tag) {
            case 1:
                zeltReadLegacyObject(ctx, r, state);
                break;
            case 3:
                zeltReadLegacyArray(ctx, r, state);
                break;
            case 5:
                zeltReadLegacyScalar(ctx, r, state);
                break;
            default:
                zeltError("Unsupported tag: ", tag);
        }
        duk_remove(ctx, state.registry);
        return true;
    }
    if (tag != ZeltVersion) zeltError("Invalid tag: ", tag);
    uint32_t version = zeltReadUInt(r);
    if (version != 0 && version != 1) zeltError("Unsupported ZELT version: ", version);
    if (r.NextTag() == 0) {
        duk_push_undefined(ctx);
        return true;
    }
    duk_push_array(ctx);
    state.registry = duk_get_top_index(ctx);
    zeltReadValue(ctx, r, state);
    duk_remove(ctx, state.registry);
    return true;
}
