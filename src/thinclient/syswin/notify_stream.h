// The topic stream: the form of a notification batch from the server and of
// the two entries the model keeps in the user's configuration (the list and
// the postponed notifications). A tagged stream without a header, made of
// topic records; each notification is a nested record of its topic.
//
// Texts go as the stream's wire strings: Windows-1251 bytes when the text
// survives that code page, else the marked UTF-8 form, which every reader
// of wire strings accepts.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_tagged.h"
#include "syswin/notify_model.h"

namespace notify {

// Items of a topic record; a tag 1 starts the next topic.
enum TopicTag : uint8_t {
    TopicIdTag = 1,          // double; the topic arrives now
    TopicCaptionTag = 2,     // string
    TopicParamsTag = 3,      // bytes: default of later notifications
    TopicNodeTag = 4,        // double: default of later notifications
    TopicNotifiesTag = 5,    // nested notification records
    TopicLaunchTextTag = 6,  // string: default of later notifications
    TopicListIconTag = 7,    // double, 0 stands for 3492
    TopicButtonIconTag = 8,  // double, 0 stands for 3497
    TopicExtraTag = 9,       // double
    TopicUnlistedTag = 10,   // no data
    TopicArrivedTag = 11,    // double; read from the stored list only
};

// Items of a notification record; a tag 1 starts the next notification.
enum NotifyTag : uint8_t {
    NotifyStartTag = 1,       // no data
    NotifyKeyTag = 2,         // string
    NotifyTextTag = 3,        // string
    NotifyParamsTag = 4,      // bytes
    NotifyIconTag = 5,        // double, 0 stands for 3490
    NotifyExtraTag = 6,       // double
    NotifyNodeTag = 7,        // double
    NotifyLaunchTextTag = 8,  // string
    NotifyPostponedTag = 10,  // double: postponed until then
    NotifyReceivedTag = 11,   // double; stored list only
    NotifyStateTag = 12,      // int32; stored list only
    NotifyVersionsTag = 13,   // nested records; stored list only, top level only
};

// Empties topics and appends every topic of the stream, created now. With
// withState the stored times, states and versions are taken; without, they
// are skipped. A damaged stream raises the reader's exception (or the "_ptr"
// assertion for an item before any tag 1); the topics read before the fault
// stay in topics.
void readTopics(const adt::MemoryBuffer& stream, TopicList& topics, bool withState, adt::DateTime now);
// Appends the notifications of one notification stream to the topic or,
// with versionsOf, to that notification's versions (whose own tag 13 is
// skipped). Each takes the topic's defaults and starts new at now.
void readNotifications(const TopicPtr& topic, adt::TaggedReader& reader, bool withState, adt::DateTime now,
                       Notify* versionsOf = nullptr);
// Drops every topic without notifications.
void removeEmptyTopics(TopicList& topics);

// The list entry: every listed topic with all its notifications, their
// states and versions.
void writeTopicList(const TopicList& topics, adt::MemoryBuffer& out);
// The postponed entry: every topic that holds a postponed notification,
// with those notifications only.
void writePostponedTopics(const TopicList& topics, adt::MemoryBuffer& out);

}  // namespace notify
