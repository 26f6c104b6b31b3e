// The in-app window: placement in the work area and next to anchors, the
// modal stack with results, cancel paths and focus hand-back, batch mode,
// frame zones with their cursors, moving, resizing, minimising and
// maximising, and the caption's tooltip.
#include <catch2/catch.hpp>

#include <memory>

#include "gui/fltk/Fl_Box.h"
#include "gui/fltk/Fl_Tooltip.h"
#include "gui/gui_window.h"
#include "gui/tooltip_box.h"
#include "gui_test_util.h"
#include "window_test_util.h"

using namespace guitest;
using gui::Window;

namespace {

// A window that records what reaches its dock and size hooks.
class WindowUnderTest : public Window {
public:
    using Window::Window;
    std::vector<int> dockCalls;
    int minW = 0, minH = 0;
    bool answerSizeRange = false;
    void dockTo(int side) override { dockCalls.push_back(side); }
    void size_range(int& mw, int& xw, int& mh, int& xh) override {
        if (!answerSizeRange) return Window::size_range(mw, xw, mh, xh);
        mw = minW;
        xw = 0;
        mh = minH;
        xh = 0;
    }
};

// A widget that takes the focus and logs its focus events.
class FocusProbeBox : public Fl_Box {
public:
    FocusProbeBox(int x, int y, int w, int h) : Fl_Box(x, y, w, h) {}
    int focusEvents = 0, unfocusEvents = 0;
    int handle(int event) override {
        if (event == FL_FOCUS) ++focusEvents;
        if (event == FL_UNFOCUS) ++unfocusEvents;
        return event == FL_FOCUS ? 1 : 0;
    }
};

WindowUnderTest* newWindow(WindowScene& s, int x, int y, int w, int h, uint32_t flags = 0, const char* caption = "") {
    auto* win = new WindowUnderTest(caption, flags);
    s.top.add(*win);
    win->resize(x, y, w, h);
    return win;
}

// Runs the toolkit's timeouts frame by frame on the frame clock until
// done() holds or 1 s of frame time has passed.
template <class Done>
bool runFramesUntil(Done done) {
    const uint32_t deadline = Fl::frame_time + 1000;
    while (!done() && Fl::frame_time < deadline) {
        Fl::frame_time += 16;
        Fl::run_timeouts();
    }
    return done();
}

}  // namespace

TEST_CASE("Centring puts a window at a third of the free height", "[gui][window]") {
    WindowScene s;
    struct Case {
        int w, h, x, y;
    };
    // 1280 x 720, border 10: a window taller than the area keeps its
    // caption's top row at y = 1 - border.
    const Case cases[] = {{400, 300, 440, 140}, {200, 100, 540, 206}, {600, 800, 340, -9}, {600, 740, 340, -6}};
    for (const Case& c : cases) {
        auto* w = newWindow(s, 0, 0, c.w, c.h, Window::CENTERED);
        w->show();
        w->layout();
        CHECK(w->x() == c.x);
        CHECK(w->y() == c.y);
        CHECK((w->state() & Window::PLACED));
        // The frame that showed the window is over.
        Fl::screen_changed = false;
        // Centring happens once: a moved window stays.
        w->moveTo(10, 20);
        w->layout();
        CHECK(w->x() == 10);
        CHECK(w->y() == 20);
    }
}

TEST_CASE("A resized SDL window centres an unchanged window again", "[gui][window]") {
    WindowScene s;
    auto* w = newWindow(s, 0, 0, 400, 300, Window::CENTERED);
    w->show();
    w->layout();
    REQUIRE(w->x() == 440);
    WorkAreaScope smaller(800, 600);
    Fl::screen_changed = true;
    w->layout();
    CHECK(w->x() == 200);
    CHECK(w->y() == 100);

    // A window the user resized keeps its place.
    w->setState(Window::CHANGED_BY_USER);
    WorkAreaScope larger(1000, 600);
    w->layout();
    CHECK(w->x() == 200);
}

TEST_CASE("Placement keeps a caption height reachable and 21 pixels free at the bottom", "[gui][window]") {
    WindowScene s;
    struct Case {
        const char* what;
        uint32_t flags;
        int x, y, w, h;
        bool changed;
        int ex, ey;
    };
    // Work area 1280 x 720, border 10, caption 30 (26 for dialogs).
    const Case cases[] = {
        {"far right", 0, 5000, 100, 400, 300, true, 1250, 100},
        {"far down", 0, 100, 5000, 400, 300, true, 100, 679},
        {"30 high, far down", 0, 100, 5000, 400, 30, true, 100, 720 - 30 - 21 + 10},
        {"far left", 0, -5000, 100, 400, 300, true, 30 - 400, 100},
        {"far up", 0, 100, -5000, 400, 300, true, 100, 30 - 300},
        {"left but reachable", 0, -300, 100, 400, 300, true, -300, 100},
        {"narrower than the caption", 0, 50, 50, 20, 300, false, 0, 0},
        {"lower than the caption", 0, 50, 50, 300, 20, false, 0, 0},
        {"strict: whole window inside", Window::STRICT_PLACEMENT, 5000, 5000, 400, 300, true, 880, 409},
        {"strict: not above or left of the area", Window::STRICT_PLACEMENT, -300, -200, 400, 300, true, 0, 0},
        {"strict: the left border may leave", Window::STRICT_PLACEMENT, -10, 5, 400, 300, true, -10, 5},
        {"dialog look: border 5", Window::DIALOG_LOOK, 100, 5000, 400, 300, true, 100, 720 - 26 - 21 + 5},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        auto* w = newWindow(s, 0, 0, 10, 10, c.flags);
        CHECK(w->place(c.x, c.y, c.w, c.h) == c.changed);
        if (c.changed) {
            CHECK(w->x() == c.ex);
            CHECK(w->y() == c.ey);
            CHECK(w->w() == c.w);
            CHECK(w->h() == c.h);
        } else {
            CHECK(w->w() == 10);
            CHECK(w->h() == 10);
        }
    }
}

TEST_CASE("Clamping and fitting into the work area", "[gui][window]") {
    WindowScene s;
    auto* w = newWindow(s, 0, 0, 10, 10);
    int x = 1000, y = 600, width = 2000, height = 900;
    CHECK(w->clampToWorkArea(x, y, width, height));
    CHECK(width == 1280);
    CHECK(x == 0);
    CHECK(height == 720 - 21 + 10);
    CHECK(y == 0);
    int x2 = 10, y2 = 10, w2 = 100, h2 = 100;
    CHECK(!w->clampToWorkArea(x2, y2, w2, h2));

    SECTION("fitting resizes a window not yet placed") {
        w->resize(900, 500, 600, 400);
        w->fitToWorkArea();
        CHECK(w->x() == 680);
        CHECK(w->y() == 709 - 400);
    }
    SECTION("a placed window is left alone") {
        w->resize(900, 500, 600, 400);
        w->setState(Window::PLACED);
        w->fitToWorkArea();
        CHECK(w->x() == 900);
    }
    SECTION("mobile mode fits on every layout until the window is placed") {
        gui::runState().mobile = true;
        w->resize(900, 500, 600, 400);
        w->layout();
        CHECK(w->x() == 680);
    }
}

TEST_CASE("Popups open below or above their anchor", "[gui][window]") {
    WindowScene s;
    struct Case {
        const char* what;
        uint32_t flags;
        uint32_t state;
        int left, top, right, bottom;
        int w, h;
        int ex, ey;
        bool above;
    };
    // Border 10: the popup's inner edge meets the anchor's edge.
    const Case cases[] = {
        {"below", 0, 0, 100, 100, 300, 120, 150, 100, 91, 111, false},
        {"above when there is no room below", 0, 0, 100, 600, 300, 650, 150, 100, 91, 600 - 2 + 10 - 100, true},
        {"right-aligned, wider than the anchor", Window::ANCHOR_RIGHT_ALIGNED, 0, 100, 100, 130, 120, 150, 100,
         130 - 150 + 10 - 2, 111, false},
        {"right-aligned, no wider than the anchor", Window::ANCHOR_RIGHT_ALIGNED, 0, 100, 100, 300, 120, 150, 100,
         100, 111, false},
        {"near the right edge: placed at the anchor's left", 0, 0, 1200, 100, 1250, 120, 150, 100, 1200, 111,
         false},
        {"by free space: below while a third is free", 0, Window::ANCHOR_BY_FREE_SPACE, 100, 100, 300, 400, 150,
         500, 91, 391, false},
        {"by free space: above", 0, Window::ANCHOR_BY_FREE_SPACE, 100, 400, 300, 500, 150, 100, 91, 400 - 100 + 10 - 2,
         true},
        {"a point anchor: the inner corner on the point", 0, 0, 300, 200, 300, 200, 150, 100, 291, 191, false},
        {"no room above or below: at the bottom", 0, 0, 100, 50, 300, 700, 150, 100, 100, 620, false},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        auto* w = newWindow(s, 0, 0, 10, 10, c.flags);
        w->setState(c.state);
        w->setAnchor(c.left, c.top, c.right, c.bottom);
        w->showModal(Window::MODAL_POPUP, nullptr, nullptr, &s.top);
        w->resize(0, 0, c.w, c.h);
        CHECK(w->setBounds(0, 0, c.w, c.h));
        CHECK(w->x() == c.ex);
        CHECK(w->y() == c.ey);
        CHECK(((w->windowFlags() & Window::OPENED_ABOVE) != 0) == c.above);
        w->closeModal();
    }
}

TEST_CASE("Anchor placement stops once the user resized the popup", "[gui][window]") {
    WindowScene s;
    auto* w = newWindow(s, 0, 0, 150, 100, Window::ANCHORED);
    w->setAnchor(100, 100, 300, 120);
    CHECK(w->setBounds(500, 500, 150, 100));
    CHECK(w->x() == 91);
    w->setState(Window::CHANGED_BY_USER);
    CHECK(w->setBounds(500, 500, 150, 100));
    CHECK(w->x() == 500);
}

TEST_CASE("Dialogs are shown at least 180 x 125", "[gui][window]") {
    WindowScene s;
    struct Case {
        int minW, minH;
        int limitW, limitH;
    };
    // 200 x 130 needs no raise: the stored limits stay as they were (3 x 4).
    const Case cases[] = {{100, 80, 180, 125}, {200, 80, 200, 125}, {200, 130, 3, 4}};
    for (const Case& c : cases) {
        auto* w = newWindow(s, 0, 0, 300, 300, Window::DIALOG_LOOK);
        w->size_limits(3, 0, 4, 0);
        w->answerSizeRange = true;
        w->minW = c.minW;
        w->minH = c.minH;
        w->showDialog(nullptr, nullptr);
        CHECK(w->min_w() == c.limitW);
        CHECK(w->min_h() == c.limitH);
        w->closeModal();
    }
}

TEST_CASE("The modal stack: results, out-of-order closes and the top", "[gui][window]") {
    WindowScene s;
    ModalResultLog log;
    auto* a = newWindow(s, 10, 10, 300, 200);
    auto* b = newWindow(s, 20, 20, 300, 200);
    auto* c = newWindow(s, 30, 30, 300, 200);
    a->showModal(Window::MODAL_DIALOG, &log, ModalResultLog::onResult, &s.top);
    b->showModal(Window::MODAL_DIALOG, &log, ModalResultLog::onResult, &s.top);
    c->showModal(Window::MODAL_DIALOG, &log, ModalResultLog::onResult, &s.top);
    REQUIRE(gui::Modality::top() == c);
    CHECK(c->visible());
    CHECK((c->state() & Window::MODAL_DIALOG));

    SECTION("hiding B first puts A directly below C; ending C makes A the top") {
        b->hide();
        CHECK(!b->visible());
        CHECK(!(b->state() & Window::MODAL_DIALOG));
        CHECK(a->modality().nextModal() == c);
        CHECK(c->modality().previous() == a);
        CHECK(gui::Modality::top() == c);
        adt::Array<Window*> chain;
        c->collectModalChain(chain);
        REQUIRE(chain.count() == 2);
        CHECK(chain[0] == c);
        CHECK(chain[1] == a);

        c->endModal(7);
        CHECK(gui::Modality::top() == a);
        CHECK(a->modality().nextModal() == nullptr);
        CHECK(log.results == std::vector<int>{7});
        CHECK(c->result() == 7);
        CHECK(!c->visible());
    }
    SECTION("endModal off the top only records; endModal(0) keeps the window") {
        a->endModal(5);
        CHECK(a->result() == 5);
        CHECK(a->visible());
        CHECK(log.results.empty());
        c->endModal(0);
        CHECK(c->visible());
        CHECK(gui::Modality::top() == c);
        CHECK(log.results.empty());
    }
    SECTION("the top of the stack is ended by a button's end-with-result action") {
        Fl_Box button(0, 0, 10, 10);
        Window::endTopModal(&button, reinterpret_cast<void*>(intptr_t(1)));
        CHECK(log.results == std::vector<int>{1});
        CHECK(gui::Modality::top() == b);
    }
    SECTION("destroying a stacked window keeps the stack whole") {
        delete b;
        CHECK(a->modality().nextModal() == c);
        CHECK(c->modality().previous() == a);
        delete c;
        CHECK(gui::Modality::top() == a);
        CHECK(a->modality().nextModal() == nullptr);
    }
    SECTION("showing A again moves it to the top; its result starts at 0") {
        a->endModal(5);
        a->showModal(Window::MODAL_DIALOG, &log, ModalResultLog::onResult, &s.top);
        CHECK(gui::Modality::top() == a);
        CHECK(a->result() == 0);
        CHECK(c->modality().nextModal() == a);
    }
    a->closeModal();
    if (gui::Modality::top() == b) b->closeModal();
    while (Window* t = gui::Modality::top()) t->closeModal();
}

TEST_CASE("Ending a dialog hands the focus back", "[gui][window]") {
    WindowScene s;
    auto* outside = new FocusProbeBox(0, 0, 20, 20);
    s.top.add(outside);
    outside->show();
    REQUIRE(outside->take_focus());
    auto* d = newWindow(s, 100, 100, 300, 200, Window::DIALOG_LOOK);
    auto* inner = new FocusProbeBox(120, 150, 50, 20);
    d->add(inner);
    ModalResultLog log;
    d->showDialog(&log, ModalResultLog::onResult);
    REQUIRE(inner->take_focus());
    REQUIRE(Fl::focus() == inner);
    const int focusBefore = outside->focusEvents;

    SECTION("endModal: the inner focus is dropped, the saved one restored, the result delivered") {
        d->endModal(1);
        CHECK(inner->unfocusEvents >= 1);
        CHECK(Fl::focus() == outside);
        CHECK(outside->focusEvents > focusBefore);
        CHECK(log.results == std::vector<int>{1});
    }
    SECTION("closeModal drops the focus without a result") {
        d->closeModal();
        CHECK(inner->unfocusEvents >= 1);
        CHECK(!d->contains(Fl::focus()));
        CHECK(log.results.empty());
    }
    SECTION("a saved focus widget that died is not touched") {
        delete outside;
        d->endModal(1);
        CHECK(!d->contains(Fl::focus()));
        CHECK(log.results == std::vector<int>{1});
    }
}

TEST_CASE("Escape, Back and outside clicks cancel with 2", "[gui][window]") {
    WindowScene s;
    ModalResultLog log;
    auto* popup = newWindow(s, 100, 100, 200, 150, Window::NO_CAPTION);
    popup->setAnchor(100, 60, 300, 90);
    auto* inner = new FocusProbeBox(110, 110, 50, 20);
    popup->add(inner);

    SECTION("Escape closes a popup") {
        popup->showModal(Window::MODAL_POPUP, &log, ModalResultLog::onResult, &s.top);
        CHECK(WindowScene::keyTo(*popup, FL_Escape) == 1);
        CHECK(log.results == std::vector<int>{2});
        CHECK(!popup->visible());
    }
    SECTION("Escape does nothing to a dialog") {
        popup->showModal(Window::MODAL_DIALOG, &log, ModalResultLog::onResult, &s.top);
        WindowScene::keyTo(*popup, FL_Escape);
        CHECK(log.results.empty());
        CHECK(popup->visible());
        popup->closeModal();
    }
    SECTION("Back closes a dialog or popup with the focus inside, through the focus chain") {
        const uint32_t kind = GENERATE(uint32_t(Window::MODAL_DIALOG), uint32_t(Window::MODAL_POPUP));
        popup->showModal(kind, &log, ModalResultLog::onResult, &s.top);
        REQUIRE(inner->take_focus());
        setKey(FL_AC_Back);
        CHECK(Fl::handle_(FL_KEYBOARD, &s.top) == 1);
        CHECK(log.results == std::vector<int>{2});
    }
    SECTION("Back with the focus elsewhere does nothing") {
        popup->showModal(Window::MODAL_DIALOG, &log, ModalResultLog::onResult, &s.top);
        WindowScene::keyTo(*popup, FL_AC_Back);
        CHECK(log.results.empty());
        popup->closeModal();
    }
    SECTION("a click outside closes the popup and passes on") {
        popup->showModal(Window::MODAL_POPUP, &log, ModalResultLog::onResult, &s.top);
        CHECK(WindowScene::sendTo(*popup, FL_PUSH, 600, 600) == 0);
        CHECK(log.results == std::vector<int>{2});
        CHECK((popup->state() & Window::CLOSED_BY_OUTSIDE_CLICK));
        // Shown again, the mark of the outside click goes.
        popup->showModal(Window::MODAL_POPUP, &log, ModalResultLog::onResult, &s.top);
        CHECK(!(popup->state() & Window::CLOSED_BY_OUTSIDE_CLICK));
        popup->closeModal();
    }
    SECTION("a click on the anchor is swallowed") {
        popup->showModal(Window::MODAL_POPUP, &log, ModalResultLog::onResult, &s.top);
        CHECK(WindowScene::sendTo(*popup, FL_PUSH, 300, 90) == 1);
        CHECK(log.results == std::vector<int>{2});
    }
    SECTION("a popup with 0x80000 swallows every outside click") {
        popup->setState(Window::SWALLOW_OUTSIDE_CLICK);
        popup->showModal(Window::MODAL_POPUP, &log, ModalResultLog::onResult, &s.top);
        CHECK(WindowScene::sendTo(*popup, FL_PUSH, 600, 600) == 1);
        CHECK(log.results == std::vector<int>{2});
    }
    SECTION("a popup below another only records the result") {
        popup->showModal(Window::MODAL_POPUP, &log, ModalResultLog::onResult, &s.top);
        auto* second = newWindow(s, 500, 500, 100, 100);
        second->showModal(Window::MODAL_POPUP, nullptr, nullptr, &s.top);
        WindowScene::keyTo(*popup, FL_Escape);
        CHECK(popup->result() == 2);
        CHECK(popup->visible());
        CHECK(log.results.empty());
        second->closeModal();
        popup->closeModal();
    }
}

TEST_CASE("Batch mode cancels each dialog once it is the top", "[gui][window]") {
    WindowScene s;
    gui::runState().batch = true;
    ModalResultLog logA, logB;
    auto* a = newWindow(s, 10, 10, 300, 200);
    auto* b = newWindow(s, 20, 20, 300, 200);
    a->showModal(Window::MODAL_DIALOG, &logA, ModalResultLog::onResult, &s.top);
    b->showModal(Window::MODAL_POPUP, &logB, ModalResultLog::onResult, &s.top);
    CHECK(runFramesUntil([&] { return !logB.results.empty(); }));
    CHECK(logA.results.empty());
    CHECK(runFramesUntil([&] { return !logA.results.empty(); }));
    CHECK(logA.results == std::vector<int>{2});
    CHECK(logB.results == std::vector<int>{2});
    CHECK(gui::Modality::top() == nullptr);

    // A non-modal window is never cancelled, and a dialog closed some
    // other way is not ended again.
    auto* c = newWindow(s, 20, 20, 300, 200);
    c->showIn(&s.top);
    a->showModal(Window::MODAL_DIALOG, &logA, ModalResultLog::onResult, &s.top);
    a->closeModal();
    CHECK(!runFramesUntil([&] { return logA.results.size() > 1 || !c->visible(); }));
    CHECK(a->result() == 0);
}

TEST_CASE("Each frame zone sets its cursor", "[gui][window]") {
    WindowScene s;
    // 400 x 300 at (100, 100), border 10, resizable.
    auto* w = newWindow(s, 100, 100, 400, 300, Window::RESIZABLE | Window::CLOSE_BUTTON, "Окно");
    w->showIn(&s.top);
    w->layout();
    struct Case {
        int x, y;
        int zone;
        int cursor;
    };
    const Case cases[] = {
        {105, 105, Window::ZONE_TOP_LEFT, Window::kCursorNwSe},
        {495, 105, Window::ZONE_TOP_RIGHT, Window::kCursorNeSw},
        {300, 105, Window::ZONE_TOP, Window::kCursorNorth},
        {105, 395, Window::ZONE_BOTTOM_LEFT, Window::kCursorNeSw},
        {495, 395, Window::ZONE_BOTTOM_RIGHT, Window::kCursorNwSe},
        {105, 300, Window::ZONE_LEFT, Window::kCursorWest},
        {300, 395, Window::ZONE_BOTTOM, Window::kCursorSouth},
        {495, 300, Window::ZONE_RIGHT, Window::kCursorEast},
        {200, 120, Window::ZONE_CAPTION, 0},
        // The close button's square is no part of the caption.
        {470, 120, Window::ZONE_NONE, 0},
        {300, 300, Window::ZONE_NONE, 0},
    };
    for (const Case& c : cases) {
        INFO(c.x << ", " << c.y);
        setPointer(c.x, c.y);
        CHECK(w->hitTest(true) == (c.zone != Window::ZONE_NONE));
        CHECK(w->hitZone() == c.zone);
        CHECK(w->cursorKind() == c.cursor);
        CHECK(s.top.cursors.back() == c.cursor);
    }
    // A move over the caption is no zone: only pushes take the caption.
    setPointer(200, 120);
    CHECK(!w->hitTest(false));
    w->hide();
}

TEST_CASE("A popup resizes only away from its anchor", "[gui][window]") {
    WindowScene s;
    auto* below = newWindow(s, 0, 0, 200, 150, Window::RESIZABLE);
    below->setAnchor(100, 60, 300, 90);
    below->showModal(Window::MODAL_POPUP, nullptr, nullptr, &s.top);
    below->setBounds(0, 0, 200, 150);
    REQUIRE(below->y() == 81);
    struct Case {
        int x, y;
        int zone;
    };
    // At (91, 81): top edge at 81, bottom at 230, right edge at 290.
    const Case belowCases[] = {
        {92, 82, Window::ZONE_NONE},           {150, 82, Window::ZONE_NONE},
        {285, 82, Window::ZONE_NONE},          {92, 150, Window::ZONE_NONE},
        {150, 225, Window::ZONE_BOTTOM},       {285, 150, Window::ZONE_RIGHT},
        {285, 225, Window::ZONE_BOTTOM_RIGHT}, {92, 225, Window::ZONE_NONE},
    };
    for (const Case& c : belowCases) {
        INFO(c.x << ", " << c.y);
        setPointer(c.x, c.y);
        below->hitTest(true);
        CHECK(below->hitZone() == c.zone);
    }
    below->closeModal();

    auto* rightAligned = newWindow(s, 0, 0, 200, 150, Window::RESIZABLE | Window::ANCHOR_RIGHT_ALIGNED);
    rightAligned->setAnchor(400, 600, 500, 640);
    rightAligned->showModal(Window::MODAL_POPUP, nullptr, nullptr, &s.top);
    rightAligned->setBounds(0, 0, 200, 150);
    // Opened above: right edge at 500 + 10 - 2, top at 600 - 150 - 2 + 10.
    REQUIRE(rightAligned->y() == 458);
    REQUIRE(rightAligned->x() == 308);
    const Case aboveCases[] = {
        {310, 460, Window::ZONE_TOP_LEFT}, {400, 460, Window::ZONE_TOP},   {310, 520, Window::ZONE_LEFT},
        {505, 460, Window::ZONE_NONE},     {400, 605, Window::ZONE_NONE}, {505, 520, Window::ZONE_NONE},
    };
    for (const Case& c : aboveCases) {
        INFO(c.x << ", " << c.y);
        setPointer(c.x, c.y);
        rightAligned->hitTest(true);
        CHECK(rightAligned->hitZone() == c.zone);
    }
    rightAligned->closeModal();
}

TEST_CASE("Dragging the caption moves, dragging the frame resizes", "[gui][window]") {
    WindowScene s;
    auto* back = newWindow(s, 50, 50, 300, 200, Window::RESIZABLE);
    auto* w = newWindow(s, 100, 100, 400, 300, Window::RESIZABLE);
    back->showIn(&s.top);
    w->showIn(&s.top);
    w->layout();
    back->layout();
    w->clearState(Window::PLACED);

    SECTION("a press on the lower window raises it") {
        REQUIRE(s.top.find(back) < s.top.find(w));
        s.pointer(FL_PUSH, 60, 200);
        s.pointer(FL_RELEASE, 60, 200);
        CHECK(s.top.find(back) > s.top.find(w));
    }
    SECTION("caption: the window follows the pointer") {
        CHECK(s.pointer(FL_PUSH, 200, 120) == 1);
        CHECK(w->hitZone() == Window::ZONE_CAPTION);
        s.pointer(FL_DRAG, 260, 150);
        CHECK(w->x() == 160);
        CHECK(w->y() == 130);
        CHECK((w->state() & Window::PLACED));
        CHECK(!(w->state() & Window::CHANGED_BY_USER));
        s.pointer(FL_RELEASE, 260, 150);
        CHECK(w->dockCalls == std::vector<int>{Window::DOCK_DRAG_ENDED});
        CHECK(!(w->state() & Window::DRAGGING));
        CHECK(w->hitZone() == Window::ZONE_NONE);
    }
    SECTION("right edge: the width follows") {
        s.pointer(FL_PUSH, 495, 300);
        s.pointer(FL_DRAG, 545, 320);
        CHECK(w->x() == 100);
        CHECK(w->w() == 450);
        CHECK(w->h() == 300);
        CHECK((w->state() & Window::CHANGED_BY_USER));
        s.pointer(FL_RELEASE, 545, 320);
        CHECK(s.top.cursors.back() == 0);
    }
    SECTION("top-left corner: the opposite corner stays") {
        s.pointer(FL_PUSH, 105, 105);
        s.pointer(FL_DRAG, 85, 125);
        CHECK(w->x() == 80);
        CHECK(w->y() == 120);
        CHECK(w->x() + w->w() == 500);
        CHECK(w->y() + w->h() == 400);
        s.pointer(FL_RELEASE, 85, 125);
    }
    SECTION("bottom edge: the height follows, the bottom reserve holds the top") {
        s.pointer(FL_PUSH, 300, 395);
        s.pointer(FL_DRAG, 300, 455);
        CHECK(w->h() == 360);
        CHECK(w->y() == 100);
        s.pointer(FL_RELEASE, 300, 455);
    }
}

TEST_CASE("Minimise and maximise share the saved size", "[gui][window]") {
    WindowScene s;
    auto* w = newWindow(s, 100, 100, 400, 300, Window::MINIMIZE_BUTTON | Window::MAXIMIZE_BUTTON);

    w->minimizeClicked();
    CHECK(w->h() == 30 + 2 * 10);
    CHECK(w->w() == 400);
    CHECK((w->state() & Window::MINIMIZED));
    CHECK((w->state() & (Window::PLACED | Window::CHANGED_BY_USER)) == (Window::PLACED | Window::CHANGED_BY_USER));
    w->minimizeClicked();
    CHECK(w->h() == 300);
    CHECK(!(w->state() & Window::MINIMIZED));

    w->maximizeClicked();
    CHECK(w->x() == 0);
    CHECK(w->y() == 0);
    CHECK(w->w() == 1280);
    CHECK(w->h() == 700);
    CHECK((w->state() & Window::MAXIMIZED));
    w->maximizeClicked();
    CHECK(w->x() == 100);
    CHECK(w->y() == 100);
    CHECK(w->w() == 400);
    CHECK(w->h() == 300);
    CHECK(!(w->state() & Window::MAXIMIZED));

    // Maximise after minimise saves the minimised size over the same fields.
    w->minimizeClicked();
    w->maximizeClicked();
    w->maximizeClicked();
    CHECK(w->h() == 50);
    w->minimizeClicked();
    CHECK(w->h() == 50);
}

TEST_CASE("Mobile mode restores into the work area", "[gui][window]") {
    WindowScene s;
    gui::runState().mobile = true;
    auto* w = newWindow(s, 900, 100, 400, 300);
    w->maximizeClicked();
    WorkAreaScope narrow(1000, 720);
    w->maximizeClicked();
    CHECK(w->x() == 600);
    CHECK(w->w() == 400);
}

TEST_CASE("The close button", "[gui][window]") {
    WindowScene s;
    ModalResultLog log;
    auto* w = newWindow(s, 100, 100, 400, 300, Window::CLOSE_BUTTON);
    Fl_Box button(0, 0, 10, 10);

    SECTION("hides a non-modal window and runs its closed callback") {
        w->showIn(&s.top);
        w->closedCallback().bind(&log, ModalResultLog::onResult);
        w->add(&button);
        Window::closeButtonCallback(&button, nullptr);
        CHECK(!w->visible());
        CHECK(log.results == std::vector<int>{0});
        w->remove(button);
    }
    SECTION("cancels a modal window") {
        w->showModal(Window::MODAL_DIALOG, &log, ModalResultLog::onResult, &s.top);
        w->add(&button);
        Window::closeButtonCallback(&button, nullptr);
        CHECK(!w->visible());
        CHECK(log.results == std::vector<int>{2});
        w->remove(button);
    }
    SECTION("hides a parent that is not a window") {
        Fl_Group group(0, 0, 50, 50);
        group.end();
        group.add(button);
        Window::closeButtonCallback(&button, nullptr);
        CHECK(!group.visible());
        group.remove(button);
    }
}

TEST_CASE("Size to content fits the window around its children", "[gui][window]") {
    WindowScene s;
    auto* w = newWindow(s, 100, 100, 640, 480, Window::SIZE_TO_CONTENT);
    auto* child = new Fl_Box(0, 0, 10, 10);
    w->add(child);
    child->resize(w->x() + w->clientLeft() + 5, w->y() + w->clientTop() + 5, 200, 100);
    w->showIn(&s.top);
    w->layout();
    CHECK((w->state() & Window::CHILDREN_EXTENT_DONE));
    // A new fit is asked for by clearing the second pass's bit.
    w->clearState(Window::CHILDREN_EXTENT_DONE);
    w->relayout(FL_LAYOUT_CHILD);
    w->layout();
    CHECK(w->w() == 205 + w->nonClientWidth());
    CHECK(w->h() == 105 + w->nonClientHeight());
}

TEST_CASE("A cut caption shows as a tooltip at its corner", "[gui][window]") {
    // The fonts the tip is measured with.
    Frame frame(1);
    WindowScene s;
    auto* w = newWindow(s, 100, 100, 400, 300, 0, "Очень длинный заголовок окна");
    w->showIn(&s.top);
    w->layout();
    w->setState(Window::CAPTION_TRUNCATED);
    // The main window the tip is shown in.
    s.top.show();
    const bool option = Fl::option(OPTION_SHOW_TOOLTIPS);
    Fl::option(OPTION_SHOW_TOOLTIPS, true);
    Fl_Tooltip::reset();
    // The tooltip window the program shows its tips in.
    gui::installTooltipBox();
    auto tip = [] { return dynamic_cast<Fl_TooltipBox*>(Fl_Tooltip::view()); };

    WindowScene::sendTo(*w, FL_MOVE, 200, 120);
    CHECK((w->state() & Window::CAPTION_TOOLTIP_SHOWN));
    CHECK(Fl_Tooltip::widget() == w);
    CHECK(runFramesUntil([&] { return tip() && tip()->shown(); }));
    REQUIRE(tip());
    CHECK(std::string(tip()->label()) == "Очень длинный заголовок окна");
    // The tip's frame starts 2 pixels inside the caption's corner.
    s.top.layout();
    CHECK(tip()->x() == w->captionLeft() + 2);
    CHECK(tip()->y() == w->captionTop() + 2);
    WindowScene::sendTo(*w, FL_MOVE, 200, 300);
    CHECK(!(w->state() & Window::CAPTION_TOOLTIP_SHOWN));
    CHECK_FALSE(tip()->shown());

    Fl_Tooltip::reset();
    delete tip();
    Fl_Tooltip::make_view = nullptr;
    Fl::option(OPTION_SHOW_TOOLTIPS, option);
    s.top.hide();
}

TEST_CASE("Caption buttons: order, tooltips, flags and their row", "[gui][window]") {
    WindowScene s;
    const uint32_t all =
        Window::CLOSE_BUTTON | Window::MAXIMIZE_BUTTON | Window::MINIMIZE_BUTTON | Window::PLACEMENT_BUTTON;
    auto* w = newWindow(s, 100, 100, 400, 300, all, "Окно");
    REQUIRE(w->children() == 4);
    CHECK(w->child(0) == &w->placementButton());
    CHECK(w->child(1) == &w->minimizeButton());
    CHECK(w->child(2) == &w->maximizeButton());
    CHECK(w->child(3) == &w->closeButton());
    CHECK(std::string(w->closeButton().tooltip()) == "Закрыть");
    CHECK(std::string(w->minimizeButton().tooltip()) == "Свернуть");
    CHECK(std::string(w->maximizeButton().tooltip()) == "Раскрыть");
    CHECK(std::string(w->placementButton().tooltip()) == "Расположение");
    CHECK(w->closeButton().glyph() == gui::BarButton::GlyphClose);
    CHECK(w->maximizeButton().glyph() == gui::BarButton::GlyphMaximise);
    CHECK(w->minimizeButton().glyph() == gui::BarButton::GlyphMinimise);

    w->showIn(&s.top);
    w->layout();
    // Buttons of caption height - 2, right to left from the border.
    CHECK(w->closeButton().x() == 462);
    CHECK(w->closeButton().y() == 110);
    CHECK(w->closeButton().w() == 28);
    CHECK(w->maximizeButton().x() == 433);
    CHECK(w->minimizeButton().x() == 404);
    CHECK(w->placementButton().x() == 375);
    CHECK(w->captionRight() == 110 + 380 - 4 * 30);

    SECTION("a rounded style moves the row inwards") {
        adt::SharedPtr<gui::WindowStyle> rounded(new gui::WindowStyle(gui::WindowStyle::instance()));
        rounded->_radius = 8;
        w->setStyle(rounded);
        w->layout();
        CHECK(w->closeButton().x() == 462 - 4);
    }
    SECTION("only flagged buttons show") {
        auto* d = newWindow(s, 100, 100, 400, 300, Window::CLOSE_BUTTON | Window::DIALOG_LOOK);
        CHECK(d->closeButton().visible());
        CHECK(!d->maximizeButton().visible());
        CHECK(!d->minimizeButton().visible());
        CHECK(!d->placementButton().visible());
        d->showIn(&s.top);
        d->layout();
        // Dialog look: border 5, caption 26, buttons 24.
        CHECK(d->closeButton().x() == 100 + 400 - 5 - 24);
        CHECK(d->closeButton().w() == 24);
    }
    SECTION("maximise switches its glyph to restore and back") {
        w->maximizeClicked();
        CHECK(w->maximizeButton().glyph() == gui::BarButton::GlyphRestore);
        w->maximizeClicked();
        CHECK(w->maximizeButton().glyph() == gui::BarButton::GlyphMaximise);
    }
    SECTION("a click on the close button hides the window") {
        const int cx = w->closeButton().x() + 14, cy = w->closeButton().y() + 14;
        s.pointer(FL_PUSH, cx, cy);
        s.pointer(FL_RELEASE, cx, cy);
        CHECK(!w->visible());
    }
    SECTION("the placement button opens the installed placement menu") {
        static Window* opened = nullptr;
        opened = nullptr;
        Window::placementMenuHook = [](Window& window) { opened = &window; };
        Window::placementButtonCallback(&w->placementButton(), nullptr);
        Window::placementMenuHook = nullptr;
        CHECK(opened == w);
    }
}

TEST_CASE("Client insets: borders, caption, style margins and corners", "[gui][window]") {
    WindowScene s;
    const int margin = gui::WindowStyle::instance()._leftInset;
    auto* w = newWindow(s, 0, 0, 400, 300);
    CHECK(w->clientLeft() == margin + 10);
    CHECK(w->clientTop() == 30 + 10);
    CHECK(w->nonClientWidth() == 2 * margin + 20);
    CHECK(w->nonClientHeight() == 30 + 20);
    w->setPadding(3, 4);
    CHECK(w->clientLeft() == margin + 3 + 10);
    CHECK(w->clientTop() == 30 + 4 + 10);
    CHECK(w->nonClientHeight() == 30 + 8 + 20);
    w->setPadding(0, 0);

    SECTION("without left, top and bottom border") {
        w->setState(Window::NO_LEFT_TOP_BOTTOM_BORDER);
        CHECK(w->clientLeft() == margin);
        CHECK(w->nonClientWidth() == 2 * margin + 10);
        CHECK(w->nonClientHeight() == 30);
    }
    SECTION("without left, top and right border") {
        w->setState(Window::NO_LEFT_TOP_RIGHT_BORDER);
        CHECK(w->clientTop() == 30);
        CHECK(w->nonClientWidth() == 2 * margin);
        CHECK(w->nonClientHeight() == 30 + 10);
    }
    SECTION("a rounded style adds its radius, at most the caption height") {
        adt::SharedPtr<gui::WindowStyle> rounded(new gui::WindowStyle(gui::WindowStyle::instance()));
        rounded->_radius = 12;
        w->setStyle(rounded);
        CHECK(w->clientLeft() == margin + 12 + 10);
        CHECK(w->nonClientWidth() == 2 * (margin + 12) + 20);
    }
}

TEST_CASE("A style rounder than the caption is copied with the radius cut", "[gui][window]") {
    WindowScene s;
    adt::SharedPtr<gui::WindowStyle> round(new gui::WindowStyle(gui::WindowStyle::instance()));
    round->_radius = 40;
    auto* captioned = newWindow(s, 0, 0, 400, 300, 0, "Заголовок");
    captioned->setStyle(round);
    CHECK(&captioned->style() != round.get());
    CHECK(captioned->style()._radius == 30);
    CHECK(captioned->style()._copied == 1);
    CHECK(round->_radius == 40);

    auto* bare = newWindow(s, 0, 0, 400, 300, Window::NO_CAPTION);
    bare->setStyle(round);
    CHECK(&bare->style() == round.get());

    // Without a style of its own the window uses the current instance.
    auto* plain = newWindow(s, 0, 0, 400, 300);
    CHECK(&plain->style() == &gui::WindowStyle::instance());
}

TEST_CASE("Drawing marks a caption wider than its area", "[gui][window]") {
    Frame frame(1);
    WindowScene s;
    auto* w = newWindow(s, 10, 10, 160, 100, Window::CLOSE_BUTTON, "Заголовок, который не помещается в окне");
    auto* fits = newWindow(s, 200, 10, 300, 100, Window::CLOSE_BUTTON, "Окно");
    for (Window* win : {static_cast<Window*>(w), static_cast<Window*>(fits)}) {
        win->showIn(&s.top);
        win->layout();
        win->clear_damage(FL_DAMAGE_ALL);
        static_cast<Fl_Widget*>(win)->draw();
    }
    CHECK((w->state() & Window::CAPTION_TRUNCATED));
    CHECK(!(fits->state() & Window::CAPTION_TRUNCATED));
}
