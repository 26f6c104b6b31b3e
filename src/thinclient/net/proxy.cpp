#include "net/proxy.h"

#include <cstring>

#include "adt/adt_exception.h"
#include "adt/adt_random.h"
#include "common/base64.h"
#include "common/md5.h"

namespace net {

namespace {

constexpr const char* kProxyError = "Ошибка при подключении к прокси-серверу.";
// Larger heads or bodies are no proxy's answer to a CONNECT.
constexpr uint32_t kMaxHead = 64 * 1024;
constexpr uint32_t kMaxBody = 1024 * 1024;

[[noreturn]] void proxyFailure() {
    throw adt::Exception(kProxyError);
}

bool startsWithNoCase(adt::StringView text, const char* prefix) {
    int n = int(std::strlen(prefix));
    if (text.Length() < n) return false;
    for (int i = 0; i < n; ++i) {
        char a = text[i], b = prefix[i];
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

bool equalsNoCase(adt::StringView text, const char* word) {
    return text.Length() == int(std::strlen(word)) && startsWithNoCase(text, word);
}

// A quoted-string: the text between double quotes, quotes and backslashes
// escaped.
void appendQuoted(adt::StringBuffer& out, const adt::LongString& text) {
    out.Append('"');
    for (int i = 0; i < text.Length(); ++i) {
        char c = text[i];
        if (c == '"' || c == '\\') out.Append('\\');
        out.Append(c);
    }
    out.Append('"');
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

void md5Hex(adt::StringBuffer& out, adt::StringView text) {
    Md5Context context;
    md5Init(&context);
    md5Update(&context, text.data(), size_t(text.Length()));
    uint8_t digest[16];
    md5Final(digest, &context);
    static const char hex[] = "0123456789abcdef";
    for (uint8_t b : digest) {
        out.Append(hex[b >> 4]);
        out.Append(hex[b & 15]);
    }
}

adt::LongString makeClientNonce() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    uint8_t bytes[16];
    adt::SecureRandomBytes(bytes, sizeof bytes);
    char text[sizeof bytes];
    // 62 letters: the slight bias of the modulo does not matter for a nonce.
    for (size_t i = 0; i < sizeof bytes; ++i) text[i] = alphabet[bytes[i] % 62];
    return adt::LongString(text, int(sizeof text));
}

adt::LongString digestResponse(const adt::LongString& user, const adt::LongString& password,
                               const ProxyAuthState& auth, const adt::LongString& host, uint16_t port,
                               const adt::LongString& clientNonce) {
    adt::StringBuffer a1;
    a1.Append(user).Append(':').Append(auth.realm).Append(':').Append(password);
    adt::StringBuffer ha1;
    md5Hex(ha1, a1);
    adt::StringBuffer a2;
    a2.Append("CONNECT:").Append(host).Append(':').Append(unsigned(port));
    adt::StringBuffer ha2;
    md5Hex(ha2, a2);
    adt::StringBuffer all;
    all.Append(ha1).Append(':').Append(auth.nonce).Append(':');
    if (!auth.qop.IsEmpty())
        all.Append(kDigestNonceCount).Append(':').Append(clientNonce).Append(':').Append("auth").Append(':');
    all.Append(ha2);
    adt::StringBuffer response;
    md5Hex(response, all);
    return response.ToString();
}

adt::LongString proxyConnectRequest(const adt::LongString& host, uint16_t port, const adt::LongString& user,
                                    const adt::LongString& password, const ProxyAuthState& auth,
                                    const adt::LongString& clientNonce) {
    // The host comes from the address text, which a server's redirect can
    // set: it must not be able to end the request line.
    if (host.IsEmpty()) proxyFailure();
    for (int i = 0; i < host.Length(); ++i) {
        unsigned char c = static_cast<unsigned char>(host[i]);
        if (c <= ' ' || c == 0x7F || c == '"' || c == '\\') proxyFailure();
    }
    adt::StringBuffer r;
    r.Append("CONNECT ").Append(host).Append(':').Append(unsigned(port)).Append(" HTTP/1.1\r\n");
    r.Append("User-agent: Tallo\r\n");
    if (auth.kind == PROXY_AUTH_BASIC) {
        adt::StringBuffer credentials;
        credentials.Append(user).Append(':').Append(password);
        adt::LongString encoded;
        EncodeBase64(credentials.data(), uint32_t(credentials.Length()), encoded);
        r.Append("Proxy-authorization: basic ").Append(encoded).Append("\r\n");
    } else if (auth.kind == PROXY_AUTH_DIGEST) {
        adt::StringBuffer uri;
        uri.Append(host).Append(':').Append(unsigned(port));
        r.Append("Proxy-authorization: Digest username=");
        appendQuoted(r, user);
        r.Append(',');
        if (!auth.realm.IsEmpty()) {
            r.Append("realm=");
            appendQuoted(r, auth.realm);
            r.Append(',');
        }
        r.Append("nonce=");
        appendQuoted(r, auth.nonce);
        r.Append(',');
        if (!auth.opaque.IsEmpty()) {
            r.Append("opaque=");
            appendQuoted(r, auth.opaque);
            r.Append(',');
        }
        if (!auth.qop.IsEmpty()) {
            r.Append("qop=auth,cnonce=");
            appendQuoted(r, clientNonce);
            r.Append(",nc=").Append(kDigestNonceCount).Append(',');
        }
        r.Append("uri=");
        appendQuoted(r, uri.ToString());
        r.Append(",algorithm=\"MD5\",response=");
        appendQuoted(r, digestResponse(user, password, auth, host, port, clientNonce));
        r.Append("\r\n");
    }
    r.Append("\r\n");
    return r.ToString();
}

adt::LongString readProxyResponse(adt::InputStream& stream) {
    adt::StringBuffer answer;
    char c;
    for (;;) {
        if (stream.Read(&c, 1) != 1) proxyFailure();
        answer.Append(c);
        int n = answer.Length();
        if (n >= 5 && std::memcmp(answer.data() + n - 4, "\r\n\r\n", 4) == 0) break;
        if (uint32_t(n) >= kMaxHead) proxyFailure();
    }
    // The body, when the head announces one.
    adt::StringView head = answer;
    const char* p = head.data();
    const char* end = p + head.Length();
    long long length = 0;
    while (p < end) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* next = eol ? eol + 1 : end;
        adt::StringView line(p, int(next - p));
        if (startsWithNoCase(line, "Content-Length: ")) {
            length = 0;
            for (int i = 16; i < line.Length() && line[i] >= '0' && line[i] <= '9'; ++i) {
                length = length * 10 + (line[i] - '0');
                if (length > kMaxBody) proxyFailure();
            }
            break;
        }
        p = next;
    }
    char piece[4096];
    while (length > 0) {
        uint32_t want = uint32_t(
            length < static_cast<long long>(sizeof piece) ? length : static_cast<long long>(sizeof piece));
        uint32_t got = stream.Read(piece, want);
        if (got == 0) proxyFailure();
        answer.Append(piece, int(got));
        length -= got;
    }
    return answer.ToString();
}

int proxyStatus(adt::StringView answer) {
    const char* space = static_cast<const char*>(std::memchr(answer.data(), ' ', size_t(answer.Length())));
    if (!space || answer.end() - space < 4) return -1;
    int status = 0;
    for (int i = 1; i <= 3; ++i) {
        if (space[i] < '0' || space[i] > '9') return -1;
        status = status * 10 + (space[i] - '0');
    }
    return status;
}

adt::StringView proxyStatusLine(adt::StringView answer) {
    const char* eol = static_cast<const char*>(std::memchr(answer.data(), '\n', size_t(answer.Length())));
    return adt::StringView(answer.data(), eol ? int(eol - answer.data()) : answer.Length());
}

void parseProxyAuthenticate(adt::StringView answer, ProxyAuthState& auth) {
    const char* p = answer.data();
    const char* end = p + answer.Length();
    const char* first = answer.Find("\r\n");
    if (!first) return;
    p = first + 2;
    while (p < end) {
        const char* eol = answer.Substr(int(p - answer.data()), int(end - p)).Find("\r\n");
        const char* lineEnd = eol ? eol : end;
        adt::StringView line(p, int(lineEnd - p));
        if (startsWithNoCase(line, "Proxy-authenticate: Digest")) {
            auth.kind = PROXY_AUTH_DIGEST;
            adt::StringView rest(line.data() + 26, line.Length() - 26);
            rest.TrimLeft();
            parseDigestChallenge(rest, auth);
        } else if (startsWithNoCase(line, "Proxy-authenticate: Basic")) {
            if (auth.kind == PROXY_AUTH_NONE) auth.kind = PROXY_AUTH_BASIC;
        }
        p = eol ? eol + 2 : end;
    }
}

void parseDigestChallenge(adt::StringView challenge, ProxyAuthState& auth) {
    struct Field {
        const char* name;
        adt::LongString* value;
        bool seen;
    } fields[] = {{"realm", &auth.realm, false},
                  {"nonce", &auth.nonce, false},
                  {"opaque", &auth.opaque, false},
                  {"qop", &auth.qop, false},
                  {"algorithm", &auth.algorithm, false}};
    for (Field& f : fields) *f.value = adt::LongString();

    const char* p = challenge.data();
    const char* end = p + challenge.Length();
    while (p < end) {
        while (p < end && (isBlank(*p) || *p == ',')) ++p;
        const char* nameStart = p;
        while (p < end && *p != '=' && *p != ',' && !isBlank(*p)) ++p;
        adt::StringView name(nameStart, int(p - nameStart));
        while (p < end && isBlank(*p)) ++p;
        if (p >= end || *p != '=') {
            // A parameter without a value: skip it.
            while (p < end && *p != ',') ++p;
            continue;
        }
        ++p;
        while (p < end && isBlank(*p)) ++p;
        adt::StringBuffer value;
        if (p < end && *p == '"') {
            ++p;
            while (p < end && *p != '"') {
                if (*p == '\\' && p + 1 < end) ++p;
                value.Append(*p++);
            }
            if (p < end) ++p;
        } else {
            while (p < end && *p != ',' && !isBlank(*p)) value.Append(*p++);
        }
        for (Field& f : fields) {
            if (!f.seen && equalsNoCase(name, f.name)) {
                f.seen = true;
                *f.value = value.ToString();
            }
        }
    }
    if (!auth.algorithm.IsEmpty() && auth.algorithm != "MD5") auth.kind = PROXY_AUTH_NONE;
}

}  // namespace net
