// Messages between instances: the private folder, listeners in child
// processes answering as told, stale sockets, peers of another user and
// malformed messages.
#include <catch2/catch.hpp>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/instance_channel.h"

using namespace platform;

namespace {

// Points XDG_RUNTIME_DIR at a fresh folder for the test and back afterwards.
class RuntimeDir {
public:
    RuntimeDir() {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        _had = old != nullptr;
        if (old) _old = old;
        char dir[] = "/tmp/orvo-runtime-XXXXXX";
        REQUIRE(mkdtemp(dir));
        _dir = dir;
        setenv("XDG_RUNTIME_DIR", _dir.c_str(), 1);
    }
    ~RuntimeDir() {
        _had ? setenv("XDG_RUNTIME_DIR", _old.c_str(), 1) : unsetenv("XDG_RUNTIME_DIR");
        std::string cmd = "rm -rf '" + _dir + "'";
        (void)std::system(cmd.c_str());
    }
    const std::string& dir() const { return _dir; }

private:
    std::string _dir, _old;
    bool _had = false;
};

// A listener in a child process: answers every message with reply and
// reports "kind:bytes" of each on a pipe; ends after `messages` messages
// or five seconds.
class ChildListener {
public:
    ChildListener(const std::string& className, uint8_t reply, int messages = 1) {
        int ready[2], report[2];
        REQUIRE(pipe(ready) == 0);
        REQUIRE(pipe(report) == 0);
        _pid = fork();
        REQUIRE(_pid >= 0);
        if (_pid == 0) {
            ::close(ready[0]);
            ::close(report[0]);
            InstanceChannel channel;
            const char c = channel.listen(className) ? 'r' : 'f';
            (void)!write(ready[1], &c, 1);
            int seen = 0;
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (seen < messages && std::chrono::steady_clock::now() < end) {
                seen += channel.serve([&](uint32_t kind, const std::string& bytes) {
                    const std::string line = std::to_string(kind) + ":" + bytes + "\n";
                    (void)!write(report[1], line.data(), line.size());
                    return reply;
                });
                usleep(2000);
            }
            _exit(0);
        }
        ::close(ready[1]);
        ::close(report[1]);
        char c = 0;
        REQUIRE(read(ready[0], &c, 1) == 1);
        ::close(ready[0]);
        REQUIRE(c == 'r');
        _report = report[0];
    }
    ~ChildListener() {
        kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
        ::close(_report);
    }
    // What the child received, once it ended.
    std::string received() {
        waitpid(_pid, nullptr, 0);
        std::string s;
        char buf[256];
        ssize_t n;
        while ((n = read(_report, buf, sizeof buf)) > 0) s.append(buf, size_t(n));
        return s;
    }
    pid_t pid() const { return _pid; }

private:
    pid_t _pid = -1;
    int _report = -1;
};

}  // namespace

TEST_CASE("The channel folder is private to the user", "[platform][instance]") {
    RuntimeDir runtime;
    std::string error;
    const std::string folder = instanceChannelFolder(&error);
    REQUIRE(folder == runtime.dir() + "/orvo");
    struct stat st{};
    REQUIRE(stat(folder.c_str(), &st) == 0);
    CHECK((st.st_mode & 0777) == 0700);
    chmod(folder.c_str(), 0755);
    CHECK(instanceChannelFolder(&error).empty());
    CHECK(error.find("not a private folder") != std::string::npos);
}

TEST_CASE("Class names become safe socket names", "[platform][instance]") {
    CHECK(instanceClassName("nordal.orvo-re") == "nordal.orvo-re");
    CHECK(instanceClassName("a/../b c") == "a_.._b_c");
    CHECK(instanceClassName("") == "instance");
}

TEST_CASE("A message reaches the instances of the class by their answers", "[platform][instance]") {
    RuntimeDir runtime;
    const std::string message = std::string("\x96\x00\x01\x03", 4) + "abc";

    SECTION("an answer of 2 stops the walk and counts as taken") {
        ChildListener first("orvo-test", InstanceReplyTakenStop);
        CHECK(sendToInstances("orvo-test", 0, message.data(), message.size()));
        CHECK(first.received() == "0:" + message + "\n");
    }
    SECTION("0 goes on, 1 is taken and goes on") {
        ChildListener a("orvo-test", InstanceReplyNotMine);
        ChildListener b("orvo-test", InstanceReplyTaken);
        CHECK(sendToInstances("orvo-test", 1, "x", 1));
        CHECK(a.received() == "1:x\n");
        CHECK(b.received() == "1:x\n");
    }
    SECTION("nobody taking it is not taken; other classes are not asked") {
        ChildListener a("orvo-test", InstanceReplyNotMine);
        ChildListener other("other-class", InstanceReplyTakenStop);
        CHECK(!sendToInstances("orvo-test", 1, "y", 1));
        CHECK(a.received() == "1:y\n");
        kill(other.pid(), SIGTERM);
        CHECK(other.received().empty());
    }
    SECTION("a listener in this process is not asked by itself") {
        InstanceChannel own;
        REQUIRE(own.listen("orvo-test"));
        CHECK(!sendToInstances("orvo-test", 1, "z", 1));
    }
}

TEST_CASE("A socket nobody listens on any more is removed", "[platform][instance]") {
    RuntimeDir runtime;
    const std::string folder = instanceChannelFolder();
    const std::string stale = folder + "/orvo-test.999999";
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, stale.c_str());
        REQUIRE(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0);
        close(fd);
    }
    REQUIRE(access(stale.c_str(), F_OK) == 0);
    CHECK(!sendToInstances("orvo-test", 0, "x", 1));
    CHECK(access(stale.c_str(), F_OK) != 0);

    SECTION("listening replaces a stale socket of our own name") {
        const std::string mine = folder + "/orvo-test." + std::to_string(getpid());
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, mine.c_str());
        REQUIRE(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0);
        close(fd);
        InstanceChannel channel;
        CHECK(channel.listen("orvo-test"));
        CHECK(channel.path() == mine);
        channel.close();
        CHECK(access(mine.c_str(), F_OK) != 0);
    }
}

TEST_CASE("Malformed and oversized messages get no answer", "[platform][instance]") {
    RuntimeDir runtime;
    InstanceChannel channel;
    REQUIRE(channel.listen("orvo-test"));
    int handled = 0;
    auto handler = [&](uint32_t, const std::string&) {
        ++handled;
        return uint8_t(InstanceReplyTaken);
    };
    auto connectRaw = [&] {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, channel.path().c_str());
        REQUIRE(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0);
        return fd;
    };
    // A size above the limit.
    int fd = connectRaw();
    const unsigned char big[8] = {0, 0, 0, 0, 0, 0, 0x20, 0};
    REQUIRE(write(fd, big, 8) == 8);
    CHECK(channel.serve(handler, 200) == 0);
    char reply;
    CHECK(read(fd, &reply, 1) == 0);
    close(fd);
    // A message that stops short.
    fd = connectRaw();
    const unsigned char shortHead[8] = {0, 0, 0, 0, 10, 0, 0, 0};
    REQUIRE(write(fd, shortHead, 8) == 8);
    REQUIRE(write(fd, "abc", 3) == 3);
    const auto t0 = std::chrono::steady_clock::now();
    CHECK(channel.serve(handler, 200) == 0);
    CHECK(std::chrono::steady_clock::now() - t0 < std::chrono::seconds(2));
    close(fd);
    CHECK(handled == 0);
}

TEST_CASE("Peers of another user are refused both ways", "[platform][instance]") {
    if (geteuid() != 0) {
        WARN("needs root to switch a child to another user");
        return;
    }
    RuntimeDir runtime;
    const uid_t nobody = 65534;
    SECTION("a listener of another user is not told anything") {
        // Bound by us in our folder, listening as the other user: peers see
        // the credentials of the listen call.
        const std::string path = instanceChannelFolder() + "/orvo-test.999998";
        int ready[2];
        REQUIRE(pipe(ready) == 0);
        const pid_t pid = fork();
        REQUIRE(pid >= 0);
        if (pid == 0) {
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            std::strcpy(a.sun_path, path.c_str());
            if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) _exit(2);
            if (setgid(nobody) != 0 || setuid(nobody) != 0 || listen(fd, 4) != 0) _exit(3);
            (void)!write(ready[1], "r", 1);
            const int peer = accept(fd, nullptr, nullptr);
            char buf[64];
            // Whatever arrives counts against the sender.
            const ssize_t n = peer >= 0 ? read(peer, buf, sizeof buf) : -1;
            _exit(n > 0 ? 4 : 0);
        }
        char c;
        REQUIRE(read(ready[0], &c, 1) == 1);
        CHECK(!sendToInstances("orvo-test", 0, "secret", 6, 500));
        int status = -1;
        waitpid(pid, &status, 0);
        REQUIRE(WIFEXITED(status));
        CHECK(WEXITSTATUS(status) == 0);
        close(ready[0]);
        close(ready[1]);
    }
    SECTION("a sender of another user gets no answer") {
        InstanceChannel channel;
        REQUIRE(channel.listen("orvo-test"));
        // Let the other user reach the socket; the folders stay closed to
        // listing but may be passed through.
        const std::string folder = instanceChannelFolder();
        chmod(runtime.dir().c_str(), 0711);
        chmod(folder.c_str(), 0711);
        chmod(channel.path().c_str(), 0666);
        const pid_t pid = fork();
        REQUIRE(pid >= 0);
        if (pid == 0) {
            if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(2);
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            std::strcpy(a.sun_path, channel.path().c_str());
            if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) _exit(3);
            const unsigned char head[9] = {0, 0, 0, 0, 1, 0, 0, 0, 'x'};
            if (write(fd, head, 9) != 9) _exit(4);
            char reply;
            _exit(read(fd, &reply, 1) <= 0 ? 0 : 5);
        }
        int handled = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int status = -1;
        while (std::chrono::steady_clock::now() < end) {
            handled += channel.serve([](uint32_t, const std::string&) { return uint8_t(InstanceReplyTaken); }, 500);
            if (waitpid(pid, &status, WNOHANG) == pid) break;
            usleep(2000);
        }
        chmod(folder.c_str(), 0700);
        CHECK(handled == 0);
        REQUIRE(WIFEXITED(status));
        CHECK(WEXITSTATUS(status) == 0);
    }
}
