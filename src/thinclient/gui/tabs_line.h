// The header strip of a classic tab control (gui::Tabs): it arranges the
// tab buttons in rows, in one scrollable row with arrow and menu buttons,
// or in one sliding row under a page slider, paints the band and the
// separator between headers and page, and turns a header click into a page
// switch. A switch runs in three stages (activation, change, hint), each of
// which the owner may postpone to the UI task queue by answering 1 from its
// hook; postponed stages rerun from a task bound to the line until the hook
// answers 0. The line always lives as child 0 of a gui::Tabs. UI thread
// only.
#pragma once

#include <cstdint>
#include <vector>

#include "adt/adt_strings.h"
#include "core/core_tasks.h"
#include "gui/gui_group.h"
#include "gui/menu_item.h"
#include "gui/popup_menu.h"

namespace gui {

class NaviButton;
class PagesStyle;
class TabButton;
class Tabs;

// The tab line of gui::Tabs.
class TabLine : public Group {
public:
    // Bits of _pending.
    enum Pending : uint32_t { kPendingActivation = 1, kPendingChange = 2, kPendingHint = 4 };
    static constexpr int kSizeKind = 5;
    static constexpr int kInitialHeight = 20;
    static constexpr int kNaviSide = 17;
    // Room kept free right of the last tab while arrows or a menu show.
    static constexpr int kArrowReserve = 14;
    // A partly visible tab needs this much room to be drawn truncated.
    static constexpr int kMinCutWidth = 17;
    // The sliding layout stops placing tabs with less room than this.
    static constexpr int kMinSlideRoom = 5;
    // The fixed separator grey.
    static constexpr uint32_t kFlatSeparatorColor = 0xD9D9D900;
    // The indicator's colour while the style keeps the family's line colour.
    static constexpr uint32_t kIndicatorBlue = 0xC1DCFC00;
    // A current tab ending closer than this to the line's left edge gets
    // an unbroken separator.
    static constexpr int kMinOpenTabEnd = 10;

    TabLine();
    ~TabLine() override;

    // The owner, or null while the line is not child 0 of a gui::Tabs.
    Tabs* owner() const;
    // The owner's pages style, or the current one.
    const PagesStyle& pagesStyle() const;
    // Navigation buttons the owner's flags promise: 0, 2 or 3.
    int navCount() const;
    // Starts a switch to that tab; null hides the current page.
    void setCurrent(TabButton* button);
    // The button of the owner's current page, or null.
    TabButton* currentButton() const;
    // The next-button's action: scrolls until the current tab moves.
    void scrollNext();
    // The previous-button's action.
    void scrollPrevious();
    // Fills the tabs menu's items; false when there are no tabs.
    bool buildTabsMenu();
    // Opens the tabs menu under the menu button.
    void showTabsMenu();
    // Creates the previous- and next-buttons unless they exist.
    void createNaviButtons();
    // Creates the menu button at child 0 unless it exists.
    void createMenuButton();

    // The stages of a switch; each clears its pending bit and asks the
    // owner's hook, queueing itself again on 1.
    void activationStage();
    void changeStage();
    void hintStage();
    // Queues the task that reruns the pending stages (one at most).
    void queueNotification();
    // Forgets postponed stages (the owner hides its page).
    void clearPending() { _pending = 0; }
    // What the owner records when the pointer enters a tab, then the hint
    // stage.
    void startHint(TabButton* tab);

    // The task's side (core::FreeNotifyAsyncTask).
    bool asyncStep();
    void asyncTaskGone() { _task.forget(); }

    TabButton* current() const { return _current; }
    Fl_Widget* shownPage() const { return _shownPage; }
    NaviButton* nextButton() const { return _nextButton; }
    NaviButton* prevButton() const { return _prevButton; }
    NaviButton* menuButton() const { return _menuButton; }
    int rowCount() const { return int(_rows.size()); }
    const std::vector<std::vector<Fl_Widget*>>& rows() const { return _rows; }
    uint32_t pending() const { return _pending; }
    bool taskQueued() const { return _task.isPending(); }
    int bandHeight() const { return _bandHeight; }
    int separatorWidth() const { return _separatorWidth; }
    const std::vector<MenuItem>& menuItems() const { return _menuItems; }
    PopupMenu& tabsMenu() { return _menu; }
    // Lies above the pages (the owner's flag, copied at each layout).
    bool onTop() const { return _onTop; }

    void layout() override;

    // Child index of the tab that must stay visible (scrollable layout) or
    // of the first tab shown (sliding layout).
    int _anchor = 0;
    // Child index of the last tab the layout showed.
    int _lastVisible = -1;
    // The separator is the fixed grey.
    bool _flatSeparator = true;
    // The separator carries a moving indicator under the current tab.
    bool _indicator = false;

protected:
    void draw() override;

private:
    friend class TabButton;
    friend class Tabs;

    // Steps of layout.
    void arrange();
    void multiLineLayout(int cx, int cy, int cw, int ch, int rh);
    void scrollableLayout(int cx, int cy, int cw, int rh);
    void slidingLayout(int cx, int cy, int cw, int rh);
    // Splits the visible tabs into rows no wider than cw.
    void buildRows(int cw, int rh);
    void fitAllLabels();
    bool isTab(int childIndex) const;
    TabButton* tabAt(int childIndex) const;
    bool inRows(const Fl_Widget* w) const;
    bool sliderActive() const;
    // Runs the stage through the toolkit callback, as an owner's callback
    // may replace it.
    void runStage(Fl_Callback* stage, void* data);
    static void activationCallback(Fl_Widget* line, void* data);
    static void changeCallback(Fl_Widget* line, void* data);
    static void hintCallback(Fl_Widget* line, void* data);
    static int onMenuItem(core::Callback* binding);
    // Drawing steps.
    void drawStrip(const PagesStyle& style);
    void drawBand(const PagesStyle& style);
    void drawTabs();
    void drawSeparator(const PagesStyle& style);
    uint32_t separatorColor(const PagesStyle& style) const;

    TabButton* _current = nullptr;
    Fl_Widget* _shownPage = nullptr;
    NaviButton* _nextButton = nullptr;
    NaviButton* _prevButton = nullptr;
    NaviButton* _menuButton = nullptr;
    std::vector<std::vector<Fl_Widget*>> _rows;
    bool _onTop = true;
    int _bandHeight = 0;
    int _separatorWidth = 1;
    PopupMenu _menu;
    std::vector<MenuItem> _menuItems;
    // The captions the items show: copies, so that a relayout fitting the
    // tabs' labels anew while the menu is open leaves them valid.
    std::vector<adt::LongString> _menuCaptions;
    uint32_t _pending = 0;
    core::AsyncTaskHolder<TabLine> _task;
};

}  // namespace gui
