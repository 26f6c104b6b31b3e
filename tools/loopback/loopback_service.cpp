#include "loopback/loopback_service.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <thread>

#include "adt/adt_conv.h"
#include "adt/adt_tagged.h"
#include "loopback/loopback_gssapi.h"

namespace loopback {

namespace {

// Items of the login conversation and of the link, as the server writes them.
enum : uint8_t {
    itemResult = 2,
    itemContent = 3,
    itemFinal = 4,
    itemError = 5,
    itemPing = 6,
    itemEnd = 9,
    itemLoginOk = 10,
    itemLoginFailed = 11,
    itemRedirectPort = 14,
    itemCancel = 15,
    itemClose = 16,
    itemPartial = 18,
    itemContentType = 19,
    itemUserName = 20,
    itemAnswer = 21,
    itemSalt = 22,
    itemChallenge = 24,
    itemUserId = 29,
    itemConnectionNumber = 30,
    itemCapabilities = 31,
    itemSaltedName = 43,
    itemToken = 45,
    itemDomainStart = 46,
    itemGiveUp = 47,
    itemNotices = 58,
    itemMessage = 63,
    itemKilled = 72,
    itemPasswordChangeDemanded = 77,
    itemExtra = 79,
    itemCompressed = 86,
    itemErrorCode = 101,
    itemPong = 103,
    itemRedirectHost = 107,
    itemNotice = 131,
    itemNoticeText = 133,
    itemKeyChallenge = 136,
    itemTokenHeader = 1,
    itemTokenData = 202,
};

constexpr uint32_t kMaxLoginItem = 64 * 1024;
// Negotiate needs one or two rounds; a client that goes on is refused.
constexpr int kMaxDomainRounds = 8;

bool sameLetters(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::vector<uint8_t> resultHeader(uint32_t id, uint32_t rq, uint32_t flags) {
    std::vector<uint8_t> h(44, 0);
    const uint32_t words[3] = {id, rq, flags};
    std::memcpy(h.data(), words, sizeof words);
    return h;
}

void putWireText(adt::TaggedWriter& w, uint8_t tag, const std::string& text) {
    adt::LongString wire;
    adt::Utf8ToWireString(adt::StringView(text.c_str(), int(text.size())), wire);
    w.PutRaw(tag, wire.c_str(), uint32_t(wire.Length()));
}

std::vector<uint8_t> readItemData(adt::TaggedReader& reader, uint8_t expected) {
    uint8_t tag = reader.NextTag();
    if (tag != expected)
        throw ProtocolError("item " + std::to_string(expected) + " expected, " + std::to_string(tag) + " came");
    uint32_t size = reader.GetSize();
    if (size > kMaxLoginItem) throw ProtocolError("login item too large");
    std::vector<uint8_t> data(size);
    if (size) reader.GetRaw(data.data(), size);
    else reader.SkipTag();
    return data;
}

std::vector<uint8_t> randomBytes(size_t n) {
    std::vector<uint8_t> b(n);
    if (RAND_bytes(b.data(), int(n)) != 1) throw std::runtime_error("loopback: no random bytes");
    return b;
}

std::string to1251(const std::string& utf8) {
    adt::LongString out = adt::Utf8ToAnsiLongString(adt::StringView(utf8.c_str(), int(utf8.size())));
    return std::string(out.c_str(), size_t(out.Length()));
}

std::vector<uint8_t> digest(const EVP_MD* md, const std::vector<std::vector<uint8_t>>& parts) {
    std::vector<uint8_t> out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool ok = ctx && EVP_DigestInit_ex(ctx, md, nullptr) == 1;
    for (const auto& p : parts) ok = ok && EVP_DigestUpdate(ctx, p.data(), p.size()) == 1;
    ok = ok && EVP_DigestFinal_ex(ctx, out.data(), &length) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok) throw std::runtime_error("loopback: digest failed");
    out.resize(length);
    return out;
}

std::vector<uint8_t> bytesOf(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

std::vector<uint8_t> deflateBytes(const std::vector<uint8_t>& in) {
    uLongf size = compressBound(uLong(in.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, in.data(), uLong(in.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("loopback: deflate failed");
    out.resize(size);
    return out;
}

std::string base64Url(const unsigned char* data, size_t n) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    size_t i = 0;
    for (; i + 2 < n; i += 3) {
        uint32_t v = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
        for (int s = 18; s >= 0; s -= 6) out += table[(v >> s) & 63];
    }
    if (n - i == 1) {
        uint32_t v = uint32_t(data[i]) << 16;
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
    } else if (n - i == 2) {
        uint32_t v = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8;
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
    }
    return out;
}

bool base64UrlDecode(const std::string& text, std::string& out) {
    out.clear();
    uint32_t v = 0;
    int bits = 0;
    for (char c : text) {
        int d;
        if (c >= 'A' && c <= 'Z') d = c - 'A';
        else if (c >= 'a' && c <= 'z') d = c - 'a' + 26;
        else if (c >= '0' && c <= '9') d = c - '0' + 52;
        else if (c == '-') d = 62;
        else if (c == '_') d = 63;
        else return false;
        v = (v << 6) | uint32_t(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((v >> bits) & 0xFF);
        }
    }
    return true;
}

std::string hs256(const std::string& secret, const std::string& text) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret.data(), int(secret.size()), reinterpret_cast<const unsigned char*>(text.data()),
         text.size(), mac, &length);
    return std::string(reinterpret_cast<char*>(mac), length);
}

// The string value of "name" in a flat JSON object; false when absent.
bool jsonString(const std::string& json, const std::string& name, std::string& value) {
    size_t at = json.find("\"" + name + "\"");
    if (at == std::string::npos) return false;
    at = json.find(':', at);
    if (at == std::string::npos) return false;
    at = json.find('"', at);
    if (at == std::string::npos) return false;
    size_t end = json.find('"', at + 1);
    if (end == std::string::npos) return false;
    value = json.substr(at + 1, end - at - 1);
    return true;
}

bool jsonNumber(const std::string& json, const std::string& name, int64_t& value) {
    size_t at = json.find("\"" + name + "\"");
    if (at == std::string::npos) return false;
    at = json.find(':', at);
    if (at == std::string::npos) return false;
    char* end = nullptr;
    value = std::strtoll(json.c_str() + at + 1, &end, 10);
    return end != json.c_str() + at + 1;
}

// An SSH string at p (length-prefixed, big-endian).
bool sshString(const std::vector<uint8_t>& blob, size_t& p, std::vector<uint8_t>& out) {
    if (blob.size() - p < 4 || p > blob.size()) return false;
    uint32_t n = uint32_t(blob[p]) << 24 | uint32_t(blob[p + 1]) << 16 | uint32_t(blob[p + 2]) << 8 | blob[p + 3];
    p += 4;
    if (blob.size() - p < n) return false;
    out.assign(blob.begin() + long(p), blob.begin() + long(p + n));
    p += n;
    return true;
}

bool verifyEd25519(const std::vector<uint8_t>& publicKey, const std::vector<uint8_t>& blob,
                   const std::vector<uint8_t>& message) {
    size_t p = 0;
    std::vector<uint8_t> name, signature;
    if (!sshString(blob, p, name) || !sshString(blob, p, signature) || p != blob.size()) return false;
    if (std::string(name.begin(), name.end()) != "ssh-ed25519" || signature.size() != 64) return false;
    if (publicKey.size() != 32) return false;
    EVP_PKEY* key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey.data(), publicKey.size());
    if (!key) return false;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool ok = ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key) == 1 &&
              EVP_DigestVerify(ctx, signature.data(), signature.size(), message.data(), message.size()) == 1;
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    return ok;
}

void writeTokenRecord(adt::TaggedWriter& w, const std::vector<uint8_t>& token) {
    adt::MemoryTaggedWriter record;
    uint32_t header = 1;
    record.PutRaw(itemTokenHeader, &header, 4);
    record.PutRaw(itemTokenData, token.data(), uint32_t(token.size()));
    w.PutTagged(itemToken, record);
}

// Item 131 value 2 with the service name, then item 46.
void startDomainLogin(adt::TaggedWriter& w, const std::string& service) {
    w.PutUInt32(itemNotice, 2);
    putWireText(w, itemNoticeText, service);
    w.PutUInt32(itemDomainStart, 1);
    w.Flush();
}

std::vector<uint8_t> readTokenRecord(adt::TaggedReader& reader) {
    if (reader.GetSize() > kMaxLoginItem) throw ProtocolError("domain token too large");
    adt::MemoryTaggedReader record;
    reader.GetTagged(record);
    std::vector<uint8_t> token;
    while (uint8_t tag = record.NextTag()) {
        if (tag != itemTokenData) continue;
        uint32_t size = record.GetSize();
        token.resize(size);
        if (size) record.GetRaw(token.data(), size);
        else record.SkipTag();
    }
    return token;
}

// The client's next token; false when it gave up instead (item 47).
bool nextDomainToken(adt::TaggedReader& r, LoginRecord& record, std::vector<uint8_t>& token) {
    uint8_t tag = r.NextTag();
    if (tag == itemGiveUp) {
        r.SkipTag();
        record.gaveUp = true;
        return false;
    }
    if (tag != itemToken) throw ProtocolError("domain token expected, item " + std::to_string(tag) + " came");
    token = readTokenRecord(r);
    return true;
}

}  // namespace

std::string makeTestJwt(const std::string& secret, const std::string& subject, int64_t expires) {
    std::string header = "{\"alg\":\"HS256\",\"typ\":\"JWT\"}";
    std::string payload = "{\"sub\":\"" + subject + "\",\"exp\":" + std::to_string(expires) + "}";
    std::string text = base64Url(reinterpret_cast<const unsigned char*>(header.data()), header.size()) + "." +
                       base64Url(reinterpret_cast<const unsigned char*>(payload.data()), payload.size());
    std::string mac = hs256(secret, text);
    return text + "." + base64Url(reinterpret_cast<const unsigned char*>(mac.data()), mac.size());
}

std::vector<uint8_t> progressItems(const std::string& text, int32_t value) {
    adt::MemoryBuffer out;
    {
        adt::TaggedBufferWriter w(out);
        putWireText(w, 1, text);
        w.PutInt32(4, value);
        w.Flush();
    }
    return std::vector<uint8_t>(out.Data(), out.Data() + out.Size());
}

LoopbackService::LoopbackService(LoopbackServer& server) : _server(server) {
    server.onPreludes([this](Session& s) { conversation(s); });
    server.onItem(itemPing, [this](Session& s, const ReceivedItem&) {
        bool pong;
        {
            std::lock_guard<std::mutex> g(_lock);
            ++_pings;
            pong = _answerPings;
        }
        if (pong) {
            s.writer().PutTag(itemPong);
            s.writer().Flush();
        }
    });
    server.onItem(itemCancel, [this](Session&, const ReceivedItem& item) {
        uint32_t id = 0;
        if (item.data.size() == 4) std::memcpy(&id, item.data.data(), 4);
        std::lock_guard<std::mutex> g(_lock);
        _cancels.push_back(id);
    });
}

LoopbackService::~LoopbackService() {
    _server.stop();
}

void LoopbackService::setLogin(const LoginConfig& config) {
    std::lock_guard<std::mutex> g(_lock);
    _login = config;
}

void LoopbackService::setFaults(const LinkFaults& faults) {
    std::lock_guard<std::mutex> g(_lock);
    _faults = faults;
}

void LoopbackService::answerPings(bool on) {
    std::lock_guard<std::mutex> g(_lock);
    _answerPings = on;
}

void LoopbackService::reply(uint32_t rq, const Reply& r) {
    _server.onRequest(rq, [this, r](Session& s, const RequestItem& request) { answer(s, request, r); });
}

void LoopbackService::respond(uint32_t rq, Responder responder) {
    _server.onRequest(rq, [this, responder = std::move(responder)](Session& s, const RequestItem& request) {
        answer(s, request, responder(request));
    });
}

std::vector<LoginRecord> LoopbackService::logins() const {
    std::lock_guard<std::mutex> g(_lock);
    return _logins;
}

std::vector<RequestRecord> LoopbackService::requests() const {
    std::lock_guard<std::mutex> g(_lock);
    return _requests;
}

std::vector<uint32_t> LoopbackService::cancels() const {
    std::lock_guard<std::mutex> g(_lock);
    return _cancels;
}

int LoopbackService::pings() const {
    std::lock_guard<std::mutex> g(_lock);
    return _pings;
}

int LoopbackService::loggedIn() const {
    std::lock_guard<std::mutex> g(_lock);
    return _loggedIn;
}

void LoopbackService::conversation(Session& session) {
    LoginConfig config;
    int connection;
    {
        std::lock_guard<std::mutex> g(_lock);
        config = _login;
        connection = ++_connections;
    }
    const ClientPreludeRecord& prelude = session.prelude();
    adt::TaggedWriter& w = session.writer();
    LoginRecord record;
    record.session = session.id();
    record.user = prelude.userName;

    if (connection <= config.redirects) {
        record.method = "redirect";
        if (config.redirectPort) w.PutUInt32(itemRedirectPort, config.redirectPort);
        else w.PutRaw(itemRedirectHost, config.redirectTarget.data(), uint32_t(config.redirectTarget.size()));
        w.Flush();
        std::lock_guard<std::mutex> g(_lock);
        _logins.push_back(record);
        session.close();
        return;
    }

    bool ok = false;
    const TestUser* user = nullptr;
    for (const TestUser& u : config.users)
        if (u.name == prelude.userName) user = &u;
    // Domain accounts are named without regard to case, as the domain does.
    if (!user)
        for (const TestUser& u : config.users)
            if (u.method == TestUser::Domain && sameLetters(u.name, prelude.userName)) user = &u;
    if (prelude.hasLoginToken) {
        record.method = "jwt";
        ok = jwtLogin(prelude.loginToken, prelude.userName, config.jwtSecret);
    } else if (user) {
        switch (user->method) {
            case TestUser::KeyFile:
                ok = keyLogin(session, *user, record);
                break;
            case TestUser::Domain:
                ok = config.domainKeytab.empty() ? domainLogin(session, config, record)
                                                 : acceptorLogin(session, config, record, user);
                break;
            default:
                ok = passwordLogin(session, *user, record);
                break;
        }
    }
    if (ok) {
        for (const ReceivedItem& item : config.sessionItems)
            w.PutRaw(item.tag, item.data.data(), uint32_t(item.data.size()));
        if (user && user->passwordChangeDemanded) w.PutTag(itemPasswordChangeDemanded);
        if (config.sendCapabilities) w.PutUInt32(itemCapabilities, config.capabilities);
        w.PutTag(itemLoginOk);
        w.PutUInt32(itemConnectionNumber, config.connectionNumber);
        // record.user: the prelude's name, or the one a domain login proved.
        std::string name = user && user->method == TestUser::SaltedName ? user->saltedName : record.user;
        w.PutRaw(itemUserName, name.data(), uint32_t(name.size()));
        w.PutDouble(itemUserId, user ? user->userId : 1.0);
    } else {
        if (config.failCode) w.PutUInt32(itemErrorCode, config.failCode);
        putWireText(w, itemLoginFailed, config.failText);
    }
    w.Flush();
    record.ok = ok;
    std::lock_guard<std::mutex> g(_lock);
    _logins.push_back(record);
    if (ok) {
        ++_loggedIn;
        _perSession.push_back({session.id(), 0});
    } else {
        session.close();
    }
}

bool LoopbackService::passwordLogin(Session& session, const TestUser& user, LoginRecord& record) {
    adt::TaggedWriter& w = session.writer();
    const size_t size = user.method == TestUser::SaltedMd5 ? 8 : 16;
    record.method = user.method == TestUser::SaltedMd5 ? "md5" : (user.method == TestUser::SaltedName ? "name" : "sha256");
    std::vector<uint8_t> salt = randomBytes(size), challenge = randomBytes(size);
    std::string name = to1251(user.method == TestUser::SaltedName ? user.saltedName : user.name);
    if (user.method == TestUser::SaltedName) w.PutRaw(itemSaltedName, name.data(), uint32_t(name.size()));
    w.PutRaw(itemSalt, salt.data(), uint32_t(salt.size()));
    w.PutRaw(itemChallenge, challenge.data(), uint32_t(challenge.size()));
    w.Flush();
    adt::TaggedReader& r = session.reader();
    uint8_t tag = r.NextTag();
    if (tag == itemGiveUp) {
        r.SkipTag();
        record.gaveUp = true;
        return false;
    }
    r.TagBack();
    std::vector<uint8_t> answer = readItemData(r, itemAnswer);
    readItemData(r, itemEnd);
    const EVP_MD* md = size == 8 ? EVP_md5() : EVP_sha256();
    const std::vector<uint8_t> colon{':'};
    std::vector<uint8_t> h = digest(md, {bytesOf(name), colon, salt, colon, bytesOf(to1251(user.password))});
    std::vector<uint8_t> expected = digest(md, {h, colon, challenge});
    return answer.size() == expected.size() && CRYPTO_memcmp(answer.data(), expected.data(), answer.size()) == 0;
}

bool LoopbackService::keyLogin(Session& session, const TestUser& user, LoginRecord& record) {
    record.method = "key";
    std::vector<uint8_t> challenge = randomBytes(8);
    adt::TaggedWriter& w = session.writer();
    w.PutRaw(itemKeyChallenge, challenge.data(), 8);
    w.Flush();
    adt::TaggedReader& r = session.reader();
    uint8_t tag = r.NextTag();
    if (tag == itemGiveUp) {
        r.SkipTag();
        record.gaveUp = true;
        return false;
    }
    r.TagBack();
    std::vector<uint8_t> signature = readItemData(r, itemKeyChallenge);
    return verifyEd25519(user.publicKey, signature, challenge);
}

bool LoopbackService::domainLogin(Session& session, const LoginConfig& config, LoginRecord& record) {
    record.method = "domain";
    adt::TaggedWriter& w = session.writer();
    startDomainLogin(w, config.domainService);
    adt::TaggedReader& r = session.reader();
    for (size_t i = 0; i < config.domainClientTokens.size(); ++i) {
        std::vector<uint8_t> token;
        if (!nextDomainToken(r, record, token)) return false;
        if (token != config.domainClientTokens[i]) return false;
        if (i + 1 < config.domainClientTokens.size()) {
            writeTokenRecord(w, i < config.domainServerTokens.size() ? config.domainServerTokens[i]
                                                                      : std::vector<uint8_t>{0});
            w.Flush();
        }
    }
    return !config.domainClientTokens.empty();
}

bool LoopbackService::acceptorLogin(Session& session, const LoginConfig& config, LoginRecord& record,
                                    const TestUser*& user) {
    record.method = "domain";
    adt::TaggedWriter& w = session.writer();
    adt::TaggedReader& r = session.reader();
    startDomainLogin(w, config.domainService);
    GssAcceptor acceptor(config.domainKeytab);
    for (int round = 0; round < kMaxDomainRounds; ++round) {
        std::vector<uint8_t> token, answer;
        if (!nextDomainToken(r, record, token)) return false;
        GssAcceptor::Result result = acceptor.step(token, answer);
        if (result == GssAcceptor::Failed) {
            record.error = acceptor.error();
            return false;
        }
        if (!answer.empty()) {
            if (config.domainCutAnswers) answer.resize(answer.size() / 2);
            writeTokenRecord(w, answer);
            w.Flush();
        }
        if (result == GssAcceptor::Complete) {
            record.principal = acceptor.principal();
            const std::string& local = acceptor.localName();
            for (const TestUser& u : config.users) {
                if (!local.empty() && u.method == TestUser::Domain && u.name == local) {
                    user = &u;
                    record.user = u.name;
                    return true;
                }
            }
            record.error = "no domain user for " + record.principal;
            return false;
        }
    }
    throw ProtocolError("domain exchange without end");
}

bool LoopbackService::jwtLogin(const std::string& token, const std::string& userName, const std::string& secret) {
    if (secret.empty()) return false;
    size_t first = token.find('.');
    size_t second = first == std::string::npos ? first : token.find('.', first + 1);
    if (second == std::string::npos) return false;
    std::string header, payload, mac;
    if (!base64UrlDecode(token.substr(0, first), header) ||
        !base64UrlDecode(token.substr(first + 1, second - first - 1), payload) ||
        !base64UrlDecode(token.substr(second + 1), mac))
        return false;
    std::string alg;
    if (!jsonString(header, "alg", alg) || alg != "HS256") return false;
    std::string expected = hs256(secret, token.substr(0, second));
    if (mac.size() != expected.size() || CRYPTO_memcmp(mac.data(), expected.data(), mac.size()) != 0) return false;
    std::string subject;
    int64_t expires = 0;
    if (!jsonString(payload, "sub", subject) || !jsonNumber(payload, "exp", expires)) return false;
    return subject == userName && expires > int64_t(std::time(nullptr));
}

void LoopbackService::answer(Session& session, const RequestItem& request, const Reply& reply) {
    bool drop = false;
    {
        std::lock_guard<std::mutex> g(_lock);
        _requests.push_back({session.id(), request.id, request.rq, request.compressed,
                             uint32_t(request.content.size()), uint32_t(request.attachment.size())});
        for (size_t i = 0; i < _perSession.size(); ++i) {
            if (_perSession[i].first != session.id()) continue;
            int count = ++_perSession[i].second;
            drop = _faults.dropAfterRequests >= 0 && int(i) < _faults.dropSessions &&
                   count > _faults.dropAfterRequests;
        }
    }
    if (reply.action == Reply::Drop) {
        session.reset();
        return;
    }
    if (drop) {
        // An orderly close: the answers already written still arrive.
        session.close();
        return;
    }
    if (reply.action == Reply::Hangup) {
        session.close();
        return;
    }
    if (reply.delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
    adt::TaggedWriter& w = session.writer();
    if (reply.pingFirst) w.PutTag(itemPing);
    if (!reply.noticeRecord.empty())
        w.PutRaw(itemNotices, reply.noticeRecord.data(), uint32_t(reply.noticeRecord.size()));
    if (!reply.instantMessage.empty())
        w.PutRaw(itemMessage, reply.instantMessage.data(), uint32_t(reply.instantMessage.size()));
    std::vector<uint8_t> header = resultHeader(request.id, request.rq, 0);
    switch (reply.action) {
        case Reply::Result: {
            for (uint32_t i = 0; i < reply.partials; ++i) {
                w.PutRaw(itemPartial, header.data(), 44);
                w.PutRaw(itemContent, reply.partialItems.data(), uint32_t(reply.partialItems.size()));
            }
            if (reply.afterPartials) {
                w.Flush();
                reply.afterPartials();
            }
            const std::vector<uint8_t>& content = reply.echo ? request.content : reply.content;
            size_t sent = 0;
            for (; reply.chunkSize && !reply.compress && content.size() - sent > reply.chunkSize; sent += reply.chunkSize) {
                std::vector<uint8_t> more = resultHeader(request.id, request.rq, 2u);
                w.PutRaw(itemResult, more.data(), 44);
                w.PutRaw(itemContent, content.data() + sent, reply.chunkSize);
            }
            uint32_t flags = (content.empty() ? 1u : 0u) | (reply.moreFlag ? 2u : 0u) |
                             (reply.extraBlock.empty() ? 0u : 4u);
            std::vector<uint8_t> first = resultHeader(request.id, request.rq, flags);
            w.PutRaw(itemResult, first.data(), 44);
            if (!content.empty()) {
                if (reply.compress) {
                    std::vector<uint8_t> packed = deflateBytes(content);
                    w.PutRaw(itemCompressed, packed.data(), uint32_t(packed.size()));
                } else {
                    w.PutRaw(itemContent, content.data() + sent, uint32_t(content.size() - sent));
                }
            }
            if (!reply.extraBlock.empty())
                w.PutRaw(itemExtra, reply.extraBlock.data(), uint32_t(reply.extraBlock.size()));
            w.PutRaw(itemFinal, header.data(), 44);
            break;
        }
        case Reply::Error:
            w.PutRaw(itemError, header.data(), 44);
            if (!reply.details.empty()) {
                w.PutUInt32(itemContentType, 1);
                putWireText(w, itemContent, reply.details);
            }
            if (!reply.extra.empty()) {
                w.PutUInt32(itemContentType, 2);
                putWireText(w, itemContent, reply.extra);
            }
            putWireText(w, itemContent, reply.message);
            break;
        case Reply::Close:
            w.PutTag(itemClose);
            w.Flush();
            session.close();
            return;
        case Reply::Kill:
            w.PutTag(itemKilled);
            w.Flush();
            session.close();
            return;
        case Reply::Garbage: {
            // A result header of three bytes: no reader may take it.
            const uint8_t bad[] = {1, 2, 3};
            w.PutRaw(itemResult, bad, sizeof bad);
            break;
        }
        case Reply::BadDeflate: {
            w.PutRaw(itemResult, header.data(), 44);
            const char bad[] = "this is no zlib stream";
            w.PutRaw(itemCompressed, bad, sizeof bad - 1);
            w.PutRaw(itemFinal, header.data(), 44);
            break;
        }
        default:
            break;
    }
    w.Flush();
}

}  // namespace loopback
