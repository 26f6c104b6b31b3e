// The off-screen painter: the empty painter, captures and their restoring,
// vertex modes, written points, opaque and translucent fills, one-pixel
// lines along rows and columns against the general stroke, the gradient's
// extent, image scaling and quarter turns, the clip of text and
// images, strokes and arcs next to Cairo's; the off-screen card drawn as a
// texture at pixel scale 1 and 2.
#include <catch2/catch.hpp>

#include <agg_conv_stroke.h>
#include <agg_path_storage.h>
#include <cairo.h>

#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "adt/adt_ptr.h"
#include "gui/fltk/gl_context_generation.h"
#include "gui/offscreen_painter.h"
#include "gui_test_util.h"

using namespace guitest;

namespace {

// B, G, R, A of a device pixel.
std::array<int, 4> offscreenPixel(const paint::OffScreen& painter, int x, int y) {
    SDL_Surface* s = painter.surface()->surface();
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch) + size_t(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

const std::array<int, 4> kClearPixel{255, 255, 255, 0};

// The toolkit's colour and alpha put back when a test ends.
class OffscreenColourGuard {
public:
    OffscreenColourGuard() : _colour(fl_color()), _alpha(fl_get_alpha()) {}
    OffscreenColourGuard(const OffscreenColourGuard&) = delete;
    OffscreenColourGuard& operator=(const OffscreenColourGuard&) = delete;
    ~OffscreenColourGuard() {
        fl_set_alpha(_alpha);
        fl_color(_colour);
    }

private:
    Fl_Color _colour;
    int _alpha;
};

// Counts the triangles drawVertices hands on.
class OffscreenTriangleCounter : public paint::OffScreen {
public:
    using OffScreen::OffScreen;
    void fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) override {
        ++triangles;
        OffScreen::fillTriangle(x1, y1, x2, y2, x3, y3);
    }
    int triangles = 0;
};

// A w x h opaque image whose pixel (i, j) is 0xFF000000 | (i << 16) | (j << 8) | 0x40.
paint::Image offscreenGridImage(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurface(0, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            static_cast<uint32_t*>(s->pixels)[j * s->pitch / 4 + i] = 0xFF000000u | (uint32_t(i) << 16) |
                                                                      (uint32_t(j) << 8) | 0x40;
    return gui::SdlSurface::wrap(s);
}

// (i, j) of the grid image at a device pixel, or (-1, -1) when another colour.
std::pair<int, int> offscreenGridCell(const paint::OffScreen& painter, int x, int y) {
    const auto p = offscreenPixel(painter, x, y);
    if (p[0] != 0x40 || p[3] != 255) return {-1, -1};
    return {p[2], p[1]};
}

}  // namespace

TEST_CASE("An off-screen painter without area draws nothing and installs nothing", "[offscreen]") {
    OffscreenColourGuard guard;
    paint::OffScreen empty(0, 0, 0, 10);
    CHECK_FALSE(empty.hasSurface());
    fl_color(FL_RED);
    const SDL_Rect r{0, 0, 5, 5};
    const SDL_Point points[3] = {{0, 0}, {4, 0}, {0, 4}};
    empty.fillRect(&r);
    empty.drawRect(&r);
    empty.fillGradientRect(&r);
    empty.drawVertices(paint::ModeTriangles, points, 3, 0, 0);
    empty.drawArc(0, 0, 5, 5, 0, 360, true);
    empty.drawImage(offscreenGridImage(2, 2), 0, 0);
    empty.drawText("x", 1, 0, 0);
    empty.setClip(0, 0, 1, 1);
    empty.clear();

    paint::Painter* before = paint::activePainter;
    adt::UniquePtr<paint::OffScreen> holder;
    {
        paint::OffScreenCapture capture(holder, 0, 0, 0, 20);
        CHECK_FALSE(capture.installed());
        CHECK(paint::activePainter == before);
        capture.end();
    }
    CHECK(holder.get() == nullptr);
    CHECK(paint::activePainter == before);
}

TEST_CASE("Captures keep a painter of the same size and scale and put the active painter back",
          "[offscreen][capture]") {
    OffscreenColourGuard guard;
    GlWindow::instance();
    paint::Painter* before = paint::activePainter;
    adt::UniquePtr<paint::OffScreen> holder;
    paint::OffScreen* first = nullptr;
    {
        paint::OffScreenCapture capture(holder, 10, 20, 30, 40);
        REQUIRE(holder);
        first = holder.get();
        CHECK(paint::activePainter == first);
        fl_color(FL_BLACK);
        fl_rectf(10, 20, 5, 5);
        CHECK(offscreenPixel(*holder, 0, 0) == std::array<int, 4>{0, 0, 0, 255});
        capture.end();
        CHECK(paint::activePainter == before);
        CHECK(holder->texture() != nullptr);
        CHECK(holder->textureEpoch == gl_context_generation);
    }
    SECTION("same size: kept, moved and cleared") {
        paint::OffScreenCapture capture(holder, 50, 60, 30, 40);
        CHECK(holder.get() == first);
        CHECK(holder->originX() == 50);
        CHECK(holder->originY() == 60);
        CHECK(holder->texture() == nullptr);
        CHECK(offscreenPixel(*holder, 0, 0) == kClearPixel);
        capture.end();
    }
    SECTION("another size: made anew") {
        paint::OffScreenCapture capture(holder, 0, 0, 31, 40);
        CHECK(holder->width() == 31);
        capture.end();
    }
    SECTION("an exception while drawing restores the active painter") {
        try {
            paint::OffScreenCapture capture(holder, 0, 0, 30, 40);
            CHECK(paint::activePainter == holder.get());
            throw std::runtime_error("drawing failed");
        } catch (const std::runtime_error&) {
        }
        CHECK(paint::activePainter == before);
    }
    SECTION("the texture is drawn at the owner's place and takes the wanted version") {
        Frame frame;
        holder->wantedVersion = 7;
        holder->drawTexture(3, 4);
        CHECK(holder->surfaceVersion == 7);
        CHECK(holder->originX() == 3);
        // The black corner lands at the window's (3, 4).
        CHECK(devicePixel(3, 4) == std::array<int, 3>{0, 0, 0});
        CHECK(isWhite(devicePixel(3 + 5, 4)));
    }
}

TEST_CASE("Off-screen vertex modes", "[offscreen]") {
    OffscreenColourGuard guard;
    fl_color(FL_BLACK);
    OffscreenTriangleCounter painter(0, 0, 20, 20);
    painter.clear();
    const SDL_Point points[4] = {{1, 1}, {10, 1}, {1, 10}, {10, 10}};
    painter.drawVertices(paint::ModeLineStrip, points, 4, 0, 0);
    painter.drawVertices(paint::ModeTriangleFan, points, 4, 0, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) REQUIRE(offscreenPixel(painter, x, y) == kClearPixel);
    painter.drawVertices(paint::ModeTriangleStrip, points, 4, 0, 0);
    CHECK(painter.triangles == 2);
    painter.drawVertices(paint::ModeTriangleStrip, points, 2, 0, 0);
    CHECK(painter.triangles == 2);
    painter.drawVertices(paint::ModeTriangles, points, 4, 0, 0);  // the fourth point is left over
    CHECK(painter.triangles == 3);
    CHECK(offscreenPixel(painter, 2, 2)[3] == 255);
}

TEST_CASE("Off-screen points are written, not blended, inside the clip", "[offscreen]") {
    OffscreenColourGuard guard;
    paint::OffScreen painter(0, 0, 10, 10);
    painter.clear();
    fl_color(FL_WHITE);
    const SDL_Rect all{0, 0, 10, 10};
    painter.fillRect(&all);
    fl_set_alpha(128);
    fl_color(255, 0, 0);
    painter.drawPoint(2, 3);
    CHECK(offscreenPixel(painter, 2, 3) == std::array<int, 4>{0, 0, 255, 128});
    painter.setClip(4, 4, 2, 2);
    painter.drawPoint(6, 6);  // the clip box includes its far corner
    painter.drawPoint(7, 7);
    painter.drawPoint(3, 4);
    CHECK(offscreenPixel(painter, 6, 6)[3] == 128);
    CHECK(offscreenPixel(painter, 7, 7)[3] == 255);
    CHECK(offscreenPixel(painter, 3, 4)[3] == 255);
}

TEST_CASE("Off-screen rectangle fills replace when opaque and blend the same pixels otherwise", "[offscreen]") {
    OffscreenColourGuard guard;
    const adt::ValueRestorer<int> scale(Fl::pixel_scale, 2);
    paint::OffScreen opaque(10, 10, 8, 8), translucent(10, 10, 8, 8);
    opaque.clear();
    translucent.clear();
    const SDL_Rect r{11, 12, 3, 2};
    fl_color(0, 0, 255);
    opaque.fillRect(&r);
    fl_set_alpha(128);
    fl_color(0, 0, 255);
    translucent.fillRect(&r);
    int replaced = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const auto a = offscreenPixel(opaque, x, y), b = offscreenPixel(translucent, x, y);
            const bool inside = x >= 2 && x < 8 && y >= 4 && y < 8;
            INFO(x << "," << y);
            if (inside) {
                ++replaced;
                CHECK(a == std::array<int, 4>{255, 0, 0, 255});
                // Over transparent white the colour is taken unmixed.
                CHECK(b == std::array<int, 4>{255, 0, 0, 128});
            } else {
                CHECK(a == kClearPixel);
                CHECK(b == kClearPixel);
            }
        }
    CHECK(replaced == 24);
}

namespace {

// One stroke of the general kind: the path widened by AGG's own stroker to
// a width of one pixel with square caps and miter joins, rasterised and
// blended pixel by pixel. The off-screen painter draws slanted lines so.
void offscreenReferenceStroke(gui::Painter& painter, agg::path_storage& path) {
    agg::conv_stroke<agg::path_storage> stroke(path);
    stroke.width(1.0);
    stroke.line_cap(agg::square_cap);
    stroke.line_join(agg::miter_join);
    stroke.miter_limit(paint::OffScreen::kMiterLimit);
    const Gles2Color c = gles2_current_color;
    painter.setColor(c.r, c.g, c.b, c.a);
    painter.rasterizer().reset();
    painter.rasterizer().add_path(stroke);
    agg::scanline_u8 scanline;
    agg::render_scanlines(painter.rasterizer(), scanline, painter.solidRenderer());
}

}  // namespace

TEST_CASE("One-pixel lines along rows and columns come out as the general stroke draws them", "[offscreen]") {
    // Such lines cover whole pixels and are blended as boxes of pixels; the
    // bytes must stay those of the stroked path: every pixel once, also
    // where segments cross or overlap in a translucent colour.
    OffscreenColourGuard guard;
    struct Lines {
        const char* name;
        std::vector<SDL_Point> points;  // pairs; four points make a rectangle when rect is set
        bool rect;
    };
    const Lines cases[] = {
        {"rectangle", {{5, 4}, {6, 5}}, true},
        {"2 x 2 rectangle", {{9, 7}, {2, 2}}, true},
        {"2 x 9 rectangle", {{30, 3}, {2, 9}}, true},
        {"rectangle past the right and bottom", {{25, 14}, {30, 30}}, true},
        {"rectangle past the top and left", {{0, 0}, {6, 5}}, true},
        {"1 x 1 rectangle", {{14, 20}, {1, 1}}, true},
        {"row", {{5, 5}, {20, 5}}, false},
        {"row drawn backwards", {{20, 9}, {5, 9}}, false},
        {"column", {{7, 3}, {7, 28}}, false},
        {"a point beside a row", {{9, 11}, {9, 11}, {9, 12}, {15, 12}}, false},
        {"crossing", {{4, 14}, {16, 14}, {10, 10}, {10, 20}}, false},
        {"overlapping on one row", {{4, 16}, {12, 16}, {8, 16}, {18, 16}}, false},
        {"a slanted one among them", {{4, 18}, {12, 22}, {4, 24}, {12, 24}}, false},
        {"past the surface", {{-50, 25}, {500, 25}, {38, -9}, {38, 90}}, false},
    };
    for (int scale : {1, 2}) {
        const adt::ValueRestorer<int> pixelScale(Fl::pixel_scale, scale);
        for (bool clipped : {false, true}) {
            for (int alpha : {255, 128}) {
                const int ox = 3, oy = 2, w = 40, h = 30;
                paint::OffScreen ours(ox, oy, w, h);
                SDL_Surface* surface = ours.surface()->surface();
                for (int y = 0; y < surface->h; ++y) {
                    uint8_t* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
                    for (int x = 0; x < surface->w * 4; ++x) row[x] = uint8_t(x * 7 + y * 13);
                    for (int x = 0; x < surface->w; x += 3) row[x * 4 + 3] = x % 2 ? 0 : 255;
                }
                std::vector<uint8_t> reference(
                    static_cast<uint8_t*>(surface->pixels),
                    static_cast<uint8_t*>(surface->pixels) + size_t(surface->h) * size_t(surface->pitch));
                gui::Painter painter(reference.data(), surface->w, surface->h, surface->pitch);
                painter.rasterizer().clip_box(-2, -2, surface->w + 2, surface->h + 2);
                if (clipped) {
                    ours.setClip(10, 8, 20, 15);
                    painter.addClipBox((10 - ox) * scale, (8 - oy) * scale, (30 - ox) * scale,
                                       (23 - oy) * scale);
                }
                fl_set_alpha(alpha);
                fl_color(200, 40, 90);
                auto centre = [&](const SDL_Point& p) {
                    return std::pair<double, double>{(p.x - ox) * scale + 0.5, (p.y - oy) * scale + 0.5};
                };
                for (const Lines& c : cases) {
                    agg::path_storage path;
                    if (c.rect) {
                        const SDL_Rect r{c.points[0].x, c.points[0].y, c.points[1].x, c.points[1].y};
                        ours.drawRect(&r);
                        const double ax = (r.x - ox) * scale, ay = (r.y - oy) * scale;
                        const double bx = (r.x + r.w - ox) * scale, by = (r.y + r.h - oy) * scale;
                        path.move_to(ax + 1, ay + 0.5);
                        path.line_to(bx - 0.5, ay + 0.5);
                        path.line_to(bx - 0.5, by - 0.5);
                        path.line_to(ax + 0.5, by - 0.5);
                        path.line_to(ax + 0.5, ay + 0.5);
                    } else {
                        ours.drawLines(c.points.data(), int(c.points.size()));
                        for (size_t i = 0; i + 1 < c.points.size(); i += 2) {
                            const auto a = centre(c.points[i]), b = centre(c.points[i + 1]);
                            path.move_to(a.first, a.second);
                            path.line_to(b.first, b.second);
                        }
                    }
                    offscreenReferenceStroke(painter, path);
                    INFO(c.name << " at scale " << scale << ", alpha " << alpha
                                << (clipped ? ", clipped" : ""));
                    bool same = true;
                    for (int y = 0; same && y < surface->h; ++y)
                        same = std::memcmp(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch,
                                           &reference[size_t(y) * size_t(surface->pitch)],
                                           size_t(surface->w) * 4) == 0;
                    CHECK(same);
                }
            }
        }
    }
}

TEST_CASE("The off-screen gradient covers one more row and column and falls to zero", "[offscreen]") {
    OffscreenColourGuard guard;
    paint::OffScreen painter(0, 0, 20, 20);
    painter.clear();
    fl_color(10, 200, 50);
    const SDL_Rect r{2, 3, 5, 10};
    painter.fillGradientRect(&r);
    // Columns 2..7 and rows 3..13: one more each than the rectangle.
    CHECK(offscreenPixel(painter, 7, 13)[3] == 255);
    CHECK(offscreenPixel(painter, 8, 13) == kClearPixel);
    CHECK(offscreenPixel(painter, 7, 14) == kClearPixel);
    CHECK(offscreenPixel(painter, 1, 3) == kClearPixel);
    CHECK(offscreenPixel(painter, 2, 2) == kClearPixel);
    const auto topRow = offscreenPixel(painter, 4, 3), secondRow = offscreenPixel(painter, 4, 4);
    const auto lastRow = offscreenPixel(painter, 4, 13);
    CHECK(topRow == std::array<int, 4>{50, 200, 10, 255});
    CHECK(secondRow == std::array<int, 4>{50, 200, 10, 255});
    // Red 10 less 27 steps ends at 0; green falls by 16 less one step.
    CHECK(lastRow[2] == 0);
    CHECK(lastRow[1] == int(200 - 9 * 16.0f / 10));
    CHECK(lastRow[0] == 50);
    // The toolkit colour is left at the last row's.
    CHECK(fl_color() == ((0u << 24) | (uint32_t(lastRow[1]) << 16) | (50u << 8)));
}

TEST_CASE("Off-screen images: width-only comparison and quarter turns", "[offscreen][images]") {
    paint::OffScreen painter(0, 0, 20, 20);
    painter.clear();

    SECTION("the image's own width draws it at its size whatever the height") {
        painter.drawImageScaled(offscreenGridImage(3, 2), 1, 1, 3, 9);
        CHECK(offscreenGridCell(painter, 1, 1) == std::pair{0, 0});
        CHECK(offscreenGridCell(painter, 3, 2) == std::pair{2, 1});
        CHECK(offscreenPixel(painter, 1, 3) == kClearPixel);
        painter.drawImageScaled(offscreenGridImage(3, 2), 10, 10, 6, 4);
        CHECK(offscreenGridCell(painter, 15, 13) == std::pair{2, 1});
    }
    SECTION("half a turn of a 3 x 2 image") {
        painter.drawImageRotated(offscreenGridImage(3, 2), 0, 0, 180);
        CHECK(offscreenGridCell(painter, 0, 0) == std::pair{2, 1});
        CHECK(offscreenGridCell(painter, 2, 1) == std::pair{0, 0});
        CHECK(offscreenGridCell(painter, 2, 0) == std::pair{0, 1});
        CHECK(offscreenPixel(painter, 3, 0) == kClearPixel);
    }
    SECTION("-90 turns like 270, 450 like 90") {
        paint::OffScreen other(0, 0, 20, 20);
        other.clear();
        painter.drawImageRotated(offscreenGridImage(3, 2), 0, 0, -90);
        other.drawImageRotated(offscreenGridImage(3, 2), 0, 0, 270);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) CHECK(offscreenPixel(painter, x, y) == offscreenPixel(other, x, y));
        // 270: the source (i, j) goes to (j, w - 1 - i).
        CHECK(offscreenGridCell(painter, 1, 2) == std::pair{0, 1});
        CHECK(offscreenPixel(painter, 2, 0) == kClearPixel);
        painter.drawImageRotated(offscreenGridImage(3, 2), 10, 10, 450);
        // 90: (i, j) goes to (h - 1 - j, i).
        CHECK(offscreenGridCell(painter, 10, 10) == std::pair{0, 1});
        CHECK(offscreenGridCell(painter, 11, 12) == std::pair{2, 0});
    }
    SECTION("drawImage puts one image pixel on each device pixel at scale 2") {
        const adt::ValueRestorer<int> scale(Fl::pixel_scale, 2);
        paint::OffScreen doubled(0, 0, 10, 10);
        doubled.clear();
        doubled.drawImage(offscreenGridImage(3, 2), 2, 3);
        CHECK(offscreenGridCell(doubled, 4, 6) == std::pair{0, 0});
        CHECK(offscreenGridCell(doubled, 6, 7) == std::pair{2, 1});
        CHECK(offscreenPixel(doubled, 7, 7) == kClearPixel);
        doubled.drawImageRotated(offscreenGridImage(3, 2), 0, 8, 0);
        CHECK(offscreenGridCell(doubled, 5, 19) == std::pair{2, 1});
    }
}

TEST_CASE("Off-screen text is clipped, images are not", "[offscreen][text]") {
    OffscreenColourGuard guard;
    GlWindow::instance();
    fl_font(0, 14);
    fl_color(FL_BLACK);
    for (bool direct : {false, true}) {
        INFO("direct text " << direct);
        paint::OffScreen painter(0, 0, 60, 30);
        painter.directText = direct;
        painter.clear();
        painter.setClip(0, 0, 10, 30);
        painter.drawText("WWWWW", 5, 2, 20);
        painter.drawImage(offscreenGridImage(3, 2), 30, 2);
        int inkInside = 0, inkOutside = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 60; ++x) {
                if (x >= 30 && x < 33 && y >= 2 && y < 4) continue;
                if (offscreenPixel(painter, x, y)[3] == 0) continue;
                (x <= 10 ? inkInside : inkOutside)++;
            }
        CHECK(inkInside > 0);
        CHECK(inkOutside == 0);
        CHECK(offscreenGridCell(painter, 32, 3) == std::pair{2, 1});
        painter.clearClip();
        painter.clear();
        painter.drawText("WWWWW", 5, 2, 20);
        int inkRight = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 11; x < 60; ++x) inkRight += offscreenPixel(painter, x, y)[3] != 0;
        CHECK(inkRight > 0);
    }
}

namespace {

constexpr int kStrokeSceneSize = 120;

// The same strokes, arcs and pie on white, through one painter or the other.
struct StrokeScene {
    template <class Line, class Polyline, class Arc, class Pie>
    static void draw(Line line, Polyline polyline, Arc arc, Pie pie) {
        line(5, 5, 100, 5, 1.0);
        line(5, 12, 60, 40, 1.0);
        line(10, 50, 100, 50, 3.0);
        polyline(3.0);
        arc(60, 60, 50, 50, 30.0, 240.0);
        pie(20, 70, 30, 30, 45.0, 200.0);
    }
};

double offscreenPsnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = 0; i < a.size(); i += 4)
        for (int c = 0; c < 3; ++c, ++n) {
            const double d = double(a[i + size_t(c)]) - double(b[i + size_t(c)]);
            sum += d * d;
        }
    if (sum == 0) return 1000;
    return 10 * std::log10(255.0 * 255.0 / (sum / double(n)));
}

}  // namespace

TEST_CASE("Off-screen strokes and arcs match Cairo's", "[offscreen][peer]") {
    OffscreenColourGuard guard;
    const int size = kStrokeSceneSize;
    paint::OffScreen ours(0, 0, size, size);
    fl_color(FL_WHITE);
    const SDL_Rect all{0, 0, size, size};
    ours.fillRect(&all);
    fl_color(FL_BLACK);
    const SDL_Point spike[3] = {{20, 110}, {60, 80}, {100, 110}};
    StrokeScene::draw(
        [&](int x1, int y1, int x2, int y2, double width) {
            ours.lineWidth = width;
            ours.drawLine(x1, y1, x2, y2);
        },
        [&](double width) {
            ours.lineWidth = width;
            ours.drawPolyline(spike, 3);
        },
        [&](int x, int y, int w, int h, double start, double sweep) {
            ours.lineWidth = 2;
            ours.drawArc(x, y, w, h, start, sweep, false);
        },
        [&](int x, int y, int w, int h, double start, double sweep) { ours.drawArc(x, y, w, h, start, sweep, true); });

    std::vector<uint8_t> theirs(size_t(size * size * 4));
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(theirs.data(), CAIRO_FORMAT_ARGB32, size, size, size * 4);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr, 10);
    const double deg = M_PI / 180;
    StrokeScene::draw(
        [&](int x1, int y1, int x2, int y2, double width) {
            cairo_set_line_width(cr, width);
            cairo_move_to(cr, x1 + 0.5, y1 + 0.5);
            cairo_line_to(cr, x2 + 0.5, y2 + 0.5);
            cairo_stroke(cr);
        },
        [&](double width) {
            cairo_set_line_width(cr, width);
            for (const SDL_Point& p : spike) cairo_line_to(cr, p.x + 0.5, p.y + 0.5);
            cairo_stroke(cr);
        },
        [&](int x, int y, int w, int h, double start, double sweep) {
            const double rx = (w - 1) / 2.0, ry = (h - 1) / 2.0;
            cairo_set_line_width(cr, 2);
            cairo_arc_negative(cr, x + w / 2.0 + 0.5, y + h / 2.0 + 0.5, std::sqrt((rx * rx + ry * ry) / 2),
                               -start * deg, -(start + sweep) * deg);
            cairo_stroke(cr);
        },
        [&](int x, int y, int w, int h, double start, double sweep) {
            const double rx = (w - 1) / 2.0, ry = (h - 1) / 2.0;
            const double cx = x + w / 2.0 + 0.5, cy = y + h / 2.0 + 0.5;
            cairo_arc_negative(cr, cx, cy, std::sqrt((rx * rx + ry * ry) / 2), -start * deg, -(start + sweep) * deg);
            cairo_line_to(cr, cx, cy);
            cairo_close_path(cr);
            cairo_fill(cr);
        });
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);

    SDL_Surface* mine = ours.surface()->surface();
    std::vector<uint8_t> oursBytes(size_t(size * size * 4));
    for (int y = 0; y < size; ++y)
        std::memcpy(&oursBytes[size_t(y * size * 4)], static_cast<uint8_t*>(mine->pixels) + y * mine->pitch,
                    size_t(size * 4));
    const double db = offscreenPsnr(oursBytes, theirs);
    INFO("PSNR " << db << " dB");
    // Both rasterise exact coverage; Bézier flattening and blending
    // rounding differ slightly.
    CHECK(db > 30);
    // The square caps reach half a width past the ends: the 1-px line
    // covers columns 5..100 of row 5 and no more.
    CHECK(offscreenPixel(ours, 5, 5)[2] == 0);
    CHECK(offscreenPixel(ours, 100, 5)[2] == 0);
    CHECK(offscreenPixel(ours, 4, 5)[2] == 255);
    CHECK(offscreenPixel(ours, 101, 5)[2] == 255);
}

namespace {

constexpr int kOffscreenCardW = 200, kOffscreenCardH = 120;

// A widget-like scene rendered through a capture, then drawn as a texture.
void offscreenCard(adt::UniquePtr<paint::OffScreen>& holder) {
    {
        paint::OffScreenCapture capture(holder, 0, 0, kOffscreenCardW, kOffscreenCardH);
        paint::Painter& p = *paint::activePainter;
        fl_color(FL_WHITE);
        fl_rectf(0, 0, kOffscreenCardW, kOffscreenCardH);
        fl_color(0x4080FF00);
        const SDL_Rect band{5, 5, 90, 24};
        p.fillGradientRect(&band);
        fl_color(FL_BLACK);
        fl_font(0, 13);
        fl_draw("Вне экрана", 10, 22);
        fl_color(FL_DARK_RED);
        fl_line(105, 5, 195, 29);
        fl_color(FL_DARK_GREEN);
        p.drawArc(105, 35, 40, 40, 0, 270, true);
        fl_color(FL_BLUE);
        p.drawArc(150, 35, 40, 40, 90, 300, false);
        fl_color(FL_BLACK);
        const SDL_Rect frame{5, 35, 90, 40};
        p.drawRect(&frame);
        fl_set_alpha(128);
        fl_color(FL_RED);
        const SDL_Rect veil{20, 45, 60, 20};
        p.fillRect(&veil);
        fl_set_alpha(255);
        fl_color(FL_MAGENTA);
        auto* off = static_cast<paint::OffScreen*>(&p);
        off->fillAndOutlineTriangle(10, 85, 40, 85, 25, 110);
        off->drawCircleArc(50, 82, 14, true, 30, 120);
        off->drawCornerArc(8, true, 90, 90);
        off->drawArcInBox(85, 82, 30, 30, true, 0, 180);
        p.drawImage(offscreenGridImage(16, 16), 130, 85);
        p.drawImageRotated(offscreenGridImage(16, 8), 160, 85, 90);
        capture.end();
    }
    holder->drawTexture(0, 0);
}

}  // namespace

TEST_CASE("Off-screen card", "[offscreen][golden]") {
    OffscreenColourGuard guard;
    for (int scale : {1, 2}) {
        Frame frame(scale);
        adt::UniquePtr<paint::OffScreen> holder;
        offscreenCard(holder);
        const std::string png = frame.window.screenshot(0, 0, kOffscreenCardW, kOffscreenCardH);
        CHECK(compareGolden(goldenDir(), "offscreen_card_" + std::to_string(scale), png) == "");
    }
}
