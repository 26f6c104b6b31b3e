// Children whose records are gone while they still run. Each is kept by
// its pidfd and reaped when it ends, so none stays behind as a zombie. The
// main loop polls reapAdoptedChildren while any are kept (the core's
// child-reaper task does it).
#pragma once

#include <cstdint>

namespace platform {

// Takes over the pidfd of a running child.
void adoptChild(int pidfd);
// Reaps the children that have ended; returns how many still run.
int reapAdoptedChildren();
int adoptedChildCount();
// Blocks until every adopted child has ended and is reaped, or the time is
// up; true when none is left. For the end of the process and for tests.
bool waitAdoptedChildren(uint32_t timeoutMs);

}  // namespace platform
