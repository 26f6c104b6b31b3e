#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <catch2/catch.hpp>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "adt/adt_socket.h"
#include "adt/adt_tagged.h"
#include "adt/adt_thread.h"
#include "log_capture.h"

using adt::IOVector;
using adt::ServerSocket;
using adt::Socket;
using adt::SocketAddress;
using adt::SocketException;
using adt::SocketStream;

namespace {

using Clock = std::chrono::steady_clock;

long msSince(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

SocketAddress loopback(uint16_t port) {
    SocketAddress a;
    a.address = htonl(INADDR_LOOPBACK);
    a.port = port;
    return a;
}

// A listening socket on a free loopback port.
struct Listener {
    ServerSocket server;
    uint16_t port = 0;
    Listener() {
        server.Open();
        server.Bind(loopback(0));
        server.Listen();
        SocketAddress local;
        server.GetLocalEndPoint(&local);
        port = local.port;
    }
};

// Two connected ends over loopback.
template <class S>
struct Pair {
    Listener listener;
    S client;
    S server;
    Pair() {
        client.Open();
        client.Connect(loopback(listener.port), 2000);
        REQUIRE(listener.server.Accept(server, nullptr, 2000));
    }
};

std::string exceptionText(const std::function<void()>& f, int* code = nullptr) {
    try {
        f();
    } catch (const SocketException& e) {
        if (code) *code = e.errorCode();
        return e.what();
    } catch (const std::exception& e) {
        return std::string("other: ") + e.what();
    }
    return "no exception";
}

std::string addressText(uint16_t port) {
    return "{family:2,addr:" + std::to_string(htonl(INADDR_LOOPBACK)) + ",port:" + std::to_string(port) + "}";
}

// Records every system send the socket makes.
struct SendRecorder {
    struct Call {
        bool gather;
        std::vector<uint32_t> sizes;
        bool operator==(const Call& o) const { return gather == o.gather && sizes == o.sizes; }
    };
    std::mutex lock;
    std::vector<Call> calls;

    SendRecorder() { Socket::SetSendObserver(&observe, this); }
    ~SendRecorder() { Socket::SetSendObserver(nullptr, nullptr); }
    static void observe(void* context, bool gather, const IOVector* pieces, int count) {
        auto* self = static_cast<SendRecorder*>(context);
        Call c{gather, {}};
        for (int i = 0; i < count; ++i) c.sizes.push_back(pieces[i].size);
        std::lock_guard<std::mutex> g(self->lock);
        self->calls.push_back(c);
    }
};

std::string describe(const std::vector<SendRecorder::Call>& calls) {
    std::string s;
    for (const auto& c : calls) {
        s += c.gather ? "gather(" : "send(";
        for (size_t i = 0; i < c.sizes.size(); ++i) s += (i ? "," : "") + std::to_string(c.sizes[i]);
        s += ") ";
    }
    return s;
}

// Reads everything until the peer closes, on its own thread.
struct Drain {
    std::string received;
    std::thread thread;
    Drain(Socket& s, int delayMs = 0)
        : thread([this, &s, delayMs] {
              if (delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
              char buffer[65536];
              for (;;) {
                  uint32_t n = s.Recv(buffer, sizeof buffer);
                  if (n == 0) break;
                  received.append(buffer, n);
              }
          }) {}
    std::string finish() {
        thread.join();
        return received;
    }
};

std::string socketPattern(size_t size, int seed) {
    std::string s(size, 0);
    for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 31 + seed * 7 + (i >> 8)) & 0xFF);
    return s;
}

// The decimal number between prefix and suffix in text; -1 when absent.
long numberBetween(const std::string& text, const std::string& prefix, const std::string& suffix) {
    size_t at = text.find(prefix);
    if (at == std::string::npos) return -1;
    size_t digits = at + prefix.size(), end = digits;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end == digits || text.compare(end, suffix.size(), suffix) != 0) return -1;
    return std::stol(text.substr(digits, end - digits));
}

class BodyThread : public adt::Thread {
public:
    std::function<void()> body;
    std::atomic<bool> entered{false};
    std::atomic<bool> diedByStop{false};
    void Execute() override {
        entered = true;
        try {
            body();
        } catch (adt::ThreadDeath&) {
            diedByStop = true;
            throw;
        }
    }
};

}  // namespace

TEST_CASE("Socket error texts come from the WinSock table, by errno", "[socket]") {
    struct Case {
        int errnoValue;
        int code;
        const char* text;
    };
    const Case cases[] = {
        {ECONNREFUSED, 10061, "Connection refused"},         {ECONNRESET, 10054, "Connection reset by peer"},
        {ETIMEDOUT, 10060, "Connection timed out"},          {EADDRINUSE, 10048, "Address already in use"},
        {ENOTCONN, 10057, "Socket is not connected"},        {EHOSTUNREACH, 10065, "No route to host"},
        {EAGAIN, 10035, "Resource temporarily unavailable"}, {EINVAL, 10022, "Invalid argument"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.errnoValue);
        CHECK(adt::SocketErrorFromErrno(c.errnoValue) == c.code);
        int code = 0;
        CHECK(exceptionText([&] { adt::ThrowSocketError("recv(handle=5,len=10)", c.code); }, &code) ==
              std::string("recv(handle=5,len=10) ") + c.text);
        CHECK(code == c.code);
    }
    int code = 0;
    CHECK(exceptionText([] { adt::ThrowSocketError("listen(handle=7)", 12345); }, &code) ==
          "listen(handle=7) Неизвестная ошибка сокета, код=12345");
    CHECK(code == 12345);
    // An empty call text leaves no leading blank.
    CHECK(exceptionText([] { adt::ThrowSocketError("", 10061); }) == "Connection refused");
    CHECK(adt::SocketErrorText(11001) == std::string("Host not found"));
    CHECK(adt::SocketErrorText(10000) == nullptr);
}

TEST_CASE("Host names and addresses with ports", "[socket]") {
    struct Case {
        const char* text;
        const char* address;
        uint16_t port;
    };
    const Case cases[] = {
        {"127.0.0.1:7000", "127.0.0.1", 7000},  {"127.0.0.1", "127.0.0.1", 0},
        {"127.0.0.1:", "127.0.0.1", 0},         {"10.1.2.3:65535", "10.1.2.3", 65535},
        {"localhost:80", "127.0.0.1", 80},      {"1.2.3:5", "1.2.0.3", 5},
        {"127.0.0.1:7000x", "127.0.0.1", 7000},
    };
    for (const Case& c : cases) {
        CAPTURE(c.text);
        SocketAddress a;
        a.port = 1;
        adt::GetSocketAddress(c.text, &a);
        CHECK(std::string(adt::HostAddressText(a.address).c_str()) == c.address);
        CHECK(a.port == c.port);
    }
    CHECK(adt::HostAddress("192.168.10.20") == inet_addr("192.168.10.20"));
    CHECK(std::string(adt::HostAddressText(htonl(0xC0A80A14)).c_str()) == "192.168.10.20");

    // The resolver is not asked: names with an empty label fail locally.
    int code = -1;
    CHECK(exceptionText([] { adt::HostAddress("no-such..host"); }, &code) ==
          "Хост с именем \"no-such..host\" не найден");
    CHECK(code == 0);
    CHECK_THROWS_AS(adt::HostAddress("no-such..host"), adt::HostNotFoundSocketException);
    SocketAddress a;
    CHECK(exceptionText([&] { adt::GetSocketAddress("no-such..host:80", &a); }) ==
          "Хост с именем \"no-such..host\" не найден");
    // Four numbers that are no address are no host either.
    CHECK(exceptionText([] { adt::HostAddress("300.1.1.1"); }) == "Хост с именем \"300.1.1.1\" не найден");
    CHECK(exceptionText([] { adt::HostAddress("1..2.3"); }) == "Хост с именем \"1..2.3\" не найден");
    // A port outside 0..65535 would silently name another one.
    CHECK(exceptionText([&] { adt::GetSocketAddress("127.0.0.1:70000", &a); }, &code) ==
          "port(70000) Invalid argument");
    CHECK(code == 10022);
    CHECK_THROWS_WITH(adt::GetSocketAddress(nullptr, &a), Catch::Contains("host_name"));
    CHECK_THROWS_WITH(adt::GetSocketAddress("x", nullptr), Catch::Contains("addr"));
}

TEST_CASE("A refused connection throws at once with the connect text", "[socket]") {
    uint16_t port;
    {
        Listener l;
        port = l.port;
    }
    Socket s;
    s.Open();
    int code = 0;
    auto start = Clock::now();
    std::string text = exceptionText([&] { s.Connect(loopback(port), 5000); }, &code);
    // Well inside the 5 s time-out, with room for a loaded sanitizer run.
    CHECK(msSince(start) < 3000);
    CHECK(text == "connect(handle=" + std::to_string(s.GetHandle()) + ",addr=" + addressText(port) +
                      ") Connection refused");
    CHECK(code == 10061);
    // The socket stays as it was.
    CHECK(s.IsOpen());
}

TEST_CASE("A connection nobody answers times out with 10060", "[socket]") {
    // A listener with a backlog of 0 takes one connection into its queue
    // and drops the SYNs of every later one.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    REQUIRE(::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0);
    REQUIRE(::listen(fd, 0) == 0);
    socklen_t len = sizeof sa;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    uint16_t port = ntohs(sa.sin_port);
    Socket first;
    first.Open();
    first.Connect(loopback(port), 2000);

    Socket s;
    s.Open();
    int code = 0;
    auto start = Clock::now();
    std::string text = exceptionText([&] { s.Connect(loopback(port), 700); }, &code);
    long took = msSince(start);
    CHECK(text == "connect(handle=" + std::to_string(s.GetHandle()) + ",addr=" + addressText(port) +
                      ") Connection timed out");
    CHECK(code == 10060);
    CHECK(took >= 650);
    CHECK(took < 5000);
    ::close(fd);
}

TEST_CASE("Gathered sends are split into pieces of at most 32 KiB and 16 pieces", "[socket]") {
    using Call = SendRecorder::Call;
    struct Case {
        const char* name;
        std::vector<uint32_t> pieces;
        std::vector<Call> calls;
    };
    std::vector<uint32_t> seventeen(17, 10);
    const Case cases[] = {
        {"small, small, large", {4000, 6, 50000}, {{true, {4000, 6}}, {false, {32768}}, {false, {17232}}}},
        {"empty, large", {0, 40000}, {{false, {32768}}, {false, {7232}}}},
        {"seventeen small", seventeen, {{true, std::vector<uint32_t>(16, 10)}, {false, {10}}}},
        {"mixed with an empty piece",
         {100, 0, 200, 40000, 300},
         {{true, {100, 200}}, {false, {32768}}, {false, {7232}}, {false, {300}}}},
        {"exactly the limit", {32768, 32768}, {{true, {32768, 32768}}}},
        {"one piece", {5}, {{false, {5}}}},
        {"only empty pieces", {0, 0}, {}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        Pair<Socket> pair;
        Drain drain(pair.server);
        std::string expected;
        std::vector<std::string> data;
        for (size_t i = 0; i < c.pieces.size(); ++i)
            data.push_back(socketPattern(c.pieces[i], static_cast<int>(i)));
        std::vector<IOVector> vector;
        for (const auto& d : data) {
            vector.push_back(IOVector{static_cast<uint32_t>(d.size()), d.data()});
            expected += d;
        }
        std::vector<Call> calls;
        {
            SendRecorder recorder;
            pair.client.SendVector(vector.data(), static_cast<int>(vector.size()));
            std::lock_guard<std::mutex> g(recorder.lock);
            calls = recorder.calls;
        }
        pair.client.Shutdown();
        CHECK(describe(calls) == describe(c.calls));
        // And the peer got every byte, in order.
        CHECK(drain.finish() == expected);
    }
}

TEST_CASE("Slow sends are reported in the log", "[socket]") {
    Pair<Socket> pair;
    LogCapture log;

    SECTION("a fast send says nothing") {
        Drain drain(pair.server);
        std::string data = socketPattern(1 << 20, 2);
        pair.client.Send(data.data(), static_cast<uint32_t>(data.size()));
        pair.client.Shutdown();
        CHECK(drain.finish() == data);
        CHECK(log.count("!net") == 0);
    }

    // A small send buffer and a reader that starts late keep the sender
    // waiting once the receiver's buffer is full.
    int small = 4096;
    ::setsockopt(pair.client.GetHandle(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);

    // The data is made before the reader's clock starts, and the reader
    // waits a full second, so that a loaded machine still leaves the sender
    // waiting well over the 650 ms checked.
    SECTION("plain send") {
        std::string data = socketPattern(1 << 20, 1);
        Drain drain(pair.server, 1000);
        pair.client.Send(data.data(), static_cast<uint32_t>(data.size()));
        pair.client.Shutdown();
        CHECK(drain.finish() == data);
        // The progress line names a whole number of pieces sent so far.
        const std::string all = log.all();
        long sent = numberBetween(all, "WARN !net Socket::Send transfered ", " of 1048576\r\n");
        CHECK(sent % 32768 == 0);
        CHECK(sent > 0);
        CHECK(sent < (1u << 20));
        CHECK(numberBetween(all, "WARN !net Socket::Send time: ", " size: 1048576\r\n") >= 650);
        CHECK(log.count("!net Socket::Send time: ") == 1);
    }
    SECTION("gather send") {
        std::string piece = socketPattern(32768, 3);
        std::vector<IOVector> vector(16, IOVector{32768, piece.data()});
        Drain drain(pair.server, 1000);
        pair.client.SendVector(vector.data(), 16);
        pair.client.Shutdown();
        CHECK(drain.finish().size() == 16 * 32768);
        CHECK(numberBetween(log.all(), "WARN !net WSASend time: ", " size: 524288\r\n") >= 650);
        CHECK(log.count("!net Socket::Send") == 0);
    }
}

TEST_CASE("Receiving: data, time-out and a closed peer", "[socket]") {
    Pair<Socket> pair;
    char buffer[64];
    pair.server.SetTimeout(150);
    auto start = Clock::now();
    CHECK(pair.server.Recv(buffer, sizeof buffer) == 0);
    long took = msSince(start);
    CHECK(took >= 140);
    CHECK(took < 3000);
    CHECK_FALSE(pair.server.WaitForRead(50));

    pair.client.Send("hello", 5);
    CHECK(pair.server.WaitForRead(1000));
    CHECK(pair.server.Recv(buffer, sizeof buffer) == 5);
    CHECK(std::memcmp(buffer, "hello", 5) == 0);

    // A handle in non-blocking mode waits all the same.
    ::fcntl(pair.server.GetHandle(), F_SETFL, ::fcntl(pair.server.GetHandle(), F_GETFL) | O_NONBLOCK);
    start = Clock::now();
    CHECK(pair.server.Recv(buffer, sizeof buffer) == 0);
    CHECK(msSince(start) >= 140);

    pair.client.Shutdown();
    pair.server.SetTimeout(Socket::kNoTimeout);
    CHECK(pair.server.WaitForRead(1000));
    CHECK(pair.server.Recv(buffer, sizeof buffer) == 0);

    // Shutting down a socket that never connected does nothing.
    Socket lone;
    lone.Open();
    CHECK_NOTHROW(lone.Shutdown());
}

TEST_CASE("Sending to a peer that reset the connection throws, never SIGPIPE", "[socket]") {
    Pair<Socket> pair;
    linger hard{1, 0};
    ::setsockopt(pair.server.GetHandle(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    pair.server.Close();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string data = socketPattern(100000, 3);
    int code = 0;
    std::string text =
        exceptionText([&] { pair.client.Send(data.data(), static_cast<uint32_t>(data.size())); }, &code);
    CHECK(text.rfind("send(handle=" + std::to_string(pair.client.GetHandle()) + ",sendSize=", 0) == 0);
    CHECK(code == 10054);
    CHECK(text.find(" Connection reset by peer") != std::string::npos);
}

TEST_CASE("Accepting, end points and misuse", "[socket]") {
    Listener l;
    Socket client;
    // Nothing waiting: the client is left as it was.
    CHECK_FALSE(l.server.Accept(client, nullptr, 100));
    CHECK_FALSE(client.IsOpen());

    Socket other;
    other.Open();
    other.Connect(loopback(l.port), 2000);
    client.Open();
    int old = client.GetHandle();
    SocketAddress from;
    REQUIRE(l.server.Accept(client, &from, 2000));
    CHECK(client.GetHandle() != old);
    SocketAddress otherLocal, clientRemote, clientLocal;
    other.GetLocalEndPoint(&otherLocal);
    client.GetRemoteEndPoint(&clientRemote);
    client.GetLocalEndPoint(&clientLocal);
    CHECK(from.port == otherLocal.port);
    CHECK(clientRemote.port == otherLocal.port);
    CHECK(clientRemote.address == htonl(INADDR_LOOPBACK));
    CHECK(clientLocal.port == l.port);

    Socket closed;
    char b[4];
    CHECK_THROWS_WITH(closed.Recv(b, 4), Catch::Contains("IsOpen()"));
    CHECK_THROWS_WITH(closed.Send(b, 4), Catch::Contains("IsOpen()"));
    CHECK_THROWS_WITH(adt::WaitSocket(-1, adt::WaitRead, 10), Catch::Contains("handle"));
    CHECK_THROWS_WITH(client.GetLocalEndPoint(nullptr), Catch::Contains("address"));
    SocketStream stream;
    CHECK_THROWS_WITH(stream.Write(b, 4), Catch::Contains("IsOpen()"));
    CHECK_THROWS_WITH(stream.Available(), Catch::Contains("IsOpen()"));
}

TEST_CASE("Tagged items travel over a socket stream", "[socket]") {
    Pair<SocketStream> pair;
    std::string big = socketPattern(200000, 4);
    std::thread writer([&] {
        adt::StreamTaggedWriter w(&pair.client);
        w.PutInt32(1, 42);
        w.PutString(2, adt::LongString("привет"));
        w.PutRaw(3, big.data(), static_cast<uint32_t>(big.size()));
        w.Flush();
        pair.client.Shutdown();
    });
    adt::StreamTaggedReader r(&pair.server);
    CHECK(r.NextTag() == 1);
    CHECK(r.GetInt32() == 42);
    CHECK(r.NextTag() == 2);
    adt::LongString text;
    r.GetString(text);
    CHECK(text == "привет");
    CHECK(r.NextTag() == 3);
    adt::MemoryBuffer data;
    r.GetBuffer(data);
    writer.join();
    CHECK(std::string(data.Chars(), data.Size()) == big);
    CHECK(r.NextTag() == 0);

    Pair<SocketStream> second;
    second.client.Write("abc", 3);
    REQUIRE(second.server.WaitForRead(1000));
    CHECK(second.server.Available() == 3);
}

namespace {

// A listener whose queue is full: it never answers another connect.
struct SilentListener {
    int fd;
    uint16_t port = 0;
    Socket filler;
    SilentListener() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        REQUIRE(::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0);
        REQUIRE(::listen(fd, 0) == 0);
        socklen_t len = sizeof sa;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
        port = ntohs(sa.sin_port);
        filler.Open();
        filler.Connect(loopback(port), 2000);
    }
    ~SilentListener() { ::close(fd); }
};

// Runs body on a worker thread, asks the thread to stop once the body is
// waiting, and checks that it ended through the stop. Waits are sliced at
// 500 ms; the bound leaves room for a loaded sanitizer run and still tells a
// stop that was heard from one that never was.
void checkStopsSoon(const std::function<void()>& body) {
    BodyThread t;
    t.body = body;
    t.Start();
    auto entering = Clock::now();
    while (!t.entered && msSince(entering) < 10000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    REQUIRE(t.entered);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    CHECK(t.GetState() != adt::Thread::FINISHED);
    auto start = Clock::now();
    t.RequestStop();
    while (t.GetState() != adt::Thread::FINISHED && msSince(start) < 20000)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    long took = msSince(start);
    CHECK(took < 5000);
    CHECK(t.diedByStop.load());
}

}  // namespace

TEST_CASE("A receive without time-out ends soon after a stop request", "[socket][thread]") {
    Pair<Socket> pair;
    checkStopsSoon([&] {
        char b[16];
        pair.server.Recv(b, sizeof b);
    });
}

TEST_CASE("A connect nobody answers ends soon after a stop request", "[socket][thread]") {
    SilentListener silent;
    checkStopsSoon([&] {
        Socket s;
        s.Open();
        s.Connect(loopback(silent.port), 10000);
    });
}

TEST_CASE("Waiting for a connect in progress ends soon after a stop request", "[socket][thread]") {
    SilentListener silent;
    checkStopsSoon([&] {
        Socket s;
        s.Attach(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(silent.port);
        ::connect(s.GetHandle(), reinterpret_cast<sockaddr*>(&to), sizeof to);
        s.WaitForConnect(10000);
    });
}

TEST_CASE("A send to a peer that does not read ends soon after a stop request", "[socket][thread]") {
    Pair<Socket> pair;
    std::string data = socketPattern(16 << 20, 5);
    checkStopsSoon([&] { pair.client.Send(data.data(), static_cast<uint32_t>(data.size())); });
}

TEST_CASE("A gather send to a peer that does not read ends soon after a stop request", "[socket][thread]") {
    Pair<Socket> pair;
    std::string data = socketPattern(30000, 6);
    std::vector<IOVector> v(16, IOVector{30000, data.data()});
    checkStopsSoon([&] {
        for (;;) pair.client.SendVector(v.data(), 16);
    });
}

TEST_CASE("An accept ends soon after a stop request", "[socket][thread]") {
    Listener l;
    checkStopsSoon([&] {
        Socket c;
        l.server.Accept(c, nullptr, 10000);
    });
}
