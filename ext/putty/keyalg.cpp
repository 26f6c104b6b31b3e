#include "putty/keyalg.h"

#include <cstring>

#include "adt/adt_assert.h"

namespace crypto {

key_components* key_components_new() {
    key_components* kc = snew<key_components>();
    kc->ncomponents = 0;
    kc->componentsize = 0;
    kc->components = nullptr;
    return kc;
}

namespace {
key_component* append_slot(key_components* kc, const char* name, int kind) {
    grow_array_to(kc->components, kc->componentsize, kc->ncomponents, 1);
    key_component* c = &kc->components[kc->ncomponents++];
    c->name = heap_dup(name);
    c->kind = kind;
    c->str = nullptr;
    c->mp = nullptr;
    return c;
}
}  // namespace

void key_components_append_text(key_components* kc, const char* name, int kind, const void* data, size_t len) {
    ADT_ASSERT(kind == KCT_TEXT || kind == KCT_BINARY);
    key_component* c = append_slot(kc, name, kind);
    c->str = strbuf_new(true);
    put_data(&c->str->sink, data, len);
}

void key_components_append_integer(key_components* kc, const char* name, const mpint* x) {
    key_component* c = append_slot(kc, name, KCT_MPINT);
    c->mp = mp_copy(x);
}

void key_components_append_number(key_components* kc, const char* name, uint64_t value) {
    mpint* x = mp_from_word(value);
    key_components_append_integer(kc, name, x);
    mp_release(x);
}

void key_components_free(key_components* kc) {
    if (!kc) return;
    for (size_t i = 0; i < kc->ncomponents; ++i) {
        key_component* c = &kc->components[i];
        safe_free(c->name);
        switch (c->kind) {
            case KCT_TEXT:
            case KCT_BINARY:
                strbuf_free(c->str);
                break;
            case KCT_MPINT:
                mp_release(c->mp);
                break;
            default:
                ADT_ASSERT(false && "bad key component type");
        }
    }
    safe_free(kc->components);
    safe_free(kc);
}

ssh_key* nullkey_plain_key(ssh_key* key) {
    return key;
}

unsigned nullkey_accepted_flags(const key_alg*) {
    return 0;
}

const char* nullkey_wire_name_for_flags(const key_alg* alg, unsigned) {
    return alg->wire_name;
}

}  // namespace crypto
