// The user notifications the server pushes: a notification, the topic that
// groups notifications, and the states a notification goes through. The
// process-wide model that holds them is notify::Notifications.
//
// UI thread only. A topic owns its notifications; a notification points
// back at its topic without owning it, and the back link becomes null when
// the topic goes first (the history window may keep a notification longer).
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_datetime.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"

namespace notify {

class Topic;

// The state of a notification (stored as int32). 3 is never produced; a
// stored value outside 0 to 4 reads back as 0, unread yet neither new nor
// postponed.
enum NotifyState : int32_t {
    NotifyNew = 1,
    NotifyRead = 2,
    NotifyPostponed = 4,
};

// Icons that stand in for a 0 read from a stream.
constexpr double kDefaultNotifyIcon = 3490;
constexpr double kDefaultTopicListIcon = 3492;
constexpr double kDefaultTopicButtonIcon = 3497;
// Earlier versions kept per notification; the oldest goes first.
constexpr uint32_t kMaxNotifyVersions = 20;

// An icon number held as a double, as an integer: truncated, and 0 for a
// value no icon number can be (not a number, beyond 32 bits).
int32_t iconNumber(double value);

class Notify;
using NotifyPtr = adt::SharedPtr<Notify>;
using NotifyList = adt::Array<NotifyPtr>;

// One notification inside its topic, identified there by its key; when it
// arrives again with changed content the old content becomes a version.
class Notify : public adt::RcObject {
public:
    Notify() = default;

    const adt::LongString& key() const { return _key; }
    Topic* topic() const { return _topic; }
    double icon() const { return _icon; }
    double extra() const { return _extra; }
    adt::DateTime received() const { return _received; }
    int32_t state() const { return _state; }
    adt::DateTime postponedUntil() const { return _postponedUntil; }
    const adt::LongString& text() const { return _text; }
    const adt::LongString& launchText() const { return _launchText; }
    double nodeId() const { return _nodeId; }
    const adt::MemoryBuffer& params() const { return _params; }
    // Earlier versions, oldest first, at most kMaxNotifyVersions.
    const NotifyList& versions() const { return _versions; }

    bool isRead() const { return _state == NotifyRead; }
    bool isPostponed() const { return _state == NotifyPostponed; }

    void setKey(const adt::LongString& key) { _key = key; }
    void setTopic(Topic* topic) { _topic = topic; }
    void setIcon(double icon) { _icon = icon; }
    void setExtra(double extra) { _extra = extra; }
    void setReceived(adt::DateTime at) { _received = at; }
    // Values outside 0 to 4 become 0.
    void setState(int32_t state);
    void setPostponedUntil(adt::DateTime until) { _postponedUntil = until; }
    // Postponed until the moment.
    void postpone(adt::DateTime until) {
        _postponedUntil = until;
        _state = NotifyPostponed;
    }
    void setText(const adt::LongString& text) { _text = text; }
    void setLaunchText(const adt::LongString& text) { _launchText = text; }
    void setNodeId(double id) { _nodeId = id; }
    void setParams(const adt::MemoryBuffer& params) { _params = params; }
    // Appends an earlier version; beyond the limit the oldest is dropped.
    void addVersion(const NotifyPtr& version);

    // What the user sees compared: text, parameter bytes, icon, extra
    // number and launch text (node id, postponement and state are not).
    bool sameContent(const Notify& other) const;
    // A copy of everything but the versions, to keep as a version.
    NotifyPtr versionCopy() const;

private:
    adt::LongString _key;
    Topic* _topic = nullptr;
    double _icon = 0;
    double _extra = 0;
    adt::DateTime _received;
    int32_t _state = NotifyNew;
    adt::DateTime _postponedUntil;
    adt::LongString _text;
    adt::LongString _launchText;
    double _nodeId = 0;
    adt::MemoryBuffer _params;
    NotifyList _versions;
};

using TopicPtr = adt::SharedPtr<Topic>;
using TopicList = adt::Array<TopicPtr>;

// A group of notifications with its caption and icons; identified by its
// id together with the unlisted flag. Its launch text, node id and
// parameters are the defaults of notifications read after them.
class Topic : public adt::RcObject {
public:
    Topic() = default;
    // Its notifications (and their versions) lose their back link.
    ~Topic() override;
    Topic(const Topic&) = delete;
    Topic& operator=(const Topic&) = delete;

    double id() const { return _id; }
    const adt::LongString& caption() const { return _caption; }
    double listIcon() const { return _listIcon; }
    double buttonIcon() const { return _buttonIcon; }
    double extra() const { return _extra; }
    adt::DateTime arrived() const { return _arrived; }
    const NotifyList& notifies() const { return _notifies; }
    NotifyList& notifies() { return _notifies; }
    const adt::LongString& launchText() const { return _launchText; }
    double nodeId() const { return _nodeId; }
    const adt::MemoryBuffer& params() const { return _params; }
    bool unlisted() const { return _unlisted; }

    void setId(double id) { _id = id; }
    void setCaption(const adt::LongString& caption) { _caption = caption; }
    void setListIcon(double icon) { _listIcon = icon; }
    void setButtonIcon(double icon) { _buttonIcon = icon; }
    void setExtra(double extra) { _extra = extra; }
    void setArrived(adt::DateTime at) { _arrived = at; }
    void setLaunchText(const adt::LongString& text) { _launchText = text; }
    void setNodeId(double id) { _nodeId = id; }
    void setParams(const adt::MemoryBuffer& params) { _params = params; }
    void setUnlisted(bool unlisted) { _unlisted = unlisted; }

    // Same id (as numbers) and same listing.
    bool sameIdentity(double id, bool unlisted) const { return _id == id && _unlisted == unlisted; }
    // Takes caption, parameters, arrival, icons, extra, launch text and node
    // id of a newer copy of the topic.
    void takeHeader(const Topic& newer);
    // Appends a notification, which now belongs here.
    void addNotify(const NotifyPtr& notify);
    // Notifications that leave the topic lose their back link.
    void removeNotifyAt(uint32_t index);
    void clearNotifies();
    // The index of the first notification with the key (byte comparison),
    // or -1.
    int32_t findKey(const adt::LongString& key) const;

private:
    double _id = 0;
    adt::LongString _caption;
    double _listIcon = 0;
    double _buttonIcon = 0;
    double _extra = 0;
    adt::DateTime _arrived;
    NotifyList _notifies;
    adt::LongString _launchText;
    double _nodeId = 0;
    adt::MemoryBuffer _params;
    bool _unlisted = false;
};

// Byte comparison of two texts.
bool sameNotifyBytes(const adt::LongString& a, const adt::LongString& b);

}  // namespace notify
