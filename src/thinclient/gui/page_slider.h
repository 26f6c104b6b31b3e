// The page slider: a horizontal drag over a tab control's page area swipes
// between pages. The current page follows the pointer with its neighbour
// beside it; on release the swipe completes or springs back in a short
// animation on the toolkit's timeouts. Toward a missing neighbour a glow
// grows at that edge instead and fades after the release. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "gui/gui_scroll_delegates.h"

class Fl_Widget;

namespace paint {
class OffScreen;
}

namespace gui {

// The pages a slider drives; the tab controls implement it.
class Slides {
public:
    virtual ~Slides() = default;
    virtual Fl_Widget* previousSlide() = 0;
    // Makes that page current.
    virtual void slideCurrent(Fl_Widget* page) = 0;
    virtual Fl_Widget* currentSlide() = 0;
    virtual Fl_Widget* nextSlide() = 0;
    // The rectangle the pages occupy.
    virtual void slideArea(int& x, int& y, int& w, int& h) = 0;
    // Draws that page now at its present geometry.
    virtual void drawSlide(Fl_Widget* page) = 0;
};

// A swipe between pages, embedded in its owner (not a widget).
class Slider {
public:
    // What the gesture is doing.
    enum Kind : int32_t {
        kNone = 0,
        kPullFirst = 1,     // edge pull at the first page (pointer moving right)
        kCurrentOnly = 2,
        kPullLast = 3,      // edge pull at the last page (moving left)
        kCurrentOnly2 = 4,
        kToPrevious = 5,
        kToNext = 6,
        kToPreviousVert = 7,  // drawn, never set by the gesture
        kToNextVert = 8,
    };
    // Glow colours of the edge pull.
    static constexpr uint32_t kGlowFill = 0xC1DCFC00;
    static constexpr uint8_t kGlowFillAlpha = 85;
    static constexpr uint32_t kGlowEdge = 0x7F9DB900;
    static constexpr uint8_t kGlowEdgeAlpha = 170;
    static constexpr int kMaxPull = 10;
    static constexpr int kGlowStep = 3;  // glow width per pull step
    static constexpr uint32_t kSpeedDivisorStep = 5000;
    static constexpr uint32_t kSpeedDivisorMax = 50000;
    static constexpr double kSlideDelay = 0.0075;
    static constexpr double kGlowDelay = 0.01;

    Slider();
    Slider(const Slider&) = delete;
    Slider& operator=(const Slider&) = delete;
    ~Slider();

    void bind(Slides* slides) { _slides = slides; }
    Slides* slides() const { return _slides; }
    // Forgets the pages (owners' destructors) and drops the pending timer.
    void unbind();
    // Ends the swipe unless it is animating.
    void stop();
    // Drops the cached glow and asks for a redraw.
    void invalidateEffect();
    // Release and drag; nonzero when the slider used the event.
    int handleEvent(int event);
    // Draws the swipe, clipped by the owner to the slide area; false when
    // nothing was drawn.
    bool drawSlideEffect();
    // How far the current page has gone toward its neighbours, 0 to 1.
    void slideProgress(double& towardPrevious, double& towardNext) const;

    bool active() const { return _active; }
    bool animating() const { return _animating; }
    int32_t kind() const { return _kind; }
    int32_t pullCount() const { return _pullCount; }
    int32_t currentX() const { return _currentX; }
    int32_t startX() const { return _startX; }

private:
    static void animationTimer(void* data);
    bool dragUpdate();
    void animationStep();
    void drawSlideAt(Fl_Widget* page, int x, int y);
    void drawEdgeGlow(bool rightEdge);

    Slides* _slides = nullptr;
    bool _active = false;
    bool _animating = false;
    uint32_t _stamp = 0;  // the toolkit's clock at the last drag and at the release
    int32_t _releaseDistance = 0;
    int32_t _areaX = 0;
    int32_t _areaY = 0;
    int32_t _areaW = 0;
    int32_t _areaH = 0;
    int32_t _startX = 0;
    int32_t _startY = 0;
    int32_t _currentX = 0;
    int32_t _currentY = 0;
    int32_t _pullCount = 0;
    uint32_t _speedDivisor = 0;
    int32_t _kind = kNone;
    adt::UniquePtr<paint::OffScreen> _effectImage;
};

}  // namespace gui
