#include "syswin/notify_stream.h"

#include "adt/adt_assert.h"

namespace notify {

namespace {

// A 0 read for an icon stands for the default icon.
double notifyIconOrDefault(double value, double fallback) {
    return value == 0 ? fallback : value;
}

// Runs read over the data of the current item as a nested stream: in place
// when the item lies whole in the reader's block, else through a copy (which
// raises the reader's error for an item cut short).
template <class Read>
void readNestedNotifyItem(adt::TaggedReader& reader, Read read) {
    const uint32_t size = reader.GetSize();
    if (const uint8_t* data = reader.TakeBuffered(size)) {
        adt::TaggedBufferReader nested(data, size);
        read(nested);
        return;
    }
    adt::MemoryTaggedReader nested;
    reader.GetTagged(nested);
    read(nested);
}

}  // namespace

void readNotifications(const TopicPtr& topic, adt::TaggedReader& reader, bool withState, adt::DateTime now,
                       Notify* versionsOf) {
    NotifyPtr current;
    while (uint8_t tag = reader.NextTag()) {
        switch (tag) {
            case NotifyStartTag: {
                ADT_ASSERT_TEXT(topic, "_ptr");
                current = new Notify();
                current->setReceived(now);
                current->setNodeId(topic->nodeId());
                current->setLaunchText(topic->launchText());
                current->setParams(topic->params());
                if (versionsOf) {
                    current->setTopic(topic.get());
                    versionsOf->addVersion(current);
                } else {
                    topic->addNotify(current);
                }
                break;
            }
            case NotifyKeyTag: {
                adt::LongString text;
                reader.GetString(text);
                current->setKey(text);
                break;
            }
            case NotifyTextTag: {
                adt::LongString text;
                reader.GetString(text);
                current->setText(text);
                break;
            }
            case NotifyParamsTag: {
                adt::MemoryBuffer bytes;
                reader.GetBuffer(bytes);
                current->setParams(bytes);
                break;
            }
            case NotifyIconTag:
                current->setIcon(notifyIconOrDefault(reader.GetDouble(), kDefaultNotifyIcon));
                break;
            case NotifyExtraTag:
                current->setExtra(reader.GetDouble());
                break;
            case NotifyNodeTag:
                current->setNodeId(reader.GetDouble());
                break;
            case NotifyLaunchTextTag: {
                adt::LongString text;
                reader.GetString(text);
                current->setLaunchText(text);
                break;
            }
            case NotifyPostponedTag:
                current->postpone(reader.GetDouble());
                break;
            case NotifyReceivedTag:
                if (withState) current->setReceived(reader.GetDouble());
                break;
            case NotifyStateTag:
                if (withState) current->setState(reader.GetInt32());
                break;
            case NotifyVersionsTag:
                if (withState && !versionsOf) {
                    Notify& owner = *current;
                    readNestedNotifyItem(reader, [&](adt::TaggedReader& nested) {
                        readNotifications(topic, nested, withState, now, &owner);
                    });
                }
                break;
            default:
                break;
        }
    }
}

void readTopics(const adt::MemoryBuffer& stream, TopicList& topics, bool withState, adt::DateTime now) {
    topics.clear();
    adt::TaggedBufferReader reader(stream);
    TopicPtr current;
    while (uint8_t tag = reader.NextTag()) {
        switch (tag) {
            case TopicIdTag:
                current = new Topic();
                current->setId(reader.GetDouble());
                current->setArrived(now);
                topics.add(current);
                break;
            case TopicCaptionTag: {
                adt::LongString text;
                reader.GetString(text);
                current->setCaption(text);
                break;
            }
            case TopicParamsTag: {
                adt::MemoryBuffer bytes;
                reader.GetBuffer(bytes);
                current->setParams(bytes);
                break;
            }
            case TopicNodeTag:
                current->setNodeId(reader.GetDouble());
                break;
            case TopicNotifiesTag: {
                ADT_ASSERT_TEXT(current, "_ptr");
                readNestedNotifyItem(reader, [&](adt::TaggedReader& nested) {
                    readNotifications(current, nested, withState, now);
                });
                break;
            }
            case TopicLaunchTextTag: {
                adt::LongString text;
                reader.GetString(text);
                current->setLaunchText(text);
                break;
            }
            case TopicListIconTag:
                current->setListIcon(notifyIconOrDefault(reader.GetDouble(), kDefaultTopicListIcon));
                break;
            case TopicButtonIconTag:
                current->setButtonIcon(notifyIconOrDefault(reader.GetDouble(), kDefaultTopicButtonIcon));
                break;
            case TopicExtraTag:
                current->setExtra(reader.GetDouble());
                break;
            case TopicUnlistedTag:
                current->setUnlisted(true);
                break;
            case TopicArrivedTag:
                if (withState) current->setArrived(reader.GetDouble());
                break;
            default:
                break;
        }
    }
}

void removeEmptyTopics(TopicList& topics) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < topics.count(); ++i) {
        if (topics[i]->notifies().isEmpty()) continue;
        if (kept != i) topics[kept] = std::move(topics[i]);
        ++kept;
    }
    topics.setCount(kept);
}

namespace {

// The items a notification record of either entry begins with: 1, 2, 3, 4,
// 7, 8, 5, 10, 6.
void writeNotifyHead(adt::TaggedWriter& writer, const Notify& notify) {
    writer.PutTag(NotifyStartTag);
    writer.PutString(NotifyKeyTag, notify.key());
    writer.PutString(NotifyTextTag, notify.text());
    writer.PutBuffer(NotifyParamsTag, notify.params());
    writer.PutDouble(NotifyNodeTag, notify.nodeId());
    writer.PutString(NotifyLaunchTextTag, notify.launchText());
    writer.PutDouble(NotifyIconTag, notify.icon());
    writer.PutDouble(NotifyPostponedTag, notify.postponedUntil());
    writer.PutDouble(NotifyExtraTag, notify.extra());
}

// The header items of a topic record of either entry: 1, 2, 3, 4, 6, 7, 8,
// 9 (the entries differ in what follows).
void writeTopicHead(adt::TaggedWriter& writer, const Topic& topic) {
    writer.PutDouble(TopicIdTag, topic.id());
    writer.PutString(TopicCaptionTag, topic.caption());
    writer.PutBuffer(TopicParamsTag, topic.params());
    writer.PutDouble(TopicNodeTag, topic.nodeId());
    writer.PutString(TopicLaunchTextTag, topic.launchText());
    writer.PutDouble(TopicListIconTag, topic.listIcon());
    writer.PutDouble(TopicButtonIconTag, topic.buttonIcon());
    writer.PutDouble(TopicExtraTag, topic.extra());
}

}  // namespace

void writeTopicList(const TopicList& topics, adt::MemoryBuffer& out) {
    out.Clear();
    adt::TaggedBufferWriter writer(out);
    adt::MemoryTaggedWriter record;
    adt::MemoryTaggedWriter version;
    for (const TopicPtr& topic : topics) {
        if (topic->unlisted()) continue;
        writeTopicHead(writer, *topic);
        writer.PutDouble(TopicArrivedTag, topic->arrived());
        for (const NotifyPtr& notify : topic->notifies()) {
            record.Clear();
            writeNotifyHead(record, *notify);
            // Tag 10 went out for every notification: the state that
            // follows puts back what it really is.
            record.PutDouble(NotifyReceivedTag, notify->received());
            record.PutInt32(NotifyStateTag, notify->state());
            for (const NotifyPtr& earlier : notify->versions()) {
                version.Clear();
                version.PutTag(NotifyStartTag);
                version.PutString(NotifyKeyTag, earlier->key());
                version.PutString(NotifyTextTag, earlier->text());
                version.PutDouble(NotifyIconTag, earlier->icon());
                version.PutDouble(NotifyReceivedTag, earlier->received());
                version.PutInt32(NotifyStateTag, earlier->state());
                record.PutTagged(NotifyVersionsTag, version);
            }
            writer.PutTagged(TopicNotifiesTag, record);
        }
    }
    writer.Flush();
}

void writePostponedTopics(const TopicList& topics, adt::MemoryBuffer& out) {
    out.Clear();
    adt::TaggedBufferWriter writer(out);
    adt::MemoryTaggedWriter record;
    for (const TopicPtr& topic : topics) {
        bool any = false;
        for (const NotifyPtr& notify : topic->notifies()) any = any || notify->isPostponed();
        if (!any) continue;
        writeTopicHead(writer, *topic);
        if (topic->unlisted()) writer.PutTag(TopicUnlistedTag);
        for (const NotifyPtr& notify : topic->notifies()) {
            if (!notify->isPostponed()) continue;
            record.Clear();
            writeNotifyHead(record, *notify);
            writer.PutTagged(TopicNotifiesTag, record);
        }
    }
    writer.Flush();
}

}  // namespace notify
