// Key exchange methods as data: Diffie-Hellman groups and ECDH.
#pragma once

#include <cstddef>

#include "putty/ecc.h"
#include "putty/hash.h"

namespace crypto {

struct dh_ctx {
    mpint* p;
    mpint* g;
};

struct dh_group_params {
    int isGroupExchange;  // 4-byte boolean
    void (*setup)(dh_ctx* ctx);
};

struct ecdh_curve_params {
    elliptic_curve* (*curveFn)();
};

enum kex_kind : int {
    KEXTYPE_DH = 0,
    KEXTYPE_ECDH = 2,
    KEXTYPE_GSS = 3,
    KEXTYPE_GSS_ECDH = 4,
};

struct ecdh_ops;

struct kex_method {
    const char* name;
    const char* groupName;
    int kind;
    const hash_alg* hash;
    const ecdh_ops* ecdhOps;
    const void* params;  // dh_group_params or ecdh_curve_params
};

struct ecdh_key;

struct ecdh_ops {
    ecdh_key* (*make)(const kex_method* method);
    void (*free)(ecdh_key* key);
    void (*write_public)(ecdh_key* key, byte_sink* sink);
    bool (*compute_shared)(ecdh_key* key, byte_span remote, byte_sink* sink);
    char* (*describe)(const kex_method* method);
};

struct ecdh_key {
    elliptic_curve* (*curveFn)();
    elliptic_curve* curve;
    mpint* privateKey;
    union {
        weierstrass_point* wpublicKey;
        montgomery_point* mpublicKey;
    };
    const ecdh_ops* ops;
};

// Sets p from the group's prime and g = 2 (p and g become the context's).
void dh_setup_group1(dh_ctx* ctx);
void dh_setup_group14(dh_ctx* ctx);
void dh_setup_group15(dh_ctx* ctx);
void dh_setup_group16(dh_ctx* ctx);
void dh_setup_group17(dh_ctx* ctx);
void dh_setup_group18(dh_ctx* ctx);
// Releases p and g.
void dh_cleanup(dh_ctx* ctx);

char* ecdh_describe(const kex_method* method);
// A key with the given private scalar (the make operations draw it at
// random; Montgomery scalars are clamped here).
ecdh_key* ecdh_key_from_private(const kex_method* method, const mpint* privateKey);

extern const ecdh_ops ssh_ecdhkex_w_ops;
extern const ecdh_ops ssh_ecdhkex_m_ops;

// Every method, in table order.
extern const kex_method* const* const ssh_kex_method_list;
extern const size_t ssh_kex_method_count;
const kex_method* find_kex_method(const char* name);

}  // namespace crypto
