// Object plumbing shared by the hash implementations: one heap block holds
// the state, the sink and the hash_object header.
#pragma once

#include <cstring>

#include "putty/hash.h"

namespace crypto {

inline uint32_t rol32(uint32_t x, unsigned n) {
    return (x << n) | (x >> ((32 - n) & 31));
}
inline uint32_t ror32(uint32_t x, unsigned n) {
    return (x >> n) | (x << ((32 - n) & 31));
}
inline uint64_t rol64(uint64_t x, unsigned n) {
    return (x << n) | (x >> ((64 - n) & 63));
}
inline uint64_t ror64(uint64_t x, unsigned n) {
    return (x >> n) | (x << ((64 - n) & 63));
}

// Obj has members st (copyable state), sink and hash.
template <class Obj>
hash_object* hash_impl_new(const hash_alg* alg, sink_write_fn write) {
    Obj* o = snew<Obj>();
    std::memset(static_cast<void*>(o), 0, sizeof(Obj));
    byte_sink_init(&o->sink, write);
    o->hash.vt = alg;
    o->hash.sink = &o->sink;
    return &o->hash;
}

template <class Obj>
void hash_impl_copy_from(hash_object* dest, hash_object* src) {
    hash_container<Obj>(dest)->st = hash_container<Obj>(src)->st;
}

template <class Obj>
void hash_impl_free(hash_object* h) {
    secure_free(hash_container<Obj>(h), sizeof(Obj));
}

bool hash_always_available();

}  // namespace crypto
