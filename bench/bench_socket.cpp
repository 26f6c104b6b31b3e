// The tagged stream over a loopback socket against raw send and recv of the
// same bytes: throughput of 1 MiB records and the round trip of a 64-byte
// request and its 64-byte answer. Our sends go out in pieces of at most
// 32 KiB; the second record case gives the raw peer the same pieces, to
// show what the pieces cost by themselves.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "adt/adt_socket.h"
#include "adt/adt_tagged.h"
#include "bench_util.h"

namespace {

constexpr uint32_t kRecord = 1 << 20;
constexpr int kRecordsPerRound = 16;
constexpr uint32_t kHeadSize = 6;  // long item head: 255, tag, 32-bit size
constexpr uint32_t kSmall = 64;
constexpr uint32_t kSmallWire = kSmall + 2;

// Two connected ends over loopback.
struct Pair {
    adt::SocketStream client;
    adt::SocketStream server;
    Pair() {
        adt::ServerSocket listener;
        listener.Open();
        adt::SocketAddress a;
        a.address = htonl(INADDR_LOOPBACK);
        a.port = 0;
        listener.Bind(a);
        listener.Listen();
        listener.GetLocalEndPoint(&a);
        client.Open();
        client.Connect(a, 5000);
        listener.Accept(server, nullptr, 5000);
    }
};

void sendAll(int fd, const void* data, size_t size, int flags = 0) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL | flags);
        if (n <= 0) return;
        p += n;
        size -= static_cast<size_t>(n);
    }
}

bool recvAll(int fd, void* data, size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        ssize_t n = ::recv(fd, p, size, 0);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// ------------------------------------------------------------ large records

void recordsOurs(benchmark::State& state) {
    Pair pair;
    std::thread reader([&] {
        adt::StreamTaggedReader r(&pair.server);
        adt::MemoryBuffer data;
        int n = 0;
        try {
            while (r.NextTag() != 0) {
                r.GetBuffer(data);
                if (++n % kRecordsPerRound == 0) pair.server.Write("k", 1);
            }
        } catch (const std::exception&) {
        }
    });
    std::vector<uint8_t> record(kRecord, 7);
    {
        adt::StreamTaggedWriter w(&pair.client);
        char ack;
        for (auto _ : state) {
            for (int i = 0; i < kRecordsPerRound; ++i) w.PutRaw(1, record.data(), kRecord);
            w.Flush();
            pair.client.Recv(&ack, 1);
        }
    }
    pair.client.Shutdown();
    reader.join();
    state.SetBytesProcessed(state.iterations() * kRecordsPerRound * int64_t(kRecord + kHeadSize));
}

// pieces: 0 sends each record whole, else in pieces of that size (each but
// the last of a record marked as followed by more, as ours are).
void recordsPeer(benchmark::State& state, size_t pieces) {
    Pair pair;
    const int fd = pair.client.GetHandle(), peer = pair.server.GetHandle();
    std::thread reader([&] {
        std::vector<uint8_t> data(kRecord + kHeadSize);
        int n = 0;
        while (recvAll(peer, data.data(), data.size()))
            if (++n % kRecordsPerRound == 0) sendAll(peer, "k", 1);
    });
    std::vector<uint8_t> record(kRecord + kHeadSize, 7);
    record[0] = 255;
    record[1] = 1;
    std::memcpy(&record[2], &kRecord, 4);
    char ack;
    for (auto _ : state) {
        for (int i = 0; i < kRecordsPerRound; ++i) {
            if (pieces == 0) {
                sendAll(fd, record.data(), record.size());
                continue;
            }
            for (size_t at = 0; at < record.size(); at += pieces) {
                size_t n = std::min(pieces, record.size() - at);
                sendAll(fd, record.data() + at, n, at + n < record.size() ? MSG_MORE : 0);
            }
        }
        recvAll(fd, &ack, 1);
    }
    ::shutdown(fd, SHUT_WR);
    reader.join();
    state.SetBytesProcessed(state.iterations() * kRecordsPerRound * int64_t(kRecord + kHeadSize));
}

void recordsPeerWhole(benchmark::State& state) {
    recordsPeer(state, 0);
}

void recordsPeerPieces(benchmark::State& state) {
    recordsPeer(state, adt::Socket::kMaxSendPiece);
}

// ------------------------------------------------------------- round trips

void roundTripOurs(benchmark::State& state) {
    Pair pair;
    std::thread echo([&] {
        adt::StreamTaggedReader r(&pair.server);
        adt::StreamTaggedWriter w(&pair.server);
        uint8_t data[kSmall];
        try {
            while (r.NextTag() != 0) {
                r.GetRaw(data, kSmall);
                w.PutRaw(2, data, kSmall);
                w.Flush();
            }
        } catch (const std::exception&) {
        }
    });
    {
        adt::StreamTaggedReader r(&pair.client);
        adt::StreamTaggedWriter w(&pair.client);
        uint8_t request[kSmall], answer[kSmall];
        std::memset(request, 3, sizeof request);
        for (auto _ : state) {
            w.PutRaw(1, request, kSmall);
            w.Flush();
            r.NextTag();
            r.GetRaw(answer, kSmall);
        }
    }
    pair.client.Shutdown();
    echo.join();
}

void roundTripPeer(benchmark::State& state) {
    Pair pair;
    const int fd = pair.client.GetHandle(), peer = pair.server.GetHandle();
    std::thread echo([&] {
        uint8_t data[kSmallWire];
        while (recvAll(peer, data, sizeof data)) {
            data[0] = 2;
            sendAll(peer, data, sizeof data);
        }
    });
    uint8_t request[kSmallWire], answer[kSmallWire];
    std::memset(request, 3, sizeof request);
    request[0] = 1;
    request[1] = kSmall;
    for (auto _ : state) {
        sendAll(fd, request, sizeof request);
        recvAll(fd, answer, sizeof answer);
    }
    ::shutdown(fd, SHUT_WR);
    echo.join();
}

}  // namespace

BENCHMARK(recordsOurs)->Name("socket_1MiB_records/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(recordsPeerWhole)->Name("socket_1MiB_records/peer")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(recordsOurs)
    ->Name("socket_1MiB_records_in_32KiB_sends/ours")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(recordsPeerPieces)
    ->Name("socket_1MiB_records_in_32KiB_sends/peer")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(roundTripOurs)->Name("socket_64B_round_trip/ours")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(roundTripPeer)->Name("socket_64B_round_trip/peer")->Unit(benchmark::kMicrosecond)->UseRealTime();

ORVO_BENCH_MAIN()
