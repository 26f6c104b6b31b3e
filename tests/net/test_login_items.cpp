// The preludes and the items of the login conversation, byte for byte in
// both directions, and their reading on bad input.
#include <catch2/catch.hpp>

#include <functional>
#include <string>
#include <vector>

#include "adt/adt_stream.h"
#include "adt/adt_tagged.h"
#include "net/login_items.h"
#include "test_wire_util.h"

using namespace wire;
using net::LoginItem;

namespace {

const Bytes kStreamHeader{201, 6, 't', 'i', 'o', 0, 1, 0};
// The client description record with the default texts.
const Bytes kDescription{128, 32,  1,   7, 'o', 'r', 'v', 'o', '-', 'r', 'e', 2, 7, 'w', 'i', 'n', 'd',
                         'o', 'w', 's', 3, 3,   'x', '3', '2', 4,   1,   'r', 5, 4, 16,  0,   0,   0};

// Keeps each write of a stream writer apart, to see where it flushed.
class WriteLog : public adt::OutputStream {
public:
    void Write(const void* data, uint32_t size) override {
        auto p = static_cast<const uint8_t*>(data);
        writes.emplace_back(p, p + size);
    }
    std::vector<Bytes> writes;
};

net::ClientPrelude fullPrelude() {
    net::ClientPrelude p;
    p.connectionNumber = 3;
    p.sessionId = 2.0;
    p.hostName = "srv";
    p.loginFlag = true;
    p.userName = "Иванов";
    p.keyName = "k";
    p.loginName = "Петров";
    p.loginToken = "t.j";
    p.computerName = "pc";
    p.domainName = "dom";
    p.effectiveUserId = -1.0;
    p.useLoginName = true;
    p.capabilityRequest = true;
    p.holdPending = true;
    const uint32_t version[4] = {1, 2, 3, 4};
    std::copy(version, version + 4, p.clientVersion);
    p.sendTimeZone = true;
    p.utcOffset = 10800;
    p.databaseName = "db";
    // The record as a Windows build writes it, byte for byte.
    p.platform = "windows";
    p.architecture = "x32";
    return p;
}

const Bytes kFullPrelude = cat({
    kStreamHeader,
    {7, 4, 10, 0, 0, 0},
    {30, 4, 3, 0, 0, 0},
    {78, 4, 6, 0, 0, 0},
    {97, 8, 0, 0, 0, 0, 0, 0, 0, 0x40},
    {44, 3, 's', 'r', 'v'},
    {25, 0},
    {20, 6, 0xC8, 0xE2, 0xE0, 0xED, 0xEE, 0xE2},
    {135, 1, 'k'},
    {26, 6, 0xCF, 0xE5, 0xF2, 0xF0, 0xEE, 0xE2},
    {142, 3, 't', '.', 'j'},
    {27, 2, 'p', 'c'},
    {41, 3, 'd', 'o', 'm'},
    {129, 8, 0, 0, 0, 0, 0, 0, 0xF0, 0xBF},
    {42, 0},
    {31, 4, 1, 0, 0, 0},
    {125, 4, 1, 0, 0, 0},
    {134, 4, 3, 0, 0, 0},
    kDescription,
    {71, 16, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0},
    {131, 4, 4, 0, 0, 0},
    {138, 4, 0x30, 0x2A, 0, 0},
    {14, 2, 'd', 'b'},
    {9, 0},
});

}  // namespace

TEST_CASE("a client describes the platform it was built for", "[login_items]") {
    net::ClientPrelude p;
    CHECK(str(p.platform) == "linux");
    CHECK(str(p.architecture) == "x64");
}

TEST_CASE("the client prelude with every optional item", "[login_items]") {
    net::ClientPrelude p = fullPrelude();
    WriteLog out;
    {
        adt::StreamTaggedWriter writer(&out);
        net::writeClientPrelude(writer, p);
        CHECK(writer.BufferedSize() == 0);
    }
    // One write up to the database name, one for the name and the end item.
    REQUIRE(out.writes.size() == 2);
    CHECK(hex(cat({out.writes[0], out.writes[1]})) == hex(kFullPrelude));
    CHECK(hex(out.writes[1]) == hex({14, 2, 'd', 'b', 9, 0}));

    ExactInput input(kFullPrelude);
    adt::TaggedBufferReader reader(input.data(), input.size());
    net::ClientPrelude back;
    net::readClientPrelude(reader, back);
    CHECK(back.protocolVersion == 10);
    CHECK(back.connectionNumber == 3);
    CHECK(back.sessionId == 2.0);
    CHECK(str(back.hostName) == "srv");
    CHECK(back.loginFlag);
    CHECK(str(back.userName) == "Иванов");
    CHECK(str(back.keyName) == "k");
    CHECK(str(back.loginName) == "Петров");
    CHECK(str(back.loginToken) == "t.j");
    CHECK(str(back.computerName) == "pc");
    CHECK(str(back.domainName) == "dom");
    CHECK(back.effectiveUserId == -1.0);
    CHECK(back.useLoginName);
    CHECK(back.capabilityRequest);
    CHECK(back.holdPending);
    CHECK(back.loginMethod == 3);
    CHECK(str(back.clientName) == "orvo-re");
    CHECK(str(back.platform) == "windows");
    CHECK(str(back.architecture) == "x32");
    CHECK(str(back.buildKind) == "r");
    CHECK(back.descriptionNumber == 16);
    CHECK(back.clientVersion[3] == 4);
    CHECK(back.clientFeatures == 4);
    CHECK(back.sendTimeZone);
    CHECK(back.utcOffset == 10800);
    CHECK(str(back.databaseName) == "db");
}

TEST_CASE("the client prelude without optional items", "[login_items]") {
    net::ClientPrelude p;
    p.hostName = "h";
    p.userName = "u";
    p.loginName = "w";
    p.computerName = "c";
    p.domainName = "d";
    p.buildKind = "";
    const Bytes expected = cat({
        kStreamHeader,
        {7, 4, 10, 0, 0, 0},
        {30, 4, 0, 0, 0, 0},
        {78, 4, 6, 0, 0, 0},
        {97, 8, 0, 0, 0, 0, 0, 0, 0, 0},
        {44, 1, 'h'},
        {20, 1, 'u'},
        {26, 1, 'w'},
        {27, 1, 'c'},
        {41, 1, 'd'},
        {134, 4, 2, 0, 0, 0},
        // Without a build kind the record has no item 4; the platform
        // words are this build's own.
        {128, 27, 1, 7, 'o', 'r', 'v', 'o', '-', 'r', 'e', 2, 5, 'l', 'i', 'n', 'u', 'x', 3, 3, 'x', '6', '4', 5,
         4, 16, 0, 0, 0},
        {71, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {131, 4, 4, 0, 0, 0},
        {14, 0},
        {9, 0},
    });
    CHECK(hex(written([&](adt::TaggedWriter& w) { net::writeClientPrelude(w, p); })) == hex(expected));
}

TEST_CASE("login flags choose the optional prelude items", "[login_items]") {
    struct Case {
        uint32_t flags;
        bool item25, item42, item31;
        const char* loginName;
    };
    const Case cases[] = {
        {0, false, false, false, "winuser"}, {1, true, false, false, "winuser"},
        {2, false, true, false, "winuser"},  {4, false, true, false, "user"},
        {6, false, true, false, "user"},     {32, false, false, true, "winuser"},
        {8, false, false, false, "winuser"},
    };
    for (const Case& c : cases) {
        INFO("flags " << c.flags);
        net::ClientPrelude p;
        p.userName = "user";
        net::applyLoginFlags(p, c.flags, "winuser");
        CHECK(p.loginFlag == c.item25);
        CHECK(p.useLoginName == c.item42);
        CHECK(p.capabilityRequest == c.item31);
        CHECK(str(p.loginName) == c.loginName);
    }
}

TEST_CASE("the agent prelude is the stream header and the protocol version", "[login_items]") {
    const Bytes prelude = cat({kStreamHeader, {7, 4, 10, 0, 0, 0}});
    CHECK(hex(written([](adt::TaggedWriter& w) { net::writeAgentPrelude(w); })) == hex(prelude));

    struct Case {
        Bytes bytes;
        const char* error;
    };
    const Case cases[] = {
        {prelude, ""},
        {cat({kStreamHeader, {7, 4, 9, 0, 0, 0}}), ""},
        {cat({{201, 6, 't', 'i', 'o', 0, 2, 0}, {7, 4, 10, 0, 0, 0}}), "Invalid tag stream format"},
        {{7, 4, 10, 0, 0, 0}, "Invalid tag stream format"},
        {cat({kStreamHeader, {8, 4, 10, 0, 0, 0}}), "Invalid tag [need:7, but:8]"},
        {cat({kStreamHeader, {7, 2, 10, 0}}), "Invalid tag size(7) [need:4, but:2]"},
        {cat({kStreamHeader, {7, 4, 10}}), "Tag stream unexpected eof"},
        {{201, 6, 't', 'i'}, "Tag stream unexpected eof"},
    };
    for (const Case& c : cases) {
        ExactInput input(c.bytes);
        adt::TaggedBufferReader reader(input.data(), input.size());
        std::string error;
        uint32_t version = 0;
        try {
            version = net::readAgentPrelude(reader);
        } catch (const std::exception& e) {
            error = e.what();
        }
        INFO(hex(c.bytes));
        CHECK(error == c.error);
        if (error.empty()) CHECK(version == c.bytes[10]);
    }
}

TEST_CASE("login items of the server are written and read byte for byte", "[login_items]") {
    const Bytes salt16{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const Bytes salt8{1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        const char* name;
        std::function<void(LoginItem&)> fill;
        Bytes bytes;
        std::function<void(const LoginItem&)> check;
    };
    auto none = [](LoginItem&) {};
    auto nothing = [](const LoginItem&) {};
    const Case cases[] = {
        {"web side uses HTTPS", none, {8, 0}, nothing},
        {"login succeeded",
         [](LoginItem& i) {
             i.connectionNumber = 5;
             i.userName = "adm";
             i.loginUserId = 100.0;
         },
         {10, 0, 30, 4, 5, 0, 0, 0, 20, 3, 'a', 'd', 'm', 29, 8, 0, 0, 0, 0, 0, 0, 0x59, 0x40},
         [](const LoginItem& i) {
             CHECK(i.connectionNumber == 5);
             CHECK(str(i.userName) == "adm");
             CHECK(i.loginUserId == 100.0);
         }},
        {"login failed",
         [](LoginItem& i) { i.text = "Ошибка"; },
         {11, 6, 0xCE, 0xF8, 0xE8, 0xE1, 0xEA, 0xE0},
         [](const LoginItem& i) { CHECK(str(i.text) == "Ошибка"); }},
        {"error message",
         [](LoginItem& i) { i.text = "bad"; },
         {13, 3, 'b', 'a', 'd'},
         [](const LoginItem& i) { CHECK(str(i.text) == "bad"); }},
        {"redirect to a port",
         [](LoginItem& i) { i.number = 5002; },
         {14, 4, 0x8A, 0x13, 0, 0},
         [](const LoginItem& i) { CHECK(i.number == 5002); }},
        {"redirect to a host",
         [](LoginItem& i) { i.text = "host/db2"; },
         {107, 8, 'h', 'o', 's', 't', '/', 'd', 'b', '2'},
         [](const LoginItem& i) { CHECK(str(i.text) == "host/db2"); }},
        {"16-byte salt and challenge",
         [&](LoginItem& i) {
             i.salt.Assign(salt16.data(), 16);
             i.challenge.Assign(salt16.data(), 16);
         },
         cat({{22, 16}, salt16, {24, 16}, salt16}),
         [&](const LoginItem& i) {
             CHECK(bytesOf(i.salt) == salt16);
             CHECK(bytesOf(i.challenge) == salt16);
         }},
        {"8-byte salt and challenge",
         [&](LoginItem& i) {
             i.salt.Assign(salt8.data(), 8);
             i.challenge.Assign(salt8.data(), 8);
         },
         cat({{22, 8}, salt8, {24, 8}, salt8}),
         [&](const LoginItem& i) { CHECK(bytesOf(i.challenge) == salt8); }},
        {"salted login under a server's name",
         [&](LoginItem& i) {
             i.text = "nme";
             i.salt.Assign(salt8.data(), 8);
             i.challenge.Assign(salt8.data(), 8);
         },
         cat({{43, 3, 'n', 'm', 'e', 22, 8}, salt8, {24, 8}, salt8}),
         [&](const LoginItem& i) {
             CHECK(str(i.text) == "nme");
             CHECK(bytesOf(i.salt) == salt8);
         }},
        {"agent capabilities",
         [](LoginItem& i) { i.number = 1; },
         {31, 4, 1, 0, 0, 0},
         [](const LoginItem& i) { CHECK(i.number == 1); }},
        {"domain token",
         [](LoginItem& i) {
             i.number = 7;
             i.data.Assign("abc", 3);
         },
         {45, 11, 1, 4, 7, 0, 0, 0, 202, 3, 'a', 'b', 'c'},
         [](const LoginItem& i) {
             CHECK(i.number == 7);
             CHECK(hex(bytesOf(i.data)) == hex(ascii("abc")));
         }},
        {"domain login start with a number",
         [](LoginItem& i) {
             i.number = 2;
             i.hasNumber = true;
         },
         {46, 4, 2, 0, 0, 0},
         [](const LoginItem& i) { CHECK(i.hasNumber); }},
        {"domain login start without data",
         none,
         {46, 0},
         [](const LoginItem& i) { CHECK_FALSE(i.hasNumber); }},
        {"web port",
         [](LoginItem& i) { i.webPort = 8080; },
         {49, 2, 0x90, 0x1F},
         [](const LoginItem& i) { CHECK(i.webPort == 8080); }},
        {"server id text",
         [](LoginItem& i) { i.text = "id"; },
         {50, 2, 'i', 'd'},
         [](const LoginItem& i) { CHECK(str(i.text) == "id"); }},
        {"second server text",
         [](LoginItem& i) { i.text = "s2"; },
         {51, 2, 's', '2'},
         [](const LoginItem& i) { CHECK(str(i.text) == "s2"); }},
        {"database instance",
         [](LoginItem& i) { i.text = "\xE2\x9C\x93"; },
         {54, 5, 7, 11, 0xE2, 0x9C, 0x93},
         [](const LoginItem& i) { CHECK(str(i.text) == "\xE2\x9C\x93"); }},
        {"update description block",
         [](LoginItem& i) { i.data.Assign("\x01\x02\x03", 3); },
         {62, 3, 1, 2, 3},
         [](const LoginItem& i) {
             CHECK(hex(bytesOf(i.data)) == hex({1, 2, 3}));
         }},
        {"server version",
         [](LoginItem& i) {
             i.version[0] = 5;
             i.version[1] = 2;
             i.version[2] = 3000;
             i.version[3] = 1;
         },
         {71, 16, 5, 0, 0, 0, 2, 0, 0, 0, 0xB8, 0x0B, 0, 0, 1, 0, 0, 0},
         [](const LoginItem& i) {
             CHECK(i.version[0] == 5);
             CHECK(i.version[2] == 3000);
             CHECK(i.version[3] == 1);
         }},
        {"flag item", none, {77, 0}, nothing},
        {"update flags",
         [](LoginItem& i) { i.number = 1; },
         {80, 4, 1, 0, 0, 0},
         [](const LoginItem& i) { CHECK(i.number == 1); }},
        {"id template",
         [](LoginItem& i) {
             i.firstId = 1234.5;
             i.maxCount = 99;
         },
         {87, 16, 1, 8, 0, 0, 0, 0, 0, 0x4A, 0x93, 0x40, 2, 4, 99, 0, 0, 0},
         [](const LoginItem& i) {
             CHECK(i.firstId == 1234.5);
             CHECK(i.maxCount == 99);
         }},
        {"server settings",
         [](LoginItem& i) {
             i.settings.hasSettingValue = true;
             i.settings.settingValue = 1;
             i.settings.hasWebHost = true;
             i.settings.webHost = "web";
             i.settings.policy[0] = 3;
             i.settings.policy[1] = 2;
             i.settings.policy[2] = 5;
             i.settings.policyFlag[0] = i.settings.policyFlag[1] = true;
         },
         {92, 33, 32, 4,  1, 0,  0, 0, 37, 3, 'w', 'e', 'b', 38, 4, 3, 0, 0,
          0,  39, 0,  40, 0, 41, 4, 2, 0,  0, 0,   42,  4,   5,  0, 0, 0},
         [](const LoginItem& i) {
             CHECK(i.settings.settingValue == 1);
             CHECK(str(i.settings.webHost) == "web");
             // The second number is raised to the first.
             CHECK(i.settings.policy[0] == 3);
             CHECK(i.settings.policy[1] == 3);
             CHECK(i.settings.policy[2] == 5);
             CHECK(i.settings.policyFlag[1]);
         }},
        {"session id",
         [](LoginItem& i) { i.value = 0.5; },
         {97, 8, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F},
         [](const LoginItem& i) { CHECK(i.value == 0.5); }},
        {"error code",
         [](LoginItem& i) { i.number = 101; },
         {101, 4, 101, 0, 0, 0},
         [](const LoginItem& i) { CHECK(i.number == 101); }},
        {"byte flag",
         [](LoginItem& i) { i.byteFlag = 1; },
         {104, 1, 1},
         [](const LoginItem& i) { CHECK(i.byteFlag == 1); }},
        {"log text",
         [](LoginItem& i) { i.text = "hi"; },
         {116, 2, 'h', 'i'},
         [](const LoginItem& i) { CHECK(str(i.text) == "hi"); }},
        {"launch configuration",
         [](LoginItem& i) { i.data.Assign("L", 1); },
         {117, 1, 'L'},
         [](const LoginItem& i) { CHECK(i.data.Size() == 1); }},
        {"client address",
         [](LoginItem& i) { i.text = "10.0.0.1"; },
         {118, 8, '1', '0', '.', '0', '.', '0', '.', '1'},
         [](const LoginItem& i) { CHECK(str(i.text) == "10.0.0.1"); }},
        {"session flags",
         [](LoginItem& i) { i.number = 15; },
         {120, 4, 15, 0, 0, 0},
         [](const LoginItem& i) { CHECK(i.number == 15); }},
        {"agent id",
         [](LoginItem& i) { i.value = 2.0; },
         {126, 8, 0, 0, 0, 0, 0, 0, 0, 0x40},
         [](const LoginItem& i) { CHECK(i.value == 2.0); }},
        {"notice with a kept text",
         [](LoginItem& i) {
             i.number = 1;
             i.text = "hi";
         },
         {131, 4, 1, 0, 0, 0, 133, 2, 'h', 'i'},
         [](const LoginItem& i) {
             CHECK(i.hasText);
             CHECK(str(i.text) == "hi");
         }},
        {"notice with the server version text",
         [](LoginItem& i) {
             i.number = 15;
             i.text = "5.2.3";
         },
         {131, 4, 15, 0, 0, 0, 133, 5, '5', '.', '2', '.', '3'},
         [](const LoginItem& i) { CHECK(str(i.text) == "5.2.3"); }},
        {"notice: reconnect with TLS",
         [](LoginItem& i) { i.number = 3; },
         {131, 4, 3, 0, 0, 0},
         [](const LoginItem& i) { CHECK_FALSE(i.hasText); }},
        {"notice of an unknown value",
         [](LoginItem& i) { i.number = 99; },
         {131, 4, 99, 0, 0, 0},
         [](const LoginItem& i) { CHECK(i.number == 99); }},
        {"key challenge",
         [](LoginItem& i) { i.data.Assign("12345678", 8); },
         {136, 8, '1', '2', '3', '4', '5', '6', '7', '8'},
         [](const LoginItem& i) { CHECK(i.data.Size() == 8); }},
        {"server time zone",
         [](LoginItem& i) { i.offset = -3600; },
         {138, 4, 0xF0, 0xF1, 0xFF, 0xFF},
         [](const LoginItem& i) { CHECK(i.offset == -3600); }},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        LoginItem item;
        item.tag = c.bytes[0];
        c.fill(item);
        CHECK(hex(written([&](adt::TaggedWriter& w) { net::writeLoginItem(w, item); })) == hex(c.bytes));

        // Read back, followed by a marker item that must come next.
        Bytes stream = cat({c.bytes, {9, 0}});
        ExactInput input(stream);
        adt::TaggedBufferReader reader(input.data(), input.size());
        LoginItem back;
        REQUIRE(net::readLoginItem(reader, back) == c.bytes[0]);
        c.check(back);
        CHECK(net::readLoginItem(reader, back) == 9);
        CHECK(net::readLoginItem(reader, back) == 0);
    }
}

TEST_CASE("login items read in their other accepted forms", "[login_items]") {
    auto readOne = [](const Bytes& bytes, LoginItem& item) {
        ExactInput input(bytes);
        adt::TaggedBufferReader reader(input.data(), input.size());
        uint8_t tag = net::readLoginItem(reader, item);
        LoginItem after;
        CHECK(net::readLoginItem(reader, after) == 0);
        return tag;
    };
    LoginItem item;
    // Items whose data is not read, and items of tags without a layout.
    CHECK(readOne({8, 3, 1, 2, 3}, item) == 8);
    CHECK(readOne({77, 1, 1}, item) == 77);
    CHECK(readOne({250, 2, 1, 2}, item) == 250);
    item.byteFlag = 5;
    CHECK(readOne({104, 0}, item) == 104);
    CHECK(item.byteFlag == 0);
    // The text after notice value 2 may come under any tag.
    CHECK(readOne({131, 4, 2, 0, 0, 0, 3, 3, 's', 'p', 'n'}, item) == 131);
    CHECK(str(item.text) == "spn");
    // A negative first policy number is raised to 0.
    CHECK(readOne({92, 12, 38, 4, 0xFE, 0xFF, 0xFF, 0xFF, 41, 4, 0xFD, 0xFF, 0xFF, 0xFF}, item) == 92);
    CHECK(item.settings.policy[0] == 0);
    CHECK(item.settings.policy[1] == 0);
    CHECK_FALSE(item.settings.hasWebHost);
    // The server ends the stream.
    CHECK(readOne({0, 0}, item) == 0);
}

TEST_CASE("malformed login items raise the reader's errors", "[login_items]") {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* error;
    };
    const Case cases[] = {
        {"challenge of another size than the salt", cat({{22, 16}, Bytes(16, 1), {24, 8}, Bytes(8, 2)}),
         "Invalid tag size(24) [need:16, but:8]"},
        {"salt of 12 bytes", cat({{22, 12}, Bytes(12, 1)}), "Invalid tag size(22) [need:8, but:12]"},
        {"salt without challenge", cat({{22, 8}, Bytes(8, 1), {9, 0}}), "Invalid tag [need:24, but:9]"},
        {"server's name without salt", {43, 1, 'n', 24, 0}, "Invalid tag [need:22, but:24]"},
        {"login success without connection number", {10, 0, 20, 1, 'a'}, "Invalid tag [need:30, but:20]"},
        {"login success with a short user id",
         {10, 0, 30, 4, 5, 0, 0, 0, 20, 0, 29, 4, 0, 0, 0, 0},
         "Invalid tag size(29) [need:8, but:4]"},
        {"version text under another tag", {131, 4, 15, 0, 0, 0, 3, 1, 'x'}, "Invalid tag [need:133, but:3]"},
        {"id template with a short first id",
         {87, 6, 1, 4, 0, 0, 0, 0},
         "Invalid tag size(1) [need:8, but:4]"},
        {"web port of four bytes", {49, 4, 1, 2, 3, 4}, "Invalid tag size(49) [need:2, but:4]"},
        {"server version of 12 bytes", cat({{71, 12}, Bytes(12, 0)}),
         "Invalid tag size(71) [need:16, but:12]"},
        {"key challenge of 16 bytes", cat({{136, 16}, Bytes(16, 0)}),
         "Invalid tag size(136) [need:8, but:16]"},
        {"domain login start of two bytes", {46, 2, 1, 0}, "Invalid tag size(46) [need:4, but:2]"},
        {"byte flag of two bytes", {104, 2, 1, 0}, "Invalid tag size(104) [need:1, but:2]"},
        {"settings record cut short", {92, 6, 38, 4, 1, 0}, "Tag stream unexpected eof"},
        {"text cut short", {11, 5, 'a', 'b'}, "Tag stream unexpected eof"},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        ExactInput input(c.bytes);
        adt::TaggedBufferReader reader(input.data(), input.size());
        LoginItem item;
        std::string error;
        try {
            net::readLoginItem(reader, item);
        } catch (const std::exception& e) {
            error = e.what();
        }
        CHECK(error == c.error);
    }
}

TEST_CASE("the client's login answers are written and read byte for byte", "[login_items]") {
    const Bytes answer(16, 0xA5);
    const Bytes stream = cat(
        {{21, 16}, answer, {45, 9, 1, 4, 1, 0, 0, 0, 202, 1, 't'}, {136, 3, 's', 'i', 'g'}, {9, 0}, {47, 0}});
    CHECK(hex(written([&](adt::TaggedWriter& w) {
              net::putLoginAnswer(w, answer.data(), 16);
              net::putDomainToken(w, 1, "t", 1);
              net::putKeySignature(w, "sig", 3);
              net::putEndOfAnswer(w);
              net::putGiveUpLogin(w);
          })) == hex(stream));

    ExactInput input(stream);
    adt::TaggedBufferReader reader(input.data(), input.size());
    net::ClientLoginItem item;
    REQUIRE(net::readClientLoginItem(reader, item) == 21);
    CHECK(bytesOf(item.data) == answer);
    REQUIRE(net::readClientLoginItem(reader, item) == 45);
    CHECK(item.number == 1);
    CHECK(hex(bytesOf(item.data)) == hex(ascii("t")));
    REQUIRE(net::readClientLoginItem(reader, item) == 136);
    CHECK(hex(bytesOf(item.data)) == hex(ascii("sig")));
    CHECK(net::readClientLoginItem(reader, item) == 9);
    CHECK(net::readClientLoginItem(reader, item) == 47);
    CHECK(net::readClientLoginItem(reader, item) == 0);

    const Bytes wrong = cat({{21, 20}, Bytes(20, 0)});
    ExactInput bad(wrong);
    adt::TaggedBufferReader badReader(bad.data(), bad.size());
    CHECK_THROWS_WITH(net::readClientLoginItem(badReader, item), "Invalid tag size(21) [need:16, but:20]");
}

TEST_CASE("a prelude cut at any byte fails cleanly on the server side", "[login_items]") {
    for (size_t cut = 0; cut < kFullPrelude.size(); ++cut) {
        INFO("cut at " << cut);
        Bytes part(kFullPrelude.begin(), kFullPrelude.begin() + cut);
        ExactInput input(part);
        adt::TaggedBufferReader reader(input.data(), input.size());
        net::ClientPrelude p;
        CHECK_THROWS(net::readClientPrelude(reader, p));
    }
}
