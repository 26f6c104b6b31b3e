#include "putty/login.h"

#include <cstdio>
#include <cstring>

#include "putty/hash.h"
#include "putty/ppk.h"

namespace adt {

namespace {

void write_message(unsigned char* out, int32_t capacity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

void write_message(unsigned char* out, int32_t capacity, const char* format, ...) {
    if (capacity <= 0) return;
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(reinterpret_cast<char*>(out), size_t(capacity), format, ap);
    va_end(ap);
}

}  // namespace

bool createEddsaSign(const char* keyText, const unsigned char* challenge, unsigned char* out, int32_t capacity,
                     int32_t* outLength) {
    using namespace crypto;
    const size_t textLength = std::strlen(keyText);

    byte_source src;
    byte_source_init(&src, keyText, textLength);
    if (ppk_is_encrypted(&src)) {
        write_message(out, capacity, "The private key is encrypted");
        *outLength = -1;
        return false;
    }

    byte_source_init(&src, keyText, textLength);
    const char* error = nullptr;
    user_key* uk = ppk_read_key(&src, &error);
    if (!uk || uk == wrong_passphrase_marker) {
        write_message(out, capacity, "Invalid private key: %s", error);
        *outLength = -1;
        return false;
    }

    strbuf* sig = strbuf_new(true);
    try {
        ssh_key_sign(uk->key, make_span(challenge, 8), 0, &sig->sink);
    } catch (...) {
        strbuf_free(sig);
        user_key_free(uk);
        throw;
    }
    user_key_free(uk);

    if (capacity < 0 || size_t(capacity) < sig->len) {
        write_message(out, capacity, "Buffer size %d is too small,  required buffer size is %d", int(capacity),
                      int(sig->len));
        *outLength = -1;
        strbuf_free(sig);
        return false;
    }
    *outLength = int32_t(sig->len);
    std::memcpy(out, sig->u, sig->len);
    strbuf_free(sig);
    return true;
}

void saltedPasswordSha256(unsigned char* out32, const char* userName, const char* password,
                          const unsigned char* salt16) {
    using namespace crypto;
    hash_object* h = hash_new(&ssh_sha256);
    put_data(h->sink, userName, std::strlen(userName));
    put_byte(h->sink, ':');
    put_data(h->sink, salt16, 16);
    put_byte(h->sink, ':');
    put_data(h->sink, password, std::strlen(password));
    hash_final(h, out32);
}

void challengeResponseSha256(unsigned char* out32, const unsigned char* digest32, const unsigned char* nonce16) {
    using namespace crypto;
    hash_object* h = hash_new(&ssh_sha256);
    put_data(h->sink, digest32, 32);
    put_byte(h->sink, ':');
    put_data(h->sink, nonce16, 16);
    hash_final(h, out32);
}

}  // namespace adt
