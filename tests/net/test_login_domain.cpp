// Domain (Kerberos) logins of the server connection against the loopback
// server's GSSAPI acceptor, with tickets from a throwaway MIT realm: the
// user's own ticket, an explicit password, a wrong password, and an answer
// of the server that the client cannot take in the middle of the exchange.
#include <catch2/catch.hpp>

#include <algorithm>

#include "common/kerberos_client.h"
#include "kdc_realm.h"
#include "net/login_items.h"
#include "test_lifecycle_util.h"
#include "test_peers.h"

using namespace conntest;

namespace {

const char kBadLogon[] = "Неверное имя пользователя или неправильный пароль";

// The realm, the loopback server with the realm's service key, and a clean
// connection state. ready is false (with a warning) when the test cannot run.
struct DomainFixture {
    DomainFixture() {
        if (!realm.skipReason.empty()) {
            ORVO_PEER_MISSING(realm.skipReason);
            return;
        }
        REQUIRE(realm.failure.empty());
        // The server must use the keytab it is given, not the library's
        // default one.
        env.set("KRB5_KTNAME", "FILE:" + realm.folder() + "/no-such-keytab");
        setKerberosDelegation(false);
        core::launchSettings().domainName = "orvo.test";

        config.domainService = "orvo@server.test";
        config.domainKeytab = realm.keytab();
        config.failCode = 4713;
        loopback::TestUser user1;
        user1.name = kdctest::KdcRealm::kUser;
        user1.method = loopback::TestUser::Domain;
        user1.userId = 31;
        loopback::TestUser admin;
        admin.name = "admin";
        admin.method = loopback::TestUser::Domain;
        admin.userId = 99;
        config.users = {user1, admin};
        peer.service.setLogin(config);
        ready = true;
    }

    net::LoginParameters params(const char* user, const char* password, uint32_t flags = 0) const {
        net::LoginParameters p = loginFor(peer.address(), user, password);
        p.flags = flags;
        return p;
    }

    loopback::LoginRecord onlyLogin() const {
        REQUIRE(eventually([&] { return peer.service.logins().size() == 1; }));
        return peer.service.logins()[0];
    }

    kdctest::KdcRealm realm;
    kdctest::EnvGuard env;
    ConnEnv connEnv;
    Peer peer;
    loopback::LoginConfig config;
    bool ready = false;
};

void checkFailedLogin(const net::ServerConnection& conn) {
    CHECK(conn.connectionState == net::CS_ERROR);
    CHECK(conn.errorCode == 8224);
    CHECK(str(conn.errorText) == kBadLogon);
    CHECK(conn.failedLogins == 1);
    CHECK(conn.successfulLogins == 0);
    CHECK(net::loginFailedMark);
    CHECK_FALSE(net::onlineFlag);
}

}  // namespace

TEST_CASE("Domain login with an explicit password through a real KDC", "[login][kdc]") {
    DomainFixture f;
    if (!f.ready) return;
    net::ServerConnection conn;
    // The name as typed; the realm is the launch settings' domain.
    REQUIRE(login(conn, f.params("User1", kdctest::KdcRealm::kPassword)));
    CHECK(getServerAuthenticationKind() == 2);
    CHECK(str(conn.serverUserName) == "user1");
    CHECK(net::loginUserId == 31);
    CHECK(net::onlineFlag);
    loopback::LoginRecord record = f.onlyLogin();
    CHECK(record.method == "domain");
    CHECK(record.ok);
    CHECK(record.principal == "user1@ORVO.TEST");
    CHECK_FALSE(record.gaveUp);
}

TEST_CASE("Domain login with the user's own ticket logs in the ticket's user", "[login][kdc]") {
    DomainFixture f;
    if (!f.ready) return;
    // The name in the prelude is another domain user's: the session still
    // belongs to the one whose ticket came.
    const net::LoginParameters p = f.params("admin", "", net::LOGIN_FLAG_DOMAIN_CREDENTIALS);
    {
        // No ticket yet: nothing to log in with.
        net::ServerConnection conn;
        CHECK_FALSE(login(conn, p));
        checkFailedLogin(conn);
        CHECK_THAT(str(conn.errorDetails), Catch::Contains("Невозможно получить удостоверение пользователя"));
        CHECK(f.onlyLogin().gaveUp);
    }
    REQUIRE(f.realm.Kinit(kdctest::KdcRealm::kPassword));
    net::ServerConnection conn;
    REQUIRE(login(conn, p));
    CHECK(str(conn.serverUserName) == "user1");
    CHECK(net::loginUserId == 31);
    REQUIRE(eventually([&] { return f.peer.service.logins().size() == 2; }));
    loopback::LoginRecord record = f.peer.service.logins()[1];
    CHECK(record.ok);
    CHECK(record.user == "user1");
    CHECK(record.principal == "user1@ORVO.TEST");
}

TEST_CASE("A wrong password fails the domain login before any token", "[login][kdc]") {
    DomainFixture f;
    if (!f.ready) return;
    net::ServerConnection conn;
    CHECK_FALSE(login(conn, f.params("user1", "Wrong-pa55")));
    checkFailedLogin(conn);
    // The KDC's refusal, in the client's words.
    CHECK_THAT(str(conn.errorDetails), Catch::Contains(kBadLogon));
    loopback::LoginRecord record = f.onlyLogin();
    CHECK(record.gaveUp);
    CHECK_FALSE(record.ok);
    CHECK(record.principal.empty());
}

TEST_CASE("An answer the client cannot take mid-exchange ends as a failed login", "[login][kdc]") {
    DomainFixture f;
    if (!f.ready) return;
    // The server accepts the client's token and logs it in, but its answer
    // arrives damaged: the client cannot confirm the server and gives up.
    f.config.domainCutAnswers = true;
    f.peer.service.setLogin(f.config);
    net::ServerConnection conn;
    CHECK_FALSE(login(conn, f.params("user1", kdctest::KdcRealm::kPassword)));
    checkFailedLogin(conn);
    CHECK_FALSE(conn.errorDetails.IsEmpty());
    CHECK(f.onlyLogin().principal == "user1@ORVO.TEST");
    // The server hears item 47; the login it offered is never taken up, and
    // the attempt does not linger in the handshake.
    REQUIRE(eventually([&] {
        auto sessions = f.peer.server.sessions();
        if (sessions.empty()) return false;
        const auto& items = sessions.back().items;
        return std::any_of(items.begin(), items.end(), [](const loopback::ReceivedItem& i) { return i.tag == 47; });
    }));
    for (int i = 0; i < 5; ++i) conn.iterate();
    CHECK_FALSE(conn.attemptUnderWay());
    CHECK(conn.connectionState == net::CS_ERROR);
    CHECK_FALSE(net::onlineFlag);
}
