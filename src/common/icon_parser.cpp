// The icon description reader: a tokenizer over the text and a recursive
// reader of styles, paths and shapes. Numbers are read without the
// process locale.
#include <cmath>
#include <cstring>
#include <limits>

#include "common/icon_numbers.h"
#include "common/icon_renderer_internal.h"
#include "common/keyword.h"

using Internal = QumoRenderer::Internal;

namespace {

enum TokenKind : int {
    TokenEnd = 0,
    TokenObjectBegin = 1,
    TokenObjectEnd = 2,
    TokenListBegin = 3,
    TokenListEnd = 4,
    TokenTrue = 5,
    TokenFalse = 6,
    TokenNumber = 7,
    TokenString = 8,
    TokenIdentifier = 9,
    TokenKey = 10,
    TokenComma = 11,
    TokenError = 14,
};

struct Token {
    int kind = TokenEnd;
    double value = 0;
    adt::StringView text;
    const char* position = nullptr;
};

inline bool isSpace(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}
inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
inline bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
inline bool endsNumber(char c) {
    return isSpace(c) || c == '"' || c == ',' || c == '[' || c == ']' || c == '{' || c == '}';
}
// Bytes of the UTF-8 sequence that starts with c; 1 for anything else.
inline int utf8SequenceLength(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 0xC0 && u <= 0xDF) return 2;
    if (u >= 0xE0 && u <= 0xEF) return 3;
    if (u >= 0xF0 && u <= 0xF7) return 4;
    return 1;
}

struct NumberScan {
    const char* end = nullptr;  // first byte after the number
    const char* error = nullptr;
    bool hex = false;
};

NumberScan scanNumber(const char* p, const char* end) {
    NumberScan r;
    if (p[0] == '0' && p + 1 < end && (p[1] == 'x' || p[1] == 'X')) {
        const char* q = p + 2;
        while (q < end && isHexDigit(*q)) ++q;
        r.end = q;
        r.hex = true;
        return r;
    }
    bool sign = false, digit = false, dot = false, exponent = false, exponentSign = false,
         exponentDigit = false;
    const char* q = p + 1;
    for (; q < end && !endsNumber(*q); ++q) {
        char c = *q;
        if (isDigit(c)) {
            (exponent ? exponentDigit : digit) = true;
        } else if (c == '+' || c == '-') {
            if (!exponent) {
                if (sign || digit) break;
                sign = true;
            } else {
                if (exponentSign || exponentDigit) break;
                exponentSign = true;
            }
        } else if (c == '.') {
            if (dot || exponent) break;
            dot = true;
        } else if (c == 'e' || c == 'E') {
            if (exponent) break;
            exponent = true;
        } else {
            break;
        }
    }
    if (q < end && !endsNumber(*q)) r.error = q;
    r.end = q;
    return r;
}

double hexValue(const char* p, const char* end) {
    uint64_t v = 0;
    for (const char* q = p + 2; q < end; ++q) {
        int d = isDigit(*q) ? *q - '0' : (*q | 0x20) - 'a' + 10;
        v = v * 16 + static_cast<uint64_t>(d);
        if (v > 0xFFFFFFFFu) return double(0xFFFFFFFFu);
    }
    return double(v);
}

double decimalValue(const char* p, const char* end) {
    return icon_numbers::readDecimal(p, end);
}

// Truncation towards zero to 64 bits, low 32 bits kept; values outside the
// 64-bit range give the machine's indefinite integer, whose low half is 0.
uint32_t low32(double v) {
    if (!(v > -9.2233720368547758e18 && v < 9.2233720368547758e18)) return 0;
    return static_cast<uint32_t>(static_cast<int64_t>(v));
}

int32_t truncateInt(double v) {
    return static_cast<int32_t>(low32(v));
}

const char* const kGradientTypes[] = {"li", "ci", "di", "co", "xy", "sq", nullptr};
const char* const kTransformerKinds[] = {"a", "p", "c", "s", nullptr};
constexpr size_t kMaxTransformers = 255;

class Parser {
public:
    Parser(Internal& model, adt::StringView text)
        : _model(model), _p(text.data()), _end(text.data() + (text.Length() > 0 ? text.Length() : 0)) {}

    bool run();

    const char* errorPosition() const { return _errorPosition; }
    const char* errorMessage() const { return _errorMessage; }

private:
    bool next();
    bool fail(const char* message) { return failAt(_t.position, message); }
    bool failAt(const char* position, const char* message) {
        if (!_errorMessage) {
            _errorPosition = position ? position : _p;
            _errorMessage = message;
        }
        return false;
    }
    bool expect(int kind, const char* message) {
        if (!next()) return false;
        return _t.kind == kind || fail(message);
    }
    bool keyIs(const char* keyword) const { return _t.text.StartsWith(keyword); }

    bool readStyles();
    bool readGradient(adt::LongString name);
    bool readPaths();
    bool readPath(adt::LongString name);
    bool readShapes();
    bool readShape();
    bool readNumberList(double* out, int n);
    bool readIntegerPair(uint32_t out[2]);
    bool readNameList(adt::Array<adt::LongString>& names, adt::Array<const char*>& positions);
    bool readTransformers(adt::Array<adt::UniquePtr<QumoRenderer::Transformer>>& list);
    bool readTransformer(adt::Array<adt::UniquePtr<QumoRenderer::Transformer>>& list);
    bool lineJoin(int32_t& out);
    bool lineCap(int32_t& out);
    bool byteNumber(double& out);

    Internal& _model;
    const char* _p;
    const char* _end;
    Token _t;
    const char* _errorPosition = nullptr;
    const char* _errorMessage = nullptr;
};

bool Parser::next() {
    _t = Token();
    for (;;) {
        while (_p < _end && isSpace(*_p)) ++_p;
        _t.position = _p;
        if (_p >= _end) {
            _t.kind = TokenEnd;
            return true;
        }
        if (*_p != '/') break;
        if (_p + 1 < _end && _p[1] == '/') {
            const void* lf = std::memchr(_p + 2, '\n', size_t(_end - _p - 2));
            _p = lf ? static_cast<const char*>(lf) + 1 : _end;
        } else if (_p + 1 < _end && _p[1] == '*') {
            const char* q = _p + 2;
            while (q + 1 < _end && !(q[0] == '*' && q[1] == '/')) ++q;
            _p = q + 1 < _end ? q + 2 : _end;
        } else {
            _t.kind = TokenError;
            return failAt(_p, "'/' starts no comment");
        }
    }
    const char* start = _p;
    char c = *_p;
    switch (c) {
        case '{':
            _t.kind = TokenObjectBegin;
            ++_p;
            return true;
        case '}':
            _t.kind = TokenObjectEnd;
            ++_p;
            return true;
        case '[':
            _t.kind = TokenListBegin;
            ++_p;
            return true;
        case ']':
            _t.kind = TokenListEnd;
            ++_p;
            return true;
        case ',':
            _t.kind = TokenComma;
            ++_p;
            return true;
        default:
            break;
    }
    if (c == '+' || c == '-' || c == '.' || isDigit(c)) {
        NumberScan scan = scanNumber(_p, _end);
        if (scan.error) {
            _t.kind = TokenError;
            _p = scan.error;
            return failAt(scan.error, "unexpected character in a number");
        }
        _p = scan.end;
        _t.kind = TokenNumber;
        _t.text = adt::StringView(start, int(scan.end - start));
        _t.value = scan.hex ? hexValue(start, scan.end) : decimalValue(start, scan.end);
        return true;
    }
    if (c == '"') {
        const char* q = _p + 1;
        for (;;) {
            if (q >= _end) {
                _t.kind = TokenError;
                return failAt(start, "quoted text has no closing quote");
            }
            char b = *q;
            if (b == '"') break;
            if (static_cast<unsigned char>(b) <= 0x20 || b == '\\') {
                _t.kind = TokenError;
                return failAt(q, "blank, control character or backslash inside quotes");
            }
            int n = utf8SequenceLength(b);
            if (n > _end - q) {
                _t.kind = TokenError;
                return failAt(q, "incomplete UTF-8 sequence inside quotes");
            }
            q += n;
        }
        const char* content = _p + 1;
        _p = q + 1;
        _t.text = adt::StringView(content, int(q - content));
        _t.kind = TokenString;
        if (content < q && isDigit(*content)) {
            NumberScan scan = scanNumber(content, q);
            if (!scan.error && scan.end == q) {
                _t.kind = TokenNumber;
                _t.value = scan.hex ? hexValue(content, q) : decimalValue(content, q);
            }
        }
        return true;
    }
    if (isLetter(c) || c == '_') {
        const char* q = _p + 1;
        while (q < _end && (isLetter(*q) || isDigit(*q) || *q == '_')) ++q;
        if (q >= _end) {
            _t.kind = TokenError;
            return failAt(start, "the text ends inside a name");
        }
        if (utf8SequenceLength(*q) > 1) {
            _t.kind = TokenError;
            return failAt(q, "non-ASCII character in a name");
        }
        _t.text = adt::StringView(start, int(q - start));
        _p = q;
        while (_p < _end && isSpace(*_p)) ++_p;
        if (_p < _end && *_p == ':') {
            ++_p;
            _t.kind = TokenKey;
        } else if (adt::CompareNoCase(_t.text.data(), _t.text.Length(), "true", 4) == 0) {
            _t.kind = TokenTrue;
            _t.value = 1.0;
        } else if (adt::CompareNoCase(_t.text.data(), _t.text.Length(), "false", 5) == 0) {
            _t.kind = TokenFalse;
            _t.value = 0.0;
        } else {
            _t.kind = TokenIdentifier;
        }
        return true;
    }
    _t.kind = TokenError;
    return failAt(start, "unexpected character");
}

bool Parser::run() {
    if (!next()) return false;
    if (_t.kind != TokenObjectBegin) return fail("the description must start with '{'");
    for (;;) {
        if (!next()) return false;
        switch (_t.kind) {
            case TokenEnd:
            case TokenObjectEnd:
                return true;
            case TokenComma:
                continue;
            case TokenKey:
                if (keyIs("style")) {
                    if (!readStyles()) return false;
                } else if (keyIs("path")) {
                    if (!readPaths()) return false;
                } else if (keyIs("shape")) {
                    if (!readShapes()) return false;
                } else {
                    return fail("unknown section: styles, paths or shapes expected");
                }
                continue;
            default:
                return fail("a section key expected");
        }
    }
}

bool Parser::readStyles() {
    if (!expect(TokenObjectBegin, "'{' expected after styles")) return false;
    for (;;) {
        if (!next()) return false;
        if (_t.kind == TokenObjectEnd) return true;
        if (_t.kind == TokenComma) continue;
        if (_t.kind != TokenKey) return fail("a style name expected");
        adt::LongString name(_t.text);
        if (!next()) return false;
        if (_t.kind == TokenNumber) {
            adt::UniquePtr<Internal::Style> style(new Internal::Style);
            style->name = name;
            style->color = low32(_t.value);
            _model.addStyle(std::move(style));
        } else if (_t.kind == TokenObjectBegin) {
            if (!readGradient(name)) return false;
        } else {
            return fail("a colour number or a gradient object expected");
        }
    }
}

bool Parser::readGradient(adt::LongString name) {
    bool haveType = false, haveStops = false, haveMatrix = false;
    int type = 0;
    QumoRenderer::Transform matrix;
    adt::Array<Internal::GradientStop> stops;
    for (;;) {
        if (!next()) return false;
        if (_t.kind == TokenComma) continue;
        if (_t.kind == TokenObjectEnd) {
            if (!haveType || !haveStops) return fail("a gradient needs a type and a stop list");
            adt::UniquePtr<Internal::Style> style(new Internal::Style);
            style->name = name;
            style->gradient =
                new Internal::Gradient(type, haveMatrix ? &matrix : nullptr, stops.data(), stops.count());
            _model.addStyle(std::move(style));
            return true;
        }
        if (_t.kind != TokenKey) return fail("a gradient key expected");
        if (keyIs("type")) {
            if (!next()) return false;
            if (_t.kind != TokenString && _t.kind != TokenIdentifier)
                return fail("a gradient type name expected");
            if (!core::findPrefixKeyword(_t.text, kGradientTypes, type)) return fail("unknown gradient type");
            haveType = true;
        } else if (keyIs("transform")) {
            double m[6];
            if (!readNumberList(m, 6)) return false;
            matrix = QumoRenderer::Transform{m[0], m[1], m[2], m[3], m[4], m[5]};
            haveMatrix = true;
        } else if (keyIs("stop") || keyIs("colors")) {
            if (!expect(TokenListBegin, "'[' expected before the stops")) return false;
            stops.clear();
            for (;;) {
                if (!next()) return false;
                if (_t.kind == TokenListEnd) break;
                if (_t.kind == TokenComma) continue;
                if (_t.kind != TokenListBegin) return fail("a stop [colour, offset] expected");
                double pair[2];
                if (!readNumberList(pair, -2)) return false;
                stops.add(Internal::GradientStop{low32(pair[0]), truncateInt(pair[1]) / 255.0});
            }
            haveStops = true;
        } else {
            return fail("unknown gradient key");
        }
    }
}

// n numbers in brackets; a negative n means the '[' was read already.
bool Parser::readNumberList(double* out, int n) {
    if (n > 0) {
        if (!expect(TokenListBegin, "'[' expected")) return false;
    } else {
        n = -n;
    }
    int count = 0;
    for (;;) {
        if (!next()) return false;
        if (_t.kind == TokenComma) continue;
        if (_t.kind == TokenListEnd) return count == n || fail("too few numbers in the list");
        if (_t.kind != TokenNumber) return fail("a number expected");
        if (count == n) return fail("too many numbers in the list");
        out[count++] = _t.value;
    }
}

bool Parser::readIntegerPair(uint32_t out[2]) {
    double v[2];
    if (!readNumberList(v, 2)) return false;
    out[0] = low32(v[0]);
    out[1] = low32(v[1]);
    return true;
}

bool Parser::readPaths() {
    if (!expect(TokenObjectBegin, "'{' expected after paths")) return false;
    for (;;) {
        if (!next()) return false;
        if (_t.kind == TokenObjectEnd) return true;
        if (_t.kind == TokenComma) continue;
        if (_t.kind != TokenKey) return fail("a path name expected");
        if (!readPath(adt::LongString(_t.text))) return false;
    }
}

bool Parser::readPath(adt::LongString name) {
    if (!expect(TokenListBegin, "'[' expected before the points")) return false;
    adt::UniquePtr<Internal::Path> path(new Internal::Path);
    path->name = name;
    bool closedSeen = false;
    for (;;) {
        if (!next()) return false;
        if (_t.kind == TokenComma) continue;
        if (_t.kind == TokenListEnd) break;
        if (_t.kind != TokenListBegin) return fail("a point list expected");
        const char* listStart = _t.position;
        double v[6];
        int count = 0;
        for (;;) {
            if (!next()) return false;
            if (_t.kind == TokenComma) continue;
            if (_t.kind == TokenListEnd) break;
            if (_t.kind != TokenNumber && _t.kind != TokenTrue && _t.kind != TokenFalse)
                return fail("a number expected in a point");
            if (count == 6) return fail("a point has 2 or 6 numbers");
            v[count++] = _t.value;
        }
        if (count == 1) {
            if (closedSeen) return failAt(listStart, "a path has one closed flag at most");
            closedSeen = true;
            path->closed = std::trunc(v[0]) != 0 ? 1 : 0;
        } else if (count == 2) {
            path->points.add(Internal::PathPoint{v[0], v[1], v[0], v[1], v[0], v[1], 1});
        } else if (count == 6) {
            path->points.add(Internal::PathPoint{v[0], v[1], v[2], v[3], v[4], v[5], 0});
        } else {
            return failAt(listStart, "a point has 2 or 6 numbers");
        }
    }
    _model.addPath(std::move(path));
    return true;
}

bool Parser::readShapes() {
    if (!expect(TokenListBegin, "'[' expected after shapes")) return false;
    const char* listStart = _t.position;
    int count = 0;
    for (;;) {
        if (!next()) return false;
        if (_t.kind == TokenListEnd) return count > 0 || failAt(listStart, "the shape list is empty");
        if (_t.kind == TokenComma) continue;
        if (_t.kind != TokenObjectBegin) return fail("a shape object expected");
        if (!readShape()) return false;
        ++count;
    }
}

bool Parser::readNameList(adt::Array<adt::LongString>& names, adt::Array<const char*>& positions) {
    if (!expect(TokenListBegin, "'[' expected before the path names")) return false;
    names.clear();
    positions.clear();
    for (;;) {
        if (!next()) return false;
        if (_t.kind == TokenListEnd) return true;
        if (_t.kind == TokenComma) continue;
        if (_t.kind != TokenString && _t.kind != TokenNumber && _t.kind != TokenTrue && _t.kind != TokenFalse)
            return fail("a quoted path name expected");
        names.add(adt::LongString(_t.text));
        positions.add(_t.position);
    }
}

bool Parser::readShape() {
    QumoRenderer::ShapeDescription d;
    const char* stylePosition = _t.position;
    adt::Array<const char*> pathPositions;
    for (;;) {
        if (!next()) return false;
        if (_t.kind == TokenComma) continue;
        if (_t.kind == TokenObjectEnd) break;
        if (_t.kind != TokenKey) return fail("a shape key expected");
        if (keyIs("style")) {
            if (!next()) return false;
            if (_t.kind != TokenString && _t.kind != TokenIdentifier) return fail("a style name expected");
            d.style = adt::LongString(_t.text);
            stylePosition = _t.position;
        } else if (keyIs("paths")) {
            if (!readNameList(d.paths, pathPositions)) return false;
        } else if (keyIs("hinting")) {
            if (!next()) return false;
            if (_t.kind != TokenTrue && _t.kind != TokenFalse && _t.kind != TokenNumber)
                return fail("true, false or a number expected");
            d.hinting = std::trunc(_t.value) != 0 ? 1 : 0;
        } else if (keyIs("transformers")) {
            if (!readTransformers(d.transformers)) return false;
        } else if (keyIs("transform")) {
            double m[6];
            if (!readNumberList(m, 6)) return false;
            d.transform = QumoRenderer::Transform{m[0], m[1], m[2], m[3], m[4], m[5]};
            d.hasTransform = true;
        } else if (keyIs("translation")) {
            if (!readNumberList(d.translation, 2)) return false;
            d.hasTranslation = true;
        } else if (keyIs("lod")) {
            const char* at = _t.position;
            uint32_t pair[2];
            if (!readIntegerPair(pair)) return false;
            if (pair[0] > 255 || pair[1] > 255) return failAt(at, "a level of detail is 0 to 255");
            if (pair[0] > pair[1]) return failAt(at, "the level-of-detail minimum exceeds the maximum");
            d.lod[0] = pair[0] / 63.75;
            d.lod[1] = pair[1] / 63.75;
            d.hasLod = true;
        } else {
            return fail("unknown shape key");
        }
    }
    if (d.style.IsEmpty()) return fail("the shape names no style");
    if (!_model.findStyle(adt::StringView(d.style.c_str(), d.style.Length())))
        return failAt(stylePosition, "the shape names an unknown style");
    for (size_t i = 0; i < d.paths.count(); ++i) {
        if (!_model.findPath(adt::StringView(d.paths[i].c_str(), d.paths[i].Length())))
            return failAt(pathPositions[i], "the shape names an unknown path");
    }
    return _model.addShape(d) || fail("the shape cannot be added");
}

bool Parser::readTransformers(adt::Array<adt::UniquePtr<QumoRenderer::Transformer>>& list) {
    if (!expect(TokenListBegin, "'[' expected before the transformers")) return false;
    for (;;) {
        if (!next()) return false;
        if (_t.kind == TokenListEnd) return true;
        if (_t.kind == TokenComma) continue;
        if (_t.kind != TokenListBegin) return fail("a transformer list expected");
        // Each stage draws from the one before it: the binary form's count
        // byte is the limit, and deeper chains would only deepen the calls.
        if (list.count() >= kMaxTransformers) return fail("a shape takes 255 transformers at most");
        if (!readTransformer(list)) return false;
    }
}

bool Parser::byteNumber(double& out) {
    if (_t.kind != TokenNumber) return fail("a number expected");
    if (!(_t.value >= 0 && _t.value <= 255)) return fail("the number must be 0 to 255");
    out = _t.value;
    return true;
}

bool Parser::lineJoin(int32_t& out) {
    if (_t.kind != TokenString && _t.kind != TokenIdentifier) return fail("a line join name expected");
    const adt::StringView& s = _t.text;
    if (s.Find("revert")) {
        out = 1;
    } else if (s.Find("round")) {
        out = s.Find("miter") ? 4 : 2;
    } else if (s.Find("miter")) {
        out = 0;
    } else if (s.Find("bevel")) {
        out = 3;
    } else {
        return fail("unknown line join");
    }
    return true;
}

bool Parser::lineCap(int32_t& out) {
    if ((_t.kind != TokenString && _t.kind != TokenIdentifier) || _t.text.IsEmpty())
        return fail("a line cap name expected");
    switch (_t.text[0]) {
        case 'b':
            out = 0;
            return true;
        case 's':
            out = 1;
            return true;
        case 'r':
            out = 2;
            return true;
        default:
            return fail("unknown line cap");
    }
}

bool Parser::readTransformer(adt::Array<adt::UniquePtr<QumoRenderer::Transformer>>& list) {
    if (!next()) return false;
    int kind = 0;
    if (_t.kind != TokenString && _t.kind != TokenIdentifier) return fail("a transformer kind expected");
    if (!core::findPrefixKeyword(_t.text, kTransformerKinds, kind)) return fail("unknown transformer kind");
    adt::UniquePtr<QumoRenderer::Transformer> t;
    switch (kind) {
        case QumoRenderer::Transformer::Affine:
            t = new QumoRenderer::AffineTransformer;
            break;
        case QumoRenderer::Transformer::Perspective:
            t = new QumoRenderer::PerspectiveTransformer;
            break;
        case QumoRenderer::Transformer::Contour:
            t = new QumoRenderer::ContourTransformer;
            break;
        default:
            t = new QumoRenderer::StrokeTransformer;
            break;
    }
    int index = 0;
    for (;;) {
        if (!next()) return false;
        if (_t.kind == TokenComma) continue;
        if (_t.kind == TokenListEnd) break;
        if (_t.kind != TokenNumber && _t.kind != TokenString && _t.kind != TokenIdentifier)
            return fail("a transformer argument is a number or a name");
        ++index;
        switch (kind) {
            case QumoRenderer::Transformer::Affine: {
                if (index > 6) break;
                if (_t.kind != TokenNumber) return fail("an affine transformer takes six numbers");
                auto& a = static_cast<QumoRenderer::AffineTransformer&>(*t);
                double* fields[6] = {&a.sx, &a.shy, &a.shx, &a.sy, &a.tx, &a.ty};
                *fields[index - 1] = _t.value;
                break;
            }
            case QumoRenderer::Transformer::Perspective: {
                if (index > 9) break;
                if (_t.kind != TokenNumber) return fail("a perspective transformer takes nine numbers");
                auto& p = static_cast<QumoRenderer::PerspectiveTransformer&>(*t);
                double* fields[9] = {&p.sx, &p.shy, &p.w0, &p.shx, &p.sy, &p.w1, &p.tx, &p.ty, &p.w2};
                *fields[index - 1] = _t.value;
                break;
            }
            case QumoRenderer::Transformer::Contour: {
                auto& c = static_cast<QumoRenderer::ContourTransformer&>(*t);
                double v;
                if (index == 1) {
                    if (!byteNumber(v)) return false;
                    c.width = v - 128;
                } else if (index == 2) {
                    if (!lineJoin(c.lineJoin)) return false;
                } else if (index == 3) {
                    if (!byteNumber(v)) return false;
                    c.miterLimit = static_cast<uint8_t>(v);
                } else {
                    return fail("a contour transformer takes three arguments");
                }
                break;
            }
            default: {
                auto& s = static_cast<QumoRenderer::StrokeTransformer&>(*t);
                double v;
                if (index == 1) {
                    if (!byteNumber(v)) return false;
                    s.width = v - 128;
                } else if (index == 2) {
                    if (!lineJoin(s.lineJoin)) return false;
                } else if (index == 3) {
                    if (!lineCap(s.lineCap)) return false;
                } else if (index == 4) {
                    if (!byteNumber(v)) return false;
                    s.miterLimit = static_cast<uint8_t>(v);
                } else {
                    return fail("a stroke transformer takes four arguments");
                }
                break;
            }
        }
    }
    list.add(std::move(t));
    return true;
}

}  // namespace

bool QumoRenderer::parse(adt::StringView text) {
    Parser parser(*_internal, text);
    if (parser.run()) {
        _errorOffset = -1;
        _errorText = adt::LongString();
        return true;
    }
    const char* begin = text.data();
    const char* at = parser.errorPosition();
    int offset = begin && at ? static_cast<int>(at - begin) : 0;
    int line = 1, column = 1;
    for (int i = 0; i < offset; ++i) {
        if (begin[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    adt::StringBuffer message;
    message.AppendFormat("line %d, column %d (offset %d): %s", line, column, offset,
                         parser.errorMessage() ? parser.errorMessage() : "error");
    _errorOffset = offset;
    _errorText = message.ToString();
    return false;
}
