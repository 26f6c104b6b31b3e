// The loopback server on its own: the client prelude checked against a
// byte-exact fixture written from the wire layout, the refusals of broken
// preludes, the agent prelude's bytes, and the item loop over a socket.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <zlib.h>

#include <catch2/catch.hpp>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "adt/adt_tagged.h"
#include "loopback/loopback_prelude.h"
#include "loopback/loopback_server.h"
#include "test_helpers.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes item(uint8_t tag, const Bytes& data) {
    Bytes out{tag, uint8_t(data.size())};
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes text(const char* s) {
    return Bytes(s, s + std::strlen(s));
}

// A whole prelude, written byte by byte from the layout: header, version
// 10, connection 3, mark 6, session 0.5, host "srv", item 25, user "Иван"
// in Windows-1251, key "ключ" as a UTF-8 wire text, login name "ivan",
// computer "pc1", domain "CORP", item 42, login method 2, the description
// {orvo-re, linux, x64, r, 16}, version 5.2.3000.7, item 131 = 4, offset
// +3h, database "demo", end.
const char* kFixture =
    "c9 06 74696f 000100"
    "07 04 0a000000"
    "1e 04 03000000"
    "4e 04 06000000"
    "61 08 000000000000e03f"
    "2c 03 737276"
    "19 00"
    "14 04 c8e2e0ed"
    "87 0a 070b d0bad0bbd18ed187"
    "1a 04 6976616e"
    "1b 03 706331"
    "29 04 434f5250"
    "2a 00"
    "86 04 02000000"
    "80 1e 0107 6f72766f2d7265 0205 6c696e7578 0303 783634 0401 72 0504 10000000"
    "47 10 05000000 02000000 b80b0000 07000000"
    "83 04 04000000"
    "8a 04 302a0000"
    "0e 04 64656d6f"
    "09 00";

std::string parseError(const Bytes& bytes) {
    adt::TaggedBufferReader reader(bytes.data(), uint32_t(bytes.size()));
    loopback::ClientPreludeRecord p;
    try {
        loopback::readClientPrelude(reader, p);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// Replaces the first occurrence of a byte sequence.
Bytes patched(const char* from, const char* to) {
    Bytes all = fromHex(kFixture), f = fromHex(from), t = fromHex(to);
    auto at = std::search(all.begin(), all.end(), f.begin(), f.end());
    REQUIRE(at != all.end());
    size_t pos = size_t(at - all.begin());
    all.erase(all.begin() + long(pos), all.begin() + long(pos + f.size()));
    all.insert(all.begin() + long(pos), t.begin(), t.end());
    return all;
}

class Client {
public:
    explicit Client(uint16_t port) {
        _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sa.sin_port = htons(port);
        REQUIRE(::connect(_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0);
    }
    ~Client() { ::close(_fd); }
    void send(const Bytes& b) { REQUIRE(::send(_fd, b.data(), b.size(), MSG_NOSIGNAL) == ssize_t(b.size())); }
    // Everything until the server closes (or 5 s pass).
    Bytes receiveAll() {
        Bytes out;
        pollfd p{_fd, POLLIN, 0};
        uint8_t buffer[4096];
        while (::poll(&p, 1, 5000) > 0) {
            ssize_t n = ::recv(_fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            out.insert(out.end(), buffer, buffer + n);
        }
        return out;
    }
    // Exactly n bytes.
    Bytes receive(size_t n) {
        Bytes out(n);
        size_t got = 0;
        while (got < n) {
            ssize_t r = ::recv(_fd, out.data() + got, n - got, 0);
            REQUIRE(r > 0);
            got += size_t(r);
        }
        return out;
    }
    void closeSending() { ::shutdown(_fd, SHUT_WR); }

private:
    int _fd;
};

const Bytes kAgentPrelude = fromHex("c9 06 74696f 000100 07 04 0a000000");

}  // namespace

TEST_CASE("The byte-exact prelude fixture reads field by field", "[loopback]") {
    Bytes bytes = fromHex(kFixture);
    adt::TaggedBufferReader reader(bytes.data(), uint32_t(bytes.size()));
    loopback::ClientPreludeRecord p;
    std::vector<loopback::ReceivedItem> items;
    loopback::readClientPrelude(reader, p, &items);
    CHECK(p.protocolVersion == 10);
    CHECK(p.connectionNumber == 3);
    CHECK(p.clientMark == 6);
    CHECK(p.sessionId == 0.5);
    CHECK(p.hostName == "srv");
    CHECK(p.loginFlag);
    CHECK(p.userName == "Иван");
    CHECK(p.keyName == "ключ");
    CHECK(p.loginName == "ivan");
    CHECK(p.computerName == "pc1");
    CHECK(p.domainName == "CORP");
    CHECK(p.useLoginName);
    CHECK_FALSE(p.capabilityRequest);
    CHECK(p.loginMethod == 2);
    CHECK(p.clientName == "orvo-re");
    CHECK(p.platform == "linux");
    CHECK(p.architecture == "x64");
    CHECK(p.buildKind == "r");
    CHECK(p.descriptionNumber == 16);
    CHECK(p.clientVersion[0] == 5);
    CHECK(p.clientVersion[2] == 3000);
    CHECK(p.clientFeatures == 4);
    CHECK(p.utcOffset == 10800);
    CHECK(p.databaseName == "demo");
    CHECK(items.size() == 20);
    CHECK(items[0].tag == 201);
    CHECK(items.back().tag == 9);
}

TEST_CASE("Broken preludes are refused with the place of the fault", "[loopback]") {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"no header", fromHex("07 04 0a000000"), "client prelude: no stream header (first tag 7)"},
        {"wrong header", patched("74696f", "74696e"), "client prelude: wrong stream header"},
        {"missing item 30", patched("1e 04 03000000", ""), "client prelude: item 78 where item 30 belongs"},
        {"short version", patched("07 04 0a000000", "07 02 0a00"),
         "client prelude: item 7 of 2 bytes, 4 expected"},
        {"wrong mark", patched("4e 04 06000000", "4e 04 05000000"),
         "client prelude: item 78 holds 5, 6 expected"},
        {"token method without token", patched("86 04 02000000", "86 04 03000000"),
         "client prelude: item 134 holds 3, 2 expected"},
        {"other client", patched("6f72766f2d7265", "6f72766f2d7278"),
         "client prelude: client description names \"orvo-rx\""},
        {"features", patched("83 04 04000000", "83 04 05000000"),
         "client prelude: item 131 holds 5, 4 expected"},
        {"order", patched("2a 00", "2a 00 19 00"), "client prelude: item 25 where item 134 belongs"},
        {"huge item", patched("0e 04 64656d6f", "ff 0e ffffff7f"),
         "client prelude: item 14 of 2147483647 bytes"},
        {"cut short", patched("09 00", ""), "client prelude: ends before the end item"},
    };
    for (const Case& t : cases) {
        INFO(t.name);
        CHECK(parseError(t.bytes) == t.error);
    }
    CHECK(parseError(fromHex(kFixture)) == "");
}

TEST_CASE("The agent prelude is the header and the version", "[loopback]") {
    adt::MemoryBuffer out;
    {
        adt::TaggedBufferWriter writer(out);
        loopback::writeAgentPrelude(writer, 10);
    }
    CHECK(Bytes(out.Data(), out.Data() + out.Size()) == kAgentPrelude);
}

TEST_CASE("The server answers a prelude, records it and dispatches requests", "[loopback]") {
    // Told of requests nothing answers; outlives the server's threads.
    std::mutex unhandledLock;
    std::vector<uint32_t> unhandled;
    loopback::LoopbackServer server;
    server.onUnhandledRequest([&](uint32_t code) {
        std::lock_guard<std::mutex> g(unhandledLock);
        unhandled.push_back(code);
    });
    server.onRequest(77, [](loopback::Session& s, const loopback::RequestItem& r) {
        std::vector<uint8_t> echo(r.content.rbegin(), r.content.rend());
        s.sendResult(r, echo);
    });
    server.start();
    Client client(server.port());
    client.send(fromHex(kFixture));
    CHECK(client.receive(kAgentPrelude.size()) == kAgentPrelude);

    // A request the server does not know gets an error result.
    Bytes header(20, 0);
    uint32_t id = 9, rq = 5;
    std::memcpy(header.data(), &id, 4);
    std::memcpy(header.data() + 4, &rq, 4);
    Bytes unknown = item(1, header);
    Bytes content = item(3, text("abc"));
    unknown.insert(unknown.end(), content.begin(), content.end());
    client.send(unknown);
    Bytes answer = client.receive(2 + 44 + 2);
    CHECK(answer[0] == 5);
    CHECK(answer[1] == 44);
    uint32_t answered;
    std::memcpy(&answered, answer.data() + 2, 4);
    CHECK(answered == 9);
    CHECK(answer[46] == 3);
    client.receive(answer[47]);

    // A known one, with its content compressed.
    rq = 77;
    std::memcpy(header.data() + 4, &rq, 4);
    Bytes known = item(1, header);
    uLongf size = compressBound(3);
    Bytes packed(size);
    compress(packed.data(), &size, reinterpret_cast<const Bytef*>("xyz"), 3);
    packed.resize(size);
    Bytes packedItem = item(86, packed);
    known.insert(known.end(), packedItem.begin(), packedItem.end());
    Bytes ping = item(6, {});
    known.insert(known.end(), ping.begin(), ping.end());
    client.send(known);
    Bytes result = client.receive(2 + 44 + 2 + 3);
    CHECK(result[0] == 2);
    CHECK(Bytes(result.end() - 3, result.end()) == text("zyx"));
    client.closeSending();
    REQUIRE(server.waitForFinished(1, 5000));

    loopback::SessionRecord r = server.sessions().at(0);
    CHECK(r.error.empty());
    CHECK(r.preludeRead);
    CHECK(r.prelude.userName == "Иван");
    {
        std::lock_guard<std::mutex> g(unhandledLock);
        CHECK(unhandled == std::vector<uint32_t>{5});
    }
    std::vector<int> tags;
    for (const loopback::ReceivedItem& i : r.items) tags.push_back(i.tag);
    CHECK(std::vector<int>(tags.begin() + 20, tags.end()) == std::vector<int>{1, 3, 1, 86, 6});
    CHECK(r.received.size() == fromHex(kFixture).size() + unknown.size() + known.size());
}

TEST_CASE("A broken prelude is answered with an error item and the connection closed", "[loopback]") {
    loopback::LoopbackServer server;
    server.start();
    {
        Client client(server.port());
        client.send(patched("4e 04 06000000", "4e 04 05000000"));
        Bytes all = client.receiveAll();
        REQUIRE(all.size() > kAgentPrelude.size() + 6);
        CHECK(Bytes(all.begin(), all.begin() + long(kAgentPrelude.size())) == kAgentPrelude);
        CHECK(Bytes(all.begin() + long(kAgentPrelude.size()), all.begin() + long(kAgentPrelude.size()) + 6) ==
              fromHex("65 04 01000000"));
        CHECK(all[kAgentPrelude.size() + 6] == 13);
    }
    {
        // Something that is no server stream at all is only closed.
        Client client(server.port());
        client.send(text("GET / HTTP/1.0\r\n\r\n"));
        CHECK(client.receiveAll().empty());
    }
    REQUIRE(server.waitForFinished(2, 5000));
    std::vector<loopback::SessionRecord> records = server.sessions();
    CHECK(records[0].error == "client prelude: item 78 holds 5, 6 expected");
    CHECK_FALSE(records[0].agentPreludeSent);
    CHECK(records[1].error == "client prelude: no stream header (first tag 71)");
}

TEST_CASE("The web port answers the port probe and nothing else", "[loopback]") {
    loopback::LoopbackServer server;
    server.start();
    {
        Client client(server.webPort());
        client.send(text("GET /agent_info HTTP/1.1\r\nHost: x\r\n\r\n"));
        std::string answer;
        for (uint8_t b : client.receiveAll()) answer += char(b);
        std::string body = "orvo-loopback#" + std::to_string(server.port());
        CHECK(answer.rfind("HTTP/1.1 200 OK\r\n", 0) == 0);
        CHECK(answer.find("Content-Length: " + std::to_string(body.size()) + "\r\n") != std::string::npos);
        CHECK(answer.substr(answer.size() - body.size()) == body);
    }
    {
        Client client(server.webPort());
        client.send(text("GET /etc/passwd HTTP/1.1\r\n\r\n"));
        std::string answer;
        for (uint8_t b : client.receiveAll()) answer += char(b);
        CHECK(answer.rfind("HTTP/1.1 404 Not Found\r\n", 0) == 0);
    }
}
