// Pictures between the image widget and another program through the X11
// clipboard, with xclip as the other program: what the widget copies is
// read as image/png, and an image/png that xclip owns pastes into the
// widget's owner.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "core/core_tasks.h"
#include "core/system_clipboard.h"
#include "gui/image_widget.h"
#include "gui_test_util.h"
#include "harness/golden.h"
#include "image_test_util.h"
#include "sandbox_util.h"
#include "toolkit_fixture.h"
#include "tools/proxy_clipboard.h"
#include "x11_clipboard_peer.h"

using namespace guitest;

namespace {

// The X11 clipboard behind the proxy for the test; emptied afterwards.
struct ImageX11Clipboard {
    ImageX11Clipboard() {
        core::setSystemClipboard(nullptr);
        opened = core::openX11Clipboard(nullptr);
        selection = core::x11ClipboardSelection();
        if (selection) selection->setTimeoutMs(platform::X11Selection::kDefaultTimeoutMs);
    }
    ImageX11Clipboard(const ImageX11Clipboard&) = delete;
    ImageX11Clipboard& operator=(const ImageX11Clipboard&) = delete;
    ~ImageX11Clipboard() {
        if (selection) selection->disown();
        core::ProxyClipboard::instance().clear();
        core::runAsyncTasks();
    }
    bool opened = false;
    platform::X11Selection* selection = nullptr;
};

// An owner keeping the last data it was handed.
class PastedPictureOwner : public Fl_Widget, public gui::IImageViewer {
public:
    PastedPictureOwner() : Fl_Widget(0, 0, 10, 10) {}
    void draw() override {}
    bool canEdit() override { return true; }
    uint8_t imageState() override { return 0; }
    void setImageData(const adt::MemoryBuffer& data, const adt::LongString&, const adt::LongString&,
                      int kind) override {
        bytes = bytesOf(data);
        type = kind;
    }
    bool hideExport() override { return false; }
    std::string bytes;
    int type = -1;
};

std::string xclipPng(const std::vector<uint8_t>& rgba, int w, int h) {
    Picture picture;
    picture.width = w;
    picture.height = h;
    picture.rgba = rgba;
    sandbox::TempDir dir;
    REQUIRE(savePng(dir.path() + "/x.png", picture));
    return readFile(dir.path() + "/x.png");
}

}  // namespace

TEST_CASE("Pictures copied to and pasted from other programs", "[image-widget][clipboard][x11]") {
    if (!x11PeersPresent()) return;
    ToolkitState guard;
    ImageX11Clipboard x11;
    REQUIRE(x11.opened);
    // Three pixels in a row over two rows, each one different.
    const std::vector<uint8_t> rgba = {255, 0, 0,   255, 0,  255, 0,  255, 0,  0,  255, 255,
                                       10,  20, 30, 255, 40, 50,  60, 255, 70, 80, 90,  255};
    SECTION("xclip reads the copied picture as image/png") {
        adt::MemoryBuffer data = bufferOf(xclipPng(rgba, 3, 2));
        gui::Image image(std::move(data), nullptr);
        image.runCommand(gui::ImageMenuCopy);
        Xclip out({"-o", "-selection", "clipboard", "-t", "image/png"});
        REQUIRE(out.run(x11.selection) == 0);
        Picture got;
        REQUIRE(decodePng(out.output, got));
        CHECK(got.width == 3);
        CHECK(got.height == 2);
        CHECK(got.rgba == rgba);
    }
    SECTION("an image/png xclip owns pastes into the owner") {
        XclipOwner owner(*x11.selection, "image/png", xclipPng(rgba, 3, 2));
        REQUIRE(owner.ready);
        PastedPictureOwner viewer;
        gui::Image image(adt::MemoryBuffer(), &viewer);
        image.runCommand(gui::ImageMenuPaste);
        REQUIRE(viewer.type == 7);
        Picture got;
        REQUIRE(decodePng(viewer.bytes, got));
        CHECK(got.width == 3);
        CHECK(got.rgba == rgba);
    }
}
