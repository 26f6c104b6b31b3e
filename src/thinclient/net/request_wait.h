// Synchronous waits for a request's result, the wait state the wait window
// shows (state text, progress, diagnostics, cancel), and the progress a
// server reports in partial results.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"
#include "core/input_stream.h"
#include "core/request.h"

namespace core {

class IWaitState : public RefCountInterface {
public:
    // 1 while the wait goes on, 0 when it is over, 2 when the link is gone.
    virtual int poll() = 0;
    virtual void getInfoMessage(char* buffer, uint32_t length) = 0;
    virtual void getDetails(adt::LongString& text) = 0;
    virtual void getProgress(adt::MemoryBuffer& out, int knownDepth) = 0;
    virtual uint32_t requestCode() = 0;
    virtual void setCancelReason(const adt::LongString& reason) = 0;
    virtual void reserved(int) {}
};

// Lives on the waiting caller's stack for one modal wait, as the request's
// waiter.
class RequestWaitState : public IWaitState {
public:
    explicit RequestWaitState(Request& request);
    ~RequestWaitState() override;
    RequestWaitState(const RequestWaitState&) = delete;
    RequestWaitState& operator=(const RequestWaitState&) = delete;

    uint32_t AddRef() override { return uint32_t(++_refCount); }
    uint32_t Release() override { return uint32_t(--_refCount); }
    int poll() override;
    void getInfoMessage(char* buffer, uint32_t length) override;
    void getDetails(adt::LongString& text) override;
    void getProgress(adt::MemoryBuffer& out, int knownDepth) override;
    uint32_t requestCode() override { return _request.rq; }
    void setCancelReason(const adt::LongString& reason) override { cancelReason = reason; }

    adt::LongString cancelReason;

private:
    int32_t _refCount = 0;
    Request& _request;
};

// The synchronous wait; true when the caller may read again.
bool waitResult(Request& request);
// The progress items of a partial result.
void parsePartialResult(Request& request, adt::TaggedReader& reader);
// The progress for the wait window (knownDepth < 0: everything).
void writeProgress(Request& request, adt::MemoryBuffer& out, int knownDepth);
// The wait diagnostics line of a request.
void waitDiagnostics(Request& request, adt::StringBuffer& text);
// Nested synchronous waits running now.
int waitDepth();

// A note for the request inspector (item 15 of a partial result); none until
// the inspector installs it.
using InspectorNoteHook = void (*)(double nodeId, const adt::LongString& text);
void setInspectorNoteHook(InspectorNoteHook hook);
InspectorNoteHook inspectorNoteHook();
// Hands a note to the installed hook, if any.
void emitInspectorNote(double nodeId, const adt::LongString& text);

}  // namespace core

namespace net {

// The wait window: shows the text, runs the main loop until the wait state's
// poll no longer answers 1 or the user cancels.
class WaitWindowService {
public:
    virtual ~WaitWindowService() = default;
    virtual void wait(core::IWaitState& state, const adt::LongString& text) = 0;
};
void setWaitWindowService(WaitWindowService* service);
WaitWindowService* waitWindowService();

// One step of the connection while a reader waits for a result: its sides
// move on, but its task list is left alone, so no task is stepped again or
// deleted under the waiting reader. False when no link is there that could
// bring the result.
bool stepConnectionForWait();
// Waits up to the time for input on the established link; returns at once
// without one.
void waitForConnectionInput(uint32_t milliseconds);

// Installs the wait and the partial-result parser into the request code.
void installRequestWait();

// How long the pre-wait runs before the wait window is shown, and when it
// warns, in the pre-wait's own units (10 per round).
constexpr int kPreWaitWindowAt = 2000;
constexpr int kPreWaitWarningAt = 15000;

}  // namespace net
