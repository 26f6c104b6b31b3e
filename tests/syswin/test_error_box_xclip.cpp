// The error box's copy button through the proxy clipboard and the X11
// clipboard, read back by xclip as another program would.
#include <catch2/catch.hpp>

#include <string>

#include "core/core_tasks.h"
#include "core/local_clock.h"
#include "core/system_clipboard.h"
#include "dialog_test_util.h"
#include "syswin/message_dialogs.h"
#include "tools/proxy_clipboard.h"
#include "x11_clipboard_peer.h"

using namespace guitest;

namespace {

// The X11 clipboard behind the proxy for the test; emptied afterwards.
struct ErrorBoxX11Clipboard {
    ErrorBoxX11Clipboard() {
        core::setSystemClipboard(nullptr);
        opened = core::openX11Clipboard(nullptr);
        selection = core::x11ClipboardSelection();
        if (selection) selection->setTimeoutMs(platform::X11Selection::kDefaultTimeoutMs);
    }
    ErrorBoxX11Clipboard(const ErrorBoxX11Clipboard&) = delete;
    ErrorBoxX11Clipboard& operator=(const ErrorBoxX11Clipboard&) = delete;
    ~ErrorBoxX11Clipboard() {
        if (selection) selection->disown();
        core::ProxyClipboard::instance().clear();
        core::runAsyncTasks();
    }
    bool opened = false;
    platform::X11Selection* selection = nullptr;
};

struct ErrorBoxClock {
    ErrorBoxClock() {
        adt::DateTimeParts p;
        p.year = 2026;
        p.month = 1;
        p.day = 2;
        p.hour = 3;
        p.minute = 4;
        p.second = 5;
        core::setLocalClock(adt::DateTime(p));
    }
    ~ErrorBoxClock() { core::clearLocalClock(); }
};

}  // namespace

TEST_CASE("The copy button puts text, detail and version line on the X11 clipboard", "[messages][clipboard][x11]") {
    if (!x11PeersPresent()) return;
    ErrorBoxClock clock;
    DialogScene scene;
    ErrorBoxX11Clipboard x11;
    REQUIRE(x11.opened);
    struct Case {
        const char* detail;
        std::string expected;
    } cases[] = {
        {"Стек вызовов\n", "Сбой записи\r\n\r\nСтек вызовов\r\n\r\nlinux v 6.1111r16 (02.01.2026 03:04:05)"},
        {nullptr, "Сбой записи\r\n\r\nlinux v 6.1111r16 (02.01.2026 03:04:05)"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.expected);
        gui::ErrorMessageBox* box = gui::createErrorBox("Сбой записи\n\n", c.detail);
        REQUIRE(box);
        box->copyButton().doCallback(false);
        Xclip out({"-o", "-selection", "clipboard"});
        REQUIRE(out.run(x11.selection) == 0);
        CHECK(out.output == c.expected);
        box->closeModal();
        delete box;
    }
}
