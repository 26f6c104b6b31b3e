// The key algorithm descriptor through which every public-key algorithm is
// used, the key components list, and the algorithms themselves.
#pragma once

#include <cstddef>
#include <cstdint>

#include "putty/mpint.h"
#include "putty/support.h"

namespace crypto {

struct key_alg;
struct key_components;
struct cert_info_list;

// A key object is a pointer to this header inside the algorithm's record.
struct ssh_key {
    const key_alg* vt;
};

enum signature_flags : unsigned {
    SSH_AGENT_RSA_SHA2_256 = 2,
    SSH_AGENT_RSA_SHA2_512 = 4,
};

// Which RSA signature types a certificate's CA may use.
enum cert_sig_policy : unsigned {
    CERT_ALLOW_SSH_RSA = 1,
    CERT_ALLOW_RSA_SHA2_256 = 2,
    CERT_ALLOW_RSA_SHA2_512 = 4,
};

struct key_alg {
    ssh_key* (*from_public_blob)(const key_alg* alg, byte_span pub);
    ssh_key* (*from_private_blobs)(const key_alg* alg, byte_span pub, byte_span priv);
    ssh_key* (*from_openssh_fields)(const key_alg* alg, byte_source* src);
    void (*release_key)(ssh_key* key);
    char* (*unusable_reason)(ssh_key* key, unsigned flags);
    void (*sign)(ssh_key* key, byte_span data, unsigned flags, byte_sink* sig);
    bool (*verify)(ssh_key* key, byte_span sig, byte_span data);
    void (*write_public)(ssh_key* key, byte_sink* sink);
    void (*write_private)(ssh_key* key, byte_sink* sink);
    void (*write_openssh_fields)(ssh_key* key, byte_sink* sink);
    bool (*holds_private_part)(ssh_key* key);
    char* (*cache_text)(ssh_key* key);
    key_components* (*components)(ssh_key* key);
    ssh_key* (*plain_key)(ssh_key* key);
    void (*signing_ca_blob)(ssh_key* key, byte_sink* sink);
    bool (*check_certificate)(ssh_key* key, bool host, byte_span principal, uint64_t now, unsigned policy,
                              strbuf* error);
    void (*certificate_id)(ssh_key* key, byte_sink* sink);
    cert_info_list* (*certificate_info)(ssh_key* key);
    int (*public_bit_count)(const key_alg* alg, byte_span pub);
    unsigned (*accepted_flags)(const key_alg* alg);
    const char* (*wire_name_for_flags)(const key_alg* alg, unsigned flags);
    char* (*family_text)(const key_alg* alg);
    bool (*sizes_vary)(const key_alg* alg);
    const key_alg* (*certificate_alg_for)(const key_alg* alg, const key_alg* base);
    const char* wire_name;
    const char* cache_label;
    const void* extra;
    bool certificate_kind;
    const key_alg* base_alg;
};

// ---- Calls through the descriptor -----------------------------------------------

inline void ssh_key_free(ssh_key* key) {
    if (key) key->vt->release_key(key);
}
inline void ssh_key_sign(ssh_key* key, byte_span data, unsigned flags, byte_sink* sig) {
    key->vt->sign(key, data, flags, sig);
}
inline bool ssh_key_verify(ssh_key* key, byte_span sig, byte_span data) {
    return key->vt->verify(key, sig, data);
}
inline void ssh_key_public_blob(ssh_key* key, byte_sink* sink) {
    key->vt->write_public(key, sink);
}
inline void ssh_key_private_blob(ssh_key* key, byte_sink* sink) {
    key->vt->write_private(key, sink);
}
inline ssh_key* ssh_key_base_key(ssh_key* key) {
    return key->vt->plain_key(key);
}

// ---- Key components ----------------------------------------------------------------

enum key_component_kind : int {
    KCT_TEXT = 0,
    KCT_BINARY = 1,
    KCT_MPINT = 2,
};

struct key_component {
    char* name;
    int kind;
    strbuf* str;  // text and binary kinds
    mpint* mp;    // integer kind
};

struct key_components {
    size_t ncomponents;
    size_t componentsize;
    key_component* components;
};

key_components* key_components_new();
void key_components_append_text(key_components* kc, const char* name, int kind, const void* data, size_t len);
void key_components_append_integer(key_components* kc, const char* name, const mpint* x);
void key_components_append_number(key_components* kc, const char* name, uint64_t value);
void key_components_free(key_components* kc);

// ---- The algorithms ------------------------------------------------------------------

extern const key_alg ssh_rsa;
extern const key_alg ssh_rsa_sha256;
extern const key_alg ssh_rsa_sha512;
extern const key_alg ssh_dsa;
extern const key_alg ssh_ecdsa_nistp256;
extern const key_alg ssh_ecdsa_nistp384;
extern const key_alg ssh_ecdsa_nistp521;
extern const key_alg ssh_ed25519;
extern const key_alg ssh_ed448;
extern const key_alg opensshcert_ssh_dsa;
extern const key_alg opensshcert_ssh_rsa;
extern const key_alg opensshcert_ssh_rsa_sha256;
extern const key_alg opensshcert_ssh_rsa_sha512;
extern const key_alg opensshcert_ssh_ed25519;
extern const key_alg opensshcert_ecdsa_nistp256;
extern const key_alg opensshcert_ecdsa_nistp384;
extern const key_alg opensshcert_ecdsa_nistp521;

// Shared operations of the plain (not certificate) algorithms.
ssh_key* nullkey_plain_key(ssh_key* key);
unsigned nullkey_accepted_flags(const key_alg* alg);
const char* nullkey_wire_name_for_flags(const key_alg* alg, unsigned flags);

}  // namespace crypto
