// The client's registry of node locks. Forms lock a metadata node (or an
// object inside it) on the server before editing it; the registry sends the
// lock and unlock requests, remembers the locks granted to this client,
// keeps a refusal (who holds the lock) for the main-loop iteration in which
// it was last looked at, and renews the granted locks after the connection
// has logged in again.
//
// UI thread only. Items are reference-counted: a caller may keep one after
// it has left the registry.
#pragma once

#include <cstdint>

#include "adt/adt_hash.h"
#include "adt/adt_list.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/request_task.h"

namespace core {

class UnlockRequestTask;

// What a lock is on: lockId names an object inside the node (0 is the node
// itself and is not sent).
struct LockNode {
    double lockId = 0;
    double nodeId = 0;

    bool operator==(const LockNode& other) const { return lockId == other.lockId && nodeId == other.nodeId; }
};

uint32_t lockNodeHash(const LockNode& key);

// The details of a refusal; fields the server did not send stay 0.
struct FailLockNodeInfo {
    double userID = 0;  // item 5
    int32_t number = 0;  // item 6
    double value = 0;    // item 8
    // The holder's name (item 7) as received: it points into the item's
    // holderName and lives as long as the item.
    const char* name = nullptr;
    int32_t nameLength = 0;
};

// One lock as the registry knows it; also the receiver of its lock request.
class LockedItem : public adt::RcObject, public RequestCallback {
public:
    enum State : int32_t { Refused = 0, Locked = 1, Pending = 2 };

    explicit LockedItem(const LockNode& key) : key(key) {}
    ~LockedItem() override;

    // Sends the unlock request; the registry drops the lock once that
    // request has finished, whatever its outcome.
    void unlock();
    // Throws adt::Exception with the error text when the request failed or
    // the lock was refused.
    void check() const;
    // A copy of the refusal's details, all zeros when there are none.
    FailLockNodeInfo failInfo() const;

    void requestComplete(RequestCallbackTask* task) override;
    void requestError(RequestCallbackTask* task) override;

    LockNode key;
    int32_t state = Pending;
    UnlockRequestTask* unlockTask = nullptr;  // not owned
    adt::LongString holderName;               // item 7, raw bytes
    adt::UniquePtr<FailLockNodeInfo> failRecord;  // after a refusal with details
    adt::LongString errorText;
    adt::LongString errorDetails;
};

// The process-wide registry.
class LockedNodes {
public:
    LockedNodes() = default;
    LockedNodes(const LockedNodes&) = delete;
    LockedNodes& operator=(const LockedNodes&) = delete;
    ~LockedNodes();

    // The key's item: a refusal seen in this iteration, a request that has
    // just been answered, a held lock, or a new pending item whose request
    // has been sent (with item 3 when renewal is set).
    adt::SharedPtr<LockedItem> lock(const LockNode& key, bool renewal = false);
    // The key's item as lock finds it, without sending anything; empty when
    // the registry does not know the key.
    adt::SharedPtr<LockedItem> find(const LockNode& key);
    // Drops the refusals and renews every held lock; the answers are not
    // read.
    void relockAll();

    // Called by an unlock request when it finishes or goes away.
    void unlockFinished(UnlockRequestTask* task);

    int32_t lockedCount() const { return _locked.Count(); }
    int32_t pendingCount() const;
    int32_t refusedCount() const;
    // Forgets everything (tests, and the end of the process).
    void clear();

private:
    // An entry of the pending and refused lists.
    struct LockingListItem : adt::ListItem {
        uint32_t stamp = 0;
        adt::SharedPtr<LockedItem> item;
    };
    // An entry of the table of granted locks.
    struct LockedEntry : adt::HashListItem {
        adt::SharedPtr<LockedItem> item;
        uint32_t hashCode() const override { return lockNodeHash(item->key); }
        static uint32_t keyHash(const LockNode& key) { return lockNodeHash(key); }
        bool hasKey(const LockNode& key) const { return item->key == key; }
    };

    void purgeRefused();
    LockingListItem* findIn(adt::LinkedList<LockingListItem>& list, const LockNode& key);
    // The answered request of the key moved on (to the refused list or the
    // table), or its still pending item; empty when there is none.
    adt::SharedPtr<LockedItem> takeFinished(const LockNode& key);

    adt::LinkedList<LockingListItem> _pending;
    adt::LinkedList<LockingListItem> _refused;
    adt::HashList<LockedEntry> _locked;
};

LockedNodes& lockedNodes();
// After a login: every lock the user holds is asked for again.
void relockHeldNodes();

}  // namespace core
