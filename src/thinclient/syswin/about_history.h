// The product's change history as the About window shows it: a legend of
// the entry marks, then one block per release.
#pragma once

namespace gui {

const char* aboutChangeHistory();

}  // namespace gui
