// Request round trips over loopback, plain and TLS, with 0 B, 1 KiB and
// 100 KiB of content: the server connection driven by its main-loop step
// ("ours") beside a bare client that writes the same framed request bytes on
// the logged-in socket and reads the answer's bytes back ("peer", the floor).
// Both talk to the loopback server, which echoes the content. Requests per
// second are the items per second; p50 and p99 are round-trip latencies in
// microseconds.
#include <openssl/ssl.h>
#include <stdlib.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_util.h"
#include "core/request.h"
#include "core/request_queue.h"
#include "loopback/loopback_env.h"
#include "loopback/loopback_service.h"
#include "net/server_connection.h"

namespace {

constexpr uint32_t kEchoCode = 31;

using Clock = std::chrono::steady_clock;

// A logged-in connection to an echoing loopback server.
struct World {
    explicit World(bool tls) {
        core::sendMode = 0;
        net::connectionSettings() = net::ConnectionSettings();
        // Without it a TLS write of many records waits for the peer's delayed
        // acknowledgement, for the bare client as much as for ours.
        net::connectionSettings().nagleOff = true;
        loopback::ServerConfig sc;
        std::string host = "127.0.0.1";
        if (tls) {
            const loopback::TestCertificates* certificates = loopback::TestCertificates::get(&problem);
            if (!certificates) return;
            config = std::make_unique<loopback::TempFolder>("orvo-bench-config");
            ::setenv("XDG_CONFIG_HOME", config->path().c_str(), 1);
            if (!loopback::runCommand("mkdir -p '" + config->path() + "/orvo-re' && cp -r '" +
                                      certificates->trustFolder + "' '" + config->path() + "/orvo-re/cert'")) {
                problem = "cannot trust the test authority";
                return;
            }
            sc.certificateFile = certificates->serverCert;
            sc.keyFile = certificates->serverKey;
            net::connectionSettings().tlsRequired = true;
            host = "localhost";
        }
        server = std::make_unique<loopback::LoopbackServer>(sc);
        service = std::make_unique<loopback::LoopbackService>(*server);
        loopback::LoginConfig login;
        loopback::TestUser user;
        user.name = "bench";
        user.password = "bench-pw";
        login.users.push_back(user);
        // The content goes plain, as the bare client writes it.
        login.capabilities = 0;
        service->setLogin(login);
        service->reply(kEchoCode, loopback::Reply());
        server->start();
        net::LoginParameters p;
        p.address = (host + ":" + std::to_string(server->port())).c_str();
        p.database = "bench";
        p.user = "bench";
        p.password = "bench-pw";
        conn = std::make_unique<net::ServerConnection>();
        conn->setLoginParameters(p);
        conn->start();
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (conn->connectionState != net::CS_CONNECTED && conn->connectionState != net::CS_ERROR &&
               Clock::now() < deadline) {
            ++net::mainLoopTick;
            conn->iterate();
        }
        if (conn->connectionState != net::CS_CONNECTED)
            problem = "no login: " + std::string(conn->errorText.c_str());
    }
    ~World() {
        conn.reset();
        service.reset();
        server.reset();
        core::clearRequestQueues();
    }

    std::string problem;
    std::unique_ptr<loopback::TempFolder> config;
    std::unique_ptr<loopback::LoopbackServer> server;
    std::unique_ptr<loopback::LoopbackService> service;
    std::unique_ptr<net::ServerConnection> conn;
};

std::vector<uint8_t> payload(size_t n) {
    std::vector<uint8_t> b(n);
    std::mt19937 gen(uint32_t(n) + 1);
    for (uint8_t& c : b) c = uint8_t(gen());
    return b;
}

// Appends an item head and its data.
void putItem(std::vector<uint8_t>& out, uint8_t tag, const void* data, uint32_t size) {
    uint8_t head[6] = {tag, uint8_t(size), 0, 0, 0, 0};
    size_t headSize = 2;
    if (size > 240) {
        head[0] = 255;
        head[1] = tag;
        std::memcpy(head + 2, &size, 4);
        headSize = 6;
    }
    const size_t at = out.size();
    out.resize(at + headSize + size);
    std::memcpy(out.data() + at, head, headSize);
    if (size) std::memcpy(out.data() + at + headSize, data, size);
}

void report(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.SetItemsProcessed(int64_t(micros.size()));
}

void roundTripOurs(benchmark::State& state, bool tls, size_t size) {
    World world(tls);
    if (!world.problem.empty()) {
        state.SkipWithError(world.problem.c_str());
        return;
    }
    const std::vector<uint8_t> content = payload(size);
    std::vector<double> micros;
    net::ServerConnection& conn = *world.conn;
    for (auto _ : state) {
        const auto start = Clock::now();
        core::Request r;
        r.rq = kEchoCode;
        r.params = content.data();
        r.paramsSize = uint32_t(content.size());
        r.changeState(core::SENDING);
        while (r.state != core::COMPLETE && r.state != core::ERROR_RESULT) {
            ++net::mainLoopTick;
            conn.iterate();
            if (r.state == core::COMPLETE || r.state == core::ERROR_RESULT) break;
            adt::WaitSocket(conn.stream.GetHandle(), adt::WaitRead, 1000);
        }
        if (r.state != core::COMPLETE || r.result.Size() != content.size()) {
            state.SkipWithError("the echo did not come back");
            break;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    report(state, micros);
}

void roundTripFloor(benchmark::State& state, bool tls, size_t size) {
    World world(tls);
    if (!world.problem.empty()) {
        state.SkipWithError(world.problem.c_str());
        return;
    }
    const std::vector<uint8_t> content = payload(size);
    // Item 1 with the request header, item 3 with the content.
    std::vector<uint8_t> request;
    const uint32_t header[5] = {0x7FFFFF00, kEchoCode, 0, 0, 0};
    putItem(request, 1, header, 20);
    putItem(request, 3, content.data(), uint32_t(size));
    // Item 2, the content item when there is content, item 4.
    size_t answer = 46 + 46;
    if (size) answer += (size <= 240 ? 2 : 6) + size;
    std::vector<uint8_t> in(answer);
    const int fd = world.conn->stream.GetHandle();
    SSL* ssl = world.conn->stream.tls ? world.conn->stream.tls->ssl : nullptr;
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = Clock::now();
        bool ok = ssl ? SSL_write(ssl, request.data(), int(request.size())) == int(request.size())
                      : ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size());
        size_t got = 0;
        while (ok && got < answer) {
            long n = ssl ? SSL_read(ssl, in.data() + got, int(answer - got))
                         : long(::recv(fd, in.data() + got, answer - got, 0));
            if (n <= 0) ok = false;
            else got += size_t(n);
        }
        if (!ok) {
            state.SkipWithError("the echo did not come back");
            break;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    report(state, micros);
}

struct Registration {
    Registration() {
        struct Size {
            const char* name;
            size_t bytes;
        };
        for (bool tls : {false, true}) {
            for (Size s : {Size{"0B", 0}, Size{"1KiB", 1024}, Size{"100KiB", 102400}}) {
                std::string base = std::string("roundtrip_") + (tls ? "tls_" : "plain_") + s.name;
                benchmark::RegisterBenchmark((base + "/ours").c_str(), roundTripOurs, tls, s.bytes)
                    ->UseRealTime()
                    ->MinTime(0.5);
                benchmark::RegisterBenchmark((base + "/peer").c_str(), roundTripFloor, tls, s.bytes)
                    ->UseRealTime()
                    ->MinTime(0.5);
            }
        }
    }
} registration;

}  // namespace

ORVO_BENCH_MAIN()
