// The on-screen keyboard: one-shot shift and caps lock, the comma that
// keeps a shift, the keys of the plain first layout, symbols mode, showing
// for the same or another input, the mobile and click placements, the
// Backspace repeat on the frame clock, copy and paste through the
// clipboard, the fitted font, and golden pictures of every mode.
#include <catch2/catch.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "clipboard_fake.h"
#include "dialog_test_util.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/fltk/fl_input_clipboard.h"
#include "gui/fltk/gui_copyable.h"
#include "gui/input_field.h"
#include "gui/modal_chain.h"
#include "gui/run_state.h"
#include "syswin/virtual_keyboard.h"
#include "test_helpers.h"
#include "tools/proxy_clipboard.h"

namespace {

using gui::VirtualKeyboardButton;
using gui::VirtualKeyboardWindow;

// A text input stand-in that records what reaches it.
class KeyTarget : public Fl_Widget, public gui::ICopyable {
public:
    KeyTarget(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {}
    void draw() override {}
    int handle(int event) override {
        switch (event) {
            case FL_FOCUS:
                return 1;
            case FL_KEYBOARD:
                if (Fl::event_length() > 0)
                    typed += std::string(Fl::event_text(), size_t(Fl::event_length()));
                else
                    keys.push_back(Fl::event_key());
                shiftBits.push_back(Fl::event_state(FL_SHIFT) != 0);
                return 1;
            case FL_PASTE:
                ++pastes;
                return 1;
            default:
                return 0;
        }
    }
    bool can_copy() const override { return true; }
    bool has_selection() const override { return true; }
    std::string selected_text() const override { return "copied text"; }
    void copy_selection() override {}

    std::string typed;
    std::vector<int> keys;
    std::vector<bool> shiftBits;
    int pastes = 0;
};

// The modes and size the process keeps, reset for each test.
struct KeyboardScope {
    KeyboardScope() { reset(); }
    ~KeyboardScope() { reset(); }
    static void reset() {
        VirtualKeyboardWindow::savedModes() = VirtualKeyboardWindow::Modes();
        VirtualKeyboardWindow::savedWidth() = 360;
        VirtualKeyboardWindow::savedHeight() = 240;
        gui::runState().mobile = false;
    }
};

struct KeyboardScene {
    explicit KeyboardScene(int w = 640, int h = 480, int scale = 1) : scene(w, h, scale), target(10, 10, 200, 24),
                                                                     other(10, 50, 200, 24) {
        scene.top.add(target);
        scene.top.add(other);
        Fl::focus(&target);
    }
    ~KeyboardScene() {
        if (VirtualKeyboardWindow* k = gui::currentVirtualKeyboard()) {
            if (gui::Modality::top() == k) k->closeModal();
            if (k->parent()) k->parent()->remove(k);
            delete k;
        }
        scene.top.remove(target);
        scene.top.remove(other);
    }
    VirtualKeyboardWindow& show(int a = 40) {
        gui::showVirtualKeyboard(&target, a);
        VirtualKeyboardWindow* k = gui::currentVirtualKeyboard();
        REQUIRE(k);
        k->layout();
        return *k;
    }
    void press(VirtualKeyboardWindow& k, const char* lower) {
        VirtualKeyboardButton* key = k.characterKey(lower);
        REQUIRE(key);
        k.pressKey(*key);
    }

    KeyboardScope scope;
    guitest::DialogScene scene;
    KeyTarget target;
    KeyTarget other;
};

}  // namespace

TEST_CASE("Shift is one-shot; twice in a row it locks", "[keyboard]") {
    KeyboardScene s;
    VirtualKeyboardWindow& k = s.show();
    k.pressSpecialKey(VirtualKeyboardButton::Shift);
    CHECK(std::string(k.characterKey("q")->label()) == "Q");
    s.press(k, "q");
    s.press(k, "w");
    CHECK(s.target.typed == "Qw");
    CHECK(s.target.shiftBits == std::vector<bool>{true, false});

    k.pressSpecialKey(VirtualKeyboardButton::Shift);
    k.pressSpecialKey(VirtualKeyboardButton::Shift);
    CHECK(k.capsLock());
    s.press(k, "e");
    s.press(k, "r");
    CHECK(s.target.typed == "QwER");
    k.pressSpecialKey(VirtualKeyboardButton::Shift);
    s.press(k, "t");
    CHECK(s.target.typed == "QwERt");
}

TEST_CASE("A comma keeps the shift", "[keyboard]") {
    KeyboardScene s;
    VirtualKeyboardWindow& k = s.show();
    k.pressSpecialKey(VirtualKeyboardButton::Shift);
    s.press(k, ",");
    s.press(k, "a");
    s.press(k, "a");
    CHECK(s.target.typed == ",Aa");
}

TEST_CASE("The plain first layout hides х ж э and idles я ю", "[keyboard]") {
    KeyboardScene s;
    VirtualKeyboardWindow& k = s.show();
    VirtualKeyboardButton* ha = k.characterKey("{");
    VirtualKeyboardButton* zhe = k.characterKey(";");
    VirtualKeyboardButton* e = k.characterKey("'");
    std::vector<VirtualKeyboardButton*> yaYu;
    for (VirtualKeyboardButton* key : k.keys())
        if (key->kind == VirtualKeyboardButton::Character && key->lowerText.IsEmpty()) yaYu.push_back(key);
    REQUIRE(yaYu.size() == 2);
    for (VirtualKeyboardButton* key : {ha, zhe, e}) CHECK_FALSE(key->visible());
    for (VirtualKeyboardButton* key : yaYu) {
        CHECK_FALSE(key->active());
        CHECK(std::string(key->label() ? key->label() : "").empty());
    }
    // Row 2 is centred without its last key.
    VirtualKeyboardButton* q = k.characterKey("q");
    VirtualKeyboardButton* p = k.characterKey("p");
    const int left = k.x() + k.clientLeft(), right = left + k.w() - k.nonClientWidth();
    CHECK(std::abs((q->x() - left) - (right - (p->x() + p->w()))) <= 2);

    k.pressSpecialKey(VirtualKeyboardButton::Language);
    k.layout();
    for (VirtualKeyboardButton* key : {ha, zhe, e}) CHECK(key->visible());
    for (VirtualKeyboardButton* key : yaYu) CHECK(key->active());
    k.pressKey(*yaYu[0]);
    CHECK(s.target.typed == "я");
}

TEST_CASE("Symbols mode types \"!\" at q whatever the shift", "[keyboard]") {
    KeyboardScene s;
    VirtualKeyboardWindow& k = s.show();
    k.pressSpecialKey(VirtualKeyboardButton::Symbols);
    s.press(k, "q");
    k.pressSpecialKey(VirtualKeyboardButton::Shift);
    s.press(k, "q");
    k.pressSpecialKey(VirtualKeyboardButton::Language);
    s.press(k, "q");
    CHECK(s.target.typed == "!!!");
    s.press(k, "1");
    CHECK(s.target.typed == "!!!1");
    // "&" shows as itself, not as a shortcut mark.
    CHECK(std::string(k.characterKey("u")->label()) == "&&");
    s.press(k, "u");
    CHECK(s.target.typed == "!!!1&");
}

TEST_CASE("The same input again changes nothing; another replaces the keyboard", "[keyboard]") {
    KeyboardScene s;
    VirtualKeyboardWindow& k = s.show();
    k.pressSpecialKey(VirtualKeyboardButton::Symbols);
    const int x = k.x(), y = k.y();
    gui::showVirtualKeyboard(&s.target, 400);
    CHECK(gui::currentVirtualKeyboard() == &k);
    CHECK(k.x() == x);
    CHECK(k.y() == y);
    CHECK(k.modes().symbols);

    Fl::focus(&s.other);
    gui::showVirtualKeyboard(&s.other, 90);
    VirtualKeyboardWindow* replaced = gui::currentVirtualKeyboard();
    REQUIRE(replaced);
    CHECK(replaced->target() == &s.other);
    // The modes went over to the new keyboard.
    CHECK(replaced->modes().symbols);
}

TEST_CASE("Placement by the screen and the click", "[keyboard]") {
    struct Case {
        const char* what;
        int screenW, screenH;
        bool mobile;
        int a;
        int x, y, w, h;
    };
    const Case cases[] = {
        // round(400 / 2.6) = 154 high, twice as wide, 5 from the right.
        {"mobile, wide and low", 1280, 400, true, 40, 1280 - 308 - 5, 400 - 154 - 20, 308, 154},
        {"mobile, tall", 600, 1000, true, 40, 0, 1000 - 300 - 20, 600, 300},
        {"a click high up", 640, 480, false, 40, 140, 480 - 240 - 20, 360, 240},
        {"a click low on the screen", 640, 480, false, 400, 140, 400 - 240 - 20, 360, 240},
        {"a click so high that it would go above the top", 640, 200, false, 100, 140, 20, 360, 240},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        KeyboardScene s(c.screenW, c.screenH);
        gui::runState().mobile = c.mobile;
        VirtualKeyboardWindow& k = s.show(c.a);
        CHECK(k.x() == c.x);
        CHECK(k.y() == c.y);
        CHECK(k.w() == c.w);
        CHECK(k.h() == c.h);
    }
}

TEST_CASE("Backspace repeats after 1 s, then every 0.1 s", "[keyboard]") {
    KeyboardScene s;
    VirtualKeyboardWindow& k = s.show();
    VirtualKeyboardButton* back = k.specialKey(VirtualKeyboardButton::Backspace);
    REQUIRE(back);
    auto at = [&](uint32_t ms) {
        Fl::frame_time = ms;
        Fl::run_timeouts();
        return s.target.keys.size();
    };
    Fl::frame_time = 100000;
    Fl::e_keysym = FL_Button + 1;
    Fl::e_state = FL_BUTTON1;
    back->handle(FL_PUSH);
    CHECK(at(100000 + 999) == 0);
    CHECK(at(100000 + 1000) == 1);
    CHECK(at(100000 + 1050) == 1);
    CHECK(at(100000 + 1100) == 2);
    CHECK(at(100000 + 1200) == 3);
    back->handle(FL_RELEASE);
    CHECK(at(100000 + 1500) == 3);
    CHECK(s.target.keys == std::vector<int>(3, 0xFF08));
}

TEST_CASE("Copy and paste keys in clipboard mode", "[keyboard][clipboard]") {
    FakeClipboard system;
    KeyboardScene s;
    VirtualKeyboardWindow& k = s.show();
    k.pressSpecialKey(VirtualKeyboardButton::Clipboard);
    CHECK(k.modes().clipboard);
    CHECK(std::string(k.characterKey("1")->label() ? k.characterKey("1")->label() : "").empty());
    s.press(k, "1");
    adt::LongString copied;
    core::ProxyClipboard::instance().readTextString(copied);
    CHECK(str(copied) == "copied text");

    Fl_Input_Clipboard& hooks = fl_input_clipboard();
    const Fl_Input_Clipboard saved = hooks;
    hooks.has_text = [] { return true; };
    s.press(k, "2");
    CHECK(s.target.pastes == 1);
    hooks.has_text = [] { return false; };
    s.press(k, "2");
    CHECK(s.target.pastes == 1);
    s.press(k, "5");
    CHECK(s.target.typed.empty());
    hooks = saved;

    k.pasteText(adt::LongString("pasted"));
    CHECK(s.target.pastes == 2);
    core::ProxyClipboard::instance().readTextString(copied);
    CHECK(str(copied) == "pasted");
}

TEST_CASE("One label font size fits every key", "[keyboard]") {
    for (auto [w, h] : {std::pair{360, 240}, {185, 125}, {900, 500}}) {
        CAPTURE(w, h);
        KeyboardScene s(1000, 700);
        VirtualKeyboardWindow& k = s.show();
        k.resize(k.x(), k.y(), w, h);
        k.layout();
        const int size = k.keyFontSize();
        CHECK(size >= 8);
        CHECK(size < 100);
        std::vector<const char*> labels;
        for (VirtualKeyboardButton* key : k.keys()) {
            CHECK(key->labelsize() == size);
            if (!key->visible() || size == 8) continue;
            labels.clear();
            key->collectLabels(labels);
            fl_font(key->labelfont(), size);
            for (const char* text : labels) {
                if (!*text) continue;
                CAPTURE(text);
                CHECK(fl_width(text) < key->w() - 2);
                CHECK(fl_height() < key->h() - 2);
            }
        }
    }
}

TEST_CASE("The keyboard as drawn in each mode", "[keyboard][golden]") {
    struct Mode {
        const char* name;
        std::vector<int32_t> presses;
    };
    const Mode modes[] = {
        {"plain", {}},
        {"shift", {VirtualKeyboardButton::Shift}},
        {"caps", {VirtualKeyboardButton::Shift, VirtualKeyboardButton::Shift}},
        {"second", {VirtualKeyboardButton::Language}},
        {"symbols", {VirtualKeyboardButton::Symbols}},
        {"clipboard", {VirtualKeyboardButton::Clipboard}},
    };
    for (int scale : {1, 2}) {
        for (const Mode& m : modes) {
            CAPTURE(scale, m.name);
            KeyboardScene s(400, 300, scale);
            VirtualKeyboardWindow& k = s.show(10);
            for (int32_t kind : m.presses) k.pressSpecialKey(kind);
            k.layout();
            const std::string png = s.scene.draw(k.x(), k.y(), k.w(), k.h());
            CHECK(guitest::compareGolden(guitest::goldenDir(),
                                         std::string("keyboard_") + m.name + "_" + std::to_string(scale), png) == "");
        }
    }
}

TEST_CASE("Closing: the Close key, Escape, and the target losing the focus", "[keyboard]") {
    KeyboardScene s;
    auto nextFrame = [] {
        Fl::frame_time += 1;
        Fl::run_timeouts();
        Fl::frame_time += 1;
        Fl::run_timeouts();
    };
    SECTION("Close ends the modal state and destroys the keyboard") {
        VirtualKeyboardWindow& k = s.show();
        k.pressSpecialKey(VirtualKeyboardButton::Close);
        CHECK(gui::currentVirtualKeyboard() == nullptr);
        CHECK(Fl::focus() == &s.target);
    }
    SECTION("Escape at the keyboard") {
        VirtualKeyboardWindow& k = s.show();
        guitest::setKey(FL_Escape);
        CHECK(k.handle(FL_KEYBOARD) == 1);
        CHECK(gui::currentVirtualKeyboard() == &k);
        nextFrame();
        CHECK(gui::currentVirtualKeyboard() == nullptr);
    }
    SECTION("painted while the target has lost the focus") {
        s.show();
        Fl::focus(&s.other);
        s.scene.draw(0, 0, 640, 480);
        nextFrame();
        CHECK(gui::currentVirtualKeyboard() == nullptr);
    }
    SECTION("a click on the same input before the timeout keeps it") {
        VirtualKeyboardWindow& k = s.show();
        k.closeLater();
        gui::showVirtualKeyboard(&s.target, 40);
        nextFrame();
        CHECK(gui::currentVirtualKeyboard() == &k);
    }
    SECTION("keys typed while the target has no focus type nothing") {
        VirtualKeyboardWindow& k = s.show();
        Fl::focus(&s.other);
        s.press(k, "q");
        CHECK(s.target.typed.empty());
        CHECK(s.other.typed.empty());
    }
}

TEST_CASE("An editable input asks for the keyboard on release once it is enabled", "[keyboard]") {
    KeyboardScene s;
    auto* field = new gui::Input(nullptr);
    field->resize(10, 100, 200, 24);
    s.scene.top.add(field);
    gui::enableVirtualKeyboard(true);
    Fl::focus(field);
    guitest::setPointer(20, 110);
    Fl::e_keysym = FL_Button + 1;
    Fl::e_state = 0;
    field->handle(FL_RELEASE);
    VirtualKeyboardWindow* k = gui::currentVirtualKeyboard();
    REQUIRE(k);
    CHECK(k->target() == field);
    k->pressKey(*k->characterKey("h"));
    k->pressKey(*k->characterKey("i"));
    k->pressSpecialKey(VirtualKeyboardButton::Backspace);
    k->pressSpecialKey(VirtualKeyboardButton::Space);
    CHECK(std::string(field->value()) == "h ");
    gui::enableVirtualKeyboard(false);
    field->handle(FL_RELEASE);
    CHECK(gui::currentVirtualKeyboard() == k);
    k->pressSpecialKey(VirtualKeyboardButton::Close);
    s.scene.top.remove(field);
    delete field;
}
