// The program's windows of the client self-update, made for the update
// process below the widget library: the question (a ConfirmDialog), the
// progress window (the installed display, else ClientUpdateDialog) and the
// error box. The shell installs the maker once at start-up; without it no
// update can start. With the new launch panel the shell gives each update
// the panel's own question and progress window instead. UI thread only.
#pragma once

#include "net/client_update_process.h"
#include "net/client_update_windows.h"

namespace app {

// Makes each window modal on top of the window chain; the update process
// owns what it gets and reads the modal results.
class ClientUpdateWindowMaker : public core::ClientUpdateWindowFactory {
public:
    core::ClientUpdateWindow* createConfirmDialog(const adt::LongString& caption, const adt::LongString& text,
                                                  const adt::LongString& firstButton,
                                                  const adt::LongString& secondButton) override;
    core::ClientUpdateState* createStateWindow() override;
    core::ClientUpdateWindow* createErrorBox(const adt::LongString& message,
                                             const adt::LongString& details) override;
};

// Installs the program's maker into the update process.
void installClientUpdateWindows();

// Gives one update the new launch panel's own question and progress
// window in place of the standard ones.
void useLaunchPanelUpdateWindows(core::ClientUpdateProcess& process);

}  // namespace app
