// The scrollable image view: zoom steps and their limits, zoom to fit, the
// wheel, rubber-band selections kept in source pixels through zoom and
// scroll, the handles, crop and restore, PNG encoding of images that do
// not compress, the surface operations, and the view's look as goldens.
#include <catch2/catch.hpp>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "gui/image_view.h"
#include "gui/image_view_surface.h"
#include "gui_test_util.h"
#include "image_view_test_util.h"
#include "toolkit_fixture.h"
#include "tools/sdl_allocation_limit.h"

using namespace guitest;
using gui::ScrollableImage;

namespace {

constexpr int kViewImageW = 120;
constexpr int kViewImageH = 80;

// A view of the gradient picture at (0, 0, w, h), laid out.
std::unique_ptr<ScrollableImage> gradientView(int w = 300, int h = 200) {
    const std::string png = viewPng(kViewImageW, kViewImageH, viewGradient(kViewImageW, kViewImageH));
    REQUIRE_FALSE(png.empty());
    auto view = std::make_unique<ScrollableImage>(bufferOf(png));
    view->resize(0, 0, w, h);
    view->layout();
    return view;
}

std::vector<int> selectionPixels(const ScrollableImage& view) {
    const auto* s = view.selection();
    return {s->left(), s->top(), s->right(), s->bottom()};
}

std::vector<int> frameRect(const ScrollableImage& view) {
    const auto* s = view.selection();
    return {s->x(), s->y(), s->w(), s->h()};
}

// The frame's rectangle computed from its pixels at the view's zoom and
// scroll.
std::vector<int> expectedFrame(const ScrollableImage& view) {
    const gui::ImageScale s = view.host()->imageScale();
    const auto* f = view.selection();
    const int l = view.hostToWindowX(int(std::lround(f->left() * s.horizontalScale)) + 50);
    const int t = view.hostToWindowY(int(std::lround(f->top() * s.verticalScale)) + 50);
    const int r = view.hostToWindowX(int(std::lround(f->right() * s.horizontalScale)) + 50);
    const int b = view.hostToWindowY(int(std::lround(f->bottom() * s.verticalScale)) + 50);
    return {l, t, r - l, b - t};
}

// The source pixels of rows and columns of a picture.
std::vector<uint8_t> subPicture(const std::vector<uint8_t>& rgba, int w, int x, int y, int cw, int ch) {
    std::vector<uint8_t> out;
    for (int r = y; r < y + ch; ++r)
        out.insert(out.end(), rgba.begin() + (size_t(r) * w + x) * 4, rgba.begin() + (size_t(r) * w + x + cw) * 4);
    return out;
}

}  // namespace

TEST_CASE("Zoom steps stop at the limits; zoom to fit never goes below 0.1", "[image-view]") {
    ToolkitState state;
    SECTION("40 steps in reach 5.0 as doubles add up, a 41st does nothing") {
        auto view = gradientView();
        for (int i = 0; i < 40; ++i) view->zoomIn();
        CHECK(view->host()->imageScale().horizontalScale == 4.999999999999999);
        CHECK(view->host()->imageScale().verticalScale == 4.999999999999999);
        view->zoomIn();
        CHECK(view->host()->imageScale().horizontalScale == 4.999999999999999);
        // The host is the scaled image and its margins.
        CHECK(view->host()->w() == 599 + 100);
        CHECK(view->host()->h() == 399 + 100);
    }
    SECTION("8 steps out reach 0.2, a 9th does nothing") {
        auto view = gradientView();
        for (int i = 0; i < 8; ++i) view->zoomOut();
        CHECK(view->host()->imageScale().horizontalScale == 0.20000000000000015);
        view->zoomOut();
        CHECK(view->host()->imageScale().verticalScale == 0.20000000000000015);
        CHECK(view->host()->w() == 24 + 100);
    }
    SECTION("a host smaller than the area both ways keeps its zoom") {
        auto view = gradientView();
        view->zoomToFit(1000, 1000);
        CHECK(view->host()->imageScale().horizontalScale == 1.0);
    }
    SECTION("a tiny area gives 0.1 and lowers the limit") {
        auto view = gradientView();
        view->zoomToFit(10, 10);
        CHECK(view->host()->imageScale().horizontalScale == 0.1);
        CHECK(view->host()->imageScale().verticalScale == 0.1);
        CHECK(view->host()->minScale() == 0.1);
        CHECK(view->host()->w() == 12 + 100);
    }
    SECTION("a fit after zooming in: each axis the area over the host") {
        auto view = gradientView();
        view->zoomIn();
        view->zoomIn();
        // The host is 244 x 196 at 1.2.
        view->zoomToFit(220, 180);
        CHECK(view->host()->imageScale().horizontalScale == 220.0 / 244);
        CHECK(view->host()->imageScale().verticalScale == 180.0 / 196);
    }
    SECTION("the scaled copy is built once per zoom and is the scaled size") {
        auto view = gradientView();
        view->zoomIn();
        CHECK_FALSE(view->host()->scaledCacheValid());
        auto shown = view->host()->displayedSurface();
        REQUIRE(shown);
        CHECK(shown->width() == 132);
        CHECK(shown->height() == 88);
        CHECK(view->host()->scaledCacheValid());
        CHECK(view->host()->displayedSurface().get() == shown.get());
        view->zoomOut();
        // At 1.0 the source itself is shown.
        CHECK(view->host()->displayedSurface().get() == view->host()->sourceSurface().get());
    }
}

TEST_CASE("A plain wheel neither scrolls nor zooms; Ctrl+wheel zooms", "[image-view]") {
    ToolkitState state;
    // Smaller than the host, so it could scroll.
    auto view = gradientView(100, 100);
    REQUIRE(view->isVertScrollable());
    const int pos = view->vertPos();
    CHECK(sendViewWheel(*view, 1, 0) == 1);
    CHECK(sendViewWheel(*view, -1, 0) == 1);
    CHECK(view->vertPos() == pos);
    CHECK(view->host()->imageScale().horizontalScale == 1.0);
    CHECK(sendViewWheel(*view, -1, FL_CTRL) == 1);
    CHECK(view->host()->imageScale().horizontalScale == Approx(1.1));
    CHECK(sendViewWheel(*view, 1, FL_CTRL) == 1);
    CHECK(view->host()->imageScale().horizontalScale == Approx(1.0));
    // Shift or Alt with Ctrl is not a zoom.
    CHECK(sendViewWheel(*view, -1, FL_CTRL | FL_SHIFT) == 1);
    CHECK(view->host()->imageScale().horizontalScale == Approx(1.0));
    CHECK(view->vertPos() == pos);
}

TEST_CASE("Rubber-band selections, handles, crop and restore", "[image-view]") {
    ToolkitState state;
    auto view = gradientView();
    ViewSignalCounter signals(*view);
    // The 220 x 180 host is centred: the image starts at (90, 60).
    REQUIRE(view->host()->x() == 40);
    REQUIRE(view->host()->y() == 10);

    SECTION("a 4 x 4 band makes no selection; only the push's clearing is signalled") {
        dragViewBand(*view, 100, 70, 104, 74);
        CHECK_FALSE(view->selectionShown());
        CHECK_FALSE(view->selection()->visible());
        CHECK(signals.selectionChanges == 1);
        CHECK(view->selectionState() == 0);
    }
    SECTION("a band selects its source pixels, in either drag direction") {
        dragViewBand(*view, 150, 110, 100, 70);
        REQUIRE(view->selectionShown());
        CHECK(view->selectionState() == 0x05);
        CHECK(selectionPixels(*view) == std::vector<int>{10, 10, 60, 50});
        CHECK(frameRect(*view) == std::vector<int>{100, 70, 50, 40});
        CHECK(signals.selectionChanges == 2);
        for (int i = 0; i < ScrollableImage::kHandleCount; ++i) CHECK(view->selection()->handleAt(i)->visible());
        const gui::ImageMargins m = view->selectionMargins();
        CHECK(m.left == Approx(10.0 / 120));
        CHECK(m.right == Approx(60.0 / 120));
        CHECK(m.bottom == Approx(30.0 / 80));
    }
    SECTION("the selection keeps its source pixels through zoom and scroll") {
        dragViewBand(*view, 100, 70, 150, 110);
        for (int i = 0; i < 10; ++i) view->zoomIn();
        CHECK(selectionPixels(*view) == std::vector<int>{10, 10, 60, 50});
        CHECK(frameRect(*view) == expectedFrame(*view));
        CHECK(view->selection()->w() == 100);
        // The 340 x 260 host now scrolls in the 300 x 200 view.
        REQUIRE(view->isHorzScrollable());
        view->scrollHorzTo(40);
        view->doVertScrollEx(60, gui::Scrollable::Push::NONE);
        CHECK(view->horzPos() == 40);
        CHECK(view->vertPos() == 60);
        CHECK(view->host()->x() == -40);
        CHECK(view->host()->y() == -60);
        CHECK(selectionPixels(*view) == std::vector<int>{10, 10, 60, 50});
        CHECK(frameRect(*view) == expectedFrame(*view));
        CHECK(view->selection()->x() == -40 + 50 + 20);
        // Back to 1.0: the relative scroll stays, the frame follows.
        for (int i = 0; i < 10; ++i) view->zoomOut();
        CHECK(frameRect(*view) == std::vector<int>{100, 70, 50, 40});
    }
    SECTION("a click with a mandatory selection selects the whole image") {
        view->setSelectionMandatory(true);
        dragViewBand(*view, 100, 70, 100, 70);
        REQUIRE(view->selectionShown());
        CHECK(selectionPixels(*view) == std::vector<int>{0, 0, 120, 80});
        CHECK(frameRect(*view) == std::vector<int>{90, 60, 120, 80});
        // Escape keeps a mandatory selection.
        CHECK(sendViewKey(*view, FL_Escape, 0) == 1);
        CHECK(view->selectionShown());
    }
    SECTION("Escape clears a selection and says so") {
        dragViewBand(*view, 100, 70, 150, 110);
        CHECK(sendViewKey(*view, FL_Escape, 0) == 1);
        CHECK_FALSE(view->selectionShown());
        CHECK_FALSE(view->selection()->handleAt(0)->visible());
        CHECK(signals.selectionChanges == 3);
        // C without Ctrl is taken too; other keys are not.
        CHECK(sendViewKey(*view, 'c', 0) == 1);
        CHECK(sendViewKey(*view, 'x', 0) == 0);
    }
    SECTION("margins place the selection at any zoom") {
        view->zoomIn();
        view->zoomIn();
        view->setSelectionMargins({0.25, 0.25, 0.25, 0.25});
        REQUIRE(view->selectionShown());
        CHECK(selectionPixels(*view) == std::vector<int>{30, 20, 90, 60});
        CHECK(frameRect(*view) == expectedFrame(*view));
        CHECK(signals.selectionChanges == 1);
        // Too small a rectangle is refused.
        view->setSelectionMargins({0.5, 0.5, 0.49, 0.49});
        CHECK(selectionPixels(*view) == std::vector<int>{30, 20, 90, 60});
    }
    SECTION("a handle released where it was pressed keeps the selection") {
        dragViewBand(*view, 100, 70, 150, 110);
        for (int i : {0, 4, 7}) {
            gui::Hotbox* h = view->selection()->handleAt(i);
            const int cx = h->x() + 3, cy = h->y() + 3;
            Fl::e_x = cx;
            Fl::e_y = cy;
            Fl::e_state = FL_BUTTON1;
            h->handle(FL_PUSH);
            h->handle(FL_RELEASE);
            Fl::e_state = 0;
            CHECK(selectionPixels(*view) == std::vector<int>{10, 10, 60, 50});
        }
        // The bottom-right handle dragged 10 right and 5 down.
        gui::Hotbox* h = view->selection()->handleAt(gui::Hotbox::kBottomRight);
        Fl::e_x = h->x() + 3;
        Fl::e_y = h->y() + 3;
        Fl::e_state = FL_BUTTON1;
        h->handle(FL_PUSH);
        Fl::e_x += 10;
        Fl::e_y += 5;
        h->handle(FL_DRAG);
        h->handle(FL_RELEASE);
        Fl::e_state = 0;
        CHECK(selectionPixels(*view) == std::vector<int>{10, 10, 70, 55});
        CHECK(frameRect(*view) == expectedFrame(*view));
    }
    SECTION("crop resets the zoom; restore brings the whole image back") {
        dragViewBand(*view, 100, 70, 150, 110);
        view->zoomIn();
        view->cropToSelection();
        CHECK(view->host()->imageScale().horizontalScale == 1.0);
        CHECK(view->host()->imageScale().verticalScale == 1.0);
        CHECK(view->host()->imageWidth() == 50);
        CHECK(view->host()->imageHeight() == 40);
        CHECK(view->host()->w() == 150);
        CHECK(view->selectionState() == 0x02);
        CHECK_FALSE(view->selection()->visible());
        CHECK(signals.crops == 1);
        // Without a selection the whole (cropped) image is encoded.
        Picture got;
        REQUIRE(decodePng(bytesOf(view->selectedImagePng()), got));
        CHECK(got.width == 50);
        CHECK(got.rgba == subPicture(viewGradient(kViewImageW, kViewImageH), kViewImageW, 10, 10, 50, 40));
        // A selection in the crop is clamped to the crop.
        dragViewBand(*view, 0, 0, 299, 199);
        CHECK(selectionPixels(*view) == std::vector<int>{0, 0, 50, 40});
        view->restoreImage();
        CHECK(view->host()->imageWidth() == kViewImageW);
        CHECK(view->selectionState() == 0);
        CHECK(signals.restores == 1);
    }
    SECTION("with a selection only its pixels are encoded") {
        dragViewBand(*view, 100, 70, 150, 110);
        Picture got;
        REQUIRE(decodePng(bytesOf(view->selectedImagePng()), got));
        CHECK(got.width == 50);
        CHECK(got.height == 40);
        CHECK(got.rgba == subPicture(viewGradient(kViewImageW, kViewImageH), kViewImageW, 10, 10, 50, 40));
    }
}

TEST_CASE("An image narrower than the view stays centred while it scrolls vertically", "[image-view]") {
    ToolkitState state;
    auto view = gradientView(300, 100);
    REQUIRE(view->isVertScrollable());
    REQUIRE_FALSE(view->isHorzScrollable());
    CHECK(view->host()->x() == 40);
    view->doVertScrollEx(80, gui::Scrollable::Push::NONE);
    CHECK(view->vertPos() == 80);
    CHECK(view->relVertScrollPos() == 1.0);
    CHECK(view->host()->x() == 40);
    CHECK(view->host()->y() == -80);
    // The relative position survives a resize.
    view->resize(0, 0, 300, 140);
    CHECK(view->vertPos() == 40);
}

TEST_CASE("Surface operations: conversion, scaling, crops, margins", "[image-view][surface]") {
    using namespace gui::surface;
    SurfacePtr src = gui::SdlSurface::wrap(SDL_CreateRGBSurfaceWithFormat(0, 10, 8, 8, SDL_PIXELFORMAT_INDEX8));
    REQUIRE(src);
    SECTION("an 8-bit source scales and crops as ARGB") {
        SurfacePtr scaled = scaleSurface(src, {1.55, 0.5});
        REQUIRE(scaled);
        CHECK(scaled->width() == 15);
        CHECK(scaled->height() == 4);
        CHECK(scaled->surface()->format->format == SDL_PIXELFORMAT_ARGB8888);
        SurfacePtr crop = cropSurface(src, 2, 3, 4, 5);
        REQUIRE(crop);
        CHECK(crop->width() == 4);
        CHECK(crop->surface()->format->format == SDL_PIXELFORMAT_ARGB8888);
        CHECK_THROWS_WITH(scaleSurface(src, {0.0, 1.0}),
                          Catch::Contains("imageScale.horizontalScale > 0.0 && imageScale.verticalScale > 0.0"));
    }
    SECTION("margins and back") {
        const gui::ImageMargins m = rectToMargins(src, 1, 2, 5, 4);
        CHECK(m.left == 0.1);
        CHECK(m.top == 0.25);
        CHECK(m.right == 0.4);
        CHECK(m.bottom == 0.25);
        SurfacePtr crop = cropByMargins(src, m);
        REQUIRE(crop);
        CHECK(crop->width() == 5);
        CHECK(crop->height() == 4);
        const gui::ImageMargins none = rectToMargins(nullptr, 1, 2, 3, 4);
        CHECK(none.left == 0.0);
        CHECK(none.bottom == 0.0);
        CHECK_FALSE(cropByMargins(nullptr, m));
    }
}

TEST_CASE("Bilinear scaling samples as SDL's linear stretch does", "[image-view][surface]") {
    // Smooth in every channel, so a sample's value tells where it was taken.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < kViewImageH; ++y)
        for (int x = 0; x < kViewImageW; ++x)
            rgba.insert(rgba.end(), {uint8_t(x * 2), uint8_t(y * 3), uint8_t(x + y), uint8_t(255 - x)});
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kViewImageW, kViewImageH, 32, SDL_PIXELFORMAT_ABGR8888);
    REQUIRE(s);
    for (int y = 0; y < kViewImageH; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, &rgba[size_t(y) * kViewImageW * 4],
                    kViewImageW * 4);
    gui::surface::SurfacePtr source = gui::SdlSurface::wrap(s);
    for (double factor : {0.5, 0.73, 1.0, 1.7, 2.0, 3.1}) {
        CAPTURE(factor);
        gui::surface::SurfacePtr ours = gui::surface::scaleSurface(source, {factor, factor});
        REQUIRE(ours);
        CHECK(ours->surface()->format->format == SDL_PIXELFORMAT_ABGR8888);
        SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, ours->width(), ours->height(), 32, SDL_PIXELFORMAT_ABGR8888);
        REQUIRE(SDL_SoftStretchLinear(s, nullptr, sdl, nullptr) == 0);
        int worst = 0;
        for (int y = 0; y < sdl->h; ++y) {
            const uint8_t* a = static_cast<const uint8_t*>(ours->surface()->pixels) + y * ours->surface()->pitch;
            const uint8_t* b = static_cast<const uint8_t*>(sdl->pixels) + y * sdl->pitch;
            for (int i = 0; i < sdl->w * 4; ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
        }
        SDL_FreeSurface(sdl);
        CHECK(worst <= 2);
    }
}

TEST_CASE("Halving takes the rounded mean of each 2 x 2 block in every channel", "[image-view][surface]") {
    // Noise, so that a channel mixed into its neighbour or a carry between
    // lanes shows; odd sizes go the general way and are not halved here.
    std::mt19937 rng(11);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 34, 18, 32, SDL_PIXELFORMAT_ARGB8888);
    REQUIRE(s);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] = uint32_t(rng());
    auto pixel = [](SDL_Surface* surface, int x, int y, int channel) {
        return int((reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                      y * surface->pitch)[x] >> (8 * channel)) & 255);
    };
    gui::surface::SurfacePtr source = gui::SdlSurface::wrap(s);
    gui::surface::SurfacePtr half = gui::surface::scaleSurface(source, {0.5, 0.5});
    REQUIRE(half);
    REQUIRE(half->width() == 17);
    REQUIRE(half->height() == 9);
    int wrong = 0;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 17; ++x)
            for (int ch = 0; ch < 4; ++ch) {
                const int sum = pixel(s, 2 * x, 2 * y, ch) + pixel(s, 2 * x + 1, 2 * y, ch) +
                                pixel(s, 2 * x, 2 * y + 1, ch) + pixel(s, 2 * x + 1, 2 * y + 1, ch);
                wrong += pixel(half->surface(), x, y, ch) != (sum + 2) / 4;
            }
    CHECK(wrong == 0);
}

TEST_CASE("PNG encoding grows past its first guess; a stream that cannot open is reported", "[image-view][surface]") {
    // Noise does not compress: the PNG is larger than pitch x height + 54.
    constexpr int kNoise = 64;
    std::mt19937 rng(7);
    std::vector<uint8_t> rgba(size_t(kNoise) * kNoise * 4);
    for (uint8_t& b : rgba) b = uint8_t(rng());
    // No pixel fully transparent: those decode as four zeros.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = uint8_t(1 + rng() % 255);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kNoise, kNoise, 32, SDL_PIXELFORMAT_ABGR8888);
    REQUIRE(s);
    for (int y = 0; y < kNoise; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, &rgba[size_t(y) * kNoise * 4], kNoise * 4);
    gui::surface::SurfacePtr noise = gui::SdlSurface::wrap(s);
    const adt::MemoryBuffer png = gui::surface::encodePng(noise);
    CHECK(png.Size() > uint32_t(s->pitch * s->h + 54));
    Picture got;
    REQUIRE(decodePng(bytesOf(png), got));
    CHECK(got.rgba == rgba);
    {
        // SDL's error text has its room before SDL may allocate nothing:
        // an error it cannot store would make it report that error again.
        SDL_SetError("%s", std::string(256, 'x').c_str());
        SDL_ClearError();
        // No room for the stream itself.
        tools::SdlAllocationLimit limit(8);
        CHECK_THROWS_WITH(gui::surface::encodePng(noise), "SDL_RWFromMem has returned nullptr");
    }
    CHECK_THROWS_AS(gui::surface::encodePng(nullptr), adt::Exception);
}

namespace {

constexpr int kViewSheetW = 300;
constexpr int kViewSheetH = 200;

// The view inside a window-like root, drawn as a frame draws it.
struct ImageViewSheet {
    ToolkitState state;
    std::unique_ptr<Fl_Group> root;
    ScrollableImage* view = nullptr;

    ImageViewSheet() {
        root = std::make_unique<Fl_Group>(0, 0, kViewSheetW, kViewSheetH);
        root->type(FL_WINDOW);
        root->end();
        const std::string png = viewPng(kViewImageW, kViewImageH, viewGradient(kViewImageW, kViewImageH));
        view = new ScrollableImage(bufferOf(png));
        root->add(view);
        view->resize(0, 0, kViewSheetW, kViewSheetH);
        view->layout();
    }
    void draw() {
        root->clear_damage(FL_DAMAGE_ALL);
        root->draw();
    }
};

}  // namespace

TEST_CASE("Image view sheets: a selection with its handles, a rubber band", "[golden][image-view]") {
    const int scale = GENERATE(1, 2);
    CAPTURE(scale);
    {
        SECTION("selection") {
            Frame frame(scale);
            ImageViewSheet sheet;
            dragViewBand(*sheet.view, 110, 75, 170, 125);
            REQUIRE(sheet.view->selectionShown());
            sheet.draw();
            uchar outlineR, outlineG, outlineB;
            Fl::get_color(ScrollableImage::kOutlineColor, outlineR, outlineG, outlineB);
            const std::string png = frame.window.screenshot(0, 0, kViewSheetW, kViewSheetH);
            CHECK(compareGolden(goldenDir(), "image_view_selection_" + std::to_string(scale), png) == "");
            Picture shot;
            REQUIRE(decodePng(png, shot));
            // The grey ground, and the outline of the frame.
            CHECK(int(shot.pixel(5 * scale, 5 * scale)[0]) == 211);
            CAPTURE(int(outlineR), int(outlineG), int(outlineB));
            CHECK(int(shot.pixel(120 * scale, 75 * scale)[0]) == outlineR);
            CHECK(int(shot.pixel(120 * scale, 75 * scale)[2]) == outlineB);
            // Dimmed image outside: 169 at 191 over the gradient's pixel.
            const uint8_t* dim = shot.pixel(95 * scale, 65 * scale);
            const std::vector<uint8_t> gradient = viewGradient(kViewImageW, kViewImageH);
            const uint8_t* plain = gradient.data() + (5 * kViewImageW + 5) * 4;
            CHECK(std::abs(int(dim[0]) - (169 * 191 + plain[0] * 64) / 255) <= 4);
        }
        SECTION("band") {
            Frame frame(scale);
            ImageViewSheet sheet;
            sendViewMouse(*sheet.view, FL_PUSH, 110, 75, FL_BUTTON1);
            sendViewMouse(*sheet.view, FL_DRAG, 170, 125, FL_BUTTON1);
            Fl::e_state = 0;
            REQUIRE(sheet.view->banding());
            sheet.draw();
            uchar outlineR, outlineG, outlineB;
            Fl::get_color(ScrollableImage::kOutlineColor, outlineR, outlineG, outlineB);
            const std::string png = frame.window.screenshot(0, 0, kViewSheetW, kViewSheetH);
            CHECK(compareGolden(goldenDir(), "image_view_band_" + std::to_string(scale), png) == "");
            Picture shot;
            REQUIRE(decodePng(png, shot));
            CHECK(int(shot.pixel(120 * scale, 75 * scale)[1]) == outlineG);
        }
    }
}
