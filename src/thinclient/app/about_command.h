// The application menu's "О программе": the one About window of the main
// window, given the server's update details first when a session is
// established, shown as a modal dialog and deleted once it closes.
//
// UI thread only.
#pragma once

#include <memory>

#include "core/core_callback.h"
#include "core/request_task.h"

namespace gui {
class AboutWindow;
}

namespace app {

// See the file comment.
class AboutCommand : public core::RequestCallback, public core::CallbackReceiver {
public:
    // The kind of the update-details request among the window's requests.
    static constexpr int kUpdateDetailsKind = 1;
    // The update texts are these tags' texts joined by CR LF; the second
    // text is tag 10's.
    static constexpr uint8_t kUpdateTextTags[] = {1, 2, 3};
    static constexpr uint8_t kSecondTextTag = 10;

    AboutCommand();
    ~AboutCommand() override;
    AboutCommand(const AboutCommand&) = delete;
    AboutCommand& operator=(const AboutCommand&) = delete;

    // Creates the window when there is none; asks the server for its update
    // details when logged in (the window shows with the answer, or without
    // it after an error), else shows the window at once.
    void open();
    // The window while it exists.
    gui::AboutWindow* window() const { return _window.get(); }

    void requestComplete(core::RequestCallbackTask* task) override;
    void requestError(core::RequestCallbackTask* task) override;

private:
    void show();
    static int onWindowClosed(core::Callback* binding);

    std::unique_ptr<gui::AboutWindow> _window;
};

}  // namespace app
