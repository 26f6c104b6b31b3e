// The main window's notification hooks reach the one notification model:
// a server batch is merged and blinks, an unchanged one again changes
// nothing, and the step runs without a configuration; the popup and the
// openers of executed notifications are installed.
#include <catch2/catch.hpp>

#include "app/main_window_hooks.h"
#include "app/notification_hooks.h"
#include "notify_test_util.h"
#include "syswin/notify_openers.h"
#include "syswin/notify_window.h"

using namespace notifytest;

TEST_CASE("The main window's notification hooks feed the notification model", "[notify][main_window]") {
    NotifyCentreScope scope;
    app::installNotificationHooks();
    REQUIRE(app::MainWindowHooks::addNotifications);
    REQUIRE(app::MainWindowHooks::notificationsTick);
    REQUIRE(app::MainWindowHooks::saveNotifications);
    REQUIRE(app::MainWindowHooks::loadNotifications);
    notify::Notifications& model = notify::Notifications::instance();
    const Bytes batch = joinBytes({topicRecord(7, {}), notifies(batchNotify("k", "Новое"))});
    app::MainWindowHooks::addNotifications(batch.data(), batch.size());
    REQUIRE(model.topics().count() == 1);
    CHECK(model.topics()[0]->notifies().count() == 1);
    CHECK(model.alertState() == notify::Notifications::Alert);
    // Without a configuration the step and the save change nothing.
    app::MainWindowHooks::notificationsTick();
    app::MainWindowHooks::saveNotifications();
    CHECK(model.topics().count() == 1);
    // A damaged batch raises the reader's error and adds nothing.
    const Bytes damaged(batch.begin(), batch.end() - 2);
    CHECK_THROWS(app::MainWindowHooks::addNotifications(damaged.data(), damaged.size()));
    CHECK(model.topics()[0]->notifies().count() == 1);
    // The popup the tab line's button opens, and the openers of executed
    // notifications; without a main window nothing opens.
    CHECK(notify::Notifications::popupFactory() == &gui::NotifyWindow::make);
    REQUIRE(notify::NotifyOpeners::openNode);
    REQUIRE(notify::NotifyOpeners::openObject);
    notify::NotifyOpeners::openNode(12, 0);
    core::NodeInfo node;
    node.id = 12;
    node.type = 11;
    CHECK_FALSE(notify::NotifyOpeners::openObject(node, adt::LongString("x"), adt::MemoryBuffer(), false,
                                                  adt::LongString()));
    notify::NotifyOpeners::openNode = nullptr;
    notify::NotifyOpeners::openObject = nullptr;
    app::MainWindowHooks::addNotifications = nullptr;
    app::MainWindowHooks::notificationsTick = nullptr;
    app::MainWindowHooks::saveNotifications = nullptr;
    app::MainWindowHooks::loadNotifications = nullptr;
}
