#include "putty/random.h"

#include "adt/adt_assert.h"

namespace crypto {

int random_active = 0;

namespace {
prng_state* global_prng = nullptr;
}

prng_state* prng_new(const hash_alg* hash) {
    ADT_ASSERT(hash->hlen <= 114);
    prng_state* pi = snew<prng_state>();
    pi->hash = hash;
    pi->generator = nullptr;
    pi->keymaker = nullptr;
    for (auto& w : pi->counter) w = 0;
    pi->last_reseed_ms = 0;
    pi->reseed_mark = 0;
    return pi;
}

void prng_free(prng_state* pi) {
    if (!pi) return;
    if (pi->generator) hash_free(pi->generator);
    if (pi->keymaker) hash_free(pi->keymaker);
    secure_free(pi, sizeof(*pi));
}

void prng_begin_reseed(prng_state* pi) {
    ADT_ASSERT(!pi->keymaker);
    if (pi->generator) {
        pi->keymaker = pi->generator;
        pi->generator = nullptr;
    } else {
        pi->keymaker = hash_new(pi->hash);
    }
    put_byte(pi->keymaker->sink, 'R');
}

void prng_finish_reseed(prng_state* pi) {
    ADT_ASSERT(pi->keymaker);
    unsigned char buf[114];
    const size_t hlen = pi->hash->hlen;
    hash_final(pi->keymaker, buf);
    pi->keymaker = nullptr;
    ADT_ASSERT(!pi->generator);
    pi->generator = hash_new(pi->hash);
    put_data(pi->generator->sink, buf, hlen);
    secure_clear(buf, sizeof(buf));
    pi->last_reseed_ms = wallclock_ms();
    pi->reseed_mark = 64;
}

void prng_generate(prng_state* pi, void* buffer, size_t length) {
    ADT_ASSERT(!pi->keymaker);
    ADT_ASSERT(pi->generator);  // never seeded
    auto out = static_cast<unsigned char*>(buffer);
    unsigned char buf[114];
    const size_t hlen = pi->hash->hlen;
    while (length > 0) {
        hash_object* h = hash_copy(pi->generator);
        put_byte(h->sink, 'G');
        unsigned char ctr[16];
        for (int i = 0; i < 4; ++i) store_le32(ctr + 4 * i, pi->counter[i]);
        put_data(h->sink, ctr, sizeof(ctr));
        // 128-bit increment with carry through the words
        for (int i = 0; i < 4; ++i)
            if (++pi->counter[i] != 0) break;
        hash_final(h, buf);
        size_t n = length < hlen ? length : hlen;
        for (size_t i = 0; i < n; ++i) out[i] = buf[i];
        out += n;
        length -= n;
    }
    secure_clear(buf, sizeof(buf));
    prng_begin_reseed(pi);
    prng_finish_reseed(pi);
}

void random_get_bytes(void* buffer, size_t length) {
    ADT_ASSERT(random_active > 0);
    prng_generate(global_prng, buffer, length);
}

void random_set_generator(prng_state* pi) {
    global_prng = pi;
}

}  // namespace crypto
