#include "gui/modal_chain.h"

#include "adt/adt_assert.h"
#include "gui/gui_window.h"

namespace gui {

Modality& Modality::recordOf(Window* window) {
    return window->modality();
}

void Modality::push(Window* owner) {
    clearModal();
    _previous = _top;
    _window = owner;
    _nextModal = nullptr;
    if (_top) recordOf(_top)._nextModal = owner;
    _top = owner;
}

bool Modality::clearModal() {
    if (!_window) return false;
    if (_window == _top) {
        ADT_ASSERT_TEXT(_nextModal == nullptr, "_nextModal == nullptr");
        _top = _previous;
        if (_previous) recordOf(_previous)._nextModal = nullptr;
    } else {
        ADT_ASSERT_TEXT(_nextModal != nullptr, "_nextModal");
        if (_previous) recordOf(_previous)._nextModal = _nextModal;
        recordOf(_nextModal)._previous = _previous;
    }
    _nextModal = nullptr;
    _window = nullptr;
    _previous = nullptr;
    return true;
}

}  // namespace gui
