// The software painter: the blending rule, clear, bottom-up buffers, clip
// boxes, serialized coverage and the two image helpers; anti-aliased
// triangles against Cairo's.
#include <SDL2/SDL_image.h>
#include <agg_path_storage.h>
#include <agg_scanline_storage_aa.h>
#include <cairo.h>
#include <unistd.h>
#include <catch2/catch.hpp>

#include <array>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "gui/gui_image_transform.h"
#include "gui/gui_painter.h"
#include "peer_util.h"

namespace {

using Pixel = std::array<int, 4>;  // B, G, R, A as in memory

// A block of 32-bit pixels, rows top-down, tightly packed.
struct Pixels {
    int width, height;
    std::vector<uint8_t> bytes;
    Pixels(int w, int h, Pixel fill = {0, 0, 0, 0}) : width(w), height(h), bytes(size_t(w) * size_t(h) * 4) {
        for (int i = 0; i < w * h; ++i)
            for (int c = 0; c < 4; ++c) bytes[size_t(i) * 4 + size_t(c)] = uint8_t(fill[size_t(c)]);
    }
    Pixel at(int x, int y) const {
        const uint8_t* p = &bytes[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    int stride() const { return width * 4; }
};

void addTriangle(gui::Painter& painter, double x1, double y1, double x2, double y2, double x3, double y3) {
    auto& ras = painter.rasterizer();
    ras.move_to_d(x1, y1);
    ras.line_to_d(x2, y2);
    ras.line_to_d(x3, y3);
    ras.close_polygon();
}

}  // namespace

TEST_CASE("Software painter blends by its four rules", "[software-painter]") {
    struct Case {
        Pixel colour;  // R, G, B, A given to the painter
        int cover;
        Pixel before;  // B, G, R, A in memory
        Pixel after;
    };
    const Case cases[] = {
        // Opaque colour at full cover replaces the pixel.
        {{200, 100, 50, 255}, 255, {10, 20, 30, 40}, {50, 100, 200, 255}},
        {{200, 100, 50, 255}, 255, {10, 20, 30, 0}, {50, 100, 200, 255}},
        // A transparent pixel takes the colour unmixed, the alpha carrying
        // alpha times cover.
        {{200, 100, 50, 128}, 255, {7, 8, 9, 0}, {50, 100, 200, 128}},
        {{200, 100, 50, 255}, 128, {7, 8, 9, 0}, {50, 100, 200, 128}},
        {{200, 100, 50, 0}, 255, {7, 8, 9, 0}, {50, 100, 200, 0}},
        // Cover 0 leaves a visible pixel alone, as does a transparent colour.
        {{200, 100, 50, 200}, 0, {1, 2, 3, 77}, {1, 2, 3, 77}},
        {{200, 100, 50, 0}, 255, {1, 2, 3, 77}, {1, 2, 3, 77}},
        // Mixing: alpha = rounded A*c/255; d + (s - d)*alpha/256; alpha
        // a + alpha - (a*alpha + 255)/256.
        {{200, 100, 0, 128}, 255, {100, 100, 100, 255}, {50, 100, 150, 255}},
        {{255, 255, 255, 255}, 128, {0, 0, 0, 255}, {127, 127, 127, 255}},
        {{255, 0, 0, 100}, 200, {0, 0, 0, 100}, {0, 0, 77, 147}},
        {{0, 0, 0, 1}, 255, {255, 255, 255, 255}, {254, 254, 254, 255}},
        {{10, 20, 30, 254}, 255, {255, 255, 255, 1}, {31, 21, 11, 254}},
    };
    for (const Case& c : cases) {
        Pixels px(1, 1, c.before);
        gui::Painter painter(px.bytes.data(), 1, 1, 4);
        painter.blendBar(0, 0, 0, 0,
                         agg::rgba8(unsigned(c.colour[0]), unsigned(c.colour[1]), unsigned(c.colour[2]),
                                    unsigned(c.colour[3])),
                         uint8_t(c.cover));
        INFO("colour " << c.colour[0] << "," << c.colour[1] << "," << c.colour[2] << "," << c.colour[3]
                       << " cover " << c.cover);
        CHECK(px.at(0, 0) == c.after);
        // The span path blends the same way as the bar path.
        Pixels span(1, 1, c.before);
        gui::Painter spanPainter(span.bytes.data(), 1, 1, 4);
        const agg::int8u cover = agg::int8u(c.cover);
        spanPainter.pixelFormat().blend_solid_hspan(0, 0, 1,
                                                    agg::rgba8(unsigned(c.colour[0]), unsigned(c.colour[1]),
                                                               unsigned(c.colour[2]), unsigned(c.colour[3])),
                                                    &cover);
        CHECK(span.at(0, 0) == c.after);
    }
}

TEST_CASE("Software painter clears to transparent white", "[software-painter]") {
    Pixels one(1, 1, {1, 2, 3, 4});
    gui::Painter(one.bytes.data(), 1, 1, 4).clear();
    CHECK(one.bytes == std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x00});

    // Only width pixels of each row: the row's padding is not the painter's.
    std::vector<uint8_t> padded(3 * 12, 0x55);
    gui::Painter painter(padded.data(), 2, 3, 12);
    painter.addClipBox(0, 0, 0, 0);  // clip boxes are ignored
    painter.clear();
    for (int y = 0; y < 3; ++y) {
        CHECK(std::vector<uint8_t>(padded.begin() + 12 * y, padded.begin() + 12 * y + 8) ==
              std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0});
        CHECK(std::vector<uint8_t>(padded.begin() + 12 * y + 8, padded.begin() + 12 * y + 12) ==
              std::vector<uint8_t>(4, 0x55));
    }
}

TEST_CASE("Rendering blends runs of one coverage as the pixel-by-pixel sweep does", "[software-painter]") {
    // A large shape has long inside runs that render() blends as one span
    // each; AGG's unpacked scanline hands every pixel over with its own
    // coverage. Both must leave the same bytes, over transparent, opaque
    // and translucent pixels, inside and across clip boxes.
    const int w = 97, h = 61;
    Pixels start(w, h);
    std::mt19937 random(777);
    for (uint8_t& b : start.bytes) b = uint8_t(random());
    for (int i = 0; i < w * h; ++i)
        if (i % 5 == 0) start.bytes[size_t(i) * 4 + 3] = i % 10 == 0 ? 0 : 255;
    for (int alpha : {255, 200, 77}) {
        for (bool clipped : {false, true}) {
            Pixels runs = start, pixels = start;
            auto draw = [&](Pixels& target, bool byRuns) {
                gui::Painter painter(target.bytes.data(), w, h, target.stride());
                if (clipped) {
                    painter.addClipBox(5, 3, 60, 40);
                    painter.addClipBox(50, 20, 90, 58);
                }
                painter.setColor(uint8_t(30), uint8_t(140), uint8_t(220), uint8_t(alpha));
                addTriangle(painter, -4.3, 2.6, 101.2, 17.9, 20.4, 66.1);
                addTriangle(painter, 10.5, 10.5, 80.25, 12.75, 40.0, 50.0);
                if (byRuns) {
                    painter.render();
                } else {
                    agg::scanline32_u8 scanline;
                    agg::render_scanlines(painter.rasterizer(), scanline, painter.solidRenderer());
                }
            };
            draw(runs, true);
            draw(pixels, false);
            INFO("alpha " << alpha << (clipped ? ", clipped" : ""));
            CHECK(runs.bytes == pixels.bytes);
            CHECK(runs.bytes != start.bytes);
        }
    }
}

TEST_CASE("A bottom-up buffer gets the same picture", "[software-painter]") {
    const int w = 23, h = 17;
    Pixels topDown(w, h), bottomUp(w, h);
    auto draw = [&](uint8_t* base, int stride) {
        gui::Painter painter(base, w, h, stride);
        painter.clear();
        painter.setColor(0.8, 0.2, 0.1, 0.7);
        addTriangle(painter, 1.3, 2.2, 20.5, 4.7, 6.1, 15.9);
        painter.render();
        painter.blendBar(2, 1, 5, 3, agg::rgba8(0, 0, 255, 255), 255);
    };
    draw(topDown.bytes.data(), topDown.stride());
    draw(bottomUp.bytes.data(), -bottomUp.stride());
    // Row 0 of the bottom-up buffer is the one at the highest address.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) REQUIRE(topDown.at(x, y) == bottomUp.at(x, h - 1 - y));
    CHECK(topDown.at(3, 2) == Pixel{255, 0, 0, 255});
    CHECK(topDown.at(10, 6)[2] > 150);
}

TEST_CASE("Clip boxes of the software painter", "[software-painter]") {
    // Half-black over opaque white: 127 after one blend, 63 after two.
    const agg::rgba8 halfBlack(0, 0, 0, 128);
    auto run = [&](auto addBoxes) {
        Pixels px(4, 4, {255, 255, 255, 255});
        gui::Painter painter(px.bytes.data(), 4, 4, 16);
        addBoxes(painter);
        painter.blendBar(0, 0, 3, 3, halfBlack, 255);
        return px;
    };
    SECTION("no box: the whole buffer") {
        Pixels px = run([](gui::Painter&) {});
        CHECK(px.at(0, 0)[0] == 127);
        CHECK(px.at(3, 3)[0] == 127);
    }
    SECTION("two equal boxes blend their span twice") {
        Pixels px = run([](gui::Painter& p) {
            p.addClipBox(1, 1, 2, 2);
            p.addClipBox(1, 1, 2, 2);
        });
        CHECK(px.at(1, 1)[0] == 63);
        CHECK(px.at(2, 2)[0] == 63);
        CHECK(px.at(0, 0)[0] == 255);
        CHECK(px.at(3, 1)[0] == 255);
    }
    SECTION("a reversed box is normalised, not dropped") {
        Pixels px = run([](gui::Painter& p) { p.addClipBox(2, 2, 1, 1); });
        CHECK(px.at(1, 1)[0] == 127);
        CHECK(px.at(2, 2)[0] == 127);
        CHECK(px.at(0, 0)[0] == 255);
    }
    SECTION("a box outside the buffer is dropped; one across its edge is cut") {
        Pixels px = run([](gui::Painter& p) {
            p.addClipBox(10, 10, 20, 20);
            p.addClipBox(-5, 2, 0, 9);
        });
        CHECK(px.at(0, 2)[0] == 127);
        CHECK(px.at(0, 3)[0] == 127);
        CHECK(px.at(0, 1)[0] == 255);
        CHECK(px.at(1, 2)[0] == 255);
    }
    SECTION("resetClip makes the clip the whole buffer again") {
        Pixels px = run([](gui::Painter& p) {
            p.addClipBox(1, 1, 1, 1);
            p.resetClip();
        });
        CHECK(px.at(0, 0)[0] == 127);
    }
}

TEST_CASE("Serialized coverage draws at a rounded offset in its colour", "[software-painter]") {
    // A 2 x 1 rectangle's coverage at (0, 0), as the glyph caches keep it.
    Pixels scratch(4, 4);
    gui::Painter source(scratch.bytes.data(), 4, 4, 16);
    auto& ras = source.rasterizer();
    ras.move_to_d(0, 0);
    ras.line_to_d(2, 0);
    ras.line_to_d(2, 1);
    ras.line_to_d(0, 1);
    ras.close_polygon();
    agg::scanline_storage_aa8 storage;
    agg::render_scanlines(ras, source.scanline(), storage);
    std::vector<uint8_t> serialized(storage.byte_size());
    storage.serialize(serialized.data());

    struct Case {
        double x, y;
        int left, top;
    };
    // Half away from zero: 2.5 -> 3, -0.5 -> -1 (off the top), 1.4 -> 1.
    for (const Case& c : {Case{2.5, 1.4, 3, 1}, Case{0.49, 2.5, 0, 3}, Case{1.5, -0.5, 2, -1}}) {
        Pixels px(6, 4);
        gui::Painter painter(px.bytes.data(), 6, 4, 24);
        painter.drawCoverage(c.x, c.y, serialized.data(), unsigned(serialized.size()), 10, 20, 30, 255);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool inside = y == c.top && (x == c.left || x == c.left + 1);
                INFO(c.x << "," << c.y << " pixel " << x << "," << y);
                CHECK(px.at(x, y) == (inside ? Pixel{30, 20, 10, 255} : Pixel{0, 0, 0, 0}));
            }
    }
}

namespace {

SDL_Surface* makeSurface(int w, int h, int bytes) {
    if (bytes == 3) return SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_BGR24);
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
}

// B, G, R, A (A 255 for 24-bit) of a surface pixel.
Pixel surfacePixel(SDL_Surface* s, int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    return {p[0], p[1], p[2], s->format->BytesPerPixel == 4 ? p[3] : 255};
}

void setSurfacePixel(SDL_Surface* s, int x, int y, Pixel v) {
    uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    for (int c = 0; c < s->format->BytesPerPixel; ++c) p[c] = uint8_t(v[size_t(c)]);
}

struct FreeSurfaces {
    std::vector<SDL_Surface*> list;
    ~FreeSurfaces() {
        for (SDL_Surface* s : list) SDL_FreeSurface(s);
    }
    SDL_Surface* add(SDL_Surface* s) {
        list.push_back(s);
        return s;
    }
};

}  // namespace

TEST_CASE("transformImage turns and scales an image into a 32-bit surface", "[software-painter]") {
    FreeSurfaces surfaces;
    SDL_Surface* source = surfaces.add(makeSurface(2, 2, 4));
    const Pixel colours[4] = {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {0, 255, 255, 255}};
    for (int i = 0; i < 4; ++i) setSurfacePixel(source, i % 2, i / 2, colours[i]);

    SECTION("angle 0 and scales 1 copy the source centred, shifted by the offsets") {
        SDL_Surface* dest = surfaces.add(makeSurface(6, 6, 4));
        SDL_FillRect(dest, nullptr, 0);
        gui::transformImage(source, dest, 1, 1, 0, 0, 0, 0, 1, 0, 6, 6, false);
        // Destination (X, Y) samples source (X - 2 + 1, Y - 2).
        CHECK(surfacePixel(dest, 1, 2) == colours[0]);
        CHECK(surfacePixel(dest, 2, 2) == colours[1]);
        CHECK(surfacePixel(dest, 1, 3) == colours[2]);
        CHECK(surfacePixel(dest, 2, 3) == colours[3]);
        CHECK(surfacePixel(dest, 4, 4)[3] == 0);
    }
    SECTION("with background: opaque background, then nearest samples") {
        SDL_Surface* dest = surfaces.add(makeSurface(4, 4, 4));
        SDL_FillRect(dest, nullptr, 0);
        gui::transformImage(source, dest, 1, 1, 0, 10, 20, 30, 0, 0, 4, 4, true);
        CHECK(surfacePixel(dest, 0, 0) == Pixel{30, 20, 10, 255});
        CHECK(surfacePixel(dest, 1, 1) == colours[0]);
        CHECK(surfacePixel(dest, 2, 2) == colours[3]);
        CHECK(surfacePixel(dest, 3, 3) == Pixel{30, 20, 10, 255});
    }
    SECTION("a half turn maps the corners across") {
        SDL_Surface* dest = surfaces.add(makeSurface(2, 2, 4));
        gui::transformImage(source, dest, 1, 1, M_PI, 0, 0, 0, 0, 0, 2, 2, true);
        CHECK(surfacePixel(dest, 0, 0) == colours[3]);
        CHECK(surfacePixel(dest, 1, 1) == colours[0]);
    }
    SECTION("the rasterizer's clip box limits the drawing") {
        SDL_Surface* dest = surfaces.add(makeSurface(2, 2, 4));
        SDL_FillRect(dest, nullptr, 0);
        gui::transformImage(source, dest, 1, 1, 0, 0, 0, 0, 0, 0, 1, 2, false);
        CHECK(surfacePixel(dest, 0, 1) == colours[2]);
        CHECK(surfacePixel(dest, 1, 1) == Pixel{0, 0, 0, 0});
    }
    SECTION("scale 0 or a missing surface draws nothing") {
        SDL_Surface* dest = surfaces.add(makeSurface(2, 2, 4));
        SDL_FillRect(dest, nullptr, 0x11223344);
        gui::transformImage(source, dest, 0, 1, 0, 0, 0, 0, 0, 0, 2, 2, true);
        gui::transformImage(source, dest, 1, 1e-13, 0, 0, 0, 0, 0, 0, 2, 2, true);
        gui::transformImage(nullptr, dest, 1, 1, 0, 0, 0, 0, 0, 0, 2, 2, true);
        gui::transformImage(source, nullptr, 1, 1, 0, 0, 0, 0, 0, 0, 2, 2, true);
        CHECK(surfacePixel(dest, 0, 0) == Pixel{0x44, 0x33, 0x22, 0x11});
    }
}

TEST_CASE("scaleImageOnBackground resamples a 24-bit image", "[software-painter]") {
    FreeSurfaces surfaces;
    SDL_Surface* source = surfaces.add(makeSurface(3, 2, 3));
    std::mt19937 random(7);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            setSurfacePixel(source, x, y,
                            {int(random() % 256), int(random() % 256), int(random() % 256), 255});
    SECTION("the filter is AGG's cubic B-spline: a dot spreads 4:1 per axis") {
        SDL_Surface* dot = surfaces.add(makeSurface(5, 5, 3));
        SDL_FillRect(dot, nullptr, 0);
        setSurfacePixel(dot, 2, 2, {255, 255, 255, 255});
        SDL_Surface* dest = surfaces.add(makeSurface(5, 5, 3));
        gui::scaleImageOnBackground(dot, dest, 1.0, 0, 0, 0);
        // Weights 4/6 at the centre tap and 1/6 at its neighbours.
        CHECK(std::abs(surfacePixel(dest, 2, 2)[0] - 113) <= 1);
        CHECK(std::abs(surfacePixel(dest, 1, 2)[0] - 28) <= 1);
        CHECK(std::abs(surfacePixel(dest, 3, 1)[0] - 7) <= 1);
        CHECK(surfacePixel(dest, 0, 2)[0] == 0);
    }
    SECTION("an even colour stays even inside, darkening where taps fall outside") {
        SDL_Surface* flat = surfaces.add(makeSurface(8, 8, 3));
        SDL_FillRect(flat, nullptr, SDL_MapRGB(flat->format, 200, 100, 50));
        SDL_Surface* dest = surfaces.add(makeSurface(4, 4, 3));
        gui::scaleImageOnBackground(flat, dest, 0.5, 0, 0, 0);
        const Pixel inside = surfacePixel(dest, 1, 1);
        CHECK(std::abs(inside[2] - 200) <= 2);
        CHECK(std::abs(inside[1] - 100) <= 2);
        CHECK(surfacePixel(dest, 0, 0)[2] < inside[2]);
    }
    SECTION("scale 0, another depth or a missing surface leaves the destination") {
        SDL_Surface* dest = surfaces.add(makeSurface(3, 2, 3));
        SDL_FillRect(dest, nullptr, SDL_MapRGB(dest->format, 9, 9, 9));
        gui::scaleImageOnBackground(source, dest, 0, 1, 2, 3);
        gui::scaleImageOnBackground(nullptr, dest, 1, 1, 2, 3);
        gui::scaleImageOnBackground(surfaces.add(makeSurface(3, 2, 4)), dest, 1, 1, 2, 3);
        CHECK(surfacePixel(dest, 0, 0) == Pixel{9, 9, 9, 255});
    }
}

namespace {

struct Triangle {
    double x[3], y[3];
    uint8_t r, g, b, a;
};

std::vector<Triangle> randomTriangles(int count, int size, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> pos(0, size), delta(-40, 40);
    std::vector<Triangle> list;
    for (int i = 0; i < count; ++i) {
        Triangle t;
        t.x[0] = pos(random);
        t.y[0] = pos(random);
        for (int k = 1; k < 3; ++k) {
            t.x[k] = t.x[0] + delta(random);
            t.y[k] = t.y[0] + delta(random);
        }
        t.r = uint8_t(random());
        t.g = uint8_t(random());
        t.b = uint8_t(random());
        t.a = uint8_t(96 + random() % 160);
        list.push_back(t);
    }
    return list;
}

// Opaque B, G, R, A pixels as a PNG file.
void savePicture(const std::string& path, Pixels& px) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.bytes.data(), px.width, px.height, 32, px.stride(),
                                                        SDL_PIXELFORMAT_ARGB8888);
    REQUIRE(s);
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

}  // namespace

TEST_CASE("Anti-aliased triangles match Cairo's", "[software-painter][peer]") {
    int status = 0;
    guitest::runCommand("compare -version >/dev/null 2>&1", &status);
    if (status != 0) {
        if (guitest::runningInCi()) FAIL("ImageMagick's compare is not installed");
        WARN("ImageMagick's compare is missing; Cairo comparison skipped");
        return;
    }
    const int size = 240;
    const std::vector<Triangle> triangles = randomTriangles(60, size, 99);

    Pixels ours(size, size, {255, 255, 255, 255});
    {
        gui::Painter painter(ours.bytes.data(), size, size, ours.stride());
        for (const Triangle& t : triangles) {
            painter.setColor(t.r, t.g, t.b, t.a);
            addTriangle(painter, t.x[0], t.y[0], t.x[1], t.y[1], t.x[2], t.y[2]);
            painter.render();
        }
    }

    Pixels theirs(size, size);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(theirs.bytes.data(), CAIRO_FORMAT_ARGB32,
                                                                   size, size, theirs.stride());
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (const Triangle& t : triangles) {
        cairo_set_source_rgba(cr, t.r / 255.0, t.g / 255.0, t.b / 255.0, t.a / 255.0);
        cairo_move_to(cr, t.x[0], t.y[0]);
        cairo_line_to(cr, t.x[1], t.y[1]);
        cairo_line_to(cr, t.x[2], t.y[2]);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);

    char dir[] = "/tmp/orvo_cairo_XXXXXX";
    REQUIRE(mkdtemp(dir));
    const std::string a = std::string(dir) + "/ours.png", b = std::string(dir) + "/cairo.png";
    savePicture(a, ours);
    savePicture(b, theirs);
    const std::string psnr = guitest::runCommand("compare -metric PSNR '" + a + "' '" + b + "' null: 2>&1");
    std::remove(a.c_str());
    std::remove(b.c_str());
    rmdir(dir);
    INFO("compare -metric PSNR: " << psnr);
    const double db = psnr.rfind("inf", 0) == 0 ? 1000 : std::atof(psnr.c_str());
    // Both rasterise exact area coverage; what differs is rounding of the
    // blend (straight alpha here, premultiplied there).
    CHECK(db > 40);
}

TEST_CASE("Runs of one colour blend exactly as the per-pixel rule", "[software-painter]") {
    // The run is done four pixels at a time where the machine allows it;
    // every byte must come out as blendPixel makes it, transparent pixels
    // and the edges of the value ranges included.
    std::mt19937 random(12345);
    const int edges[] = {0, 1, 2, 127, 128, 254, 255};
    auto pick = [&]() { return random() % 3 == 0 ? edges[random() % 7] : int(random() % 256); };
    for (int round = 0; round < 20000; ++round) {
        const unsigned r = unsigned(pick()), g = unsigned(pick()), b = unsigned(pick()), a = unsigned(pick());
        const unsigned cover = unsigned(pick());
        const unsigned len = 1 + random() % 11;
        std::vector<uint8_t> run(len * 4), expected(len * 4);
        for (unsigned i = 0; i < len * 4; ++i) run[i] = uint8_t(pick());
        // Some pixels fully transparent, some opaque.
        for (unsigned i = 0; i < len; ++i)
            if (random() % 4 == 0) run[i * 4 + 3] = random() % 2 ? 0 : 255;
        expected = run;
        for (unsigned i = 0; i < len; ++i) gui::blendPixel(&expected[i * 4], r, g, b, a, cover);
        gui::blendRun(run.data(), len, r, g, b, a, cover);
        if (run != expected) {
            INFO("colour " << r << "," << g << "," << b << "," << a << " cover " << cover << " length "
                           << len);
            REQUIRE(run == expected);
        }
    }
}
