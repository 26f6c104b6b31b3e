// Hash descriptors and objects. Every hash is reached through a read-only
// hash_alg; objects are fed through their byte_sink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "putty/support.h"

namespace crypto {

struct hash_alg;

struct hash_object {
    const hash_alg* vt;  // the implementation's descriptor, never a selector
    byte_sink* sink;
};

struct hash_alg {
    hash_object* (*new_)(const hash_alg* alg);
    void (*reset)(hash_object* h);
    void (*copy_from)(hash_object* dest, hash_object* src);
    void (*digest)(hash_object* h, unsigned char* out);
    void (*free)(hash_object* h);
    uint32_t hlen;
    uint32_t blocklen;
    const char* base_display_name;
    const char* annotation;
    const char* display_name;
    const void* extra;
};

// First-use answer of an implementation's availability check.
struct hash_avail_cache {
    std::once_flag once;
    bool available;
};

// extra of an implementation descriptor.
struct hash_impl_extra {
    bool (*check_available)();
    hash_avail_cache* cache;
    const uint64_t* initial_state;  // SHA-384/512 only
};

// extra of the SHA-384/512 selectors: a null-terminated candidate list.
struct hash_selector_extra {
    const hash_alg* const* candidates;
};

// Makes and resets an object.
hash_object* hash_new(const hash_alg* alg);
inline void hash_reset(hash_object* h) {
    h->vt->reset(h);
}
inline void hash_copy_from(hash_object* dest, hash_object* src) {
    dest->vt->copy_from(dest, src);
}
inline void hash_digest(hash_object* h, unsigned char* out) {
    h->vt->digest(h, out);
}
inline void hash_free(hash_object* h) {
    h->vt->free(h);
}
// A new object of the same implementation in the same state.
hash_object* hash_copy(hash_object* src);
// digest, then free.
void hash_final(hash_object* h, unsigned char* out);
void hash_once(const hash_alg* alg, unsigned char* out, const void* data, size_t len);

// Selector make operations.
hash_object* sha1_select(const hash_alg* alg);
hash_object* sha256_select(const hash_alg* alg);
hash_object* sha512_select(const hash_alg* alg);

extern const hash_alg ssh_md5;
extern const hash_alg ssh_sha1;  // selectors
extern const hash_alg ssh_sha256;
extern const hash_alg ssh_sha384;
extern const hash_alg ssh_sha512;
extern const hash_alg ssh_sha1_sw;  // software implementations
extern const hash_alg ssh_sha256_sw;
extern const hash_alg ssh_sha384_sw;
extern const hash_alg ssh_sha512_sw;
extern const hash_alg ssh_shake256_114bytes;

// ---- Shared machinery of the block hashes ----------------------------------

// Gathers input into blocks. Whole blocks go straight to the compression
// function from the caller's buffer when nothing is pending.
struct hash_block_buffer {
    unsigned char block[128];
    size_t used;
    size_t blocklen;
};

template <class Compress>
inline void hash_block_feed(hash_block_buffer* b, const void* data, size_t len, Compress compress) {
    auto p = static_cast<const unsigned char*>(data);
    if (b->used) {
        size_t n = b->blocklen - b->used;
        if (n > len) n = len;
        for (size_t i = 0; i < n; ++i) b->block[b->used + i] = p[i];
        b->used += n;
        p += n;
        len -= n;
        if (b->used < b->blocklen) return;
        compress(b->block);
        b->used = 0;
    }
    while (len >= b->blocklen) {
        compress(p);
        p += b->blocklen;
        len -= b->blocklen;
    }
    for (size_t i = 0; i < len; ++i) b->block[i] = p[i];
    b->used = len;
}

// Writes the length padding of a 64-byte-block (lenbytes 8) or 128-byte-block
// (lenbytes 16) hash through the object's own sink; the length field is
// already encoded in lenfield.
void hash_pad_block(hash_object* h, hash_block_buffer* b, const unsigned char* lenfield, size_t lenbytes);

// Recovers the implementation object that embeds the hash_object member.
template <class T>
inline T* hash_container(hash_object* h) {
    return reinterpret_cast<T*>(reinterpret_cast<char*>(h) - offsetof(T, hash));
}
template <class T>
inline T* sink_container(byte_sink* s) {
    return reinterpret_cast<T*>(reinterpret_cast<char*>(s) - offsetof(T, sink));
}

}  // namespace crypto
