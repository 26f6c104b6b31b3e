// The loopback server's password change (request code 106): it reads the
// user name, the salted digest and the salt the client sent, records them
// and takes the change, or refuses it on demand. A record can tell whether
// its digest is the one of a given password, so tests check the client's
// digest against the server's own computation.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "loopback/loopback_service.h"

namespace loopback {

struct PasswordChangeRecord {
    std::string user;    // as sent (Windows-1251 bytes)
    std::string method;  // "md5" (items 30, 31) or "sha256" (items 115, 116)
    std::vector<uint8_t> digest;
    std::string salt;
    // Why the content could not be taken; empty when it could.
    std::string fault;

    // Whether the digest is that of user ":" salt ":" password (password in
    // Windows-1251).
    bool digestOf(const std::string& password1251) const;
};

class PasswordChangeServer {
public:
    // Answers code 106 on the service.
    void install(LoopbackService& service);
    // The next `count` changes are refused with the message.
    void refuseNext(int count, const std::string& message, const std::string& details = "");
    std::vector<PasswordChangeRecord> recorded() const;

    static PasswordChangeRecord read(const std::vector<uint8_t>& content);

private:
    Reply answer(const RequestItem& request);

    mutable std::mutex _lock;
    int _refusals = 0;
    std::string _refuseMessage;
    std::string _refuseDetails;
    std::vector<PasswordChangeRecord> _records;
};

}  // namespace loopback
