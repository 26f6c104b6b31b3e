#include "putty/poly1305.h"

#include <cstring>

#include "putty/support.h"

namespace crypto {

namespace {

const uint32_t limb_mask = 0x3ffffff;

// h = (h + block) * r mod 2^130 - 5; hibit is 2^128 for a whole block.
void poly1305_block(poly1305_state* p, const unsigned char* m, uint32_t hibit) {
    const uint32_t r0 = p->r[0], r1 = p->r[1], r2 = p->r[2], r3 = p->r[3], r4 = p->r[4];
    const uint32_t s1 = r1 * 5, s2 = r2 * 5, s3 = r3 * 5, s4 = r4 * 5;
    uint32_t h0 = p->h[0] + (load_le32(m) & limb_mask);
    uint32_t h1 = p->h[1] + ((load_le32(m + 3) >> 2) & limb_mask);
    uint32_t h2 = p->h[2] + ((load_le32(m + 6) >> 4) & limb_mask);
    uint32_t h3 = p->h[3] + ((load_le32(m + 9) >> 6) & limb_mask);
    uint32_t h4 = p->h[4] + ((load_le32(m + 12) >> 8) | hibit);

    uint64_t d0 =
        uint64_t(h0) * r0 + uint64_t(h1) * s4 + uint64_t(h2) * s3 + uint64_t(h3) * s2 + uint64_t(h4) * s1;
    uint64_t d1 =
        uint64_t(h0) * r1 + uint64_t(h1) * r0 + uint64_t(h2) * s4 + uint64_t(h3) * s3 + uint64_t(h4) * s2;
    uint64_t d2 =
        uint64_t(h0) * r2 + uint64_t(h1) * r1 + uint64_t(h2) * r0 + uint64_t(h3) * s4 + uint64_t(h4) * s3;
    uint64_t d3 =
        uint64_t(h0) * r3 + uint64_t(h1) * r2 + uint64_t(h2) * r1 + uint64_t(h3) * r0 + uint64_t(h4) * s4;
    uint64_t d4 =
        uint64_t(h0) * r4 + uint64_t(h1) * r3 + uint64_t(h2) * r2 + uint64_t(h3) * r1 + uint64_t(h4) * r0;

    uint64_t c = d0 >> 26;
    h0 = uint32_t(d0) & limb_mask;
    d1 += c;
    c = d1 >> 26;
    h1 = uint32_t(d1) & limb_mask;
    d2 += c;
    c = d2 >> 26;
    h2 = uint32_t(d2) & limb_mask;
    d3 += c;
    c = d3 >> 26;
    h3 = uint32_t(d3) & limb_mask;
    d4 += c;
    c = d4 >> 26;
    h4 = uint32_t(d4) & limb_mask;
    h0 += uint32_t(c) * 5;
    h1 += h0 >> 26;
    h0 &= limb_mask;

    p->h[0] = h0;
    p->h[1] = h1;
    p->h[2] = h2;
    p->h[3] = h3;
    p->h[4] = h4;
}

}  // namespace

void poly1305_set_key(poly1305_state* p, const unsigned char* key32) {
    unsigned char r[16];
    std::memcpy(r, key32, 16);
    r[3] &= 15;
    r[7] &= 15;
    r[11] &= 15;
    r[15] &= 15;
    r[4] &= 252;
    r[8] &= 252;
    r[12] &= 252;
    p->r[0] = load_le32(r) & limb_mask;
    p->r[1] = (load_le32(r + 3) >> 2) & limb_mask;
    p->r[2] = (load_le32(r + 6) >> 4) & limb_mask;
    p->r[3] = (load_le32(r + 9) >> 6) & limb_mask;
    p->r[4] = (load_le32(r + 12) >> 8) & limb_mask;
    secure_clear(r, sizeof(r));
    std::memcpy(p->s, key32 + 16, 16);
    for (auto& limb : p->h) limb = 0;
    p->fill = 0;
}

void poly1305_update(poly1305_state* p, const void* data, size_t len) {
    auto m = static_cast<const unsigned char*>(data);
    if (p->fill) {
        size_t n = 16 - p->fill;
        if (n > len) n = len;
        std::memcpy(p->buffer + p->fill, m, n);
        p->fill += n;
        m += n;
        len -= n;
        if (p->fill < 16) return;
        poly1305_block(p, p->buffer, 1u << 24);
        p->fill = 0;
    }
    while (len >= 16) {
        poly1305_block(p, m, 1u << 24);
        m += 16;
        len -= 16;
    }
    std::memcpy(p->buffer, m, len);
    p->fill = len;
}

void poly1305_finish(poly1305_state* p, unsigned char* out) {
    if (p->fill) {
        // The length bit 2^(8 * fill) is the byte 1 after the data.
        p->buffer[p->fill] = 1;
        for (size_t i = p->fill + 1; i < 16; ++i) p->buffer[i] = 0;
        poly1305_block(p, p->buffer, 0);
        p->fill = 0;
    }
    uint32_t h0 = p->h[0], h1 = p->h[1], h2 = p->h[2], h3 = p->h[3], h4 = p->h[4];
    uint32_t c = h1 >> 26;
    h1 &= limb_mask;
    h2 += c;
    c = h2 >> 26;
    h2 &= limb_mask;
    h3 += c;
    c = h3 >> 26;
    h3 &= limb_mask;
    h4 += c;
    c = h4 >> 26;
    h4 &= limb_mask;
    h0 += c * 5;
    c = h0 >> 26;
    h0 &= limb_mask;
    h1 += c;

    // g = h + 5 - 2^130; take g when it did not go negative, with masks.
    uint32_t g0 = h0 + 5;
    c = g0 >> 26;
    g0 &= limb_mask;
    uint32_t g1 = h1 + c;
    c = g1 >> 26;
    g1 &= limb_mask;
    uint32_t g2 = h2 + c;
    c = g2 >> 26;
    g2 &= limb_mask;
    uint32_t g3 = h3 + c;
    c = g3 >> 26;
    g3 &= limb_mask;
    uint32_t g4 = h4 + c - (1u << 26);
    uint32_t take_g = (g4 >> 31) - 1;
    h0 = (h0 & ~take_g) | (g0 & take_g);
    h1 = (h1 & ~take_g) | (g1 & take_g);
    h2 = (h2 & ~take_g) | (g2 & take_g);
    h3 = (h3 & ~take_g) | (g3 & take_g);
    h4 = (h4 & ~take_g) | (g4 & take_g);

    // h mod 2^128, plus s
    uint32_t w0 = h0 | (h1 << 26);
    uint32_t w1 = (h1 >> 6) | (h2 << 20);
    uint32_t w2 = (h2 >> 12) | (h3 << 14);
    uint32_t w3 = (h3 >> 18) | (h4 << 8);
    uint64_t f = uint64_t(w0) + load_le32(p->s);
    store_le32(out, uint32_t(f));
    f = uint64_t(w1) + load_le32(p->s + 4) + (f >> 32);
    store_le32(out + 4, uint32_t(f));
    f = uint64_t(w2) + load_le32(p->s + 8) + (f >> 32);
    store_le32(out + 8, uint32_t(f));
    f = uint64_t(w3) + load_le32(p->s + 12) + (f >> 32);
    store_le32(out + 12, uint32_t(f));
}

}  // namespace crypto
