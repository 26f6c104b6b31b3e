// Callback bindings: a small record inside a sender (a button's click slot)
// that points at a receiver. The receiver lists the bindings that point at
// it and disarms them all when it dies, so a sender never calls a dead
// receiver.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"

namespace core {

class Callback;

// Marks the classes that own binding records.
class CallbackSender {
public:
    virtual ~CallbackSender() = default;
};

class CallbackReceiver {
public:
    CallbackReceiver() = default;
    // A copy starts with no bindings: the bindings name the original.
    CallbackReceiver(const CallbackReceiver&) {}
    CallbackReceiver& operator=(const CallbackReceiver&) { return *this; }
    // Zeroes every binding that still names this receiver.
    virtual ~CallbackReceiver();

    // Removes every occurrence of the binding from the list.
    void removeCallback(Callback* binding);
    int bindingCount() const { return static_cast<int>(_bindings.count()); }

private:
    friend class Callback;
    adt::Array<Callback*> _bindings;
};

class Callback {
public:
    // Recovers the receiver's object from the binding (see receiverAs).
    using Function = int (*)(Callback* binding);
    using Invoker = int (*)(CallbackReceiver* receiver, Callback* binding);

    Callback() = default;
    Callback(const Callback& other) { *this = other; }
    Callback& operator=(const Callback& other);
    // A binding that goes away leaves its receiver's list.
    ~Callback() { reset(); }

    void bind(CallbackReceiver* newReceiver, Function newFunction);
    void reset();
    // 0 when nothing is bound.
    int fire(CallbackSender* from);
    // Stores value as the argument; returns it when nothing is bound.
    int fire(CallbackSender* from, intptr_t value);

    bool isBound() const { return function != nullptr; }
    // The receiver as T, or null for a receiver of another class.
    template <class T>
    T* receiverAs() const {
        return dynamic_cast<T*>(receiver);
    }

    // The one invoker of every binding: calls function(binding).
    static int invoke(CallbackReceiver* receiver, Callback* binding);

    CallbackSender* sender = nullptr;
    CallbackReceiver* receiver = nullptr;
    Function function = nullptr;
    Invoker invoker = nullptr;
    intptr_t argument = 0;

private:
    void leaveReceiver();
    void zero();
};

}  // namespace core
