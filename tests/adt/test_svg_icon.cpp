// SVG icons: state colours and their inheritance, scaling, golden pictures,
// a comparison with SDL2_image's SVG rasterizer, and malformed texts.
#include <catch2/catch.hpp>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "common/svg_icon.h"
#include "common/svg_model.h"
#include "log_capture.h"
#include "test_icon_util.h"
#include "test_peers.h"

namespace {

icontest::Picture renderSvg(const std::string& text, int width, int height,
                            const SvgParameters& parameters = SvgParameters()) {
    SvgIcon icon;
    INFO(text);
    REQUIRE(icon.parse(adt::LongString(text.c_str())));
    icontest::Picture p;
    p.width = width;
    p.height = height;
    p.rgba.assign(size_t(width) * height * 4, 0x5A);
    REQUIRE(icon.render(p.rgba.data(), width, height, width * 4, parameters));
    return p;
}

std::string fixture(const std::string& name) {
    std::string text = icontest::readFile(icontest::fixturePath("icons/" + name));
    REQUIRE(!text.empty());
    return text;
}

uint32_t rgbaAt(const icontest::Picture& p, int x, int y) {
    const uint8_t* q = p.pixel(x, y);
    return uint32_t(q[0]) << 24 | uint32_t(q[1]) << 16 | uint32_t(q[2]) << 8 | q[3];
}

// SDL2_image's own SVG rasterizer at a square size.
icontest::Picture renderPeer(const std::string& text, int size) {
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), int(text.size()));
    REQUIRE(rw);
    SDL_Surface* loaded = IMG_LoadSizedSVG_RW(rw, size, size);
    SDL_RWclose(rw);
    REQUIRE(loaded);
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    REQUIRE(s);
    icontest::Picture p;
    p.width = s->w;
    p.height = s->h;
    p.rgba.resize(size_t(s->w) * s->h * 4);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&p.rgba[size_t(y) * s->w * 4], static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                    size_t(s->w) * 4);
    SDL_FreeSurface(s);
    return p;
}

constexpr uint32_t kSlot[4] = {0x11223300, 0x44556600, 0x77889900, 0xAABBCC00};

SvgParameters allSlots(SvgParameters::State state) {
    SvgParameters p;
    for (int i = 0; i < 4; ++i) p.setColor(i, kSlot[i]);
    p.state = state;
    return p;
}

uint32_t opaque(uint32_t rgb) {
    return rgb | 0xFF;
}

}  // namespace

TEST_CASE("SvgParameters keep four colours and a mask", "[svg]") {
    SvgParameters p;
    CHECK(p.state == SvgParameters::Normal);
    CHECK(p.setMask == 0);
    CHECK_FALSE(p.color(0).has_value());
    p.setColor(2, 0x12345600);
    p.setColor(4, 1);  // ignored
    p.setColor(-1, 1);
    CHECK(p.setMask == 0x04);
    CHECK(p.color(2) == 0x12345600u);
    CHECK_FALSE(p.color(4).has_value());
    CHECK(p.colorForKey("push_color") == 0x12345600u);
    CHECK_FALSE(p.colorForKey("color").has_value());  // not given
    CHECK_FALSE(p.colorForKey("Push_color").has_value());
    CHECK_FALSE(p.colorForKey("push_color ").has_value());
    CHECK(int(SvgParameters::Normal) == 76);
    CHECK(int(SvgParameters::Hover) == 103);
    CHECK(int(SvgParameters::Pushed) == 235);
    CHECK(int(SvgParameters::Focused) == 244);
}

TEST_CASE("each state takes its own key's colour, with inheritance", "[svg][states]") {
    const std::string text = fixture("states.svg");
    const uint32_t red = 0xFF0000FF, green = 0x00FF00FF, blue = 0x0000FFFF, yellow = 0xFFFF00FF;
    const uint32_t grey = 0x808080FF, black = 0x000000FF;
    // Sample points: A top left, B top right, C bottom left, D the yellow
    // band, E the grey box and its stroke.
    struct Point {
        int x, y;
    } points[] = {{8, 8}, {24, 8}, {8, 24}, {24, 20}, {24, 28}, {24, 24}};
    struct Case {
        SvgParameters::State state;
        uint32_t expected[6];
    } cases[] = {
        {SvgParameters::Normal,
         {red, green, opaque(kSlot[3]), opaque(kSlot[0]), opaque(kSlot[0]), opaque(kSlot[0])}},
        {SvgParameters::Hover, {opaque(kSlot[1]), green, blue, yellow, grey, black}},
        {SvgParameters::Pushed, {red, opaque(kSlot[2]), blue, yellow, grey, black}},
        {SvgParameters::Focused, {red, green, blue, opaque(kSlot[3]), grey, black}},
    };
    for (const Case& c : cases) {
        icontest::Picture p = renderSvg(text, 32, 32, allSlots(c.state));
        for (int i = 0; i < 6; ++i) {
            INFO("state " << int(c.state) << ", point " << i);
            CHECK(rgbaAt(p, points[i].x, points[i].y) == c.expected[i]);
        }
    }
    // Without the colours every element keeps its own.
    icontest::Picture own = renderSvg(text, 32, 32);
    uint32_t expected[6] = {red, green, blue, yellow, grey, black};
    for (int i = 0; i < 6; ++i) CHECK(rgbaAt(own, points[i].x, points[i].y) == expected[i]);
}

TEST_CASE("a state render differs from the plain one only where a key applies", "[svg][states]") {
    const std::string text = fixture("states.svg");
    icontest::Picture plain = renderSvg(text, 32, 32);
    // Pixel areas of the elements whose colour a state replaces (half-open).
    struct Rect {
        int x0, y0, x1, y1;
    };
    const Rect a{0, 0, 16, 16}, b{16, 0, 32, 16}, c{0, 16, 16, 32}, d{16, 16, 32, 24}, e{15, 24, 32, 32};
    struct Case {
        SvgParameters::State state;
        std::vector<Rect> changed;
    } cases[] = {
        {SvgParameters::Normal, {c, d, e}},
        {SvgParameters::Hover, {a}},
        {SvgParameters::Pushed, {b}},
        {SvgParameters::Focused, {d}},
    };
    for (const Case& k : cases) {
        INFO("state " << int(k.state));
        icontest::Picture p = renderSvg(text, 32, 32, allSlots(k.state));
        std::vector<bool> changedInRect(k.changed.size(), false);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                bool inside = false;
                for (size_t i = 0; i < k.changed.size(); ++i) {
                    const Rect& r = k.changed[i];
                    bool in = x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
                    inside = inside || in;
                    if (in && rgbaAt(p, x, y) != rgbaAt(plain, x, y)) changedInRect[i] = true;
                }
                if (!inside) REQUIRE(rgbaAt(p, x, y) == rgbaAt(plain, x, y));
            }
        }
        for (size_t i = 0; i < changedInRect.size(); ++i) CHECK(changedInRect[i]);
    }
}

TEST_CASE("state colour edge cases", "[svg][states]") {
    SvgParameters blue;
    blue.setColor(0, 0x0000FF00);
    struct Case {
        const char* element;
        SvgParameters::State state;
        uint32_t expected;
    } cases[] = {
        // The normal key with slot 0 given paints opaque blue over red.
        {"<rect width='8' height='8' fill='red' _color='color'/>", SvgParameters::Normal, 0x0000FFFF},
        // In the hover state without a hover key the own colour stays: the
        // normal key is no fallback.
        {"<rect width='8' height='8' fill='red' _color='color'/>", SvgParameters::Hover, 0xFF0000FF},
        // A key other than the four slot names.
        {"<rect width='8' height='8' fill='red' _color='accent'/>", SvgParameters::Normal, 0xFF0000FF},
        // Keys are compared exactly.
        {"<rect width='8' height='8' fill='red' _color='Color'/>", SvgParameters::Normal, 0xFF0000FF},
        // A state colour takes the paint's opacity: 255 * 128 / 256.
        {"<rect width='8' height='8' fill='red' fill-opacity='0.5' _color='color'/>", SvgParameters::Normal,
         0x0000FF7F},
        // Gradients ignore the state colours.
        {"<defs><linearGradient id='g'><stop offset='0' stop-color='lime'/><stop offset='1' "
         "stop-color='lime'/>"
         "</linearGradient></defs><rect width='8' height='8' fill='url(#g)' _color='color'/>",
         SvgParameters::Normal, 0x00FF00FF},
        // A group's key reaches the child; the child's own value wins.
        {"<g _color='color'><rect width='8' height='8' fill='red'/></g>", SvgParameters::Normal, 0x0000FFFF},
        {"<g _color='color'><rect width='8' height='8' fill='red' _color='hover_color'/></g>",
         SvgParameters::Normal, 0xFF0000FF},
        {"<g style='_color:color'><rect width='8' height='8' fill='red' _color=''/></g>",
         SvgParameters::Normal, 0x0000FFFF},
        // Strokes follow the same key.
        {"<rect x='2' y='2' width='4' height='4' fill='none' stroke='red' stroke-width='4' _color='color'/>",
         SvgParameters::Normal, 0x0000FFFF},
    };
    for (const Case& c : cases) {
        INFO(c.element);
        std::string text = std::string("<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'>") +
                           c.element + "</svg>";
        SvgParameters p = blue;
        p.state = c.state;
        icontest::Picture picture = renderSvg(text, 8, 8, p);
        CHECK(rgbaAt(picture, 4, 4) == c.expected);
    }
    // Slot 0 unset: the own colour.
    icontest::Picture red = renderSvg(
        "<svg width='8' height='8'><rect width='8' height='8' fill='red' _color='color'/></svg>", 8, 8);
    CHECK(rgbaAt(red, 4, 4) == 0xFF0000FF);
}

TEST_CASE("the image is fitted to the height when taller, else to the width", "[svg]") {
    struct Case {
        int imageWidth, imageHeight;
        int coveredWidth, coveredHeight;  // in the 32 x 32 buffer
    } cases[] = {
        {50, 100, 16, 32},  // scale 0.32
        {100, 50, 32, 32},  // scale 0.64: the right part falls outside
        {16, 8, 32, 16},    // scale 2
        {32, 32, 32, 32},
    };
    for (const Case& c : cases) {
        INFO(c.imageWidth << " x " << c.imageHeight);
        std::string w = std::to_string(c.imageWidth), h = std::to_string(c.imageHeight);
        icontest::Picture p = renderSvg("<svg width='" + w + "' height='" + h + "'><rect width='" + w +
                                            "' height='" + h + "' fill='black'/></svg>",
                                        32, 32);
        CHECK(p.pixel(c.coveredWidth - 1, c.coveredHeight - 1)[3] == 255);
        if (c.coveredWidth < 32) CHECK(p.pixel(c.coveredWidth, 0)[3] == 0);
        if (c.coveredHeight < 32) CHECK(p.pixel(0, c.coveredHeight)[3] == 0);
    }
}

TEST_CASE("SVG fixtures render as their golden pictures", "[svg][render]") {
    struct Case {
        const char* name;
        SvgParameters::State state;
        const char* golden;
    } cases[] = {
        {"shapes.svg", SvgParameters::Normal, "svg_shapes"},
        {"gradients.svg", SvgParameters::Normal, "svg_gradients"},
        {"styles.svg", SvgParameters::Normal, "svg_styles"},
        {"states.svg", SvgParameters::Normal, "svg_states_normal"},
        {"states.svg", SvgParameters::Hover, "svg_states_hover"},
    };
    for (const Case& c : cases) {
        for (int size : {16, 32, 256}) {
            INFO(c.name << " at " << size);
            icontest::Picture p = renderSvg(fixture(c.name), size, size, allSlots(c.state));
            std::string golden = icontest::fixturePath("golden/" + std::string(c.golden) + "_" +
                                                       std::to_string(size) + ".png");
            if (icontest::updatingGoldens()) REQUIRE(icontest::savePng(golden, p));
            icontest::Picture expected;
            REQUIRE(icontest::loadPng(golden, expected));
            icontest::Difference d =
                icontest::compare(icontest::premultiplied(p), icontest::premultiplied(expected), 2);
            CHECK(d.pixels == 0);
        }
    }
}

TEST_CASE("SVG renders agree with SDL2_image's rasterizer", "[svg][peer]") {
    // The peer samples gradients half a pixel off the pixel centres, which
    // tells at small sizes; gradients are compared larger.
    struct Case {
        const char* name;
        int size;
    } cases[] = {{"shapes.svg", 16},
                 {"shapes.svg", 32},
                 {"shapes.svg", 96},
                 {"gradients.svg", 96},
                 {"gradients.svg", 192}};
    for (const Case& c : cases) {
        std::string text = fixture(c.name);
        INFO(c.name << " at " << c.size);
        icontest::Picture ours = icontest::premultiplied(renderSvg(text, c.size, c.size));
        icontest::Picture peer = icontest::premultiplied(renderPeer(text, c.size));
        REQUIRE(peer.width == c.size);
        REQUIRE(peer.height == c.size);
        // Anti-aliased edges differ between the two rasterizers; the areas
        // inside must not.
        icontest::Difference d = icontest::compare(ours, peer, 40);
        INFO("differing pixels " << d.pixels << ", largest " << d.largest << ", mean " << d.mean);
        CHECK(d.mean < 4);
        CHECK(d.pixels <= c.size * c.size / 40);
    }
}

TEST_CASE("gradient attributes inherited through href", "[svg]") {
    const std::string head = "<svg xmlns:xlink='http://www.w3.org/1999/xlink' width='32' height='32'><defs>";
    const std::string stops =
        "<stop offset='0' stop-color='#f00'/><stop offset='0.3' stop-color='#0f0' "
        "stop-opacity='0.5'/><stop offset='1' stop-color='#00f'/>";
    const std::string direct =
        head +
        "<linearGradient id='a' gradientUnits='userSpaceOnUse' x1='2' y1='0' x2='30' y2='8' "
        "spreadMethod='reflect' gradientTransform='rotate(15 16 16)'>" +
        stops + "</linearGradient></defs><rect width='32' height='32' fill='url(#a)'/></svg>";
    // The same gradient assembled from three: stops, then units and
    // coordinates, then the transform and the spread on the one used.
    const std::string chained = head + "<linearGradient id='s'>" + stops +
                                "</linearGradient><linearGradient id='u' xlink:href='#s' "
                                "gradientUnits='userSpaceOnUse' x1='2' y1='0' "
                                "x2='30' y2='8'/></defs><rect width='32' height='32' fill='url(#c)'/>"
                                "<linearGradient id='c' href='#u' spreadMethod='reflect' "
                                "gradientTransform='rotate(15 16 16)'/></svg>";
    icontest::Picture a = renderSvg(direct, 32, 32), b = renderSvg(chained, 32, 32);
    CHECK(a.rgba == b.rgba);
    // Fractions and percentages of the bounding box are the same.
    icontest::Picture fractions = renderSvg(
        "<svg width='16' height='16'><linearGradient id='g' x1='0' y1='0.25' x2='1' y2='0.75'>" + stops +
            "</linearGradient><rect x='2' y='2' width='12' height='10' fill='url(#g)'/></svg>",
        16, 16);
    icontest::Picture percent = renderSvg(
        "<svg width='16' height='16'><linearGradient id='g' x1='0%' y1='25%' x2='100%' y2='75%'>" + stops +
            "</linearGradient><rect x='2' y='2' width='12' height='10' fill='url(#g)'/></svg>",
        16, 16);
    CHECK(fractions.rgba == percent.rgba);
    CHECK(rgbaAt(fractions, 2, 5) != rgbaAt(fractions, 13, 5));
}

TEST_CASE("gradient references that run in a circle end where they meet again", "[svg]") {
    // b takes its stops from a, a names b again: the chain is a, b.
    const std::string circle =
        "<svg width='8' height='8'><linearGradient id='a' href='#b'><stop offset='0' stop-color='#f00'/>"
        "<stop offset='1' stop-color='#00f'/></linearGradient><linearGradient id='b' href='#a' x1='1' "
        "x2='0'/>"
        "<rect width='8' height='8' fill='url(#b)'/></svg>";
    const std::string plain =
        "<svg width='8' height='8'><linearGradient id='b' x1='1' x2='0'><stop offset='0' stop-color='#f00'/>"
        "<stop offset='1' stop-color='#00f'/></linearGradient><rect width='8' height='8' "
        "fill='url(#b)'/></svg>";
    CHECK(renderSvg(circle, 8, 8).rgba == renderSvg(plain, 8, 8).rgba);
    // A later gradient of the same id is the one used.
    const std::string twice =
        "<svg width='8' height='8'><linearGradient id='b'><stop offset='0' "
        "stop-color='#0f0'/></linearGradient>"
        "<linearGradient id='b' x1='1' x2='0'><stop offset='0' stop-color='#f00'/><stop offset='1' "
        "stop-color='#00f'/>"
        "</linearGradient><rect width='8' height='8' fill='url(#b)'/></svg>";
    CHECK(renderSvg(twice, 8, 8).rgba == renderSvg(plain, 8, 8).rgba);
}

TEST_CASE("a style sheet keeps its first thousand rules", "[svg]") {
    std::string css;
    for (int i = 0; i < 1000; ++i) css += ".c" + std::to_string(i) + " {fill: #00f}";
    css += ".late {fill: #f00}";
    LogCapture log;
    icontest::Picture p =
        renderSvg("<svg width='4' height='4'><style>" + css +
                      "</style><rect class='c999 late' width='4' height='4' fill='#0f0'/></svg>",
                  4, 4);
    CHECK(rgbaAt(p, 2, 2) == 0x0000FFFF);
    CHECK(log.count("SVG: style sheet rule .late is one too many, skipped") == 1);
}

TEST_CASE("SVG numbers ignore a comma-decimal locale", "[svg]") {
    const std::string text =
        "<svg width='8' height='8'><rect x='0.5' y='0.5' width='6.5' height='6.5' "
        "fill='#123456' fill-opacity='0.75' transform='scale(1.0)'/></svg>";
    icontest::Picture expected = renderSvg(text, 8, 8);
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "ru_RU.UTF-8")) {
        ORVO_PEER_MISSING("the ru_RU.UTF-8 locale is not installed");
        return;
    }
    icontest::Picture p = renderSvg(text, 8, 8);
    std::setlocale(LC_NUMERIC, saved.c_str());
    CHECK(p.rgba == expected.rgba);
    CHECK(p.pixel(1, 1)[3] == 191);  // fill-opacity 0.75: 255 * 192 / 256
}

TEST_CASE("malformed SVG gives a clear error and no image", "[svg]") {
    struct Case {
        const char* text;
        const char* where;
        const char* message;
    } cases[] = {
        {"", "line 1, column 1", "no <svg> element"},
        {"<?xml version='1.0'?>\n<!-- nothing -->\n", "line 3, column 1", "no <svg> element"},
        {"<svg", "line 1, column 1", "tag is not closed"},
        {"<svg></g>", "line 1, column 6", "</g> does not close <svg>"},
        {"<svg>\n  <rect>\n</svg>", "line 3, column 1", "</svg> does not close <rect>"},
        {"<svg><rect x=1/></svg>", "line 1, column 14", "must be quoted"},
        {"<svg><rect x='1' y/></svg>", "line 1, column 19", "'=' expected"},
        {"<svg x='1'y='2'/>", "line 1, column 11", "blank expected"},
        {"<html/>", "line 1, column 1", "root element is not <svg>"},
        {"<svg/><svg/>", "line 1, column 7", "second root"},
        {"text<svg/>", "line 1, column 1", "text outside the root"},
        {"<svg><!-- open", "line 1, column 6", "comment is not closed"},
        {"<svg><rect x='a<b'/></svg>", "line 1, column 16", "'<' inside an attribute value"},
        {"<svg>\n<g>", "line 2, column 1", "<g> is not closed"},
        {"<svg><rect x='1/>", "line 1, column 14", "attribute value is not closed"},
        {"<svg>< rect/></svg>", "line 1, column 7", "element name expected"},
        // A url paint falls back to a plain paint, never to another reference.
        {"<svg><rect width='8' height='8'\n fill='url(#a) url(#b)'/></svg>", "line 2, column 8",
         "a paint's fallback is another url() reference"},
        {"<svg><g style='stroke: url(#a) url(#b)'/></svg>", "line 1, column 16",
         "a paint's fallback is another url() reference"},
        {"<svg><style>rect {fill: url(#a) url(#b)}</style>\n<rect/></svg>", "line 2, column 1",
         "a paint's fallback is another url() reference"},
    };
    for (const Case& c : cases) {
        INFO(c.text);
        SvgIcon icon;
        CHECK_FALSE(icon.parse(adt::LongString(c.text)));
        CHECK_FALSE(icon.hasImage());
        std::string error = icon.errorText().c_str();
        INFO(error);
        CHECK(error.find(c.where) != std::string::npos);
        CHECK(error.find(c.message) != std::string::npos);
        uint8_t pixel[4];
        CHECK_FALSE(icon.render(pixel, 1, 1, 4, SvgParameters()));
    }
}

TEST_CASE("a chain of fifty thousand paint fallbacks is refused at its place", "[svg]") {
    // 400 KB that once took one level of recursion per link.
    std::string text = "<svg width='8' height='8'>\n<rect width='8' height='8' fill='";
    for (int i = 0; i < 50000; ++i) text += "url(#a) ";
    text += "'/></svg>";
    std::string corpus =
        icontest::readFile(icontest::fixturePath("../../fuzz/corpus/fuzz_svg/chained-fallbacks.svg"));
    CHECK(corpus == text);
    SvgIcon icon;
    CHECK_FALSE(icon.parse(adt::LongString(text.c_str(), int(text.size()))));
    CHECK(std::string(icon.errorText().c_str()) ==
          "SVG: line 2, column 34: a paint's fallback is another url() reference");
}

TEST_CASE("a url paint falls back to a plain paint when it names no gradient", "[svg]") {
    struct Case {
        const char* fill;
        uint32_t rgba;
    } cases[] = {
        {"url(#missing) #00ff00", 0x00FF00FF},
        {"url(#missing) none", 0},
        {"url(#missing)", 0},
        {"url(#missing) nonsense", 0},
    };
    for (const Case& c : cases) {
        INFO(c.fill);
        icontest::Picture p = renderSvg(
            std::string("<svg width='4' height='4'><rect width='4' height='4' fill='") + c.fill + "'/></svg>",
            4, 4);
        CHECK(rgbaAt(p, 2, 2) == c.rgba);
    }
}

TEST_CASE("a failed parse drops the previous image", "[svg]") {
    SvgIcon icon;
    REQUIRE(icon.parse("<svg width='4' height='4'/>"));
    CHECK(icon.hasImage());
    CHECK(icon.width() == 4);
    CHECK_FALSE(icon.parse("<svg>"));
    CHECK_FALSE(icon.hasImage());
    CHECK(icon.width() == 0);
}

TEST_CASE("what the SVG reader does not know is skipped with a log line", "[svg]") {
    LogCapture log;
    SvgIcon icon;
    REQUIRE(
        icon.parse("<svg xmlns='http://www.w3.org/2000/svg' xmlns:foo='urn:x' width='8' height='8'>"
                   "<style type='text/css' media='screen'></style>"
                   "<text x='1' y='5'>hi <tspan>there</tspan></text>"
                   "<foo:thing/>"
                   "<rect width='8' height='8' fill='lime' frobnicate='1' foo:bar='2'/>"
                   "<rect width='8' height='8' fill='url(#missing)'/>"
                   "<circle cx='5' cy='5' r='2' fill='hsl(10, 20%, 30%)'/>"
                   "</svg>"));
    CHECK(log.count("SVG: element text is not supported") == 1);
    CHECK(log.count("tspan") == 0);  // inside the skipped element
    CHECK(log.count("foo:thing") == 0);
    CHECK(log.count("SVG: attribute frobnicate is not supported") == 1);
    CHECK(log.count("foo:bar") == 0);
    CHECK(log.count("attribute type") == 0);  // attributes of no effect are skipped quietly
    CHECK(log.count("attribute media") == 0);
    CHECK(log.count("SVG: paint reference missing names no gradient") == 1);
    CHECK(log.count("hsl(") == 1);
    icontest::Picture p;
    p.width = p.height = 8;
    p.rgba.resize(8 * 8 * 4);
    REQUIRE(icon.render(p.rgba.data(), 8, 8, 32, SvgParameters()));
    // The unknown paint inherits black; the missing gradient paints nothing.
    CHECK(rgbaAt(p, 1, 1) == 0x00FF00FF);
    CHECK(rgbaAt(p, 4, 4) == 0x000000FF);
}

TEST_CASE("the SVG model: units, transforms, paints and keys", "[svg]") {
    adt::UniquePtr<svg::Image> image = svg::parse(
        "<svg width='1in' height='72pt' viewBox='0 0 48 24' preserveAspectRatio='xMinYMid meet'>"
        "<g transform='translate(10, 2) scale(2)' style='stroke:#00f;stroke-width:0.5' "
        "_push_color='push_color'>"
        "<rect id='r' x='1' y='1' width='4' height='2' fill='#abc' opacity='50%' stroke-dasharray='1,2,3'/>"
        "<line x1='0' y1='0' x2='3' y2='4' stroke-linecap='round' stroke-linejoin='bevel' "
        "stroke-miterlimit='7'"
        " fill-rule='evenodd' _hover_color='hover_color'/>"
        "</g></svg>");
    REQUIRE(image);
    CHECK(image->width == Approx(96));
    CHECK(image->height == Approx(96));
    REQUIRE(image->shapes.count() == 2);
    const svg::Shape& rect = *image->shapes[0];
    CHECK(std::string(rect.id.c_str()) == "r");
    CHECK(rect.fill.type == svg::PaintType::Color);
    CHECK(rect.fill.color == 0xAABBCCFF);
    CHECK(rect.fill.opacity == Approx(0.5));
    CHECK(rect.stroke.color == 0x0000FFFF);
    // View box 48 x 24 in 96 x 96: scale 2, centred vertically (y + 24);
    // then the group's translate(10, 2) scale(2).
    REQUIRE(rect.paths.count() == 1);
    CHECK(rect.paths[0].closed);
    CHECK(rect.paths[0].points[0] == Approx((10 + 2 * 1) * 2));
    CHECK(rect.paths[0].points[1] == Approx((2 + 2 * 1) * 2 + 24));
    CHECK(rect.bounds[2] == Approx((10 + 2 * 5) * 2));
    CHECK(rect.strokeWidth == Approx(0.5 * 4));
    REQUIRE(rect.dashes.count() == 3);
    CHECK(rect.dashes[2] == Approx(3 * 4));
    CHECK(std::string(rect.keys[2].c_str()) == "push_color");
    CHECK(rect.keys[1].IsEmpty());
    const svg::Shape& line = *image->shapes[1];
    CHECK(line.cap == svg::LineCap::Round);
    CHECK(line.join == svg::LineJoin::Bevel);
    CHECK(line.miterLimit == 7);
    CHECK(line.fillRule == svg::FillRule::EvenOdd);
    CHECK(std::string(line.keys[1].c_str()) == "hover_color");
    CHECK(std::string(line.keys[2].c_str()) == "push_color");
    CHECK_FALSE(line.paths[0].closed);
}

TEST_CASE("path data: commands, arcs and early ends", "[svg]") {
    struct Case {
        const char* d;
        int subpaths;
        double lastX, lastY;  // the end of the last segment
    } cases[] = {
        {"M1 2 L3 4", 1, 3, 4},
        {"M1,2 3,4 5,6", 1, 5, 6},  // pairs after a move are lines
        {"m1 1 l2 0 0 2 z m5 5 h1", 2, 7, 6},
        {"M0 0 H5 V5 h-1 v-1", 1, 4, 4},
        {"M0 0 C1 1 2 2 3 3 S5 5 6 6", 1, 6, 6},
        {"M0 0 Q1 1 2 0 T4 0", 1, 4, 0},
        {"M0 0 A5 5 0 0 1 10 0", 1, 10, 0},
        {"M0 0 a5 5 0 1 0 10 0", 1, 10, 0},
        {"M0 0 A5 5 0 0110 0", 1, 10, 0},    // flags written together
        {"M0 0 A0 5 0 0 1 10 0", 1, 10, 0},  // zero radius: a line
        {"M0 0 A1 1 0 0 1 10 0", 1, 10, 0},  // radii too small are enlarged
        {"M0-1.5.5.5L2e1 1E-1", 1, 20, 0.1},
        {"M0 0 L1 1 X 5 5", 1, 1, 1},  // stops at the unknown command
        {"M0 0 L1", 0, 0, 0},          // an incomplete pair ends it
        {"L1 1", 0, 0, 0},
        {"M0 0 Z L3 3", 1, 3, 3},  // a lone move is no subpath
    };
    for (const Case& c : cases) {
        INFO(c.d);
        adt::UniquePtr<svg::Image> image = svg::parse(adt::LongString(
            (std::string("<svg width='10' height='10'><path d='") + c.d + "'/></svg>").c_str()));
        REQUIRE(image);
        if (c.subpaths == 0) {
            CHECK(image->shapes.isEmpty());
            continue;
        }
        REQUIRE(image->shapes.count() == 1);
        const auto& paths = image->shapes[0]->paths;
        CHECK(int(paths.count()) == c.subpaths);
        const auto& pts = paths[paths.count() - 1].points;
        CHECK(pts[pts.count() - 2] == Approx(c.lastX).margin(1e-9));
        CHECK(pts[pts.count() - 1] == Approx(c.lastY).margin(1e-9));
    }
}

TEST_CASE("arcs pass through their end points and bulge the right way", "[svg]") {
    // A half circle from (0, 5) to (10, 5) of radius 5: the sweep flag picks
    // the side.
    for (int sweep : {0, 1}) {
        adt::UniquePtr<svg::Image> image = svg::parse(adt::LongString(
            ("<svg width='10' height='10'><path d='M0 5 A5 5 0 0 " + std::to_string(sweep) + " 10 5'/></svg>")
                .c_str()));
        REQUIRE(image);
        const auto& pts = image->shapes[0]->paths[0].points;
        REQUIRE(pts.count() == 2 + 6 * 2);  // two quarter pieces
        double midY = pts[7];               // end of the first piece
        CHECK(pts[6] == Approx(5));
        CHECK(midY == Approx(sweep ? 0 : 10));
    }
}

TEST_CASE("absurd SVG numbers render without faults", "[svg]") {
    const char* texts[] = {
        "<svg width='1e308' height='1e-308'><rect width='1e308' height='1e308' stroke='red' "
        "stroke-width='1e300'/></svg>",
        "<svg width='10' height='10'><path d='M0 0 C1e300 -1e300 1e308 1e308 5 5 A1e-300 1e300 1e300 1 1 "
        "-1e308 3'"
        " stroke='blue' stroke-dasharray='1e-9 1e-9' stroke-linejoin='round'/></svg>",
        "<svg width='10' height='10'><g transform='scale(1e300) rotate(1e300) skewX(90)'>"
        "<circle r='5' fill='url(#g)' stroke='#000' stroke-width='3'/></g>"
        "<radialGradient id='g' fx='1e300' r='1e-300'><stop offset='0' stop-color='red'/>"
        "<stop offset='1' stop-color='blue'/></radialGradient></svg>",
        "<svg width='10' height='10'><linearGradient id='a' xlink:href='#b'/><linearGradient id='b' "
        "href='#a'/>"
        "<rect width='10' height='10' fill='url(#a)'/><rect width='0' height='10' fill='url(#b)'/></svg>",
        "<svg viewBox='0 0 0 0'><rect width='10' height='10' stroke-dasharray='-1 2' stroke='red'/></svg>",
    };
    for (const char* text : texts) {
        INFO(text);
        SvgIcon icon;
        REQUIRE(icon.parse(text));
        std::vector<uint8_t> pixels(16 * 16 * 4);
        CHECK(icon.render(pixels.data(), 16, 16, 64, SvgParameters()));
    }
}

TEST_CASE("style sheet rules, then the style attribute, override presentation attributes", "[svg]") {
    LogCapture log;
    adt::UniquePtr<svg::Image> image = svg::parse(
        "<svg width='10' height='10'><style>"
        "rect { fill: #010101 } .a { fill: #020202 } rect.b { fill: #030303 } #c { fill: #040404 !important }"
        " g rect { fill: #050505 } @media print { rect { fill: #060606 } } * { stroke-width: 3 }"
        "</style>"
        "<rect fill='#0a0a0a' width='1' height='1'/>"
        "<rect class='a' width='1' height='1'/>"
        "<rect class='x b' width='1' height='1'/>"
        "<rect id='c' class='a' width='1' height='1'/>"
        "<rect class='a' style='fill:#070707' width='1' height='1'/>"
        "<circle class='b' r='1'/>"
        "</svg>");
    REQUIRE(image);
    const uint32_t expected[] = {0x010101FF, 0x020202FF, 0x030303FF, 0x040404FF, 0x070707FF, 0x000000FF};
    REQUIRE(image->shapes.count() == 6);
    for (size_t i = 0; i < 6; ++i) {
        INFO("shape " << i);
        CHECK(image->shapes[i]->fill.color == expected[i]);
        CHECK(image->shapes[i]->strokeWidth == 3);
    }
    CHECK(log.count("SVG: style selector g rect is not supported") == 1);
    CHECK(log.count("#060606") == 0);
}
