#include "core/core_waiter.h"

#include "adt/adt_assert.h"

namespace core {

CompleteNotifier::~CompleteNotifier() {
    if (_waiter) {
        // The waiter's detach calls back into detachCompleteWaiter; a
        // failed check there must not leave a destructor by exception.
        try {
            _waiter->detachCompleteCallback(this);
        } catch (...) {
        }
    }
    _waiter = nullptr;
}

void CompleteNotifier::detachCompleteWaiter(CompleteWaiter* w) {
    ADT_ASSERT(_waiter == w);
    _waiter = nullptr;
}

void CompleteNotifier::setWaiter(CompleteWaiter* waiter) {
    if (waiter == _waiter) return;
    if (_waiter) _waiter->detachCompleteCallback(this);
    _waiter = waiter;
    if (waiter) waiter->registerCompleteCallback(this);
}

void CompleteNotifier::notifyComplete() {
    if (_waiter) _waiter->completed(this);
}

void CompleteNotifier::notifyFailed() {
    if (_waiter) _waiter->failed(this);
}

CompleteWaiter::~CompleteWaiter() {
    detachEverything();
}

void CompleteWaiter::completed(CompleteNotifier* cc) {
    detachCompleteCallback(cc);
}

void CompleteWaiter::failed(CompleteNotifier* cc) {
    detachCompleteCallback(cc);
}

void CompleteWaiter::registerCompleteCallback(CompleteNotifier* cc) {
    ADT_ASSERT(cc != nullptr);
    ADT_ASSERT_TEXT(!isWaitingFor(cc), "!_callbacks.find(cc)");
    _callbacks.add(cc);
}

void CompleteWaiter::detachCompleteCallback(CompleteNotifier* cc) {
    ADT_ASSERT(cc != nullptr);
    for (size_t i = _callbacks.count(); i-- > 0;) {
        if (_callbacks[i] == cc) {
            _callbacks.deleteAt(i);
            cc->detachCompleteWaiter(this);
            return;
        }
    }
    ADT_ASSERT(false);
}

void CompleteWaiter::detachAll() {
    detachEverything();
}

void CompleteWaiter::detachEverything() {
    for (CompleteNotifier* cc : _callbacks) {
        if (cc->waiter() == this) cc->detachCompleteWaiter(this);
    }
    _callbacks.clear();
}

bool CompleteWaiter::isWaitingFor(const CompleteNotifier* cc) const {
    for (CompleteNotifier* c : _callbacks) {
        if (c == cc) return true;
    }
    return false;
}

}  // namespace core
