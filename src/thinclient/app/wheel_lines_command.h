// The application menu's mouse-wheel setting: the window that asks how
// many lines one wheel notch scrolls, and a changed answer kept for the
// process, in the profile's launch file and in the user's system settings
// record on the server.
//
// UI thread only.
#pragma once

#include <memory>

#include "core/core_callback.h"

namespace gui {
class LineCountScrollByMouseWheelSettingWindow;
}

namespace app {

// See the file comment.
class WheelLinesCommand : public core::CallbackReceiver {
public:
    WheelLinesCommand();
    ~WheelLinesCommand() override;
    WheelLinesCommand(const WheelLinesCommand&) = delete;
    WheelLinesCommand& operator=(const WheelLinesCommand&) = delete;

    // Shows the window with the current count as a modal dialog; nothing
    // while it is open.
    void open();
    gui::LineCountScrollByMouseWheelSettingWindow* window() const { return _window.get(); }

    // Keeps a count: for the process (the scroll styles follow), in the
    // launch file and, when a session can store it, on the server.
    static void keepLineCount(int32_t count);

private:
    static int onWindowClosed(core::Callback* binding);

    std::unique_ptr<gui::LineCountScrollByMouseWheelSettingWindow> _window;
};

}  // namespace app
