// Merging topics that arrive (a server batch, the stored postponed entry)
// into the model's topics.
#pragma once

#include "adt/adt_datetime.h"
#include "syswin/notify_model.h"

namespace notify {

// For each incoming topic in order: the first model topic with the same id
// and listing takes its header and merges its notifications; without one
// the incoming topic is appended. An incoming topic without notifications
// empties its match. Per incoming notification: the first with the same key
// is the match (else it is appended); a match of the same content stays as
// it is; a changed one keeps its old content as its newest version, becomes
// new, is received at now and takes the new content (its node id and
// versions stay).
//
// Topics and keys are looked up through indexes built once per call, so a
// merge costs about what reading the incoming topics did.
void mergeTopics(TopicList& model, const TopicList& incoming, adt::DateTime now);

}  // namespace notify
