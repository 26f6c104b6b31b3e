#include "syswin/notify_centre.h"

#include <exception>
#include <utility>

#include "adt/adt_array.h"
#include "adt/adt_assert.h"
#include "core/local_clock.h"
#include "gui/chrome_tabs_fixed.h"
#include "gui/chrome_tabs_hooks.h"
#include "syswin/notify_merge.h"
#include "syswin/notify_stream.h"

namespace notify {

namespace {

// The model the button opens, once instance() has made it.
const Notifications* notifyButtonModel = nullptr;

NotifyPopupFactory& installedPopupFactory() {
    static NotifyPopupFactory factory = nullptr;
    return factory;
}

// The tab line's button was pressed: it has marked the alert seen already.
void openNotificationsFromButton() {
    Notifications::instance().showWindow();
}

int32_t unreadNotifiesOf(const Topic& topic) {
    int32_t unread = 0;
    for (const NotifyPtr& notify : topic.notifies()) unread += notify->isRead() ? 0 : 1;
    return unread;
}

}  // namespace

Notifications& Notifications::instance() {
    // The centre the button reads is made first, so that it outlives the
    // model at exit.
    NotifyManager& centre = NotifyManager::instance();
    static Notifications model;
    notifyButtonModel = &model;
    centre.openNotifications = openNotificationsFromButton;
    return model;
}

Notifications::Notifications(core::ConnectionSeam* const* connection) : core::Configuration(connection) {}

Notifications::~Notifications() {
    if (this == notifyButtonModel) {
        NotifyManager::instance().openNotifications = nullptr;
        notifyButtonModel = nullptr;
    }
    _window.reset();
}

void Notifications::setPopupFactory(NotifyPopupFactory factory) {
    installedPopupFactory() = factory;
}

NotifyPopupFactory Notifications::popupFactory() {
    return installedPopupFactory();
}

int32_t Notifications::alertState() const {
    return NotifyManager::instance().state;
}
void Notifications::setAlertState(int32_t state) {
    NotifyManager::instance().state = state;
}
int32_t Notifications::buttonIcon() const {
    return NotifyManager::instance().iconId;
}
void Notifications::setButtonIcon(int32_t icon) {
    NotifyManager::instance().iconId = icon;
}
int32_t Notifications::unreadCount() const {
    return NotifyManager::instance().unseenCount;
}
void Notifications::setUnreadCount(int32_t count) {
    NotifyManager::instance().unseenCount = count;
}
gui::ChromeNotifyButton* Notifications::button() const {
    return NotifyManager::instance().button;
}
void Notifications::setButton(gui::ChromeNotifyButton* button) {
    NotifyManager::instance().button = button;
}

void Notifications::tick() {
    if (!_listLoaded && cache()) loadList();
    if (!_postponedLoaded && cache()) loadPostponed();
    endPostponements();
}

void Notifications::loadList() {
    // A damaged entry is not read again every tick: what was read before
    // the fault stays, and the next save writes the model over the entry.
    _listLoaded = true;
    adt::MemoryBuffer data;
    get(kListNodeId, adt::LongString(kListKey), data);
    if (data.Size() == 0) return;
    const adt::DateTime now = core::localNow();
    TopicList stored;
    std::exception_ptr fault;
    try {
        readTopics(data, stored, true, now);
    } catch (...) {
        fault = std::current_exception();
    }
    removeEmptyTopics(stored);
    // Batches that came before the configuration had loaded are merged over
    // the stored list instead of being lost.
    TopicList earlier = std::move(_topics);
    _topics = std::move(stored);
    const bool arrivedBefore = !earlier.isEmpty();
    if (_topics.isEmpty())
        _topics = std::move(earlier);
    else if (arrivedBefore)
        mergeTopics(_topics, earlier, now);
    if (!_topics.isEmpty()) {
        updateButtonFrames();
        if (!arrivedBefore || alertState() != Alert) setAlertState(AlertSeen);
        int topicCount = 0, unread = 0;
        unsigned all = 0;
        count(topicCount, all, unread);
    }
    if (fault) std::rethrow_exception(fault);
}

void Notifications::loadPostponed() {
    _postponedLoaded = true;
    adt::MemoryBuffer data;
    get(kPostponedNodeId, adt::LongString(kPostponedKey), data);
    if (data.Size() == 0) return;
    const adt::DateTime now = core::localNow();
    // Read whole before anything merges: a damaged entry changes nothing
    // (the next save of the postponed notifications replaces it).
    TopicList stored;
    readTopics(data, stored, false, now);
    mergeTopics(_topics, stored, now);
}

void Notifications::endPostponements() {
    if (_topics.isEmpty()) return;
    const adt::DateTime now = core::localNow();
    bool changed = false;
    for (const TopicPtr& topic : _topics) {
        for (const NotifyPtr& notify : topic->notifies()) {
            // Ending exactly now is not over yet.
            if (notify->isPostponed() && double(notify->postponedUntil()) < double(now)) {
                notify->setState(NotifyNew);
                changed = true;
            }
        }
    }
    if (!changed) return;
    if (_window) _window->refreshPopup();
    setAlertState(_window && _window->popupVisible() ? AlertSeen : Alert);
    if (gui::ChromeNotifyButton* b = button()) b->setTooltipText(summaryText().c_str());
    savePostponed();
    saveList();
}

void Notifications::addNotifications(const adt::MemoryBuffer& batch) {
    const adt::DateTime now = core::localNow();
    TopicList arrived;
    readTopics(batch, arrived, false, now);
    removeEmptyTopics(arrived);
    if (!_topics.isEmpty())
        mergeTopics(_topics, arrived, now);
    else
        _topics = std::move(arrived);
    updateButtonFrames();
    refreshWindowOrAlert();
}

void Notifications::refreshWindowOrAlert() {
    if (alertState() == AlertSeen && _window && _window->popupVisible())
        _window->refreshPopup();
    else
        setAlertState(Alert);
}

void Notifications::updateButtonFrames() {
    gui::ChromeNotifyButton* b = button();
    if (!b) return;
    adt::Array<int> frames;
    for (const TopicPtr& topic : _topics) {
        const double icon = topic->buttonIcon();
        frames.add(icon > 0 ? iconNumber(icon) : int(kDefaultTopicButtonIcon));
    }
    const adt::LongString summary = summaryText();
    b->setFrames(frames, summary.c_str());
}

void Notifications::writeEntry(double nodeId, const char* key, const adt::MemoryBuffer& data) {
    put(nodeId, adt::LongString(key), data);
    save();
}

void Notifications::saveList() {
    if (!cache()) return;
    adt::MemoryBuffer data;
    writeTopicList(_topics, data);
    writeEntry(kListNodeId, kListKey, data);
}

void Notifications::savePostponed() {
    if (!cache()) return;
    adt::MemoryBuffer data;
    writePostponedTopics(_topics, data);
    writeEntry(kPostponedNodeId, kPostponedKey, data);
}

void Notifications::removeNotification(NotifyPtr notify) {
    ADT_ASSERT_TEXT(notify && notify->topic(), "_ptr");
    // A topic is its id and its listing: the same id unlisted is another
    // topic, whose notification of the same key must stay.
    const double id = notify->topic()->id();
    const bool unlisted = notify->topic()->unlisted();
    for (uint32_t i = 0; i < _topics.count(); ++i) {
        Topic& topic = *_topics[i];
        if (!topic.sameIdentity(id, unlisted)) continue;
        const int32_t at = topic.findKey(notify->key());
        if (at < 0) return;
        const bool wasPostponed = topic.notifies()[size_t(at)]->isPostponed();
        topic.removeNotifyAt(uint32_t(at));
        if (topic.notifies().isEmpty()) _topics.deleteAt(i);
        if (wasPostponed) savePostponed();
        return;
    }
}

void Notifications::count(int& topics, unsigned& notifications, int& unread) {
    topics = int(_topics.count());
    notifications = 0;
    unread = 0;
    bool foundUnread = false, foundAny = false;
    int32_t unreadIcon = 0, anyIcon = 0;
    for (const TopicPtr& topic : _topics) {
        const uint32_t all = topic->notifies().count();
        if (all == 0) continue;
        notifications += all;
        if (!foundAny) {
            foundAny = true;
            anyIcon = iconNumber(topic->buttonIcon());
        }
        const int32_t notRead = unreadNotifiesOf(*topic);
        unread += notRead;
        if (notRead > 0 && !foundUnread) {
            foundUnread = true;
            unreadIcon = iconNumber(topic->buttonIcon());
        }
    }
    if (foundUnread)
        setButtonIcon(unreadIcon);
    else if (buttonIcon() == 0 && foundAny)
        setButtonIcon(anyIcon);
    setUnreadCount(unread);
}

adt::LongString Notifications::summaryText() const {
    unsigned unread = 0, all = 0;
    const Notify* lastUnread = nullptr;
    for (const TopicPtr& topic : _topics) {
        for (const NotifyPtr& notify : topic->notifies()) {
            ++all;
            if (notify->isRead()) continue;
            ++unread;
            lastUnread = notify.get();
        }
    }
    adt::StringBuffer text;
    if (unread == 1) {
        text.Append("Новое сообщение: ");
        text.Append(lastUnread->text().c_str(), lastUnread->text().Length());
    } else {
        text.Append("Новых сообщений: ");
        text.Append(unread);
    }
    text.Append("\nВсего: ");
    text.Append(all);
    return adt::LongString(text);
}

void Notifications::showWindow() {
    if (_window && _window->popupVisible()) {
        _window->hidePopup();
        return;
    }
    int x = -1, y = -1, w = -1, h = -1;
    if (_window) {
        _window->popupGeometry(x, y, w, h);
        _window.reset();
    }
    NotifyPopupFactory make = popupFactory();
    if (!make) return;
    _window = make(kWindowCaption, x, y, w, h);
    if (_window) _window->showPopup();
}

}  // namespace notify
