// The private key file reader over arbitrary text: protected and
// unprotected files, and the login signature over the same text. A file is
// either refused with one of the reader's texts or gives a key that signs;
// nothing else may happen. (A version-1 file's check does not cover its
// public blob, and ECDSA and EdDSA keys are not checked against their
// public part, so a signature need not verify.)
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "adt/adt_exception.h"
#include "putty/login.h"
#include "putty/ppk.h"

namespace {

const char* const known_errors[] = {
    "no header line found in key file", "not a PuTTY SSH-2 private key", "PuTTY key format too new",
    "file format error", "MAC failed", "wrong passphrase", "createkey failed", "Argon2 parameters out of range",
};

// Argon2 costs within the reader's bounds can still take seconds; keep the
// fuzzer's time for the parser.
bool argon2_too_costly(const std::string& text) {
    auto value = [&](const char* name) -> unsigned long {
        auto at = text.find(name);
        return at == std::string::npos ? 0 : std::strtoul(text.c_str() + at + std::strlen(name), nullptr, 10);
    };
    return value("Argon2-Memory: ") > 4096 || value("Argon2-Passes: ") > 4 || value("Argon2-Parallelism: ") > 8;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (argon2_too_costly(text)) return 0;

    crypto::byte_source src;
    crypto::byte_source_init(&src, text.data(), text.size());
    bool encrypted = crypto::ppk_is_encrypted(&src);

    crypto::byte_source_init(&src, text.data(), text.size());
    const char* error = nullptr;
    crypto::user_key* uk = crypto::ppk_read_key(&src, &error);
    if (!uk || uk == crypto::wrong_passphrase_marker) {
        bool known = false;
        for (const char* e : known_errors) known |= error && !std::strcmp(error, e);
        if (!known) abort();
        if ((uk == crypto::wrong_passphrase_marker) != !std::strcmp(error, "wrong passphrase")) abort();
    } else {
        if (error) abort();
        crypto::strbuf* sig = crypto::strbuf_new();
        try {
            crypto::ssh_key_sign(uk->key, crypto::make_span("challenge", 9), 0, &sig->sink);
            crypto::ssh_key_verify(uk->key, crypto::strbuf_span(sig), crypto::make_span("challenge", 9));
        } catch (const adt::Exception&) {
            // A key the reader accepts but its algorithm cannot use (an RSA
            // key too short for its hash) is refused by an assertion.
        }
        crypto::strbuf_free(sig);
        crypto::user_key_free(uk);
    }

    // The login path over the same text (zero-terminated, as it gets it).
    unsigned char out[1032];
    int32_t length = 0;
    try {
        bool ok = adt::createEddsaSign(text.c_str(), reinterpret_cast<const unsigned char*>("12345678"), out,
                                       sizeof(out), &length);
        if (ok != (length >= 0)) abort();
        if (encrypted && text.find('\0') == std::string::npos && ok) abort();
    } catch (const adt::Exception&) {
    }
    return 0;
}
