// The spacer's construction: a widget-layer widget of size kind 0, then
// made square.
#include "gui_spacer.h"

namespace gui {

Spacer::Spacer(int pixels) : Widget<Fl_Widget>(static_cast<Fl_Group*>(nullptr), 0) {
    this->size(pixels, pixels);
}

}  // namespace gui
