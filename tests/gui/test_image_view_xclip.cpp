// The image view's Ctrl+C through the X11 clipboard, with xclip as the
// other program: what the view copies reads back as image/png with the
// same pixels.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "core/core_tasks.h"
#include "core/system_clipboard.h"
#include "gui/image_view.h"
#include "gui_test_util.h"
#include "image_view_test_util.h"
#include "peer_util.h"
#include "sandbox_util.h"
#include "toolkit_fixture.h"
#include "tools/proxy_clipboard.h"
#include "x11_clipboard_peer.h"

using namespace guitest;

namespace {

// The X11 clipboard behind the proxy for the test; emptied afterwards.
struct ViewX11Clipboard {
    ViewX11Clipboard() {
        core::setSystemClipboard(nullptr);
        opened = core::openX11Clipboard(nullptr);
        selection = core::x11ClipboardSelection();
        if (selection) selection->setTimeoutMs(platform::X11Selection::kDefaultTimeoutMs);
    }
    ViewX11Clipboard(const ViewX11Clipboard&) = delete;
    ViewX11Clipboard& operator=(const ViewX11Clipboard&) = delete;
    ~ViewX11Clipboard() {
        if (selection) selection->disown();
        core::ProxyClipboard::instance().clear();
        core::runAsyncTasks();
    }
    bool opened = false;
    platform::X11Selection* selection = nullptr;
};

}  // namespace

TEST_CASE("Ctrl+C in the image view gives other programs the picture as image/png",
          "[image-view][clipboard][x11]") {
    if (!x11PeersPresent()) return;
    ToolkitState guard;
    ViewX11Clipboard x11;
    REQUIRE(x11.opened);
    const std::vector<uint8_t> rgba = viewGradient(7, 5);
    gui::ScrollableImage view(bufferOf(viewPng(7, 5, rgba)));
    view.resize(0, 0, 200, 200);
    view.layout();
    CHECK(sendViewKey(view, 'c', FL_CTRL) == 1);
    Xclip out({"-o", "-selection", "clipboard", "-t", "image/png"});
    REQUIRE(out.run(x11.selection) == 0);
    Picture got;
    REQUIRE(decodePng(out.output, got));
    CHECK(got.width == 7);
    CHECK(got.height == 5);
    CHECK(got.rgba == rgba);
    // Pillow reads the same pixels from what xclip got.
    sandbox::TempDir dir;
    const std::string path = dir.path() + "/copied.png";
    sandbox::writeText(path, out.output);
    int status = 0;
    const std::string answer =
        runCommand(systemPython() + " '" + std::string(ORVO_TEST_DATA) + "/image_peer.py' '" + path + "'", &status);
    if (answer.rfind("skip", 0) == 0 || status != 0) {
        if (runningInCi()) FAIL("Pillow (python3-pil) is not available: " << answer);
        WARN("Pillow is not available; the peer's reading is skipped");
        return;
    }
    std::string hex;
    static const char digits[] = "0123456789abcdef";
    for (uint8_t b : rgba) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    CHECK(answer == "7 5 " + hex + "\n");
}

TEST_CASE("Bytes that are no known image are not copied", "[image-view][clipboard]") {
    ToolkitState guard;
    core::ProxyClipboard::instance().clear();
    gui::ScrollableImage view(bufferOf("not an image at all"));
    view.copyToClipboard();
    CHECK_FALSE(core::ProxyClipboard::instance().hasItem(core::Clipboard::Dib));
    CHECK(view.host()->w() == 100);
    CHECK(view.host()->h() == 100);
}
