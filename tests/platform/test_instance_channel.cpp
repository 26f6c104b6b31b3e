// The instance channel: a message and its one-byte answer between two ends,
// the name taken by one holder at a time (a dead holder's socket replaced,
// two takers at once), connections that send nothing or too much, and a
// peer of another user refused in both directions.
#include <catch2/catch.hpp>

#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/instance_channel.h"
#include "platform/system_clock.h"
#include "sandbox_util.h"

using platform::InstanceChannel;
using platform::InstanceOffer;

namespace {

constexpr const char* kName = "nordal.orvo-re.1234567890";

// The offer runs on a thread of its own; the holder's loop answers until it
// is done or the deadline passes.
struct OfferThread {
    OfferThread(const std::string& folder, std::vector<uint8_t> message, const char* name = kName)
        : bytes(std::move(message)) {
        thread = std::thread([this, folder, name] {
            result = platform::offerToInstance(folder.c_str(), name, bytes.data(), uint32_t(bytes.size()), answer);
            done = true;
        });
    }
    ~OfferThread() {
        if (thread.joinable()) thread.join();
    }
    // Polls the channel until the offer has its outcome.
    bool serve(InstanceChannel& channel, const InstanceChannel::Handler& handler, int timeoutMs = 10000) {
        const uint64_t deadline = tools::tickCount64() + uint64_t(timeoutMs);
        while (!done) {
            if (tools::tickCount64() >= deadline) return false;
            channel.waitForActivity(50);
            channel.poll(handler);
        }
        thread.join();
        return true;
    }
    std::vector<uint8_t> bytes;
    std::thread thread;
    std::atomic<bool> done{false};
    InstanceOffer result = InstanceOffer::Failed;
    uint8_t answer = 0;
};

// A raw client of the channel's socket.
int connectRaw(const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A socket file left behind by a holder that died.
void leaveDeadSocket(const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    REQUIRE(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0);
    ::close(fd);
}

}  // namespace

TEST_CASE("A message reaches the holder and its answer comes back", "[instance_channel]") {
    sandbox::TempDir dir;
    uint8_t answer = 9;
    CHECK(platform::offerToInstance(dir.path().c_str(), kName, "x", 1, answer) == InstanceOffer::NoInstance);
    CHECK(answer == 0);

    InstanceChannel channel;
    REQUIRE(channel.bind(dir.path().c_str(), kName) == InstanceChannel::Bind::Bound);
    CHECK(sandbox::modeOf(dir / kName) == 0600);

    std::vector<std::vector<uint8_t>> seen;
    auto handler = [&](const uint8_t* data, uint32_t size) {
        seen.emplace_back(data, data + size);
        return uint8_t(seen.size() == 1 ? 1 : 0);
    };
    std::vector<uint8_t> big(platform::kInstanceMessageLimit, 0x5A);
    big[0] = 150;
    for (const auto& [message, expected] : std::vector<std::pair<std::vector<uint8_t>, uint8_t>>{
             {{150, 0, 51, 3, 'a', 'b', 'c'}, 1}, {big, 0}}) {
        OfferThread offer(dir.path(), message);
        REQUIRE(offer.serve(channel, handler));
        CHECK(offer.result == InstanceOffer::Answered);
        CHECK(offer.answer == expected);
        CHECK(seen.back() == message);
    }
    CHECK(seen.size() == 2);

    SECTION("a message above the limit is not sent") {
        std::vector<uint8_t> tooBig(platform::kInstanceMessageLimit + 1, 1);
        CHECK(platform::offerToInstance(dir.path().c_str(), kName, tooBig.data(), uint32_t(tooBig.size()), answer) ==
              InstanceOffer::Failed);
        CHECK(channel.poll(handler) == 0);
    }
    SECTION("an oversized message from a client of its own is dropped unanswered") {
        int fd = connectRaw(dir / kName);
        REQUIRE(fd >= 0);
        std::vector<uint8_t> tooBig(platform::kInstanceMessageLimit + 100, 1);
        REQUIRE(::send(fd, tooBig.data(), tooBig.size(), MSG_NOSIGNAL) == ssize_t(tooBig.size()));
        channel.waitForActivity(5000);
        CHECK(channel.poll(handler) == 0);
        uint8_t b;
        CHECK(::recv(fd, &b, 1, 0) == 0);
        ::close(fd);
        CHECK(seen.size() == 2);
    }
    SECTION("a connection that sends nothing is dropped after the time limit") {
        int fd = connectRaw(dir / kName);
        REQUIRE(fd >= 0);
        const uint64_t now = tools::tickCount64();
        CHECK(channel.poll(handler, now) == 0);
        CHECK(channel.pendingCount() == 1);
        CHECK(channel.poll(handler, now + platform::kInstanceTimeoutMs - 1) == 0);
        CHECK(channel.pendingCount() == 1);
        CHECK(channel.poll(handler, now + platform::kInstanceTimeoutMs) == 0);
        CHECK(channel.pendingCount() == 0);
        uint8_t b;
        CHECK(::recv(fd, &b, 1, 0) == 0);
        ::close(fd);
    }
    SECTION("a handler that throws answers 0") {
        OfferThread offer(dir.path(), {150, 0});
        REQUIRE(offer.serve(channel, [](const uint8_t*, uint32_t) -> uint8_t { throw std::runtime_error("x"); }));
        CHECK(offer.result == InstanceOffer::Answered);
        CHECK(offer.answer == 0);
    }
    SECTION("a holder that never answers leaves the offer failed at its time limit") {
        std::vector<uint8_t> message{150, 0};
        const uint64_t start = tools::tickCount64();
        CHECK(platform::offerToInstance(dir.path().c_str(), kName, message.data(), 2, answer, 300) ==
              InstanceOffer::Failed);
        CHECK(tools::tickCount64() - start >= 300);
    }
}

TEST_CASE("One holder at a time; a dead holder's socket is replaced", "[instance_channel]") {
    sandbox::TempDir dir;
    const char* folder = dir.path().c_str();

    SECTION("a live holder keeps the name; closing gives it up") {
        InstanceChannel first, second;
        REQUIRE(first.bind(folder, kName) == InstanceChannel::Bind::Bound);
        CHECK(second.bind(folder, kName) == InstanceChannel::Bind::Taken);
        CHECK_FALSE(second.isBound());
        first.close();
        CHECK_FALSE(sandbox::exists(dir / kName));
        CHECK(second.bind(folder, kName) == InstanceChannel::Bind::Bound);
    }
    SECTION("a socket file without a listener is replaced") {
        leaveDeadSocket(dir / kName);
        uint8_t answer;
        CHECK(platform::offerToInstance(folder, kName, "x", 1, answer) == InstanceOffer::NoInstance);
        InstanceChannel channel;
        CHECK(channel.bind(folder, kName) == InstanceChannel::Bind::Bound);
    }
    SECTION("a file that is no socket is left alone") {
        sandbox::writeText(dir / kName, "keep");
        InstanceChannel channel;
        CHECK(channel.bind(folder, kName) == InstanceChannel::Bind::Failed);
        CHECK(sandbox::readText(dir / kName) == "keep");
    }
    SECTION("closing after another took the name over leaves the other's socket") {
        InstanceChannel first, second;
        REQUIRE(first.bind(folder, kName) == InstanceChannel::Bind::Bound);
        ::unlink((dir / kName).c_str());
        REQUIRE(second.bind(folder, kName) == InstanceChannel::Bind::Bound);
        first.close();
        CHECK(sandbox::exists(dir / kName));
        OfferThread offer(dir.path(), {150, 0});
        REQUIRE(offer.serve(second, [](const uint8_t*, uint32_t) { return uint8_t(7); }));
        CHECK(offer.answer == 7);
    }
    SECTION("names that cannot stand for a socket") {
        InstanceChannel channel;
        const std::string longName(200, 'n');
        for (const char* name : {"", ".", "..", "a/b", longName.c_str()}) {
            INFO(name);
            CHECK_FALSE(platform::isUsableInstanceName(folder, name));
            CHECK(channel.bind(folder, name) == InstanceChannel::Bind::Failed);
        }
    }
}

TEST_CASE("Of two takers at once exactly one binds", "[instance_channel]") {
    sandbox::TempDir dir;
    for (int round = 0; round < 20; ++round) {
        INFO("round " << round);
        if (round % 2) leaveDeadSocket(dir / kName);
        InstanceChannel a, b;
        InstanceChannel::Bind ra = InstanceChannel::Bind::Failed, rb = InstanceChannel::Bind::Failed;
        std::thread ta([&] { ra = a.bind(dir.path().c_str(), kName); });
        std::thread tb([&] { rb = b.bind(dir.path().c_str(), kName); });
        ta.join();
        tb.join();
        CHECK(int(ra == InstanceChannel::Bind::Bound) + int(rb == InstanceChannel::Bind::Bound) == 1);
        CHECK(int(ra == InstanceChannel::Bind::Taken) + int(rb == InstanceChannel::Bind::Taken) == 1);
    }
}

TEST_CASE("The socket folder is the user's private folder in the runtime folder", "[instance_channel]") {
    sandbox::TempDir dir;
    {
        sandbox::EnvGuard runtime("XDG_RUNTIME_DIR", nullptr);
        CHECK(platform::instanceSocketFolder().IsEmpty());
    }
    sandbox::EnvGuard runtime("XDG_RUNTIME_DIR", dir.path());
    SECTION("made private") {
        REQUIRE(::mkdir((dir / "orvo").c_str(), 0755) == 0);
        CHECK(std::string(platform::instanceSocketFolder().c_str()) == dir / "orvo");
        CHECK(sandbox::modeOf(dir / "orvo") == 0700);
    }
    SECTION("a link in its place is refused") {
        REQUIRE(::mkdir((dir / "elsewhere").c_str(), 0700) == 0);
        REQUIRE(::symlink((dir / "elsewhere").c_str(), (dir / "orvo").c_str()) == 0);
        CHECK(platform::instanceSocketFolder().IsEmpty());
    }
}

namespace {

constexpr uid_t kNobody = 65534;

// Runs body in a child process switched to the user nobody; the child's
// exit code is body's result. -1 when the child could not be made so.
int runAsNobody(const std::function<int()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(90);
        ::_exit(body());
    }
    return pid;
}

int waitChild(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST_CASE("A peer of another user is refused both ways", "[instance_channel][processes]") {
    if (::geteuid() != 0) {
        // Switching to another user needs root; CI runs as root.
        if (sandbox::peersRequired()) FAIL("this test needs root to start a peer as another user");
        WARN("skipped: not root");
        return;
    }
    sandbox::TempDir dir;
    // A folder both users may enter, so that only the peer check can refuse.
    REQUIRE(::chmod(dir.path().c_str(), 01777) == 0);
    const std::string folder = dir.path();

    SECTION("an offer to a holder of another user sends nothing") {
        int ready[2], release[2];
        REQUIRE(::pipe(ready) == 0);
        REQUIRE(::pipe(release) == 0);
        pid_t child = runAsNobody([&] {
            ::close(release[1]);
            ::close(ready[0]);
            InstanceChannel channel;
            if (channel.bind(folder.c_str(), kName) != InstanceChannel::Bind::Bound) return 1;
            ::chmod((folder + "/" + kName).c_str(), 0666);
            char c = 'r';
            if (::write(ready[1], &c, 1) != 1) return 2;
            int messages = 0;
            // Serves until the parent lets go; any message that arrives counts.
            for (;;) {
                pollfd fds[2] = {{channel.fd(), POLLIN, 0}, {release[0], POLLIN, 0}};
                ::poll(fds, 2, 10000);
                messages += channel.poll([](const uint8_t*, uint32_t) { return uint8_t(1); });
                if (fds[1].revents) break;
            }
            return messages == 0 ? 0 : 3;
        });
        REQUIRE(child > 0);
        ::close(ready[1]);
        ::close(release[0]);
        char c;
        REQUIRE(::read(ready[0], &c, 1) == 1);
        uint8_t answer = 5;
        CHECK(platform::offerToInstance(folder.c_str(), kName, "\x96\x00", 2, answer) == InstanceOffer::OtherUser);
        CHECK(answer == 0);
        // Nor may this user take the name from the live holder.
        InstanceChannel mine;
        CHECK(mine.bind(folder.c_str(), kName) == InstanceChannel::Bind::Taken);
        ::close(release[1]);
        CHECK(waitChild(child) == 0);
        ::close(ready[0]);
    }
    SECTION("a holder refuses the message of another user") {
        InstanceChannel channel;
        REQUIRE(channel.bind(folder.c_str(), kName) == InstanceChannel::Bind::Bound);
        REQUIRE(::chmod((folder + "/" + kName).c_str(), 0666) == 0);
        // The child skips its own check of the holder: only the holder's
        // check can refuse here.
        const std::string path = folder + "/" + kName;
        pid_t child = runAsNobody([&] {
            int fd = connectRaw(path);
            if (fd < 0) return 1;
            timeval tv{5, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            // The holder may close before the message or after it: a
            // broken link either way, never an answer.
            if (::send(fd, "\x96\x00", 2, MSG_NOSIGNAL) != 2) return errno == EPIPE || errno == ECONNRESET ? 0 : 2;
            uint8_t answer = 0;
            ssize_t n = ::recv(fd, &answer, 1, 0);
            if (n == 1) return 10 + answer;
            return n == 0 || errno == ECONNRESET ? 0 : 3;
        });
        REQUIRE(child > 0);
        int handled = 0;
        int status = -1;
        const uint64_t deadline = tools::tickCount64() + 10000;
        while (tools::tickCount64() < deadline) {
            channel.waitForActivity(50);
            handled += channel.poll([](const uint8_t*, uint32_t) { return uint8_t(1); });
            int s;
            pid_t done = ::waitpid(child, &s, WNOHANG);
            if (done == child) {
                status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
                break;
            }
        }
        CHECK(status == 0);
        CHECK(handled == 0);
    }
}
