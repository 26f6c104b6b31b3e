// The classic tab control: a tab line (gui::TabLine, child 0) above or
// below a stack of pages (children 1 to n, tab i showing child i + 1), of
// which the control shows one. Adding a tab adds its page, activating a tab
// switches pages, removing a tab deletes its page. Owners (the form page
// control, system windows) may postpone a switch through the hooks, and an
// optional page slider swipes between the pages. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "gui/gui_widget.h"
#include "gui/page_slider.h"
#include "gui/tabs_line.h"

namespace gui {

class PagesStyle;
class TabButton;
class TabSheet;

// The tab control; see the file comment.
class Tabs : public Widget<Fl_Group>, public Slides, public SliderDelegate {
public:
    // Bits of _flags.
    enum Flags : uint8_t {
        kNaviButtons = 0x02,  // previous- and next-buttons, scrollable layout
        kMenuButton = 0x04,   // the tabs-menu button too
        kLineOnTop = 0x08,    // the line lies above the pages (default)
        kForwarding = 0x20,   // an event is on its way to the page slider
    };
    static constexpr int kSizeKind = 9;
    // The delay of the re-activation after SHOW.
    static constexpr double kShowDelay = 0.001;
    // Told after a dragged tab was dropped elsewhere (owner child indexes).
    using TabMovedCallback = void (*)(Tabs* tabs, int from, int to);

    Tabs();
    // With previous- and next-buttons (the scrollable line).
    explicit Tabs(bool naviButtons);
    ~Tabs() override;

    TabLine& line() { return _line; }
    const TabLine& line() const { return _line; }
    Slider& slider() { return _slider; }
    // The current page, or null.
    Fl_Widget* currentPage() const { return _currentPage; }
    // The line's navigation buttons: 0, 2 or 3.
    int navCount() const;
    // The button of tab index, or null.
    TabButton* tabButton(int index) const;
    // The tab index of a page (a child), -1 for anything else.
    int tabIndexOf(const Fl_Widget* page) const;
    // The pages style in use: _style, or the current one.
    const PagesStyle& pagesStyle() const;

    // Appends the page and its button; a null close callback leaves the
    // tab without a close button. Only the first tab becomes current.
    TabButton* addTab(Fl_Group* page, const char* caption, Fl_Callback* closeCallback = nullptr);
    int tabCount() const;
    // The current tab's index; with none, tab 0 is activated first; -1
    // without tabs.
    int currentIndex();
    // -1 hides the page and drops postponed stages; past the end means 0.
    void setActiveTab(int index);
    void setActiveTabOf(Fl_Widget* page);
    void removeTab(int index);
    void removeTab(Fl_Widget* page);
    // Hides the page and its button without a HIDE event and activates tab 0.
    void hideTab(Fl_Widget* page);
    void addMenuButton();
    void shortenLongLabels();
    void setTabTooltip(int index, const char* text);
    void scrollToTab(Fl_Widget* page);
    // Moves from's page to to's position, step by step.
    void moveTab(TabButton* from, TabButton* to, bool activate);
    // Moves the button's page to the first position and makes it current.
    void reposition_tab(TabButton* button, int unusedIndex = 0, bool unusedFlag = false);

    // Hooks, in the order a switch asks them; 1 postpones the stage to the
    // task queue.
    virtual int onTabChanging() { return 0; }
    virtual int onTabChanged() { return 0; }
    virtual int onTabHint() { return 0; }
    // A change or hint stage completed.
    virtual void notificationDone() {}

    // Slides
    Fl_Widget* previousSlide() override;
    void slideCurrent(Fl_Widget* page) override;
    Fl_Widget* currentSlide() override;
    Fl_Widget* nextSlide() override;
    void slideArea(int& x, int& y, int& w, int& h) override;
    void drawSlide(Fl_Widget* page) override;
    // SliderDelegate
    int forwardSlideEvent(int event) override;

    void layout() override;
    int handle(int event) override;

    // Invoked with the control as sender when a tab change completes.
    core::Callback changeCallback;
    TabMovedCallback _tabMovedCallback = nullptr;
    // Tab index the line is switching to (set before the activation stage).
    int _switchIndex = -1;
    // Sides of the page frame a sheet draws: 1 left, 2 top, 4 right, 8 bottom.
    uint8_t _pageFrameSides = 15;
    TabButton* _hoveredTab = nullptr;
    TabSheet* _hoveredSheet = nullptr;
    // The multi-line layout keeps the current tab's row in place.
    bool _keepRowOrder = false;
    // Non-zero: the line fills its whole strip.
    int _stripFill = 0;
    // Null: the current pages style.
    adt::SharedPtr<PagesStyle> _style;
    uint8_t _flags = kLineOnTop;

protected:
    void draw() override;

private:
    friend class TabLine;

    // The line's switch made page current.
    void setCurrentPage(Fl_Widget* page);
    // Lays the control and its line out at once, so that the line's rows
    // know every tab before a switch looks for it there.
    void relayoutLineNow();
    void placeLineAndPage();
    // Pointers into a page or button that is about to go.
    void forgetTab(TabButton* button, Fl_Widget* page);
    void clearPressStates();
    int handleTabKey();
    static void showTimer(void* self);
    // Nearest visible tab before (step -1) or after (+1) the current one.
    Fl_Widget* neighbourSlide(int step);

    TabLine _line;
    Slider _slider;
    Fl_Widget* _currentPage = nullptr;
};

}  // namespace gui
