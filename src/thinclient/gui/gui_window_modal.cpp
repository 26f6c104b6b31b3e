// Showing and hiding a window, the modal stack, modal results and the
// batch-mode cancel.
#include <algorithm>

#include "gui/fltk/Fl_Window.h"
#include "gui/run_state.h"
#include "gui/gui_window.h"

namespace gui {

void Window::showIn(Fl_Group* parent) {
    Fl_Group* target = parent ? parent : Fl::first_window();
    // Appending again raises a window that already lives there.
    if (target) target->add(*this);
    show();
    redraw();
}

void Window::show() {
    if (_state & MODAL_DIALOG) {
        int minW = 0, maxW = 0, minH = 0, maxH = 0;
        size_range(minW, maxW, minH, maxH);
        const bool raise = minW < kDialogMinWidth || minH < kDialogMinHeight;
        if (raise) size_limits(std::max(minW, kDialogMinWidth), maxW, std::max(minH, kDialogMinHeight), maxH);
    }
    Group::show();
    Fl::screen_changed = true;
    relayout(FL_LAYOUT_ALL);
    if (runState().batch && (_state & (MODAL_DIALOG | MODAL_POPUP))) Fl::add_timeout(0.0, batchTimeout, this);
}

void Window::hide() {
    if (isModal())
        closeModal();
    else
        Group::hide();
    _ownerModal = nullptr;
    Fl::screen_changed = true;
    if (Fl_Group* p = parent()) p->relayout(FL_LAYOUT_ALL);
    Fl::damage(FL_DAMAGE_CHILD);
}

void Window::closeModal() {
    // The toolkit's hide takes the focus and the pointer out of the window
    // (telling the focus chain); where they were decides the cursor.
    Fl_Widget* focused = Fl::focus();
    const bool focusInside = focused && contains(focused);
    const bool pointerInside = Fl::belowmouse() && contains(Fl::belowmouse());
    Group::hide();
    _modality.clearModal();
    _state &= ~uint32_t(MODAL_DIALOG | MODAL_POPUP);
    if (focusInside) {
        setCursor(0);
        if (Fl::focus() && contains(Fl::focus())) Fl::focus(nullptr);
    } else if (pointerInside) {
        setCursor(0);
    }
}

void Window::showModal(uint32_t kind, core::CallbackReceiver* receiver, core::Callback::Function handler,
                       Fl_Group* parent) {
    _result = 0;
    if (handler) _resultCallback.bind(receiver, handler);
    _ownerModal = Modality::top();
    _modality.push(this);
    _state |= kind & (MODAL_DIALOG | MODAL_POPUP);
    showIn(parent);
}

void Window::showDialog(core::CallbackReceiver* receiver, core::Callback::Function handler) {
    _savedFocus = Fl::focus();
    showModal(MODAL_DIALOG, receiver, handler, nullptr);
}

void Window::endModal(int result) {
    _result = result;
    if (result == 0 || Modality::top() != this) return;
    hide();
    if (_savedFocus) _savedFocus->take_focus();
    // The handler may delete the window: nothing of it is touched after.
    if (_resultCallback.isBound()) _resultCallback.fire(this, result);
}

void Window::collectModalChain(adt::Array<Window*>& out) {
    out.add(this);
    for (Window* w = _modality.previous(); w; w = w->modality().previous()) out.add(w);
}

void Window::endTopModal(Fl_Widget*, void* result) {
    if (Window* top = Modality::top()) top->endModal(int(reinterpret_cast<intptr_t>(result)));
}

void Window::batchTimeout(void* data) {
    auto* window = static_cast<Window*>(data);
    // A window that left the stack some other way needs no cancel.
    if (!(window->_state & (MODAL_DIALOG | MODAL_POPUP))) return;
    if (Modality::top() != window) {
        Fl::add_timeout(0.0, batchTimeout, window);
        return;
    }
    window->endModal(kResultCancel);
}

}  // namespace gui
