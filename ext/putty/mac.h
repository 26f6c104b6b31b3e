// Message authentication code descriptors and objects, and HMAC over the
// block hashes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "putty/cipher.h"
#include "putty/hash.h"
#include "putty/support.h"

namespace crypto {

struct mac_alg;

struct mac_object {
    const mac_alg* vt;
    byte_sink* sink;  // message bytes go here between start and result
};

struct mac_alg {
    mac_object* (*make)(const mac_alg* alg, cipher_object* cipher);
    void (*free)(mac_object* m);
    void (*set_key)(mac_object* m, byte_span key);
    void (*start)(mac_object* m);
    void (*result)(mac_object* m, unsigned char* out);
    void (*advance)(mac_object* m);
    const char* (*describe)(mac_object* m);
    const char* ssh_name;
    const char* etm_ssh_name;
    int mac_len;
    int key_len;
    const void* params;
};

inline mac_object* mac_new(const mac_alg* alg, cipher_object* cipher = nullptr) {
    return alg->make(alg, cipher);
}
inline void mac_free(mac_object* m) {
    m->vt->free(m);
}
inline void mac_set_key(mac_object* m, byte_span key) {
    m->vt->set_key(m, key);
}
inline void mac_start(mac_object* m) {
    m->vt->start(m);
}
inline void mac_result(mac_object* m, unsigned char* out) {
    m->vt->result(m, out);
}

template <class T>
inline T* mac_container(mac_object* m) {
    return reinterpret_cast<T*>(reinterpret_cast<char*>(m) - offsetof(T, mac));
}

// ---- HMAC ----------------------------------------------------------------------

struct hmac_params {
    const hash_alg* hash;  // usually a selector
    const char* suffix;
    const char* annotation;  // or null
};

struct hmac_context {
    const hash_alg* hashalg;  // the implementation actually chosen
    hash_object* outer;
    hash_object* inner;
    hash_object* live;
    unsigned char* digest;  // hlen bytes
    strbuf* textName;
    mac_object mac;
};

// Makes a heap context and initialises it.
mac_object* hmac_make(const mac_alg* alg, cipher_object* cipher);
// Fills a context the caller provides (a descriptor built at run time may
// live in the same block).
mac_object* hmac_init(hmac_context* ctx, const mac_alg* alg);
// Releases what hmac_init made, leaving the context's own memory cleared
// but allocated.
void hmac_cleanup(hmac_context* ctx);
void hmac_free(mac_object* m);  // hmac_cleanup, then the context itself
void hmac_set_key(mac_object* m, byte_span key);
void hmac_start(mac_object* m);
void hmac_result(mac_object* m, unsigned char* out);
void hmac_advance(mac_object* m);
const char* hmac_describe(mac_object* m);

extern const mac_alg ssh_hmac_sha256;
extern const mac_alg ssh_hmac_sha1;

// ---- AES-GCM authenticator ------------------------------------------------------

// params of the software implementation.
struct aesgcm_impl_extra {
    bool (*check_available)();
    cipher_avail_cache* cache;
    void (*set_prefix_lengths)(mac_object* m, size_t skip, size_t aad);
};
// params of the selector: a null-terminated candidate list.
struct aesgcm_selector_params {
    const mac_alg* const* candidates;
};

mac_object* aesgcm_select(const mac_alg* alg, cipher_object* cipher);
// Bytes to skip (the sequence number) and associated-data bytes at the
// start of each message; 4 and 4 unless set.
void aesgcm_set_prefix_lengths(mac_object* m, size_t skip, size_t aad);

extern const mac_alg ssh2_aesgcm_mac;
extern const mac_alg ssh2_aesgcm_mac_sw;

// ---- Poly1305 of the ChaCha20-Poly1305 construction ------------------------------

extern const mac_alg ssh2_poly1305;

}  // namespace crypto
