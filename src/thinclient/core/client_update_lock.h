// The update lock: one client started from a given program file holds it,
// so that a second client started from the same file never replaces the
// installation under the first one's feet.
#pragma once

#include <string>

namespace core {

// The lock's file name: the program's file name, ":" and the hash of its
// full path (each byte XOR the hash rotated left by 3 bits).
std::string clientUpdateLockName(const std::string& executablePath);

// Takes the lock for the life of the process (a flock on a file in
// $XDG_RUNTIME_DIR). When another process holds it, or it cannot be taken,
// clears clientUpdateAllowed and logs why.
void lockClientUpdate(const std::string& executablePath);

// Tests: lets the lock go, as the end of the process would.
void releaseClientUpdateLock();

}  // namespace core
