// The image widget: where the picture goes for each look (natural,
// centred, stretched, fitted) and how it is drawn, the placeholders of data
// that does not decode, pointer events, the menu's item states, copy and
// paste of pictures through the clipboard, loading a picture file and
// saving the data under the chosen name.
#include <catch2/catch.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../clipboard_fake.h"
#include "adt/adt_exception.h"
#include "core/id_generator.h"
#include "gui/file_dialog.h"
#include "gui/image_widget.h"
#include "gui_test_util.h"
#include "harness/golden.h"
#include "image_list_test_util.h"
#include "image_test_util.h"
#include "log_capture.h"
#include "sandbox_util.h"
#include "toolkit_fixture.h"
#include "tools/proxy_clipboard.h"

using namespace guitest;

namespace {

// The widget with its drawing and events in reach of the tests, counting
// the views it opens.
class TestImage : public gui::Image {
public:
    using gui::Image::Image;
    using gui::Image::draw;
    using gui::Image::handle;
    void view() override { ++views; }
    int views = 0;
};

// An owner that stores what it is handed.
class RecordingViewer : public Fl_Widget, public gui::IImageViewer {
public:
    RecordingViewer() : Fl_Widget(0, 0, 10, 10) {}
    void draw() override {}
    bool canEdit() override { return editable; }
    uint8_t imageState() override { return stateCode; }
    void setImageData(const adt::MemoryBuffer& data, const adt::LongString& name, const adt::LongString& ext,
                      int type) override {
        ++handOvers;
        lastData = bytesOf(data);
        lastName = name.c_str();
        lastExtension = ext.c_str();
        lastType = type;
    }
    bool hideExport() override { return hidden; }

    bool editable = true;
    bool hidden = false;
    uint8_t stateCode = 0;
    int handOvers = 0;
    std::string lastData, lastName, lastExtension;
    int lastType = -1;
};

// PNG bytes of a w x h picture of one colour (R, G, B, A), or of the
// pixels given.
std::string pngOf(int w, int h, std::vector<uint8_t> rgba) {
    Picture picture;
    picture.width = w;
    picture.height = h;
    picture.rgba = std::move(rgba);
    sandbox::TempDir dir;
    const std::string path = dir.path() + "/p.png";
    REQUIRE(savePng(path, picture));
    return readFile(path);
}
std::string solidPng(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {r, g, b, 255});
    return pngOf(w, h, rgba);
}

std::unique_ptr<TestImage> imageOf(const std::string& bytes, Fl_Widget* owner = nullptr) {
    adt::MemoryBuffer data = bufferOf(bytes);
    auto image = std::make_unique<TestImage>(std::move(data), owner);
    CHECK(data.IsEmpty());
    return image;
}

// The built item of a command id.
gui::MenuItem* menuItem(gui::Image& image, int id) {
    for (gui::MenuItem& item : image.menuItems().items)
        if (!item.isTerminator() && item.id == id) return &item;
    return nullptr;
}

// File dialogs and the clipboard proxy back to their start around a test.
struct ImageWidgetScope {
    ImageWidgetScope() { reset(); }
    ~ImageWidgetScope() { reset(); }
    static void reset() {
        gui::resetFileDialogsForTesting();
        core::ProxyClipboard::instance().clear();
    }
};

// A system chooser answering as the test sets it, keeping what it was asked.
class ImageChooser : public gui::SystemFileChooser {
public:
    ImageChooser() { gui::installSystemFileChooser(this); }
    ~ImageChooser() override { gui::installSystemFileChooser(nullptr); }
    nfdresult_t choose(gui::FileDialogState& state) override {
        ++runs;
        askedName = state.defaultName.c_str();
        askedTypes.clear();
        for (const gui::FileDialogType& t : state.types)
            askedTypes += std::string("[") + t.name.c_str() + "|" + t.spec.c_str() + "]";
        if (result == NFD_OKAY) state.selected.add(adt::LongString(path.c_str()));
        if (result == NFD_ERROR) state.error = "Диалог не открылся";
        return result;
    }
    nfdresult_t result = NFD_OKAY;
    std::string path;
    std::string askedName, askedTypes;
    int runs = 0;
};

}  // namespace

TEST_CASE("The picture is placed and drawn by the look the flags ask for", "[image-widget]") {
    ToolkitState state;
    struct Case {
        const char* name;
        int pw, ph, W, H;
        bool fit, centred, stretch, keepAspect;
        bool copy;
        int ix, iy, iw, ih;
        const char* slot;
        std::vector<int> drawn;
    };
    // The widget sits at (10, 20).
    const Case cases[] = {
        {"fit, wide picture: a scaled copy", 200, 100, 100, 100, true, false, false, false, true, 10, 20, 100, 50,
         "drawImageRotated", {10, 20, 0}},
        {"fit and centred: 25 down", 200, 100, 100, 100, true, true, false, false, true, 10, 45, 100, 50,
         "drawImageRotated", {10, 45, 0}},
        {"fit, 10 in 9: no copy, stretched", 10, 10, 9, 9, true, false, false, false, false, 10, 20, 9, 9,
         "drawImageScaled", {10, 20, 9, 9}},
        {"natural size", 50, 20, 100, 100, false, false, false, false, false, 10, 20, 50, 20, "drawImageScaled",
         {10, 20, 50, 20}},
        {"centred", 50, 20, 100, 100, false, true, false, false, false, 35, 60, 50, 20, "drawImageScaled",
         {35, 60, 50, 20}},
        {"stretched", 50, 20, 100, 100, false, false, true, false, false, 10, 20, 100, 100, "drawImageScaled",
         {10, 20, 100, 100}},
        {"stretched keeping the aspect", 50, 20, 100, 100, false, false, true, true, false, 10, 20, 100, 40,
         "drawImageScaled", {10, 20, 100, 40}},
        {"larger than the box: its top-left part", 200, 100, 100, 100, false, false, false, false, false, 10, 20,
         200, 100, "drawImageScaled", {10, 20, 100, 100}},
        {"larger and centred: its middle part", 200, 100, 100, 100, false, true, false, false, false, -40, 20,
         200, 100, "drawImageScaled", {10, 20, 100, 100}},
    };
    for (int scale : {1, 2}) {
        Fl::pixel_scale = scale;
        for (const Case& c : cases) {
            INFO(c.name << " at scale " << scale);
            auto image = imageOf(solidPng(c.pw, c.ph, 200, 30, 30));
            image->fit = c.fit;
            image->centred = c.centred;
            image->stretch = c.stretch;
            image->keepAspect = c.keepAspect;
            image->resize(10, 20, c.W, c.H);
            image->layout();
            CHECK(image->naturalWidth() == c.pw);
            CHECK(image->copyValid() == c.copy);
            CHECK(std::vector<int>{image->imageX(), image->imageY(), image->imageWidth(), image->imageHeight()} ==
                  std::vector<int>{c.ix, c.iy, c.iw, c.ih});
            Recording rec;
            image->draw();
            REQUIRE(rec.painter.calls.size() == 1);
            if (c.copy && scale > 1) {
                // The logical-size copy is stretched to its logical size.
                CHECK(rec.painter.calls[0].slot == "drawImageScaled");
                CHECK(rec.painter.calls[0].ints == std::vector<int>{c.ix, c.iy, c.iw, c.ih});
            } else {
                CHECK(rec.painter.calls[0].slot == c.slot);
                CHECK(rec.painter.calls[0].ints == c.drawn);
            }
        }
    }
    Fl::pixel_scale = 1;
}

TEST_CASE("The scaled copy is the picture shrunk over the background", "[image-widget]") {
    ToolkitState state;
    // Left half red, right half blue: the copy keeps the halves apart.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) rgba.insert(rgba.end(), {uint8_t(x < 100 ? 255 : 0), 0, uint8_t(x < 100 ? 0 : 255), 255});
    auto image = imageOf(pngOf(200, 100, rgba));
    image->fit = true;
    image->resize(0, 0, 100, 100);
    image->layout();
    REQUIRE(image->copyValid());
    SDL_Surface* copy = image->scaledCopy().sdl();
    REQUIRE(copy->w == 100);
    REQUIRE(copy->h == 50);
    auto pixel = [copy](int x, int y) {
        const uint8_t* p = static_cast<const uint8_t*>(copy->pixels) + y * copy->pitch + x * 3;
        uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        uint8_t r, g, b;
        SDL_GetRGB(v, copy->format, &r, &g, &b);
        return std::vector<int>{r, g, b};
    };
    // The bicubic taps round to within a step of the pure colours.
    auto near = [](std::vector<int> got, std::vector<int> want) {
        for (size_t i = 0; i < 3; ++i)
            if (std::abs(got[i] - want[i]) > 2) return false;
        return true;
    };
    CHECK(near(pixel(10, 25), {255, 0, 0}));
    CHECK(near(pixel(90, 25), {0, 0, 255}));

    SECTION("a new picture drops the copy of the old one") {
        image->data() = bufferOf(solidPng(20, 10, 0, 255, 0));
        image->reload();
        image->layout();
        CHECK_FALSE(image->copyValid());
        CHECK(image->imageWidth() == 20);
    }
    SECTION("turning fit off drops the copy") {
        image->runCommand(gui::ImageMenuFit);
        CHECK_FALSE(image->fit);
        CHECK_FALSE(image->copyValid());
        CHECK(image->imageWidth() == 200);
    }
}

TEST_CASE("Data that does not decode shows the placeholder of its state", "[image-widget]") {
    ToolkitState state;
    ImageListScope icons;
    ImageListScope::addCollectionIcon(9081, solidIco({{32, 0xFFFF0000}}), "");
    ImageListScope::addCollectionIcon(9082, solidIco({{32, 0xFF0000FF}}), "");
    struct Case {
        uint8_t state;
        const char* expected;  // "red" (9081), "blue" (9082) or the text
    };
    const Case cases[] = {{0, "text"}, {1, "blue"}, {2, "blue"}, {3, "red"}, {4, "red"}, {5, "text"}};
    for (int scale : {1, 2}) {
        Fl::pixel_scale = scale;
        for (const Case& c : cases) {
            INFO("state " << int(c.state) << " at scale " << scale);
            // PNG signature with a broken body: kind known, pixels not.
            auto image = imageOf(std::string("\x89PNG\r\n\x1a\n-broken-", 17));
            image->state = c.state;
            image->resize(10, 20, 100, 60);
            image->layout();
            CHECK(image->surface().isEmpty());
            ImageRecordingPainter painter;
            paint::ActivePainterScope scope((GlWindow::instance(), &painter));
            image->draw();
            const std::string log = painter.log();
            INFO(log);
            CHECK(log.find("setClip(10,20,100,60)") != std::string::npos);
            if (std::string(c.expected) == "text") {
                CHECK(log.find("Неизвестный формат") != std::string::npos);
                CHECK(painter.images.empty());
            } else {
                REQUIRE(painter.images.size() == 1);
                const auto drawn = painter.of(painter.calls[1].slot);
                REQUIRE(!drawn.empty());
                CHECK(drawn[0].ints[0] == 10 + 50 - 16);
                CHECK(drawn[0].ints[1] == 20 + 30 - 16);
                SDL_Surface* s = painter.images[0]->surface();
                CHECK(s->w == 32 * scale);
                const std::vector<uint8_t> px = rgbaOf(s);
                const bool red = px[0] == 255 && px[2] == 0;
                CHECK(red == (std::string(c.expected) == "red"));
            }
        }
    }
    Fl::pixel_scale = 1;
}

TEST_CASE("Empty data draws nothing", "[image-widget]") {
    ToolkitState state;
    TestImage image;
    image.resize(0, 0, 50, 50);
    image.layout();
    Recording rec;
    image.draw();
    CHECK(rec.painter.calls.empty());
}

TEST_CASE("Pointer events: double click views, the right button opens the menu only with an owner",
          "[image-widget]") {
    ToolkitState state;
    auto setButton = [](int button, int clicks) {
        Fl::e_keysym = FL_Button + button;
        Fl::e_clicks = clicks;
    };
    SECTION("without an owner the menu never opens") {
        auto image = imageOf(solidPng(4, 4, 1, 2, 3));
        CHECK(image->contextMenu() == nullptr);
        setButton(3, 0);
        CHECK(image->handle(FL_RELEASE) == 0);
    }
    SECTION("a double click on an empty widget does nothing") {
        TestImage image;
        setButton(1, 1);
        CHECK(image.handle(FL_PUSH) == 0);
        CHECK(image.views == 0);
    }
    SECTION("a double click with data views; a single one does not") {
        auto image = imageOf(solidPng(4, 4, 1, 2, 3));
        setButton(1, 0);
        CHECK(image->handle(FL_PUSH) == 0);
        setButton(1, 1);
        CHECK(image->handle(FL_PUSH) == 1);
        CHECK(image->views == 1);
        setButton(3, 1);
        CHECK(image->handle(FL_PUSH) == 0);
        CHECK(image->views == 1);
    }
    SECTION("enter and leave are taken") {
        TestImage image;
        CHECK(image.handle(FL_ENTER) == 1);
        CHECK(image.handle(FL_LEAVE) == 1);
    }
    Fl::e_clicks = 0;
}

TEST_CASE("The menu's items follow the owner, the data and the clipboard", "[image-widget]") {
    ToolkitState state;
    ImageWidgetScope scope;
    FakeClipboard clipboard;
    RecordingViewer owner;
    using M = gui::MenuItem;
    auto flagsOf = [](gui::Image& image, int id) {
        gui::MenuItem* item = menuItem(image, id);
        return item ? int(item->flags & (M::Disabled | M::Checked | M::Hidden)) : -1;
    };

    SECTION("an editing owner, data, no picture on the clipboard") {
        auto image = imageOf(solidPng(40, 40, 1, 2, 3), &owner);
        image->resize(0, 0, 40, 40);
        image->layout();
        image->centred = true;
        image->prepareMenu();
        CHECK(flagsOf(*image, gui::ImageMenuView) == 0);
        CHECK(flagsOf(*image, gui::ImageMenuCopy) == 0);
        CHECK(flagsOf(*image, gui::ImageMenuPaste) == M::Disabled);
        CHECK(flagsOf(*image, gui::ImageMenuClear) == 0);
        // Natural size equals the box: nothing to centre or fit.
        CHECK(flagsOf(*image, gui::ImageMenuCentred) == (M::Disabled | M::Checked));
        CHECK(flagsOf(*image, gui::ImageMenuFit) == M::Disabled);
        CHECK(flagsOf(*image, gui::ImageMenuPasteFile) == 0);
        CHECK(flagsOf(*image, gui::ImageMenuPasteNode) == 0);
        CHECK(flagsOf(*image, gui::ImageMenuSave) == 0);
        CHECK(std::string(menuItem(*image, gui::ImageMenuView)->text) == "Просмотр");
        CHECK(std::string(menuItem(*image, gui::ImageMenuSave)->text) == "Сохранить в файл...");
    }
    SECTION("a picture on the clipboard enables paste; a larger picture can be fitted") {
        clipboard.offered["image/png"] = solidPng(2, 2, 9, 9, 9);
        auto image = imageOf(solidPng(80, 40, 1, 2, 3), &owner);
        image->resize(0, 0, 40, 40);
        image->layout();
        image->prepareMenu();
        CHECK(flagsOf(*image, gui::ImageMenuPaste) == 0);
        CHECK(flagsOf(*image, gui::ImageMenuFit) == 0);
        CHECK(flagsOf(*image, gui::ImageMenuCentred) == 0);
    }
    SECTION("a read-only owner hiding export, empty data") {
        owner.editable = false;
        owner.hidden = true;
        clipboard.offered["image/png"] = solidPng(2, 2, 9, 9, 9);
        auto image = imageOf("", &owner);
        image->prepareMenu();
        CHECK(flagsOf(*image, gui::ImageMenuPaste) == M::Disabled);
        CHECK(flagsOf(*image, gui::ImageMenuClear) == M::Disabled);
        CHECK(flagsOf(*image, gui::ImageMenuPasteFile) == M::Disabled);
        CHECK(flagsOf(*image, gui::ImageMenuPasteNode) == M::Disabled);
        CHECK((flagsOf(*image, gui::ImageMenuCopy) & M::Hidden) != 0);
        CHECK((flagsOf(*image, gui::ImageMenuView) & M::Hidden) != 0);
        CHECK((flagsOf(*image, gui::ImageMenuSave) & M::Hidden) != 0);
    }
}

TEST_CASE("Copy puts the picture on the clipboard as a bitmap, rows bottom-up in B, G, R", "[image-widget]") {
    ToolkitState state;
    ImageWidgetScope scope;
    FakeClipboard clipboard;
    // Top row red, green; bottom row blue, white.
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto image = imageOf(pngOf(2, 2, rgba));
    image->runCommand(gui::ImageMenuCopy);
    const adt::MemoryBuffer& dib = core::ProxyClipboard::instance().read(core::Clipboard::Dib);
    REQUIRE(dib.Size() == 40 + 16);
    const uint8_t* header = dib.Data();
    CHECK(header[4] == 2);
    CHECK(header[8] == 2);
    CHECK(header[14] == 32);
    const std::vector<uint8_t> pixels(dib.Data() + 40, dib.Data() + 56);
    CHECK(pixels == std::vector<uint8_t>{255, 0, 0, 255, 255, 255, 255, 255, 0, 0, 255, 255, 0, 255, 0, 255});
    // Other programs get it as image/png, the same picture.
    REQUIRE(clipboard.placed.count("image/png") == 1);
    Picture back;
    REQUIRE(decodePng(clipboard.placed["image/png"], back));
    CHECK(back.rgba == rgba);

    SECTION("data that does not decode leaves the clipboard empty") {
        auto broken = imageOf("not a picture");
        broken->runCommand(gui::ImageMenuCopy);
        CHECK(core::ProxyClipboard::instance().read(core::Clipboard::Dib).IsEmpty());
    }
}

TEST_CASE("Paste hands the clipboard picture to the owner as PNG", "[image-widget]") {
    ToolkitState state;
    ImageWidgetScope scope;
    FakeClipboard clipboard;
    RecordingViewer owner;
    owner.stateCode = 7;
    auto image = imageOf("", &owner);

    SECTION("a picture another program copied") {
        const std::vector<uint8_t> rgba = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255};
        clipboard.offered["image/png"] = pngOf(3, 1, rgba);
        image->runCommand(gui::ImageMenuPaste);
        REQUIRE(owner.handOvers == 1);
        CHECK(owner.lastType == tools::ImagePng);
        CHECK(owner.lastName.empty());
        CHECK(owner.lastExtension.empty());
        CHECK(image->state == 7);
        Picture got;
        REQUIRE(decodePng(owner.lastData, got));
        CHECK(got.width == 3);
        CHECK(got.rgba == rgba);
    }
    SECTION("what the copy command put there comes back") {
        auto source = imageOf(solidPng(5, 3, 100, 150, 200));
        source->runCommand(gui::ImageMenuCopy);
        clipboard.offered = clipboard.placed;
        image->runCommand(gui::ImageMenuPaste);
        REQUIRE(owner.handOvers == 1);
        Picture got;
        REQUIRE(decodePng(owner.lastData, got));
        CHECK(got.width == 5);
        CHECK(got.height == 3);
        CHECK(std::vector<int>(got.pixel(4, 2), got.pixel(4, 2) + 3) == std::vector<int>{100, 150, 200});
    }
    SECTION("bytes that are not a picture reach nobody") {
        const char* offers[] = {"garbage, not a png", "\x89PNG\r\n\x1a\n-broken-body-"};
        for (const char* offered : offers) {
            clipboard.offered["image/png"] = offered;
            LogCapture log;
            image->runCommand(gui::ImageMenuPaste);
            CHECK(owner.handOvers == 0);
            CHECK(log.count("The clipboard picture") == 1);
        }
    }
    SECTION("clear hands over empty data of kind 0") {
        image->runCommand(gui::ImageMenuClear);
        REQUIRE(owner.handOvers == 1);
        CHECK(owner.lastData.empty());
        CHECK(owner.lastType == 0);
    }
}

TEST_CASE("Saving writes the data under the chosen name with the kind's extension", "[image-widget]") {
    ToolkitState state;
    ImageWidgetScope scope;
    ImageChooser chooser;
    sandbox::TempDir dir;
    const std::string png = solidPng(3, 3, 1, 2, 3);
    RecordingViewer owner;
    auto image = imageOf(png, &owner);

    struct Case {
        int type;
        const char* chosen;
        const char* written;
    };
    const Case cases[] = {
        {6, "photo", "photo.jpg"},       {6, "photo.jpeg", "photo.jpeg"}, {6, "photo.JPG", "photo.JPG"},
        {6, "photo.png", "photo.png.jpg"}, {7, "shot", "shot.png"},     {7, "shot.png", "shot.png"},
        {1, "b", "b.bmp"},                {0, "raw", "raw"},             {9, "vector", "vector.svg"},
    };
    for (const Case& c : cases) {
        INFO(c.chosen << " as kind " << c.type);
        image->type = uint8_t(c.type);
        chooser.path = dir.path() + "/" + c.chosen;
        image->runCommand(gui::ImageMenuSave);
        CHECK(sandbox::readText(dir.path() + "/" + c.written) == png);
    }
    SECTION("the dialog is offered the kind's filter and a safe suggested name") {
        image->type = 6;
        image->saveName = "отчёт: март?";
        chooser.path = dir.path() + "/x.jpg";
        image->runCommand(gui::ImageMenuSave);
        CHECK(chooser.askedName == "отчёт_ март_.jpg");
        CHECK(chooser.askedTypes == "[Jpg (*.jpg, *.jpeg)|*.jpg;*.jpeg]");
    }
    SECTION("an existing file is replaced whole and no leftovers stay") {
        image->type = 7;
        sandbox::writeText(dir.path() + "/old.png", std::string(5000, 'x'));
        chooser.path = dir.path() + "/old.png";
        image->runCommand(gui::ImageMenuSave);
        CHECK(sandbox::readText(dir.path() + "/old.png") == png);
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            CHECK(e.path().filename().string().rfind("orvo", 0) != 0);
    }
    SECTION("a cancel writes nothing") {
        chooser.result = NFD_CANCEL;
        chooser.path = dir.path() + "/never.png";
        image->runCommand(gui::ImageMenuSave);
        CHECK_FALSE(sandbox::exists(dir.path() + "/never.png"));
    }
    SECTION("a dialog error is logged and thrown") {
        chooser.result = NFD_ERROR;
        LogCapture log;
        CHECK_THROWS_WITH(image->runCommand(gui::ImageMenuSave), "Диалог не открылся");
        CHECK(log.count("Диалог не открылся") >= 1);
    }
    SECTION("a folder that cannot be written to is logged") {
        image->type = 7;
        chooser.path = dir.path() + "/missing/folder/p.png";
        LogCapture log;
        image->runCommand(gui::ImageMenuSave);
        CHECK(log.count(" Problem open imageFile. ") == 1);
        CHECK_FALSE(sandbox::exists(chooser.path));
    }
}

TEST_CASE("Loading a picture file hands its bytes, name and kind to the owner", "[image-widget]") {
    ToolkitState state;
    ImageWidgetScope scope;
    ImageChooser chooser;
    RecordingViewer owner;
    owner.stateCode = 3;
    auto image = imageOf("", &owner);

    SECTION("a PNG file") {
        chooser.path = imageFixture("image.png");
        image->runCommand(gui::ImageMenuPasteFile);
        REQUIRE(owner.handOvers == 1);
        CHECK(owner.lastData == readFile(chooser.path));
        CHECK(owner.lastName == "image.png");
        CHECK(owner.lastExtension == "png");
        CHECK(owner.lastType == 7);
        CHECK(image->state == 3);
        CHECK(!image->surface().isEmpty());
        CHECK(chooser.askedTypes.find("Рисунок (*.png, *.jpg, *.jpeg, *.bmp, *.gif, *.ico, *.wmf, *.emf)|") == 1);
    }
    SECTION("a TIFF reaches the owner as PNG bytes of kind 8") {
        chooser.path = imageFixture("image_rgb.tif");
        image->runCommand(gui::ImageMenuPasteFile);
        REQUIRE(owner.handOvers == 1);
        CHECK(owner.lastType == 8);
        CHECK(owner.lastExtension == "tif");
        CHECK(tools::detectImageType(owner.lastData.data(), uint32_t(owner.lastData.size())) == tools::ImagePng);
    }
    SECTION("a file that cannot be read is logged and changes nothing") {
        chooser.path = "/nonexistent/picture.png";
        LogCapture log;
        image->runCommand(gui::ImageMenuPasteFile);
        CHECK(owner.handOvers == 0);
        CHECK(log.count(" Problem open imageFile. ") == 1);
    }
    SECTION("paste from a node is not available") {
        std::string shown;
        static std::string* sink = nullptr;
        sink = &shown;
        gui::setImageWarningHook([](const char* text, const char* subject) {
            *sink = std::string(text) + "|" + subject;
        });
        image->runCommand(gui::ImageMenuPasteNode);
        gui::setImageWarningHook(nullptr);
        CHECK(shown == "Не реализовано действие пункта меню|Вставить из узла...");
    }
}

TEST_CASE("The suggested save name and the file kind of a path", "[image-widget]") {
    struct Case {
        const char* saveName;
        const char* fileName;
        const char* extension;
        uint64_t number;
        int type;
        const char* expected;
    };
    const Case cases[] = {
        {"report", "", "", 0, 7, "report.png"},
        {"report.png", "", "", 0, 7, "report.png"},
        {"photo.jpeg", "", "", 0, 6, "photo.jpeg"},
        {"photo", "", "", 0, 6, "photo.jpg"},
        {"", "scan.png", "png", 0, 7, "scan.png"},
        {"", "scan", "gif", 0, 7, "scan.gif"},
        {"", "scan.gif", "gif", 0, 7, "scan.gif"},
        {"", "shot.jpeg", "jpeg", 0, 6, "shot.jpeg"},
        {"", "", "", 42, 7, "pic42.png"},
        {"", "", "tif", 5, 8, "pic5.tif"},
        {"", "", "", 5, 0, "pic5"},
    };
    for (const Case& c : cases) {
        INFO(c.expected);
        gui::ImageSaveNameInput in;
        in.saveName = c.saveName;
        in.fileName = c.fileName;
        in.extension = c.extension;
        in.pictureNumber = c.number;
        in.type = c.type;
        CHECK(gui::imageSuggestedSaveName(in) == c.expected);
    }
    CHECK(gui::imageTypeOfPath("/a/b.jpeg") == 6);
    CHECK(gui::imageTypeOfPath("/a/b.tiff") == 8);
    CHECK(gui::imageTypeOfPath("/a/b.PNG") == 0);
    CHECK(gui::imageTypeOfPath("/a.png/b") == 0);
    CHECK(gui::imageTypeOfPath("c:\\pics\\x.emf") == 4);
}
