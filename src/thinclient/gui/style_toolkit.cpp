#include "gui/style_toolkit.h"

#include <memory>

#include "gui/fltk/gui_edit_style.h"
#include "gui/style_edit.h"
#include "tools/theme.h"

namespace gui {

namespace {

bool toolkitStylesInstalled = false;

// The toolkit input's look from an edit style built from the settings now;
// a fresh one, since the current instance may not be dropped yet when the
// theme service calls this.
void refreshToolkitStyles() {
    if (!toolkitStylesInstalled) return;
    const EditStyle edit;
    auto look = std::make_shared<toolkit::EditStyle>();
    look->paddingLeft = edit._paddingLeft;
    look->paddingRight = edit._paddingRight;
    look->paddingTop = edit._paddingTop;
    look->paddingBottom = edit._paddingBottom;
    look->color = edit._color;
    look->edgeColor = edit._edgeColor;
    look->hoverEdgeColor = edit._hoverEdgeColor;
    look->focusEdgeColor = edit._focusEdgeColor;
    toolkit::EditStyle::install(std::move(look));
}

}  // namespace

void installToolkitStyles() {
    static bool registered = false;
    if (!registered) {
        theme::registerStyleClear(&refreshToolkitStyles);
        registered = true;
    }
    toolkitStylesInstalled = true;
    refreshToolkitStyles();
}

void uninstallToolkitStyles() {
    toolkitStylesInstalled = false;
    toolkit::EditStyle::install(nullptr);
}

}  // namespace gui
