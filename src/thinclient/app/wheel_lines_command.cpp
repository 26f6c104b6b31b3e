#include "app/wheel_lines_command.h"

#include "app/app_system_settings.h"
#include "core/configuration_storage.h"
#include "core/connection_seam.h"
#include "syswin/launch_configuration.h"
#include "syswin/launch_line_count_window.h"
#include "syswin/message_dialogs.h"

namespace app {

WheelLinesCommand::WheelLinesCommand() = default;

WheelLinesCommand::~WheelLinesCommand() {
    if (_window) {
        _window->resultCallback().reset();
        _window->closeModal();
    }
}

void WheelLinesCommand::open() {
    if (_window) return;
    _window =
        std::make_unique<gui::LineCountScrollByMouseWheelSettingWindow>(gui::lineCountScrolledByMouseWheel());
    _window->showDialog(this, &WheelLinesCommand::onWindowClosed);
}

void WheelLinesCommand::keepLineCount(int32_t count) {
    // The launch file is read, given the count and written when it goes,
    // after the server's record was asked to be stored.
    gui::LaunchConfiguration launch;
    launch.setSaveOnDestroy();
    launch.lineCountScrolledByMouseWheel(count);
    launch.setChanged();
    core::ConfigurationStorage* storage = core::configurationStorage().get();
    const double user = core::connectionExists() ? core::loginUserId() : 0;
    if (storage && user != 0) storage->saveByNode(kSystemSettingsKind, user, buildSystemSettings(count));
}

int WheelLinesCommand::onWindowClosed(core::Callback* binding) {
    auto* command = binding->receiverAs<WheelLinesCommand>();
    if (!command || !command->_window) return 0;
    std::unique_ptr<gui::LineCountScrollByMouseWheelSettingWindow> window = std::move(command->_window);
    const int32_t count = window->lineCount();
    if (window->result() == 1 && count != gui::lineCountScrolledByMouseWheel()) keepLineCount(count);
    // The window's own button handler is still on the stack.
    gui::deleteWindowWhenIdle(*window.release());
    return 0;
}

}  // namespace app
