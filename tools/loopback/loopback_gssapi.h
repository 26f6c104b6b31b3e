// The server's side of a domain login: a Negotiate (SPNEGO) acceptor
// through MIT Kerberos' GSSAPI, with the service keys of a keytab file the
// caller names. Nothing falls back to the system's keytab.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace loopback {

class GssAcceptor {
public:
    enum Result { Continue, Complete, Failed };

    // The credentials are acquired at once; a failure shows in error().
    explicit GssAcceptor(const std::string& keytab);
    ~GssAcceptor();
    GssAcceptor(const GssAcceptor&) = delete;
    GssAcceptor& operator=(const GssAcceptor&) = delete;

    // One token of the client in, the answer for it (may be empty) out.
    Result step(const std::vector<uint8_t>& token, std::vector<uint8_t>& answer);

    // After Complete: the client's principal ("user@REALM") and the local
    // user it stands for by the Kerberos configuration's rules (empty when
    // it stands for none, e.g. a principal of a foreign realm).
    const std::string& principal() const { return _principal; }
    const std::string& localName() const { return _localName; }
    // The library's words for the last failure.
    const std::string& error() const { return _error; }

private:
    struct Handles;
    std::unique_ptr<Handles> _handles;
    bool _failed = false;
    std::string _principal;
    std::string _localName;
    std::string _error;
};

}  // namespace loopback
