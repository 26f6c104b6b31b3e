// Copies of a few bytes without a library call: readers move the data of
// small items one by one, and the call costs more than a 16-byte copy.
#pragma once

#include <cstdint>
#include <cstring>

namespace adt {

namespace copy_detail {

template <uint32_t N>
[[gnu::always_inline]] inline void moveFixed(uint8_t* to, const uint8_t* from) {
    uint8_t bytes[N];
    std::memcpy(bytes, from, N);
    std::memcpy(to, bytes, N);
}

// Two moves of N bytes, one from each end, cover any size from N to 2N.
template <uint32_t N>
[[gnu::always_inline]] inline void moveEnds(uint8_t* to, const uint8_t* from, uint32_t size) {
    moveFixed<N>(to, from);
    moveFixed<N>(to + size - N, from + size - N);
}

}  // namespace copy_detail

// size bytes from one block to another that does not overlap it.
[[gnu::always_inline]] inline void CopyBytes(void* to, const void* from, uint32_t size) {
    auto* d = static_cast<uint8_t*>(to);
    auto* s = static_cast<const uint8_t*>(from);
    if (size > 64) {
        std::memcpy(d, s, size);
    } else if (size > 32) {
        copy_detail::moveEnds<32>(d, s, size);
    } else if (size >= 16) {
        copy_detail::moveEnds<16>(d, s, size);
    } else if (size >= 8) {
        copy_detail::moveEnds<8>(d, s, size);
    } else if (size >= 4) {
        copy_detail::moveEnds<4>(d, s, size);
    } else if (size > 0) {
        d[0] = s[0];
        if (size > 1) copy_detail::moveFixed<2>(d + size - 2, s + size - 2);
    }
}

}  // namespace adt
