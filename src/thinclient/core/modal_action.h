// Modal actions: long operations during which the user must wait (a form
// loading, a filter or transaction running, a scheme being saved). The
// owner begins an action when the work starts and ends or finishes it when
// the work is done; the main window asks for the current one on every pass
// and shows its busy indication. An action's holder decides whether it may
// count as current (a form's action only while the form is in the top-most
// modal window). UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"

namespace core {

class ModalActionHolder {
public:
    virtual ~ModalActionHolder() = default;
    virtual bool isCurrentAllowed() { return true; }
};

class ModalAction : public adt::RcObject {
public:
    enum State : int32_t { Created = 0, Running = 1, Ended = 2 };
    enum Flags : uint8_t { finished = 0x1, showAtOnce = 0x2 };

    explicit ModalAction(ModalActionHolder* holder);

    // Registers the action as the most recent open one (moving it to the
    // end when it is already open) and starts its clock.
    void begin();
    // Takes the action out of the open list; harmless when it is out.
    void finish();
    // Stops the clock; the action stays open until it is finished.
    void end();
    // Milliseconds since begin while running, else from begin to end.
    uint32_t duration() const;

    // Finishes the action when its holder lets it go.
    void onRelease() override { finish(); }

    // The most recently begun open action when its holder allows it to be
    // current; empty otherwise (never an older one).
    static adt::SharedPtr<ModalAction> current();
    static int32_t openCount();

    int32_t serial;
    ModalActionHolder* holder;
    int32_t state = Created;
    uint8_t flags = 0;
    uint32_t createdAt;
    uint32_t begunAt;
    uint32_t endedAt;
    uint32_t begunStamp;
    uint32_t endedStamp;
};

}  // namespace core
