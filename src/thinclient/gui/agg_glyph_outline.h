// The outline form of a prepared glyph: an array of points, each x and y an
// int32 holding trunc(v * 64 + 0.5) * 2 plus a flag bit (v in pixels).
// The two flag bits name the command, x bit + 2 * y bit: 0 move to, 1 line
// to, 2 quadratic curve point (control or end), 3 cubic curve point.
// Contours are separated only by their move; the reader closes the last
// one and then ends the path.
#pragma once

#include <agg_basics.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "adt/adt_memorybuffer.h"

namespace gui {

enum OutlineCommand : int { OutlineMove = 0, OutlineLine = 1, OutlineQuadratic = 2, OutlineCubic = 3 };

// Appends points to a glyph's data.
class GlyphOutlineWriter {
public:
    explicit GlyphOutlineWriter(adt::MemoryBuffer& out) : _out(out) {}

    void add(double x, double y, int command) {
        const int32_t v[2] = {encode(x, command & 1), encode(y, (command >> 1) & 1)};
        _out.Append(v, sizeof v);
    }

    static int32_t encode(double v, int flag) {
        double units = std::trunc(v * 64 + 0.5);
        // Out-of-range coordinates (damaged fonts at huge sizes) are pinned.
        constexpr double kLimit = double(std::numeric_limits<int32_t>::max() / 2 - 1);
        if (!(units <= kLimit)) units = units != units ? 0 : kLimit;
        if (units < -kLimit) units = -kLimit;
        return int32_t(units) * 2 + flag;
    }

private:
    adt::MemoryBuffer& _out;
};

// The points as an AGG vertex source.
class GlyphOutlineReader {
public:
    GlyphOutlineReader(const uint8_t* data, uint32_t size) : _data(data), _count(size / 8) {}

    void rewind(unsigned = 0) {
        _index = 0;
        _closed = false;
    }
    unsigned vertex(double* x, double* y) {
        if (_index >= _count) {
            if (_count == 0 || _closed) return agg::path_cmd_stop;
            _closed = true;
            *x = *y = 0;
            return unsigned(agg::path_cmd_end_poly) | unsigned(agg::path_flags_close);
        }
        int32_t v[2];
        std::memcpy(v, _data + size_t(_index) * 8, 8);
        ++_index;
        *x = double(v[0] >> 1) / 64.0;
        *y = double(v[1] >> 1) / 64.0;
        switch ((v[0] & 1) | ((v[1] & 1) << 1)) {
        case OutlineMove: return agg::path_cmd_move_to;
        case OutlineLine: return agg::path_cmd_line_to;
        case OutlineQuadratic: return agg::path_cmd_curve3;
        default: return agg::path_cmd_curve4;
        }
    }

private:
    const uint8_t* _data;
    uint32_t _count;
    uint32_t _index = 0;
    bool _closed = false;
};

}  // namespace gui
