// The GL painter's slots on the test window: end pixels, device rectangles
// at pixel scale 2, the gradient, rotated images, the shaded triangle and
// cached text; the painter card at pixel scale 1 and 2.
#include <catch2/catch.hpp>

#include <cmath>
#include <vector>

#include "gui/fltk/fl_text_caches.h"
#include "gui/paint_webgl.h"
#include "gui_test_util.h"

using namespace guitest;

namespace {

paint::WebGL& gl() {
    return paint::WebGL::instance();
}

// Keeps the points of every polyline on their way to the GL painter's own.
class PolylineSpy : public paint::WebGL {
public:
    void drawPolyline(paint::Points points, int count) override {
        polylines.emplace_back(points, points + count);
        WebGL::drawPolyline(points, count);
    }
    std::vector<std::vector<SDL_Point>> polylines;
};

std::vector<std::pair<int, int>> pairsOf(const std::vector<SDL_Point>& points) {
    std::vector<std::pair<int, int>> out;
    for (const SDL_Point& p : points) out.emplace_back(p.x, p.y);
    return out;
}

// A w x h ARGB image whose pixel i has colours[i % n], opaque.
paint::Image image(int w, int h, std::initializer_list<uint32_t> colours) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    const std::vector<uint32_t> list(colours);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] =
                0xFF000000 | list[size_t(y * w + x) % list.size()];
    return gui::SdlSurface::wrap(s);
}

using Rgb = std::array<int, 3>;
const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

}  // namespace

TEST_CASE("GL painter lines include both end pixels", "[webgl]") {
    Frame frame;
    fl_color(FL_BLACK);
    gl().drawLine(0, 0, 10, 0);
    for (int x = 0; x <= 10; ++x) CHECK_FALSE(isWhite(devicePixel(x, 0)));
    CHECK(isWhite(devicePixel(11, 0)));

    PolylineSpy spy;
    spy.drawLine(5, 5, 5, 5);
    spy.drawLine(20, 9, 20, 3);
    spy.drawLine(1, 1, 4, 3);
    REQUIRE(spy.polylines.size() == 3);
    // Both points equal: x1 is not below x2, so the end moves to x - 1.
    using Points = std::vector<std::pair<int, int>>;
    CHECK(pairsOf(spy.polylines[0]) == Points{{5, 5}, {4, 5}});
    CHECK(pairsOf(spy.polylines[1]) == Points{{20, 9}, {20, 2}});
    CHECK(pairsOf(spy.polylines[2]) == Points{{1, 1}, {4, 3}});
    CHECK_FALSE(isWhite(devicePixel(5, 5)));
}

TEST_CASE("GL painter segments need an even count of at least 2", "[webgl]") {
    Frame frame;
    fl_color(FL_BLACK);
    const SDL_Point points[4] = {{0, 2}, {6, 2}, {0, 4}, {6, 4}};
    gl().drawLines(points, 3);
    gl().drawLines(points, 1);
    gl().drawLines(nullptr, 4);
    for (int x = 0; x <= 6; ++x) CHECK(isWhite(devicePixel(x, 2)));
    adt::Array<SDL_Point> array;
    for (const SDL_Point& p : points) array.add(p);
    gl().drawLineArray(array);
    for (int x = 0; x <= 6; ++x) {
        CHECK_FALSE(isWhite(devicePixel(x, 2)));
        CHECK_FALSE(isWhite(devicePixel(x, 4)));
    }
    CHECK(isWhite(devicePixel(7, 2)));
}

TEST_CASE("GL painter points are one device pixel", "[webgl]") {
    Frame frame(2);
    fl_color(FL_BLACK);
    gl().drawPoint(3, 3);
    CHECK_FALSE(isWhite(devicePixel(6, 6)));
    CHECK(isWhite(devicePixel(7, 6)));
    CHECK(isWhite(devicePixel(6, 7)));
}

TEST_CASE("GL painter rectangles at pixel scale 2", "[webgl]") {
    Frame frame(2);
    fl_color(FL_BLACK);
    SECTION("an outline is one device pixel on rows 2y and 2(y+h)-1") {
        const SDL_Rect r{20, 30, 4, 5};
        gl().drawRect(&r);
        // Device columns 40..47, rows 60..69.
        for (int x = 40; x <= 47; ++x) {
            INFO("x " << x);
            CHECK_FALSE(isWhite(devicePixel(x, 60)));
            CHECK_FALSE(isWhite(devicePixel(x, 69)));
            CHECK(isWhite(devicePixel(x, 59)));
            CHECK(isWhite(devicePixel(x, 70)));
        }
        for (int y = 61; y <= 68; ++y) {
            CHECK_FALSE(isWhite(devicePixel(40, y)));
            CHECK_FALSE(isWhite(devicePixel(47, y)));
            CHECK(isWhite(devicePixel(41, y)));
            CHECK(isWhite(devicePixel(48, y)));
        }
    }
    SECTION("a fill covers 2..5 for (1, 1, 2, 2)") {
        const SDL_Rect r{1, 1, 2, 2};
        gl().fillRect(&r);
        for (int v = 0; v <= 7; ++v) {
            const bool inside = v >= 2 && v <= 5;
            CHECK(isWhite(devicePixel(v, 3)) == !inside);
            CHECK(isWhite(devicePixel(3, v)) == !inside);
        }
    }
    SECTION("a quad is filled along its edges") {
        gl().fillQuad(1, 1, 3, 1, 3, 3, 1, 3);
        CHECK_FALSE(isWhite(devicePixel(2, 2)));
        CHECK_FALSE(isWhite(devicePixel(5, 5)));
        CHECK(isWhite(devicePixel(6, 5)));
    }
    SECTION("clip") {
        gl().setClip(1, 1, 2, 2);
        const SDL_Rect all{0, 0, 10, 10};
        gl().fillRect(&all);
        gl().clearClip();
        CHECK(isWhite(devicePixel(1, 3)));
        CHECK_FALSE(isWhite(devicePixel(2, 3)));
        CHECK_FALSE(isWhite(devicePixel(5, 3)));
        CHECK(isWhite(devicePixel(6, 3)));
        CHECK_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    }
}

TEST_CASE("GL painter gradient and its frame", "[webgl]") {
    Frame frame(2);
    fl_color(200, 150, 100);
    const SDL_Rect r{1, 1, 2, 2};
    SECTION("the gradient covers 1..5 and darkens red by 27 and green by 19 per h*s rows") {
        gl().fillGradientRect(&r);
        for (int v = 0; v <= 6; ++v) {
            const bool inside = v >= 1 && v <= 5;
            CHECK(isWhite(devicePixel(v, 3)) == !inside);
            CHECK(isWhite(devicePixel(3, v)) == !inside);
        }
        // Row k (from the top edge at device row 1) has its centre k + 0.5
        // below it: red 200 - 27 (k + 0.5) / 4, green 150 - 19 (k + 0.5) / 4.
        for (int k = 0; k < 5; ++k) {
            const Rgb p = devicePixel(3, 1 + k);
            INFO("row " << k);
            CHECK(std::abs(p[0] - (200 - 27 * (k + 0.5) / 4)) <= 1.5);
            CHECK(std::abs(p[1] - (150 - 19 * (k + 0.5) / 4)) <= 1.5);
            CHECK(p[2] == 100);
            // Every column of a row is the same.
            CHECK(devicePixel(1, 1 + k) == p);
        }
    }
    SECTION("the frame outlines exactly that area") {
        gl().drawGradientFrame(&r);
        for (int v = 1; v <= 5; ++v) {
            CHECK_FALSE(isWhite(devicePixel(v, 1)));
            CHECK_FALSE(isWhite(devicePixel(v, 5)));
            CHECK_FALSE(isWhite(devicePixel(1, v)));
            CHECK_FALSE(isWhite(devicePixel(5, v)));
        }
        CHECK(isWhite(devicePixel(3, 3)));
        CHECK(isWhite(devicePixel(6, 3)));
        CHECK(isWhite(devicePixel(3, 0)));
    }
    SECTION("nothing for an empty rectangle") {
        const SDL_Rect empty{1, 1, 0, 2};
        gl().fillGradientRect(&empty);
        CHECK(isWhite(devicePixel(2, 2)));
    }
}

TEST_CASE("GL painter images: rotation, scaling, parts, and the reference let go", "[webgl]") {
    Frame frame;
    paint::Image redGreen = image(2, 1, {0xFF0000, 0x00FF00});
    SECTION("180 and 270 draw unrotated") {
        for (int angle : {0, 180, 270, 360, 45}) {
            gl().drawImageRotated(redGreen, 10, 10, angle);
            INFO(angle);
            CHECK(devicePixel(10, 10) == kRed);
            CHECK(devicePixel(11, 10) == kGreen);
        }
    }
    SECTION("90 turns clockwise about the anchor, its top-right corner") {
        gl().drawImageRotated(redGreen, 10, 10, 450);
        CHECK(devicePixel(9, 10) == kRed);
        CHECK(devicePixel(9, 11) == kGreen);
        CHECK(isWhite(devicePixel(10, 10)));
    }
    SECTION("-90 turns counter-clockwise; the anchor is the bottom-left corner") {
        gl().drawImageRotated(redGreen, 10, 10, -90);
        CHECK(devicePixel(10, 9) == kRed);
        CHECK(devicePixel(10, 8) == kGreen);
        CHECK(isWhite(devicePixel(10, 10)));
    }
    SECTION("drawImage is the image at its pixel size, also at pixel scale 2") {
        frame.window.beginFrame(2);
        gl().drawImage(redGreen, 5, 5);
        CHECK(devicePixel(10, 10) == kRed);
        CHECK(devicePixel(11, 10) == kGreen);
        CHECK(isWhite(devicePixel(12, 10)));
    }
    SECTION("scaled and part") {
        paint::Image blocks = image(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0x00FF00});
        gl().drawImageScaled(blocks, 20, 20, 8, 8);
        CHECK(devicePixel(20, 20) == kRed);
        CHECK(devicePixel(27, 27) == kGreen);
        CHECK(devicePixel(20, 27) == kBlue);
        CHECK(isWhite(devicePixel(28, 27)));
        gl().drawImagePart(blocks, 40, 40, 0, 1, 1, 1);
        CHECK(devicePixel(40, 40) == kBlue);
        CHECK(isWhite(devicePixel(41, 40)));
    }
    gl().drawImage(nullptr, 0, 0);
    gl().drawImageScaled(paint::Image(new gui::SdlSurface(nullptr)), 0, 0, 5, 5);
    // Every image slot lets its reference go before it returns.
    CHECK(redGreen->refCount() == 1);
}

TEST_CASE("After a shaded triangle the colour is the third vertex's", "[webgl]") {
    Frame frame;
    fl_color(FL_BLACK);
    gl().fillShadedTriangle(0, 0, FL_RED, 255, 40, 0, 0x00FF0000, 128, 0, 40, 0x0000FF00, 200);
    CHECK(gles2_current_color.r == 0);
    CHECK(gles2_current_color.g == 0);
    CHECK(gles2_current_color.b == 255);
    CHECK(gles2_current_color.a == 200);
    const Rgb corner = devicePixel(1, 1);
    CHECK(corner[0] > 200);
    CHECK(isWhite(devicePixel(39, 39)));
}

TEST_CASE("GL painter text: one upload for a run drawn twice", "[webgl][text]") {
    Frame frame;
    fl_font(1, 14);
    fl_color(FL_DARK_BLUE);
    FontTextureCache& cache = globalFontTextureCache();
    const int before = cache.textureCount();
    gl().drawText("Painter text", 12, 10, 30);
    gl().drawText("Painter text", 12, 10, 60);
    CHECK(cache.textureCount() == before + 1);
    // The baseline is at y: the run's top row is y minus the ascent.
    bool inked = false;
    for (int x = 10; x < 60 && !inked; ++x)
        for (int y = 18; y < 31 && !inked; ++y) inked = !isWhite(devicePixel(x, y));
    CHECK(inked);
}

namespace {

const int kCardW = 320;
const int kCardH = 240;

paint::Image cardImage() {
    // 24 x 16: a colour ramp with a translucent lower-right quarter.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 24, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            const uint32_t a = x >= 12 && y >= 8 ? 0x40 : 0xFF;
            static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] =
                a << 24 | uint32_t(x * 11) << 16 | uint32_t(y * 16) << 8 | uint32_t(255 - x * 11);
        }
    return gui::SdlSurface::wrap(s);
}

void painterCard() {
    paint::WebGL& p = gl();
    // Lines and points.
    fl_color(FL_BLACK);
    p.drawLine(10, 10, 60, 10);
    p.drawLine(10, 14, 60, 30);
    const SDL_Point zigzag[5] = {{70, 10}, {80, 30}, {90, 10}, {100, 30}, {110, 10}};
    fl_color(FL_DARK_RED);
    p.drawPolyline(zigzag, 5);
    const SDL_Point pairs[4] = {{120, 10}, {150, 30}, {120, 30}, {150, 10}};
    fl_color(FL_DARK_GREEN);
    p.drawLines(pairs, 4);
    const SDL_Point loop[4] = {{160, 10}, {190, 15}, {185, 30}, {165, 28}};
    fl_color(FL_BLUE);
    p.drawLoop(loop, 4);
    fl_color(FL_BLACK);
    for (int i = 0; i < 8; ++i) p.drawPoint(200 + 3 * i, 10 + 2 * i);
    const SDL_Point fan[5] = {{250, 20}, {240, 10}, {260, 10}, {265, 25}, {250, 32}};
    fl_color(FL_DARK_CYAN);
    p.drawVertices(paint::ModeTriangleFan, fan, 5, 20, 0);
    // Rectangles, the gradient and its frame.
    const SDL_Rect outline{10, 40, 40, 30}, fill{60, 40, 40, 30}, gradient{110, 40, 60, 30};
    fl_color(FL_BLACK);
    p.drawRect(&outline);
    fl_color(FL_DARK_BLUE);
    p.fillRect(&fill);
    fl_color(0x4080E000);
    p.fillGradientRect(&gradient);
    fl_color(FL_BLACK);
    p.drawGradientFrame(&gradient);
    // Triangles and a quad.
    p.fillShadedTriangle(180, 40, FL_RED, 255, 230, 40, FL_GREEN, 255, 205, 70, FL_BLUE, 255);
    p.fillShadedTriangle(240, 40, FL_RED, 64, 290, 40, FL_BLUE, 255, 265, 70, FL_YELLOW, 160);
    fl_color(FL_MAGENTA);
    p.fillTriangle(10, 80, 50, 80, 30, 110);
    fl_color(FL_DARK_YELLOW);
    p.fillQuad(60, 80, 100, 85, 95, 110, 65, 105);
    // Arcs and pies.
    fl_color(FL_BLUE);
    p.drawArc(110, 80, 30, 30, 0, 360, false);
    p.drawArc(145, 80, 30, 30, 45, 270, false);
    fl_color(FL_RED);
    p.drawArc(180, 80, 30, 30, 30, 300, true);
    fl_color(FL_DARK_GREEN);
    p.drawArc(215, 80, 45, 30, 90, -120, true);
    // Images, turned, stretched and in part.
    const paint::Image picture = cardImage();
    p.drawImage(picture, 10, 120);
    p.drawImageRotated(picture, 60, 120, 90);
    p.drawImageRotated(picture, 65, 145, -90);
    p.drawImageRotated(picture, 90, 120, 180);
    p.drawImageScaled(picture, 120, 115, 48, 32);
    p.drawImagePart(picture, 175, 120, 6, 4, 12, 8);
    // Text, straight and turned.
    fl_font(1, 14);
    fl_color(FL_BLACK);
    p.drawText("Painter card", 12, 10, 180);
    fl_color(FL_DARK_MAGENTA);
    p.drawTextRotated(90, "Up", 2, 200, 160);
    // Translucency over what is there.
    fl_set_alpha(128);
    fl_color(FL_DARK_RED);
    const SDL_Rect veil{5, 170, 200, 20};
    p.fillRect(&veil);
    fl_set_alpha(255);
    // The clip cuts a pie.
    p.setClip(230, 150, 40, 30);
    fl_color(FL_CYAN);
    p.drawArc(245, 140, 50, 50, 0, 360, true);
    p.clearClip();
    fl_color(FL_BLACK);
    const SDL_Rect border{0, 0, kCardW, kCardH};
    p.drawRect(&border);
}

}  // namespace

TEST_CASE("GL painter card", "[webgl][golden]") {
    for (int scale : {1, 2}) {
        Frame frame(scale);
        painterCard();
        const std::string png = frame.window.screenshot(0, 0, kCardW, kCardH);
        CHECK(compareGolden(goldenDir(), "painter_card_" + std::to_string(scale), png) == "");
    }
}
