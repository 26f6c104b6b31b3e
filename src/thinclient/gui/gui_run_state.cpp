#include "gui/gui_run_state.h"

#include "adt/adt_assert.h"

namespace gui {

void RunState::setLineCountScrolledByMouseWheel(int count) {
    ADT_ASSERT_TEXT(count >= 1, "lineCountScrolledByMouseWheel >= 1");
    _wheelLines = count;
}

RunState& runState() {
    static RunState state;
    return state;
}

}  // namespace gui
