// The login helpers the rest of the program calls: the key-file signature
// of the server's challenge and the salted SHA-256 password digests.
#pragma once

#include <cstdint>

namespace adt {

// Signs the 8-byte challenge with the unprotected key file keyText (its
// length runs to the first zero byte). On success the signature blob is in
// out and *outLength is its size; on failure out holds a zero-terminated
// message (cut to capacity) and *outLength is -1.
bool createEddsaSign(const char* keyText, const unsigned char* challenge, unsigned char* out, int32_t capacity,
                     int32_t* outLength);

// SHA-256 of user name, ":", the 16 salt bytes, ":", password.
void saltedPasswordSha256(unsigned char* out32, const char* userName, const char* password,
                          const unsigned char* salt16);
// SHA-256 of the 32 digest bytes, ":", the 16 nonce bytes.
void challengeResponseSha256(unsigned char* out32, const unsigned char* digest32, const unsigned char* nonce16);

}  // namespace adt
