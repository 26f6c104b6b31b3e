#include "app/notification_hooks.h"

#include "adt/adt_memorybuffer.h"
#include "app/main_window_hooks.h"
#include "syswin/notify_centre.h"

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

}  // namespace

void installNotificationHooks() {
    MainWindowHooks::loadNotifications = &loadNotificationModel;
    MainWindowHooks::notificationsTick = &stepNotificationModel;
    MainWindowHooks::addNotifications = &mergeNotificationBatch;
    MainWindowHooks::saveNotifications = &saveNotificationList;
}

}  // namespace app
