// Whether another program works with a file, as far as an unprivileged
// client can tell: a process of this user holds it open (found through
// /proc/<pid>/fd, as fuser finds it; this process counts too). And the lock
// that keeps a file we show from being written: an open file description
// lock for reading, which programs that look for locks respect.
#pragma once

namespace platform {

// False when the file cannot be examined.
bool isFileOpenByUserProcess(const char* path);

// Opens the file for reading and takes a read lock on the whole of it; -1
// (errno set) when it cannot be opened or another holds a write lock. The
// lock lives as long as the descriptor.
int openWithReadLock(const char* path);

}  // namespace platform
