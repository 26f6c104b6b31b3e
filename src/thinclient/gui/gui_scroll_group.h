// A group whose docked content may be larger than the group itself: it
// measures what its children ask for, shows the scroll bars it needs and
// shifts its child groups by the scroll offsets. Windows that stack a
// varying number of panels put them into a client-aligned scroll group.
// UI thread only.
#pragma once

#include "gui_group.h"
#include "gui_scroll.h"

namespace gui {

// A group with scroll bars over its whole rectangle.
class ScrollableGroup : public Group, public Scrollable {
public:
    // Box types that show which bars are on (the frame around the bars).
    static constexpr int kBoxNone = 0;
    static constexpr int kBoxVertBar = 72;
    static constexpr int kBoxHorzBar = 73;
    static constexpr int kBoxBothBars = 74;
    // Pixels one wheel notch scrolls.
    static constexpr int kWheelStep = 10;

    ScrollableGroup();
    ~ScrollableGroup() override;

    int horzOffset() const { return _horzOffset; }
    int vertOffset() const { return _vertOffset; }
    int barThickness() const { return _barThickness; }
    int contentWidth() const { return _contentWidth; }
    int contentHeight() const { return _contentHeight; }
    bool horzBarShown() const { return _horzBarShown; }
    bool vertBarShown() const { return _vertBarShown; }

    // What the docked children ask for, within the group's size limits.
    virtual void computeContentSize();
    // The box type that follows from the bars shown; also sets it.
    virtual int updateBox();

    // The follow-focus callback panels install: scrolls the nearest
    // enclosing scroll group so that the widget shows.
    static void scrollIntoView(Fl_Widget* widget);
    using Scrollable::scrollIntoView;

    void layout() override;
    int handle(int event) override;

protected:
    void draw() override;
    void doHorzScroll(int position) override;
    void doVertScroll(int position) override;

private:
    // Steps 3 and 4 of the pass for one axis; answers nothing, sets the
    // axis' change flag when the bar appears or goes.
    void fitHorzBar();
    void fitVertBar();
    // Moves every child group by (dx, dy) without telling the group.
    void shiftChildGroups(int dx, int dy);

    int _vertOffset = 0;
    int _horzOffset = 0;
    int _barThickness = 18;
    int _contentHeight = 0;
    int _contentWidth = 0;
    bool _vertBarShown = false;
    bool _horzBarShown = false;
    bool _horzBarChanged = false;
    bool _vertBarChanged = false;
    // The offsets the child groups stand shifted by since the last pass;
    // the next pass starts from their unscrolled places.
    int _appliedHorzOffset = 0;
    int _appliedVertOffset = 0;
};

}  // namespace gui
