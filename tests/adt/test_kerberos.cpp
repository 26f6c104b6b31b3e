#include <gssapi/gssapi.h>
#include <gssapi/gssapi_krb5.h>

#include <catch2/catch.hpp>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "adt/adt_tagged.h"
#include "common/kerberos_client.h"
#include "kdc_realm.h"
#include "test_peers.h"

namespace {

using kdctest::EnvGuard;
using kdctest::KdcRealm;
using kdctest::TempDir;

const char kBadLogon[] = "Неверное имя пользователя или неправильный пароль";
const char kNoCredentials[] = "Невозможно получить удостоверение пользователя";

// The first part of a DetailedException, or the text of another exception.
std::string failureText(const std::function<void()>& f) {
    try {
        f();
    } catch (const adt::DetailedException& e) {
        return e.part1().c_str();
    } catch (const std::exception& e) {
        return std::string("other: ") + e.what();
    }
    return "no exception";
}

// The server's side of the exchange: MIT's SPNEGO acceptor on the keytab.
class Acceptor {
public:
    Acceptor() {
        OM_uint32 minor;
        major = gss_acquire_cred(&minor, GSS_C_NO_NAME, GSS_C_INDEFINITE, GSS_C_NO_OID_SET, GSS_C_ACCEPT,
                                 &_cred, nullptr, nullptr);
    }
    ~Acceptor() {
        OM_uint32 minor;
        if (_ctx != GSS_C_NO_CONTEXT) gss_delete_sec_context(&minor, &_ctx, GSS_C_NO_BUFFER);
        if (_cred != GSS_C_NO_CREDENTIAL) gss_release_cred(&minor, &_cred);
        if (_delegated != GSS_C_NO_CREDENTIAL) gss_release_cred(&minor, &_delegated);
    }

    // One token in, the answer out.
    std::string Step(const std::string& token) {
        OM_uint32 minor;
        gss_buffer_desc in{token.size(), const_cast<char*>(token.data())};
        gss_buffer_desc out = GSS_C_EMPTY_BUFFER;
        gss_name_t src = GSS_C_NO_NAME;
        major = gss_accept_sec_context(&minor, &_ctx, _cred, &in, GSS_C_NO_CHANNEL_BINDINGS, &src, nullptr,
                                       &out, &flags, nullptr, &_delegated);
        if (src != GSS_C_NO_NAME) {
            gss_buffer_desc text = GSS_C_EMPTY_BUFFER;
            gss_display_name(&minor, src, &text, nullptr);
            client.assign(static_cast<const char*>(text.value), text.length);
            gss_release_buffer(&minor, &text);
            gss_release_name(&minor, &src);
        }
        std::string answer(static_cast<const char*>(out.value), out.length);
        gss_release_buffer(&minor, &out);
        return answer;
    }
    bool Delegated() const { return _delegated != GSS_C_NO_CREDENTIAL; }

    OM_uint32 major = 0;
    OM_uint32 flags = 0;
    std::string client;

private:
    gss_cred_id_t _cred = GSS_C_NO_CREDENTIAL;
    gss_ctx_id_t _ctx = GSS_C_NO_CONTEXT;
    gss_cred_id_t _delegated = GSS_C_NO_CREDENTIAL;
};

std::string tokenOfRecord(const adt::MemoryBuffer& wire, int32_t* header = nullptr) {
    adt::TaggedBufferReader reader(wire.Data(), wire.Size());
    adt::MemoryTaggedReader record;
    reader.GetTagged(kAuthenticationTokenTag, record);
    int32_t h = -1;
    record.GetRaw(1, &h, 4);
    if (header) *header = h;
    adt::MemoryBuffer token;
    record.GetBuffer(202, token);
    return std::string(token.Chars(), token.Size());
}

adt::MemoryBuffer recordOf(const std::string& token) {
    adt::MemoryBuffer wire;
    adt::TaggedBufferWriter writer(wire);
    adt::MemoryTaggedWriter record;
    record.PutInt32(1, 0);
    record.PutRaw(202, token.data(), static_cast<uint32_t>(token.size()));
    writer.PutTagged(kAuthenticationTokenTag, record);
    return wire;
}

// Runs the login's calling order against the acceptor until the client has
// nothing more to say; the number of client tokens.
int exchange(AuthenticationClient& client, Acceptor& acceptor) {
    int tokens = 0;
    adt::MemoryBuffer wire;
    {
        adt::TaggedBufferWriter writer(wire);
        REQUIRE(client.WriteToken(writer));
    }
    while (!wire.IsEmpty()) {
        int32_t header = -1;
        std::string answer = acceptor.Step(tokenOfRecord(wire, &header));
        CHECK(header == 0);
        ++tokens;
        REQUIRE_FALSE(GSS_ERROR(acceptor.major));
        if (answer.empty()) break;
        adt::MemoryBuffer reply = recordOf(answer);
        adt::TaggedBufferReader reader(reply.Data(), reply.Size());
        REQUIRE(client.ReadToken(reader));
        wire.Clear();
        adt::TaggedBufferWriter writer(wire);
        // The last step completes without a token: nothing is written.
        REQUIRE(client.WriteToken(writer));
        REQUIRE(tokens < 10);
    }
    return tokens;
}

// Produces fixed tokens and keeps what it is given.
class FixedAuthentication : public Authentication {
public:
    std::string next;
    std::string received;
    int32_t SetInputToken(adt::MemoryBuffer& token) override {
        received.assign(token.Chars(), token.Size());
        return kAuthenticationContinue;
    }
    int32_t NextToken(adt::MemoryBuffer& token) override {
        token.Assign(next.data(), static_cast<uint32_t>(next.size()));
        return next.empty() ? kAuthenticationDone : kAuthenticationContinue;
    }
};

}  // namespace

TEST_CASE("Target names take the service/host@realm form", "[kerberos]") {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"HTTP@server.corp.local", "HTTP/server.corp.local"},
        {"HTTP/server.corp.local@CORP.LOCAL", "HTTP/server.corp.local@CORP.LOCAL"},
        {"HTTP/server.corp.local", "HTTP/server.corp.local"},
        {"server", "server"},
        {"a@b@c", "a/b@c"},
        {"a/b/c@d@e", "a/b/c@d@e"},
        {"a/@R", "a@R"},
        {"a/", "a"},
        {"@host", "/host"},
        {"", ""},
    };
    SspiKerberosClient client;
    for (const Case& c : cases) {
        CAPTURE(c.in);
        client.SetTargetName(c.in);
        CHECK(std::string(client.TargetName()) == c.out);
    }
    client.SetTargetName(nullptr);
    CHECK(std::string(client.TargetName()).empty());
}

TEST_CASE("Explicit identities name a lower-case user in an upper-case realm", "[kerberos]") {
    struct Case {
        const char* user;
        const char* domain;
        const char* principal;
    };
    const Case cases[] = {
        {"User1", "orvo.test", "user1@ORVO.TEST"},
        {"ИВАНОВ", "Corp", "иванов@CORP"},
        {"User1@corp.local", "", "user1@CORP.LOCAL"},
        {"User1", "", "user1"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.user, c.domain);
        CHECK(std::string(SspiKerberosClient::PrincipalName(c.user, c.domain).c_str()) == c.principal);
    }
}

TEST_CASE("The factory follows the server connection's authentication kind", "[kerberos]") {
    const int32_t saved = getServerAuthenticationKind();
    for (int32_t kind : {0, 1, 2, 3, -1}) {
        CAPTURE(kind);
        setServerAuthenticationKind(kind);
        std::unique_ptr<AuthenticationClient> client(createAuthenticationClient());
        bool kerberos = dynamic_cast<SspiKerberosClient*>(client.get()) != nullptr;
        CHECK(kerberos == (kind == 0 || kind == 2));
        CHECK((dynamic_cast<UnsupportedAuthenticationClient*>(client.get()) != nullptr) == !kerberos);
    }
    setServerAuthenticationKind(saved);
}

TEST_CASE("Every operation of the unsupported client fails", "[kerberos]") {
    adt::MemoryBuffer buffer;
    const std::function<void(UnsupportedAuthenticationClient&)> ops[] = {
        [&](UnsupportedAuthenticationClient& c) { c.SetInputToken(buffer); },
        [&](UnsupportedAuthenticationClient& c) { c.NextToken(buffer); },
        [](UnsupportedAuthenticationClient& c) { c.SetTargetName("HTTP@host"); },
        [](UnsupportedAuthenticationClient& c) { c.AcquireCredentials("u", "d", "p"); },
        [](UnsupportedAuthenticationClient& c) { c.AcquireLogonCredentials("u", "d"); },
        [&](UnsupportedAuthenticationClient& c) {
            adt::TaggedBufferWriter w(buffer);
            c.WriteToken(w);
        },
    };
    for (const auto& op : ops) {
        UnsupportedAuthenticationClient client;
        CHECK(failureText([&] { op(client); }) == kBadLogon);
        CHECK_FALSE(client.IsUsable());
        CHECK(std::string(client.FailMessage().c_str()) == kBadLogon);
        CHECK(client.FailDetail().IsEmpty());
        // A failed client says no more.
        adt::MemoryBuffer wire;
        adt::TaggedBufferWriter w(wire);
        CHECK_FALSE(client.WriteToken(w));
        CHECK(wire.IsEmpty());
    }
}

TEST_CASE("Token records: item 45 holding items 1 and 202", "[kerberos]") {
    FixedAuthentication a;
    a.next = "TOKEN";
    adt::MemoryBuffer wire;
    {
        adt::TaggedBufferWriter w(wire);
        CHECK(a.WriteToken(w));
    }
    const uint8_t expected[] = {45, 13, 1, 4, 0, 0, 0, 0, 202, 5, 'T', 'O', 'K', 'E', 'N'};
    CHECK(std::string(wire.Chars(), wire.Size()) == std::string(reinterpret_cast<const char*>(expected), 15));

    // A step without a token writes nothing and keeps going.
    a.next.clear();
    wire.Clear();
    {
        adt::TaggedBufferWriter w(wire);
        CHECK(a.WriteToken(w));
    }
    CHECK(wire.IsEmpty());

    // Reading: a good record, then malformed ones.
    adt::MemoryBuffer good = recordOf(std::string(300, 'x'));
    {
        adt::TaggedBufferReader r(good.Data(), good.Size());
        CHECK(a.ReadToken(r));
        CHECK(a.received == std::string(300, 'x'));
    }
    struct Bad {
        std::vector<uint8_t> bytes;
        const char* error;
    };
    const Bad bad[] = {
        {{44, 8, 1, 4, 0, 0, 0, 0}, "Invalid tag [need:45, but:44]"},
        {{45, 5, 1, 3, 0, 0, 0}, "Invalid tag size(1) [need:4"},
        {{45, 6, 1, 4, 0, 0, 0, 0}, "Invalid tag [need:202, but:0]"},
        {{45, 6, 2, 4, 0, 0, 0, 0}, "Invalid tag [need:1, but:2]"},
        {{45, 9, 1, 4, 0, 0, 0, 0, 202, 5}, "Tag stream unexpected eof"},
    };
    for (const Bad& b : bad) {
        CAPTURE(b.error);
        adt::TaggedBufferReader r(b.bytes.data(), static_cast<uint32_t>(b.bytes.size()));
        CHECK_THROWS_WITH(a.ReadToken(r), Catch::Contains(b.error));
    }
}

TEST_CASE("Token steps need credentials first", "[kerberos]") {
    SspiKerberosClient client;
    adt::MemoryBuffer token;
    CHECK(failureText([&] { client.NextToken(token); }) == kNoCredentials);
    SspiKerberosClient second;
    token.Assign("abc", 3);
    CHECK(failureText([&] { second.SetInputToken(token); }) == kNoCredentials);
    CHECK_FALSE(second.IsUsable());
}

TEST_CASE("Without a ticket there are no logon credentials", "[kerberos]") {
    TempDir dir;
    REQUIRE_FALSE(dir.path.empty());
    std::ofstream(dir.path + "/krb5.conf") << "[libdefaults]\n  default_realm = NOWHERE.TEST\n";
    EnvGuard env;
    env.set("KRB5_CONFIG", dir.path + "/krb5.conf");
    env.set("KRB5CCNAME", "FILE:" + dir.path + "/no-ccache");
    SspiKerberosClient client;
    client.SetTargetName("orvo@server.test");
    CHECK(failureText([&] { client.AcquireLogonCredentials("user1", "NOWHERE.TEST"); }) == kNoCredentials);
    CHECK_FALSE(client.IsUsable());
    CHECK_FALSE(client.FailDetail().IsEmpty());
}

TEST_CASE("Negotiate exchange against a real KDC", "[kerberos][kdc]") {
    KdcRealm realm;
    if (!realm.skipReason.empty()) {
        ORVO_PEER_MISSING(realm.skipReason);
        return;
    }
    REQUIRE(realm.failure.empty());
    setKerberosDelegation(false);

    // Explicit identity, the user name typed in mixed case.
    {
        std::unique_ptr<AuthenticationClient> client(createAuthenticationClient(2));
        client->SetTargetName("orvo@server.test");
        client->AcquireCredentials("User1", "orvo.test", KdcRealm::kPassword);
        Acceptor acceptor;
        REQUIRE_FALSE(GSS_ERROR(acceptor.major));
        CHECK(exchange(*client, acceptor) >= 1);
        CHECK(acceptor.major == GSS_S_COMPLETE);
        CHECK(acceptor.client == "user1@ORVO.TEST");
        // No ticket goes to the server unless the settings allow it.
        CHECK((acceptor.flags & GSS_C_DELEG_FLAG) == 0);
        CHECK_FALSE(acceptor.Delegated());
        // The context is complete: no further token.
        adt::MemoryBuffer more;
        CHECK(failureText([&] { client->NextToken(more); }) == kBadLogon);
    }

    // A wrong password.
    {
        SspiKerberosClient client;
        client.SetTargetName("orvo/server.test@ORVO.TEST");
        CHECK(failureText([&] { client.AcquireCredentials("user1", "ORVO.TEST", "wrong"); }) == kBadLogon);
        CHECK_FALSE(client.IsUsable());
        adt::MemoryBuffer wire;
        adt::TaggedBufferWriter w(wire);
        CHECK_FALSE(client.WriteToken(w));
    }

    // An unknown user.
    {
        SspiKerberosClient client;
        CHECK(failureText([&] { client.AcquireCredentials("nobody", "ORVO.TEST", "x"); }) == kBadLogon);
    }

    // A service the realm does not know.
    {
        SspiKerberosClient client;
        client.SetTargetName("orvo@nosuch.test");
        client.AcquireCredentials("user1", "ORVO.TEST", KdcRealm::kPassword);
        adt::MemoryBuffer wire;
        adt::TaggedBufferWriter w(wire);
        CHECK(failureText([&] { client.WriteToken(w); }) == kBadLogon);
        CHECK_FALSE(client.IsUsable());
    }

    // Single sign-on: before the user has a ticket, then with it.
    {
        SspiKerberosClient client;
        client.SetTargetName("orvo@server.test");
        CHECK(failureText([&] { client.AcquireLogonCredentials("user1", "ORVO.TEST"); }) == kNoCredentials);
    }
    REQUIRE(realm.Kinit(KdcRealm::kPassword));
    {
        SspiKerberosClient client;
        client.SetTargetName("orvo@server.test");
        client.AcquireLogonCredentials("user1", "ORVO.TEST");
        Acceptor acceptor;
        CHECK(exchange(client, acceptor) >= 1);
        CHECK(acceptor.major == GSS_S_COMPLETE);
        CHECK(acceptor.client == "user1@ORVO.TEST");
        CHECK_FALSE(acceptor.Delegated());
    }

    // Delegation when the settings ask for it.
    setKerberosDelegation(true);
    {
        SspiKerberosClient client;
        client.SetTargetName("orvo@server.test");
        client.AcquireLogonCredentials("user1", "ORVO.TEST");
        Acceptor acceptor;
        exchange(client, acceptor);
        CHECK(acceptor.major == GSS_S_COMPLETE);
        CHECK((acceptor.flags & GSS_C_DELEG_FLAG) != 0);
        CHECK(acceptor.Delegated());
    }
    setKerberosDelegation(false);
}
