// Where the scroll bars' parts lie for a state: strips, button squares, the
// thumb and the track beside it, and what a thumb drag reaches.
#include <catch2/catch.hpp>

#include "gui/gui_scroll_geometry.h"

using gui::ScrollAxis;
using gui::ScrollBarMetrics;
using gui::ScrollRect;

namespace {

std::string rectText(const ScrollRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
           std::to_string(r.h);
}

}  // namespace

TEST_CASE("A bar applies while the content does not fit or is scrolled", "[scroll][geometry]") {
    struct Case {
        int pos, page, total;
        bool applies;
    };
    const Case cases[] = {
        {0, 0, 0, false},      // nothing set yet
        {0, 100, 100, false},  // content fits
        {0, 150, 100, false},  // page larger than the content
        {0, 50, 100, true},    //
        {5, 100, 50, true},    // scrolled, then the content shrank: the user can scroll back
        {0, 0, 100, false},    // no page
        {5, 50, 0, false},     // no content
    };
    for (const Case& c : cases) {
        INFO("pos " << c.pos << " page " << c.page << " total " << c.total);
        CHECK(ScrollAxis{c.pos, c.page, c.total}.applies() == c.applies);
    }
}

TEST_CASE("Strips lie along the bottom and the right of the client rectangle", "[scroll][geometry]") {
    const ScrollRect client{10, 20, 200, 100};
    CHECK(rectText(gui::horzScrollStrip(client, 18)) == "10,102,200,18");
    // The vertical strip stops above the corner only when the horizontal
    // bar is there.
    CHECK(rectText(gui::vertScrollStrip(client, 18, true)) == "192,20,18,82");
    CHECK(rectText(gui::vertScrollStrip(client, 18, false)) == "192,20,18,100");
    // A client smaller than the bars gives empty strips, not negative ones.
    CHECK(rectText(gui::horzScrollStrip({0, 0, -5, 10}, 18)) == "0,-8,0,18");
    CHECK(rectText(gui::vertScrollStrip({0, 0, 30, 10}, 18, true)) == "12,0,18,0");
}

TEST_CASE("Arrow button size follows the bar thickness, button width and inset", "[scroll][geometry]") {
    struct Case {
        int b, buttonWidth, inset, size;
    };
    const Case cases[] = {
        {18, 0, 2, 14},   // fitted: b - 2 * inset
        {18, -3, 2, 14},  //
        {18, 10, 2, 10},  // the set width when it leaves room for the insets
        {18, 16, 2, 14},  // too little room: fitted
        {18, 18, 2, 14},  //
        {18, 20, 2, 14},  // wider than the bar: fitted
        {6, 0, 2, 4},     // fitted buttons are at least 4
        {6, 5, 2, 4},     //
        {6, 10, 2, 2},    // wider than a thin bar: not raised to 4
    };
    for (const Case& c : cases) {
        INFO("b " << c.b << " B " << c.buttonWidth << " inset " << c.inset);
        CHECK(gui::scrollButtonSize(c.b, c.buttonWidth, c.inset) == c.size);
    }
}

TEST_CASE("Buttons, thumb and track of a bar", "[scroll][geometry]") {
    const ScrollRect hStrip{10, 102, 200, 18};
    const ScrollRect vStrip{192, 20, 18, 82};
    ScrollBarMetrics fitted;
    ScrollBarMetrics centred;
    centred.buttonWidth = 10;
    ScrollBarMetrics noButtons;
    noButtons.showButtons = false;

    struct Case {
        const char* what;
        ScrollRect strip;
        bool vertical;
        const ScrollBarMetrics* metrics;
        ScrollAxis axis;
        const char *first, *second, *thumb, *back, *forward;
    };
    // Horizontal track: 200 - 2 * 18 = 164 pixels between the end cells.
    // clang-format off
    const Case cases[] = {
        {"half page at the start", hStrip, false, &fitted, {0, 50, 100},  //
         "11,104,14,14", "194,104,14,14", "28,102,82,18", "25,102,3,18", "110,102,84,18"},
        {"half page at the end: the thumb touches the last cell", hStrip, false, &fitted, {50, 50, 100},  //
         "11,104,14,14", "194,104,14,14", "110,102,82,18", "25,102,85,18", "192,102,2,18"},
        {"tiny page: the thumb keeps the bar thickness", hStrip, false, &fitted, {0, 1, 1000},  //
         "11,104,14,14", "194,104,14,14", "28,102,18,18", "25,102,3,18", "46,102,148,18"},
        {"a thumb that would pass the end moves back", hStrip, false, &fitted, {900, 50, 1000},  //
         "11,104,14,14", "194,104,14,14", "174,102,18,18", "25,102,149,18", "192,102,2,18"},
        {"buttons of a set width sit centred in their cells", hStrip, false, &centred, {0, 50, 100},  //
         "14,106,10,10", "196,106,10,10", "28,102,82,18", "24,102,4,18", "110,102,86,18"},
        {"without buttons the track reaches the strip's ends", hStrip, false, &noButtons, {0, 50, 100},  //
         "0,0,0,0", "0,0,0,0", "28,102,82,18", "10,102,18,18", "110,102,100,18"},
        {"vertical, fitted buttons", vStrip, true, &fitted, {10, 20, 100},  //
         "194,21,14,14", "194,87,14,14", "192,42,18,18", "192,35,18,7", "192,60,18,27"},
        {"vertical, set width", vStrip, true, &centred, {0, 20, 100},  //
         "196,24,10,10", "196,88,10,10", "192,38,18,18", "192,34,18,4", "192,56,18,32"},
    };
    // clang-format on
    for (const Case& c : cases) {
        INFO(c.what);
        const gui::ScrollBarParts p = gui::scrollBarParts(c.strip, c.vertical, *c.metrics, c.axis);
        CHECK(rectText(p.firstButton) == c.first);
        CHECK(rectText(p.secondButton) == c.second);
        CHECK(rectText(p.thumb) == c.thumb);
        CHECK(rectText(p.pageBack) == c.back);
        CHECK(rectText(p.pageForward) == c.forward);
    }
}

TEST_CASE("The drawn slider is inset across the bar", "[scroll][geometry]") {
    CHECK(rectText(gui::insetScrollThumb({28, 102, 82, 18}, false, 2)) == "28,104,82,14");
    CHECK(rectText(gui::insetScrollThumb({192, 42, 18, 18}, true, 2)) == "194,42,14,18");
    // A thin thumb keeps at least 4 pixels, centred.
    CHECK(rectText(gui::insetScrollThumb({0, 0, 50, 6}, false, 2)) == "0,1,50,4");
    CHECK(rectText(gui::insetScrollThumb({0, 0, 8, 50}, true, 3)) == "2,0,4,50");
}

TEST_CASE("A thumb drag maps the pointer through the track length", "[scroll][geometry]") {
    CHECK(gui::thumbDragTrackLength(200, 18, false) == 164);
    CHECK(gui::thumbDragTrackLength(200, 18, true) == 146);
    struct Case {
        int start, moved;
        ScrollAxis axis;
        int track, result;
    };
    const Case cases[] = {
        {0, 82, {0, 50, 100}, 164, 50},     // half the track is half the content
        {0, 41, {0, 50, 100}, 164, 25},     //
        {0, -10, {0, 50, 100}, 164, 0},     // clamped at the start
        {40, 500, {40, 50, 100}, 164, 50},  // and at total - page
        {0, 1, {0, 100, 1000}, 164, 6},     //
        {7, 30, {7, 50, 100}, 0, 7},        // a squeezed bar has no track: nothing moves
        {7, 30, {7, 50, 100}, -18, 7},      //
        {3, 5, {3, 100, 50}, 164, 0},       // content that fits: back to 0
    };
    for (const Case& c : cases) {
        INFO("start " << c.start << " moved " << c.moved << " track " << c.track);
        CHECK(gui::thumbDragPosition(c.start, c.moved, c.axis, c.track) == c.result);
    }
}
