// Notification topic streams from arbitrary bytes, as a server batch and as
// the stored list: reading either takes the topics or raises adt::Exception;
// whatever was read writes out again and reads back to the same entries,
// and merging it into a model keeps the model's invariants.
#include <cstdint>
#include <cstdlib>

#include "adt/adt_exception.h"
#include "syswin/notify_merge.h"
#include "syswin/notify_stream.h"

namespace {

void checkNotifyInvariants(const notify::TopicList& topics) {
    for (const notify::TopicPtr& topic : topics) {
        for (const notify::NotifyPtr& n : topic->notifies()) {
            if (n->topic() != topic.get()) std::abort();
            if (n->versions().count() > notify::kMaxNotifyVersions) std::abort();
            if (n->state() < 0 || n->state() > 4) std::abort();
        }
    }
}

// The list read back writes the same bytes again once its icons of 0 have
// become the defaults reading gives them.
void checkNotifyRoundTrip(const notify::TopicList& topics) {
    adt::MemoryBuffer list, again, postponed;
    notify::writeTopicList(topics, list);
    notify::TopicList back;
    notify::readTopics(list, back, true, 45000.5);
    notify::writeTopicList(back, list);
    notify::readTopics(list, back, true, 45000.5);
    notify::writeTopicList(back, again);
    if (!(list == again)) std::abort();
    notify::TopicList postponedBack;
    notify::writePostponedTopics(topics, postponed);
    notify::readTopics(postponed, postponedBack, false, 45000.5);
    for (const notify::TopicPtr& topic : postponedBack)
        for (const notify::NotifyPtr& n : topic->notifies())
            if (!n->isPostponed()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    adt::MemoryBuffer stream;
    stream.Assign(data, uint32_t(size));
    for (bool withState : {false, true}) {
        notify::TopicList topics;
        try {
            notify::readTopics(stream, topics, withState, 45000.5);
        } catch (const adt::Exception&) {
            continue;
        }
        checkNotifyInvariants(topics);
        checkNotifyRoundTrip(topics);
        // Merged into a copy of itself: every topic finds its match.
        notify::TopicList model;
        notify::readTopics(stream, model, withState, 45000.5);
        notify::removeEmptyTopics(model);
        uint32_t unmatchable = 0;
        notify::removeEmptyTopics(topics);
        for (const notify::TopicPtr& topic : topics) unmatchable += topic->id() != topic->id() ? 1 : 0;
        const uint32_t before = model.count();
        notify::mergeTopics(model, topics, 46000);
        checkNotifyInvariants(model);
        if (model.count() != before + unmatchable) std::abort();
    }
    return 0;
}
