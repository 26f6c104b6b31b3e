#include "common/base64.h"

#include <algorithm>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kNotBase64 = 0xFF;

struct DecodeTable {
    uint8_t value[256];
    constexpr DecodeTable() : value() {
        for (int i = 0; i < 256; ++i) value[i] = kNotBase64;
        for (int i = 0; i < 64; ++i)
            value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<uint8_t>(i);
    }
};
// Built at compile time: one table for the whole process, nothing to fill.
constexpr DecodeTable kDecode;

// Both characters of every 12-bit value: halves the table look-ups.
struct PairTable {
    char pair[4096][2];
    constexpr PairTable() : pair() {
        for (int i = 0; i < 4096; ++i) {
            pair[i][0] = kAlphabet[i >> 6];
            pair[i][1] = kAlphabet[i & 63];
        }
    }
};
constexpr PairTable kPairs;

char* encodeTail(const uint8_t* in, int len, char* out) {
    ADT_ASSERT_TEXT(len == 1 || len == 2, "len==1 || len==2");
    uint8_t b0 = in[0];
    uint8_t b1 = len == 2 ? in[1] : 0;
    *out++ = kAlphabet[b0 >> 2];
    *out++ = kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
    *out++ = len == 2 ? kAlphabet[(b1 & 15) << 2] : '=';
    *out++ = '=';
    return out;
}

}  // namespace

void EncodeBase64(const void* data, uint32_t size, adt::LongString& out) {
    uint64_t length = (uint64_t(size) + 2) / 3 * 4;
    if (length > INT32_MAX) throw adt::Exception("MemoryBuffer is too big");
    adt::LongString result;
    if (length > 0) {
        char* p = result.Reallocate(static_cast<int>(length));
        auto in = static_cast<const uint8_t*>(data);
        const uint8_t* fullEnd = in + size / 3 * 3;
        for (; in < fullEnd; in += 3) {
            uint32_t v = uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
            std::memcpy(p, kPairs.pair[v >> 12], 2);
            std::memcpy(p + 2, kPairs.pair[v & 0xFFF], 2);
            p += 4;
        }
        if (size % 3) encodeTail(in, static_cast<int>(size % 3), p);
    }
    out = std::move(result);
}

void EncodeBase64(const adt::MemoryBuffer& in, adt::LongString& out) {
    EncodeBase64(in.Data(), in.Size(), out);
}

adt::LongString EncodeBase64(const adt::MemoryBuffer& in) {
    adt::LongString out;
    EncodeBase64(in, out);
    return out;
}

void DecodeBase64(const char* text, int length, adt::MemoryBuffer& out) {
    if (length < 0) length = 0;
    uint32_t expected = static_cast<uint32_t>((uint64_t(length) + 3) / 4 * 3);
    if (out.AllocSize() < expected) out.Allocate(expected);
    out.SetSize(0);
    // Decoding never writes more than expected bytes, so the block is
    // filled in place and sized once at the end.
    uint8_t* begin = out.Data();
    uint8_t* p = begin;
    uint32_t bits = 0;
    int pending = 0;
    auto in = reinterpret_cast<const unsigned char*>(text);
    int i = 0;
    while (i < length) {
        // Four alphabet characters in a row give three bytes at once.
        if (i + 4 <= length) {
            uint32_t a = kDecode.value[in[i]], b = kDecode.value[in[i + 1]];
            uint32_t c = kDecode.value[in[i + 2]], d = kDecode.value[in[i + 3]];
            if (((a | b | c | d) & 0x80) == 0) {
                uint32_t v = a << 18 | b << 12 | c << 6 | d;
                uint64_t all = uint64_t(bits & ((1u << pending) - 1)) << 24 | v;
                p[0] = static_cast<uint8_t>(all >> (pending + 16));
                p[1] = static_cast<uint8_t>(all >> (pending + 8));
                p[2] = static_cast<uint8_t>(all >> pending);
                p += 3;
                bits = v;
                i += 4;
                continue;
            }
        }
        uint8_t v = kDecode.value[in[i++]];
        if (v == kNotBase64) continue;
        bits = bits << 6 | v;
        pending += 6;
        if (pending >= 8) {
            pending -= 8;
            *p++ = static_cast<uint8_t>(bits >> pending);
        }
    }
    out.SetSize(static_cast<uint32_t>(p - begin));
}
