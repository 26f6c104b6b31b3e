#include "syswin/notify_model.h"

#include <cstring>

namespace notify {

int32_t iconNumber(double value) {
    // Comparisons with NaN are false: it falls through to 0.
    if (value > -2147483649.0 && value < 2147483648.0) return int32_t(value);
    return 0;
}

bool sameNotifyBytes(const adt::LongString& a, const adt::LongString& b) {
    const int n = a.Length();
    return n == b.Length() && (n == 0 || std::memcmp(a.c_str(), b.c_str(), size_t(n)) == 0);
}

void Notify::setState(int32_t state) {
    _state = state >= 0 && state <= 4 ? state : 0;
}

void Notify::addVersion(const NotifyPtr& version) {
    _versions.add(version);
    if (_versions.count() > kMaxNotifyVersions) _versions.deleteAt(0);
}

bool Notify::sameContent(const Notify& other) const {
    return sameNotifyBytes(_text, other._text) && _params == other._params && _icon == other._icon &&
           _extra == other._extra && sameNotifyBytes(_launchText, other._launchText);
}

NotifyPtr Notify::versionCopy() const {
    NotifyPtr copy(new Notify());
    copy->_key = _key;
    copy->_topic = _topic;
    copy->_icon = _icon;
    copy->_extra = _extra;
    copy->_received = _received;
    copy->_state = _state;
    copy->_postponedUntil = _postponedUntil;
    copy->_text = _text;
    copy->_launchText = _launchText;
    copy->_nodeId = _nodeId;
    copy->_params = _params;
    return copy;
}

namespace {

// The notification and its versions no longer point at the topic.
void detachNotifyFrom(Notify& notify, const Topic* topic) {
    if (notify.topic() == topic) notify.setTopic(nullptr);
    for (const NotifyPtr& version : notify.versions())
        if (version->topic() == topic) version->setTopic(nullptr);
}

}  // namespace

Topic::~Topic() {
    for (const NotifyPtr& notify : _notifies) detachNotifyFrom(*notify, this);
}

void Topic::removeNotifyAt(uint32_t index) {
    NotifyPtr leaving = _notifies[index];
    _notifies.deleteAt(index);
    detachNotifyFrom(*leaving, this);
}

void Topic::clearNotifies() {
    for (const NotifyPtr& notify : _notifies) detachNotifyFrom(*notify, this);
    _notifies.clear();
}

void Topic::takeHeader(const Topic& newer) {
    _caption = newer._caption;
    _params = newer._params;
    _arrived = newer._arrived;
    _listIcon = newer._listIcon;
    _buttonIcon = newer._buttonIcon;
    _extra = newer._extra;
    _launchText = newer._launchText;
    _nodeId = newer._nodeId;
}

void Topic::addNotify(const NotifyPtr& notify) {
    notify->setTopic(this);
    for (const NotifyPtr& version : notify->versions()) version->setTopic(this);
    _notifies.add(notify);
}

int32_t Topic::findKey(const adt::LongString& key) const {
    for (uint32_t i = 0; i < _notifies.count(); ++i)
        if (sameNotifyBytes(_notifies[i]->key(), key)) return int32_t(i);
    return -1;
}

}  // namespace notify
