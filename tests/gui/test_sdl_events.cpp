// SDL event translation: synthetic SDL events with test timestamps, fake
// pointer and keyboard state, frames stepped on the test's frame time.
#include <catch2/catch.hpp>

#include "gui/fltk/fl_case.h"
#include "sdl_event_fixture.h"

using namespace guitest;

TEST_CASE("A double click arrives as push, release, push, push with clicks 1, release", "[fltk][sdl]") {
    SdlEventScope scope;
    EventScene s;
    scope.input.x = 50;
    scope.input.y = 60;
    pump(s.window, 1000);

    SECTION("300 ms apart") {
        queueButton(true, SDL_BUTTON_LEFT, 1000);
        queueButton(false, SDL_BUTTON_LEFT, 1080);
        queueButton(true, SDL_BUTTON_LEFT, 1300);
        queueButton(false, SDL_BUTTON_LEFT, 1380);
        pump(s.window, 1400);
        CHECK(s.joined() ==
              "PUSH(clicks=0,button=1) RELEASE(is_click=1) PUSH(clicks=0,button=1) PUSH(clicks=1,button=1) "
              "RELEASE(is_click=1)");
        CHECK(Fl::e_x == 50);
    }
    SECTION("600 ms apart: two single clicks") {
        queueButton(true, SDL_BUTTON_LEFT, 1000);
        queueButton(false, SDL_BUTTON_LEFT, 1080);
        pump(s.window, 1100);
        queueButton(true, SDL_BUTTON_LEFT, 1600);
        queueButton(false, SDL_BUTTON_LEFT, 1680);
        pump(s.window, 1700);
        CHECK(s.joined() ==
              "PUSH(clicks=0,button=1) RELEASE(is_click=1) PUSH(clicks=0,button=1) RELEASE(is_click=1)");
    }
    SECTION("a widget that does not ask gets single clicks") {
        s.wantDoubleClicks = false;
        for (Uint32 t : {1000u, 1150u}) {
            queueButton(true, SDL_BUTTON_LEFT, t);
            queueButton(false, SDL_BUTTON_LEFT, t + 50);
        }
        pump(s.window, 1300);
        CHECK(s.joined() ==
              "PUSH(clicks=0,button=1) RELEASE(is_click=1) PUSH(clicks=0,button=1) RELEASE(is_click=1)");
    }
    SECTION("a half-finished double click is forgotten after 750 ms") {
        queueButton(true, SDL_BUTTON_LEFT, 1000);
        queueButton(false, SDL_BUTTON_LEFT, 1050);
        pump(s.window, 1060);
        CHECK(fl_sdl_state().click == CLICK_FIRST_RELEASE);
        pump(s.window, 1751);
        CHECK(fl_sdl_state().click == CLICK_IDLE);
    }
    SECTION("other buttons carry SDL's click count") {
        queueButton(true, SDL_BUTTON_RIGHT, 1000, 2);
        queueButton(false, SDL_BUTTON_RIGHT, 1010, 2);
        pump(s.window, 1020);
        CHECK(s.joined() == "PUSH(clicks=1,button=3) RELEASE(is_click=1)");
        CHECK(Fl::double_click_request == 0);
    }
}

TEST_CASE("Moving more than 5 pixels from the press is no click", "[fltk][sdl]") {
    SdlEventScope scope;
    EventScene s;
    s.wantDoubleClicks = false;
    for (int distance : {5, 6}) {
        s.events.clear();
        scope.input.x = 100;
        scope.input.y = 100;
        queueButton(true, SDL_BUTTON_LEFT, 1000);
        pump(s.window, 1000);
        scope.input.x = 100 + distance;
        scope.input.buttons = SDL_BUTTON_LMASK;
        queueMotion(1010);
        pump(s.window, 1010);
        scope.input.buttons = 0;
        queueButton(false, SDL_BUTTON_LEFT, 1020);
        pump(s.window, 5000 + Uint32(distance));
        INFO("distance " << distance);
        CHECK(s.events.back() == (distance == 5 ? "RELEASE(is_click=1)" : "RELEASE(is_click=0)"));
        CHECK(s.events[1] == (distance == 5 ? "DRAG(is_click=1)" : "DRAG(is_click=0)"));
        CHECK((Fl::event_state() & FL_BUTTON1) != 0);
    }
}

TEST_CASE("Pointer positions are divided by the pixel scale", "[fltk][sdl]") {
    SdlEventScope scope;
    EventScene s;
    Fl::pixel_scale = 2;
    scope.input.x = 101;
    scope.input.y = 61;
    queueButton(true, SDL_BUTTON_LEFT, 1000);
    queueButton(false, SDL_BUTTON_LEFT, 1001);
    pump(s.window, 1002);
    CHECK(s.target->lastX == 50);
    CHECK(s.target->lastY == 30);
    CHECK(Fl::previous_event_x == 50);
}

TEST_CASE("A finger held still is a right click; moving it away cancels that", "[fltk][sdl]") {
    const int scale = GENERATE(1, 2);
    SdlEventScope scope;
    EventScene s;
    s.wantDoubleClicks = false;
    Fl::pixel_scale = scale;
    // Finger at (200, 150) window pixels.
    queueFinger(SDL_FINGERDOWN, 7, 0.25f, 0.25f, 10000);
    pump(s.window, 10000);
    INFO("scale " << scale);
    REQUIRE(s.events.size() == 1);
    CHECK(s.events.front() == "PUSH(clicks=0,button=1)");

    SECTION("held 900 ms: a right click and no left release") {
        pump(s.window, 10800);
        CHECK(s.events.size() == 1);
        pump(s.window, 10900);
        REQUIRE(s.events.size() == 3);
        CHECK(s.events[1] == "PUSH(clicks=0,button=3)");
        CHECK(s.events[2] == "RELEASE(is_click=1)");
        CHECK(s.target->lastX == 200 / scale);
        queueFinger(SDL_FINGERUP, 7, 0.25f, 0.25f, 11000);
        pump(s.window, 11000);
        CHECK(s.events.size() == 3);
    }
    SECTION("moved 12 across and 23 down (times the scale): cancelled") {
        queueFinger(SDL_FINGERMOTION, 7, (200.0f + 12 * scale) / 800, (150.0f + 23 * scale) / 600, 10100);
        pump(s.window, 10100);
        pump(s.window, 11000);
        REQUIRE(s.events.size() == 2);
        CHECK(s.events[1] == "DRAG(is_click=0)");
        queueFinger(SDL_FINGERUP, 7, 0.25f, 0.25f, 11100);
        pump(s.window, 11100);
        CHECK(s.events.back() == "RELEASE(is_click=0)");
    }
    SECTION("moved 11 across and 22 down: still held") {
        queueFinger(SDL_FINGERMOTION, 7, (200.0f + 11 * scale) / 800, (150.0f + 22 * scale) / 600, 10100);
        pump(s.window, 10100);
        pump(s.window, 11000);
        REQUIRE(s.events.size() >= 3);
        CHECK(s.events[2] == "PUSH(clicks=0,button=3)");
    }
}

TEST_CASE("Two fingers pinching by 50 pixels make one wheel step", "[fltk][sdl]") {
    SdlEventScope scope;
    EventScene s;
    s.wantDoubleClicks = false;
    // 800 x 600 window pixels: fingers 200 apart horizontally.
    queueFinger(SDL_FINGERDOWN, 1, 0.25f, 0.5f, 1000);
    queueFinger(SDL_FINGERDOWN, 2, 0.5f, 0.5f, 1001);
    pump(s.window, 1002);
    s.events.clear();
    SECTION("49 apart: nothing") {
        queueFinger(SDL_FINGERMOTION, 2, (400.0f + 49) / 800, 0.5f, 1010);
        pump(s.window, 1011);
        CHECK(s.events.empty());
    }
    SECTION("50 apart: one step up; 50 closer again: one step down") {
        queueFinger(SDL_FINGERMOTION, 2, (400.0f + 50) / 800, 0.5f, 1010);
        pump(s.window, 1011);
        CHECK(s.joined() == "WHEEL(dx=0,dy=-1)");
        queueFinger(SDL_FINGERMOTION, 2, 0.5f, 0.5f, 1020);
        pump(s.window, 1021);
        CHECK(s.joined() == "WHEEL(dx=0,dy=-1) WHEEL(dx=0,dy=1)");
        CHECK(fl_sdl_state().wheelUnit == 1);
    }
    SECTION("two fingers held do not make a right click") {
        pump(s.window, 5000);
        CHECK(s.events.empty());
    }
}

TEST_CASE("A wheel of 120 per notch steps one per notch", "[fltk][sdl]") {
    SdlEventScope scope;
    EventScene s;
    queueWheel(0, 120, 1000);
    queueWheel(0, -240, 1001);
    queueWheel(0, -120, 1002);
    queueWheel(3, 0, 1003);
    pump(s.window, 1004);
    CHECK(s.joined() == "WHEEL(dx=0,dy=-1) WHEEL(dx=0,dy=2) WHEEL(dx=0,dy=1)");
    CHECK(fl_sdl_state().wheelUnit == 120);
}

namespace {

struct KeyCase {
    SDL_Keycode sym;
    SDL_Scancode sc;
    Uint16 mod;
    int key;
    int raw;
};

}  // namespace

TEST_CASE("Key codes: the table, the keypad with and without Num Lock, command letters", "[fltk][sdl]") {
    SdlEventScope scope;
    const KeyCase cases[] = {
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, 0xFF08, 0xFF08},
        {SDLK_TAB, SDL_SCANCODE_TAB, 0, 0xFF09, 0xFF09},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 0, 0xFF0D, 0xFF0D},
        {SDLK_RETURN2, SDL_SCANCODE_RETURN2, 0, 0xFF0D, 0xFF0D},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, 0xFF1B, 0xFF1B},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, 0, 0xFFFF, 0xFFFF},
        {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, 0, 0xFFE5, 0xFFE5},
        {SDLK_F1, SDL_SCANCODE_F1, 0, 0xFFBE, 0xFFBE},
        {SDLK_F12, SDL_SCANCODE_F12, 0, 0xFFC9, 0xFFC9},
        {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, 0, 0xFF61, 0xFF61},
        {SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, 0, 0xFF14, 0xFF14},
        {SDLK_PAUSE, SDL_SCANCODE_PAUSE, 0, 0xFF13, 0xFF13},
        {SDLK_INSERT, SDL_SCANCODE_INSERT, 0, 0xFF63, 0xFF63},
        {SDLK_HOME, SDL_SCANCODE_HOME, 0, 0xFF50, 0xFF50},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0, 0xFF55, 0xFF55},
        {SDLK_END, SDL_SCANCODE_END, 0, 0xFF57, 0xFF57},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0, 0xFF56, 0xFF56},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, 0xFF53, 0xFF53},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, 0, 0xFF51, 0xFF51},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, 0, 0xFF54, 0xFF54},
        {SDLK_UP, SDL_SCANCODE_UP, 0, 0xFF52, 0xFF52},
        {SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, 0, 0xFF7F, 0xFF7F},
        {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, 0, '/', 0xFFAF},
        {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, 0, '*', 0xFFAA},
        {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 0, '-', 0xFFAD},
        {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 0, '+', 0xFFAB},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0, 0xFF0D, 0xFF8D},
        {SDLK_KP_1, SDL_SCANCODE_KP_1, KMOD_NUM, '1', 0xFF81},
        {SDLK_KP_1, SDL_SCANCODE_KP_1, 0, 0xFF57, 0xFF81},
        {SDLK_KP_2, SDL_SCANCODE_KP_2, 0, 0xFF54, 0xFF82},
        {SDLK_KP_3, SDL_SCANCODE_KP_3, 0, 0xFF56, 0xFF83},
        {SDLK_KP_4, SDL_SCANCODE_KP_4, 0, 0xFF51, 0xFF84},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, 0, 0xFF85, 0xFF85},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NUM, '5', 0xFF85},
        {SDLK_KP_6, SDL_SCANCODE_KP_6, 0, 0xFF53, 0xFF86},
        {SDLK_KP_7, SDL_SCANCODE_KP_7, 0, 0xFF50, 0xFF87},
        {SDLK_KP_8, SDL_SCANCODE_KP_8, 0, 0xFF52, 0xFF88},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, 0, 0xFF55, 0xFF89},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, 0, 0xFF63, 0xFF80},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NUM, '0', 0xFF80},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 0, 0xFFFF, 0xFFAE},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM, '.', 0xFFAE},
        {SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, 0, 0xFF67, 0xFF67},
        {SDLK_MENU, SDL_SCANCODE_MENU, 0, 0xFF67, 0xFF67},
        {SDLK_HELP, SDL_SCANCODE_HELP, 0, 0xFF68, 0xFF68},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 0, 0xFFE3, 0xFFE3},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0, 0xFFE1, 0xFFE1},
        {SDLK_LALT, SDL_SCANCODE_LALT, 0, 0xFFE9, 0xFFE9},
        {SDLK_LGUI, SDL_SCANCODE_LGUI, 0, 0xFFE7, 0xFFE7},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 0, 0xFFE4, 0xFFE4},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 0, 0xFFE2, 0xFFE2},
        {SDLK_RALT, SDL_SCANCODE_RALT, 0, 0xFFEA, 0xFFEA},
        {SDLK_RGUI, SDL_SCANCODE_RGUI, 0, 0xFFE8, 0xFFE8},
        {SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, 0, 0xEF26, 0xEF26},
        {'a', SDL_SCANCODE_A, 0, 'a', 'a'},
        {0x0441, SDL_SCANCODE_C, 0, 0x0441, 0x0441},
    };
    for (const KeyCase& c : cases) {
        SDL_KeyboardEvent k{};
        k.keysym.sym = c.sym;
        k.keysym.scancode = c.sc;
        k.keysym.mod = c.mod;
        Fl::translate_key(k);
        INFO("SDL key " << c.sym << " mod " << c.mod);
        CHECK(Fl::event_key() == c.key);
        CHECK(Fl::event_original_key() == c.raw);
    }

    SECTION("Ctrl with the key at C of a Cyrillic layout is c") {
        scope.input.keys[SDL_SCANCODE_LCTRL] = 1;
        SDL_KeyboardEvent k{};
        k.keysym.sym = 0x0441;  // Cyrillic es
        k.keysym.scancode = SDL_SCANCODE_C;
        Fl::translate_key(k);
        CHECK(Fl::event_key() == 'c');
        CHECK(Fl::event_state(FL_CTRL));
        scope.input.keys[SDL_SCANCODE_LCTRL] = 0;
        scope.input.keys[SDL_SCANCODE_RALT] = 1;
        k.keysym.scancode = SDL_SCANCODE_Z;
        Fl::translate_key(k);
        CHECK(Fl::event_key() == 'z');
    }
    SECTION("state bits from held keys and the event's lock bits; buttons kept") {
        Fl::e_state = FL_BUTTON2 | FL_SHIFT;
        scope.input.keys[SDL_SCANCODE_RSHIFT] = 1;
        scope.input.keys[SDL_SCANCODE_LGUI] = 1;
        SDL_KeyboardEvent k{};
        k.keysym.sym = 'x';
        k.keysym.mod = KMOD_CAPS | KMOD_NUM | KMOD_LCTRL;
        Fl::translate_key(k);
        CHECK(Fl::event_state() == (FL_BUTTON2 | FL_SHIFT | FL_CAPS_LOCK | FL_CTRL | FL_NUM_LOCK | FL_META));
        Fl::e_state = 0;
    }
}

TEST_CASE("Keys and text reach the focus; text after a focus change does not", "[fltk][sdl]") {
    SdlEventScope scope;
    EventScene s;
    Fl::focus(s.target);
    queueKey(true, 'a', SDL_SCANCODE_A, 0, 1000);
    queueText("a", 1000);
    queueKey(false, 'a', SDL_SCANCODE_A, 0, 1010);
    CHECK(pump(s.window, 1020));
    CHECK(s.joined() == "KEYBOARD(key=97,text=) KEYBOARD(key=97,text=a)");
    CHECK(Fl::input_activity == 4);

    SECTION("the focus moved between key and text") {
        s.events.clear();
        EventLog other;
        Probe* p = new Probe(other, "p", 500, 0, 10, 10);
        s.window.add(p);
        s.target->onEvent = [&](int e) {
            if (e == FL_KEYBOARD && Fl::event_length() == 0) Fl::focus(p);
        };
        queueKey(true, 'b', SDL_SCANCODE_B, 0, 2000);
        queueText("b", 2000);
        pump(s.window, 2010);
        CHECK(other.joined().find("KEYBOARD") == std::string::npos);
        s.target->onEvent = nullptr;
        Fl::focus(nullptr);
        s.window.remove(p);
        delete p;
    }
    SECTION("text of 31 bytes at most") {
        s.events.clear();
        queueKey(true, 'x', SDL_SCANCODE_X, 0, 2000);
        queueText("0123456789012345678901234567890123456789", 2000);
        pump(s.window, 2010);
        CHECK(Fl::e_length <= 31);
    }
}

TEST_CASE("Alt is not left held after a key release", "[fltk][sdl]") {
    SdlEventScope scope;
    EventScene s;
    scope.input.mods = SDL_Keymod(KMOD_LALT | KMOD_LSHIFT);
    queueKey(false, SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LALT, 1000);
    pump(s.window, 1001);
    CHECK(scope.input.mods == KMOD_LSHIFT);
}

TEST_CASE("Chords: navigation keys keep the chord, a character completes it", "[fltk][sdl]") {
    SdlEventScope scope;
    EventScene s;
    Fl::focus(s.target);
    s.target->accepts.push_back(FL_CHORD);
    Fl::chord_pending = true;
    Fl::chord_key = FL_CTRL | 'k';
    queueKey(true, SDLK_LCTRL, SDL_SCANCODE_LCTRL, 0, 1000);
    queueKey(true, SDLK_F5, SDL_SCANCODE_F5, 0, 1001);
    pump(s.window, 1002);
    CHECK(s.events.empty());
    CHECK(Fl::chord_pending);
    queueKey(true, 'c', SDL_SCANCODE_C, 0, 1003);
    pump(s.window, 1004);
    CHECK(s.joined() == "CHORD");
    CHECK(!Fl::chord_pending);
    queueKey(true, 'd', SDL_SCANCODE_D, 0, 1005);
    pump(s.window, 1006);
    CHECK(s.joined() == "CHORD KEYBOARD(key=100,text=)");
}

TEST_CASE("Window events keep the placement", "[fltk][sdl]") {
    SdlEventScope scope;
    EventScene s;
    Fl_Window_Placement& p = Fl::window_placement;
    p = Fl_Window_Placement{};
    p.x = 10;
    p.y = 20;
    p.w = 1024;
    p.h = 720;
    scope.input.display = 1;
    // A move checks the display and ends the pass: one event per pass here.
    queueWindow(SDL_WINDOWEVENT_MOVED, 30, 40, 1000);
    pump(s.window, 1001);
    CHECK((p.x == 30 && p.y == 40 && p.prev_x == 10 && p.prev_y == 20 && p.style == 1 && p.display == 1));
    queueWindow(SDL_WINDOWEVENT_RESIZED, 1280, 800, 1002);
    pump(s.window, 1003);
    CHECK((p.w == 1280 && p.h == 800 && p.prev_w == 1024 && p.prev_h == 720));
    CHECK(Fl::window_pixel_w == 1280);
    CHECK(Fl::input_activity == 1);

    SECTION("maximizing restores the previous placement and marks it maximized") {
        // The window manager moves and resizes before it reports the maximize.
        queueWindow(SDL_WINDOWEVENT_MOVED, 0, 0, 1004);
        queueWindow(SDL_WINDOWEVENT_RESIZED, 1920, 1080, 1005);
        queueWindow(SDL_WINDOWEVENT_MAXIMIZED, 0, 0, 1006);
        pump(s.window, 1007);
        pump(s.window, 1008);
        CHECK((p.x == 30 && p.y == 40 && p.w == 1280 && p.h == 800 && p.style == 2));
        queueWindow(SDL_WINDOWEVENT_RESTORED, 0, 0, 1008);
        pump(s.window, 1009);
        CHECK(p.style == 1);
    }
    SECTION("full screen keeps the stored placement") {
        scope.input.windowFlags = SDL_WINDOW_FULLSCREEN_DESKTOP;
        queueWindow(SDL_WINDOWEVENT_RESIZED, 3840, 2160, 1010);
        pump(s.window, 1011);
        CHECK(p.w == 1280);
        CHECK(Fl::window_pixel_w == 3840);
    }
    SECTION("close asks to quit") {
        queueWindow(SDL_WINDOWEVENT_CLOSE, 0, 0, 1010);
        pump(s.window, 1011);
        CHECK(Fl::quit_requested);
    }
}

TEST_CASE("The click that activates the window reaches it", "[fltk][sdl]") {
    SdlEventScope scope;
    EventScene s;
    scope.input.x = 10;
    scope.input.y = 10;
    queueWindow(SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0, 1000);
    pump(s.window, 1001);
    CHECK(s.events.empty());
    queueWindow(SDL_WINDOWEVENT_ENTER, 0, 0, 1002);
    scope.input.buttons = SDL_BUTTON_LMASK;
    queueWindow(SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0, 1003);
    pump(s.window, 1004);
    CHECK(s.joined() == "PUSH(clicks=0,button=1) RELEASE(is_click=1)");
    // It counts as the first click of a double click.
    CHECK(fl_sdl_state().click == CLICK_FIRST_RELEASE);
}

TEST_CASE("Dropped files reach the drop target as lines", "[fltk][sdl]") {
    SdlEventScope scope;
    EventScene s;
    static Fl_Widget* target;
    static std::string received;
    static int askedX, askedY;
    target = s.target;
    received.clear();
    auto savedAt = Fl_Gui_Hooks::drop_target_at;
    auto savedAccept = Fl_Gui_Hooks::accept_drop;
    Fl_Gui_Hooks::drop_target_at = [](int x, int y) {
        askedX = x;
        askedY = y;
        return target;
    };
    Fl_Gui_Hooks::accept_drop = [](Fl_Widget* w) {
        if (w == target) received.assign(Fl::event_text(), size_t(Fl::event_length()));
    };
    Fl::pixel_scale = 2;
    scope.input.globalX = 300;
    scope.input.globalY = 220;
    scope.input.windowX = 100;
    scope.input.windowY = 20;
    SDL_Event e{};
    e.type = SDL_DROPBEGIN;
    queue(e, 1000);
    for (const char* path : {"/tmp/a b.txt", "/tmp/c.pdf"}) {
        e = SDL_Event{};
        e.type = SDL_DROPFILE;
        e.drop.file = SDL_strdup(path);
        queue(e, 1001);
    }
    e = SDL_Event{};
    e.type = SDL_DROPCOMPLETE;
    queue(e, 1002);
    pump(s.window, 1003);
    Fl_Gui_Hooks::drop_target_at = savedAt;
    Fl_Gui_Hooks::accept_drop = savedAccept;
    CHECK(received == "/tmp/a b.txt\n/tmp/c.pdf");
    CHECK(askedX == 100);
    CHECK(askedY == 100);
}

TEST_CASE("Queued clicks can be thrown away", "[fltk][sdl]") {
    SdlEventScope scope;
    EventScene s;
    queueButton(true, SDL_BUTTON_LEFT, 1000);
    queueKey(true, 'q', SDL_SCANCODE_Q, 0, 1001);
    queueButton(false, SDL_BUTTON_LEFT, 1002);
    Fl::discard_mouse_clicks();
    Fl::focus(s.target);
    pump(s.window, 1003);
    CHECK(s.joined() == "KEYBOARD(key=113,text=)");
}

TEST_CASE("The finger-event guard does not nest", "[fltk][sdl]") {
    SdlEventScope scope;
    {
        mouse::FingerEvent outer;
        CHECK(Fl::fingerEevent == 1);
        CHECK_THROWS_WITH(mouse::FingerEvent(), Catch::Contains("!fingerEevent"));
    }
    CHECK(Fl::fingerEevent == 0);
}

TEST_CASE("fl_tolower: the early case tables", "[fltk][case]") {
    const unsigned ranges[8][2] = {{0x0041, 0x02B6}, {0x0386, 0x0556}, {0x10A0, 0x10C5}, {0x1E00, 0x1FFC},
                                   {0x2102, 0x2133}, {0x24B6, 0x24CF}, {0x33CE, 0x33CE}, {0xFF21, 0xFF3A}};
    const int counts[8] = {188, 188, 38, 189, 2, 26, 0, 26};
    for (int r = 0; r < 8; ++r) {
        int n = 0;
        for (unsigned c = ranges[r][0]; c <= ranges[r][1]; ++c) n += fl_tolower(c) != c;
        INFO("range " << r);
        CHECK(n == counts[r]);
    }
    struct Row {
        unsigned from, to;
    } rows[] = {
        {'A', 'a'},       {'Z', 'z'},       {0xC0, 0xE0},     {0x0100, 0x0101}, {0x0178, 0x00FF},
        {0x018E, 0x0258}, {0x0189, 0x0189}, {0x0218, 0x0218}, {0x0233, 0x0233}, {0x0391, 0x03B1},
        {0x0410, 0x0430}, {0x0401, 0x0451}, {0x040C, 0x045C}, {0x040E, 0x045E}, {0x040F, 0x045F},
        {0x0400, 0x0400}, {0x040D, 0x040D}, {0x0531, 0x0561}, {0x10A0, 0x10D0}, {0x10C5, 0x10F5},
        {0x1E00, 0x1E01}, {0x1F08, 0x1F00}, {0x2112, 0x2113}, {0x2130, 0x212F}, {0x2126, 0x2126},
        {0x24B6, 0x24D0}, {0xFF21, 0xFF41}, {0xFF3A, 0xFF5A}, {0x33CE, 0x33CE}, {'a', 'a'},
        {0x10000, 0x10000}, {0x1F88, 0x1F88},
    };
    for (const Row& row : rows) {
        INFO(std::hex << row.from);
        CHECK(fl_tolower(row.from) == row.to);
    }
}
