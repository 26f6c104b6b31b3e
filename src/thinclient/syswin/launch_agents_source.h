// Where the connection editor gets a server's agents (databases) from: a
// loader the shell installs, which starts and stops one load at a time and
// hands the names back. Without one every load ends at once with no names.
// UI thread only.
#pragma once

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"

namespace gui {

// Receives the names of a finished load (empty after any failure), from a
// main-loop pass, never from inside startLoading.
class LaunchAgentsReceiver {
public:
    virtual ~LaunchAgentsReceiver() = default;
    virtual void agentsLoaded(adt::Array<adt::LongString>&& agents) = 0;
};

// One editor's agent loads.
class LaunchAgentsLoader {
public:
    virtual ~LaunchAgentsLoader() = default;
    // Starts loading the agents of the server text as typed ("host",
    // "host:port", either with "/path"); wholeList asks for every agent of
    // the server. A running load is dropped first.
    virtual void startLoading(const adt::LongString& serverText, bool wholeList) = 0;
    // Drops a running load: its names never arrive.
    virtual void stopLoading() = 0;
    // A load is running and its names have not arrived yet.
    virtual bool loading() const = 0;
};

// Makes a loader that reports to receiver.
using LaunchAgentsLoaderFactory = adt::UniquePtr<LaunchAgentsLoader> (*)(LaunchAgentsReceiver& receiver);
void setLaunchAgentsLoaderFactory(LaunchAgentsLoaderFactory factory);
LaunchAgentsLoaderFactory launchAgentsLoaderFactory();
// A loader of the installed factory, or the one that finds no agents.
adt::UniquePtr<LaunchAgentsLoader> makeLaunchAgentsLoader(LaunchAgentsReceiver& receiver);

}  // namespace gui
