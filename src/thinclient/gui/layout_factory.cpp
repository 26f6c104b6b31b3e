// The form runtime's layout factory.
#include "layout_factory.h"

#include "layout_grid.h"
#include "layout_horz.h"

namespace forms {

std::unique_ptr<gui::Layout> createLayout(uint8_t kind, adt::TaggedReader& description) {
    std::unique_ptr<gui::Layout> layout;
    switch (kind) {
    case gui::LAYOUT_HORIZONTAL: layout = std::make_unique<gui::HorzLayout>(); break;
    case gui::LAYOUT_GRID: layout = std::make_unique<gui::GridLayout>(); break;
    case gui::LAYOUT_VERTICAL: layout = std::make_unique<gui::VertLayout>(); break;
    default: return nullptr;
    }
    layout->readDescription(description);
    return layout;
}

}  // namespace forms
