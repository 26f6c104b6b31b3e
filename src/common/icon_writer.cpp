#include "common/icon_writer.h"

#include <cstdint>

#include "adt/adt_stream.h"
#include "common/icon_stream_values.h"

namespace {

const char* const kLineJoins[] = {"miter_join", "miter_join_revert", "round_join", "bevel_join",
                                  "miter_join_round"};
const char* const kLineCaps[] = {"butt_cap", "square_cap", "round_cap"};
const char* const kGradientTypeNames[] = {"linear", "circular", "diamond", "conic", "xy", "sqrt_xy"};

enum : uint8_t {
    StyleColorWithAlpha = 1,
    StyleGradient = 2,
    StyleColor = 3,
    StyleGreyWithAlpha = 4,
    StyleGrey = 5,

    GradientMatrix = 0x02,
    GradientNoAlpha = 0x04,
    GradientGrey = 0x10,

    PathClosed = 0x02,
    PathCommands = 0x04,
    PathNoControls = 0x08,

    ShapePath = 10,
    ShapeMatrix = 0x02,
    ShapeHinting = 0x04,
    ShapeLod = 0x08,
    ShapeTransformers = 0x10,
    ShapeTranslation = 0x20,

    TransformerAffine = 20,
    TransformerContour = 21,
    TransformerPerspective = 22,
    TransformerStroke = 23,
};

class Converter {
public:
    explicit Converter(const adt::MemoryBuffer& data) : _data(data), _in(data) {}

    bool run();
    const adt::StringBuffer& text() const { return _out; }

private:
    bool read(void* p, uint32_t n) { return _in.Read(p, n) == n; }
    bool byte(uint8_t& v) { return read(&v, 1); }
    // An item of unknown type: its 16-bit length and that many bytes.
    bool skipItem() {
        uint8_t b[2];
        if (!read(b, 2)) return false;
        uint32_t n = b[0] | uint32_t(b[1]) << 8;
        if (_in.GetPosition() + n > _data.Size()) return false;
        _in.Skip(n);
        return true;
    }
    void line(int blanks, const char* text) {
        _out.Append('\n');
        for (int i = 0; i < blanks; ++i) _out.Append(' ');
        _out.Append(text);
    }
    void number(float v) { writeIconFloatText(v, _out); }
    bool coord(float& v) { return readIconCoord(_in, v); }

    bool styles();
    bool gradient();
    bool paths();
    bool shapes();
    bool shape();
    bool transformer();

    const adt::MemoryBuffer& _data;
    adt::SeekableMemoryInputStream _in;
    adt::StringBuffer _out;
    uint8_t _styleCount = 0;
    uint8_t _pathCount = 0;
};

bool Converter::run() {
    uint8_t magic[4];
    if (!read(magic, 4) || magic[0] != 'n' || magic[1] != 'c' || magic[2] != 'i' || magic[3] != 'f')
        return false;
    _out.Append('{');
    if (!styles() || !paths() || !shapes()) return false;
    _out.Append("\n}");
    return true;
}

bool Converter::styles() {
    if (!byte(_styleCount) || _styleCount == 0) return false;
    line(4, "styles:");
    line(4, "{");
    for (unsigned i = 0; i < _styleCount; ++i) {
        uint8_t type;
        if (!byte(type)) return false;
        if (type < StyleColorWithAlpha || type > StyleGrey) {
            if (!skipItem()) return false;
            continue;
        }
        line(8, "s");
        _out.Append(i).Append(": ");
        if (type == StyleGradient) {
            if (!gradient()) return false;
        } else {
            IconColor color;
            bool withAlpha = type == StyleColorWithAlpha || type == StyleGreyWithAlpha;
            bool grey = type == StyleGreyWithAlpha || type == StyleGrey;
            if (!readIconColor(color, _in, withAlpha, grey)) return false;
            writeIconColorText(color, _out);
        }
        _out.Append(',');
    }
    line(4, "},");
    return true;
}

bool Converter::gradient() {
    uint8_t type, flags, count;
    if (!byte(type) || type > 5 || !byte(flags) || !byte(count)) return false;
    line(8, "{");
    line(12, "type: \"");
    _out.Append(kGradientTypeNames[type]).Append("\",");
    if (flags & GradientMatrix) {
        line(12, "transform: ");
        if (!writeIconMatrixText(_in, _out)) return false;
        _out.Append(',');
    }
    line(12, "stop_colors: [");
    for (unsigned i = 0; i < count; ++i) {
        uint8_t offset;
        IconColor color;
        if (!byte(offset) ||
            !readIconColor(color, _in, !(flags & GradientNoAlpha), (flags & GradientGrey) != 0))
            return false;
        if (i) _out.Append(',');
        _out.Append(" [");
        writeIconColorText(color, _out);
        _out.Append(", ").Append(unsigned(offset)).Append(']');
    }
    _out.Append(" ]");
    line(8, "}");
    return true;
}

bool Converter::paths() {
    if (!byte(_pathCount) || _pathCount == 0) return false;
    line(4, "paths:");
    line(4, "{");
    for (unsigned i = 0; i < _pathCount; ++i) {
        uint8_t flags, count;
        if (!byte(flags) || !byte(count)) return false;
        line(8, "p");
        _out.Append(i).Append(": ");
        line(8, "[");
        line(12, "[");
        _out.Append(flags & PathClosed ? "true" : "false").Append("],");

        uint8_t commands[64] = {};
        bool withCommands = !(flags & PathNoControls) && (flags & PathCommands);
        if (withCommands && !read(commands, (count + 3u) / 4u)) return false;
        float prevX = 0, prevY = 0;
        for (unsigned k = 0; k < count; ++k) {
            float p[6];
            int command = 3;
            if (flags & PathNoControls)
                command = 2;
            else if (withCommands)
                command = commands[k / 4] >> (2 * (k % 4)) & 3;
            switch (command) {
                case 0:
                    p[1] = prevY;
                    if (!coord(p[0])) return false;
                    break;
                case 1:
                    p[0] = prevX;
                    if (!coord(p[1])) return false;
                    break;
                case 2:
                    if (!coord(p[0]) || !coord(p[1])) return false;
                    break;
                default:
                    for (float& v : p)
                        if (!coord(v)) return false;
                    break;
            }
            if (command != 3) p[2] = p[4] = p[0], p[3] = p[5] = p[1];
            line(12, "[");
            bool plain = p[2] == p[0] && p[3] == p[1] && p[4] == p[0] && p[5] == p[1];
            for (int j = 0; j < (plain ? 2 : 6); ++j) {
                if (j) _out.Append(", ");
                number(p[j]);
            }
            _out.Append("], ");
            prevX = p[0];
            prevY = p[1];
        }
        line(8, "],");
    }
    line(4, "},");
    return true;
}

bool Converter::shapes() {
    uint8_t count;
    if (!byte(count) || count == 0) return false;
    line(4, "shapes:");
    line(4, "[");
    for (unsigned i = 0; i < count; ++i) {
        uint8_t type;
        if (!byte(type)) return false;
        if (type != ShapePath) {
            if (!skipItem()) return false;
            continue;
        }
        if (!shape()) return false;
    }
    line(4, "]");
    return true;
}

bool Converter::shape() {
    uint8_t style, count;
    if (!byte(style) || style >= _styleCount || !byte(count)) return false;
    line(8, "{");
    line(12, "style: \"s");
    _out.Append(unsigned(style)).Append("\",");
    line(12, "paths: [");
    for (unsigned i = 0; i < count; ++i) {
        uint8_t path;
        if (!byte(path) || path >= _pathCount) return false;
        if (i) _out.Append(", ");
        _out.Append("\"p").Append(unsigned(path)).Append('"');
    }
    _out.Append("],");
    uint8_t flags;
    if (!byte(flags)) return false;
    if (flags & ShapeHinting) line(12, "hinting: true,");
    if (flags & ShapeMatrix) {
        line(12, "transform: ");
        if (!writeIconMatrixText(_in, _out)) return false;
        _out.Append(',');
    } else if (flags & ShapeTranslation) {
        float x, y;
        if (!coord(x) || !coord(y)) return false;
        line(12, "translation: [");
        number(x);
        _out.Append(", ");
        number(y);
        _out.Append("],");
    }
    if (flags & ShapeLod) {
        uint8_t lod[2];
        if (!read(lod, 2)) return false;
        line(12, "lod_scale: [");
        _out.Append(unsigned(lod[0])).Append(", ").Append(unsigned(lod[1])).Append("],");
    }
    if (flags & ShapeTransformers) {
        uint8_t n;
        if (!byte(n)) return false;
        line(12, "transformers:");
        line(12, "[");
        for (unsigned i = 0; i < n; ++i)
            if (!transformer()) return false;
        line(12, "]");
    }
    line(8, "},");
    return true;
}

bool Converter::transformer() {
    uint8_t type;
    if (!byte(type)) return false;
    switch (type) {
        case TransformerAffine:
        case TransformerPerspective: {
            line(16, type == TransformerAffine ? "[\"affine\"" : "[\"perspective\"");
            for (int i = 0; i < (type == TransformerAffine ? 6 : 9); ++i) {
                float v;
                if (!readIconFloat24(_in, v)) return false;
                _out.Append(", ");
                number(v);
            }
            _out.Append("],");
            return true;
        }
        case TransformerContour: {
            uint8_t b[3];
            if (!read(b, 3) || b[1] > 4) return false;
            line(16, "[\"contour\", ");
            _out.Append(unsigned(b[0])).Append(", \"").Append(kLineJoins[b[1]]).Append("\", ");
            _out.Append(unsigned(b[2])).Append("],");
            return true;
        }
        case TransformerStroke: {
            uint8_t b[3];
            if (!read(b, 3)) return false;
            unsigned join = b[1] & 15, cap = b[1] >> 4;
            if (join > 4 || cap > 2) return false;
            line(16, "[\"stroke\", ");
            _out.Append(unsigned(b[0])).Append(", \"").Append(kLineJoins[join]).Append("\", \"");
            _out.Append(kLineCaps[cap]).Append("\", ").Append(unsigned(b[2])).Append("],");
            return true;
        }
        default:
            return skipItem();
    }
}

}  // namespace

bool hvifToQumo(const adt::MemoryBuffer& data, adt::LongString& text) {
    Converter converter(data);
    if (!converter.run()) return false;
    text = converter.text();
    return true;
}
