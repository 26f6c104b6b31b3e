// The process-wide notification model: the topics the server pushed, kept
// per user in the configuration ".отложенные оповещения" (type 11) so that
// they survive a restart, and the state of the tab line's notification
// button that follows them.
//
// UI thread only. The shell assigns the configuration and starts its load,
// steps tick() from its half-second message pump and hands every tag-13
// batch of a server message to addNotifications, then saveList. The button
// reads its state from notify::NotifyManager; the model keeps the alert
// state, the button icon, the unread count and the button pointer there, so
// the button and the model never disagree.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/configuration.h"
#include "syswin/notify_model.h"
#include "syswin/notify_popup.h"

namespace gui {
class ChromeNotifyButton;
}

namespace notify {

// The notification topics of the signed-in user and the popup that shows
// them; one per process, reached through instance().
class Notifications : public core::Configuration {
public:
    static constexpr int32_t kConfigurationType = 11;
    // The two entries of the configuration's cache.
    static constexpr double kListNodeId = 1.0;
    static constexpr const char* kListKey = "NotifyListTopic";
    static constexpr double kPostponedNodeId = 0.0;
    static constexpr const char* kPostponedKey = "PostponedNotifyTopic";
    static constexpr const char* kWindowCaption = "Оповещения";

    // _alertState: the button blinks while it is Alert.
    enum AlertState : int32_t { AlertIdle = 0, Alert = 1, AlertSeen = 2 };

    // Created on first use (and installed as the button's window opener),
    // destroyed at exit.
    static Notifications& instance();

    explicit Notifications(core::ConnectionSeam* const* connection = core::connectionSeamSlot());
    ~Notifications() override;
    Notifications(const Notifications&) = delete;
    Notifications& operator=(const Notifications&) = delete;

    // The half-second step: loads the stored entries once the cache exists,
    // then ends the postponements that have run out.
    void tick();
    // Merges one notification batch; a damaged batch raises the reader's
    // error and changes nothing.
    void addNotifications(const adt::MemoryBuffer& batch);
    // Write the list or postponed entry into the cache and save the
    // configuration (sent only when an entry changed); nothing before the
    // cache exists.
    void saveList();
    void savePostponed();
    // Removes the first notification with the key from the first topic of
    // the same identity as the notification's own; an emptied topic goes
    // too. The caller then saves the list.
    void removeNotification(NotifyPtr notify);
    // Topics, all notifications, and the ones not read (postponed ones
    // count); updates the button icon and the unread count.
    void count(int& topics, unsigned& notifications, int& unread);
    // The button's tooltip: "Новое сообщение: " and the text of the one
    // unread notification, or "Новых сообщений: " and their number; then
    // "\nВсего: " and the number of all.
    adt::LongString summaryText() const;
    // Hides the visible popup, else makes a new one (where a hidden one
    // was) and shows it. Nothing before the windows install their factory.
    void showWindow();

    int32_t alertState() const;
    void setAlertState(int32_t state);
    int32_t buttonIcon() const;
    int32_t unreadCount() const;
    NotifyPopup* window() const { return _window.get(); }
    gui::ChromeNotifyButton* button() const;
    void setButton(gui::ChromeNotifyButton* button);
    TopicList& topics() { return _topics; }
    const TopicList& topics() const { return _topics; }
    bool listLoaded() const { return _listLoaded; }
    bool postponedLoaded() const { return _postponedLoaded; }

    // The notification windows install the popup's maker (null: none).
    static void setPopupFactory(NotifyPopupFactory factory);
    static NotifyPopupFactory popupFactory();

private:
    void loadList();
    void loadPostponed();
    void endPostponements();
    // The button (if any) takes one icon per topic and the summary.
    void updateButtonFrames();
    void refreshWindowOrAlert();
    void setUnreadCount(int32_t count);
    void setButtonIcon(int32_t icon);
    void writeEntry(double nodeId, const char* key, const adt::MemoryBuffer& data);

    bool _postponedLoaded = false;
    bool _listLoaded = false;
    TopicList _topics;
    adt::UniquePtr<NotifyPopup> _window;
};

}  // namespace notify
