#include "core/system_clipboard.h"

#include <cstring>

#include "core/core_tasks.h"
#include "platform/x11_selection.h"

namespace core {

namespace {

// Names under which the web custom formats travel on Windows; here they
// stay inside the program.
constexpr const char kWebCustomFormatPrefix[] = "Web Custom Format";

// The CLIPBOARD selection. While we own it (or a transfer is under way) an
// async task serves the requests once per main-loop pass.
class X11SystemClipboard : public SystemClipboard {
public:
    bool start(const char* displayName) {
        if (!_selection.open(displayName)) return false;
        _utf8 = _selection.atom("UTF8_STRING");
        _plainUtf8 = _selection.atom("text/plain;charset=utf-8");
        _textAtom = _selection.atom("TEXT");
        return true;
    }

    bool open() override {
        if (!_selection.isOpen()) return false;
        _selection.beginQuery();
        return true;
    }
    void close() override { _selection.endQuery(); }

    uint32_t registerName(const char* name) override {
        if (!name || std::strncmp(name, kWebCustomFormatPrefix, sizeof kWebCustomFormatPrefix - 1) == 0) return 0;
        return _selection.atom(name);
    }

    bool empty() override {
        if (!_selection.takeOwnership()) return false;
        _poller.schedule(this);
        return true;
    }

    bool put(uint32_t id, const void* data, uint32_t size) override {
        if (!id || !_selection.owns()) return false;
        adt::SharedPtr<platform::SelectionBytes> bytes(new platform::SelectionBytes);
        bytes->bytes.Assign(data, size);
        _selection.offer(id, bytes);
        if (id == _utf8) {
            // Other names programs ask text under; the same bytes.
            _selection.offer(_plainUtf8, bytes);
            _selection.offer(_textAtom, bytes, _utf8);
        }
        _poller.schedule(this);
        return true;
    }

    bool offers(uint32_t id) override {
        if (!id) return false;
        adt::Array<uint32_t> targets;
        if (_selection.targets(targets) != platform::X11Selection::Outcome::Converted) return false;
        for (uint32_t t : targets) {
            if (t == id || (id == _utf8 && t == _plainUtf8)) return true;
        }
        return false;
    }

    bool get(uint32_t id, adt::MemoryBuffer& out) override {
        using Outcome = platform::X11Selection::Outcome;
        if (!id) return false;
        Outcome outcome = _selection.convert(id, out);
        if (outcome == Outcome::Refused && id == _utf8) outcome = _selection.convert(_plainUtf8, out);
        return outcome == Outcome::Converted;
    }

    // The poller's side (FreeNotifyAsyncTask).
    bool asyncStep() { return !_selection.serve(); }
    void asyncTaskGone() { _poller.forget(); }

    platform::X11Selection& selection() { return _selection; }

private:
    platform::X11Selection _selection;
    AsyncTaskHolder<X11SystemClipboard> _poller;
    uint32_t _utf8 = 0;
    uint32_t _plainUtf8 = 0;
    uint32_t _textAtom = 0;
};

// Plain text through the toolkit's clipboard calls.
class HookedTextClipboard : public SystemClipboard {
public:
    static constexpr uint32_t kTextId = 1;

    bool open() override { return hooks.setText && hooks.getText; }
    uint32_t registerName(const char* name) override {
        return name && std::strcmp(name, "UTF8_STRING") == 0 ? kTextId : 0;
    }
    bool empty() override { return hooks.setText && hooks.setText(""); }
    bool put(uint32_t id, const void* data, uint32_t size) override {
        if (id != kTextId || !hooks.setText) return false;
        adt::LongString text(static_cast<const char*>(data), static_cast<int>(size));
        return hooks.setText(text.c_str());
    }
    bool offers(uint32_t id) override { return id == kTextId && hooks.hasText && hooks.hasText(); }
    bool get(uint32_t id, adt::MemoryBuffer& out) override {
        if (id != kTextId || !hooks.getText) return false;
        adt::LongString text = hooks.getText();
        out.Assign(text.c_str(), static_cast<uint32_t>(text.Length()));
        return true;
    }

    TextClipboardHooks hooks;
};

struct ClipboardChoice {
    SystemClipboard* installed = nullptr;
    X11SystemClipboard* x11 = nullptr;
    bool x11Tried = false;
    HookedTextClipboard text;
    uint32_t generation = 0;
};

ClipboardChoice& clipboardChoice() {
    static ClipboardChoice choice;
    return choice;
}

}  // namespace

SystemClipboard* systemClipboard() {
    ClipboardChoice& c = clipboardChoice();
    if (c.installed) return c.installed;
    if (!c.x11 && !c.x11Tried) {
        c.x11Tried = true;
        auto* x11 = new X11SystemClipboard;
        if (x11->start(nullptr)) {
            x11->generation = ++c.generation;
            c.x11 = x11;
        } else {
            delete x11;
        }
    }
    if (c.x11) return c.x11;
    if (c.text.open()) return &c.text;
    return nullptr;
}

void setSystemClipboard(SystemClipboard* clipboard) {
    ClipboardChoice& c = clipboardChoice();
    c.installed = clipboard;
    if (clipboard) clipboard->generation = ++c.generation;
}

void setTextClipboardHooks(const TextClipboardHooks& hooks) {
    ClipboardChoice& c = clipboardChoice();
    c.text.hooks = hooks;
    c.text.generation = ++c.generation;
}

const TextClipboardHooks& textClipboardHooks() {
    return clipboardChoice().text.hooks;
}

platform::X11Selection* x11ClipboardSelection() {
    ClipboardChoice& c = clipboardChoice();
    return c.x11 ? &c.x11->selection() : nullptr;
}

bool openX11Clipboard(const char* displayName) {
    ClipboardChoice& c = clipboardChoice();
    if (c.x11) return true;
    auto* x11 = new X11SystemClipboard;
    if (!x11->start(displayName)) {
        delete x11;
        return false;
    }
    x11->generation = ++c.generation;
    c.x11 = x11;
    c.x11Tried = true;
    return true;
}

}  // namespace core
