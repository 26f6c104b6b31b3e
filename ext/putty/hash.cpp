#include "putty/hash.h"
#include "putty/hash_impl.h"

#include "adt/adt_assert.h"

namespace crypto {

hash_object* hash_new(const hash_alg* alg) {
    hash_object* h = alg->new_(alg);
    h->vt->reset(h);
    return h;
}

hash_object* hash_copy(hash_object* src) {
    hash_object* h = src->vt->new_(src->vt);
    h->vt->copy_from(h, src);
    return h;
}

void hash_final(hash_object* h, unsigned char* out) {
    h->vt->digest(h, out);
    h->vt->free(h);
}

void hash_once(const hash_alg* alg, unsigned char* out, const void* data, size_t len) {
    hash_object* h = hash_new(alg);
    put_data(h->sink, data, len);
    hash_final(h, out);
}

void hash_pad_block(hash_object* h, hash_block_buffer* b, const unsigned char* lenfield, size_t lenbytes) {
    put_byte(h->sink, 0x80);
    const size_t target = b->blocklen - lenbytes;
    const size_t pad = b->used <= target ? target - b->used : b->blocklen + target - b->used;
    put_zero_padding(h->sink, pad);
    put_data(h->sink, lenfield, lenbytes);
    ADT_ASSERT(b->used == 0 && "Should have exactly hit a block boundary");
}

namespace {

// The first candidate whose availability check passes. The check runs once
// per implementation however many threads race on first use.
const hash_alg* first_available(const hash_alg* const* candidates) {
    for (; *candidates; ++candidates) {
        auto extra = static_cast<const hash_impl_extra*>((*candidates)->extra);
        hash_avail_cache* cache = extra->cache;
        std::call_once(cache->once, [&] { cache->available = extra->check_available(); });
        if (cache->available) return *candidates;
    }
    return nullptr;
}

hash_object* make_reset(const hash_alg* impl) {
    hash_object* h = impl->new_(impl);
    h->vt->reset(h);
    return h;
}

}  // namespace

hash_object* sha1_select(const hash_alg*) {
    static const hash_alg* const candidates[] = {&ssh_sha1_sw, nullptr};
    const hash_alg* impl = first_available(candidates);
    ADT_ASSERT_TEXT(impl, "sha1_select ran off the end of its list");
    return make_reset(impl);
}

hash_object* sha256_select(const hash_alg*) {
    static const hash_alg* const candidates[] = {&ssh_sha256_sw, nullptr};
    const hash_alg* impl = first_available(candidates);
    ADT_ASSERT_TEXT(impl, "sha256_select ran off the end of its list");
    return make_reset(impl);
}

hash_object* sha512_select(const hash_alg* alg) {
    auto extra = static_cast<const hash_selector_extra*>(alg->extra);
    const hash_alg* impl = first_available(extra->candidates);
    ADT_ASSERT_TEXT(impl, "sha512_select ran off the end of its list");
    return make_reset(impl);
}

}  // namespace crypto

namespace crypto {
bool hash_always_available() {
    return true;
}
}  // namespace crypto
