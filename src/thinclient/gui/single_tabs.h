// The single tabs control: a tab line (single_tabs_line.h) above or below a
// page area, the tabs style, option flags, an optional page slider that
// swipes from page to page, and the hooks through which subclasses learn
// that a tab is about to become current, has become current or is hovered.
//
// The control never creates, shows or hides pages: owners put their page
// widgets into _pages and switch them when told that the current tab
// changed. Tab indexes count tab buttons only, not the line's navigation
// buttons. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "gui/gui_group.h"
#include "gui/gui_scroll_delegates.h"
#include "gui/page_slider.h"
#include "gui/single_tabs_line.h"

namespace gui {

class PagesStyle;

// Tab line plus page area; see the file comment.
class SingleTabs : public Widget<Fl_Group>, public Slides, public SliderDelegate {
public:
    // Bits of _flags.
    enum Flags : uint16_t {
        ScrollableLine = 0x08,
        TabsOnTop = 0x10,
        kConstructedBit = 0x20,  // set at construction, read by nobody here
        MenuButton = 0x40,
        Notify = 0x80,
        SlideForwarding = 0x100,
    };
    // Bits of _pageFrameSides.
    enum FrameSides : uint8_t { kFrameLeft = 1, kFrameTop = 2, kFrameRight = 4, kFrameBottom = 8, kFrameAll = 15 };

    using TabMovedCallback = void (*)(SingleTabs* tabs, int from, int to);

    SingleTabs();
    ~SingleTabs() override;

    // Appends a tab button with the label and makes it current.
    virtual void addTab(const char* label);
    // 1: the owner is not done yet; the change stage is retried later.
    virtual int onTabChanged() { return 0; }
    // 1: the activation waits for the task loop.
    virtual int onTabChanging() { return 0; }
    // 1: the hint waits for the task loop.
    virtual int onTabHint() { return 0; }
    // The change or hint stage completed.
    virtual void notificationDone() {}

    int tabCount() const;
    int currentIndex() const;
    // An index out of range becomes 0; nothing without tabs.
    void setActiveTab(int index, bool scrollIntoView);
    SingleTabButton* tabAt(int index) const;
    void removeTab(int index);
    // The line's child index of tab index 0.
    int firstTabChild() const;
    // The style in force: _style, or the current TabsStyle.
    const PagesStyle& style() const;
    bool sliderBound() const { return _slider.slides() != nullptr; }
    // Binds this control's pages to its slider (the sliding layout).
    void bindSlider();
    // Called by a tab button on release: the drop of a dragged tab.
    void dropTab(SingleTabButton* dragged, SingleTabButton* target);
    // The pages' and the line's room laid out again now.
    void relayoutNow();

    // Slides
    Fl_Widget* previousSlide() override;
    void slideCurrent(Fl_Widget* page) override;
    Fl_Widget* currentSlide() override;
    Fl_Widget* nextSlide() override;
    void slideArea(int& x, int& y, int& w, int& h) override;
    void drawSlide(Fl_Widget*) override {}

    // SliderDelegate
    int forwardSlideEvent(int event) override;

    // Toolkit operations
    void layout() override;
    void draw() override;
    int handle(int event) override;

    TabMovedCallback _tabMovedCallback = nullptr;
    adt::SharedPtr<PagesStyle> _style;
    Group _pages;
    uint8_t _pageFrameSides = kFrameAll;
    SingleTabButton* _hoveredTab = nullptr;
    bool _keepRowOrder = false;
    uint16_t _flags = TabsOnTop | Notify | kConstructedBit;
    SingleTabLine _line;
    Slider _slider;

private:
    void clearPressStates();
    int handleTabKey();
};

}  // namespace gui
