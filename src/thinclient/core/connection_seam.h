// What the core asks of the server connection. The connection library lives
// above the core, so it installs one ConnectionSeam at start-up; request
// tasks, node caches, configuration storage and launchers reach the
// connection only through it. Without an installed seam there is no
// connection: nothing is sent and every value reads as "none".
//
// UI thread only, like the connection itself.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"

namespace core {

class NetTask;

// The feature flags the connection derives from the server's version at
// login (named as the connection names them).
enum ServerCapability : int32_t {
    CapabilityA = 0,  // 5.0.240 to 5.0.x, or 5.1.75 and later
    CapabilityB = 1,  // 5.2.500 and later
};

// The connection as the core sees it.
class ConnectionSeam {
public:
    virtual ~ConnectionSeam() = default;

    // A connection object exists (it may still be logging in or
    // reconnecting); submitted tasks then wait in its task list.
    virtual bool hasConnection() const = 0;
    // The connection's state in its own numbering (0 disconnected, 5
    // connected); 0 without a connection.
    virtual int32_t connectionState() const = 0;
    // Hands the task to the connection's task list, which steps it at once
    // and owns it from then on. Without a connection the task is deleted and
    // the answer is false.
    virtual bool submitTask(NetTask* task) = 0;
    // (major & 0xF) << 24 | (minor & 0xF) << 16 | build of the server that
    // answered the last login; 0 while unknown.
    virtual uint32_t serverVersionWord() const = 0;
    // The node id of the signed-in user; 0 before the first login.
    virtual double loginUserId() const = 0;
    virtual bool serverCapability(ServerCapability which) const = 0;
    // Opens a node in the web browser through the server's web port; with
    // ticket set, a ticket is asked for first and the node opens when it
    // comes. False when nothing could be started.
    virtual bool httpOpenNode(const adt::LongString& key, bool ticket, bool external, const adt::LongString& extra,
                              double nodeId) = 0;
    // A note for the request inspector about a node.
    virtual void inspectorNote(double nodeId, const adt::LongString& text) = 0;
};

// Installs the seam (null removes it); the caller keeps it alive.
void setConnectionSeam(ConnectionSeam* seam);
ConnectionSeam* connectionSeam();
// The place that holds the installed seam. Objects that must follow
// whatever connection is current when they send (metadata nodes) keep its
// address and read it at every send.
ConnectionSeam* const* connectionSeamSlot();

// The installed seam's answers, or "none" without one.
bool connectionExists();
int32_t connectionState();
// Takes ownership: the task is submitted, or deleted when there is no
// connection.
bool submitTask(NetTask* task);
uint32_t serverVersionWord();
double loginUserId();
bool serverCapability(ServerCapability which);
bool httpOpenNode(const adt::LongString& key, bool ticket, bool external, const adt::LongString& extra,
                  double nodeId);
void inspectorNote(double nodeId, const adt::LongString& text);

// A seam given to the node (or taken from the slot) when the node sends.
inline bool connectionExistsIn(ConnectionSeam* const* slot) {
    return slot && *slot && (*slot)->hasConnection();
}

}  // namespace core
