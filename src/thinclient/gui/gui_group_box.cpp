// The group box's caption row and frame spacers, and its frame lines.
#include "gui_group_box.h"

#include "gui/fltk/fl_draw.h"

namespace gui {

GroupBox::GroupBox(const char* caption) : _caption(caption) {
    setPadding(2, 2);
}

GroupBox::~GroupBox() {
    // The row would delete the member widgets it holds.
    if (_built) {
        _captionRow.remove(_captionLead);
        _captionRow.remove(_caption);
        _captionRow.remove(_captionRest);
    }
}

void GroupBox::arrange() {
    _caption.labelfont(labelfont());
    _caption.labelsize(labelsize());
    int captionW = 0, captionH = 0;
    _caption.measure_label(captionW, captionH);

    for (int side = 0; side < 4; ++side) _captionLead.margin(side, 1);
    _captionLead.setWidgetAlign(WIDGET_ALIGN_LEFT);
    for (int side = 0; side < 4; ++side) _caption.margin(side, 2);
    _caption.setPadding(2, _caption.verticalPadding());
    _caption.setWidgetAlign(WIDGET_ALIGN_LEFT);
    _caption.resize(_caption.x(), _caption.y(), captionW + 4, captionH);
    _captionRest.setWidgetAlign(WIDGET_ALIGN_CLIENT);

    _captionRow.resize(_captionRow.x(), _captionRow.y(), _captionRow.w(), _captionRow.nonClientHeight() + captionH);
    _captionRow.setWidgetAlign(WIDGET_ALIGN_TOP);
    _client.setWidgetAlign(WIDGET_ALIGN_CLIENT);

    _leftEdge.size(horizontalPadding(), _leftEdge.h());
    _leftEdge.setWidgetAlign(WIDGET_ALIGN_LEFT);
    _rightEdge.size(horizontalPadding(), _rightEdge.h());
    _rightEdge.setWidgetAlign(WIDGET_ALIGN_RIGHT);
    _bottomEdge.size(_bottomEdge.w(), _bottomSpacing + verticalPadding());
    _bottomEdge.setWidgetAlign(WIDGET_ALIGN_BOTTOM);

    add(&_captionRow).add(&_client).add(&_leftEdge).add(&_rightEdge).add(&_bottomEdge);
    _captionRow.add(&_captionLead).add(&_caption).add(&_captionRest);
    _built = true;
}

void GroupBox::draw() {
    const int L = x() + horizontalPadding();
    const int R = x() + w() - horizontalPadding() - 1;
    const int T = y() + _captionRow.h() / 2 + verticalPadding();
    const int B = y() + h() - _bottomSpacing - 2 * verticalPadding() - 1;
    fl_color(kFrameColor);
    fl_line(L, T, R, T);
    fl_line(R, T, R, B);
    fl_line(L, T, L, B);
    fl_line(L, B, R, B);
    Group::draw();
}

}  // namespace gui
