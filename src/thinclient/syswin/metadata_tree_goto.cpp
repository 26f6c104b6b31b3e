// The go-to window of the metadata trees.
#include "syswin/metadata_tree_goto.h"

#include <algorithm>

#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/gui_button.h"
#include "gui/gui_colors.h"
#include "gui/gui_group.h"
#include "gui/gui_label.h"
#include "gui/gui_spacer.h"
#include "gui/input_field.h"

namespace gui {

namespace {

void dockGotoChild(Fl_Widget* w, uint32_t side, int order) {
    if (auto* a = dynamic_cast<Alignable*>(w)) a->setWidgetAlign(side);
    for (int edge = 0; edge < 4; ++edge) w->margin(edge, order);
}

constexpr int kGotoInputWidth = 160;
constexpr int kGotoRowHeight = 25;

}  // namespace

GotoNodeDlg::GotoNodeDlg() : Window(adt::LongString("Переход к узлу"), kWindowFlags) {
    setPadding(10, 10);
    auto* inputRow = new Group();
    inputRow->size(inputRow->w(), kGotoRowHeight);
    dockGotoChild(inputRow, WIDGET_ALIGN_TOP, 1);
    _label = new Label("Введите ID узла:");
    _label->color(Colors::clNone);
    fl_font(_label->labelfont(), _label->labelsize());
    int lw = 0, lh = 0;
    fl_measure("Введите ID узла:", lw, lh);
    _label->size(lw + 10, std::max(lh, _label->h()));
    dockGotoChild(_label, WIDGET_ALIGN_LEFT, 1);
    _input = new Input();
    _input->resize(_input->x(), _input->y(), kGotoInputWidth, _input->h());
    dockGotoChild(_input, WIDGET_ALIGN_CLIENT, 0);
    inputRow->add(_label);
    inputRow->add(_input);

    auto* gap = new Spacer(10);
    dockGotoChild(gap, WIDGET_ALIGN_TOP, 2);
    auto* buttonRow = new Group();
    buttonRow->size(buttonRow->w(), kGotoRowHeight);
    dockGotoChild(buttonRow, WIDGET_ALIGN_TOP, 3);
    _go = new Button("Перейти");
    _go->callback(gotoClicked, this);
    dockGotoChild(_go, WIDGET_ALIGN_RIGHT, 1);
    buttonRow->add(_go);
    add(inputRow);
    add(gap);
    add(buttonRow);
    const int width = nonClientWidth() + _label->w() + kGotoInputWidth;
    const int height = nonClientHeight() + 2 * kGotoRowHeight + 10;
    resize(x(), y(), width, height);
    layout_damage(FL_LAYOUT_ALL);
}

GotoNodeDlg::~GotoNodeDlg() {
    if (modality().linked()) closeModal();
}

void GotoNodeDlg::open(core::CallbackReceiver* receiver, core::Callback::Function handler) {
    _input->copyValue("", 0);
    showModal(MODAL_POPUP, receiver, handler);
    _input->take_focus();
}

adt::LongString GotoNodeDlg::enteredText() const {
    return adt::LongString(_input->value() ? _input->value() : "", _input->size());
}

void GotoNodeDlg::gotoClicked(Fl_Widget*, void* window) {
    static_cast<GotoNodeDlg*>(window)->endModal(1);
}

int GotoNodeDlg::handle(int event) {
    if (event == FL_KEYBOARD || event == FL_SHORTCUT) {
        const int key = Fl::event_key();
        if (key == FL_Enter || key == FL_KP_Enter) {
            endModal(1);
            return 1;
        }
        if (key == FL_Escape) {
            endModal(2);
            return 1;
        }
    }
    return Window::handle(event);
}

}  // namespace gui
