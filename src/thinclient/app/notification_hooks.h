// The main window's notification hooks pointed at the notification model:
// its configuration loaded after login, its half-second step, the server's
// batches merged and the list saved; the popup list the tab line's button
// opens; and executed notifications opening through the main window's tabs.
#pragma once

namespace app {

void installNotificationHooks();

}  // namespace app
