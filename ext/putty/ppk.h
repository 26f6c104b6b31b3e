// Private key files (text format, versions 1 to 3) and key fingerprints.
#pragma once

#include <cstdint>

#include "putty/keyalg.h"
#include "putty/support.h"

namespace crypto {

struct cipher_alg;

struct user_key {
    ssh_key* key;
    char* comment;
};

// Returned by ppk_read_key, instead of a record, when a protected file's
// MAC does not match. Never freed.
extern user_key* const wrong_passphrase_marker;

// Frees the key, the comment and the record (null and the marker are ignored).
void user_key_free(user_key* uk);

// Reads a whole key file. *error_out (when given) receives a static text, or
// null on success. The key derivation always uses the empty passphrase.
user_key* ppk_read_key(byte_source* src, const char** error_out);
// Answers from the first lines whether the file is passphrase-protected.
bool ppk_is_encrypted(byte_source* src);

struct ppk_cipher {
    const char* name;
    size_t blocklen, keylen, ivlen;
};

struct ppk_argon2_params {
    uint32_t flavour;
    uint32_t argon2_mem;
    uint32_t argon2_passes;
    uint32_t argon2_parallelism;
};

// Limits on the Argon2 costs a file may ask for; a file beyond them is
// refused before any memory is taken.
constexpr uint32_t PPK_ARGON2_MAX_MEMORY_KIB = 1024 * 1024;
constexpr uint32_t PPK_ARGON2_MAX_PASSES = 1024;
constexpr uint32_t PPK_ARGON2_MAX_PARALLELISM = 64;

// The three outputs are consecutive views into storage, which the caller
// frees.
void ssh2_ppk_derive_keys(unsigned fmt_version, const ppk_cipher* cipher, byte_span passphrase, strbuf* storage,
                          byte_span* cipherkey, byte_span* cipheriv, byte_span* private_hash_key,
                          const ppk_argon2_params* params, byte_span salt);

// Decrypts in place with AES-256-CBC (length a multiple of 16).
void ppk_decrypt_private_blob(const void* key, const void* iv, void* data, size_t length);

const key_alg* find_key_alg_by_name(byte_span name);
// The blob's first SSH string, or the empty span.
byte_span key_blob_type_name(byte_span blob);

enum fingerprint_type : int {
    SSH_FPTYPE_MD5 = 0,
    SSH_FPTYPE_SHA256 = 1,
    SSH_FPTYPE_MD5_CERT = 2,
    SSH_FPTYPE_SHA256_CERT = 3,
};

// New heap text (release with safe_free).
char* key_fingerprint(byte_span blob, int type);

}  // namespace crypto
