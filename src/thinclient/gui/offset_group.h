// A group that holds one row of widgets wider than itself: arrow buttons
// at its right end slide the row by half the visible width, and a drag with
// the right mouse button slides it directly. The file dialog's path bar
// uses it. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "gui/gui_button_bar.h"
#include "gui/gui_group.h"

namespace gui {

// A one-row group whose content slides sideways; see the file comment.
class OffsetGroup : public Group {
public:
    // The size kind of offset groups.
    static constexpr int kOffsetGroupSizeKind = 5;
    // Both arrow buttons are this square.
    static constexpr int kArrowButtonSize = 20;

    OffsetGroup();
    ~OffsetGroup() override;

    // Moves every content child by dx pixels horizontally (the arrow
    // buttons stay) and redraws.
    void shiftContent(int dx);
    // The arrow actions: by half the visible width, within the ends.
    void shiftTowardsStart();
    void shiftTowardsEnd();

    BarButton& scrollLeftButton() { return *_scrollLeftButton; }
    BarButton& scrollRightButton() { return *_scrollRightButton; }
    int contentLeft() const { return _contentLeft; }
    int contentRight() const { return _contentRight; }

    void layout() override;
    int handle(int event) override;

protected:
    void draw() override;

private:
    bool isArrowButton(const Fl_Widget* w) const {
        return w == _scrollLeftButton.get() || w == _scrollRightButton.get();
    }
    // Width of the two arrow buttons together.
    int arrowsWidth() const { return 2 * kArrowButtonSize; }
    // The content is wider than the room the group gives it.
    bool contentOverflows() const { return _contentRight - _contentLeft > w() - nonClientWidth(); }
    // The arrow states that follow from the content's place.
    void updateArrowStates();
    // An event at an arrow button that is shown but inactive.
    bool atInactiveArrow() const;
    int dragContent();
    static void leftArrowCallback(Fl_Widget* button, void* data);
    static void rightArrowCallback(Fl_Widget* button, void* data);

    adt::UniquePtr<BarButton> _scrollLeftButton;
    adt::UniquePtr<BarButton> _scrollRightButton;
    int32_t _contentLeft = 0x7FFF;
    int32_t _contentRight = -0x8000;
    int32_t _dragX = 0;
};

}  // namespace gui
