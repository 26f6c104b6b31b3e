// Mouse input on the scroll bars, driven by synthetic SDL events on the
// test's frame clock: arrow clicks and their auto-repeat, track paging,
// thumb drags, panning with the right button, what goes up to enclosing
// widgets, scroll targets and requests to make a rectangle visible.
//
// The view lies at (100, 100, 300, 200) with the default style: bars 18
// thick with arrow buttons. With only the vertical bar, its strip is
// (382, 100, 18, 200): up button (384, 101, 14, 14), down button
// (384, 285, 14, 14), thumb from y = 118, track 164 pixels long.
#include <catch2/catch.hpp>

#include "gui/run_state.h"
#include "gui_test_util.h"
#include "scroll_test_util.h"
#include "tools/theme.h"

using namespace guitest;
using Push = gui::Scrollable::Push;

namespace {

constexpr int kDownArrowX = 390, kDownArrowY = 290;

}  // namespace

TEST_CASE("An arrow click scrolls by the step on release, not on press", "[scroll][events]") {
    ScrollScene s;
    s.view->setVert(0, 200, 1000);
    s.view->setVertStep(15);
    s.press(SDL_BUTTON_LEFT, kDownArrowX, kDownArrowY, 1000);
    CHECK(s.view->joined().empty());
    CHECK(s.view->pushed() == Push::DOWN);

    SECTION("released on the arrow") {
        s.release(SDL_BUTTON_LEFT, 1100);
        CHECK(s.view->joined() == "v15:DOWN");
        CHECK(s.view->pushed() == Push::NONE);
    }
    SECTION("released off the arrow: nothing") {
        s.sdl.input.buttons = SDL_BUTTON_LMASK;
        s.moveTo(200, 200, 1050);
        s.release(SDL_BUTTON_LEFT, 1100);
        CHECK(s.view->joined().empty());
    }
    SECTION("near the end the step stops at total - page") {
        s.view->setVertPos(790);
        s.release(SDL_BUTTON_LEFT, 1100);
        CHECK(s.view->joined() == "v800:DOWN");
    }
    SECTION("unbounded views may step past the end") {
        s.view->setVertPos(800);
        s.view->setUnbounded(true);
        s.release(SDL_BUTTON_LEFT, 1100);
        CHECK(s.view->joined() == "v815:DOWN");
    }
}

TEST_CASE("A held arrow repeats one unit after 0.5 s, then every 0.1 s while on it", "[scroll][events]") {
    ScrollScene s;
    s.view->setVert(0, 200, 1000);
    s.view->setVertStep(15);
    s.press(SDL_BUTTON_LEFT, kDownArrowX, kDownArrowY, 1000);
    s.idle(1010, 1490);
    CHECK(s.view->joined().empty());
    s.frame(1500);
    CHECK(s.view->joined() == "v1:DOWN");
    s.idle(1510, 1590);
    CHECK(s.view->joined() == "v1:DOWN");
    s.frame(1600);
    CHECK(s.view->joined() == "v1:DOWN v2:DOWN");

    // Off the arrow the repeat pauses; back on it, it goes on.
    s.moveTo(390, 200, 1650);
    s.idle(1700, 1840);
    CHECK(s.view->joined() == "v1:DOWN v2:DOWN");
    s.moveTo(kDownArrowX, kDownArrowY, 1850);
    s.frame(1900);
    CHECK(s.view->joined() == "v1:DOWN v2:DOWN v3:DOWN");

    // The release on the arrow still adds the step; then nothing repeats.
    s.release(SDL_BUTTON_LEFT, 1950);
    s.idle(2000, 2600);
    CHECK(s.view->joined() == "v1:DOWN v2:DOWN v3:DOWN v18:DOWN");
    CHECK_FALSE(s.view->interacting());
}

TEST_CASE("A track press pages at once and repeats like an arrow", "[scroll][events]") {
    ScrollScene s;
    s.view->setVert(0, 200, 1000);
    s.press(SDL_BUTTON_LEFT, 390, 200, 1000);
    CHECK(s.view->joined() == "v200:PAGE_DOWN");
    s.idle(1010, 1900);
    CHECK(s.view->joined() == "v200:PAGE_DOWN v400:PAGE_DOWN v600:PAGE_DOWN v800:PAGE_DOWN");
    s.release(SDL_BUTTON_LEFT, 1950);
    CHECK(s.view->pushed() == Push::NONE);

    SECTION("and back up above the thumb") {
        s.view->log.clear();
        s.press(SDL_BUTTON_LEFT, 390, 130, 3000);
        s.release(SDL_BUTTON_LEFT, 3050);
        CHECK(s.view->joined() == "v600:PAGE_UP");
    }
}

TEST_CASE("A repeat stops when the left button is gone", "[scroll][events]") {
    ScrollScene s;
    s.view->setVert(0, 200, 1000);
    s.press(SDL_BUTTON_LEFT, kDownArrowX, kDownArrowY, 1000);
    // The left button went up without a release reaching the view.
    s.sdl.input.buttons = 0;
    Fl::e_state &= ~FL_BUTTON1;
    s.idle(1010, 1700);
    CHECK(s.view->joined().empty());
    CHECK_FALSE(s.view->interacting());
}

TEST_CASE("Dragging the vertical thumb scrolls by the pointer's share of the track", "[scroll][events]") {
    ScrollScene s;
    s.view->setVert(0, 200, 1000);
    s.press(SDL_BUTTON_LEFT, 390, 130, 1000);
    CHECK(s.view->pushed() == Push::VERT_THUMB);
    s.moveTo(390, 171, 1010);  // 41 of 164 pixels: a quarter of 1000
    s.moveTo(390, 500, 1020);  // clamped to total - page
    s.moveTo(50, 500, 1030);   // sideways does not matter
    s.moveTo(390, 129, 1040);  // above the start: 0
    s.idle(1050, 1700);        // a thumb is not repeated
    s.release(SDL_BUTTON_LEFT, 1710);
    CHECK(s.view->joined() == "v250:VERT_THUMB v800:VERT_THUMB v0:VERT_THUMB");

    SECTION("with the horizontal bar the track is one bar shorter") {
        s.view->log.clear();
        s.view->setHorz(0, 300, 600);
        // Thumb: 146-pixel track, 29 long from y = 118.
        s.press(SDL_BUTTON_LEFT, 390, 120, 2000);
        s.moveTo(390, 193, 2010);  // 73 of 146: half of 1000
        s.release(SDL_BUTTON_LEFT, 2020);
        CHECK(s.view->joined() == "v500:VERT_THUMB");
    }
    SECTION("a view squeezed to its bars does not move") {
        s.view->log.clear();
        s.view->resize(100, 100, 300, 30);
        s.view->setVertPage(30);
        // The thumb (382, 94, 18, 18) reaches above the strip; y = 100 is
        // on it, not on the up button.
        s.press(SDL_BUTTON_LEFT, 390, 100, 2000);
        CHECK(s.view->pushed() == Push::VERT_THUMB);
        s.moveTo(390, 120, 2010);
        s.release(SDL_BUTTON_LEFT, 2020);
        CHECK(s.view->joined().empty());
    }
}

TEST_CASE("A horizontal thumb drag", "[scroll][events]") {
    ScrollScene s;
    s.view->setHorz(0, 300, 1200);
    // Strip (100, 282, 300, 18); track 264, thumb 66 long from x = 118.
    s.press(SDL_BUTTON_LEFT, 130, 290, 1000);
    CHECK(s.view->pushed() == Push::HORZ_THUMB);
    s.moveTo(196, 290, 1010);  // 66 of 264: a quarter of 1200
    // The bar stays full size while its thumb is held, wherever the
    // pointer goes, and turns thin once it is let go.
    s.moveTo(196, 150, 1015);
    CHECK(s.view->horzBarThickness(*s.view, 400, 300) == 18);
    s.release(SDL_BUTTON_LEFT, 1020);
    CHECK(s.view->horzBarThickness(*s.view, 400, 300) == 8);
    CHECK(s.view->joined() == "h300:HORZ_THUMB");
}

TEST_CASE("Wheel targets move by the wheel line count up to total - page + 1", "[scroll][events]") {
    ScrollScene s;
    s.view->setVert(10, 200, 1000);
    CHECK(s.view->scrollVertTo(11));
    CHECK_FALSE(s.view->scrollVertTo(11));  // already there
    CHECK(s.view->scrollVertTo(5000));
    CHECK_FALSE(s.view->scrollVertTo(801));
    CHECK(s.view->scrollVertTo(-5));
    CHECK(s.view->joined() == "v11:NONE v801:NONE v0:NONE");

    // The horizontal limit is total - page.
    s.view->log.clear();
    s.view->setHorz(0, 300, 1000);
    CHECK(s.view->scrollHorzTo(5000));
    CHECK_FALSE(s.view->scrollHorzTo(700));
    CHECK(s.view->joined() == "h700:NONE");

    s.view->log.clear();
    SECTION("no bar, no scroll") {
        s.view->setVert(0, 200, 100);
        s.view->setHorz(0, 300, 300);
        CHECK_FALSE(s.view->scrollVertTo(5));
        CHECK_FALSE(s.view->scrollHorzTo(5));
        CHECK(s.view->joined().empty());
    }
    SECTION("content that shrank under a scrolled view goes back to 0, not below") {
        s.view->setHorz(40, 300, 100);
        CHECK(s.view->scrollHorzTo(10));
        CHECK(s.view->joined() == "h0:NONE");
    }
}

namespace {

// Sets the launch configuration's wheel line count for a test.
class WheelLinesScope {
public:
    explicit WheelLinesScope(int lines) : _saved(gui::runState().wheelLines) {
        gui::runState().wheelLines = lines;
        theme::clearGlobalStyles();
    }
    WheelLinesScope(const WheelLinesScope&) = delete;
    WheelLinesScope& operator=(const WheelLinesScope&) = delete;
    ~WheelLinesScope() {
        gui::runState().wheelLines = _saved;
        theme::clearGlobalStyles();
    }

private:
    int _saved;
};

}  // namespace

TEST_CASE("With three wheel lines a one-line wheel target moves three lines", "[scroll][events]") {
    ScrollScene s;
    WheelLinesScope lines(3);
    s.view->setVert(10, 200, 1000);
    CHECK(s.view->scrollVertTo(11));
    CHECK(s.view->scrollVertTo(12));
    CHECK(s.view->scrollVertTo(799));
    CHECK_FALSE(s.view->scrollVertTo(802));  // 801 is the limit: already there
    CHECK(s.view->joined() == "v13:NONE v10:NONE v801:NONE");
}

TEST_CASE("A right press is left to the owner and a right drag pans", "[scroll][events]") {
    ScrollScene s;
    s.view->setVert(0, 10, 1000);
    s.press(SDL_BUTTON_RIGHT, 200, 280, 1000);
    CHECK(s.view->joined() == "own:PUSH");
    CHECK(s.view->pushed() == Push::PAN);

    SECTION("a small page still pans 20 units per client extent less the bars") {
        s.moveTo(200, 116, 1010);  // 164 pixels up
        CHECK(s.view->joined() == "own:PUSH v20:PAN");
        s.release(SDL_BUTTON_RIGHT, 1020);
        CHECK(s.view->joined() == "own:PUSH v20:PAN own:RELEASE");
        CHECK(s.view->pushed() == Push::NONE);
    }
    SECTION("a larger page pans by the page") {
        s.view->setVertPage(100);
        s.release(SDL_BUTTON_RIGHT, 1005);
        s.view->log.clear();
        s.press(SDL_BUTTON_RIGHT, 200, 280, 1010);
        s.moveTo(200, 198, 1020);  // 82 pixels: half a page
        CHECK(s.view->joined() == "own:PUSH v50:PAN");
    }
}

TEST_CASE("A pan pushing past an edge hands the drag to the enclosing widget", "[scroll][events]") {
    ScrollScene s;
    s.view->setVert(0, 100, 1000);
    s.press(SDL_BUTTON_RIGHT, 200, 150, 1000);
    s.outer->log.clear();
    s.moveTo(200, 170, 1010);  // content pulled down at the top
    CHECK(s.outer->joined() == "up:DRAG");
    CHECK(s.view->joined() == "own:PUSH");
    s.moveTo(200, 130, 1020);  // back the other way: this view moves
    CHECK(s.view->joined() == "own:PUSH v12:PAN");
    CHECK(s.outer->joined() == "up:DRAG");

    SECTION("a view squeezed to its bars neither pans nor hands the drag up") {
        s.release(SDL_BUTTON_RIGHT, 1030);
        s.view->log.clear();
        s.outer->log.clear();
        s.view->resize(100, 100, 300, 30);
        s.press(SDL_BUTTON_RIGHT, 200, 110, 1100);
        s.moveTo(200, 10, 1110);
        CHECK(s.view->joined() == "own:PUSH");
        CHECK(s.outer->joined().empty());
    }
}

TEST_CASE("A right button joining a left press pans from the press", "[scroll][events]") {
    ScrollScene s;
    s.view->setVert(100, 100, 1000);
    s.press(SDL_BUTTON_LEFT, 200, 250, 1000);  // inside the client, off the bar
    CHECK(s.view->joined() == "own:PUSH");
    s.view->setVertPos(300);  // the owner scrolled meanwhile
    s.sdl.input.buttons |= SDL_BUTTON_RMASK;
    s.moveTo(200, 168, 1010);  // 82 pixels up from the press
    CHECK(s.view->pushed() == Push::PAN);
    CHECK(s.view->joined() == "own:PUSH v150:PAN");
}

TEST_CASE("Without a bar, releases, focus changes and right drags go up", "[scroll][events]") {
    ScrollScene s;
    s.view->setVert(0, 200, 150);  // fits: no bar
    struct Case {
        int event;
        int state;
        int answer;
        int result;
        const char* up;
    };
    const Case cases[] = {
        {FL_RELEASE, 0, 1, 0, "up:RELEASE"},
        {FL_FOCUS, 0, 1, 0, "up:FOCUS"},
        {FL_UNFOCUS, 0, 1, 0, "up:UNFOCUS"},
        {FL_DRAG, FL_BUTTON3, 1, 1, "up:DRAG"},  // the enclosing answer is returned
        {FL_DRAG, FL_BUTTON3, 0, 0, "up:DRAG"},
        {FL_DRAG, FL_BUTTON1, 1, 0, ""},
        {FL_PUSH, FL_BUTTON1, 1, 0, ""},
        {FL_MOVE, 0, 1, 0, ""},
    };
    for (const Case& c : cases) {
        INFO(eventName(c.event) << " state " << c.state);
        s.outer->log.clear();
        s.outer->answer = c.answer;
        Fl::e_state = c.state;
        CHECK(s.view->handleScrollBars(*s.view, c.event) == c.result);
        CHECK(s.outer->joined() == c.up);
    }
}

TEST_CASE("Events go up to the nearest enclosing scrollable, delegate or slider owner", "[scroll][events]") {
    ScrollScene s;
    // delegate > slider owner > scrolling group > view
    auto* slides = new SlideOwnerGroup(0, 0, 800, 600);
    auto* group = new ScrollGroupView(0, 0, 700, 500);
    s.outer->add(slides);
    slides->add(group);
    group->add(s.view);
    Fl::e_state = 0;

    SECTION("a scrolling group takes it, and the walk ends there") {
        group->setVert(0, 100, 1000);
        // The group's bars have nothing pressed: its release handler passes
        // the release on up itself and answers 0.
        CHECK(s.view->passEventUp(FL_RELEASE) == 0);
        CHECK(s.outer->joined() == "up:RELEASE");
        CHECK(slides->joined() == "slide:RELEASE");
    }
    SECTION("a slider owner's answer counts by its low byte") {
        group->setVert(0, 500, 100);  // no bar: the group passes right drags on
        Fl::e_state = FL_BUTTON3;
        slides->answer = 0x100;
        CHECK(s.view->passEventUp(FL_DRAG) == 1);
        CHECK(slides->joined() == "slide:DRAG");
        CHECK(s.outer->joined() == "up:DRAG");
        slides->answer = 0x101;
        s.outer->log.clear();
        CHECK(s.view->passEventUp(FL_DRAG) == 0x101);
        CHECK(s.outer->joined().empty());
    }
    SECTION("nothing answers") {
        group->setVert(0, 500, 100);
        slides->answer = 0;
        s.outer->answer = 0;
        CHECK(s.view->passEventUp(FL_FOCUS) == 0);
        CHECK(s.outer->joined() == "up:FOCUS");
    }
}

TEST_CASE("A splitter handle under the pointer beats the bars", "[scroll][events]") {
    ScrollScene s;
    s.view->setVert(0, 200, 1000);
    DragHandleProbe handle(380, 100, 20, 200);
    Fl::belowmouse_ = &handle;
    Fl::e_x = kDownArrowX;
    Fl::e_y = kDownArrowY;
    Fl::e_keysym = FL_Button + 1;
    Fl::e_state = FL_BUTTON1;
    CHECK(s.view->handleScrollBars(*s.view, FL_PUSH) == 0);
    CHECK(s.view->pushed() == Push::NONE);
    CHECK(s.view->handleScrollBars(*s.view, FL_MOVE) == 0);
    handle.overHandle = false;
    CHECK(s.view->handleScrollBars(*s.view, FL_PUSH) == 1);
    CHECK(s.view->pushed() == Push::DOWN);
    Fl::belowmouse_ = nullptr;
}

TEST_CASE("Scroll into view scrolls here or passes the request up", "[scroll][events]") {
    ScrollScene s;
    s.view->setHorz(0, 300, 1000);
    s.view->setVert(0, 200, 1000);
    struct Case {
        const char* what;
        int horzPos;
        gui::ScrollRequest request;
        bool result;
        const char* scrolled;
        const char* up;
    };
    // clang-format off
    const Case cases[] = {
        {"wholly visible: up", 0, {0, 150, 150, 20, 20}, true, "", "request:150,150,20,20"},
        {"below: the bottom edge comes to the client's bottom", 0, {0, 150, 350, 20, 20}, true, "v70:NONE", ""},
        {"right: its right edge comes inside the thin bar", 0, {0, 390, 150, 40, 20}, true, "h38:NONE", ""},
        {"wider than the client: its left edge comes first", 100, {0, 50, 150, 400, 20}, true, "h49:NONE", ""},
        {"outside the content: up", 0, {0, 150, 1500, 20, 20}, true, "", "request:150,1500,20,20"},
        {"flagged: nothing", 0, {1, 150, 350, 20, 20}, false, "", ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        INFO(c.what);
        s.view->setHorzPos(c.horzPos);
        s.view->setVertPos(0);
        s.view->log.clear();
        s.outer->log.clear();
        CHECK(s.view->scrollIntoView(c.request) == c.result);
        CHECK(s.view->joined() == c.scrolled);
        CHECK(s.outer->joined() == c.up);
    }
    // The default answer of a scrollable passes the request up.
    s.outer->log.clear();
    s.outer->requestAnswer = false;
    CHECK_FALSE(s.view->ensureVisible({0, 1, 2, 3, 4}));
    CHECK(s.outer->joined() == "request:1,2,3,4");
    CHECK_FALSE(gui::passRequestUp(&s.window, {0, 1, 2, 3, 4}));
}

TEST_CASE("A bar scroll started inside another bar scroll fails after completing", "[scroll][events]") {
    ScrollScene s;
    s.view->setHorz(0, 300, 1000);
    s.view->setVert(0, 200, 1000);
    s.view->duringVertScroll = [&] {
        s.view->duringVertScroll = nullptr;
        s.view->scrollHorzTo(5);
    };
    StderrCapture quiet;  // the failed check is logged with its call stack
    CHECK_THROWS_WITH(s.view->doVertScrollEx(20, Push::PAGE_DOWN),
                      Catch::Contains("_lastScrollRegion == Push::NONE"));
    CHECK(s.view->joined() == "v20:PAGE_DOWN h5:NONE");
    CHECK(s.view->lastScrollRegion() == Push::NONE);

    SECTION("a throwing owner leaves no cause behind") {
        s.view->duringVertScroll = [] { throw std::runtime_error("owner failed"); };
        CHECK_THROWS_AS(s.view->doVertScrollEx(40, Push::DOWN), std::runtime_error);
        CHECK(s.view->lastScrollRegion() == Push::NONE);
    }
}
