#include "syswin/notify_merge.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace notify {

namespace {

// A topic's identity as an index key. Ids compare as numbers: -0 is 0, and
// a NaN id matches nothing (it is never entered nor looked up).
struct MergeTopicKey {
    double id;
    bool unlisted;
    bool operator==(const MergeTopicKey& other) const { return id == other.id && unlisted == other.unlisted; }
};

struct MergeTopicKeyHash {
    size_t operator()(const MergeTopicKey& key) const {
        const double id = key.id == 0 ? 0.0 : key.id;
        uint64_t bits = std::bit_cast<uint64_t>(id) ^ (key.unlisted ? 0x9E3779B97F4A7C15ull : 0);
        bits ^= bits >> 29;
        bits *= 0xBF58476D1CE4E5B9ull;
        return size_t(bits ^ (bits >> 32));
    }
};

using MergeTopicIndex = std::unordered_map<MergeTopicKey, Topic*, MergeTopicKeyHash>;
// Keys point into the notifications' own key texts, which do not change
// while the merge runs.
using MergeKeyIndex = std::unordered_map<std::string_view, Notify*>;

std::string_view mergeKeyOf(const Notify& notify) {
    return std::string_view(notify.key().c_str(), size_t(notify.key().Length()));
}

// Enters a topic unless an earlier one holds its identity.
void enterMergeTopic(MergeTopicIndex& index, Topic* topic) {
    if (std::isnan(topic->id())) return;
    index.try_emplace(MergeTopicKey{topic->id(), topic->unlisted()}, topic);
}

class TopicMerger {
public:
    TopicMerger(TopicList& model, adt::DateTime now) : _model(model), _now(now) {
        _topics.reserve(model.count());
        for (const TopicPtr& topic : model) enterMergeTopic(_topics, topic.get());
    }

    void merge(const TopicPtr& incoming) {
        Topic* match = nullptr;
        if (!std::isnan(incoming->id())) {
            auto found = _topics.find(MergeTopicKey{incoming->id(), incoming->unlisted()});
            if (found != _topics.end()) match = found->second;
        }
        if (!match) {
            _model.add(incoming);
            enterMergeTopic(_topics, incoming.get());
            return;
        }
        match->takeHeader(*incoming);
        mergeNotifies(*match, *incoming);
    }

private:
    MergeKeyIndex& keysOf(Topic& topic) {
        auto [entry, made] = _keys.try_emplace(&topic);
        if (made) {
            entry->second.reserve(topic.notifies().count());
            for (const NotifyPtr& notify : topic.notifies())
                entry->second.try_emplace(mergeKeyOf(*notify), notify.get());
        }
        return entry->second;
    }

    void mergeNotifies(Topic& target, const Topic& from) {
        MergeKeyIndex& keys = keysOf(target);
        if (from.notifies().isEmpty()) {
            target.clearNotifies();
            keys.clear();
            return;
        }
        for (const NotifyPtr& incoming : from.notifies()) {
            auto [entry, added] = keys.try_emplace(mergeKeyOf(*incoming), incoming.get());
            if (added) {
                target.addNotify(incoming);
                continue;
            }
            Notify& first = *entry->second;
            if (first.sameContent(*incoming)) continue;
            first.addVersion(first.versionCopy());
            first.setState(NotifyNew);
            first.setReceived(_now);
            first.setText(incoming->text());
            first.setParams(incoming->params());
            first.setIcon(incoming->icon());
            first.setExtra(incoming->extra());
            first.setLaunchText(incoming->launchText());
        }
    }

    TopicList& _model;
    adt::DateTime _now;
    MergeTopicIndex _topics;
    std::unordered_map<const Topic*, MergeKeyIndex> _keys;
};

}  // namespace

void mergeTopics(TopicList& model, const TopicList& incoming, adt::DateTime now) {
    TopicMerger merger(model, now);
    for (const TopicPtr& topic : incoming) merger.merge(topic);
}

}  // namespace notify
