// A reader of the SVG that icons use: XML, paths and basic shapes, groups
// with transforms, solid and gradient paints, stroke settings, simple style
// sheets and the state-colour attributes. Everything ends as outlines of
// cubic segments in image pixels.
#include <agg_trans_affine.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "adt/adt_exception.h"
#include "adt/adt_hash.h"
#include "adt/adt_log.h"
#include "common/icon_numbers.h"
#include "common/svg_model.h"

namespace svg {

const char* const kStateAttributes[kStateKeyCount] = {"_color", "_hover_color", "_push_color",
                                                      "_focus_color"};

namespace {

using adt::StringView;
using icon_numbers::isDigit;

constexpr double kPi = 3.14159265358979323846;
constexpr double kKappa = 0.5522847498307936;  // cubic quarter circle

struct NamedColor {
    const char* name;
    uint32_t rgb;
};
// CSS colour keywords, sorted by name.
const NamedColor kNamedColors[] = {
    {"aliceblue", 0xF0F8FF},
    {"antiquewhite", 0xFAEBD7},
    {"aqua", 0x00FFFF},
    {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF},
    {"beige", 0xF5F5DC},
    {"bisque", 0xFFE4C4},
    {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD},
    {"blue", 0x0000FF},
    {"blueviolet", 0x8A2BE2},
    {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887},
    {"cadetblue", 0x5F9EA0},
    {"chartreuse", 0x7FFF00},
    {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50},
    {"cornflowerblue", 0x6495ED},
    {"cornsilk", 0xFFF8DC},
    {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF},
    {"darkblue", 0x00008B},
    {"darkcyan", 0x008B8B},
    {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xA9A9A9},
    {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B},
    {"darkolivegreen", 0x556B2F},
    {"darkorange", 0xFF8C00},
    {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000},
    {"darksalmon", 0xE9967A},
    {"darkseagreen", 0x8FBC8F},
    {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F},
    {"darkslategrey", 0x2F4F4F},
    {"darkturquoise", 0x00CED1},
    {"darkviolet", 0x9400D3},
    {"deeppink", 0xFF1493},
    {"deepskyblue", 0x00BFFF},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1E90FF},
    {"firebrick", 0xB22222},
    {"floralwhite", 0xFFFAF0},
    {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF},
    {"gainsboro", 0xDCDCDC},
    {"ghostwhite", 0xF8F8FF},
    {"gold", 0xFFD700},
    {"goldenrod", 0xDAA520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xADFF2F},
    {"grey", 0x808080},
    {"honeydew", 0xF0FFF0},
    {"hotpink", 0xFF69B4},
    {"indianred", 0xCD5C5C},
    {"indigo", 0x4B0082},
    {"ivory", 0xFFFFF0},
    {"khaki", 0xF0E68C},
    {"lavender", 0xE6E6FA},
    {"lavenderblush", 0xFFF0F5},
    {"lawngreen", 0x7CFC00},
    {"lemonchiffon", 0xFFFACD},
    {"lightblue", 0xADD8E6},
    {"lightcoral", 0xF08080},
    {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2},
    {"lightgray", 0xD3D3D3},
    {"lightgreen", 0x90EE90},
    {"lightgrey", 0xD3D3D3},
    {"lightpink", 0xFFB6C1},
    {"lightsalmon", 0xFFA07A},
    {"lightseagreen", 0x20B2AA},
    {"lightskyblue", 0x87CEFA},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xB0C4DE},
    {"lightyellow", 0xFFFFE0},
    {"lime", 0x00FF00},
    {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6},
    {"magenta", 0xFF00FF},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA},
    {"mediumblue", 0x0000CD},
    {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB},
    {"mediumseagreen", 0x3CB371},
    {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A},
    {"mediumturquoise", 0x48D1CC},
    {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xF5FFFA},
    {"mistyrose", 0xFFE4E1},
    {"moccasin", 0xFFE4B5},
    {"navajowhite", 0xFFDEAD},
    {"navy", 0x000080},
    {"oldlace", 0xFDF5E6},
    {"olive", 0x808000},
    {"olivedrab", 0x6B8E23},
    {"orange", 0xFFA500},
    {"orangered", 0xFF4500},
    {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA},
    {"palegreen", 0x98FB98},
    {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093},
    {"papayawhip", 0xFFEFD5},
    {"peachpuff", 0xFFDAB9},
    {"peru", 0xCD853F},
    {"pink", 0xFFC0CB},
    {"plum", 0xDDA0DD},
    {"powderblue", 0xB0E0E6},
    {"purple", 0x800080},
    {"red", 0xFF0000},
    {"rosybrown", 0xBC8F8F},
    {"royalblue", 0x4169E1},
    {"saddlebrown", 0x8B4513},
    {"salmon", 0xFA8072},
    {"sandybrown", 0xF4A460},
    {"seagreen", 0x2E8B57},
    {"seashell", 0xFFF5EE},
    {"sienna", 0xA0522D},
    {"silver", 0xC0C0C0},
    {"skyblue", 0x87CEEB},
    {"slateblue", 0x6A5ACD},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xFFFAFA},
    {"springgreen", 0x00FF7F},
    {"steelblue", 0x4682B4},
    {"tan", 0xD2B48C},
    {"teal", 0x008080},
    {"thistle", 0xD8BFD8},
    {"tomato", 0xFF6347},
    {"turquoise", 0x40E0D0},
    {"violet", 0xEE82EE},
    {"wheat", 0xF5DEB3},
    {"white", 0xFFFFFF},
    {"whitesmoke", 0xF5F5F5},
    {"yellow", 0xFFFF00},
    {"yellowgreen", 0x9ACD32},
};

inline bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
inline bool isNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
           static_cast<unsigned char>(c) >= 0x80;
}
inline bool isNameChar(char c) {
    return isNameStart(c) || isDigit(c) || c == '-' || c == '.';
}

StringView trimmed(StringView v) {
    const char* b = v.begin();
    const char* e = v.end();
    while (b < e && isSpace(*b)) ++b;
    while (e > b && isSpace(e[-1])) --e;
    return StringView(b, int(e - b));
}

bool equalsNoCase(StringView a, const char* b) {
    size_t n = std::strlen(b);
    if (size_t(a.Length()) != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = a[int(i)];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}

StringView lv(const adt::LongString& s) {
    return StringView(s.c_str(), s.Length());
}

// Reads one number at p in the SVG grammar ("1.5.5" is 1.5 and .5; "1e"
// of "1em" is not an exponent). False when no number starts there.
bool readNumber(const char*& p, const char* end, double& out) {
    const char* q = p;
    if (q < end && (*q == '+' || *q == '-')) ++q;
    bool digits = false;
    while (q < end && isDigit(*q)) ++q, digits = true;
    if (q < end && *q == '.') {
        ++q;
        while (q < end && isDigit(*q)) ++q, digits = true;
    }
    if (!digits) return false;
    if (q < end && (*q == 'e' || *q == 'E')) {
        const char* e = q + 1;
        if (e < end && (*e == '+' || *e == '-')) ++e;
        if (e < end && isDigit(*e)) {
            while (e < end && isDigit(*e)) ++e;
            q = e;
        }
    }
    out = icon_numbers::readDecimal(p, q);
    p = q;
    return true;
}

void skipSeparators(const char*& p, const char* end) {
    while (p < end && (isSpace(*p) || *p == ',')) ++p;
}

// A list of numbers separated by blanks and commas; stops at the first
// thing that is not a number.
void readNumberList(StringView text, adt::Array<double>& out) {
    const char* p = text.begin();
    const char* end = text.end();
    for (;;) {
        skipSeparators(p, end);
        double v;
        if (!readNumber(p, end, v)) return;
        out.add(v);
    }
}

using Matrix = agg::trans_affine;

void toArray(const Matrix& m, double out[6]) {
    out[0] = m.sx;
    out[1] = m.shy;
    out[2] = m.shx;
    out[3] = m.sy;
    out[4] = m.tx;
    out[5] = m.ty;
}

// ----------------------------------------------------------------- XML

struct XmlAttribute {
    StringView name;
    adt::LongString value;
    const char* at;  // where the value starts in the text
};

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    virtual void startElement(StringView name, const adt::Array<XmlAttribute>& attributes,
                              const char* at) = 0;
    virtual void endElement(StringView name) = 0;
    virtual void text(StringView content) = 0;
};

class XmlReader {
public:
    XmlReader(StringView text, XmlHandler& handler)
        : _begin(text.begin()), _p(text.begin()), _end(text.end()), _handler(handler) {}

    void run();
    [[noreturn]] void fail(const char* at, const char* message) const;

private:
    void startTag();
    void endTag();
    void skipPast(const char* terminator, const char* message);
    StringView name();
    adt::LongString decode(const char* b, const char* e);

    const char* _begin;
    const char* _p;
    const char* _end;
    XmlHandler& _handler;
    adt::Array<StringView> _open;
    adt::Array<const char*> _openAt;
    bool _rootSeen = false;
};

void XmlReader::fail(const char* at, const char* message) const {
    int line = 1, column = 1;
    for (const char* q = _begin; q < at && q < _end; ++q) {
        if (*q == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    adt::StringBuffer b;
    b.AppendFormat("SVG: line %d, column %d: %s", line, column, message);
    throw adt::Exception(b.ToString());
}

void XmlReader::skipPast(const char* terminator, const char* message) {
    const char* start = _p;
    size_t n = std::strlen(terminator);
    for (const char* q = _p; q + n <= _end; ++q) {
        if (std::memcmp(q, terminator, n) == 0) {
            _p = q + n;
            return;
        }
    }
    fail(start, message);
}

StringView XmlReader::name() {
    const char* start = _p;
    if (_p >= _end || !isNameStart(*_p)) return StringView();
    while (_p < _end && isNameChar(*_p)) ++_p;
    return StringView(start, int(_p - start));
}

adt::LongString XmlReader::decode(const char* b, const char* e) {
    if (!std::memchr(b, '&', size_t(e - b))) return adt::LongString(b, int(e - b));
    adt::StringBuffer out;
    while (b < e) {
        if (*b != '&') {
            out.Append(*b++);
            continue;
        }
        const char* semi = static_cast<const char*>(std::memchr(b, ';', size_t(e - b)));
        StringView entity = semi ? StringView(b + 1, int(semi - b - 1)) : StringView();
        uint32_t code = 0;
        bool known = true;
        if (entity == StringView("lt")) {
            code = '<';
        } else if (entity == StringView("gt")) {
            code = '>';
        } else if (entity == StringView("amp")) {
            code = '&';
        } else if (entity == StringView("quot")) {
            code = '"';
        } else if (entity == StringView("apos")) {
            code = '\'';
        } else if (entity.Length() > 1 && entity[0] == '#') {
            bool hexForm = entity[1] == 'x' || entity[1] == 'X';
            const char* d = entity.begin() + (hexForm ? 2 : 1);
            if (d == entity.end()) known = false;
            for (; d < entity.end() && known; ++d) {
                int v = isDigit(*d)                                                  ? *d - '0'
                        : (hexForm && std::isxdigit(static_cast<unsigned char>(*d))) ? (*d | 0x20) - 'a' + 10
                                                                                     : -1;
                if (v < 0) known = false;
                code = std::min<uint32_t>(code * (hexForm ? 16 : 10) + uint32_t(v), 0x110000);
            }
            if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) known = false;
        } else {
            known = false;
        }
        if (!known) {
            out.Append(*b++);
            continue;
        }
        char utf8[4];
        char* endUtf8 = adt::EncodeUtf8Char(code, utf8);
        out.Append(utf8, int(endUtf8 - utf8));
        b = semi + 1;
    }
    return out.ToString();
}

void XmlReader::run() {
    while (_p < _end) {
        if (*_p != '<') {
            const char* start = _p;
            const void* lt = std::memchr(_p, '<', size_t(_end - _p));
            _p = lt ? static_cast<const char*>(lt) : _end;
            StringView content(start, int(_p - start));
            if (_open.isEmpty()) {
                if (!trimmed(content).IsEmpty()) fail(start, "text outside the root element");
            } else {
                _handler.text(content);
            }
            continue;
        }
        StringView rest(_p, int(_end - _p));
        if (rest.StartsWith("<!--")) {
            skipPast("-->", "a comment is not closed");
        } else if (rest.StartsWith("<![CDATA[")) {
            const char* start = _p + 9;
            skipPast("]]>", "a CDATA section is not closed");
            if (_open.isEmpty()) fail(start, "text outside the root element");
            _handler.text(StringView(start, int(_p - 3 - start)));
        } else if (rest.StartsWith("<?")) {
            skipPast("?>", "a processing instruction is not closed");
        } else if (rest.StartsWith("<!")) {
            // A document type declaration, with its internal subset.
            const char* start = _p;
            int depth = 0;
            for (_p += 2; _p < _end; ++_p) {
                if (*_p == '[') ++depth;
                if (*_p == ']') --depth;
                if (*_p == '>' && depth <= 0) break;
            }
            if (_p >= _end) fail(start, "a declaration is not closed");
            ++_p;
        } else if (rest.StartsWith("</")) {
            endTag();
        } else {
            startTag();
        }
    }
    if (!_open.isEmpty()) {
        adt::StringBuffer b;
        b.Append("<").Append(_open[_open.count() - 1]).Append("> is not closed");
        fail(_openAt[_openAt.count() - 1], b.c_str());
    }
    if (!_rootSeen) fail(_end, "no <svg> element");
}

void XmlReader::startTag() {
    const char* start = _p;
    ++_p;
    StringView tag = name();
    if (tag.IsEmpty()) fail(_p, "an element name expected after '<'");
    if (_open.isEmpty() && _rootSeen) fail(start, "a second root element");
    adt::Array<XmlAttribute> attributes;
    bool selfClosing = false;
    for (;;) {
        const char* beforeBlank = _p;
        while (_p < _end && isSpace(*_p)) ++_p;
        if (_p >= _end) fail(start, "a tag is not closed");
        if (*_p == '>') {
            ++_p;
            break;
        }
        if (*_p == '/') {
            if (_p + 1 < _end && _p[1] == '>') {
                _p += 2;
                selfClosing = true;
                break;
            }
            fail(_p, "'/' inside a tag");
        }
        if (_p == beforeBlank) fail(_p, "a blank expected between attributes");
        const char* nameAt = _p;
        StringView attributeName = name();
        if (attributeName.IsEmpty()) fail(nameAt, "an attribute name expected");
        while (_p < _end && isSpace(*_p)) ++_p;
        if (_p >= _end || *_p != '=') fail(_p, "'=' expected after an attribute name");
        ++_p;
        while (_p < _end && isSpace(*_p)) ++_p;
        if (_p >= _end || (*_p != '"' && *_p != '\'')) fail(_p, "an attribute value must be quoted");
        char quote = *_p++;
        const char* valueStart = _p;
        while (_p < _end && *_p != quote) {
            if (*_p == '<') fail(_p, "'<' inside an attribute value");
            ++_p;
        }
        if (_p >= _end) fail(valueStart - 1, "an attribute value is not closed");
        attributes.add(XmlAttribute{attributeName, decode(valueStart, _p), valueStart});
        ++_p;
    }
    _rootSeen = true;
    _handler.startElement(tag, attributes, start);
    if (selfClosing) {
        _handler.endElement(tag);
    } else {
        _open.add(tag);
        _openAt.add(start);
    }
}

void XmlReader::endTag() {
    const char* start = _p;
    _p += 2;
    StringView tag = name();
    while (_p < _end && isSpace(*_p)) ++_p;
    if (_p >= _end || *_p != '>') fail(start, "'>' expected at the end of a closing tag");
    ++_p;
    if (_open.isEmpty()) fail(start, "a closing tag without an open element");
    if (_open[_open.count() - 1] != tag) {
        adt::StringBuffer b;
        b.Append("</").Append(tag).Append("> does not close <").Append(_open[_open.count() - 1]).Append(">");
        fail(start, b.c_str());
    }
    _open.deleteAt(_open.count() - 1);
    _openAt.deleteAt(_openAt.count() - 1);
    _handler.endElement(tag);
}

// ----------------------------------------------------------- properties

enum class PaintKind : uint8_t { None, Color, Url, CurrentColor };

struct PaintRef {
    PaintKind kind = PaintKind::None;
    uint32_t color = 0x000000FF;
    adt::LongString url;
    // What a url paint falls back to when its target is missing.
    PaintKind fallbackKind = PaintKind::None;
    uint32_t fallbackColor = 0;
};

// Properties of an element, most of them inherited by its children.
struct State {
    Matrix xform;
    PaintRef fill{PaintKind::Color, 0x000000FF, {}, PaintKind::None, 0};
    PaintRef stroke;
    double opacity = 1;        // the element's together with its ancestors'
    double parentOpacity = 1;  // not inherited: the base of opacity
    double fillOpacity = 1;
    double strokeOpacity = 1;
    double strokeWidth = 1;
    double miterLimit = 4;
    double dashOffset = 0;
    adt::Array<double> dashes;
    LineJoin join = LineJoin::Miter;
    LineCap cap = LineCap::Butt;
    FillRule fillRule = FillRule::NonZero;
    uint32_t color = 0x000000FF;
    bool visible = true;
    bool displayed = true;
    double fontSize = 16;
    uint32_t stopColor = 0x000000FF;
    double stopOpacity = 1;
    adt::LongString keys[kStateKeyCount];
};

bool parseHexColor(StringView v, uint32_t& out) {
    int n = v.Length() - 1;
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    uint32_t digits[8];
    for (int i = 0; i < n; ++i) {
        char c = v[i + 1];
        if (isDigit(c))
            digits[i] = uint32_t(c - '0');
        else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
            digits[i] = uint32_t((c | 0x20) - 'a' + 10);
        else
            return false;
    }
    uint32_t r, g, b, a = 255;
    if (n <= 4) {
        r = digits[0] * 17;
        g = digits[1] * 17;
        b = digits[2] * 17;
        if (n == 4) a = digits[3] * 17;
    } else {
        r = digits[0] * 16 + digits[1];
        g = digits[2] * 16 + digits[3];
        b = digits[4] * 16 + digits[5];
        if (n == 8) a = digits[6] * 16 + digits[7];
    }
    out = r << 24 | g << 16 | b << 8 | a;
    return true;
}

// rgb(r, g, b) and rgba(r, g, b, a) with numbers or percentages.
bool parseRgbFunction(StringView v, uint32_t& out) {
    bool alpha = v.StartsWith("rgba(");
    if (!alpha && !v.StartsWith("rgb(")) return false;
    if (v[v.Length() - 1] != ')') return false;
    const char* p = v.begin() + (alpha ? 5 : 4);
    const char* end = v.end() - 1;
    double channels[4] = {0, 0, 0, 1};
    int count = 0;
    for (; count < 4; ++count) {
        while (p < end && (isSpace(*p) || *p == ',' || *p == '/')) ++p;
        if (p >= end) break;
        double x;
        if (!readNumber(p, end, x)) return false;
        if (p < end && *p == '%') {
            ++p;
            x = count < 3 ? x * 2.55 : x / 100;
        }
        channels[count] = x;
    }
    while (p < end && isSpace(*p)) ++p;
    if (p != end || count < 3) return false;
    auto byte = [](double x) { return uint32_t(std::lround(std::clamp(x, 0.0, 255.0))); };
    out =
        byte(channels[0]) << 24 | byte(channels[1]) << 16 | byte(channels[2]) << 8 | byte(channels[3] * 255);
    return true;
}

bool parseColor(StringView value, uint32_t& out) {
    StringView v = trimmed(value);
    if (v.IsEmpty()) return false;
    if (v[0] == '#') return parseHexColor(v, out);
    if (parseRgbFunction(v, out)) return true;
    if (equalsNoCase(v, "transparent")) {
        out = 0;
        return true;
    }
    char lower[32];
    if (v.Length() >= int(sizeof lower)) return false;
    for (int i = 0; i < v.Length(); ++i) lower[i] = char(std::tolower(static_cast<unsigned char>(v[i])));
    lower[v.Length()] = 0;
    auto it = std::lower_bound(std::begin(kNamedColors), std::end(kNamedColors), lower,
                               [](const NamedColor& c, const char* n) { return std::strcmp(c.name, n) < 0; });
    if (it == std::end(kNamedColors) || std::strcmp(it->name, lower) != 0) return false;
    out = it->rgb << 8 | 0xFF;
    return true;
}

enum class PaintSyntax : uint8_t { Valid, Invalid, ChainedReference };

// A paint that names no other paint: none, currentColor or a colour.
bool parsePlainPaint(StringView v, PaintRef& out) {
    if (v == StringView("none")) {
        out = PaintRef();
        return true;
    }
    if (equalsNoCase(v, "currentcolor")) {
        out = PaintRef();
        out.kind = PaintKind::CurrentColor;
        return true;
    }
    uint32_t c;
    if (!parseColor(v, c)) return false;
    out = PaintRef();
    out.kind = PaintKind::Color;
    out.color = c;
    return true;
}

// A url paint takes a plain paint as its fallback; a fallback that is a
// reference again would chain them without end (a hostile text repeats it
// tens of thousands of times), so it is an error of the text.
PaintSyntax parsePaint(StringView value, PaintRef& out) {
    StringView v = trimmed(value);
    if (!v.StartsWith("url(")) return parsePlainPaint(v, out) ? PaintSyntax::Valid : PaintSyntax::Invalid;
    const char* close = static_cast<const char*>(std::memchr(v.data(), ')', size_t(v.Length())));
    if (!close) return PaintSyntax::Invalid;
    StringView ref = trimmed(StringView(v.data() + 4, int(close - v.data() - 4)));
    if (ref.Length() >= 2 && (ref[0] == '\'' || ref[0] == '"'))
        ref = StringView(ref.data() + 1, ref.Length() - 2);
    if (ref.IsEmpty() || ref[0] != '#') return PaintSyntax::Invalid;
    PaintRef r;
    r.kind = PaintKind::Url;
    r.url = adt::LongString(ref.data() + 1, ref.Length() - 1);
    StringView fallback = trimmed(StringView(close + 1, int(v.end() - close - 1)));
    if (fallback.StartsWith("url(")) return PaintSyntax::ChainedReference;
    PaintRef f;
    if (!fallback.IsEmpty() && parsePlainPaint(fallback, f)) {
        r.fallbackKind = f.kind;
        r.fallbackColor = f.color;
    }
    out = r;
    return PaintSyntax::Valid;
}

bool parseOpacity(StringView value, double& out) {
    StringView v = trimmed(value);
    const char* p = v.begin();
    double x;
    if (!readNumber(p, v.end(), x)) return false;
    if (p < v.end() && *p == '%') {
        x /= 100;
        ++p;
    }
    if (p != v.end()) return false;
    out = std::clamp(x, 0.0, 1.0);
    return true;
}

// ------------------------------------------------------------- outlines

// Collects subpaths in the element's own coordinates.
class PathBuilder {
public:
    void moveTo(double x, double y) {
        finish();
        _current = Path();
        _current.points.add(x);
        _current.points.add(y);
        _open = true;
        _x = _startX = x;
        _y = _startY = y;
    }
    void lineTo(double x, double y) {
        ensureStarted();
        cubicTo(_x + (x - _x) / 3, _y + (y - _y) / 3, x + (_x - x) / 3, y + (_y - y) / 3, x, y);
    }
    void cubicTo(double x1, double y1, double x2, double y2, double x, double y) {
        ensureStarted();
        double v[6] = {x1, y1, x2, y2, x, y};
        for (double d : v) _current.points.add(d);
        _x = x;
        _y = y;
    }
    void quadTo(double qx, double qy, double x, double y) {
        cubicTo(_x + 2.0 / 3 * (qx - _x), _y + 2.0 / 3 * (qy - _y), x + 2.0 / 3 * (qx - x),
                y + 2.0 / 3 * (qy - y), x, y);
    }
    void arcTo(double rx, double ry, double angle, bool large, bool sweep, double x, double y);
    void close() {
        if (!_open) return;
        _current.closed = true;
        finish();
        _x = _startX;
        _y = _startY;
    }
    double x() const { return _x; }
    double y() const { return _y; }

    adt::Array<Path> take() {
        finish();
        return std::move(_paths);
    }

private:
    void ensureStarted() {
        if (!_open) moveTo(_x, _y);
    }
    void finish() {
        if (_open && _current.points.count() > 2) _paths.add(std::move(_current));
        _current = Path();
        _open = false;
    }

    adt::Array<Path> _paths;
    Path _current;
    bool _open = false;
    double _x = 0, _y = 0, _startX = 0, _startY = 0;
};

// The endpoint arc of the SVG path grammar, as at most four cubic pieces.
void PathBuilder::arcTo(double rx, double ry, double angle, bool large, bool sweep, double x, double y) {
    double x1 = _x, y1 = _y;
    if (x1 == x && y1 == y) return;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0 || ry == 0 || !std::isfinite(rx) || !std::isfinite(ry)) {
        lineTo(x, y);
        return;
    }
    double phi = angle * kPi / 180;
    double c = std::cos(phi), s = std::sin(phi);
    double dx2 = (x1 - x) / 2, dy2 = (y1 - y) / 2;
    double xp = c * dx2 + s * dy2;
    double yp = -s * dx2 + c * dy2;
    double lambda = xp * xp / (rx * rx) + yp * yp / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    double num = rx * rx * ry * ry - rx * rx * yp * yp - ry * ry * xp * xp;
    double den = rx * rx * yp * yp + ry * ry * xp * xp;
    double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    if (large == sweep) coef = -coef;
    double cxp = coef * rx * yp / ry;
    double cyp = -coef * ry * xp / rx;
    double cx = c * cxp - s * cyp + (x1 + x) / 2;
    double cy = s * cxp + c * cyp + (y1 + y) / 2;
    auto vectorAngle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    double ux = (xp - cxp) / rx, uy = (yp - cyp) / ry;
    double vx = (-xp - cxp) / rx, vy = (-yp - cyp) / ry;
    double theta = vectorAngle(1, 0, ux, uy);
    double delta = vectorAngle(ux, uy, vx, vy);
    if (!sweep && delta > 0) delta -= 2 * kPi;
    if (sweep && delta < 0) delta += 2 * kPi;
    if (!std::isfinite(theta) || !std::isfinite(delta) || !std::isfinite(cx) || !std::isfinite(cy)) {
        lineTo(x, y);
        return;
    }
    int pieces = std::clamp(int(std::ceil(std::fabs(delta) / (kPi / 2) - 1e-9)), 1, 4);
    double step = delta / pieces;
    double k = 4.0 / 3.0 * std::tan(step / 4);
    auto point = [&](double a, double& px, double& py) {
        px = cx + rx * std::cos(a) * c - ry * std::sin(a) * s;
        py = cy + rx * std::cos(a) * s + ry * std::sin(a) * c;
    };
    auto tangent = [&](double a, double& tx, double& ty) {
        tx = -rx * std::sin(a) * c - ry * std::cos(a) * s;
        ty = -rx * std::sin(a) * s + ry * std::cos(a) * c;
    };
    double a = theta;
    for (int i = 0; i < pieces; ++i) {
        double b = a + step;
        double p1x, p1y, p2x, p2y, t1x, t1y, t2x, t2y;
        point(a, p1x, p1y);
        point(b, p2x, p2y);
        tangent(a, t1x, t1y);
        tangent(b, t2x, t2y);
        if (i == pieces - 1) {
            p2x = x;
            p2y = y;
        }
        cubicTo(p1x + k * t1x, p1y + k * t1y, p2x - k * t2x, p2y - k * t2y, p2x, p2y);
        a = b;
    }
}

void ellipse(PathBuilder& b, double cx, double cy, double rx, double ry) {
    b.moveTo(cx + rx, cy);
    b.cubicTo(cx + rx, cy + ry * kKappa, cx + rx * kKappa, cy + ry, cx, cy + ry);
    b.cubicTo(cx - rx * kKappa, cy + ry, cx - rx, cy + ry * kKappa, cx - rx, cy);
    b.cubicTo(cx - rx, cy - ry * kKappa, cx - rx * kKappa, cy - ry, cx, cy - ry);
    b.cubicTo(cx + rx * kKappa, cy - ry, cx + rx, cy - ry * kKappa, cx + rx, cy);
    b.close();
}

// Path data; reading stops at the first error, keeping what came before
// (as SVG renderers do). False when it stopped early.
bool parsePathData(StringView d, PathBuilder& b) {
    const char* p = d.begin();
    const char* end = d.end();
    char command = 0;
    double lastControlX = 0, lastControlY = 0;
    char lastCommand = 0;
    auto number = [&](double& v) {
        skipSeparators(p, end);
        return readNumber(p, end, v);
    };
    auto flag = [&](bool& v) {
        skipSeparators(p, end);
        if (p < end && (*p == '0' || *p == '1')) {
            v = *p++ == '1';
            return true;
        }
        return false;
    };
    for (;;) {
        skipSeparators(p, end);
        if (p >= end) return true;
        if (std::strchr("MmZzLlHhVvCcSsQqTtAa", *p) && *p) {
            // Path data starts with a move.
            if (!command && *p != 'M' && *p != 'm') return false;
            command = *p++;
        } else if (!command || command == 'Z' || command == 'z') {
            return false;
        }
        bool relative = command >= 'a';
        double ox = relative ? b.x() : 0, oy = relative ? b.y() : 0;
        char upper = char(relative ? command - 32 : command);
        double v[7];
        bool large = false, sweep = false;
        switch (upper) {
            case 'M':
                if (!number(v[0]) || !number(v[1])) return false;
                b.moveTo(ox + v[0], oy + v[1]);
                command = relative ? 'l' : 'L';  // following pairs are lines
                break;
            case 'L':
                if (!number(v[0]) || !number(v[1])) return false;
                b.lineTo(ox + v[0], oy + v[1]);
                break;
            case 'H':
                if (!number(v[0])) return false;
                b.lineTo(ox + v[0], b.y());
                break;
            case 'V':
                if (!number(v[0])) return false;
                b.lineTo(b.x(), oy + v[0]);
                break;
            case 'C':
                for (int i = 0; i < 6; ++i)
                    if (!number(v[i])) return false;
                b.cubicTo(ox + v[0], oy + v[1], ox + v[2], oy + v[3], ox + v[4], oy + v[5]);
                lastControlX = ox + v[2];
                lastControlY = oy + v[3];
                break;
            case 'S': {
                for (int i = 0; i < 4; ++i)
                    if (!number(v[i])) return false;
                double cx = b.x(), cy = b.y();
                if (lastCommand == 'C' || lastCommand == 'S') {
                    cx = 2 * b.x() - lastControlX;
                    cy = 2 * b.y() - lastControlY;
                }
                b.cubicTo(cx, cy, ox + v[0], oy + v[1], ox + v[2], oy + v[3]);
                lastControlX = ox + v[0];
                lastControlY = oy + v[1];
                break;
            }
            case 'Q':
                for (int i = 0; i < 4; ++i)
                    if (!number(v[i])) return false;
                b.quadTo(ox + v[0], oy + v[1], ox + v[2], oy + v[3]);
                lastControlX = ox + v[0];
                lastControlY = oy + v[1];
                break;
            case 'T': {
                if (!number(v[0]) || !number(v[1])) return false;
                double qx = b.x(), qy = b.y();
                if (lastCommand == 'Q' || lastCommand == 'T') {
                    qx = 2 * b.x() - lastControlX;
                    qy = 2 * b.y() - lastControlY;
                }
                b.quadTo(qx, qy, ox + v[0], oy + v[1]);
                lastControlX = qx;
                lastControlY = qy;
                break;
            }
            case 'A':
                if (!number(v[0]) || !number(v[1]) || !number(v[2]) || !flag(large) || !flag(sweep) ||
                    !number(v[3]) || !number(v[4]))
                    return false;
                b.arcTo(v[0], v[1], v[2], large, sweep, ox + v[3], oy + v[4]);
                break;
            case 'Z':
                b.close();
                break;
            default:
                return false;
        }
        lastCommand = upper;
    }
}

bool parseTransform(StringView text, Matrix& out) {
    const char* p = text.begin();
    const char* end = text.end();
    Matrix result;
    for (;;) {
        skipSeparators(p, end);
        if (p >= end) break;
        const char* nameStart = p;
        while (p < end && ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z'))) ++p;
        StringView fn(nameStart, int(p - nameStart));
        while (p < end && isSpace(*p)) ++p;
        if (p >= end || *p != '(') return false;
        ++p;
        double a[6];
        int n = 0;
        for (;;) {
            skipSeparators(p, end);
            if (p < end && *p == ')') {
                ++p;
                break;
            }
            if (n == 6 || !readNumber(p, end, a[n])) return false;
            ++n;
        }
        Matrix m;
        if (fn == StringView("matrix") && n == 6) {
            m = Matrix(a[0], a[1], a[2], a[3], a[4], a[5]);
        } else if (fn == StringView("translate") && (n == 1 || n == 2)) {
            m = agg::trans_affine_translation(a[0], n == 2 ? a[1] : 0);
        } else if (fn == StringView("scale") && (n == 1 || n == 2)) {
            m = agg::trans_affine_scaling(a[0], n == 2 ? a[1] : a[0]);
        } else if (fn == StringView("rotate") && (n == 1 || n == 3)) {
            double r = a[0] * kPi / 180;
            if (n == 3) m = agg::trans_affine_translation(-a[1], -a[2]);
            m.multiply(agg::trans_affine_rotation(r));
            if (n == 3) m.multiply(agg::trans_affine_translation(a[1], a[2]));
        } else if (fn == StringView("skewX") && n == 1) {
            m = Matrix(1, 0, std::tan(a[0] * kPi / 180), 1, 0, 0);
        } else if (fn == StringView("skewY") && n == 1) {
            m = Matrix(1, std::tan(a[0] * kPi / 180), 0, 1, 0, 0);
        } else {
            return false;
        }
        // The rightmost transform applies first.
        m.multiply(result);
        result = m;
    }
    out = result;
    return true;
}

// --------------------------------------------------------------- styles

struct CssRule {
    adt::LongString tag;
    adt::LongString className;
    adt::LongString id;
    adt::LongString declarations;
};

struct Length {
    double value = 0;
    bool percent = false;
    bool set = false;
};

struct GradientDef {
    adt::LongString id;
    adt::LongString href;
    bool linear = true;
    bool userSpace = false, unitsSet = false;
    Matrix xform;
    bool xformSet = false;
    Spread spread = Spread::Pad;
    bool spreadSet = false;
    Length x1, y1, x2, y2, cx, cy, r, fx, fy;
    adt::Array<GradientStop> stops;
};

// Gradients by id; a later definition of an id replaces an earlier one.
struct GradientIndexTraits {
    using ValueType = const GradientDef*;
    using KeyType = StringView;
    static StringView key(const GradientDef* g) { return StringView(g->id.c_str(), g->id.Length()); }
    static uint32_t hash(const StringView& k) { return adt::HashBytes(k.data(), size_t(k.Length())); }
    static bool equal(const StringView& a, const StringView& b) { return a == b; }
};

// A paint that names a gradient, resolved once the whole text is read.
struct PendingPaint {
    Shape* shape;
    bool stroke;
    PaintRef ref;
    Matrix ctm;
    double localBounds[4];
};

class Builder : public XmlHandler {
public:
    explicit Builder(XmlReader& reader) : _reader(reader) {}

    void startElement(StringView name, const adt::Array<XmlAttribute>& attributes, const char* at) override;
    void endElement(StringView name) override;
    void text(StringView content) override;

    adt::UniquePtr<Image> finish();

private:
    enum class Kind : uint8_t { Group, Defs, Skipped, Style, Gradient, Stop, Shape, Root };

    struct Frame {
        Kind kind;
        State state;
    };

    static constexpr size_t kMaxNotes = 64;
    static constexpr int kMaxGradientLinks = 32;
    // Every element is matched against every rule: icons have a handful.
    static constexpr size_t kMaxRules = 1000;
    static constexpr int kMaxNotedName = 200;

    State& state() { return _frames[_frames.count() - 1].state; }
    // One log line per distinct message and parse.
    void note(const char* what, StringView name, const char* verdict = " is not supported, skipped");
    double length(StringView text, int axis) const;
    Length gradientLength(StringView text, int axis) const;
    bool applyProperty(State& s, StringView name, StringView value);
    void applyDeclarations(State& s, StringView declarations);
    void applyRules(State& s, StringView tag, StringView classes, StringView id);
    void parseStyleSheet(StringView css);
    void setupRoot(const adt::Array<XmlAttribute>& attributes);
    void addShape(StringView tag, const adt::Array<XmlAttribute>& attributes, const State& s);
    void startGradient(bool linear, const adt::Array<XmlAttribute>& attributes);
    void addStop(const adt::Array<XmlAttribute>& attributes, const State& s);
    void resolve(PendingPaint& pending);
    const GradientDef* findGradient(StringView id) const;

    XmlReader& _reader;
    adt::Array<Frame> _frames;
    int _depth = 0;  // elements opened, for skipped subtrees
    int _skipUntil = -1;
    int _defs = 0;
    adt::UniquePtr<Image> _image{new Image};
    double _viewportWidth = 100, _viewportHeight = 100;
    bool _widthSet = false, _heightSet = false;
    adt::Array<CssRule> _rules;
    adt::StringBuffer _styleText;
    bool _inStyle = false;
    adt::Array<adt::UniquePtr<GradientDef>> _gradients;
    adt::HashTab<GradientIndexTraits> _gradientIndex;
    GradientDef* _gradient = nullptr;
    adt::Array<PendingPaint> _pending;
    adt::Array<adt::LongString> _noted;
    // Where the property being applied was written, for the parser's errors.
    const char* _propertyAt = nullptr;
};

const XmlAttribute* find(const adt::Array<XmlAttribute>& attributes, const char* name) {
    for (const auto& a : attributes)
        if (a.name == StringView(name)) return &a;
    return nullptr;
}

StringView attributeValue(const adt::Array<XmlAttribute>& attributes, const char* name) {
    const XmlAttribute* a = find(attributes, name);
    return a ? StringView(a->value.c_str(), a->value.Length()) : StringView();
}

// Attributes read by the element code or of no effect on the picture.
bool isQuietAttribute(StringView name) {
    static const char kNames[] =
        " x y width height rx ry cx cy r x1 y1 x2 y2 fx fy d points offset viewBox preserveAspectRatio"
        " version gradientUnits gradientTransform spreadMethod href baseProfile overflow"
        " enable-background pathLength type media title lang ";
    const char* end = kNames + sizeof kNames - 1;
    size_t n = size_t(name.Length());
    if (n == 0) return false;
    for (const char* p = kNames; p + n + 1 < end;
         p = static_cast<const char*>(std::memchr(p + 1, ' ', end - p - 1))) {
        if (std::memcmp(p + 1, name.data(), n) == 0 && p[1 + n] == ' ') return true;
    }
    return false;
}

StringView localName(StringView name) {
    if (name.StartsWith("svg:")) return StringView(name.data() + 4, name.Length() - 4);
    return name;
}

void Builder::note(const char* what, StringView name, const char* verdict) {
    // A text may repeat what it gets wrong thousands of times: the lines
    // are few and short.
    if (_noted.count() >= kMaxNotes) return;
    adt::StringBuffer b;
    b.Append("SVG: ").Append(what).Append(' ');
    if (name.Length() > kMaxNotedName) {
        adt::AppendLogSafe(b, StringView(name.data(), kMaxNotedName)).Append("...");
    } else {
        adt::AppendLogSafe(b, name);
    }
    b.Append(verdict);
    adt::LongString line = b.ToString();
    for (const auto& n : _noted)
        if (n == line) return;
    _noted.add(line);
    adt::WriteLog(adt::LogDebug, line);
    if (_noted.count() == kMaxNotes)
        adt::WriteLog(adt::LogDebug, "SVG: further notes on this text are left out");
}

double Builder::length(StringView text, int axis) const {
    StringView v = trimmed(text);
    const char* p = v.begin();
    double x;
    if (!readNumber(p, v.end(), x)) return 0;
    StringView unit = trimmed(StringView(p, int(v.end() - p)));
    double factor = 1;
    if (unit.IsEmpty() || unit == StringView("px")) {
        factor = 1;
    } else if (unit == StringView("pt")) {
        factor = 96.0 / 72;
    } else if (unit == StringView("pc")) {
        factor = 16;
    } else if (unit == StringView("mm")) {
        factor = 96 / 25.4;
    } else if (unit == StringView("cm")) {
        factor = 96 / 2.54;
    } else if (unit == StringView("in")) {
        factor = 96;
    } else if (unit == StringView("em")) {
        factor = _frames.isEmpty() ? 16 : _frames[_frames.count() - 1].state.fontSize;
    } else if (unit == StringView("ex")) {
        factor = (_frames.isEmpty() ? 16 : _frames[_frames.count() - 1].state.fontSize) / 2;
    } else if (unit == StringView("%")) {
        double w = _viewportWidth, h = _viewportHeight;
        factor = (axis == 0 ? w : axis == 1 ? h : std::sqrt((w * w + h * h) / 2)) / 100;
    }
    return x * factor;
}

Length Builder::gradientLength(StringView text, int axis) const {
    Length l;
    StringView v = trimmed(text);
    if (v.IsEmpty()) return l;
    l.set = true;
    if (v[v.Length() - 1] == '%') {
        const char* p = v.begin();
        double x = 0;
        readNumber(p, v.end(), x);
        l.value = x / 100;
        l.percent = true;
    } else {
        l.value = length(v, axis);
    }
    return l;
}

bool Builder::applyProperty(State& s, StringView rawName, StringView rawValue) {
    StringView name = trimmed(rawName);
    StringView value = trimmed(rawValue);
    for (int i = 0; i < kStateKeyCount; ++i) {
        if (name == StringView(kStateAttributes[i])) {
            if (!value.IsEmpty()) s.keys[i] = adt::LongString(value);
            return true;
        }
    }
    if (value == StringView("inherit")) return true;
    auto number = [&](double& out) {
        const char* p = value.begin();
        return readNumber(p, value.end(), out);
    };
    double x;
    if (name == StringView("fill") || name == StringView("stroke")) {
        PaintSyntax syntax = parsePaint(value, name == StringView("fill") ? s.fill : s.stroke);
        if (syntax == PaintSyntax::ChainedReference)
            _reader.fail(_propertyAt, "a paint's fallback is another url() reference");
        if (syntax == PaintSyntax::Invalid) note("paint", value);
    } else if (name == StringView("fill-opacity")) {
        parseOpacity(value, s.fillOpacity);
    } else if (name == StringView("stroke-opacity")) {
        parseOpacity(value, s.strokeOpacity);
    } else if (name == StringView("opacity")) {
        if (parseOpacity(value, x)) s.opacity = s.parentOpacity * x;
    } else if (name == StringView("stroke-width")) {
        x = length(value, 2);
        if (x >= 0) s.strokeWidth = x;
    } else if (name == StringView("stroke-miterlimit")) {
        if (number(x) && x >= 1) s.miterLimit = x;
    } else if (name == StringView("stroke-linejoin")) {
        if (value == StringView("round"))
            s.join = LineJoin::Round;
        else if (value == StringView("bevel"))
            s.join = LineJoin::Bevel;
        else
            s.join = LineJoin::Miter;
    } else if (name == StringView("stroke-linecap")) {
        if (value == StringView("round"))
            s.cap = LineCap::Round;
        else if (value == StringView("square"))
            s.cap = LineCap::Square;
        else
            s.cap = LineCap::Butt;
    } else if (name == StringView("stroke-dasharray")) {
        s.dashes.clear();
        if (value != StringView("none")) {
            const char* p = value.begin();
            for (;;) {
                skipSeparators(p, value.end());
                const char* start = p;
                while (p < value.end() && !isSpace(*p) && *p != ',') ++p;
                if (start == p) break;
                s.dashes.add(length(StringView(start, int(p - start)), 2));
            }
        }
    } else if (name == StringView("stroke-dashoffset")) {
        s.dashOffset = length(value, 2);
    } else if (name == StringView("fill-rule")) {
        s.fillRule = value == StringView("evenodd") ? FillRule::EvenOdd : FillRule::NonZero;
    } else if (name == StringView("color")) {
        uint32_t c;
        if (parseColor(value, c)) s.color = c;
    } else if (name == StringView("display")) {
        s.displayed = value != StringView("none");
    } else if (name == StringView("visibility")) {
        s.visible = value == StringView("visible");
    } else if (name == StringView("font-size")) {
        x = length(value, 2);
        if (x > 0) s.fontSize = x;
    } else if (name == StringView("stop-color")) {
        uint32_t c;
        if (equalsNoCase(value, "currentcolor"))
            s.stopColor = s.color;
        else if (parseColor(value, c))
            s.stopColor = c;
    } else if (name == StringView("stop-opacity")) {
        parseOpacity(value, s.stopOpacity);
    } else {
        return false;
    }
    return true;
}

void Builder::applyDeclarations(State& s, StringView declarations) {
    const char* p = declarations.begin();
    const char* end = declarations.end();
    while (p < end) {
        const char* semi = static_cast<const char*>(std::memchr(p, ';', size_t(end - p)));
        const char* stop = semi ? semi : end;
        const char* colon = static_cast<const char*>(std::memchr(p, ':', size_t(stop - p)));
        if (colon) {
            StringView name(p, int(colon - p));
            StringView value = trimmed(StringView(colon + 1, int(stop - colon - 1)));
            if (value.EndsWith("!important")) value = trimmed(StringView(value.data(), value.Length() - 10));
            if (!applyProperty(s, name, value)) note("style property", trimmed(name));
        }
        p = semi ? semi + 1 : end;
    }
}

bool hasClass(StringView classes, StringView name) {
    const char* p = classes.begin();
    const char* end = classes.end();
    while (p < end) {
        while (p < end && isSpace(*p)) ++p;
        const char* start = p;
        while (p < end && !isSpace(*p)) ++p;
        if (p > start && StringView(start, int(p - start)) == name) return true;
    }
    return false;
}

void Builder::applyRules(State& s, StringView tag, StringView classes, StringView id) {
    for (const CssRule& r : _rules) {
        if (!r.tag.IsEmpty() && lv(r.tag) != tag) continue;
        if (!r.className.IsEmpty() && !hasClass(classes, lv(r.className))) continue;
        if (!r.id.IsEmpty() && StringView(r.id) != id) continue;
        applyDeclarations(s, lv(r.declarations));
    }
}

void Builder::parseStyleSheet(StringView css) {
    // Comments first.
    adt::StringBuffer clean;
    for (const char* p = css.begin(); p < css.end();) {
        if (p + 1 < css.end() && p[0] == '/' && p[1] == '*') {
            const char* q = p + 2;
            while (q + 1 < css.end() && !(q[0] == '*' && q[1] == '/')) ++q;
            p = q + 2;
            continue;
        }
        clean.Append(*p++);
    }
    const char* p = clean.data();
    const char* end = p + clean.Length();
    while (p < end) {
        while (p < end && isSpace(*p)) ++p;
        if (p >= end) break;
        if (*p == '@') {
            // An at-rule: up to its semicolon or through its block.
            while (p < end && *p != ';' && *p != '{') ++p;
            if (p < end && *p == '{') {
                int depth = 0;
                for (; p < end; ++p) {
                    if (*p == '{') ++depth;
                    if (*p == '}' && --depth == 0) break;
                }
            }
            note("style sheet rule", StringView("@"));
            ++p;
            continue;
        }
        const char* open = static_cast<const char*>(std::memchr(p, '{', size_t(end - p)));
        if (!open) break;
        const char* close = static_cast<const char*>(std::memchr(open, '}', size_t(end - open)));
        if (!close) close = end;
        StringView selectors(p, int(open - p));
        StringView block(open + 1, int(close - open - 1));
        const char* s = selectors.begin();
        while (s < selectors.end()) {
            const char* comma = static_cast<const char*>(std::memchr(s, ',', size_t(selectors.end() - s)));
            const char* stop = comma ? comma : selectors.end();
            StringView selector = trimmed(StringView(s, int(stop - s)));
            s = comma ? comma + 1 : selectors.end();
            if (selector.IsEmpty()) continue;
            CssRule rule;
            bool simple = true;
            const char* q = selector.begin();
            auto word = [&]() {
                const char* start = q;
                while (q < selector.end() && isNameChar(*q) && *q != ':' && *q != '.') ++q;
                return adt::LongString(start, int(q - start));
            };
            if (*q == '*') {
                ++q;
            } else if (*q != '.' && *q != '#') {
                rule.tag = word();
            }
            while (q < selector.end() && simple) {
                if (*q == '.' && rule.className.IsEmpty()) {
                    ++q;
                    rule.className = word();
                } else if (*q == '#' && rule.id.IsEmpty()) {
                    ++q;
                    rule.id = word();
                } else {
                    simple = false;
                }
            }
            if (!simple) {
                note("style selector", selector);
                continue;
            }
            if (_rules.count() >= kMaxRules) {
                note("style sheet rule", selector, " is one too many, skipped");
                continue;
            }
            rule.declarations = adt::LongString(block);
            _rules.add(std::move(rule));
        }
        p = close + 1;
    }
}

void Builder::setupRoot(const adt::Array<XmlAttribute>& attributes) {
    adt::Array<double> box;
    readNumberList(attributeValue(attributes, "viewBox"), box);
    bool hasBox = box.count() == 4 && box[2] > 0 && box[3] > 0;
    if (hasBox) {
        _viewportWidth = box[2];
        _viewportHeight = box[3];
    }
    StringView w = trimmed(attributeValue(attributes, "width"));
    StringView h = trimmed(attributeValue(attributes, "height"));
    double width = hasBox ? box[2] : 0, height = hasBox ? box[3] : 0;
    if (!w.IsEmpty() && !w.EndsWith("%")) {
        width = length(w, 0);
        _widthSet = true;
    }
    if (!h.IsEmpty() && !h.EndsWith("%")) {
        height = length(h, 1);
        _heightSet = true;
    }
    if (hasBox) {
        _widthSet = _heightSet = true;
        if (w.IsEmpty() && !h.IsEmpty() && !h.EndsWith("%")) width = height * box[2] / box[3];
        if (h.IsEmpty() && !w.IsEmpty() && !w.EndsWith("%")) height = width * box[3] / box[2];
    } else {
        if (_widthSet) _viewportWidth = width;
        if (_heightSet) _viewportHeight = height;
    }
    _image->width = std::max(width, 0.0);
    _image->height = std::max(height, 0.0);
    if (!hasBox) return;

    // The view box fills the image as preserveAspectRatio says.
    double sx = _image->width / box[2], sy = _image->height / box[3];
    StringView aspect = trimmed(attributeValue(attributes, "preserveAspectRatio"));
    if (aspect.StartsWith("defer")) aspect = trimmed(StringView(aspect.data() + 5, aspect.Length() - 5));
    double tx = -box[0] * sx, ty = -box[1] * sy;
    if (!aspect.StartsWith("none")) {
        bool slice = aspect.Find("slice") != nullptr;
        double s = slice ? std::max(sx, sy) : std::min(sx, sy);
        double extraX = _image->width - box[2] * s, extraY = _image->height - box[3] * s;
        double alignX = aspect.Find("xMin") ? 0 : aspect.Find("xMax") ? 1 : 0.5;
        double alignY = aspect.Find("YMin") ? 0 : aspect.Find("YMax") ? 1 : 0.5;
        sx = sy = s;
        tx = -box[0] * s + extraX * alignX;
        ty = -box[1] * s + extraY * alignY;
    }
    state().xform = Matrix(sx, 0, 0, sy, tx, ty);
}

void Builder::startElement(StringView rawName, const adt::Array<XmlAttribute>& attributes, const char* at) {
    ++_depth;
    if (_skipUntil >= 0) return;
    StringView tag = localName(rawName);
    bool root = _frames.isEmpty();
    if (root && tag != StringView("svg")) _reader.fail(at, "the root element is not <svg>");

    Frame frame{Kind::Group, root ? State() : state()};
    State& s = frame.state;
    s.parentOpacity = s.opacity;
    s.displayed = true;
    s.stopColor = 0x000000FF;
    s.stopOpacity = 1;
    _frames.add(std::move(frame));
    State& own = state();
    if (root) setupRoot(attributes);

    // Presentation attributes, then style sheet rules, then the style
    // attribute; the transform composes with the parent's.
    StringView transform, style, classes, id;
    const char* styleAt = at;
    for (const auto& a : attributes) {
        StringView n = a.name;
        StringView v(a.value.c_str(), a.value.Length());
        _propertyAt = a.at;
        if (n == StringView("transform")) {
            transform = v;
        } else if (n == StringView("style")) {
            style = v;
            styleAt = a.at;
        } else if (n == StringView("class")) {
            classes = v;
        } else if (n == StringView("id")) {
            id = v;
        } else if (!applyProperty(own, n, v)) {
            bool quiet = n.StartsWith("xmlns") || n.Find(":", 1) || n.StartsWith("data-") ||
                         n.StartsWith("aria-") || isQuietAttribute(n);
            if (!quiet) note("attribute", n);
        }
    }
    // A rule's error is placed at the element it applies to.
    _propertyAt = at;
    applyRules(own, tag, classes, id);
    _propertyAt = styleAt;
    if (!style.IsEmpty()) applyDeclarations(own, style);
    if (!transform.IsEmpty()) {
        Matrix local;
        if (parseTransform(transform, local)) {
            local.multiply(own.xform);
            own.xform = local;
        } else {
            note("transform", transform);
        }
    }

    Kind& kind = _frames[_frames.count() - 1].kind;
    if (root) {
        kind = Kind::Root;
    } else if (!own.displayed) {
        kind = Kind::Skipped;
    } else if (tag == StringView("g") || tag == StringView("a") || tag == StringView("switch")) {
        kind = Kind::Group;
    } else if (tag == StringView("svg")) {
        // A nested viewport: its position is kept, its own view box is not.
        Matrix shift = agg::trans_affine_translation(length(attributeValue(attributes, "x"), 0),
                                                     length(attributeValue(attributes, "y"), 1));
        shift.multiply(own.xform);
        own.xform = shift;
        if (find(attributes, "viewBox")) note("attribute", StringView("viewBox of an inner svg"));
        kind = Kind::Group;
    } else if (tag == StringView("defs")) {
        kind = Kind::Defs;
        ++_defs;
    } else if (tag == StringView("style")) {
        kind = Kind::Style;
        _inStyle = true;
        _styleText.Clear();
    } else if (tag == StringView("linearGradient") || tag == StringView("radialGradient")) {
        kind = Kind::Gradient;
        startGradient(tag == StringView("linearGradient"), attributes);
    } else if (tag == StringView("stop")) {
        kind = Kind::Stop;
        addStop(attributes, own);
    } else if (tag == StringView("path") || tag == StringView("rect") || tag == StringView("circle") ||
               tag == StringView("ellipse") || tag == StringView("line") || tag == StringView("polyline") ||
               tag == StringView("polygon")) {
        kind = Kind::Shape;
        if (_defs == 0 && own.visible) addShape(tag, attributes, own);
    } else {
        kind = Kind::Skipped;
        bool quiet = tag == StringView("title") || tag == StringView("desc") ||
                     tag == StringView("metadata") || tag.Find(":", 1);
        if (!quiet) note("element", tag);
    }
    if (kind == Kind::Skipped) {
        _frames.deleteAt(_frames.count() - 1);
        _skipUntil = _depth;
    }
}

void Builder::endElement(StringView) {
    int depth = _depth--;
    if (_skipUntil >= 0) {
        if (depth == _skipUntil) _skipUntil = -1;
        return;
    }
    Kind kind = _frames[_frames.count() - 1].kind;
    if (kind == Kind::Defs) --_defs;
    if (kind == Kind::Gradient) _gradient = nullptr;
    if (kind == Kind::Style) {
        _inStyle = false;
        parseStyleSheet(_styleText);
    }
    _frames.deleteAt(_frames.count() - 1);
}

void Builder::text(StringView content) {
    if (_skipUntil < 0 && _inStyle) _styleText.Append(content);
}

void Builder::startGradient(bool linear, const adt::Array<XmlAttribute>& attributes) {
    adt::UniquePtr<GradientDef> g(new GradientDef);
    g->linear = linear;
    g->id = adt::LongString(attributeValue(attributes, "id"));
    StringView href = trimmed(attributeValue(attributes, "xlink:href"));
    if (href.IsEmpty()) href = trimmed(attributeValue(attributes, "href"));
    if (href.StartsWith("#")) g->href = adt::LongString(href.data() + 1, href.Length() - 1);
    StringView units = trimmed(attributeValue(attributes, "gradientUnits"));
    if (!units.IsEmpty()) {
        g->unitsSet = true;
        g->userSpace = units == StringView("userSpaceOnUse");
    }
    if (const XmlAttribute* t = find(attributes, "gradientTransform")) {
        g->xformSet = parseTransform(StringView(t->value.c_str(), t->value.Length()), g->xform);
        if (!g->xformSet) note("gradientTransform", StringView(t->value.c_str(), t->value.Length()));
    }
    StringView spread = trimmed(attributeValue(attributes, "spreadMethod"));
    if (!spread.IsEmpty()) {
        g->spreadSet = true;
        g->spread = spread == StringView("reflect")  ? Spread::Reflect
                    : spread == StringView("repeat") ? Spread::Repeat
                                                     : Spread::Pad;
    }
    struct Field {
        const char* name;
        Length GradientDef::*member;
        int axis;
    } fields[] = {{"x1", &GradientDef::x1, 0}, {"y1", &GradientDef::y1, 1}, {"x2", &GradientDef::x2, 0},
                  {"y2", &GradientDef::y2, 1}, {"cx", &GradientDef::cx, 0}, {"cy", &GradientDef::cy, 1},
                  {"r", &GradientDef::r, 2},   {"fx", &GradientDef::fx, 0}, {"fy", &GradientDef::fy, 1}};
    for (const Field& f : fields) (*g).*f.member = gradientLength(attributeValue(attributes, f.name), f.axis);
    _gradient = g.get();
    if (const GradientDef** known = _gradientIndex.find(lv(g->id)))
        *known = g.get();
    else
        _gradientIndex.insert(g.get());
    _gradients.add(std::move(g));
}

void Builder::addStop(const adt::Array<XmlAttribute>& attributes, const State& s) {
    if (!_gradient || _frames.count() < 2 || _frames[_frames.count() - 2].kind != Kind::Gradient) return;
    double offset = 0;
    StringView v = trimmed(attributeValue(attributes, "offset"));
    const char* p = v.begin();
    if (readNumber(p, v.end(), offset) && p < v.end() && *p == '%') offset /= 100;
    offset = std::clamp(offset, 0.0, 1.0);
    if (!_gradient->stops.isEmpty())
        offset = std::max(offset, _gradient->stops[_gradient->stops.count() - 1].offset);
    uint32_t alpha = uint32_t(std::lround((s.stopColor & 255) * s.stopOpacity));
    _gradient->stops.add(GradientStop{(s.stopColor & 0xFFFFFF00) | alpha, offset});
}

void Builder::addShape(StringView tag, const adt::Array<XmlAttribute>& attributes, const State& s) {
    auto len = [&](const char* name, int axis) { return length(attributeValue(attributes, name), axis); };
    PathBuilder b;
    if (tag == StringView("path")) {
        if (!parsePathData(attributeValue(attributes, "d"), b))
            note("path data", trimmed(attributeValue(attributes, "d")), " has an error, read up to it");
    } else if (tag == StringView("rect")) {
        double x = len("x", 0), y = len("y", 1), w = len("width", 0), h = len("height", 1);
        bool hasRx = find(attributes, "rx") != nullptr, hasRy = find(attributes, "ry") != nullptr;
        double rx = len("rx", 0), ry = len("ry", 1);
        if (!hasRx) rx = ry;
        if (!hasRy) ry = rx;
        rx = std::clamp(rx, 0.0, w / 2);
        ry = std::clamp(ry, 0.0, h / 2);
        if (!(w > 0 && h > 0)) return;
        if (rx <= 0 || ry <= 0) {
            b.moveTo(x, y);
            b.lineTo(x + w, y);
            b.lineTo(x + w, y + h);
            b.lineTo(x, y + h);
            b.close();
        } else {
            double kx = rx * (1 - kKappa), ky = ry * (1 - kKappa);
            b.moveTo(x + rx, y);
            b.lineTo(x + w - rx, y);
            b.cubicTo(x + w - kx, y, x + w, y + ky, x + w, y + ry);
            b.lineTo(x + w, y + h - ry);
            b.cubicTo(x + w, y + h - ky, x + w - kx, y + h, x + w - rx, y + h);
            b.lineTo(x + rx, y + h);
            b.cubicTo(x + kx, y + h, x, y + h - ky, x, y + h - ry);
            b.lineTo(x, y + ry);
            b.cubicTo(x, y + ky, x + kx, y, x + rx, y);
            b.close();
        }
    } else if (tag == StringView("circle")) {
        double r = len("r", 2);
        if (!(r > 0)) return;
        ellipse(b, len("cx", 0), len("cy", 1), r, r);
    } else if (tag == StringView("ellipse")) {
        double rx = len("rx", 0), ry = len("ry", 1);
        if (!find(attributes, "rx")) rx = ry;
        if (!find(attributes, "ry")) ry = rx;
        if (!(rx > 0 && ry > 0)) return;
        ellipse(b, len("cx", 0), len("cy", 1), rx, ry);
    } else if (tag == StringView("line")) {
        b.moveTo(len("x1", 0), len("y1", 1));
        b.lineTo(len("x2", 0), len("y2", 1));
    } else {
        adt::Array<double> v;
        readNumberList(attributeValue(attributes, "points"), v);
        if (v.count() < 4) return;
        b.moveTo(v[0], v[1]);
        for (size_t i = 2; i + 1 < v.count(); i += 2) b.lineTo(v[i], v[i + 1]);
        if (tag == StringView("polygon")) b.close();
    }
    adt::Array<Path> paths = b.take();
    if (paths.isEmpty()) return;

    adt::UniquePtr<Shape> shape(new Shape);
    double local[4] = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    double bounds[4] = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (Path& path : paths) {
        for (size_t i = 0; i + 1 < path.points.count(); i += 2) {
            double x = path.points[i], y = path.points[i + 1];
            local[0] = std::min(local[0], x);
            local[1] = std::min(local[1], y);
            local[2] = std::max(local[2], x);
            local[3] = std::max(local[3], y);
            s.xform.transform(&x, &y);
            path.points[i] = x;
            path.points[i + 1] = y;
            bounds[0] = std::min(bounds[0], x);
            bounds[1] = std::min(bounds[1], y);
            bounds[2] = std::max(bounds[2], x);
            bounds[3] = std::max(bounds[3], y);
        }
    }
    std::copy(std::begin(bounds), std::end(bounds), shape->bounds);
    shape->paths = std::move(paths);
    shape->id = adt::LongString(attributeValue(attributes, "id"));

    // Strokes scale with the geometry's average scale.
    double scale = std::sqrt(std::fabs(s.xform.determinant()));
    shape->strokeWidth = s.strokeWidth * scale;
    shape->miterLimit = s.miterLimit;
    shape->dashOffset = s.dashOffset * scale;
    for (double d : s.dashes) shape->dashes.add(d * scale);
    shape->join = s.join;
    shape->cap = s.cap;
    shape->fillRule = s.fillRule;
    for (int i = 0; i < kStateKeyCount; ++i) shape->keys[i] = s.keys[i];

    auto setPaint = [&](Paint& paint, const PaintRef& ref, double opacity, bool stroke) {
        paint.opacity = std::clamp(opacity * s.opacity, 0.0, 1.0);
        switch (ref.kind) {
            case PaintKind::None:
                paint.type = PaintType::None;
                break;
            case PaintKind::Color:
                paint.type = PaintType::Color;
                paint.color = ref.color;
                break;
            case PaintKind::CurrentColor:
                paint.type = PaintType::Color;
                paint.color = s.color;
                break;
            case PaintKind::Url:
                paint.type = PaintType::None;
                _pending.add(PendingPaint{
                    shape.get(), stroke, ref, s.xform, {local[0], local[1], local[2], local[3]}});
                break;
        }
    };
    setPaint(shape->fill, s.fill, s.fillOpacity, false);
    setPaint(shape->stroke, s.stroke, s.strokeOpacity, true);
    _image->shapes.add(std::move(shape));
}

const GradientDef* Builder::findGradient(StringView id) const {
    const GradientDef* const* found = _gradientIndex.find(id);
    return found ? *found : nullptr;
}

void Builder::resolve(PendingPaint& pending) {
    Paint& paint = pending.stroke ? pending.shape->stroke : pending.shape->fill;
    const GradientDef* g = findGradient(lv(pending.ref.url));
    if (!g) {
        note("paint reference", lv(pending.ref.url), " names no gradient, skipped");
        if (pending.ref.fallbackKind == PaintKind::Color) {
            paint.type = PaintType::Color;
            paint.color = pending.ref.fallbackColor;
        }
        return;
    }
    // Attributes and stops not given come from the referenced gradients.
    GradientDef merged = GradientDef();
    merged.linear = g->linear;
    const GradientDef* stopsFrom = nullptr;
    // The chain is followed to its end, to 32 links, or to a gradient met
    // before (a cycle).
    const GradientDef* seen[kMaxGradientLinks];
    int links = 0;
    for (const GradientDef* chain = g; chain && links < kMaxGradientLinks;) {
        if (std::find(seen, seen + links, chain) != seen + links) break;
        seen[links++] = chain;
        if (!merged.unitsSet && chain->unitsSet) {
            merged.unitsSet = true;
            merged.userSpace = chain->userSpace;
        }
        if (!merged.xformSet && chain->xformSet) {
            merged.xformSet = true;
            merged.xform = chain->xform;
        }
        if (!merged.spreadSet && chain->spreadSet) {
            merged.spreadSet = true;
            merged.spread = chain->spread;
        }
        Length GradientDef::*fields[] = {&GradientDef::x1, &GradientDef::y1, &GradientDef::x2,
                                         &GradientDef::y2, &GradientDef::cx, &GradientDef::cy,
                                         &GradientDef::r,  &GradientDef::fx, &GradientDef::fy};
        for (auto f : fields)
            if (!(merged.*f).set && (chain->*f).set) merged.*f = chain->*f;
        if (!stopsFrom && !chain->stops.isEmpty()) stopsFrom = chain;
        chain = chain->href.IsEmpty() ? nullptr : findGradient(lv(chain->href));
    }
    if (!stopsFrom) return;  // no stops: nothing is painted
    const auto& stops = stopsFrom->stops;
    if (stops.count() == 1) {
        paint.type = PaintType::Color;
        paint.color = stops[0].color;
        return;
    }

    bool box = !merged.userSpace;
    auto value = [&](const Length& l, double fallback, int axis) {
        if (!l.set) return fallback;
        if (box || !l.percent) return l.value;
        double w = _viewportWidth, h = _viewportHeight;
        return l.value * (axis == 0 ? w : axis == 1 ? h : std::sqrt((w * w + h * h) / 2));
    };
    auto defaultLength = [&](double fraction, int axis) {
        if (box) return fraction;
        double w = _viewportWidth, h = _viewportHeight;
        return fraction * (axis == 0 ? w : axis == 1 ? h : std::sqrt((w * w + h * h) / 2));
    };

    // Gradient units to image pixels.
    Matrix units = merged.xform;
    if (box) {
        double w = pending.localBounds[2] - pending.localBounds[0];
        double h = pending.localBounds[3] - pending.localBounds[1];
        units.multiply(Matrix(w, 0, 0, h, pending.localBounds[0], pending.localBounds[1]));
    }
    units.multiply(pending.ctm);

    adt::UniquePtr<Gradient> gradient(new Gradient);
    gradient->spread = merged.spread;
    Matrix unit;
    if (merged.linear) {
        double x1 = value(merged.x1, defaultLength(0, 0), 0), y1 = value(merged.y1, defaultLength(0, 1), 1);
        double x2 = value(merged.x2, defaultLength(1, 0), 0), y2 = value(merged.y2, defaultLength(0, 1), 1);
        unit = Matrix(x2 - x1, y2 - y1, y1 - y2, x2 - x1, x1, y1);
    } else {
        double cx = value(merged.cx, defaultLength(0.5, 0), 0),
               cy = value(merged.cy, defaultLength(0.5, 1), 1);
        double r = value(merged.r, defaultLength(0.5, 2), 2);
        double fx = value(merged.fx, cx, 0), fy = value(merged.fy, cy, 1);
        unit = Matrix(r, 0, 0, r, cx, cy);
        if (r > 0) {
            gradient->fx = (fx - cx) / r;
            gradient->fy = (fy - cy) / r;
        }
    }
    unit.multiply(units);
    double det = unit.determinant();
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) {
        // A gradient without extent paints its last colour.
        paint.type = PaintType::Color;
        paint.color = stops[stops.count() - 1].color;
        return;
    }
    unit.invert();
    toArray(unit, gradient->xform);
    gradient->stops = stops;
    paint.type = merged.linear ? PaintType::LinearGradient : PaintType::RadialGradient;
    paint.gradient = std::move(gradient);
}

adt::UniquePtr<Image> Builder::finish() {
    for (PendingPaint& p : _pending) resolve(p);
    if (!_widthSet || !_heightSet) {
        double right = 0, bottom = 0;
        for (const auto& shape : _image->shapes) {
            if (std::isfinite(shape->bounds[2])) right = std::max(right, shape->bounds[2]);
            if (std::isfinite(shape->bounds[3])) bottom = std::max(bottom, shape->bounds[3]);
        }
        if (!_widthSet) _image->width = right;
        if (!_heightSet) _image->height = bottom;
    }
    return std::move(_image);
}

}  // namespace

adt::UniquePtr<Image> parse(adt::StringView text) {
    struct Holder : XmlHandler {
        Builder* builder = nullptr;
        void startElement(StringView n, const adt::Array<XmlAttribute>& a, const char* at) override {
            builder->startElement(n, a, at);
        }
        void endElement(StringView n) override { builder->endElement(n); }
        void text(StringView c) override { builder->text(c); }
    } holder;
    XmlReader reader(text, holder);
    Builder builder(reader);
    holder.builder = &builder;
    reader.run();
    return builder.finish();
}

}  // namespace svg
