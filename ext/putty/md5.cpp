// MD5 (RFC 1321).
#include "putty/hash_impl.h"

namespace crypto {

namespace {

const uint32_t md5_t[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

const unsigned md5_shift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

struct md5_state {
    uint32_t core[4];
    hash_block_buffer blk;
    uint64_t lenbytes;
};

struct md5_obj {
    md5_state st;
    byte_sink sink;
    hash_object hash;
};

void md5_block(uint32_t* core, const unsigned char* block) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = load_le32(block + 4 * i);
    uint32_t a = core[0], b = core[1], c = core[2], d = core[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        switch (i >> 4) {
            case 0:
                f = (b & c) | (~b & d);
                g = i;
                break;
            case 1:
                f = (b & d) | (c & ~d);
                g = (5 * i + 1) & 15;
                break;
            case 2:
                f = b ^ c ^ d;
                g = (3 * i + 5) & 15;
                break;
            default:
                f = c ^ (b | ~d);
                g = (7 * i) & 15;
                break;
        }
        uint32_t t = a + f + md5_t[i] + x[g];
        a = d;
        d = c;
        c = b;
        b = b + rol32(t, md5_shift[i >> 4][i & 3]);
    }
    core[0] += a;
    core[1] += b;
    core[2] += c;
    core[3] += d;
    secure_clear(x, sizeof(x));
}

void md5_write(byte_sink* sink, const void* data, size_t len) {
    md5_state* s = &sink_container<md5_obj>(sink)->st;
    s->lenbytes += len;
    hash_block_feed(&s->blk, data, len, [s](const unsigned char* b) { md5_block(s->core, b); });
}

hash_object* md5_new(const hash_alg* alg) {
    return hash_impl_new<md5_obj>(alg, md5_write);
}

void md5_reset(hash_object* h) {
    md5_state* s = &hash_container<md5_obj>(h)->st;
    s->core[0] = 0x67452301;
    s->core[1] = 0xefcdab89;
    s->core[2] = 0x98badcfe;
    s->core[3] = 0x10325476;
    s->blk.used = 0;
    s->blk.blocklen = 64;
    s->lenbytes = 0;
}

void md5_digest(hash_object* h, unsigned char* out) {
    md5_state* s = &hash_container<md5_obj>(h)->st;
    unsigned char lenfield[8];
    store_le64(lenfield, s->lenbytes << 3);
    hash_pad_block(h, &s->blk, lenfield, 8);
    for (int i = 0; i < 4; ++i) store_le32(out + 4 * i, s->core[i]);
}

}  // namespace

const hash_alg ssh_md5 = {
    md5_new,
    md5_reset,
    hash_impl_copy_from<md5_obj>,
    md5_digest,
    hash_impl_free<md5_obj>,
    16,
    64,
    "MD5",
    nullptr,
    "MD5",
    nullptr,
};

}  // namespace crypto
