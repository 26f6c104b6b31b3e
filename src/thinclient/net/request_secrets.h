// Which requests carry a secret that the request inspector must never copy
// into its records: a password digest with its salt, or the stored logins
// and passwords of a user's databases. The inspector asks at every hook, so
// a request counts as secret from the moment its code and parameters tell.
#pragma once

#include <cstddef>
#include <cstdint>

namespace core {
class Request;
}

namespace net {

// The change of the signed-in user's password: user name, digest and salt.
constexpr uint32_t kPasswordChangeCode = 106;
// The node modification that also stores a user record; only some of its
// items are secret.
constexpr uint32_t kNodeModificationCode = 4;

// Items of a user record store that hold a secret: the MD5 digest and salt
// (30, 31), the SHA-256 digest and salt (115, 116) and the database logins
// with their passwords (45). An ordinary node modification writes none of
// them.
constexpr uint8_t kSecretUserItems[] = {30, 31, 45, 115, 116};

// True when the parameter block of a request with this code holds a secret.
// A block of a code that may carry one but cannot be read item by item
// counts as secret: a copy of it might hold the password.
bool parametersCarrySecret(uint32_t rq, const uint8_t* data, size_t size);

// The request's own mark, or what its code and parameter blocks tell.
bool requestCarriesSecret(const core::Request& request);

}  // namespace net
