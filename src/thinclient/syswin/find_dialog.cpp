#include "syswin/find_dialog.h"

#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/gui_button.h"
#include "gui/gui_group.h"
#include "gui/gui_label.h"
#include "gui/gui_spacer.h"
#include "gui/input_field.h"

namespace gui {

namespace {

constexpr int kFindDialogMargin = 10;
constexpr int kFindDialogButtonRow = 30;
constexpr int kFindDialogButtonWidth = 120;
constexpr int kFindDialogGap = 6;
constexpr int kFindDialogLabelExtra = 30;

// Docks a child to a side; the order goes into the margins as the docking
// layout reads it.
void dockFindDialogChild(Fl_Widget* w, uint32_t side, int order) {
    if (auto* a = dynamic_cast<Alignable*>(w)) a->setWidgetAlign(side);
    for (int edge = 0; edge < 4; ++edge) w->margin(edge, order);
}

}  // namespace

FindDialog::FindDialog(const adt::LongString& caption) : Window(caption, kFindDialogFlags) {
    setPadding(kFindDialogMargin, kFindDialogMargin);
    _label = new Label("Искать:");
    _label->labelsize(labelsize());
    fl_font(_label->labelfont(), _label->labelsize());
    int tw = 0, th = 0;
    fl_measure("Искать:", tw, th);
    _label->size(tw + kFindDialogLabelExtra, th);
    _input = new Input();
    _buttonRow = new Group();
    _buttonRow->size(kMinWidth, kFindDialogButtonRow);
    _inputRow = new Group();
    _rowGap = new Spacer(kFindDialogGap);
    _buttonGap1 = new Spacer(kFindDialogGap);
    _buttonGap2 = new Spacer(kFindDialogGap);
    _fromStartButton = new Button("Найти с начала");
    _nextButton = new Button("Найти далее");
    _closeButton = new Button("Закрыть");
    for (Button* b : {_fromStartButton, _nextButton, _closeButton}) b->size(kFindDialogButtonWidth, b->h());
    _fromStartButton->callback(findFromStartClicked, this);
    _nextButton->callback(findNextClicked, this);
    _closeButton->callback(closeButtonClicked, this);

    dockFindDialogChild(_label, WIDGET_ALIGN_LEFT, 1);
    dockFindDialogChild(_input, WIDGET_ALIGN_CLIENT, 2);
    _inputRow->add(_label);
    _inputRow->add(_input);
    // Right-docked from the edge inward: "Закрыть", gap, "Найти далее",
    // gap, "Найти с начала".
    dockFindDialogChild(_closeButton, WIDGET_ALIGN_RIGHT, 1);
    dockFindDialogChild(_buttonGap1, WIDGET_ALIGN_RIGHT, 2);
    dockFindDialogChild(_nextButton, WIDGET_ALIGN_RIGHT, 3);
    dockFindDialogChild(_buttonGap2, WIDGET_ALIGN_RIGHT, 4);
    dockFindDialogChild(_fromStartButton, WIDGET_ALIGN_RIGHT, 5);
    for (Fl_Widget* w : std::initializer_list<Fl_Widget*>{_closeButton, _buttonGap1, _nextButton, _buttonGap2,
                                                          _fromStartButton})
        _buttonRow->add(w);
    dockFindDialogChild(_buttonRow, WIDGET_ALIGN_BOTTOM, 1);
    dockFindDialogChild(_rowGap, WIDGET_ALIGN_BOTTOM, 2);
    dockFindDialogChild(_inputRow, WIDGET_ALIGN_CLIENT, 3);
    add(_buttonRow);
    add(_rowGap);
    add(_inputRow);
    resize(x(), y(), kMinWidth, kMinHeight);
    size_limits(kMinWidth, 0, kMinHeight, 0);
    _input->take_focus();
}

FindDialog::~FindDialog() {
    _findNext.reset();
    _findFromStart.reset();
}

int FindDialog::handle(int event) {
    if (event == FL_KEYDOWN || event == FL_SHORTCUT) {
        const int key = Fl::event_key();
        const bool modified = Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT);
        if ((key == FL_Enter || key == FL_KP_Enter) && !modified && Fl::focus() == _input) {
            if (_findNext.isBound()) _findNext.fire(this);
            return 1;
        }
        if (key == FL_Escape) {
            endModal(kResultCancel);
            return 1;
        }
    }
    return Window::handle(event);
}

void FindDialog::findNextClicked(Fl_Widget*, void* dialog) {
    auto* d = static_cast<FindDialog*>(dialog);
    if (d->_findNext.isBound()) d->_findNext.fire(d);
}

void FindDialog::findFromStartClicked(Fl_Widget*, void* dialog) {
    auto* d = static_cast<FindDialog*>(dialog);
    if (d->_findFromStart.isBound()) d->_findFromStart.fire(d);
}

void FindDialog::closeButtonClicked(Fl_Widget*, void* dialog) { static_cast<FindDialog*>(dialog)->closeClicked(); }

}  // namespace gui
