// The login conversation against the loopback server: salted passwords with
// 8- and 16-byte salts, key files, JWT, a scripted domain exchange, server
// errors, redirects and the session data the server's reply leaves behind.
#include <catch2/catch.hpp>

#include <ctime>
#include <fstream>
#include <sstream>

#include "adt/adt_conv.h"
#include "common/base64.h"
#include "common/kerberos_client.h"
#include "core/request_codes.h"
#include "log_capture.h"
#include "test_lifecycle_util.h"
#include "ppk_public_key.h"

using namespace conntest;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string kKeyFixture = std::string(ORVO_TEST_DATA) + "/../crypto/keys/ppk/ed25519-v3-none.ppk";
const std::string kOtherKeyFixture = std::string(ORVO_TEST_DATA) + "/../crypto/keys/ppk/ed448-v3-none.ppk";

loopback::ReceivedItem item(uint8_t tag, std::vector<uint8_t> data = {}) {
    return {tag, std::move(data)};
}

template <class T>
std::vector<uint8_t> raw(const T& value) {
    std::vector<uint8_t> b(sizeof value);
    std::memcpy(b.data(), &value, sizeof value);
    return b;
}

}  // namespace

TEST_CASE("Salted password logins with 8- and 16-byte salts", "[login]") {
    struct Case {
        loopback::TestUser::Method method;
        const char* name;
        const char* recorded;
    };
    const Case c = GENERATE(Case{loopback::TestUser::SaltedMd5, "bob", "md5"},
                            Case{loopback::TestUser::SaltedSha256, "carol", "sha256"},
                            Case{loopback::TestUser::SaltedName, "dave", "name"});
    const bool rightPassword = GENERATE(true, false);
    ConnEnv env;
    Peer peer;
    loopback::LoginConfig config;
    loopback::TestUser user;
    user.name = c.name;
    // Cyrillic letters travel in Windows-1251 on both sides.
    user.password = "Пароль-42";
    user.method = c.method;
    user.saltedName = "Давид";
    user.userId = 31;
    config.users.push_back(user);
    peer.service.setLogin(config);

    net::ServerConnection conn;
    bool ok = login(conn, loginFor(peer.address(), c.name, rightPassword ? "Пароль-42" : "пароль-42"));
    REQUIRE(eventually([&] { return peer.service.logins().size() == 1; }));
    auto logins = peer.service.logins();
    CHECK(logins[0].method == c.recorded);
    CHECK(logins[0].ok == rightPassword);
    if (rightPassword) {
        REQUIRE(ok);
        CHECK(net::loginUserId == 31);
        CHECK(str(conn.serverUserName) == (c.method == loopback::TestUser::SaltedName ? "Давид" : c.name));
        CHECK(conn.connectionNumber == 42);
        CHECK(conn.successfulLogins == 1);
        CHECK(net::onlineFlag);
    } else {
        CHECK(conn.connectionState == net::CS_ERROR);
        CHECK(conn.errorCode == net::kErrorLoginFailed);
        CHECK(str(conn.errorText) == "Неверное имя пользователя или пароль");
        CHECK(conn.errorDetails.IsEmpty());
        CHECK(conn.failedLogins == 1);
        CHECK(net::loginFailedMark);
    }
}

TEST_CASE("A salt of 16 bytes with a challenge of 8 fails the read", "[login]") {
    ConnEnv env;
    loopback::LoopbackServer server;
    server.onPreludes([](loopback::Session& s) {
        std::vector<uint8_t> salt(16, 1), challenge(8, 2);
        s.writer().PutRaw(22, salt.data(), 16);
        s.writer().PutRaw(24, challenge.data(), 8);
        s.writer().Flush();
        s.reader().NextTag();
    });
    server.start();
    net::ServerConnection conn;
    login(conn, loginFor(setuptest::loopbackAddress(server.port())));
    CHECK(conn.connectionState == net::CS_ERROR);
    CHECK(conn.errorCode == net::kErrorConnect);
    CHECK_THAT(str(conn.errorText), Catch::Contains("Invalid tag size"));
}

TEST_CASE("Key-file login signs the challenge; the server checks it with the public key", "[login]") {
    ConnEnv env;
    Peer peer;
    loopback::TempFolder keys("orvo-keys");
    const std::string ppk = readFile(kKeyFixture);
    REQUIRE(!ppk.empty());
    loopback::LoginConfig config;
    loopback::TestUser erin;
    erin.name = "erin";
    erin.method = loopback::TestUser::KeyFile;
    erin.publicKey = keytest::publicKeyOf(ppk);
    erin.userId = 5;
    config.users.push_back(erin);
    peer.service.setLogin(config);
    net::connectionSettings().keysFolder = keys.path().c_str();

    SECTION("the user's key file") {
        std::ofstream(keys.file("erin.ppk")) << ppk;
        net::ServerConnection conn;
        REQUIRE(login(conn, loginFor(peer.address(), "erin", "")));
        // The server records a login after its answer has gone out.
        REQUIRE(eventually([&] { return peer.service.logins().size() == 1; }));
        CHECK(peer.service.logins()[0].method == "key");
        CHECK(net::loginUserId == 5);
    }
    SECTION("a key named after user and host comes first") {
        std::ofstream(keys.file("erin@127.0.0.1.ppk")) << ppk;
        std::ofstream(keys.file("erin.ppk")) << readFile(kOtherKeyFixture);
        net::ServerConnection conn;
        REQUIRE(login(conn, loginFor(peer.address(), "erin", "")));
    }
    SECTION("a key name after the slash of the user name") {
        std::ofstream(keys.file("work.ppk")) << ppk;
        net::ServerConnection conn;
        REQUIRE(login(conn, loginFor(peer.address(), "erin/work", "")));
        CHECK(str(conn.keyName) == "work");
    }
    SECTION("another key is refused by the server") {
        std::ofstream(keys.file("erin.ppk")) << readFile(kOtherKeyFixture);
        net::ServerConnection conn;
        CHECK_FALSE(login(conn, loginFor(peer.address(), "erin", "")));
        CHECK(conn.errorCode == net::kErrorLoginFailed);
        CHECK(str(conn.errorText) == "Неверное имя пользователя или пароль");
    }
    SECTION("no key file: the client gives up with the fixed text") {
        LogCapture log;
        net::ServerConnection conn;
        CHECK_FALSE(login(conn, loginFor(peer.address(), "erin", "")));
        CHECK(conn.errorCode == net::kErrorLoginFailed);
        CHECK(str(conn.errorText) == "Неверное имя пользователя или неправильный пароль");
        CHECK(log.count("Отсутствует сертификат: " + keys.file("erin.ppk")) == 1);
        CHECK(log.count("Ошибка авторизации: Неверное имя пользователя или неправильный пароль [erin@") == 1);
        REQUIRE(eventually([&] { return peer.service.logins().size() == 1; }));
        CHECK(peer.service.logins()[0].gaveUp);
    }
}

TEST_CASE("A login takes only the way the user chose, and says which", "[login]") {
    ConnEnv env;
    Peer peer;
    loopback::TempFolder keys("orvo-keys");
    const std::string ppk = readFile(kKeyFixture);
    // Both users' keys lie in the folder: only the choice decides.
    std::ofstream(keys.file("erin.ppk")) << ppk;
    std::ofstream(keys.file("carol.ppk")) << ppk;
    net::connectionSettings().keysFolder = keys.path().c_str();
    loopback::LoginConfig config;
    loopback::TestUser erin;
    erin.name = "erin";
    erin.method = loopback::TestUser::KeyFile;
    erin.publicKey = keytest::publicKeyOf(ppk);
    config.users.push_back(erin);
    loopback::TestUser carol;
    carol.name = "carol";
    carol.password = "Pw-1";
    config.users.push_back(carol);
    peer.service.setLogin(config);

    struct Case {
        const char* user;
        const char* password;
        const char* keySetting;
        const char* said;     // after "connectToServer: Вход "
        const char* refusal;  // empty: the login succeeds
    };
    const Case cases[] = {
        // A mistyped password on a key server is not covered by the key.
        {"erin", "typo", "", "по паролю",
         "Сервер требует вход по ключу авторизации, а выбран вход по паролю"},
        {"erin", "", "", "по ключу «erin»", ""},
        {"erin", "typo", "erin", "по ключу «erin» или по паролю", ""},
        {"erin/erin", "typo", "", "по ключу «erin» или по паролю", ""},
        {"carol", "", "carol", "по ключу «carol»",
         "Сервер требует вход по паролю, а выбран вход по ключу «carol»"},
        {"carol", "Pw-1", "", "по паролю", ""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.user, c.password, c.keySetting);
        net::connectionSettings().authorizationKeyName = c.keySetting;
        const size_t before = peer.service.logins().size();
        LogCapture log;
        net::ServerConnection conn;
        const bool ok = login(conn, loginFor(peer.address(), c.user, c.password));
        CHECK(log.count(std::string("connectToServer: Вход ") + c.said) == 1);
        REQUIRE(eventually([&] { return peer.service.logins().size() == before + 1; }));
        const loopback::LoginRecord record = peer.service.logins().back();
        if (*c.refusal) {
            CHECK_FALSE(ok);
            CHECK(conn.errorCode == net::kErrorLoginFailed);
            CHECK(str(conn.errorText) == c.refusal);
            CHECK(record.gaveUp);
            CHECK_FALSE(record.ok);
        } else {
            CHECK(ok);
            CHECK(record.ok);
        }
    }
    net::connectionSettings().authorizationKeyName = adt::LongString();
}

TEST_CASE("A server host from a redirect never becomes a path", "[login]") {
    loopback::TempFolder keys("orvo-keys");
    std::ofstream(keys.file("erin.ppk")) << "x";
    std::ofstream(keys.file("erin@good-host.ppk")) << "x";
    const adt::LongString folder = keys.path().c_str();
    CHECK(str(net::keyFilePath(folder, "erin", "", "good-host")) == keys.file("erin@good-host.ppk"));
    CHECK(str(net::keyFilePath(folder, "erin", "", "other")) == keys.file("erin.ppk"));
    CHECK(str(net::keyFilePath(folder, "erin", "", "../../x")) == keys.file("erin.ppk"));
    CHECK(str(net::keyFilePath(folder, "erin", "", "..")) == keys.file("erin.ppk"));
}

TEST_CASE("JWT login: a token signed with the server's secret logs the user in", "[login]") {
    ConnEnv env;
    Peer peer;
    loopback::LoginConfig config;
    config.jwtSecret = "jwt-test-secret";
    peer.service.setLogin(config);
    const int64_t later = int64_t(std::time(nullptr)) + 3600;
    struct Case {
        std::string token;
        bool ok;
    };
    const Case c = GENERATE_COPY(Case{loopback::makeTestJwt("jwt-test-secret", "frank", later), true},
                                 Case{loopback::makeTestJwt("wrong-secret", "frank", later), false},
                                 Case{loopback::makeTestJwt("jwt-test-secret", "frank", 1000), false},
                                 Case{loopback::makeTestJwt("jwt-test-secret", "mallory", later), false});
    net::connectionSettings().loginToken = c.token.c_str();
    net::ServerConnection conn;
    CHECK(login(conn, loginFor(peer.address(), "frank", "")) == c.ok);
    REQUIRE(eventually([&] { return peer.service.logins().size() == 1; }));
    CHECK(peer.service.logins()[0].method == "jwt");
    if (!c.ok) CHECK(conn.errorCode == net::kErrorLoginFailed);
}

namespace {

// The client side of a scripted token exchange: tokens "c1", "c2", ...;
// fails where the script says.
class ScriptedAuthClient : public AuthenticationClient {
public:
    static int produceLimit;
    static bool throwOnAcquire;
    static std::vector<std::string> targets;
    static std::vector<std::string> serverTokens;

    int32_t SetInputToken(adt::MemoryBuffer& token) override {
        serverTokens.emplace_back(token.Chars(), token.Size());
        return kAuthenticationContinue;
    }
    int32_t NextToken(adt::MemoryBuffer& token) override {
        if (++_produced > produceLimit) {
            token.Clear();
            return kAuthenticationDone;
        }
        std::string t = "c" + std::to_string(_produced);
        token.Assign(t.data(), uint32_t(t.size()));
        return kAuthenticationContinue;
    }
    void SetTargetName(const char* name) override { targets.emplace_back(name ? name : ""); }
    void AcquireCredentials(const char*, const char*, const char*) override {
        if (throwOnAcquire) Fail("Нет билета", "no credentials cache");
    }
    void AcquireLogonCredentials(const char*, const char*) override {}

private:
    int _produced = 0;
};
int ScriptedAuthClient::produceLimit = 2;
bool ScriptedAuthClient::throwOnAcquire = false;
std::vector<std::string> ScriptedAuthClient::targets;
std::vector<std::string> ScriptedAuthClient::serverTokens;

AuthenticationClient* makeScripted() {
    return new ScriptedAuthClient;
}

}  // namespace

TEST_CASE("Domain login through a scripted authentication client", "[login]") {
    ConnEnv env;
    Peer peer;
    loopback::LoginConfig config;
    loopback::TestUser gina;
    gina.name = "gina";
    gina.method = loopback::TestUser::Domain;
    config.users.push_back(gina);
    config.domainService = "orvo/server.test.realm";
    config.domainClientTokens = {bytes("c1"), bytes("c2")};
    config.domainServerTokens = {bytes("s1")};
    peer.service.setLogin(config);
    net::connectionServices().makeAuthenticationClient = &makeScripted;
    ScriptedAuthClient::targets.clear();
    ScriptedAuthClient::serverTokens.clear();
    ScriptedAuthClient::throwOnAcquire = false;

    SECTION("two rounds of tokens") {
        ScriptedAuthClient::produceLimit = 2;
        net::ServerConnection conn;
        REQUIRE(login(conn, loginFor(peer.address(), "gina", "pw")));
        CHECK(ScriptedAuthClient::targets == std::vector<std::string>{"orvo/server.test.realm"});
        CHECK(ScriptedAuthClient::serverTokens == std::vector<std::string>{"s1"});
        CHECK(getServerAuthenticationKind() == 2);
    }
    SECTION("no first token: giving up ends the attempt instead of leaving it in the handshake") {
        ScriptedAuthClient::produceLimit = 0;
        net::ServerConnection conn;
        CHECK_FALSE(login(conn, loginFor(peer.address(), "gina", "pw")));
        CHECK(conn.connectionState == net::CS_ERROR);
        CHECK(conn.errorCode == net::kErrorLoginFailed);
        CHECK(str(conn.errorText) == "Неверное имя пользователя или неправильный пароль");
        conn.iterate();
        CHECK_FALSE(conn.attemptUnderWay());
        REQUIRE(eventually([&] { return peer.service.logins().size() == 1; }));
        CHECK(peer.service.logins()[0].gaveUp);
    }
    SECTION("an exception of the client gives up with its text as details") {
        ScriptedAuthClient::throwOnAcquire = true;
        net::ServerConnection conn;
        CHECK_FALSE(login(conn, loginFor(peer.address(), "gina", "pw")));
        CHECK(conn.errorCode == net::kErrorLoginFailed);
        CHECK(str(conn.errorText) == "Неверное имя пользователя или неправильный пароль");
        CHECK_THAT(str(conn.errorDetails), Catch::Contains("Нет билета"));
    }
}

TEST_CASE("A server error item ends the attempt with the code of item 101", "[login]") {
    ConnEnv env;
    loopback::LoopbackServer server;
    server.onPreludes([](loopback::Session& s) {
        s.writer().PutUInt32(101, 4711);
        adt::LongString wire;
        adt::Utf8ToWireString(adt::StringView("База данных недоступна"), wire);
        s.writer().PutRaw(13, wire.c_str(), uint32_t(wire.Length()));
        s.writer().Flush();
        s.reader().NextTag();
    });
    server.start();
    LogCapture log;
    net::ServerConnection conn;
    CHECK_FALSE(login(conn, loginFor(setuptest::loopbackAddress(server.port()))));
    CHECK(conn.errorCode == 4711);
    CHECK(str(conn.errorText) == "База данных недоступна");
    CHECK(log.count("connectToServer: TagError") == 1);
}

TEST_CASE("Server texts reach the log escaped, one line each", "[login]") {
    ConnEnv env;
    loopback::LoopbackServer server;
    server.onPreludes([](loopback::Session& s) {
        adt::LongString note, error;
        adt::Utf8ToWireString(adt::StringView("a\r\nERR fake"), note);
        adt::Utf8ToWireString(adt::StringView("b\n2026/01/01 00:00:00:000 [1,1] SEC forged"), error);
        s.writer().PutRaw(116, note.c_str(), uint32_t(note.Length()));
        s.writer().PutUInt32(101, 7);
        s.writer().PutRaw(13, error.c_str(), uint32_t(error.Length()));
        s.writer().Flush();
        s.reader().NextTag();
    });
    server.start();
    LogCapture log;
    net::ServerConnection conn;
    CHECK_FALSE(login(conn, loginFor(setuptest::loopbackAddress(server.port()))));
    // The error text itself is kept as the server sent it.
    CHECK(str(conn.errorText) == "b\n2026/01/01 00:00:00:000 [1,1] SEC forged");
    CHECK(log.count("INFO  a\\r\\nERR fake\r\n") == 1);
    CHECK(log.count("b\\n2026/01/01 00:00:00:000 [1,1] SEC forged\r\n") == 1);
    for (const std::string& line : log.lines()) {
        INFO(line);
        CHECK(line.find('\n') == line.size() - 1);
        CHECK(line.find('\r') == line.size() - 2);
    }
}

TEST_CASE("Redirects move the login to another port or host and count as connects", "[login]") {
    ConnEnv env;
    Peer target;
    Peer front;
    loopback::LoginConfig config;
    loopback::TestUser alice;
    alice.name = "alice";
    alice.password = "Secret-pw1";
    config.users.push_back(alice);
    config.redirects = 1;

    SECTION("item 14: another port") {
        config.redirectPort = target.server.port();
        front.service.setLogin(config);
        LogCapture log;
        net::ServerConnection conn;
        REQUIRE(login(conn, loginFor(front.address())));
        CHECK(log.count("connectToServer: Redirecting to port " + std::to_string(target.server.port())) == 1);
        CHECK(eventually([&] { return target.service.loggedIn() == 1; }));
        CHECK(conn.port == target.server.port());
    }
    SECTION("item 107: host, port and database") {
        config.redirectTarget = target.address() + "/otherdb";
        front.service.setLogin(config);
        net::ServerConnection conn;
        REQUIRE(login(conn, loginFor(front.address())));
        auto sessions = target.server.sessions();
        REQUIRE(sessions.size() == 1);
        CHECK(sessions[0].prelude.databaseName == "otherdb");
        CHECK(str(conn.workingDatabase) == "otherdb");
    }
    SECTION("item 107 with a leading slash keeps the address") {
        config.redirectTarget = "/thirddb";
        config.redirects = 1;
        front.service.setLogin(config);
        net::ServerConnection conn;
        REQUIRE(login(conn, loginFor(front.address())));
        CHECK(str(conn.workingDatabase) == "thirddb");
        CHECK(str(conn.workingAddress) == front.address());
    }
    SECTION("endless redirects hit the limit of five connects") {
        config.redirects = 100;
        config.redirectPort = front.server.port();
        front.service.setLogin(config);
        net::ServerConnection conn;
        CHECK_FALSE(login(conn, loginFor(front.address())));
        CHECK(conn.errorCode == net::kErrorAttemptLimit);
        CHECK_THAT(str(conn.errorText), Catch::StartsWith("Подключение к серверу невозможно[alice@127.0.0.1["));
        CHECK(eventually([&] { return front.service.logins().size() == 5; }));
        CHECK(front.server.sessions().size() == 5);
    }
}

TEST_CASE("The server's login reply is kept", "[login]") {
    ConnEnv env;
    Peer peer;
    loopback::LoginConfig config;
    loopback::TestUser alice;
    alice.name = "alice";
    alice.password = "Secret-pw1";
    config.users.push_back(alice);
    const uint32_t version[4] = {5, 2, 3000, 9};
    std::vector<uint8_t> versionBytes(16);
    std::memcpy(versionBytes.data(), version, 16);
    // Item 92: sub-item 37 (web host) as a wire string.
    std::vector<uint8_t> settings{37, 8};
    for (char ch : std::string("web.test")) settings.push_back(uint8_t(ch));
    config.sessionItems = {item(71, versionBytes),        item(97, raw(123.5)),
                           item(49, {0x90, 0x1F}),        item(92, settings),
                           item(138, raw(int32_t(-16200))), item(120, raw(uint32_t(8))),
                           item(62, bytes("update")),     item(117, bytes("launch")),
                           item(118, bytes("10.1.2.3")),  item(54, bytes("maindb")),
                           item(104, {7}),                item(8)};
    peer.service.setLogin(config);
    net::connectionSettings().sendTimeZone = false;
    LogCapture log;
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));
    CHECK(net::serverVersionWord == 84020152);
    CHECK(net::serverCapabilityA);
    CHECK(net::serverCapabilityB);
    CHECK(str(net::programVersionText) == "win v5.2.0.0/5.2.3000.9");
    CHECK(net::sessionId == 123.5);
    CHECK(conn.webPort == 8080);
    CHECK(conn.webHttps);  // item 8 came after item 49
    CHECK(str(conn.webHost) == "web.test");
    CHECK(str(net::serverTimeZoneText) == "-04:30");
    CHECK(str(net::clientTimeZoneText) == "-04:30");
    CHECK(net::connectionSettings().tlsRequired);
    CHECK_FALSE(conn.persistentSession);
    CHECK(conn.updateBlockPresent);
    CHECK(std::string(conn.updateBlock.Chars(), conn.updateBlock.Size()) == "update");
    adt::MemoryBuffer launch;
    conn.copyLaunchBlock(launch);
    CHECK(std::string(launch.Chars(), launch.Size()) == "launch");
    CHECK(str(net::clientAddressText) == "10.1.2.3");
    CHECK(str(net::currentDatabaseName) == "maindb");
    CHECK(conn.byteFlagMark);
    CHECK(conn.byteFlag == 7);
    CHECK(conn.compressionAccepted);
    // The numbers in the program's own decimal form.
    adt::StringBuffer ids;
    ids.Append("connectToServer: LoginUserID ").Append(7.0).Append(" SessionID ").Append(123.5);
    CHECK(log.count(ids.c_str()) == 1);
    CHECK(log.count("Server time zone: -04:30") == 1);

    // The web address of a node, with and without a key.
    std::vector<std::string> opened;
    static std::vector<std::string>* sink;
    sink = &opened;
    net::connectionServices().openUrl = [](const adt::LongString& address, bool) {
        sink->push_back(str(address));
    };
    CHECK(conn.httpOpenNode("", false, false, "", 1234.5));
    CHECK(conn.httpOpenNode("K1", false, true, "x=1", 7));
    CHECK(opened == std::vector<std::string>{"https://web.test:8080/openNode/1234.5/",
                                             "https://web.test:8080/openNode/7/?k=K1&x=1"});
    // The key is a ticket: the log keeps the address without its query.
    CHECK(log.count("HttpOpenNode: try to open the url - https://web.test:8080/openNode/1234.5/\r\n") == 1);
    CHECK(log.count("HttpOpenNode: try to open the url - https://web.test:8080/openNode/7/\r\n") == 1);
    CHECK(log.count("K1") == 0);
    CHECK(log.count("x=1") == 0);
}

TEST_CASE("The demand for a new password lasts for its login only", "[login]") {
    ConnEnv env;
    Peer peer;
    loopback::LoginConfig config;
    loopback::TestUser alice;
    alice.name = "alice";
    alice.password = "Secret-pw1";
    alice.passwordChangeDemanded = true;
    config.users.push_back(alice);
    peer.service.setLogin(config);
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));
    CHECK(conn.passwordChangeDemanded);
    // The link ends (a server task is never resent); the connection's next
    // login finds no demand.
    config.users[0].passwordChangeDemanded = false;
    peer.service.setLogin(config);
    constexpr uint32_t kServerTask = 504;
    loopback::Reply end;
    end.action = loopback::Reply::Close;
    peer.service.reply(kServerTask, end);
    Collector collector;
    submit(conn, collector, kServerTask, "bye");
    REQUIRE(pump(conn, [&] { return conn.connectionState == net::CS_RECONNECT; }));
    REQUIRE(pump(conn, [&] { return conn.connectionState == net::CS_CONNECTED; }));
    CHECK(conn.successfulLogins == 2);
    CHECK_FALSE(conn.passwordChangeDemanded);
}

TEST_CASE("The address text parser", "[login]") {
    struct Case {
        const char* text;
        const char* host;
        const char* hostWithPort;
        const char* path;
    };
    const Case c = GENERATE(Case{"server", "server", "server", ""},
                            Case{"  server.example:7000", "server.example", "server.example:7000", ""},
                            Case{"host:5001/db/x", "host", "host:5001", "db/x"},
                            Case{"host/path", "host", "host", "path"},
                            Case{"host: 81 ", "host", "host:81", ""},
                            Case{"::", "", "", ""});
    net::ParsedAddress a = net::parseAddressText(c.text);
    CHECK(a.found == (*c.host != 0));
    CHECK(str(a.host) == c.host);
    CHECK(str(a.hostWithPort) == c.hostWithPort);
    CHECK(str(a.path) == c.path);
}

TEST_CASE("No password, answer, key or token reaches the log", "[login]") {
    ConnEnv env;
    Peer peer;
    loopback::TempFolder keys("orvo-keys");
    const std::string ppk = readFile(kKeyFixture);
    std::ofstream(keys.file("erin.ppk")) << ppk;
    net::connectionSettings().keysFolder = keys.path().c_str();
    loopback::LoginConfig config;
    loopback::TestUser alice;
    alice.name = "alice";
    alice.password = "Very-Secret-Pw9";
    config.users.push_back(alice);
    loopback::TestUser erin;
    erin.name = "erin";
    erin.method = loopback::TestUser::KeyFile;
    erin.publicKey = keytest::publicKeyOf(ppk);
    config.users.push_back(erin);
    config.jwtSecret = "jwt-test-secret";
    peer.service.setLogin(config);
    const std::string token = loopback::makeTestJwt("jwt-test-secret", "frank", int64_t(std::time(nullptr)) + 600);

    LogCapture log;
    {
        net::ServerConnection conn;
        REQUIRE(login(conn, loginFor(peer.address(), "alice", "Very-Secret-Pw9")));
    }
    {
        net::ServerConnection conn;
        REQUIRE(login(conn, loginFor(peer.address(), "erin", "")));
    }
    {
        net::connectionSettings().loginToken = token.c_str();
        net::ServerConnection conn;
        REQUIRE(login(conn, loginFor(peer.address(), "frank", "")));
    }
    const std::string all = log.all();
    CHECK(all.find("connectToServer: LoginOK") != std::string::npos);
    // The answer the client wrote (item 21), raw and in hexadecimal.
    auto sessions = peer.server.sessions();
    REQUIRE(!sessions.empty());
    const std::vector<uint8_t>& sent = sessions[0].received;
    std::string answer;
    for (size_t p = 0; p + 2 <= sent.size();) {
        uint32_t size = sent[p + 1];
        size_t head = 2;
        if (sent[p] == 0xFF) {
            std::memcpy(&size, &sent[p + 2], 4);
            head = 6;
        }
        if (sent[p] == 21) answer.assign(sent.begin() + long(p + head), sent.begin() + long(p + head + size));
        p += head + size;
    }
    REQUIRE(answer.size() == 32);
    std::string hex;
    for (unsigned char ch : answer) {
        char part[3];
        std::snprintf(part, sizeof part, "%02x", ch);
        hex += part;
    }
    CHECK(all.find(answer) == std::string::npos);
    CHECK(all.find(hex) == std::string::npos);
    CHECK(all.find("Very-Secret-Pw9") == std::string::npos);
    CHECK(all.find(token) == std::string::npos);
    CHECK(all.find(token.substr(token.rfind('.') + 1)) == std::string::npos);
    // Neither the private nor the public lines of the key file.
    std::istringstream lines(ppk);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 16 && line.find(':') == std::string::npos) CHECK(all.find(line) == std::string::npos);
    }
}
