// The totals grid's copy through the proxy clipboard and the X11
// clipboard, read back by xclip as another program would.
#include <catch2/catch.hpp>

#include <string>

#include "core/core_tasks.h"
#include "core/system_clipboard.h"
#include "dialog_test_util.h"
#include "syswin/totals_window.h"
#include "tools/proxy_clipboard.h"
#include "x11_clipboard_peer.h"

using namespace guitest;

namespace {

// The X11 clipboard behind the proxy for the test; emptied afterwards.
struct TotalsX11Clipboard {
    TotalsX11Clipboard() {
        core::setSystemClipboard(nullptr);
        opened = core::openX11Clipboard(nullptr);
        selection = core::x11ClipboardSelection();
        if (selection) selection->setTimeoutMs(platform::X11Selection::kDefaultTimeoutMs);
    }
    TotalsX11Clipboard(const TotalsX11Clipboard&) = delete;
    TotalsX11Clipboard& operator=(const TotalsX11Clipboard&) = delete;
    ~TotalsX11Clipboard() {
        if (selection) selection->disown();
        core::ProxyClipboard::instance().clear();
        core::runAsyncTasks();
    }
    bool opened = false;
    platform::X11Selection* selection = nullptr;
};

gui::FieldTotal xclipTotal(const char* caption, const char* sum, const char* mean) {
    gui::FieldTotal t;
    t.column = gui::GridColumn::create();
    t.caption = caption;
    t.sumText = sum;
    t.meanText = mean;
    t.minimumText = "1";
    t.maximumText = "9";
    return t;
}

}  // namespace

TEST_CASE("Ctrl+C in the totals grid puts the selected rows on the X11 clipboard",
          "[totals][clipboard][x11]") {
    if (!x11PeersPresent()) return;
    DialogScene scene;
    TotalsX11Clipboard x11;
    REQUIRE(x11.opened);
    gui::TotalsWindow window(nullptr, nullptr, nullptr, adt::LongString("Итоги документа"));
    adt::Array<gui::FieldTotal> totals;
    totals.add(xclipTotal("Сумма", "10.5", "5.25"));
    totals.add(xclipTotal("Вес", "3", ""));
    window.setTotals(totals, 2);
    window.grid().toggleRowSelection(1);
    window.grid().toggleRowSelection(0);
    setKey('c', "c", FL_CTRL);
    REQUIRE(window.grid().handle(FL_KEYBOARD) == 1);
    Xclip out({"-o", "-selection", "clipboard"});
    REQUIRE(out.run(x11.selection) == 0);
    CHECK(out.output == "Сумма\t10.5\t5.25\t1\t9\r\nВес\t3\t\t1\t9");
}
