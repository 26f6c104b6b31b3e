// What every small window of the start screen shares: the viewport size
// it was made for and the one step that gives a dialog the start screen's
// look. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "gui/gui_window.h"
#include "gui/style_window.h"

namespace gui {

// A start-screen dialog that remembers the viewport it was made for.
class ViewPortAwareWindow : public Window {
public:
    // Added to the caller's kind flags; the style reads it (bits from
    // 0x8000 up are the style's).
    static constexpr uint32_t kViewPortAware = 0x8000;
    // The kind flags of the start screen's dialogs: caption bar with the
    // close button, sized to the content, centred.
    static constexpr uint32_t kLaunchDialogFlags = SIZE_TO_CONTENT | CENTERED | CLOSE_BUTTON;  // 56

    ViewPortAwareWindow(const adt::LongString& caption, uint32_t flags)
        : Window(caption, flags | kViewPortAware), _viewPortWidth(workWidth()), _viewPortHeight(workHeight()) {}

    int viewPortWidth() const { return _viewPortWidth; }
    int viewPortHeight() const { return _viewPortHeight; }

private:
    int _viewPortWidth;
    int _viewPortHeight;
};

// Gives the dialog the window style and lays it out again; returns the
// same dialog.
Window* setDialogStyle(Window* dialog, const adt::SharedPtr<WindowStyle>& style);

}  // namespace gui
