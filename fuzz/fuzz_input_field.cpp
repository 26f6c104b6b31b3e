// Random text, keys, clicks and pastes into edit fields of every kind,
// with and without masks, format templates and a completion list: cursor
// and mark stay on character starts within the text, the text stays
// terminated and no step reads or writes outside it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/format_datetime.h"
#include "core/format_interval.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/fltk/fl_input_clipboard.h"
#include "gui/input_field.h"
#include "fuzz_fixed_font.h"

namespace {

class FuzzField : public gui::Input {
public:
    FuzzField() { resize(0, 0, 120, 40); }
    void draw() override {}
};

class FuzzList : public gui::InplaceListData {
public:
    int currentIndex() const override { return 1; }
    int count() override { return 3; }
    void text(int index, adt::LongString& out) override { out = itemText(index); }
    void setPendingIndex(int index) override { pending = index; }
    int pendingIndex() const override { return pending; }
    bool isFreeText() const override { return false; }
    adt::LongString itemText(int index) const override {
        return index >= 0 && index < 3 ? adt::LongString(kItems[index]) : adt::LongString();
    }
    int search(const adt::LongString& text, int, adt::LongString& found) override {
        for (int i = 0; i < 3; ++i) {
            if (std::strncmp(kItems[i], text.c_str(), size_t(text.Length())) == 0 &&
                int(std::strlen(kItems[i])) >= text.Length()) {
                found = adt::LongString(kItems[i]);
                return i;
            }
        }
        return -1;
    }
    int pending = -1;
    static constexpr const char* kItems[3] = {"apple", "ёлка", "\xD0"};
};

// Reads the fuzzer's bytes.
class FieldFuzzInput {
public:
    FieldFuzzInput(const uint8_t* data, size_t size) : _p(data), _end(data + size) {}
    bool more() const { return _p < _end; }
    uint8_t byte() { return _p < _end ? *_p++ : 0; }
    std::string bytes() {
        const size_t n = std::min<size_t>(byte() % 12, size_t(_end - _p));
        std::string s(reinterpret_cast<const char*>(_p), n);
        _p += n;
        return s;
    }

private:
    const uint8_t* _p;
    const uint8_t* _end;
};

std::string fuzzClipboardText;

void checkFieldInvariants(const gui::Input& f) {
    const int size = f.size();
    if (size < 0) std::abort();
    for (int p : {f.position(), f.mark()}) {
        if (p < 0 || p > size) std::abort();
        if (p > 0 && p < size && (static_cast<unsigned char>(f.value()[p]) & 0xC0) == 0x80) std::abort();
    }
    if (f._buffer && f.value() == f._buffer && f.value()[size] != 0) std::abort();
}

const int kFuzzKeys[] = {FL_BackSpace, FL_Delete, FL_Left, FL_Right, FL_Up, FL_Down, FL_Home, FL_End,
                         FL_Page_Up, FL_Page_Down, FL_Enter, FL_Tab, FL_Escape, FL_Insert, 'a', 'c', 'v', 'x', 'z'};
const int kFuzzStates[] = {0, FL_SHIFT, FL_CTRL, FL_CTRL | FL_SHIFT, FL_ALT, FL_META};
const char* const kFuzzMasks[] = {"", "00.00", ">LL-aa", "<cC9", "ЖЖ0"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::installFixedWidthFont();
    static bool hooked = false;
    if (!hooked) {
        Fl_Input_Clipboard& hooks = fl_input_clipboard();
        hooks.state = [] { return 0; };
        hooks.clear = [] {};
        hooks.load_text = [](std::string& text) {
            text = fuzzClipboardText;
            return 1;
        };
        hooks.put_text = [](const char* text, int len) { fuzzClipboardText.assign(text, size_t(len)); };
        hooks.has_text = [] { return !fuzzClipboardText.empty(); };
        hooked = true;
    }
    if (size < 3 || size > 4096) return 0;
    FieldFuzzInput in(data, size);
    FuzzField f;
    const uint8_t setup = in.byte();
    f.type(uchar((setup % 6) | ((setup & 0x40) ? gui::Input::TypeWrap : 0) |
                 ((setup & 0x80) ? gui::Input::TypeReadOnly : 0)));
    f.setMask(kFuzzMasks[(setup >> 3) % 5]);
    const uint8_t extra = in.byte();
    f.setMaximumSize(extra & 1 ? 8 : gui::Input::kDefaultMaximumSize);
    static const int32_t codes[] = {0, core::DateTimeFormat::Date, core::DateTimeFormat::Time, 501};
    const int32_t code = codes[(extra >> 1) % 4];
    if (code == 501) f.setFormat(adt::SharedPtr<core::BaseFormat>(new core::IntervalFormat(code)));
    else if (code) f.setFormat(adt::SharedPtr<core::BaseFormat>(new core::DateTimeFormat(code)));
    f._completionMode = (extra >> 3) & 1;
    f._restrictToList = (extra >> 4) & 1;
    f._appendRest = (extra >> 5) & 1;
    if (extra & 0x40) f.setListData(adt::SharedPtr<gui::InplaceListData>(new FuzzList), nullptr, 0, "");
    Fl::focus(&f);
    while (in.more()) {
        const uint8_t op = in.byte();
        switch (op % 10) {
        case 0: {
            const std::string s = in.bytes();
            f.copyValue(s.data(), int(s.size()));
            break;
        }
        case 1: {
            const int a = in.byte() % 40, b = in.byte() % 40;
            const std::string s = in.bytes();
            f.replace(a, b, s.data(), int(s.size()), true, op & 0x80);
            break;
        }
        case 2:
            f.setPosition(in.byte() % 40, in.byte() % 40);
            break;
        case 3:
        case 4: {
            const int key = kFuzzKeys[in.byte() % (sizeof kFuzzKeys / sizeof kFuzzKeys[0])];
            const int state = kFuzzStates[in.byte() % (sizeof kFuzzStates / sizeof kFuzzStates[0])];
            const std::string text = (op % 10) == 4 ? in.bytes() : std::string();
            std::strncpy(Fl::e_text_buffer, text.c_str(), sizeof Fl::e_text_buffer - 1);
            Fl::e_text = Fl::e_text_buffer;
            Fl::e_length = int(std::strlen(Fl::e_text_buffer));
            Fl::e_keysym = key;
            Fl::e_state = state;
            f.handle(FL_KEYBOARD);
            break;
        }
        case 5: {
            Fl::e_x = in.byte() % 130;
            Fl::e_y = in.byte() % 50;
            Fl::e_clicks = in.byte() % 3;
            Fl::e_is_click = 1;
            Fl::e_keysym = FL_Button + 1;
            Fl::e_state = 0;
            f.handle(FL_PUSH);
            f.handle(FL_DRAG);
            f.handle(FL_RELEASE);
            break;
        }
        case 6: {
            fuzzClipboardText = in.bytes();
            f.pasteText(fuzzClipboardText.data(), int(fuzzClipboardText.size()));
            break;
        }
        case 7:
            f.undo();
            break;
        case 8:
            f.stepFormattedValue(op & 0x80);
            f.normaliseTemplate();
            break;
        default:
            f.checkMask();
            f.wordLeft(in.byte() % 40);
            f.wordRight(in.byte() % 40);
            f.lineStart(in.byte() % 40);
            f.lineEnd(in.byte() % 40);
            break;
        }
        checkFieldInvariants(f);
    }
    Fl::focus(nullptr);
    Fl::remove_timeout(nullptr, &f);
    return 0;
}
