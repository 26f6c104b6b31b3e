#include "common/md5.h"

#include <cstdio>
#include <cstring>

#include "adt/adt_random.h"

namespace {

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

inline uint32_t rotl(uint32_t x, int n) {
    return x << n | x >> (32 - n);
}

}  // namespace

void md5Init(Md5Context* context) {
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
    context->count[0] = context->count[1] = 0;
    std::memset(context->buffer, 0, sizeof context->buffer);
}

void md5Transform(Md5Context* context, const uint8_t block[64]) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = block[4 * i] | uint32_t(block[4 * i + 1]) << 8 | uint32_t(block[4 * i + 2]) << 16 |
               uint32_t(block[4 * i + 3]) << 24;
    uint32_t a = context->state[0], b = context->state[1], c = context->state[2], d = context->state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        switch (i >> 4) {
            case 0:
                f = (b & c) | (~b & d);
                g = i;
                break;
            case 1:
                f = (d & b) | (~d & c);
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
        uint32_t t = d;
        d = c;
        c = b;
        b = b + rotl(a + f + kSine[i] + x[g], kShift[i >> 4][i & 3]);
        a = t;
    }
    context->state[0] += a;
    context->state[1] += b;
    context->state[2] += c;
    context->state[3] += d;
}

void md5Update(Md5Context* context, const void* data, size_t length) {
    auto in = static_cast<const uint8_t*>(data);
    size_t index = (context->count[0] >> 3) & 63;
    uint64_t bits = (uint64_t(context->count[1]) << 32 | context->count[0]) + uint64_t(length) * 8;
    context->count[0] = static_cast<uint32_t>(bits);
    context->count[1] = static_cast<uint32_t>(bits >> 32);
    size_t room = 64 - index;
    size_t i = 0;
    if (length >= room) {
        std::memcpy(context->buffer + index, in, room);
        md5Transform(context, context->buffer);
        for (i = room; i + 64 <= length; i += 64) md5Transform(context, in + i);
        index = 0;
    }
    if (length > i) std::memcpy(context->buffer + index, in + i, length - i);
}

void md5Final(uint8_t digest[16], Md5Context* context) {
    uint8_t bits[8];
    for (int i = 0; i < 4; ++i) {
        bits[i] = static_cast<uint8_t>(context->count[0] >> (8 * i));
        bits[4 + i] = static_cast<uint8_t>(context->count[1] >> (8 * i));
    }
    static const uint8_t padding[64] = {0x80};
    size_t index = (context->count[0] >> 3) & 63;
    md5Update(context, padding, index < 56 ? 56 - index : 120 - index);
    md5Update(context, bits, 8);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(context->state[i] >> (8 * j));
    // volatile keeps the clearing of the key-derived state.
    volatile uint8_t* p = reinterpret_cast<volatile uint8_t*>(context);
    for (size_t i = 0; i < sizeof *context; ++i) p[i] = 0;
}

namespace adt {

void saltedPasswordMd5(uint8_t out[16], const char* user, const char* password, const uint8_t salt[8]) {
    Md5Context c;
    md5Init(&c);
    if (user) md5Update(&c, user, std::strlen(user));
    md5Update(&c, ":", 1);
    md5Update(&c, salt, 8);
    md5Update(&c, ":", 1);
    if (password) md5Update(&c, password, std::strlen(password));
    md5Final(out, &c);
}

void challengeResponseMd5(uint8_t out[16], const uint8_t digest[16], const uint8_t nonce[8]) {
    Md5Context c;
    md5Init(&c);
    md5Update(&c, digest, 16);
    md5Update(&c, ":", 1);
    md5Update(&c, nonce, 8);
    md5Final(out, &c);
}

void saltedDataMd5(uint8_t out[16], const void* data, size_t length, const uint8_t salt[8]) {
    Md5Context c;
    md5Init(&c);
    if (length) md5Update(&c, data, length);
    md5Update(&c, ":", 1);
    md5Update(&c, salt, 8);
    md5Final(out, &c);
}

namespace {

void makeSalt(char* salt, int bytes) {
    uint8_t random[8];
    SecureRandomBytes(random, static_cast<size_t>(bytes));
    static const char kHex[] = "0123456789ABCDEF";
    for (int i = 0; i < bytes; ++i) {
        salt[2 * i] = kHex[random[i] >> 4];
        salt[2 * i + 1] = kHex[random[i] & 15];
    }
}

}  // namespace

void makeSalt8(char salt[8]) {
    makeSalt(salt, 4);
}
void makeSalt16(char salt[16]) {
    makeSalt(salt, 8);
}

}  // namespace adt
