// Copy and paste of edit fields through the X11 clipboard, with xclip as
// the other program.
#include <catch2/catch.hpp>

#include <string>

#include "core/core_tasks.h"
#include "core/system_clipboard.h"
#include "gui_test_util.h"
#include "input_field_util.h"
#include "input_test_util.h"
#include "toolkit_fixture.h"
#include "tools/proxy_clipboard.h"
#include "x11_clipboard_peer.h"

using namespace guitest;

namespace {

// The X11 clipboard behind the proxy for the test; emptied afterwards.
struct FieldX11Clipboard {
    FieldX11Clipboard() {
        core::setSystemClipboard(nullptr);
        opened = core::openX11Clipboard(nullptr);
        selection = core::x11ClipboardSelection();
        if (selection) selection->setTimeoutMs(platform::X11Selection::kDefaultTimeoutMs);
    }
    FieldX11Clipboard(const FieldX11Clipboard&) = delete;
    FieldX11Clipboard& operator=(const FieldX11Clipboard&) = delete;
    ~FieldX11Clipboard() {
        if (selection) selection->disown();
        core::ProxyClipboard::instance().clear();
        core::runAsyncTasks();
    }
    bool opened = false;
    platform::X11Selection* selection = nullptr;
};

// Runs timeouts and queued tasks until the field shows the text or the
// deadline passes: a paste may be answered from a retry.
bool waitForFieldText(FieldProbe& f, const std::string& text) {
    const auto deadline = x11Deadline(10000);
    while (f.text() != text && msUntil(deadline) > 0) {
        Fl::frame_time += 1;
        Fl::run_timeouts();
        core::runAsyncTasks();
    }
    return f.text() == text;
}

}  // namespace

TEST_CASE("Edit fields copy to and paste from other programs", "[input-field][clipboard][x11]") {
    if (!x11PeersPresent()) return;
    ToolkitState guard;
    InputEventFields fields;
    Recording rec;
    FieldX11Clipboard x11;
    REQUIRE(x11.opened);
    FieldProbe f;
    Fl::focus(&f);
    SECTION("Ctrl+C: xclip reads the selection") {
        f.set("Ёлка and tree", 0, 8);
        pressKey(f, 'c', FL_CTRL);
        Xclip out({"-o", "-selection", "clipboard"});
        REQUIRE(out.run(x11.selection) == 0);
        CHECK(out.output == "Ёлка");
    }
    SECTION("Ctrl+X: xclip reads what was cut") {
        f.set("вырезать this", 0, 17);
        pressKey(f, 'x', FL_CTRL);
        CHECK(f.text() == "this");
        Xclip out({"-o", "-selection", "clipboard"});
        REQUIRE(out.run(x11.selection) == 0);
        CHECK(out.output == "вырезать ");
    }
    SECTION("a secret field puts an empty text") {
        f.type(gui::Input::KindSecret);
        f.set("password", 0, 8);
        pressKey(f, 'c', FL_CTRL);
        Xclip out({"-o", "-selection", "clipboard"});
        out.run(x11.selection);
        CHECK(out.output.empty());
    }
    SECTION("text put by xclip pastes with Ctrl+V") {
        XclipOwner owner(*x11.selection, "UTF8_STRING", "вставка from xclip");
        REQUIRE(owner.ready);
        f.set("> ", 2);
        CHECK(pressKey(f, 'v', FL_CTRL) == 1);
        CHECK(waitForFieldText(f, "> вставка from xclip"));
    }
    SECTION("text put by xclip pastes with Shift+Insert") {
        XclipOwner owner(*x11.selection, "UTF8_STRING", "12,5");
        REQUIRE(owner.ready);
        f.type(gui::Input::KindDecimal);
        f.set("7", 1);
        CHECK(pressKey(f, FL_Insert, FL_SHIFT) == 1);
        CHECK(waitForFieldText(f, "12,5"));
    }
    Fl::remove_timeout(nullptr, &f);
    Fl::focus(nullptr);
}
