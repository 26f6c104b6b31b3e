#include "app/notification_hooks.h"

#include "adt/adt_memorybuffer.h"
#include "app/main_window.h"
#include "app/main_window_hooks.h"
#include "syswin/notify_centre.h"
#include "syswin/notify_openers.h"
#include "syswin/notify_window.h"

namespace app {

namespace {

void loadNotificationModel() {
    notify::Notifications& model = notify::Notifications::instance();
    model.load(notify::Notifications::kConfigurationType, nullptr);
}

void stepNotificationModel() {
    notify::Notifications::instance().tick();
}

void mergeNotificationBatch(const uint8_t* data, size_t size) {
    adt::MemoryBuffer batch;
    batch.Append(data, uint32_t(size));
    notify::Notifications::instance().addNotifications(batch);
}

void saveNotificationList() {
    notify::Notifications::instance().saveList();
}

// Executed notifications open through the main window's tabs.
void openNotifiedNode(double nodeId, int32_t mode) {
    if (MainWindow* window = MainWindow::instance()) window->openNode(nodeId, mode);
}

bool openNotifiedObject(const core::NodeInfo& node, const adt::LongString& name, const adt::MemoryBuffer& params,
                        bool noReuse, const adt::LongString& windowKey) {
    MainWindow* window = MainWindow::instance();
    return window && window->openObject(node, name, params, noReuse, windowKey);
}

}  // namespace

void installNotificationHooks() {
    MainWindowHooks::loadNotifications = &loadNotificationModel;
    MainWindowHooks::notificationsTick = &stepNotificationModel;
    MainWindowHooks::addNotifications = &mergeNotificationBatch;
    MainWindowHooks::saveNotifications = &saveNotificationList;
    notify::NotifyOpeners::openNode = &openNotifiedNode;
    notify::NotifyOpeners::openObject = &openNotifiedObject;
    notify::Notifications::setPopupFactory(&gui::NotifyWindow::make);
}

}  // namespace app
