// The software painter's pixel format for AGG: 32-bit pixels in the memory
// order B, G, R, A with straight (not premultiplied) alpha, blended by the
// program's own rule. AGG's stock RGBA formats skip transparent colours and
// copy opaque full cover with rules of their own, so this one is written out.
#pragma once

#include <agg_basics.h>
#include <agg_color_rgba.h>
#include <agg_pixfmt_base.h>
#include <agg_rendering_buffer.h>

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gui {

// Blends colour (r, g, b, a) with coverage c into the B, G, R, A pixel p:
//   alpha   = (t + (t >> 8)) >> 8 with t = a * c + 128, the rounded a*c/255;
//   a = 255 and c = 255 replace the pixel;
//   a transparent pixel (alpha byte 0) takes (r, g, b, alpha) unmixed;
//   otherwise each colour byte d becomes ((s - d) * alpha + (d << 8)) >> 8
//   and the alpha byte da + alpha - ((da * alpha + 255) >> 8).
// Both replacing rules are the mixing rule with a mixing factor of 256 (the
// alpha byte comes out right by itself), which keeps the loop branch-free.
inline void blendPixel(uint8_t* p, unsigned r, unsigned g, unsigned b, unsigned a, unsigned cover) {
    const unsigned t = a * cover + 128;
    const unsigned alpha = (t + (t >> 8)) >> 8;
    const unsigned da = p[3];
    const int m = (da == 0 || alpha == 255) ? 256 : int(alpha);
    p[0] = uint8_t(((int(b) - int(p[0])) * m + (int(p[0]) << 8)) >> 8);
    p[1] = uint8_t(((int(g) - int(p[1])) * m + (int(p[1]) << 8)) >> 8);
    p[2] = uint8_t(((int(r) - int(p[2])) * m + (int(p[2]) << 8)) >> 8);
    p[3] = uint8_t(da + alpha - ((da * alpha + 255) >> 8));
}

// blendPixel over len pixels with one colour and one coverage: the bar
// blends and the solid runs of the clip renderer.
//
// With alpha below 255 every byte of a pixel comes out of one formula,
// (d * (256 - m) + k) >> 8: a colour byte takes k = s * m, which is the
// mixing rule; the alpha byte takes k = 256 * alpha, which gives exactly
// da + alpha - ceil(da * alpha / 256), the rule's (da * alpha + 255) >> 8
// being that ceiling. m is alpha, or 256 for a transparent pixel (its
// alpha byte, being 0, comes out as alpha either way). No term exceeds
// 255 * 256 + alpha, so unsigned 16-bit lanes hold the sums.
inline void blendRun(uint8_t* p, unsigned len, unsigned r, unsigned g, unsigned b, unsigned a,
                     unsigned cover) {
    const unsigned t = a * cover + 128;
    const unsigned alpha = (t + (t >> 8)) >> 8;
    if (alpha == 255) {
        for (; len > 0; --len, p += 4) blendPixel(p, r, g, b, a, cover);
        return;
    }
#if defined(__SSE2__)
    auto lanes = [](unsigned v0, unsigned v1, unsigned v2, unsigned v3) {
        return _mm_setr_epi16(short(uint16_t(v0)), short(uint16_t(v1)), short(uint16_t(v2)),
                              short(uint16_t(v3)), short(uint16_t(v0)), short(uint16_t(v1)),
                              short(uint16_t(v2)), short(uint16_t(v3)));
    };
    const __m128i zero = _mm_setzero_si128();
    const unsigned inverse = 256 - alpha;
    const __m128i mixMultiplier = lanes(inverse, inverse, inverse, inverse);
    const __m128i mixAddend = lanes(b * alpha, g * alpha, r * alpha, 256 * alpha);
    const __m128i takeMultiplier = lanes(0, 0, 0, inverse);
    const __m128i takeAddend = lanes(b * 256, g * 256, r * 256, 256 * alpha);
    auto blendHalf = [&](__m128i d, __m128i multiplier, __m128i addend) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(d, multiplier), addend), 8);
    };
    // Per pixel: transparent pixels take the colour, the others mix.
    auto choose = [&](__m128i d, __m128i mix, __m128i take) {
        const __m128i transparent =
            _mm_cmpeq_epi16(_mm_shufflehi_epi16(_mm_shufflelo_epi16(d, 0xFF), 0xFF), zero);
        return _mm_or_si128(_mm_and_si128(transparent, take), _mm_andnot_si128(transparent, mix));
    };
    for (; len >= 4; len -= 4, p += 16) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i lo = _mm_unpacklo_epi8(px, zero);
        const __m128i hi = _mm_unpackhi_epi8(px, zero);
        // Bits 3, 7, 11 and 15 are the four alpha bytes.
        __m128i out;
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(px, zero)) & 0x8888) == 0) {
            out = _mm_packus_epi16(blendHalf(lo, mixMultiplier, mixAddend),
                                   blendHalf(hi, mixMultiplier, mixAddend));
        } else {
            out = _mm_packus_epi16(
                blendHalf(lo, choose(lo, mixMultiplier, takeMultiplier), choose(lo, mixAddend, takeAddend)),
                blendHalf(hi, choose(hi, mixMultiplier, takeMultiplier), choose(hi, mixAddend, takeAddend)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), out);
    }
#endif
    for (; len > 0; --len, p += 4) blendPixel(p, r, g, b, a, cover);
}

// The AGG pixel format over a rendering buffer; see blendPixel for the rule.
class PixelFormat {
public:
    typedef agg::pixfmt_rgba_tag pixfmt_category;
    typedef agg::rendering_buffer rbuf_type;
    typedef rbuf_type::row_data row_data;
    typedef agg::rgba8 color_type;
    typedef agg::order_bgra order_type;
    typedef color_type::value_type value_type;
    typedef color_type::calc_type calc_type;
    enum { num_components = 4, pix_step = 4, pix_width = 4 };

    PixelFormat() = default;
    explicit PixelFormat(rbuf_type& buffer) : _buffer(&buffer) {}
    void attach(rbuf_type& buffer) { _buffer = &buffer; }

    unsigned width() const { return _buffer->width(); }
    unsigned height() const { return _buffer->height(); }
    int stride() const { return _buffer->stride(); }
    agg::int8u* row_ptr(int y) { return _buffer->row_ptr(y); }
    const agg::int8u* row_ptr(int y) const { return _buffer->row_ptr(y); }
    row_data row(int y) const { return _buffer->row(y); }
    agg::int8u* pix_ptr(int x, int y) { return _buffer->row_ptr(y) + 4 * x; }
    const agg::int8u* pix_ptr(int x, int y) const { return _buffer->row_ptr(y) + 4 * x; }

    color_type pixel(int x, int y) const {
        const agg::int8u* p = pix_ptr(x, y);
        return color_type(p[2], p[1], p[0], p[3]);
    }
    void copy_pixel(int x, int y, const color_type& c) { set(pix_ptr(x, y), c); }
    void blend_pixel(int x, int y, const color_type& c, agg::int8u cover) {
        blendPixel(pix_ptr(x, y), c.r, c.g, c.b, c.a, cover);
    }

    void copy_hline(int x, int y, unsigned len, const color_type& c) { fill(pix_ptr(x, y), len, c); }
    void copy_vline(int x, int y, unsigned len, const color_type& c) {
        for (unsigned i = 0; i < len; ++i) set(pix_ptr(x, y + int(i)), c);
    }

    void blend_hline(int x, int y, unsigned len, const color_type& c, agg::int8u cover) {
        agg::int8u* p = pix_ptr(x, y);
        // Full cover of an opaque colour is a copy.
        if (c.a == 255 && cover == 255) {
            fill(p, len, c);
            return;
        }
        blendRun(p, len, c.r, c.g, c.b, c.a, cover);
    }
    void blend_vline(int x, int y, unsigned len, const color_type& c, agg::int8u cover) {
        for (unsigned i = 0; i < len; ++i) blendPixel(pix_ptr(x, y + int(i)), c.r, c.g, c.b, c.a, cover);
    }

    void blend_solid_hspan(int x, int y, unsigned len, const color_type& c, const agg::int8u* covers) {
        agg::int8u* p = pix_ptr(x, y);
        for (unsigned i = 0; i < len; ++i, p += 4) blendPixel(p, c.r, c.g, c.b, c.a, covers[i]);
    }
    void blend_solid_vspan(int x, int y, unsigned len, const color_type& c, const agg::int8u* covers) {
        for (unsigned i = 0; i < len; ++i) blendPixel(pix_ptr(x, y + int(i)), c.r, c.g, c.b, c.a, covers[i]);
    }

    void copy_color_hspan(int x, int y, unsigned len, const color_type* colors) {
        agg::int8u* p = pix_ptr(x, y);
        for (unsigned i = 0; i < len; ++i, p += 4) set(p, colors[i]);
    }
    void copy_color_vspan(int x, int y, unsigned len, const color_type* colors) {
        for (unsigned i = 0; i < len; ++i) set(pix_ptr(x, y + int(i)), colors[i]);
    }

    // covers may be null: every pixel then has coverage cover.
    void blend_color_hspan(int x, int y, unsigned len, const color_type* colors, const agg::int8u* covers,
                           agg::int8u cover) {
        agg::int8u* p = pix_ptr(x, y);
        for (unsigned i = 0; i < len; ++i, p += 4) {
            const color_type& c = colors[i];
            blendPixel(p, c.r, c.g, c.b, c.a, covers ? covers[i] : cover);
        }
    }
    void blend_color_vspan(int x, int y, unsigned len, const color_type* colors, const agg::int8u* covers,
                           agg::int8u cover) {
        for (unsigned i = 0; i < len; ++i) {
            const color_type& c = colors[i];
            blendPixel(pix_ptr(x, y + int(i)), c.r, c.g, c.b, c.a, covers ? covers[i] : cover);
        }
    }

private:
    static void set(agg::int8u* p, const color_type& c) {
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
        p[3] = c.a;
    }
    static void fill(agg::int8u* p, unsigned len, const color_type& c) {
        const uint8_t bytes[4] = {c.b, c.g, c.r, c.a};
        uint32_t word;
        std::memcpy(&word, bytes, 4);
        for (unsigned i = 0; i < len; ++i) std::memcpy(p + 4 * i, &word, 4);
    }

    rbuf_type* _buffer = nullptr;
};

}  // namespace gui
