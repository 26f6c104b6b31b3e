// Completion waiters: an object that finishes later (a notifier) reports to
// at most one waiter; a waiter may wait for many notifiers. Both sides clear
// their links to each other whenever either detaches or dies, so a late
// completion never reaches a dead waiter.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"

namespace core {

class CompleteWaiter;

class CompleteNotifier {
public:
    CompleteNotifier() = default;
    CompleteNotifier(const CompleteNotifier&) = delete;
    CompleteNotifier& operator=(const CompleteNotifier&) = delete;
    virtual ~CompleteNotifier();

    // Called by the waiter that lets this notifier go.
    void detachCompleteWaiter(CompleteWaiter* w);
    // Moves the registration to another waiter (or none).
    void setWaiter(CompleteWaiter* waiter);
    void notifyComplete();
    void notifyFailed();
    CompleteWaiter* waiter() const { return _waiter; }

private:
    CompleteWaiter* _waiter = nullptr;
};

class CompleteWaiter {
public:
    CompleteWaiter() = default;
    CompleteWaiter(const CompleteWaiter&) = delete;
    CompleteWaiter& operator=(const CompleteWaiter&) = delete;
    virtual ~CompleteWaiter();

    // Subclasses react, then call the base so that the notifier is released.
    virtual void completed(CompleteNotifier* cc);
    virtual void failed(CompleteNotifier* cc);
    virtual void registerCompleteCallback(CompleteNotifier* cc);
    virtual void detachCompleteCallback(CompleteNotifier* cc);
    virtual void detachAll();

    int notifierCount() const { return static_cast<int>(_callbacks.count()); }
    bool isWaitingFor(const CompleteNotifier* cc) const;

private:
    void detachEverything();

    adt::Array<CompleteNotifier*> _callbacks;
};

// A token handed to a loader by an object that waits for shared data; the
// object calls the release hook (onRelease) of a token it replaces.
class CompletionWaiter : public adt::RcObject {
public:
    explicit CompletionWaiter(int64_t id = 0) : id(id) {}
    // The loader counts the loads it started for the holder and ends each
    // one when its data arrived or failed; the holder polls isWaiting.
    void beginWait() { ++_pendingLoads; }
    void endWait() {
        if (_pendingLoads > 0) --_pendingLoads;
    }
    bool isWaiting() const { return _pendingLoads > 0; }

    int64_t id;

private:
    int32_t _pendingLoads = 0;
};

}  // namespace core
