// Text inputs on the program's proxy clipboard.
#include "gui/fltk/fl_input_clipboard.h"

#include "core/core_clipboard.h"
#include "tools/proxy_clipboard.h"

namespace {

int proxyClipboardState() {
    return int(core::ProxyClipboard::instance().state());
}

void proxyClipboardClear() {
    core::ProxyClipboard::instance().clear();
}

int proxyClipboardLoadText(std::string& text) {
    core::ProxyClipboard& proxy = core::ProxyClipboard::instance();
    adt::Array<core::Clipboard::Format> wanted;
    wanted.add(core::Clipboard::Text);
    uint32_t found = 0;
    const core::AsyncBool answer = proxy.loadFromClipboard(wanted, found);
    if (answer == core::AsyncBool::Wait) return 2;
    if (answer != core::AsyncBool::True || found != core::Clipboard::Text) return 0;
    const adt::MemoryBuffer& bytes = proxy.read(core::Clipboard::Text);
    text.assign(reinterpret_cast<const char*>(bytes.Data()), bytes.Size());
    return 1;
}

void proxyClipboardPutText(const char* text, int length) {
    core::Clipboard::putData(text, uint32_t(length > 0 ? length : 0));
}

bool proxyClipboardHasText() {
    uint32_t mask = 0;
    core::ProxyClipboard::instance().updateAvailableFormats(mask);
    return (mask & core::Clipboard::Text) != 0;
}

}  // namespace

Fl_Input_Clipboard fl_proxy_input_clipboard() {
    Fl_Input_Clipboard hooks;
    hooks.state = proxyClipboardState;
    hooks.clear = proxyClipboardClear;
    hooks.load_text = proxyClipboardLoadText;
    hooks.put_text = proxyClipboardPutText;
    hooks.has_text = proxyClipboardHasText;
    return hooks;
}

Fl_Input_Clipboard& fl_input_clipboard() {
    static Fl_Input_Clipboard hooks = fl_proxy_input_clipboard();
    return hooks;
}
