#include "syswin/dialog_shell_hooks.h"

#include "gui/run_state.h"
#include "syswin/message_dialogs.h"

namespace gui {

void ShellFrameWork::onFrame() {
    showAsyncErrors();
}

void DialogDeferredErrorSink::showError(const adt::LongString& message, const adt::LongString& details) {
    gui::showError(message.c_str(), details.c_str());
}

bool DialogDeferredErrorSink::isBatchMode() const {
    return runState().batch;
}

}  // namespace gui
