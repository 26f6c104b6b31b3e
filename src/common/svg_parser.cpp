// The reader of the SVG that icons use: groups with transforms, paths and
// basic shapes, solid and gradient paints, stroke settings, style sheet
// rules and the state-colour attributes, built into outlines of cubic
// segments in image pixels. The XML, colours, style sheets and path data
// have readers of their own.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "adt/adt_exception.h"
#include "adt/adt_hash.h"
#include "common/svg_colors.h"
#include "common/svg_css.h"
#include "common/svg_model.h"
#include "common/svg_path_data.h"
#include "common/svg_syntax.h"
#include "common/svg_xml.h"

namespace svg {

const char* const kStateAttributes[kStateKeyCount] = {"_color", "_hover_color", "_push_color",
                                                      "_focus_color"};

namespace {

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

// Turns the elements of the text into the image's shapes: the properties
// of every element with their inheritance, style sheet rules, gradients
// resolved once the whole text is read.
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

    static constexpr int kMaxGradientLinks = 32;
    // Every element is matched against every rule: icons have a handful.
    static constexpr size_t kMaxRules = 1000;

    State& state() { return _frames[_frames.count() - 1].state; }
    double length(StringView text, int axis) const;
    Length gradientLength(StringView text, int axis) const;
    bool applyProperty(State& s, StringView name, StringView value);
    void applyDeclarations(State& s, StringView declarations);
    void applyRules(State& s, StringView tag, StringView classes, StringView id);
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
    Notes _notes;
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
        if (syntax == PaintSyntax::Invalid) _notes.add("paint", value);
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
    forEachDeclaration(declarations, [&](StringView name, StringView value) {
        if (!applyProperty(s, name, value)) _notes.add("style property", trimmed(name));
    });
}

void Builder::applyRules(State& s, StringView tag, StringView classes, StringView id) {
    for (const CssRule& r : _rules)
        if (ruleMatches(r, tag, classes, id)) applyDeclarations(s, lv(r.declarations));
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
            if (!quiet) _notes.add("attribute", n);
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
            _notes.add("transform", transform);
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
        if (find(attributes, "viewBox")) _notes.add("attribute", StringView("viewBox of an inner svg"));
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
        if (!quiet) _notes.add("element", tag);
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
        readStyleSheet(_styleText, _rules, kMaxRules, _notes);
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
        if (!g->xformSet) _notes.add("gradientTransform", StringView(t->value.c_str(), t->value.Length()));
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
            _notes.add("path data", trimmed(attributeValue(attributes, "d")), " has an error, read up to it");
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
        _notes.add("paint reference", lv(pending.ref.url), " names no gradient, skipped");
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
