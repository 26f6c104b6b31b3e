// The page slider on the fake clock: swipes that complete or spring back,
// the edge glow at the first and last page, areas that never start a
// swipe, vertical drags handed to the scrollables around the page, and the
// page geometry put back after drawing.
#include <catch2/catch.hpp>

#include <stdexcept>
#include <string>
#include <vector>

#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Group.h"
#include "gui/page_slider.h"
#include "gui_test_util.h"
#include "scroll_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

constexpr int kAreaX = 100, kAreaY = 100, kAreaW = 300, kAreaH = 200;

// The toolkit's screen size for one test.
class ScreenSizeGuard {
public:
    ScreenSizeGuard(int w, int h) : _w(Fl::window_pixel_w), _h(Fl::window_pixel_h) {
        Fl::window_pixel_w = w;
        Fl::window_pixel_h = h;
    }
    ScreenSizeGuard(const ScreenSizeGuard&) = delete;
    ScreenSizeGuard& operator=(const ScreenSizeGuard&) = delete;
    ~ScreenSizeGuard() {
        Fl::window_pixel_w = _w;
        Fl::window_pixel_h = _h;
    }

private:
    int _w, _h;
};

// Three pages in a group inside an enclosing scroll delegate.
class SlidePages : public gui::Slides {
public:
    explicit SlidePages(int count) {
        outer = new ScrollDelegateGroup(0, 0, 800, 600);
        outer->answer = 0;
        outer->begin();
        holder = new Fl_Group(kAreaX, kAreaY, kAreaW, kAreaH);
        for (int i = 0; i < count; ++i) pages.push_back(new PlainWidget(kAreaX, kAreaY, kAreaW, kAreaH));
        holder->end();
        outer->end();
        for (int i = 1; i < count; ++i) pages[i]->clear_visible();
    }
    ~SlidePages() override { delete outer; }

    Fl_Widget* previousSlide() override { return current > 0 ? pages[current - 1] : nullptr; }
    void slideCurrent(Fl_Widget* page) override {
        for (size_t i = 0; i < pages.size(); ++i)
            if (pages[i] == page) current = int(i);
        madeCurrent.push_back(current);
    }
    Fl_Widget* currentSlide() override { return pages.empty() ? nullptr : pages[current]; }
    Fl_Widget* nextSlide() override { return current + 1 < int(pages.size()) ? pages[current + 1] : nullptr; }
    void slideArea(int& x, int& y, int& w, int& h) override {
        x = area.x;
        y = area.y;
        w = area.w;
        h = area.h;
    }
    void drawSlide(Fl_Widget* page) override {
        for (size_t i = 0; i < pages.size(); ++i)
            if (pages[i] == page) drawn.push_back({int(i), page->x(), page->y(), page->w(), page->visible()});
        if (throwOnDraw) throw std::runtime_error("draw failed");
    }

    struct Drawn {
        int page, x, y, w;
        bool visible;
        bool operator==(const Drawn& o) const {
            return page == o.page && x == o.x && y == o.y && w == o.w && visible == o.visible;
        }
    };
    ScrollDelegateGroup* outer;
    Fl_Group* holder;
    std::vector<Fl_Widget*> pages;
    int current = 0;
    SDL_Rect area{kAreaX, kAreaY, kAreaW, kAreaH};
    std::vector<int> madeCurrent;
    std::vector<Drawn> drawn;
    bool throwOnDraw = false;
};

// A slider bound to pages, with the fake clock and pointer.
struct SlideScene {
    ToolkitState state;
    ScreenSizeGuard screen{1280, 1024};
    SlidePages pages;
    gui::Slider slider;
    uint32_t now = 1000;

    explicit SlideScene(int count = 3, int current = 0) : pages(count) {
        pages.current = current;
        slider.bind(&pages);
        Fl::frame_time = now;
    }
    ~SlideScene() { slider.unbind(); }

    int drag(int x, int y = 150) {
        setPointer(x, y);
        return slider.handleEvent(FL_DRAG);
    }
    int release() { return slider.handleEvent(FL_RELEASE); }
    // One frame ms later: the due timeouts run.
    void frame(uint32_t ms = 10) {
        now += ms;
        Fl::frame_time = now;
        Fl::run_timeouts();
    }
    // Frames until the animation ends; false past the deadline.
    bool settle(uint32_t deadlineMs = 5000) {
        const uint32_t end = now + deadlineMs;
        while (slider.animating() && now < end) frame();
        return !slider.animating();
    }
};

}  // namespace

TEST_CASE("a released swipe completes past its threshold and springs back below it", "[slider]") {
    struct Case {
        const char* what;
        int current;
        int to;  // the pointer's end, from 250
        int expectCurrent;
        std::vector<int> madeCurrent;
    } cases[] = {
        {"a third toward the next page", 0, 250 - kAreaW / 3, 1, {1}},
        {"a fifth toward the next page", 0, 250 - kAreaW / 5, 0, {}},
        {"a third toward the previous page", 2, 250 + kAreaW / 3, 1, {1}},
        {"a fifth toward the previous page", 2, 250 + kAreaW / 5, 2, {}},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        SlideScene s(3, c.current);
        CHECK(s.drag(250) == 1);
        CHECK(s.slider.active());
        CHECK(s.drag(c.to) == 1);
        CHECK(s.slider.kind() == (c.to < 250 ? gui::Slider::kToNext : gui::Slider::kToPrevious));
        s.frame();
        CHECK(s.release() == 1);
        CHECK(s.slider.animating());
        REQUIRE(s.settle());
        CHECK_FALSE(s.slider.active());
        CHECK(s.slider.kind() == gui::Slider::kNone);
        CHECK(s.pages.current == c.expectCurrent);
        CHECK(s.pages.madeCurrent == c.madeCurrent);
    }
}

TEST_CASE("the swipe's steps on the clock: one pixel at first, then the moved distance again", "[slider]") {
    SlideScene s(3, 0);
    s.drag(300);
    s.drag(200);  // a third of 300 toward the next page
    s.release();
    // Released at once: the first step runs from the release itself.
    std::vector<int> extra{s.slider.startX() - s.slider.currentX() - 100};
    while (s.slider.animating() && extra.size() < 20) {
        s.frame(10);
        extra.push_back(s.slider.startX() - s.slider.currentX() - 100);
    }
    // Ten-millisecond frames: W × elapsed / divisor stays 0 while the
    // divisor grows by 5,000 a step, so each step repeats the distance
    // covered since the release; past the page's start it lands on the next
    // page, which then becomes current. A timeout armed outside a pass
    // waits for one pass first.
    CHECK(extra == std::vector<int>{1, 1, 2, 4, 8, 16, 32, 64, 128, 200, 200});
    CHECK(s.pages.madeCurrent == std::vector<int>{1});
}

TEST_CASE("a long pause before the swipe's step moves by width × elapsed / divisor", "[slider]") {
    SlideScene s(3, 0);
    s.drag(300);
    s.drag(200);
    s.release();  // step 1: one pixel; divisor 5,000
    s.frame(1);   // the timer waits one pass
    s.frame(99);  // divisor 10,000; 300 × 100 / 10,000 = 3, plus the pixel already gone
    CHECK(s.slider.startX() - s.slider.currentX() - 100 == 1 + 4);
}

TEST_CASE("at the last page a pull grows the glow to 30 px and it fades one step per 0.01 s", "[slider]") {
    SlideScene s(3, 2);
    Recording rec;
    s.drag(300);
    s.drag(290);
    CHECK(s.slider.kind() == gui::Slider::kPullLast);
    CHECK(s.slider.pullCount() == 1);
    std::vector<int> pulls;
    for (int x = 280; x >= 140; x -= 10) {
        s.drag(x);
        pulls.push_back(s.slider.pullCount());
    }
    CHECK(pulls == std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10, 10, 10, 10, 10});
    // The glow: the current page, then a 32-pixel-wide image at the right
    // edge, 15 px in from it.
    CHECK(s.slider.drawSlideEffect());
    const auto images = rec.painter.of("drawImageRotated");
    REQUIRE(images.size() == 1);
    CHECK(images[0].ints[0] == kAreaX + kAreaW - 15);
    CHECK(images[0].ints[1] == kAreaY - 1);
    CHECK(s.pages.drawn.size() == 1);

    // A move back toward the page ends the pull.
    s.release();
    std::vector<int> fading{s.slider.pullCount()};
    while (s.slider.animating() && fading.size() < 20) {
        s.frame(10);
        fading.push_back(s.slider.pullCount());
    }
    CHECK(fading == std::vector<int>{9, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0});
    CHECK_FALSE(s.slider.active());
    CHECK(s.pages.madeCurrent.empty());
}

TEST_CASE("at the first page a rightward pull glows at the left edge", "[slider]") {
    SlideScene s(3, 0);
    Recording rec;
    s.drag(200);
    s.drag(210);
    s.drag(220);
    CHECK(s.slider.kind() == gui::Slider::kPullFirst);
    CHECK(s.slider.pullCount() == 2);
    CHECK(s.slider.drawSlideEffect());
    const auto images = rec.painter.of("drawImageRotated");
    REQUIRE(images.size() == 1);
    CHECK(images[0].ints[0] == kAreaX);
    double prev = -1, next = -1;
    s.slider.slideProgress(prev, next);
    CHECK(prev == 0);
    CHECK(next == 0);
}

TEST_CASE("a slide area of 4×4 or less, or within 4 px of the screen, never starts", "[slider]") {
    struct Case {
        SDL_Rect area;
        bool starts;
    } cases[] = {
        {{100, 100, 300, 200}, true},  {{100, 100, 4, 200}, false},   {{100, 100, 300, 4}, false},
        {{100, 100, 5, 5}, true},      {{-296, 100, 300, 200}, false}, {{-295, 100, 300, 200}, true},
        {{1276, 100, 300, 200}, false}, {{1275, 100, 300, 200}, true}, {{100, -196, 300, 200}, false},
        {{100, 1020, 300, 200}, false}, {{100, 1019, 300, 200}, true},
    };
    for (const Case& c : cases) {
        INFO(c.area.x << "," << c.area.y << " " << c.area.w << "x" << c.area.h);
        SlideScene s;
        s.pages.area = c.area;
        CHECK(s.drag(250) == (c.starts ? 1 : 0));
        CHECK(s.slider.active() == c.starts);
    }
    SECTION("nor without a current page") {
        SlideScene s(0);
        CHECK(s.drag(250) == 0);
        CHECK_FALSE(s.slider.active());
    }
}

TEST_CASE("a purely vertical drag goes to the scrollables around the page", "[slider]") {
    SlideScene s;
    CHECK(s.drag(250, 150) == 1);  // starts the swipe; the delegate declines
    CHECK(s.pages.outer->joined() == "up:DRAG");
    s.pages.outer->answer = 1;
    CHECK(s.drag(250, 170) == 1);
    s.pages.outer->answer = 0;
    CHECK(s.drag(250, 190) == 0);  // neither used nor started here
    CHECK(s.pages.outer->joined() == "up:DRAG up:DRAG up:DRAG");
    CHECK(s.slider.kind() == gui::Slider::kNone);
}

TEST_CASE("while animating, drags are swallowed and stop does nothing", "[slider]") {
    SlideScene s;
    s.drag(250);
    s.drag(150);
    s.release();
    REQUIRE(s.slider.animating());
    const int x = s.slider.currentX();
    CHECK(s.drag(50) == 1);
    CHECK(s.slider.currentX() == x);
    s.slider.stop();
    CHECK(s.slider.active());
    CHECK(s.slider.animating());
    REQUIRE(s.settle());
    CHECK(s.pages.current == 1);
}

TEST_CASE("a release without a horizontal move keeps the swipe until the owner stops it", "[slider]") {
    SlideScene s;
    CHECK(s.release() == 0);
    s.drag(250);
    CHECK(s.release() == 1);
    CHECK(s.slider.active());
    CHECK_FALSE(s.slider.animating());
    s.slider.stop();
    CHECK_FALSE(s.slider.active());
}

TEST_CASE("pages drawn at the slide position get their geometry back, also when drawing throws", "[slider]") {
    SlideScene s(3, 1);
    Recording rec;
    s.drag(250);
    s.drag(200);
    REQUIRE(s.slider.kind() == gui::Slider::kToNext);
    double prev = -1, next = -1;
    s.slider.slideProgress(prev, next);
    CHECK(prev == 0);
    CHECK(next == Approx(50.0 / kAreaW));
    const uchar holderDamage = s.pages.holder->layout_damage();
    CHECK(s.slider.drawSlideEffect());
    using D = SlidePages::Drawn;
    CHECK(s.pages.drawn == std::vector<D>{{1, kAreaX - 50, kAreaY, kAreaW, true},
                                          {2, kAreaX - 50 + kAreaW, kAreaY, kAreaW, true}});
    for (Fl_Widget* p : s.pages.pages) {
        CHECK(p->x() == kAreaX);
        CHECK(p->w() == kAreaW);
        CHECK(p->parent() == s.pages.holder);
    }
    CHECK_FALSE(s.pages.pages[2]->visible());
    CHECK(s.pages.holder->layout_damage() == holderDamage);

    s.pages.throwOnDraw = true;
    s.pages.drawn.clear();
    CHECK_THROWS(s.slider.drawSlideEffect());
    CHECK(s.pages.pages[1]->x() == kAreaX);
    CHECK(s.pages.pages[1]->parent() == s.pages.holder);
    s.drag(300);  // toward the previous page now
    CHECK(s.slider.kind() == gui::Slider::kToPrevious);
    CHECK_THROWS(s.slider.drawSlideEffect());
    CHECK(s.pages.pages[1]->x() == kAreaX);
}

TEST_CASE("unbinding drops the pending animation", "[slider]") {
    SlideScene s;
    s.drag(250);
    s.drag(150);
    s.release();
    REQUIRE(s.slider.animating());
    s.slider.unbind();
    CHECK_FALSE(s.slider.active());
    s.frame();
    s.frame();
    CHECK_FALSE(s.slider.animating());
    // Bound again, it swipes again.
    s.slider.bind(&s.pages);
    s.frame();
    CHECK(s.drag(250) == 1);
    CHECK(s.drag(200) == 1);
    CHECK(s.slider.kind() == gui::Slider::kToNext);
}
