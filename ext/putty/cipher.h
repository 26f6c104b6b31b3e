// Cipher descriptors and objects: every cipher is reached through a
// read-only cipher_alg, and an object is a pointer to the descriptor pointer
// inside the implementation's own block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "putty/support.h"

namespace crypto {

struct cipher_alg;
struct mac_alg;

struct cipher_object {
    const cipher_alg* vt;
};

enum cipher_flags : unsigned {
    CIPHER_IS_CBC = 1,
    CIPHER_SEPARATE_LENGTH = 2,
};

struct cipher_alg {
    cipher_object* (*new_)(const cipher_alg* alg);
    void (*free)(cipher_object* c);
    void (*set_iv)(cipher_object* c, const void* iv);
    void (*set_key)(cipher_object* c, const void* key);
    void (*encrypt)(cipher_object* c, void* blk, size_t len);
    void (*decrypt)(cipher_object* c, void* blk, size_t len);
    void (*encrypt_packet_length)(cipher_object* c, void* blk, size_t len, uint32_t seq);
    void (*decrypt_packet_length)(cipher_object* c, void* blk, size_t len, uint32_t seq);
    void (*message_boundary)(cipher_object* c);
    const char* wire_name;
    int block_size;
    int key_bits;
    int key_bytes;
    unsigned flags;
    const char* display_name;
    const mac_alg* paired_mac;
    const void* extra;
};

// The SSH list of one cipher family, in preference order.
struct cipher_list {
    int count;
    const cipher_alg* const* list;
};

inline cipher_object* cipher_new(const cipher_alg* alg) {
    return alg->new_(alg);
}
inline void cipher_free(cipher_object* c) {
    c->vt->free(c);
}
inline void cipher_set_key(cipher_object* c, const void* key) {
    c->vt->set_key(c, key);
}
inline void cipher_set_iv(cipher_object* c, const void* iv) {
    c->vt->set_iv(c, iv);
}
inline void cipher_encrypt(cipher_object* c, void* blk, size_t len) {
    c->vt->encrypt(c, blk, len);
}
inline void cipher_decrypt(cipher_object* c, void* blk, size_t len) {
    c->vt->decrypt(c, blk, len);
}
inline void cipher_next_message(cipher_object* c) {
    c->vt->message_boundary(c);
}

// Recovers the implementation state that embeds the cipher_object member.
template <class T>
inline T* cipher_container(cipher_object* c) {
    return reinterpret_cast<T*>(reinterpret_cast<char*>(c) - offsetof(T, ciph));
}

// First-use answer of an implementation's availability check.
struct cipher_avail_cache {
    std::once_flag once;
    bool available;
};

// ---- AES -------------------------------------------------------------------

// extra of every software AES descriptor.
struct aes_impl_extra {
    bool (*check_available)();
    cipher_avail_cache* cache;
    void (*encrypt_block)(cipher_object* c, unsigned char* block);  // one block in place
};

cipher_object* aes_select(const cipher_alg* alg);
// The 16-byte IV / counter block of a software AES object, for inspection.
unsigned char* aes_sw_iv_block(cipher_object* c);

// Selectors (the descriptors callers name).
extern const cipher_alg ssh_aes128_cbc;
extern const cipher_alg ssh_aes192_cbc;
extern const cipher_alg ssh_aes256_cbc;
extern const cipher_alg ssh_rijndael_lysator;
extern const cipher_alg ssh_aes128_sdctr;
extern const cipher_alg ssh_aes192_sdctr;
extern const cipher_alg ssh_aes256_sdctr;
extern const cipher_alg ssh_aes128_gcm;
extern const cipher_alg ssh_aes256_gcm;
// Software implementations.
extern const cipher_alg ssh_aes128_cbc_sw;
extern const cipher_alg ssh_aes192_cbc_sw;
extern const cipher_alg ssh_aes256_cbc_sw;
extern const cipher_alg ssh_aes128_sdctr_sw;
extern const cipher_alg ssh_aes192_sdctr_sw;
extern const cipher_alg ssh_aes256_sdctr_sw;
extern const cipher_alg ssh_aes128_gcm_sw;
extern const cipher_alg ssh_aes192_gcm_sw;
extern const cipher_alg ssh_aes256_gcm_sw;

extern const cipher_list ssh2_aes;
extern const cipher_list ssh2_aesgcm;

// ---- Arcfour and Blowfish ----------------------------------------------------

extern const cipher_alg ssh_arcfour256_ssh2;
extern const cipher_alg ssh_arcfour128_ssh2;
extern const cipher_list ssh2_arcfour;

extern const cipher_alg ssh_blowfish_ssh2_ctr;
extern const cipher_alg ssh_blowfish_ssh2;
extern const cipher_list ssh2_blowfish;

// ---- DES and triple DES ------------------------------------------------------

extern const cipher_alg ssh_des;
extern const cipher_alg ssh_des_sshcom_ssh2;
extern const cipher_alg ssh_3des_ssh2;
extern const cipher_alg ssh_3des_ssh2_ctr;
extern const cipher_alg ssh_3des_ssh1;

// ---- ChaCha20-Poly1305 -------------------------------------------------------

extern const cipher_alg ssh2_chacha20_poly1305;

}  // namespace crypto
