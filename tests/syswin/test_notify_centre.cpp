// The notification centre: loading its stored entries, batches, the
// button's state and summary, postponements on the clock, saving into the
// configuration, removal and the popup.
#include <catch2/catch.hpp>

#include "core/configuration.h"
#include "core/test_settings_util.h"
#include "gui/chrome_tabs_fixed.h"
#include "notify_test_util.h"
#include "syswin/notify_stream.h"

using namespace notifytest;

namespace {

constexpr double kNotifyConfId = 40;

// The fake connection and clock (45000.5), the centre's state, and type
// 11's configuration node known with a cache holding the given entries.
struct CentreEnv {
    explicit CentreEnv(const Bytes& list = {}, const Bytes& postponed = {}) {
        core::addConfName(adt::LongString(".отложенные оповещения"), kNotifyConfId);
        cache = new core::ConfCache(kNotifyConfId);
        if (!list.empty()) cache->put(1.0, adt::LongString("NotifyListTopic"), bufferOf(list));
        if (!postponed.empty()) cache->put(0.0, adt::LongString("PostponedNotifyTopic"), bufferOf(postponed));
        cache->registerCache();
    }
    void attach(notify::Notifications& model) {
        model.load(11, &waiter);
        REQUIRE(model.isLoaded());
    }
    Bytes entry(double nodeId, const char* key) {
        adt::MemoryBuffer out;
        cache->get(nodeId, adt::LongString(key), out);
        return bytesOf(out);
    }
    settingstest::SettingsEnv settings;
    NotifyCentreScope centre;
    settingstest::RecordingWaiter waiter;
    adt::SharedPtr<core::ConfCache> cache;
};

Bytes oneTopic(double id, const Bytes& records, std::initializer_list<Bytes> more = {}) {
    Bytes b = topicRecord(id, more);
    return joinBytes({b, notifies(records)});
}

}  // namespace

TEST_CASE("A stored list is loaded once the cache exists, read states kept, without blinking",
          "[notify][centre]") {
    const Bytes stored =
        oneTopic(1,
                 joinBytes({batchNotify("a", "read one", {tagItem(10, f64(0)), tagItem(12, i32(2))}),
                            batchNotify("b", "odd", {tagItem(12, i32(7))})}),
                 {tagItem(8, f64(3600))});
    CentreEnv env(stored);
    notify::Notifications model;
    model.tick();
    CHECK_FALSE(model.listLoaded());
    env.attach(model);
    model.tick();
    CHECK(model.listLoaded());
    CHECK(model.postponedLoaded());
    REQUIRE(model.topics().count() == 1);
    CHECK(model.topics()[0]->notifies()[0]->state() == notify::NotifyRead);
    // A stored 7 reads as 0 and counts as unread.
    CHECK(model.topics()[0]->notifies()[1]->state() == 0);
    CHECK(model.alertState() == notify::Notifications::AlertSeen);
    CHECK(model.unreadCount() == 1);
    CHECK(model.buttonIcon() == 3600);
    CHECK(str(model.summaryText()) == "Новое сообщение: odd\nВсего: 2");
}

TEST_CASE("Batches merge, blink and are saved into the list entry", "[notify][centre]") {
    CentreEnv env;
    notify::Notifications model;
    env.attach(model);
    model.tick();

    SECTION("a batch of empty topics changes nothing but still blinks") {
        model.addNotifications(bufferOf(topicRecord(1, {})));
        CHECK(model.topics().isEmpty());
        CHECK(model.alertState() == notify::Notifications::Alert);
    }
    SECTION("a damaged batch changes nothing") {
        model.addNotifications(bufferOf(oneTopic(1, batchNotify("k", "t"))));
        model.setAlertState(notify::Notifications::AlertSeen);
        Bytes damaged =
            joinBytes({oneTopic(1, batchNotify("k", "changed")), oneTopic(2, batchNotify("j", "u"))});
        damaged.pop_back();
        CHECK_THROWS_WITH(model.addNotifications(bufferOf(damaged)), "Tag stream unexpected eof");
        REQUIRE(model.topics().count() == 1);
        CHECK(str(model.topics()[0]->notifies()[0]->text()) == "t");
        CHECK(model.alertState() == notify::Notifications::AlertSeen);
    }
    SECTION("the list entry and the configuration's content byte for byte") {
        model.addNotifications(bufferOf(oneTopic(1, batchNotify("k", "t"))));
        model.addNotifications(bufferOf(joinBytes(
            {topicRecord(2, {tagItem(10)}), notifies(batchNotify("p", "u", {tagItem(10, f64(46000))}))})));
        const int sent = env.settings.seam.submitted;
        model.saveList();
        model.savePostponed();
        CHECK(env.settings.seam.submitted == sent + 2);
        adt::MemoryBuffer list, postponed;
        notify::writeTopicList(model.topics(), list);
        notify::writePostponedTopics(model.topics(), postponed);
        CHECK(env.entry(1.0, "NotifyListTopic") == bytesOf(list));
        CHECK(env.entry(0.0, "PostponedNotifyTopic") == bytesOf(postponed));
        // Entry 1.0 "NotifyListTopic" and entry 0.0 "PostponedNotifyTopic"
        // in the content the server stores: node item only for 1.0.
        adt::MemoryBuffer content;
        bool changed = false;
        env.cache->writeContent(content, changed);
        CHECK(changed);
        const Bytes stamp = tagItem(4, f64(45000.5));
        const Bytes expected = joinBytes(
            {tagItem(1, ascii("PostponedNotifyTopic")), tagItem(2, bytesOf(postponed)), stamp,
             tagItem(3, f64(1.0)), tagItem(1, ascii("NotifyListTopic")), tagItem(2, bytesOf(list)), stamp});
        CHECK(hex(content.Data(), content.Size()) == hex(expected));
        // A restart reads both entries back: the unlisted topic comes
        // through the postponed entry only.
        notify::Notifications restarted;
        restarted.load(11, &env.waiter);
        restarted.tick();
        REQUIRE(restarted.topics().count() == 2);
        CHECK(restarted.topics()[1]->unlisted());
        CHECK(restarted.topics()[1]->notifies()[0]->isPostponed());
    }
}

TEST_CASE("Batches that come before the configuration has loaded are kept", "[notify][centre]") {
    CentreEnv env(oneTopic(1, batchNotify("a", "stored", {tagItem(12, i32(2))})));
    notify::Notifications model;
    model.addNotifications(bufferOf(oneTopic(1, batchNotify("b", "early"))));
    CHECK(model.alertState() == notify::Notifications::Alert);
    env.attach(model);
    model.tick();
    REQUIRE(model.topics().count() == 1);
    REQUIRE(model.topics()[0]->notifies().count() == 2);
    CHECK(model.topics()[0]->notifies()[0]->isRead());
    CHECK(str(model.topics()[0]->notifies()[1]->text()) == "early");
    CHECK(model.alertState() == notify::Notifications::Alert);
}

TEST_CASE("A damaged stored list keeps what was read and is not read again", "[notify][centre]") {
    Bytes stored = joinBytes({oneTopic(1, batchNotify("a", "kept")), oneTopic(2, batchNotify("b", "lost"))});
    stored.pop_back();
    CentreEnv env(stored);
    notify::Notifications model;
    env.attach(model);
    CHECK_THROWS_WITH(model.tick(), "Tag stream unexpected eof");
    REQUIRE(model.topics().count() >= 1);
    CHECK(str(model.topics()[0]->notifies()[0]->text()) == "kept");
    CHECK(model.listLoaded());
    CHECK_NOTHROW(model.tick());
}

TEST_CASE("Postponements end on a later tick than their moment", "[notify][centre]") {
    CentreEnv env;
    notify::Notifications model;
    env.attach(model);
    model.tick();
    model.addNotifications(bufferOf(oneTopic(1, batchNotify("k", "t", {tagItem(10, f64(45000.75))}))));
    model.setAlertState(notify::Notifications::AlertSeen);
    const int sent = env.settings.seam.submitted;
    core::setLocalClock(adt::DateTime(45000.75));
    model.tick();
    CHECK(model.topics()[0]->notifies()[0]->isPostponed());
    CHECK(model.alertState() == notify::Notifications::AlertSeen);
    core::setLocalClock(adt::DateTime(45000.751));
    model.tick();
    CHECK(model.topics()[0]->notifies()[0]->state() == notify::NotifyNew);
    CHECK(model.alertState() == notify::Notifications::Alert);
    // Both entries were written and the configuration saved.
    CHECK(env.settings.seam.submitted > sent);
    CHECK(env.entry(0.0, "PostponedNotifyTopic").empty());
    CHECK_FALSE(env.entry(1.0, "NotifyListTopic").empty());
}

TEST_CASE("The summary and the counts", "[notify][centre]") {
    NotifyCentreScope scope;
    notify::Notifications model;
    CHECK(str(model.summaryText()) == "Новых сообщений: 0\nВсего: 0");
    model.addNotifications(
        bufferOf(joinBytes({oneTopic(1, batchNotify("a", "\xCF\xF0\xE8\xE2\xE5\xF2"), {tagItem(8, f64(0))}),
                            oneTopic(2, batchNotify("b", "x"), {tagItem(8, f64(3700))})})));
    CHECK(str(model.summaryText()) == "Новых сообщений: 2\nВсего: 2");
    model.topics()[1]->notifies()[0]->setState(notify::NotifyRead);
    CHECK(str(model.summaryText()) == "Новое сообщение: Привет\nВсего: 2");
    model.topics()[0]->notifies()[0]->setState(notify::NotifyRead);
    CHECK(str(model.summaryText()) == "Новых сообщений: 0\nВсего: 2");

    int topics = 0, unread = 0;
    unsigned all = 0;
    model.count(topics, all, unread);
    CHECK(topics == 2);
    CHECK(all == 2);
    CHECK(unread == 0);
    // Nothing unread: an unchosen icon becomes the first topic's.
    CHECK(model.buttonIcon() == 3497);
    model.topics()[1]->notifies()[0]->postpone(46000);
    model.count(topics, all, unread);
    CHECK(unread == 1);
    CHECK(model.buttonIcon() == 3700);
    CHECK(model.unreadCount() == 1);
}

TEST_CASE("Removing a notification takes it from its own topic only", "[notify][centre]") {
    CentreEnv env;
    notify::Notifications model;
    env.attach(model);
    model.addNotifications(bufferOf(
        joinBytes({oneTopic(1, joinBytes({batchNotify("k", "listed"), batchNotify("j", "x")})),
                   oneTopic(1, batchNotify("k", "unlisted", {tagItem(10, f64(46000))}), {tagItem(10)})})));
    REQUIRE(model.topics().count() == 2);
    notify::NotifyPtr unlisted = model.topics()[1]->notifies()[0];
    model.removeNotification(unlisted);
    REQUIRE(model.topics().count() == 1);
    CHECK(model.topics()[0]->notifies().count() == 2);
    // Its topic went, and the postponed entry was written without it.
    CHECK(unlisted->topic() == nullptr);
    CHECK(env.entry(0.0, "PostponedNotifyTopic").empty());
    model.removeNotification(model.topics()[0]->notifies()[0]);
    REQUIRE(model.topics()[0]->notifies().count() == 1);
    CHECK(str(model.topics()[0]->notifies()[0]->key()) == "j");
}

TEST_CASE("The popup: a visible one hides, a hidden one is replaced at its place", "[notify][centre]") {
    NotifyCentreScope scope;
    notify::Notifications model;
    model.showWindow();
    CHECK(model.window() == nullptr);
    notify::Notifications::setPopupFactory(RecordingPopup::make);
    RecordingPopup::geometries.clear();
    model.showWindow();
    REQUIRE(RecordingPopup::made.size() == 1);
    CHECK(RecordingPopup::made[0]->visible);
    CHECK(RecordingPopup::geometries.back() == std::vector<int>{-1, -1, -1, -1});
    model.showWindow();
    CHECK_FALSE(RecordingPopup::made[0]->visible);
    model.showWindow();
    REQUIRE(RecordingPopup::made.size() == 1);
    CHECK(RecordingPopup::made[0]->visible);
    CHECK(RecordingPopup::geometries.back() == std::vector<int>{10, 20, 300, 400});

    // Seen and visible: a batch refreshes the popup instead of blinking.
    model.setAlertState(notify::Notifications::AlertSeen);
    model.addNotifications(bufferOf(oneTopic(1, batchNotify("k", "t"))));
    CHECK(RecordingPopup::made[0]->refreshes == 1);
    CHECK(model.alertState() == notify::Notifications::AlertSeen);
    RecordingPopup::made[0]->visible = false;
    model.addNotifications(bufferOf(oneTopic(1, batchNotify("k", "u"))));
    CHECK(model.alertState() == notify::Notifications::Alert);
}

TEST_CASE("The tab line's button follows the model", "[notify][centre]") {
    NotifyCentreScope scope;
    notify::Notifications model;
    {
        gui::ChromeNotifyButton button;
        CHECK(model.button() == &button);
        model.addNotifications(bufferOf(oneTopic(1, batchNotify("k", "t"), {tagItem(8, f64(3600))})));
        REQUIRE(button.tooltip());
        CHECK(std::string(button.tooltip()) == "Новое сообщение: t\nВсего: 1");
        // The button reads the model's alert state: it blinks.
        button.update();
        CHECK(button.blinking());
        model.setAlertState(notify::Notifications::AlertSeen);
        button.update();
        CHECK_FALSE(button.blinking());
    }
    CHECK(model.button() == nullptr);
}

TEST_CASE("A damaged postponed entry merges nothing and is not read again", "[notify][centre]") {
    Bytes postponed = oneTopic(1, batchNotify("p", "later", {tagItem(10, f64(46000))}));
    postponed.pop_back();
    CentreEnv env(oneTopic(1, batchNotify("a", "kept", {tagItem(12, i32(2))})), postponed);
    notify::Notifications model;
    env.attach(model);
    CHECK_THROWS_WITH(model.tick(), "Tag stream unexpected eof");
    CHECK(model.postponedLoaded());
    REQUIRE(model.topics().count() == 1);
    CHECK(model.topics()[0]->notifies().count() == 1);
    CHECK_NOTHROW(model.tick());
}
