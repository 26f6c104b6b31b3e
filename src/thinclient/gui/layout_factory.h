// Layout objects from form descriptions: the kind byte picks the class and
// the description record gives its settings.
#pragma once

#include <cstdint>
#include <memory>

#include "gui_layout.h"

namespace adt {
class TaggedReader;
}

namespace forms {

// A HorzLayout for kind 1, a GridLayout for 2, a VertLayout for 3, read
// from the record; nothing for any other kind. Raises the reader's error
// for a malformed record (nothing is then created).
std::unique_ptr<gui::Layout> createLayout(uint8_t kind, adt::TaggedReader& description);

}  // namespace forms
