// The single-instance hand-over of activation links: a client started from
// a link of its own kind takes the link's instance name (a socket of the
// instance channel) and from then on accepts the links that later starts
// of the same server and agent hand over. Accepted links wait in a queue
// until the main window is free of opening top-level forms, and open
// newest first. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"
#include "core/core_tasks.h"
#include "platform/instance_channel.h"
#include "tools/activation_settings.h"
#include "tools/activation_url.h"

// Opens the queued links one per step while the main window is free.
class ActivationTask : public core::AsyncTask {
public:
    ActivationTask();
    ~ActivationTask() override;
    // Opens the newest queued link when the main window exists and is not
    // opening top-level forms; finished when the queue is empty.
    bool step() override;
};

namespace tools {

// This process's instance name; empty until it took one.
const adt::LongString& activationInstanceNameOfProcess();
// True when this process has an instance name and it equals the name.
bool isOwnActivationInstance(const adt::LongString& name);
// The receiver's side: the name must be this process's, the text a link;
// the link is then activated (queued until the main window exists). False
// otherwise.
bool acceptActivation(const adt::LongString& name, const adt::LongString& linkText);
// Reads a hand-over message (items 51 and 52 in order, others skipped) and
// gives the one-byte answer: 1 when the link was accepted (the main window
// is then raised), 0 otherwise.
uint8_t receiveHandOverMessage(const uint8_t* data, uint32_t size);

// Starts a client program for a link: [command, the link's arguments...,
// text], without a shell. False when the command names no file; a start
// that fails raises adt::DetailedException (the system's text with its
// number, and the command line).
bool startActivationClient(const ActivationClient& client, const ActivationURL& link, const adt::LongString& text);

// The folder of the instance sockets: $XDG_RUNTIME_DIR/orvo, else the
// user's private temporary folder.
adt::LongString activationSocketFolder();
// The main loop's part: answers the hand-overs that have arrived. Returns
// how many messages were answered.
int pollActivationHandOver();
// The channel this process holds its instance name by (not bound while it
// has none); for loops that wait on it.
platform::InstanceChannel& activationChannel();

// Links queued for the ActivationTask.
int queuedActivationCount();
// End of the process (and tests): gives the instance name up and empties
// the queue.
void resetActivation();

}  // namespace tools
