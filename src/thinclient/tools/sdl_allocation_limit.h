// A ceiling on SDL's allocations while outside pictures are decoded. SDL's
// and SDL2_image's readers allocate the surface a header claims before they
// read a pixel, and clear it: a 56-byte BMP claiming 822 million rows has
// the process touch 13 GB before the read fails. Under the limit such an
// allocation fails as if memory had run out, and the reader gives up.
#pragma once

#include <cstddef>

namespace tools {

// 512 MiB: a 32-bit picture of 134 million pixels (about 11,500 square),
// far beyond what the client shows; the largest texture is 16,384 square.
constexpr size_t kDecodeAllocationLimit = size_t(512) << 20;

// While it lives, SDL allocations made on this thread above the limit fail.
// Scopes nest; the innermost limit holds. Other threads are not affected.
class SdlAllocationLimit {
public:
    explicit SdlAllocationLimit(size_t limit = kDecodeAllocationLimit);
    SdlAllocationLimit(const SdlAllocationLimit&) = delete;
    SdlAllocationLimit& operator=(const SdlAllocationLimit&) = delete;
    ~SdlAllocationLimit();

    // Allocations refused on this thread so far, for tests.
    static unsigned long refusals();

private:
    size_t _previous;
};

}  // namespace tools
