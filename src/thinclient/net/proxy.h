// The HTTP proxy tunnel of the server connection: the CONNECT request with
// Basic or Digest (RFC 2617, MD5) proxy authentication, the proxy's answer
// and its challenge.
#pragma once

#include <cstdint>

#include "adt/adt_stream.h"
#include "adt/adt_strings.h"

namespace net {

enum ProxyAuthKind : int32_t {
    PROXY_AUTH_NONE = 0,
    PROXY_AUTH_BASIC = 1,
    PROXY_AUTH_DIGEST = 2,
};

// What the proxy asked for, learnt from its 407 answer.
struct ProxyAuthState {
    int32_t kind = PROXY_AUTH_NONE;
    adt::LongString realm;
    adt::LongString nonce;
    adt::LongString opaque;
    adt::LongString algorithm;
    adt::LongString qop;

    void clear() { *this = ProxyAuthState(); }
};

// The nonce count of every Digest answer: one answer per challenge.
constexpr const char* kDigestNonceCount = "00000001";

// Appends the 32 lower-case hexadecimal digits of the MD5 digest of text.
void md5Hex(adt::StringBuffer& out, adt::StringView text);
// A fresh random text of letters and digits for one Digest answer.
adt::LongString makeClientNonce();

// The Digest response value for the CONNECT of host:port; with qop the
// client nonce and the count take part.
adt::LongString digestResponse(const adt::LongString& user, const adt::LongString& password,
                               const ProxyAuthState& auth, const adt::LongString& host, uint16_t port,
                               const adt::LongString& clientNonce);

// The whole CONNECT request, ended by an empty line. The host must be a
// plain host name or address: anything that could end the request line
// early is refused with the proxy error text.
adt::LongString proxyConnectRequest(const adt::LongString& host, uint16_t port, const adt::LongString& user,
                                    const adt::LongString& password, const ProxyAuthState& auth,
                                    const adt::LongString& clientNonce);

// Reads the proxy's answer byte by byte up to the empty line that ends its
// head (so nothing of the tunnel is taken), then its body when it announces
// a Content-Length. An answer that ends early, or a head or body larger
// than a proxy answer can be, throws "Ошибка при подключении к прокси-серверу.".
adt::LongString readProxyResponse(adt::InputStream& stream);

// The status code: the three characters after the first space; -1 when
// there is no space or they are no number.
int proxyStatus(adt::StringView answer);
// The answer's first line up to its first line feed, carriage return kept.
adt::StringView proxyStatusLine(adt::StringView answer);

// Looks at the "Proxy-authenticate" lines of a 407 answer: Digest takes
// precedence, Basic is taken when nothing else was.
void parseProxyAuthenticate(adt::StringView answer, ProxyAuthState& auth);
// The parameters of a Digest challenge (after the word "Digest"); values
// may be quoted or plain tokens. An algorithm other than "MD5" leaves the
// kind at none.
void parseDigestChallenge(adt::StringView challenge, ProxyAuthState& auth);

}  // namespace net
