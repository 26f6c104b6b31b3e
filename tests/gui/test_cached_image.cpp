// Cached images: textures made on the first GL draw and dropped by the
// frame sweep after a frame without a draw; the standard image cache.
#include <catch2/catch.hpp>

#include "gui/gui_cached_image.h"
#include "gui/paint/paint_frame_hooks.h"
#include "gui/paint_install.h"
#include "gui_test_util.h"
#include "image_test_util.h"

using namespace guitest;

namespace {

// A frame as the window runs it: draw, swap, then the sweep hook.
template <class Draw>
void frame(Draw&& draw) {
    GlWindow& window = GlWindow::instance();
    window.beginFrame(1);
    draw();
    window.endFrame();
    paint::runAfterSwap();
}

int listed() {
    int n = 0;
    for (auto it = gui::StandardImageCache::textureList().begin(); it; ++it) ++n;
    return n;
}

bool isListed(const gui::CachedImage& image) {
    for (auto it = gui::StandardImageCache::textureList().begin(); it; ++it)
        if (it->image == &image) return true;
    return false;
}

void loadSmallPicture(gui::CachedImage& image) {
    adt::MemoryBuffer png = readFixture("image.png");
    image.surface.loadFromMemory(png, false);
    REQUIRE_FALSE(image.surface.isEmpty());
}

// Every test starts and ends with an empty texture list.
struct CleanTextureList {
    CleanTextureList() {
        GlWindow::instance();
        gui::installPainting();
        gui::StandardImageCache::dropTextures();
    }
    ~CleanTextureList() { gui::StandardImageCache::dropTextures(); }
};

}  // namespace

TEST_CASE("A cached image keeps its texture only while drawn every frame", "[cached-image]") {
    CleanTextureList clean;
    gui::CachedImage image(6, 4);
    loadSmallPicture(image);

    frame([&] { image.draw(10, 10); });
    REQUIRE(image.texture);
    Gl_Texture* first = image.texture.get();
    CHECK(isListed(image));
    CHECK(image.drawCount == 0);  // the sweep started the count again
    CHECK(gui::StandardImageCache::liveTextureCount() == 1);

    frame([&] {
        image.draw(10, 10);
        image.draw(30, 10);
        CHECK(image.drawCount == 2);
    });
    CHECK(image.texture.get() == first);  // drawn again: no upload

    frame([] {});  // not drawn in this frame
    CHECK_FALSE(image.texture);
    CHECK_FALSE(isListed(image));
    CHECK(gui::StandardImageCache::liveTextureCount() == 0);

    frame([&] { image.draw(10, 10); });
    CHECK(image.texture);
    CHECK(listed() == 1);
}

TEST_CASE("A cached image draws its texture at its size and offset", "[cached-image]") {
    CleanTextureList clean;
    gui::CachedImage image(12, 8);  // device pixels, twice the picture
    loadSmallPicture(image);
    image.offset = 3;
    Frame f(1);
    image.draw(20, 20);
    // The picture's top-left pixel at (23, 23), stretched to 12 x 8.
    CHECK_FALSE(isWhite(devicePixel(23, 23)));
    CHECK_FALSE(isWhite(devicePixel(34, 30)));
    CHECK(isWhite(devicePixel(35, 30)));
    CHECK(isWhite(devicePixel(22, 23)));
}

TEST_CASE("An empty cached image never gets a texture", "[cached-image]") {
    CleanTextureList clean;
    gui::CachedImage image(16, 16);
    frame([&] { image.draw(0, 0); });
    CHECK_FALSE(image.texture);
    CHECK(image.drawCount == 0);
    CHECK(listed() == 0);
}

TEST_CASE("On another painter a cached image draws its surface", "[cached-image]") {
    CleanTextureList clean;
    gui::CachedImage image(6, 4);
    loadSmallPicture(image);
    image.offset = 2;
    ImageRecordingPainter painter;
    paint::ActivePainterScope scope(&painter);
    image.draw(5, 7);
    REQUIRE(painter.calls.size() == 1);
    CHECK(painter.calls[0].describe().rfind("drawImageRotated(7,9,0", 0) == 0);
    CHECK(painter.images[0] == image.surface.sdlSurface());
    CHECK(image.drawCount == 0);
    CHECK_FALSE(image.texture);
}

TEST_CASE("A cached image destroyed while it owns a texture leaves the list", "[cached-image]") {
    CleanTextureList clean;
    gui::CachedImage kept(6, 4);
    loadSmallPicture(kept);
    {
        gui::CachedImage gone(6, 4);
        loadSmallPicture(gone);
        GlWindow::instance().beginFrame(1);
        gone.draw(0, 0);
        kept.draw(10, 0);
        CHECK(listed() == 2);
    }
    CHECK(listed() == 1);
    GlWindow::instance().endFrame();
    // The sweep reads only what is still there.
    paint::runAfterSwap();
    CHECK(gui::StandardImageCache::liveTextureCount() == 1);
    CHECK(isListed(kept));
}

TEST_CASE("Dropping image textures frees them all; images draw anew", "[cached-image]") {
    CleanTextureList clean;
    gui::CachedImage a(6, 4), b(6, 4);
    loadSmallPicture(a);
    loadSmallPicture(b);
    frame([&] {
        a.draw(0, 0);
        b.draw(10, 0);
        b.dropTexture();  // a texture dropped between sweeps keeps one entry
        b.draw(10, 0);
    });
    CHECK(listed() == 2);
    REQUIRE(paint::frameHooks.dropImageTextures);
    paint::frameHooks.dropImageTextures();
    CHECK_FALSE(a.texture);
    CHECK_FALSE(b.texture);
    CHECK(listed() == 0);
    frame([&] { a.draw(0, 0); });
    CHECK(a.texture);
}

TEST_CASE("The standard image cache", "[cached-image]") {
    CleanTextureList clean;
    auto& cache = gui::standardImageCache();
    cache.DeleteItems();
    adt::MemoryBuffer png = readFixture("image.png");
    gui::Surface source;
    source.loadFromMemory(png, false);

    gui::StandardImageKey key;
    key.iconId = 1012;
    key.pixelSize = 24;
    auto* item = new gui::StandardImageCacheItem(key, source.sdlSurface(), 6, 4, 9);
    cache.Add(item);
    CHECK(item->offset == 9);
    CHECK(item->surface.sdlSurface() == source.sdlSurface());
    CHECK(cache.FindKey(key) == item);

    // Every key field counts.
    gui::StandardImageKey other = key;
    other.disabled = true;
    CHECK(cache.FindKey(other) == nullptr);
    other = key;
    other.parameters.setColor(1, 0x11223300);
    CHECK(cache.FindKey(other) == nullptr);
    other = key;
    other.parameters.state = SvgParameters::Hover;
    CHECK(cache.FindKey(other) == nullptr);
    other = key;
    other.pixelSize = 48;
    CHECK(cache.FindKey(other) == nullptr);

    int redraws = 0;
    static int* counter = nullptr;
    counter = &redraws;
    adt::ValueRestorer<void (*)()> hook(paint::frameHooks.redrawAll, [] { ++*counter; });
    frame([&] { item->draw(0, 0); });
    CHECK(listed() == 1);
    REQUIRE(paint::frameHooks.clearImageCache);
    paint::frameHooks.clearImageCache();
    CHECK(listed() == 0);
    CHECK(gui::StandardImageCache::liveTextureCount() == 0);
    CHECK(cache.Count() == 0);
    CHECK(redraws == 1);
    // The pixels were shared, not owned by the cache.
    CHECK(source.sdlSurface()->refCount() == 1);
}
