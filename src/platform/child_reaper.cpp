#include "platform/child_reaper.h"

#include <errno.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "adt/adt_array.h"
#include "adt/adt_thread.h"
#include "platform/system_clock.h"

namespace platform {

namespace {

// Any thread may drop a record; the loop reaps.
struct Adopted {
    adt::Mutex lock{"adopted children"};
    adt::Array<int> pidfds;
};

Adopted& adopted() {
    static Adopted a;
    return a;
}

// True when the child behind the pidfd is gone: reaped now, or no longer
// ours to reap.
bool reaped(int pidfd) {
    siginfo_t info;
    std::memset(&info, 0, sizeof info);
    int rc;
    do {
        rc = ::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(pidfd), &info, WEXITED | WNOHANG);
    } while (rc < 0 && errno == EINTR);
    return rc < 0 || info.si_pid != 0;
}

}  // namespace

void adoptChild(int pidfd) {
    if (pidfd < 0) return;
    Adopted& a = adopted();
    adt::MutexLock guard(a.lock, "adoptChild");
    a.pidfds.add(pidfd);
}

int reapAdoptedChildren() {
    Adopted& a = adopted();
    adt::MutexLock guard(a.lock, "reapAdoptedChildren");
    for (size_t i = a.pidfds.count(); i-- > 0;) {
        int fd = a.pidfds[i];
        if (!reaped(fd)) continue;
        ::close(fd);
        a.pidfds.deleteAt(i);
    }
    return static_cast<int>(a.pidfds.count());
}

int adoptedChildCount() {
    Adopted& a = adopted();
    adt::MutexLock guard(a.lock, "adoptedChildCount");
    return static_cast<int>(a.pidfds.count());
}

bool waitAdoptedChildren(uint32_t timeoutMs) {
    const uint64_t deadline = tools::tickCount64() + timeoutMs;
    for (;;) {
        if (reapAdoptedChildren() == 0) return true;
        const uint64_t now = tools::tickCount64();
        if (now >= deadline) return false;
        adt::Array<pollfd> waits;
        {
            Adopted& a = adopted();
            adt::MutexLock guard(a.lock, "waitAdoptedChildren");
            for (int fd : a.pidfds) waits.add(pollfd{fd, POLLIN, 0});
        }
        ::poll(waits.data(), waits.count(), static_cast<int>(deadline - now));
    }
}

}  // namespace platform
