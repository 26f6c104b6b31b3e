// Children whose records are gone while they still run (desktop hand-offs,
// dropped script processes) are reaped from the main loop: one task on the
// async task list polls the platform's reaper until none is left.
#pragma once

namespace core {

// Queues the reaper task when children wait to be reaped and no task is
// queued yet. UI thread.
void watchAdoptedChildren();

}  // namespace core
