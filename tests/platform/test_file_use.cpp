// "In use" means a process of this user holds the file open; fuser is the
// peer. The read lock keeps writers that ask for locks away.
#include <catch2/catch.hpp>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/child_process.h"
#include "platform/file_use.h"
#include "platform/system_clock.h"
#include "sandbox_util.h"

namespace {

// fuser's answer: 0 when some process uses the file.
bool fuserSaysInUse(const std::string& path) {
    return std::system(("fuser -s '" + path + "' 2>/dev/null").c_str()) == 0;
}

}  // namespace

TEST_CASE("A file held open by a child is in use, as fuser says", "[platform][fileuse]") {
    if (!sandbox::havePeer("fuser")) {
        if (sandbox::peersRequired()) FAIL("fuser (psmisc) is missing");
        WARN("fuser is missing: peer check skipped");
        return;
    }
    sandbox::TempDir dir;
    const std::string path = dir / "отчёт (1).pdf";
    sandbox::writeText(path, "%PDF-1.4\n");
    CHECK_FALSE(platform::isFileOpenByUserProcess(path.c_str()));
    CHECK_FALSE(fuserSaysInUse(path));

    // The child says "ready" once it holds the file.
    std::string script = "exec 3<\"$1\"; echo ready; exec sleep 30";
    char* argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), script.data(), const_cast<char*>("sh"),
                    const_cast<char*>(path.c_str()), nullptr};
    platform::ChildProcess child;
    platform::SpawnOptions o;
    o.program = "/bin/sh";
    o.argv = argv;
    o.capture = true;
    REQUIRE(child.start(o) == 0);
    pollfd p{child.outputPipe(), POLLIN, 0};
    REQUIRE(::poll(&p, 1, 10000) == 1);
    CHECK(platform::isFileOpenByUserProcess(path.c_str()));
    CHECK(fuserSaysInUse(path));
    child.terminate();
    pollfd end{child.pidfd(), POLLIN, 0};
    REQUIRE(::poll(&end, 1, 10000) == 1);
    CHECK_FALSE(child.isRunning());
    CHECK_FALSE(platform::isFileOpenByUserProcess(path.c_str()));
    CHECK_FALSE(fuserSaysInUse(path));
    CHECK_FALSE(platform::isFileOpenByUserProcess((dir / "missing").c_str()));
}

TEST_CASE("A read lock keeps out writers that ask for a lock, and readers may share", "[platform][fileuse]") {
    sandbox::TempDir dir;
    const std::string path = dir / "view.txt";
    sandbox::writeText(path, "text");
    int locked = platform::openWithReadLock(path.c_str());
    REQUIRE(locked >= 0);
    // This process counts as a user of the file while the lock is held.
    CHECK(platform::isFileOpenByUserProcess(path.c_str()));

    int writer = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    REQUIRE(writer >= 0);
    struct flock want;
    std::memset(&want, 0, sizeof want);
    want.l_type = F_WRLCK;
    CHECK(::fcntl(writer, F_OFD_SETLK, &want) != 0);
    int reader = platform::openWithReadLock(path.c_str());
    CHECK(reader >= 0);
    ::close(reader);

    ::close(locked);
    CHECK(::fcntl(writer, F_OFD_SETLK, &want) == 0);
    // And now a read lock cannot be had.
    CHECK(platform::openWithReadLock(path.c_str()) < 0);
    ::close(writer);
    CHECK(platform::openWithReadLock((dir / "missing").c_str()) < 0);
}
