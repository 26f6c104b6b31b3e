// Bilinear scaling of 32-bit surfaces, in two passes: each source row the
// output needs is interpolated across once, then every output row blends
// the two interpolated rows around it. Channels are blended two at a time
// in one 32-bit word (masks 0x00FF00FF), so any 4 x 8-bit layout works.
// Sample centres map as SDL's linear stretch maps them:
// source = (destination + 0.5) x source length / destination length - 0.5.
#include "image_view_scale.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gui::surface {

namespace {

// One sample position along an axis: the two source indices and the
// weight of the second, 0 .. 256.
struct BilinearTap {
    int first = 0;
    int second = 0;
    uint32_t weight = 0;
};

std::vector<BilinearTap> bilinearTaps(int sourceLength, int destinationLength) {
    std::vector<BilinearTap> taps(static_cast<size_t>(destinationLength));
    const double step = double(sourceLength) / destinationLength;
    for (int i = 0; i < destinationLength; ++i) {
        double at = (i + 0.5) * step - 0.5;
        if (at < 0) at = 0;
        int first = int(at);
        if (first > sourceLength - 1) first = sourceLength - 1;
        uint32_t weight = uint32_t((at - first) * 256.0 + 0.5);
        if (weight > 256) weight = 256;
        const int second = std::min(first + 1, sourceLength - 1);
        taps[size_t(i)] = {first, second, weight};
    }
    return taps;
}

inline uint32_t bilinearBlendPixel(uint32_t a, uint32_t b, uint32_t weight) {
    const uint32_t keep = 256 - weight;
    const uint32_t rb = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
    const uint32_t ag = (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight) & 0xFF00FF00u;
    return rb | ag;
}

void interpolateRow(const uint32_t* source, const std::vector<BilinearTap>& taps, uint32_t* out) {
    const size_t n = taps.size();
    for (size_t i = 0; i < n; ++i) {
        const BilinearTap& t = taps[i];
        out[i] = t.weight == 0 ? source[t.first] : bilinearBlendPixel(source[t.first], source[t.second], t.weight);
    }
}

// out = upper and lower blended by weight (0 .. 256 of lower), n pixels.
// Every channel sum stays below 65536, so 16-bit lanes hold it.
void blendRows(const uint32_t* upper, const uint32_t* lower, uint32_t* out, int n, uint32_t weight) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i keep = _mm_set1_epi16(short(256 - weight));
    const __m128i take = _mm_set1_epi16(short(weight));
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= n; x += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + x));
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), keep),
                                                        _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), take)),
                                          8);
        const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), keep),
                                                        _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), take)),
                                          8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < n; ++x) out[x] = bilinearBlendPixel(upper[x], lower[x], weight);
}

}  // namespace

void stretchBilinear32(const SDL_Surface* source, SDL_Surface* destination) {
    const int sw = source->w, sh = source->h, dw = destination->w, dh = destination->h;
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    const std::vector<BilinearTap> columns = bilinearTaps(sw, dw);
    const std::vector<BilinearTap> rows = bilinearTaps(sh, dh);
    // The interpolated source rows last used, by source row index.
    std::vector<uint32_t> rowStore(static_cast<size_t>(dw) * 2);
    uint32_t* held[2] = {rowStore.data(), rowStore.data() + dw};
    int heldRow[2] = {-1, -1};
    auto sourceRow = [&](int r) {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(source->pixels) +
                                                 size_t(r) * size_t(source->pitch));
    };
    // The interpolated row r, reusing whichever store does not hold keep.
    auto interpolated = [&](int r, int keep) -> const uint32_t* {
        for (int i = 0; i < 2; ++i)
            if (heldRow[i] == r) return held[i];
        const int slot = heldRow[0] == keep ? 1 : 0;
        interpolateRow(sourceRow(r), columns, held[slot]);
        heldRow[slot] = r;
        return held[slot];
    };
    for (int y = 0; y < dh; ++y) {
        const BilinearTap& t = rows[size_t(y)];
        uint32_t* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(destination->pixels) +
                                                    size_t(y) * size_t(destination->pitch));
        const uint32_t* upper = interpolated(t.first, t.second);
        if (t.weight == 0 || t.first == t.second) {
            std::memcpy(out, upper, size_t(dw) * 4);
            continue;
        }
        const uint32_t* lower = interpolated(t.second, t.first);
        blendRows(upper, lower, out, dw, t.weight);
    }
}

void halve32(const SDL_Surface* source, SDL_Surface* destination) {
    const int dw = destination->w, dh = destination->h;
    if (dw <= 0 || dh <= 0 || source->w != dw * 2 || source->h != dh * 2) return;
    for (int y = 0; y < dh; ++y) {
        const auto* upper = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(source->pixels) +
                                                              size_t(2 * y) * size_t(source->pitch));
        const auto* lower = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(upper) +
                                                              size_t(source->pitch));
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(destination->pixels) +
                                                size_t(y) * size_t(destination->pitch));
        for (int x = 0; x < dw; ++x) {
            const uint32_t a = upper[2 * x], b = upper[2 * x + 1], c = lower[2 * x], d = lower[2 * x + 1];
            // Two channels a lane: the sums of four bytes fit in 10 bits.
            const uint32_t even = (a & 0x00FF00FFu) + (b & 0x00FF00FFu) + (c & 0x00FF00FFu) +
                                  (d & 0x00FF00FFu) + 0x00020002u;
            const uint32_t odd = ((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu) + ((c >> 8) & 0x00FF00FFu) +
                                 ((d >> 8) & 0x00FF00FFu) + 0x00020002u;
            out[x] = ((even >> 2) & 0x00FF00FFu) | (((odd >> 2) & 0x00FF00FFu) << 8);
        }
    }
}

}  // namespace gui::surface
