// MD5 (RFC 1321), the salted digests of the password login, password
// change and protected scheme pages, and the login salts.
#pragma once

#include <cstddef>
#include <cstdint>

struct Md5Context {
    uint32_t state[4];
    uint32_t count[2];  // message length in bits, low word first
    uint8_t buffer[64];
};

void md5Init(Md5Context* context);
void md5Update(Md5Context* context, const void* data, size_t length);
// Writes the 16-byte digest and clears the context.
void md5Final(uint8_t digest[16], Md5Context* context);
void md5Transform(Md5Context* context, const uint8_t block[64]);

namespace adt {

// MD5 of user name, ":", the 8 salt bytes, ":", password (texts up to their
// terminating zero).
void saltedPasswordMd5(uint8_t out[16], const char* user, const char* password, const uint8_t salt[8]);
// MD5 of the 16 digest bytes, ":", the 8 nonce bytes.
void challengeResponseMd5(uint8_t out[16], const uint8_t digest[16], const uint8_t nonce[8]);
// MD5 of the data, ":", the 8 salt bytes.
void saltedDataMd5(uint8_t out[16], const void* data, size_t length, const uint8_t salt[8]);
inline void md5SaltedDigest(uint8_t out[16], const void* data, size_t length, const uint8_t salt[8]) {
    saltedDataMd5(out, data, length, salt);
}

// 8 or 16 upper-case hexadecimal characters from the system's secure random
// source, written without a terminator.
void makeSalt8(char salt[8]);
void makeSalt16(char salt[16]);

}  // namespace adt
