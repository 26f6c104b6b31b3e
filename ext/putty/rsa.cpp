// RSA keys with PKCS#1 v1.5 signatures under "ssh-rsa", "rsa-sha2-256" and
// "rsa-sha2-512".
#include <cstring>

#include "adt/adt_assert.h"
#include "putty/hash.h"
#include "putty/keyalg.h"
#include "putty/mpint_ct.h"
#include "putty/mpint_internal.h"

namespace crypto {

namespace {

// What every private operation of a key needs beyond the key itself, made
// once when the key is loaded: Montgomery contexts for both primes, the
// exponents reduced modulo p - 1 and q - 1, and iqmp in Montgomery form.
struct rsa_private_state {
    montgomery_context* mont_p;
    montgomery_context* mont_q;
    mpint* dp;
    mpint* dq;
    mpint* iqmp_mont;
};

struct rsa_key {
    mpint* modulus;
    mpint* exponent;
    mpint* private_exponent;
    mpint* p;
    mpint* q;
    mpint* iqmp;
    rsa_private_state* priv;  // null until the private parts are checked
    char* comment;
    ssh_key sshk;
};

rsa_key* rsa_of(ssh_key* key) {
    return reinterpret_cast<rsa_key*>(reinterpret_cast<char*>(key) - offsetof(rsa_key, sshk));
}

// A zero separator byte, then the DER DigestInfo header of the hash.
const unsigned char sha1_prefix[] = {0x00, 0x30, 0x21, 0x30, 0x09, 0x06, 0x05, 0x2B, 0x0E,
                                     0x03, 0x02, 0x1A, 0x05, 0x00, 0x04, 0x14};
const unsigned char sha256_prefix[] = {0x00, 0x30, 0x31, 0x30, 0x0d, 0x06, 0x09, 0x60, 0x86, 0x48,
                                       0x01, 0x65, 0x03, 0x04, 0x02, 0x01, 0x05, 0x00, 0x04, 0x20};
const unsigned char sha512_prefix[] = {0x00, 0x30, 0x51, 0x30, 0x0d, 0x06, 0x09, 0x60, 0x86, 0x48,
                                       0x01, 0x65, 0x03, 0x04, 0x02, 0x03, 0x05, 0x00, 0x04, 0x40};

byte_span rsa_pkcs1_prefix_for_hash(const hash_alg* h) {
    if (h == &ssh_sha1) return make_span(sha1_prefix, sizeof(sha1_prefix));
    if (h == &ssh_sha256) return make_span(sha256_prefix, sizeof(sha256_prefix));
    if (h == &ssh_sha512) return make_span(sha512_prefix, sizeof(sha512_prefix));
    ADT_ASSERT(false && "bad hash algorithm for RSA PKCS#1");
    return empty_span();
}

// The EMSA-PKCS1-v1_5 encoding of data's digest in nbytes bytes (heap,
// freed by the caller with secure_free).
unsigned char* rsa_pkcs1_encode(size_t nbytes, const hash_alg* h, byte_span data) {
    byte_span prefix = rsa_pkcs1_prefix_for_hash(h);
    size_t fixed_parts = prefix.len + h->hlen + 2;
    ADT_ASSERT(nbytes >= fixed_parts);
    unsigned char* em = snewn<unsigned char>(nbytes);
    em[0] = 0;
    em[1] = 1;
    size_t padding = nbytes - fixed_parts;
    std::memset(em + 2, 0xFF, padding);
    std::memcpy(em + 2 + padding, prefix.ptr, prefix.len);
    hash_once(h, em + 2 + padding + prefix.len, data.ptr, data.len);
    return em;
}

size_t rsa_fixed_parts(const hash_alg* h) {
    return rsa_pkcs1_prefix_for_hash(h).len + h->hlen + 2;
}

size_t modulus_bytes(const rsa_key* rsa) {
    return (mp_bit_length(rsa->modulus) + 7) / 8;
}

// Hash and identifier chosen by the flags.
const hash_alg* rsa_hash_for_flags(unsigned flags, const char** name) {
    if (flags & SSH_AGENT_RSA_SHA2_256) {
        *name = "rsa-sha2-256";
        return &ssh_sha256;
    }
    if (flags & SSH_AGENT_RSA_SHA2_512) {
        *name = "rsa-sha2-512";
        return &ssh_sha512;
    }
    *name = "ssh-rsa";
    return &ssh_sha1;
}

unsigned alg_flags(const key_alg* alg) {
    return unsigned(reinterpret_cast<uintptr_t>(alg->extra));
}

rsa_key* rsa_new_record(const key_alg* alg) {
    rsa_key* rsa = snew<rsa_key>();
    std::memset(static_cast<void*>(rsa), 0, sizeof(*rsa));
    rsa->sshk.vt = alg;
    return rsa;
}

void rsa_free_private_state(rsa_private_state* st) {
    if (!st) return;
    montgomery_free(st->mont_p);
    montgomery_free(st->mont_q);
    mp_release(st->dp);
    mp_release(st->dq);
    mp_release(st->iqmp_mont);
    secure_free(st, sizeof(*st));
}

// Primes are odd; a key whose factors are not (which no valid key has)
// keeps signing the slow way, which refuses it as before.
void rsa_make_private_state(rsa_key* rsa) {
    if (!ct_public(rsa->p->w[0] & rsa->q->w[0] & 1)) return;
    rsa_private_state* st = snew<rsa_private_state>();
    st->mont_p = montgomery_new(rsa->p);
    st->mont_q = montgomery_new(rsa->q);
    mpint* pm1 = mp_copy(rsa->p);
    mp_sub_integer_into(pm1, pm1, 1);
    mpint* qm1 = mp_copy(rsa->q);
    mp_sub_integer_into(qm1, qm1, 1);
    st->dp = mp_reduce(rsa->private_exponent, pm1);
    st->dq = mp_reduce(rsa->private_exponent, qm1);
    mp_release(pm1);
    mp_release(qm1);
    st->iqmp_mont = montgomery_import(st->mont_p, rsa->iqmp);
    rsa->priv = st;
}

void rsa_release(ssh_key* key) {
    rsa_key* rsa = rsa_of(key);
    rsa_free_private_state(rsa->priv);
    mp_release(rsa->modulus);
    mp_release(rsa->exponent);
    mp_release(rsa->private_exponent);
    mp_release(rsa->p);
    mp_release(rsa->q);
    mp_release(rsa->iqmp);
    safe_free(rsa->comment);
    secure_free(rsa, sizeof(*rsa));
}

ssh_key* rsa_from_public_blob(const key_alg* alg, byte_span blob) {
    byte_source src;
    byte_source_init(&src, blob);
    byte_span name = get_string(&src);
    if (get_err(&src) != SE_NONE || !span_equals_text(name, "ssh-rsa")) return nullptr;
    rsa_key* rsa = rsa_new_record(alg);
    rsa->exponent = get_ssh_mpint(&src);
    rsa->modulus = get_ssh_mpint(&src);
    if (get_err(&src) != SE_NONE) {
        rsa_release(&rsa->sshk);
        return nullptr;
    }
    return &rsa->sshk;
}

// p*q = n and e*d = 1 modulo p-1 and q-1; afterwards p is the larger prime
// and iqmp is recomputed.
bool rsa_verify_key(rsa_key* rsa) {
    if (!ct_public(mp_ge_integer(rsa->p, 2) & mp_ge_integer(rsa->q, 2))) return false;

    mpint* n = mp_mul(rsa->p, rsa->q);
    unsigned ok = mp_equal(n, rsa->modulus);
    mp_release(n);

    mpint* ed = mp_mul(rsa->exponent, rsa->private_exponent);
    mpint* pm1 = mp_copy(rsa->p);
    mp_sub_integer_into(pm1, pm1, 1);
    mpint* r = mp_reduce(ed, pm1);
    ok &= mp_eq_integer(r, 1);
    mp_release(r);
    mp_release(pm1);
    mpint* qm1 = mp_copy(rsa->q);
    mp_sub_integer_into(qm1, qm1, 1);
    r = mp_reduce(ed, qm1);
    ok &= mp_eq_integer(r, 1);
    mp_release(r);
    mp_release(qm1);
    mp_release(ed);

    // Larger prime first, chosen without branching on the values.
    size_t nw = rsa->p->nw > rsa->q->nw ? rsa->p->nw : rsa->q->nw;
    mpint* big = mp_resize(rsa->p, nw);
    mpint* small = mp_resize(rsa->q, nw);
    unsigned swap = mp_cmp_hs(rsa->q, rsa->p);
    mp_swap_if(big, small, swap);
    mp_release(rsa->p);
    mp_release(rsa->q);
    rsa->p = big;
    rsa->q = small;
    mp_release(rsa->iqmp);
    rsa->iqmp = mp_inverse_mod(rsa->q, rsa->p);
    // Whether the key holds together is the loader's public answer.
    bool valid = ct_public(ok) != 0;
    if (valid) rsa_make_private_state(rsa);
    return valid;
}

ssh_key* rsa_from_private_blobs(const key_alg* alg, byte_span pub, byte_span priv) {
    ssh_key* key = rsa_from_public_blob(alg, pub);
    if (!key) return nullptr;
    rsa_key* rsa = rsa_of(key);
    byte_source src;
    byte_source_init(&src, priv);
    rsa->private_exponent = get_ssh_mpint(&src);
    rsa->p = get_ssh_mpint(&src);
    rsa->q = get_ssh_mpint(&src);
    rsa->iqmp = get_ssh_mpint(&src);
    if (get_err(&src) != SE_NONE || !rsa_verify_key(rsa)) {
        rsa_release(key);
        return nullptr;
    }
    return key;
}

ssh_key* rsa_from_openssh_fields(const key_alg* alg, byte_source* src) {
    rsa_key* rsa = rsa_new_record(alg);
    rsa->modulus = get_ssh_mpint(src);
    rsa->exponent = get_ssh_mpint(src);
    rsa->private_exponent = get_ssh_mpint(src);
    rsa->iqmp = get_ssh_mpint(src);
    rsa->p = get_ssh_mpint(src);
    rsa->q = get_ssh_mpint(src);
    if (get_err(src) != SE_NONE || !rsa_verify_key(rsa)) {
        rsa_release(&rsa->sshk);
        return nullptr;
    }
    return &rsa->sshk;
}

char* rsa_unusable_reason(ssh_key* key, unsigned flags) {
    rsa_key* rsa = rsa_of(key);
    const char* name;
    const hash_alg* h = rsa_hash_for_flags(flags, &name);
    if (modulus_bytes(rsa) < rsa_fixed_parts(h))
        return heap_printf("%zu-bit RSA key is too short to generate %s signatures", mp_bit_length(rsa->modulus),
                           name);
    return nullptr;
}

// m^d mod n by the prime factors, with the key's Montgomery contexts: the
// message enters each of them by two Montgomery steps (no division), and
// sp - sq and its product with iqmp stay in them.
mpint* rsa_crt_with_state(rsa_key* rsa, const mpint* m) {
    rsa_private_state* st = rsa->priv;
    mp_tmp mp_(montgomery_import_wide(st->mont_p, m));
    mp_tmp mq(montgomery_import_wide(st->mont_q, m));
    mp_tmp spm(montgomery_pow(st->mont_p, mp_, st->dp));
    mp_tmp sqm(montgomery_pow(st->mont_q, mq, st->dq));
    mp_tmp sp(montgomery_export(st->mont_p, spm));
    mp_tmp sq(montgomery_export(st->mont_q, sqm));
    // sq < q < p: both are already reduced modulo p.
    mp_tmp diff(mp_new_sized(montgomery_words(st->mont_p)));
    montgomery_sub_into(st->mont_p, diff, sp, sq);
    mp_tmp hcoef(montgomery_mul(st->mont_p, diff, st->iqmp_mont));
    mp_tmp qh(mp_mul(rsa->q, hcoef));
    mpint* s = mp_new_sized(rsa->modulus->nw + 1);
    mp_add_into(s, qh, sq);
    return s;
}

// The same from the bare key.
mpint* rsa_crt_plain(rsa_key* rsa, const mpint* m) {
    mp_tmp pm1(mp_copy(rsa->p));
    mp_sub_integer_into(pm1, pm1, 1);
    mp_tmp qm1(mp_copy(rsa->q));
    mp_sub_integer_into(qm1, qm1, 1);
    mp_tmp dp(mp_reduce(rsa->private_exponent, pm1));
    mp_tmp dq(mp_reduce(rsa->private_exponent, qm1));
    mp_tmp mp_(mp_reduce(m, rsa->p));
    mp_tmp mq(mp_reduce(m, rsa->q));
    mp_tmp sp(mp_pow_mod(mp_, dp, rsa->p));
    mp_tmp sq(mp_pow_mod(mq, dq, rsa->q));
    mp_tmp diff(mp_sub_mod(sp, sq, rsa->p));
    mp_tmp hcoef(mp_mul_mod(diff, rsa->iqmp, rsa->p));
    mp_tmp qh(mp_mul(rsa->q, hcoef));
    mpint* s = mp_new_sized(rsa->modulus->nw + 1);
    mp_add_into(s, qh, sq);
    return s;
}

void rsa_sign(ssh_key* key, byte_span data, unsigned flags, byte_sink* sig) {
    rsa_key* rsa = rsa_of(key);
    ADT_ASSERT(rsa->private_exponent);
    flags |= alg_flags(key->vt);
    const char* name;
    const hash_alg* h = rsa_hash_for_flags(flags, &name);

    size_t nbytes = modulus_bytes(rsa);
    unsigned char* em = rsa_pkcs1_encode(nbytes, h, data);
    mpint* m = mp_from_big_endian(em, nbytes);
    secure_free(em, nbytes);

    // Garner's form of the Chinese remainder step: s = sq + q*(iqmp*(sp - sq) mod p).
    mpint* s = rsa->priv ? rsa_crt_with_state(rsa, m) : rsa_crt_plain(rsa, m);
    mp_release(m);
    // The signature is the operation's public output.
    CRYPTO_CT_DECLASSIFY(s->w, s->nw * sizeof(BignumInt));

    put_ssh_cstring(sig, name);
    size_t sbytes = (mp_bit_length(s) + 7) / 8;
    put_uint32(sig, uint32_t(sbytes));
    for (size_t i = sbytes; i-- > 0;) put_byte(sig, mp_get_byte(s, i));

    mp_release(s);
}

bool rsa_verify(ssh_key* key, byte_span sigblob, byte_span data) {
    rsa_key* rsa = rsa_of(key);
    const char* name;
    const hash_alg* h = rsa_hash_for_flags(alg_flags(key->vt), &name);
    size_t nbytes = modulus_bytes(rsa);
    if (nbytes < rsa_fixed_parts(h)) return false;

    byte_source src;
    byte_source_init(&src, sigblob);
    byte_span type = get_string(&src);
    byte_span sigbytes = get_string(&src);
    if (get_err(&src) != SE_NONE || !span_equals_text(type, key->vt->wire_name)) return false;

    mpint* s = mp_from_big_endian(sigbytes.ptr, sigbytes.len);
    mpint* m = mp_pow_mod(s, rsa->exponent, rsa->modulus);
    unsigned char* em = rsa_pkcs1_encode(nbytes, h, data);
    unsigned diff = 0;
    for (size_t i = 0; i < nbytes; ++i) diff |= unsigned(mp_get_byte(m, nbytes - 1 - i) ^ em[i]);
    // A signature value at or above the modulus is not a signature.
    diff |= mp_cmp_hs(s, rsa->modulus);
    secure_free(em, nbytes);
    mp_release(s);
    mp_release(m);
    return diff == 0;
}

void rsa_write_public(ssh_key* key, byte_sink* sink) {
    rsa_key* rsa = rsa_of(key);
    put_ssh_cstring(sink, "ssh-rsa");
    put_ssh_mpint(sink, rsa->exponent);
    put_ssh_mpint(sink, rsa->modulus);
}

void rsa_write_private(ssh_key* key, byte_sink* sink) {
    rsa_key* rsa = rsa_of(key);
    ADT_ASSERT(rsa->private_exponent);
    put_ssh_mpint(sink, rsa->private_exponent);
    put_ssh_mpint(sink, rsa->p);
    put_ssh_mpint(sink, rsa->q);
    put_ssh_mpint(sink, rsa->iqmp);
}

void rsa_write_openssh_fields(ssh_key* key, byte_sink* sink) {
    rsa_key* rsa = rsa_of(key);
    ADT_ASSERT(rsa->private_exponent);
    put_ssh_mpint(sink, rsa->modulus);
    put_ssh_mpint(sink, rsa->exponent);
    put_ssh_mpint(sink, rsa->private_exponent);
    put_ssh_mpint(sink, rsa->iqmp);
    put_ssh_mpint(sink, rsa->p);
    put_ssh_mpint(sink, rsa->q);
}

bool rsa_holds_private(ssh_key* key) {
    return rsa_of(key)->private_exponent != nullptr;
}

char* rsa_cache_text(ssh_key* key) {
    rsa_key* rsa = rsa_of(key);
    char* e = mp_to_hex(rsa->exponent);
    char* n = mp_to_hex(rsa->modulus);
    char* text = heap_printf("0x%s,0x%s", e, n);
    safe_free(e);
    safe_free(n);
    return text;
}

key_components* rsa_components(ssh_key* key) {
    rsa_key* rsa = rsa_of(key);
    key_components* kc = key_components_new();
    key_components_append_text(kc, "key_type", KCT_TEXT, "RSA", 3);
    key_components_append_integer(kc, "public_modulus", rsa->modulus);
    key_components_append_integer(kc, "public_exponent", rsa->exponent);
    if (rsa->private_exponent) {
        key_components_append_integer(kc, "private_exponent", rsa->private_exponent);
        key_components_append_integer(kc, "private_p", rsa->p);
        key_components_append_integer(kc, "private_q", rsa->q);
        key_components_append_integer(kc, "private_inverse_q_mod_p", rsa->iqmp);
    }
    return kc;
}

int rsa_public_bit_count(const key_alg* alg, byte_span pub) {
    ssh_key* key = rsa_from_public_blob(alg, pub);
    if (!key) return -1;
    int bits = int(mp_bit_length(rsa_of(key)->modulus));
    rsa_release(key);
    return bits;
}

unsigned rsa_accepted_flags(const key_alg* alg) {
    return alg_flags(alg) ? 0 : SSH_AGENT_RSA_SHA2_256 | SSH_AGENT_RSA_SHA2_512;
}

const char* rsa_wire_name_for_flags(const key_alg* alg, unsigned flags) {
    if (alg_flags(alg)) return alg->wire_name;
    if (flags & SSH_AGENT_RSA_SHA2_512) return "rsa-sha2-512";
    if (flags & SSH_AGENT_RSA_SHA2_256) return "rsa-sha2-256";
    return "ssh-rsa";
}

char* rsa_family_text(const key_alg*) {
    return heap_dup("RSA");
}

bool rsa_sizes_vary(const key_alg*) {
    return true;
}

}  // namespace

#define RSA_ALG(name, wire, flags)                                                                          \
    const key_alg name = {                                                                                  \
        rsa_from_public_blob, rsa_from_private_blobs, rsa_from_openssh_fields, rsa_release,                \
        rsa_unusable_reason,  rsa_sign,              rsa_verify,              rsa_write_public,            \
        rsa_write_private,    rsa_write_openssh_fields, rsa_holds_private,    rsa_cache_text,              \
        rsa_components,       nullkey_plain_key,     nullptr,                 nullptr,                     \
        nullptr,              nullptr,               rsa_public_bit_count,    rsa_accepted_flags,          \
        rsa_wire_name_for_flags, rsa_family_text,    rsa_sizes_vary,          nullptr,                     \
        wire,                 "rsa2",                reinterpret_cast<const void*>(uintptr_t(flags)),      \
        false,                nullptr,                                                                      \
    };

RSA_ALG(ssh_rsa, "ssh-rsa", 0)
RSA_ALG(ssh_rsa_sha256, "rsa-sha2-256", SSH_AGENT_RSA_SHA2_256)
RSA_ALG(ssh_rsa_sha512, "rsa-sha2-512", SSH_AGENT_RSA_SHA2_512)

}  // namespace crypto
