// "Try again on the next pass": the toolkit's timeout of 0 seconds, as the
// runtime tools use it for work that waits on the server (icon collections,
// the server theme). Until the toolkit's own timeouts are wired in here
// (setZeroDelayTimeoutHooks), an entry is an async task that calls its
// callback once per main-loop pass.
//
// UI thread only.
#pragma once

namespace core {

using ZeroDelayCallback = void (*)(void* data);

// Runs the callback on the next pass. The same callback and data re-arm the
// waiting entry instead of adding a second one, as the toolkit's timeouts
// do. A callback that adds itself again runs again on the pass after.
void addZeroDelayTimeout(ZeroDelayCallback callback, void* data);
// Takes a waiting entry back; true when there was one.
bool removeZeroDelayTimeout(ZeroDelayCallback callback, void* data);
// Entries waiting for their pass (async-task form only).
int zeroDelayTimeoutCount();

// The toolkit's timeouts, installed at start-up once they run in the main
// loop; null members go back to the async-task form.
struct ZeroDelayTimeoutHooks {
    void (*add)(ZeroDelayCallback callback, void* data) = nullptr;
    bool (*remove)(ZeroDelayCallback callback, void* data) = nullptr;
};
void setZeroDelayTimeoutHooks(const ZeroDelayTimeoutHooks& hooks);
const ZeroDelayTimeoutHooks& zeroDelayTimeoutHooks();

}  // namespace core
