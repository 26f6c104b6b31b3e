// A framed box with a caption over its top line; what it holds goes into
// its client group. UI thread only.
#pragma once

#include "gui_group.h"
#include "gui_label.h"
#include "gui_spacer.h"

namespace gui {

// A group that draws a captioned frame around its client group.
class GroupBox : public Group {
public:
    // The frame's colour: a palette index.
    static constexpr Fl_Color kFrameColor = 50;

    // The caption is stored as given, not copied (the toolkit's label rule).
    explicit GroupBox(const char* caption = nullptr);
    ~GroupBox() override;

    // Builds the caption row and the frame's spacers; the code that fills
    // the box calls it once, after the box's label font is set.
    void arrange();
    bool built() const { return _built; }

    // Where the content goes.
    Group& client() { return _client; }
    Group& captionRow() { return _captionRow; }
    Label& caption() { return _caption; }

    int bottomSpacing() const { return _bottomSpacing; }
    void setBottomSpacing(int v) { _bottomSpacing = v; }

protected:
    void draw() override;

private:
    Spacer _captionLead{10};
    Spacer _captionRest{10};
    Spacer _leftEdge{10};
    Spacer _rightEdge{10};
    Spacer _bottomEdge{10};
    Label _caption;
    Group _captionRow;
    Group _client;
    bool _built = false;
    int _bottomSpacing = 0;
};

}  // namespace gui
