// The main window's drawing layers: the layer that hosts the tab strip and
// scrolls to in-app windows lying partly outside it, and the status row
// drawn through an off-screen texture that hides, by priority, what does
// not fit. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "gui/gui_group.h"
#include "gui/gui_scroll.h"
#include "gui/offscreen_painter.h"

namespace app {

// In-app windows are the visible children of this type or above.
constexpr int kInAppWindowType = 160;

// The group that hosts the tab strip and scrolls the in-app windows.
class MainWindowLayer : public gui::Group, public gui::Scrollable {
public:
    // The scroll bars' view of the layer: its whole rectangle, no margins.
    class ScrollSize : public gui::ClientSize {
    public:
        explicit ScrollSize(MainWindowLayer& owner) : _owner(owner) {}
        int clientLeft() const override { return 0; }
        int clientTop() const override { return 0; }
        int nonClientWidth() const override { return 0; }
        int nonClientHeight() const override { return 0; }
        void clientArea(int& x, int& y, int& w, int& h) const override;
        void freeArea(int& x, int& y, int& w, int& h, int& minW, int& minH) override;
        Fl_Group* parentGroup() const override;
        bool isUnderMouse() const override;
        bool owns(const Fl_Widget* widget) const;

    private:
        MainWindowLayer& _owner;
    };

    // host: the window whose children are the in-app windows.
    explicit MainWindowLayer(Fl_Group* host = nullptr);

    void setHost(Fl_Group* host) { _host = host; }
    ScrollSize& scrollSize() { return _scrollSize; }
    // Grows the scroll range over the in-app windows; with fitCheck, when
    // they all fit again, moves them back by the stored offset.
    void updateScroll(bool fitCheck);
    int offsetX() const { return _offsetX; }
    int offsetY() const { return _offsetY; }

    // Scrollable
    void doHorzScroll(int position) override;
    void doVertScroll(int position) override;

private:
    template <class Visit>
    void forEachInAppWindow(Visit visit) const;

    Fl_Group* _host = nullptr;
    int _offsetX = 0;
    int _offsetY = 0;
    ScrollSize _scrollSize{*this};
};

// The status row: lays out its priority list first, then docks; drawn only
// through drawBuffered: from its off-screen texture while what it shows
// stays the same, straight away while it changes from frame to frame.
class DoubleGroup : public gui::Group {
public:
    // Unchanged frames after which the row goes into its texture.
    static constexpr int kSteadyFramesBeforeCapture = 2;
    DoubleGroup();

    // The widgets in the order they keep their place when room is short.
    adt::Array<Fl_Widget*>& priorityList() { return _priority; }
    void layout() override;
    // Blits the texture of unchanged content; otherwise draws directly, or
    // renders the texture once the content has settled.
    void drawBuffered();
    // How often the row was rendered (tests, benchmark).
    int renderCount() const { return _renderCount; }

protected:
    // Its own draw does nothing: the main window calls drawBuffered.
    void draw() override {}

private:
    std::string contentKey() const;

    adt::UniquePtr<paint::OffScreen> _buffer;
    adt::Array<Fl_Widget*> _priority;
    std::string _renderedKey;
    int _renderCount = 0;
    // Frames in a row with the same content, and whether the texture shows it.
    int _steadyFrames = 0;
    bool _bufferCurrent = false;
};

}  // namespace app
