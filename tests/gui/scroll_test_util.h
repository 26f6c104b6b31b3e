// Helpers of the scroll-bar tests: a scrolling widget that logs what it is
// asked to scroll, a group that takes the events scrollables pass up, a
// splitter-like drag handle, and a window scene driven by synthetic SDL
// events on the test's frame clock.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/fltk/Fl_Group.h"
#include "gui/gui_scroll.h"
#include "gui/gui_widget.h"
#include "sdl_event_fixture.h"

namespace guitest {

inline const char* pushName(gui::Scrollable::Push p) {
    using P = gui::Scrollable::Push;
    switch (p) {
        case P::NONE:
            return "NONE";
        case P::LEFT:
            return "LEFT";
        case P::RIGHT:
            return "RIGHT";
        case P::HORZ_THUMB:
            return "HORZ_THUMB";
        case P::PAGE_LEFT:
            return "PAGE_LEFT";
        case P::PAGE_RIGHT:
            return "PAGE_RIGHT";
        case P::UP:
            return "UP";
        case P::DOWN:
            return "DOWN";
        case P::VERT_THUMB:
            return "VERT_THUMB";
        case P::PAGE_UP:
            return "PAGE_UP";
        case P::PAGE_DOWN:
            return "PAGE_DOWN";
        case P::PAN:
            return "PAN";
    }
    return "?";
}

// A scrolling widget without content: it stores the positions it is asked
// for and logs them as "h<pos>:<cause>" / "v<pos>:<cause>"; the events the
// bars leave to it are logged as "own:<EVENT>".
class ScrollView : public gui::Widget<Fl_Widget>, public gui::Scrollable {
public:
    explicit ScrollView(Fl_Group* parent) : gui::Widget<Fl_Widget>(parent), gui::Scrollable(this) {}

    std::vector<std::string> log;
    // Runs inside doVertScroll (a nested scroll, a throwing owner).
    std::function<void()> duringVertScroll;

    void setHorz(int pos, int page, int total) {
        setHorzPos(pos);
        setHorzPage(page);
        setHorzTotal(total);
    }
    void setVert(int pos, int page, int total) {
        setVertPos(pos);
        setVertPage(page);
        setVertTotal(total);
    }
    std::string joined() const {
        std::string s;
        for (const std::string& l : log) s += (s.empty() ? "" : " ") + l;
        return s;
    }

    void draw() override { drawScrollBars(*this, x() + w(), y() + h()); }
    int handle(int event) override {
        if (const int r = handleScrollBars(*this, event)) return r;
        if (event == FL_PUSH || event == FL_DRAG || event == FL_RELEASE)
            log.push_back(std::string("own:") + eventName(event));
        // Takes presses (so it becomes the pushed widget) and the pointer.
        return event == FL_PUSH || event == FL_ENTER || event == FL_MOVE || event == FL_DRAG ? 1 : 0;
    }

protected:
    void doHorzScroll(int position) override {
        log.push_back("h" + std::to_string(position) + ":" + pushName(lastScrollRegion()));
        _horzPos = position;
    }
    void doVertScroll(int position) override {
        log.push_back("v" + std::to_string(position) + ":" + pushName(lastScrollRegion()));
        _vertPos = position;
        if (duringVertScroll) duringVertScroll();
    }
};

// An enclosing widget that is no scrollable but takes what scrollables pass
// up (as the main window does), logging "up:<EVENT>" and requests.
class ScrollDelegateGroup : public Fl_Group, public gui::ScrollableDelegate {
public:
    ScrollDelegateGroup(int x, int y, int w, int h) : Fl_Group(x, y, w, h) { end(); }
    std::vector<std::string> log;
    int answer = 1;
    bool requestAnswer = true;
    std::string joined() const {
        std::string s;
        for (const std::string& l : log) s += (s.empty() ? "" : " ") + l;
        return s;
    }
    int handleScrollEvent(int event) override {
        log.push_back(std::string("up:") + eventName(event));
        return answer;
    }
    bool ensureVisible(const gui::ScrollRequest& r) override {
        log.push_back("request:" + std::to_string(r.x) + "," + std::to_string(r.y) + "," +
                      std::to_string(r.w) + "," + std::to_string(r.h));
        return requestAnswer;
    }
};

// A scrolling group (as form panels are), logging like ScrollView.
class ScrollGroupView : public gui::Widget<Fl_Group>, public gui::Scrollable {
public:
    ScrollGroupView(int x, int y, int w, int h)
        : gui::Widget<Fl_Group>(static_cast<Fl_Group*>(nullptr)), gui::Scrollable(this) {
        resize(x, y, w, h);
    }
    std::vector<std::string> log;
    void setVert(int pos, int page, int total) {
        setVertPos(pos);
        setVertPage(page);
        setVertTotal(total);
    }

protected:
    void doHorzScroll(int position) override { _horzPos = position; }
    void doVertScroll(int position) override {
        log.push_back("v" + std::to_string(position));
        _vertPos = position;
    }
};

// The owner of a page slider, logging "slide:<EVENT>".
class SlideOwnerGroup : public Fl_Group, public gui::SliderDelegate {
public:
    SlideOwnerGroup(int x, int y, int w, int h) : Fl_Group(x, y, w, h) { end(); }
    std::vector<std::string> log;
    int answer = 0;
    int forwardSlideEvent(int event) override {
        log.push_back(std::string("slide:") + eventName(event));
        return answer;
    }
    std::string joined() const {
        std::string s;
        for (const std::string& l : log) s += (s.empty() ? "" : " ") + l;
        return s;
    }
};

// A splitter-like widget whose handle is wherever it is told.
class DragHandleProbe : public Fl_Widget, public gui::Draggable {
public:
    DragHandleProbe(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {}
    bool overHandle = true;
    void draw() override {}
    bool isOverHandle() override { return overHandle; }
};

// A shown window holding a delegate group that holds the scroll view at
// (100, 100, 300, 200), with fake SDL input.
struct ScrollScene {
    SdlEventScope sdl;
    ToolkitState state;
    Fl_Window window{800, 600};
    ScrollDelegateGroup* outer;
    ScrollView* view;

    ScrollScene() {
        outer = new ScrollDelegateGroup(0, 0, 800, 600);
        view = new ScrollView(outer);
        view->resize(100, 100, 300, 200);
        window.end();
        window.show();
        frame(1000);
    }
    // One frame at a frame time: the queued events, then the due timeouts.
    void frame(Uint32 t) {
        pump(window, t);
        Fl::frame_time = t;
        Fl::run_timeouts();
    }
    void moveTo(int x, int y, Uint32 t) {
        sdl.input.x = x;
        sdl.input.y = y;
        queueMotion(t);
        frame(t);
    }
    void press(Uint8 button, int x, int y, Uint32 t) {
        sdl.input.x = x;
        sdl.input.y = y;
        sdl.input.buttons |= SDL_BUTTON(button);
        queueButton(true, button, t);
        frame(t);
    }
    void release(Uint8 button, Uint32 t) {
        sdl.input.buttons &= ~SDL_BUTTON(button);
        queueButton(false, button, t);
        frame(t);
    }
    // Frames every 10 ms from..to (inclusive), events none.
    void idle(Uint32 from, Uint32 to) {
        for (Uint32 t = from; t <= to; t += 10) frame(t);
    }
};

}  // namespace guitest
