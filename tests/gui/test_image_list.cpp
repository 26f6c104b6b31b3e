// The image list: the built-in table, the choice of a picture for a pixel
// size, the disabled grey, local files and the sources of icons.
#include <catch2/catch.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "gui/fltk/Fl_Orvo_Button.h"
#include "gui/image_list_builtin.h"
#include "image_list_test_util.h"
#include "image_test_util.h"
#include "test_helpers.h"

using namespace guitest;

namespace {

constexpr uint32_t kOpaqueRed = 0xFFFF0000;
constexpr uint32_t kOpaqueBlue = 0xFF0000FF;

// A temporary program folder with an "icons" folder, removed afterwards.
class LocalIconFolder {
public:
    LocalIconFolder() {
        root = std::filesystem::temp_directory_path() /
               ("orvo-icons-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(root / "icons");
    }
    ~LocalIconFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(root / "icons" / name, std::ios::binary) << bytes;
    }
    std::filesystem::path root;
};

}  // namespace

TEST_CASE("The built-in table holds 147 icons in ascending order", "[image_list]") {
    int both = 0, svgOnly = 0, icoOnly = 0;
    for (int i = 0; i < kBuiltinIconCount; ++i) {
        const IconDef& d = kBuiltinIcons[i];
        if (i > 0) CHECK(kBuiltinIcons[i - 1].id < d.id);
        if (d.ico) CHECK(ImageList::validateIco(d.ico, d.icoSize));
        both += d.ico && d.svg;
        svgOnly += !d.ico && d.svg;
        icoOnly += d.ico && !d.svg;
    }
    CHECK(both == 82);
    CHECK(svgOnly == 50);
    CHECK(icoOnly == 15);
    CHECK(kBuiltinIcons[0].id == 2);
    CHECK(kBuiltinIcons[kBuiltinIconCount - 1].id == 9059);
    CHECK(kMessageBoxIcons[0].ico == nullptr);
    for (int i = 1; i < kMessageBoxIconCount; ++i) {
        const IconDef& d = kMessageBoxIcons[i];
        CHECK(ImageList::findIcoEntry(d.ico, d.icoSize, 24) >= 0);
        CHECK(ImageList::findIcoEntry(d.ico, d.icoSize, 48) >= 0);
        CHECK(d.svg == nullptr);
    }
}

TEST_CASE("Built-ins are registered at the sizes they have", "[image_list]") {
    ImageListScope scope;
    ImageList& list = ImageList::instance();
    list.registerBuiltins();
    int expected = 0;
    for (const IconDef& d : kBuiltinIcons)
        for (int size : {16, 24, 32, 48, 64, 128, 256, 96, 512}) expected += ImageList::hasImage(d, size);
    CHECK(list.items().Count() == expected);
    // An ICO-only icon (16 and 32) gets no 24-pixel item, an SVG one gets all.
    const IconDef* icoOnly = nullptr;
    for (const IconDef& d : kBuiltinIcons)
        if (d.ico && !d.svg) icoOnly = &d;
    REQUIRE(icoOnly);
    CHECK(list.hasSize(icoOnly->id, 16));
    CHECK_FALSE(list.hasSize(icoOnly->id, 24));
    int chosen = 24;
    CHECK(list.findBestSize(icoOnly->id, 24, chosen));
    CHECK(chosen == 16);
    chosen = 512;
    CHECK(list.findBestSize(icoOnly->id, 512, chosen));
    CHECK(chosen == 32);
    list.registerBuiltins();
    CHECK(list.items().Count() == expected);
}

TEST_CASE("A smaller ICO image is centred at scale 1 and scaled up at scale 2", "[image_list]") {
    ImageListScope scope;
    ImageListScope::addCollectionIcon(5001, solidIco({{16, kOpaqueRed}, {32, kOpaqueBlue}}), "");
    ImageList& list = ImageList::instance();

    gui::StandardImageCacheItem* at24 = list.getIconImage(5001, 24, false, nullptr);
    REQUIRE(at24);
    CHECK(at24->width == 16);
    CHECK(at24->offset == 4);
    CHECK(iconWord(at24, 0, 0) == kOpaqueRed);

    Fl::pixel_scale = 2;
    gui::StandardImageCacheItem* at48 = list.getIconImage(5001, 48, false, nullptr);
    REQUIRE(at48);
    CHECK(at48->width == 48);
    CHECK(at48->height == 48);
    CHECK(at48->offset == 0);
    CHECK(iconWord(at48, 47, 47) == kOpaqueBlue);

    // The exact size is taken when there is one, and a hit is the same item.
    gui::StandardImageCacheItem* at32 = list.getIconImage(5001, 32, false, nullptr);
    REQUIRE(at32);
    CHECK(at32->width == 32);
    CHECK(list.getIconImage(5001, 32, false, nullptr) == at32);
}

TEST_CASE("An SVG-only icon is rendered at the asked size", "[image_list]") {
    ImageListScope scope;
    ImageListScope::addCollectionIcon(5002, "", squareSvg("#00ff00"));
    for (int size : {16, 24, 48, 96}) {
        gui::StandardImageCacheItem* item = ImageList::instance().getIconImage(5002, size, false, nullptr);
        REQUIRE(item);
        CHECK(item->width == size);
        CHECK(item->offset == 0);
        CHECK(iconRgba(item, size - 1, size - 1) == std::vector<int>{0, 255, 0, 255});
    }
}

TEST_CASE("Disabled icons are grey, lifted halfway to white", "[image_list]") {
    ImageListScope scope;
    ImageListScope::addCollectionIcon(5003, solidIco({{16, kOpaqueRed}}), "");
    ImageListScope::addCollectionIcon(5004, "", squareSvg("#ff0000"));
    gui::StandardImageCacheItem* ico = ImageList::instance().getIconImage(5003, 16, true, nullptr);
    REQUIRE(ico);
    // 0.299 x 255 = 76, then 76 + (255 - 76) / 2.
    CHECK(iconRgba(ico, 3, 3) == std::vector<int>{165, 165, 165, 255});
    // SVG output weighs its own red the same way.
    gui::StandardImageCacheItem* svg = ImageList::instance().getIconImage(5004, 16, true, nullptr);
    REQUIRE(svg);
    CHECK(iconRgba(svg, 3, 3) == std::vector<int>{165, 165, 165, 255});
    // Enabled and disabled are two cache entries.
    CHECK(ImageList::instance().getIconImage(5003, 16, false, nullptr) != ico);
}

TEST_CASE("SVG colours are part of the rendered icon's key", "[image_list]") {
    ImageListScope scope;
    ImageListScope::addCollectionIcon(5005, "", squareSvg("#000000"));
    SvgParameters hover;
    hover.state = SvgParameters::Hover;
    ImageList& list = ImageList::instance();
    gui::StandardImageCacheItem* plain = list.getIconImage(5005, 16, false, nullptr);
    gui::StandardImageCacheItem* same = list.getIconImage(5005, 16, false, &hover);
    REQUIRE(plain);
    REQUIRE(same);
    CHECK(plain != same);
    CHECK(list.getIconImage(5005, 16, false, &hover) == same);
}

TEST_CASE("An icon without a picture becomes pending once", "[image_list]") {
    ImageListScope scope;
    ImageList& list = ImageList::instance();
    CHECK(list.getIconImage(777001, 16, false, nullptr) == nullptr);
    CHECK(list.pendingIds() == std::set<int>{777001});
    // Without a connection nothing is sent and the ids wait.
    list.requestMissing();
    CHECK_FALSE(list.requestInFlight());
    CHECK(list.pendingIds().size() == 1);
    // An ICO of only another size is no picture for an ICO-only id there.
    ImageListScope::addCollectionIcon(5006, solidIco({{48, kOpaqueRed}}), "");
    CHECK(list.getIconImage(5006, 16, false, nullptr) == nullptr);
    CHECK(list.pendingIds().count(5006) == 1);
}

TEST_CASE("Local files override the built-ins; a broken ICO beside a valid SVG adds the SVG", "[image_list]") {
    ImageListScope scope;
    LocalIconFolder folder;
    const int builtin = kBuiltinIcons[0].id;
    folder.write("img" + std::to_string(builtin) + ".ico", solidIco({{16, kOpaqueBlue}}));
    folder.write("img5007.ico", "not an icon at all, but long enough");
    folder.write("img5007.svg", squareSvg("#ff0000"));
    folder.write("img5008.svg", "plain text that is no SVG");
    ImageList& list = ImageList::instance();
    list.setLocalFolder(folder.root.c_str());
    list.registerBuiltins();

    gui::StandardImageCacheItem* overridden = list.getIconImage(builtin, 16, false, nullptr);
    REQUIRE(overridden);
    CHECK(iconWord(overridden, 0, 0) == kOpaqueBlue);

    gui::StandardImageCacheItem* svgOnly = list.getIconImage(5007, 24, false, nullptr);
    REQUIRE(svgOnly);
    CHECK(svgOnly->width == 24);
    const uint8_t* data;
    uint32_t size, svgLength;
    const char* svg;
    REQUIRE(theme::CollectionIcons::instance().getIconData(5007, data, size, svg, svgLength));
    CHECK(size == 0);
    CHECK(svgLength > 0);

    CHECK(list.getIconImage(5008, 16, false, nullptr) == nullptr);
    CHECK(list.pendingIds().count(5008) == 1);

    // A folder without "icons" switches local files off.
    ImageList::instance().setLocalFolder("/nonexistent-orvo-folder");
    CHECK(list.getIconImage(5009, 16, false, nullptr) == nullptr);
}

TEST_CASE("iconSource gives the SVG text, else the ICO data of a fitting size", "[image_list]") {
    ImageListScope scope;
    const std::string ico = solidIco({{16, kOpaqueRed}});
    ImageListScope::addCollectionIcon(5010, ico, squareSvg("#123456"));
    ImageListScope::addCollectionIcon(5011, ico, "");
    ImageList& list = ImageList::instance();
    adt::MemoryBuffer out;
    list.iconSource(5010, gui::ImageSize32, out);
    CHECK(bytesOf(out) == squareSvg("#123456"));
    out.SetSize(0);
    list.iconSource(5011, gui::ImageSize24, out);
    CHECK(bytesOf(out) == ico);
    out.SetSize(0);
    list.iconSource(777002, gui::ImageSize16, out);
    CHECK(out.IsEmpty());
}

TEST_CASE("drawImageListIcon draws the cached image with its offset", "[image_list]") {
    ImageListScope scope;
    ImageListScope::addCollectionIcon(5012, solidIco({{16, kOpaqueRed}}), "");
    ImageRecordingPainter painter;
    paint::ActivePainterScope active(&painter);
    gui::drawImageListIcon(5012, gui::ImageSize24, 10, 20);
    REQUIRE(painter.images.size() == 1);
    CHECK(painter.images[0]->width() == 16);
    // The 16-pixel image centred in 24: four pixels in on both axes.
    REQUIRE(painter.calls.back().ints.size() >= 2);
    CHECK(painter.calls.back().ints[0] == 14);
    CHECK(painter.calls.back().ints[1] == 24);
    gui::drawImageListIcon(777003, gui::ImageSize16, 0, 0);
    gui::drawImageListIcon(5012, 9, 0, 0);
    CHECK(painter.images.size() == 1);
}

TEST_CASE("Message-box icons draw scaled through the painter", "[image_list]") {
    ImageRecordingPainter painter;
    paint::ActivePainterScope active(&painter);
    ImageList& list = ImageList::instance();
    list.drawBuiltinIcon(0, 0, 0, 0, 0, true);
    CHECK(painter.images.empty());
    list.drawBuiltinIcon(3, 5, 6, 0, 0, true);
    list.drawBuiltinIcon(2, 5, 6, 100, 0, false);
    REQUIRE(painter.images.size() == 2);
    CHECK(painter.images[0]->width() == 24);
    CHECK(painter.images[1]->width() == 48);
    const std::vector<PainterCall> scaled = painter.of("drawImageScaled");
    REQUIRE(scaled.size() == 2);
    CHECK(scaled[0].ints == std::vector<int>{5, 6, 24, 24});
    CHECK(scaled[1].ints == std::vector<int>{5, 6, 100, 48});
}

TEST_CASE("The toolkit's hooks reach the image list", "[image_list]") {
    ImageListScope scope;
    auto* savedDrawer = Fl_Orvo_Button::icon_drawer;
    auto* savedImage = Fl_Gui_Hooks::image;
    ImageList::installHooks();
    ImageListScope::addCollectionIcon(5013, "", squareSvg("#000000"));
    {
        ImageRecordingPainter painter;
        paint::ActivePainterScope active(&painter);
        Fl_Icon_Recolor recolor;
        recolor.colors[0] = 0xFF000000;
        recolor.state = FL_ICON_STATE_NORMAL;
        REQUIRE(Fl_Orvo_Button::icon_drawer);
        Fl_Orvo_Button::icon_drawer(5013, gui::ImageSize16, 1, 2, false, &recolor);
        Fl_Orvo_Button::icon_drawer(5013, gui::ImageSize16, 1, 2, false, nullptr);
        CHECK(painter.images.size() == 2);
    }
    REQUIRE(Fl_Gui_Hooks::image);
    SDL_Surface* cursor = Fl_Gui_Hooks::image(5013, 32);
    REQUIRE(cursor);
    CHECK(cursor->w == 32);
    SDL_FreeSurface(cursor);
    CHECK(Fl_Gui_Hooks::image(777004, 32) == nullptr);
    Fl_Orvo_Button::icon_drawer = savedDrawer;
    Fl_Gui_Hooks::image = savedImage;
}
