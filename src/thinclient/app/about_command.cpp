#include "app/about_command.h"

#include "adt/adt_log.h"
#include "adt/adt_tagged.h"
#include "core/connection_seam.h"
#include "core/core_request_tasks.h"
#include "net/connection_setup.h"
#include "net/server_connection.h"
#include "syswin/about_window.h"
#include "syswin/message_dialogs.h"

namespace app {

namespace {

bool sessionEstablishedForAbout() {
    const net::ServerConnection* c = net::ServerConnection::current();
    return c && c->connectionState == net::CS_CONNECTED;
}

}  // namespace

AboutCommand::AboutCommand() = default;

AboutCommand::~AboutCommand() {
    // Requests still under way must not answer into the gone command.
    detachAllRequests();
    if (_window) {
        _window->resultCallback().reset();
        _window->closeModal();
    }
}

void AboutCommand::open() {
    // An open window or a request on its way is not opened twice.
    if (requestCount() > 0 || (_window && _window->visible())) return;
    if (!_window) _window = std::make_unique<gui::AboutWindow>();
    if (!sessionEstablishedForAbout()) {
        show();
        return;
    }
    auto* task = new core::GetUpdateInfoRequestTask();
    task->setCallback(this);
    task->kind = kUpdateDetailsKind;
    core::submitTask(task);
}

void AboutCommand::requestComplete(core::RequestCallbackTask* task) {
    if (task->kind != kUpdateDetailsKind || !_window) {
        RequestCallback::requestComplete(task);
        return;
    }
    adt::StringBuffer updateText;
    adt::LongString secondText;
    adt::TaggedBufferReader reader(task->result);
    try {
        while (uint8_t tag = reader.NextTag()) {
            if (tag == kSecondTextTag) {
                reader.GetString(secondText);
                continue;
            }
            bool joined = false;
            for (uint8_t wanted : kUpdateTextTags) {
                if (tag != wanted) continue;
                adt::LongString text;
                reader.GetString(text);
                if (!updateText.IsEmpty()) updateText.Append("\r\n");
                updateText.Append(text);
                joined = true;
            }
            if (!joined) reader.SkipTag();
        }
    } catch (const std::exception& e) {
        // A damaged answer still shows the window with what it gave.
        adt::WriteLog(adt::LogWarning, e.what());
    }
    _window->setHeaderText(adt::LongString(updateText));
    _window->setExtraText(secondText);
    RequestCallback::requestComplete(task);
    show();
}

void AboutCommand::requestError(core::RequestCallbackTask* task) {
    RequestCallback::requestError(task);
    if (task->kind == kUpdateDetailsKind && _window) show();
}

void AboutCommand::show() {
    _window->updateInfo();
    _window->place();
    _window->showDialog(this, &AboutCommand::onWindowClosed);
}

int AboutCommand::onWindowClosed(core::Callback* binding) {
    auto* command = binding->receiverAs<AboutCommand>();
    if (!command || !command->_window) return 0;
    // The window's own button handler is still on the stack.
    gui::deleteWindowWhenIdle(*command->_window.release());
    return 0;
}

}  // namespace app
