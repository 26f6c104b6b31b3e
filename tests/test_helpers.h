// Byte and text helpers shared by every test program: hex texts both ways
// and the characters of a LongString. Test files use these rather than
// keeping copies of their own, which would clash in a unity batch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "adt/adt_strings.h"

// Lower-case hex digits of bytes, without separators.
inline std::string hex(const void* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    auto p = static_cast<const unsigned char*>(data);
    std::string s;
    s.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}
inline std::string hex(const std::vector<uint8_t>& bytes) { return hex(bytes.data(), bytes.size()); }

// Bytes of a hex text; blanks and separators between digits are skipped.
inline std::vector<uint8_t> fromHex(std::string_view text) {
    std::vector<uint8_t> out;
    int high = -1;
    for (char c : text) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(uint8_t(high * 16 + v));
            high = -1;
        }
    }
    return out;
}

// The characters of a LongString, embedded zeros included.
inline std::string str(const adt::LongString& s) { return std::string(s.c_str(), size_t(s.Length())); }

// The little-endian bytes of a value.
template <class T>
std::vector<uint8_t> leBytes(T value) {
    std::vector<uint8_t> b(sizeof(T));
    std::memcpy(b.data(), &value, sizeof(T));
    return b;
}

// A short tagged item's bytes as the wire has them: {tag, size, data}, for
// data of up to 240 bytes (longer sizes take another head).
inline std::vector<uint8_t> tagItem(uint8_t tag, const std::vector<uint8_t>& data = {}) {
    if (data.size() > 240) throw std::length_error("tagItem(): data longer than a one-byte size");
    std::vector<uint8_t> b{tag, uint8_t(data.size())};
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Byte blocks joined in order.
inline std::vector<uint8_t> joinBytes(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> b;
    for (const auto& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}
