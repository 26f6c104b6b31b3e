// What the loopback server says after the preludes: the login conversation
// (salted passwords with 8- and 16-byte salts, key files checked with the
// public key, a domain exchange either scripted or accepted through GSSAPI,
// JWT), redirects, and the answers to requests by request code, with faults
// to act out.
//
// The users, passwords, keys and secrets are fixtures that the tests (or the
// demo configuration of the program) set; nothing is built in. The server
// never runs anything it receives.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "loopback/loopback_server.h"

namespace loopback {

struct TestUser {
    enum Method {
        SaltedMd5,     // item 22 with 8 bytes
        SaltedSha256,  // item 22 with 16 bytes
        SaltedName,    // item 43 with the name, then 22 with 16 bytes
        KeyFile,       // item 136, checked with publicKey (Ed25519)
        Domain,        // item 46 and the token exchange (scripted, or GSSAPI)
    };
    std::string name;
    std::string password;
    Method method = SaltedSha256;
    // KeyFile: the 32 bytes of the Ed25519 public key.
    std::vector<uint8_t> publicKey;
    // SaltedName: the name the server knows the user by.
    std::string saltedName;
    double userId = 7;
    // Every login of the user demands a new password (item 77).
    bool passwordChangeDemanded = false;
};

struct LoginConfig {
    std::vector<TestUser> users;
    // HS256 tokens signed with it log in the user named by "sub".
    std::string jwtSecret;
    // Written before item 10 on success (session data of the test).
    std::vector<ReceivedItem> sessionItems;
    bool sendCapabilities = true;
    uint32_t capabilities = 1;  // bit 0: compressed request content accepted
    std::string failText = "Неверное имя пользователя или пароль";
    // Item 101 before item 11 when not 0.
    uint32_t failCode = 0;
    // The first `redirects` connections are redirected: to redirectPort
    // (item 14) when it is not 0, else to redirectTarget (item 107).
    int redirects = 0;
    uint16_t redirectPort = 0;
    std::string redirectTarget;
    // Domain: the service name (item 131 value 2), the client tokens the
    // server expects in order and its answers between them.
    std::string domainService = "orvo/localhost";
    std::vector<std::vector<uint8_t>> domainClientTokens;
    std::vector<std::vector<uint8_t>> domainServerTokens;
    // Domain through GSSAPI instead of the script: the keytab file with the
    // service's keys (the test's own). The session belongs to the domain
    // user that the authenticated principal stands for, whatever name the
    // prelude gave.
    std::string domainKeytab;
    // The acceptor's answers reach the client cut to half their size.
    bool domainCutAnswers = false;
    uint32_t connectionNumber = 42;
};

// What the server does with a request of one code.
struct Reply {
    // Hangup closes the link without a word (TLS: with its close notice);
    // Drop resets it.
    enum Action { Result, Error, Close, Kill, Silent, Garbage, BadDeflate, Drop, Hangup };
    Action action = Result;
    // Result: this content, or the request's own content when echo is set.
    bool echo = true;
    std::vector<uint8_t> content;
    bool compress = false;
    // Not 0: an uncompressed content goes as results of at most this many
    // bytes, each but the last marked "more".
    uint32_t chunkSize = 0;
    bool moreFlag = false;
    std::vector<uint8_t> extraBlock;
    // Partial results (item 18) before the result, each with these items.
    uint32_t partials = 0;
    std::vector<uint8_t> partialItems;
    // Runs on the session's thread once the partial results went out, before
    // the result: a test holds the result back with it.
    std::function<void()> afterPartials;
    // Error: the texts (details and extra only when not empty).
    std::string message = "loopback: error";
    std::string details;
    std::string extra;
    // Sent before the answer.
    bool pingFirst = false;
    std::vector<uint8_t> noticeRecord;  // the data of an item 58
    std::vector<uint8_t> instantMessage;
    uint32_t delayMs = 0;
};

// Faults of the established link.
struct LinkFaults {
    // The link is reset when a request arrives after this many (-1: never);
    // only in the first dropSessions sessions that logged in.
    int dropAfterRequests = -1;
    int dropSessions = 1;
};

struct LoginRecord {
    int session = 0;
    std::string user;
    std::string method;  // "md5", "sha256", "name", "key", "domain", "jwt", "redirect"
    bool ok = false;
    bool gaveUp = false;  // the client wrote item 47
    // Domain through GSSAPI: the authenticated principal, and why the
    // acceptor refused when it did.
    std::string principal;
    std::string error;
};

struct RequestRecord {
    int session = 0;
    uint32_t id = 0;
    uint32_t rq = 0;
    bool compressed = false;
    uint32_t contentSize = 0;
    uint32_t attachmentSize = 0;
};

class LoopbackService {
public:
    explicit LoopbackService(LoopbackServer& server);
    // Stops the server: its handlers belong to the service.
    ~LoopbackService();
    LoopbackService(const LoopbackService&) = delete;
    LoopbackService& operator=(const LoopbackService&) = delete;

    void setLogin(const LoginConfig& config);
    void setFaults(const LinkFaults& faults);
    void reply(uint32_t rq, const Reply& reply);
    // Answers requests of one code by what the request carries; the
    // responder runs on the session's thread, one request at a time per
    // session, and must not call back into the service.
    using Responder = std::function<Reply(const RequestItem& request)>;
    void respond(uint32_t rq, Responder responder);
    void answerPings(bool on);

    std::vector<LoginRecord> logins() const;
    std::vector<RequestRecord> requests() const;
    std::vector<uint32_t> cancels() const;
    int pings() const;
    // Sessions that logged in.
    int loggedIn() const;

private:
    void conversation(Session& session);
    bool passwordLogin(Session& session, const TestUser& user, LoginRecord& record);
    bool keyLogin(Session& session, const TestUser& user, LoginRecord& record);
    bool domainLogin(Session& session, const LoginConfig& config, LoginRecord& record);
    bool acceptorLogin(Session& session, const LoginConfig& config, LoginRecord& record, const TestUser*& user);
    bool jwtLogin(const std::string& token, const std::string& userName, const std::string& secret);
    void answer(Session& session, const RequestItem& request, const Reply& reply);

    LoopbackServer& _server;
    mutable std::mutex _lock;
    LoginConfig _login;
    LinkFaults _faults;
    bool _answerPings = true;
    int _connections = 0;
    int _loggedIn = 0;
    std::vector<LoginRecord> _logins;
    std::vector<RequestRecord> _requests;
    std::vector<uint32_t> _cancels;
    int _pings = 0;
    // Requests per session id, and sessions that logged in, in order.
    std::vector<std::pair<int, int>> _perSession;
};

// An HS256 token with the subject and expiry (seconds since 1970).
std::string makeTestJwt(const std::string& secret, const std::string& subject, int64_t expires);

// The partial-result items of a progress line: item 1 with the text, item 4
// with the value.
std::vector<uint8_t> progressItems(const std::string& text, int32_t value);

}  // namespace loopback
