#include "putty/ppk.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "adt/adt_assert.h"
#include "putty/argon2.h"
#include "putty/cipher.h"
#include "putty/hash.h"
#include "putty/mac.h"

namespace crypto {

namespace {

user_key wrong_passphrase_record;

const ppk_cipher ppk_cipher_none = {"none", 1, 0, 0};
const ppk_cipher ppk_cipher_aes256_cbc = {"aes256-cbc", 16, 32, 16};

constexpr size_t MAX_HEADER_NAME = 39;
constexpr unsigned long MAX_KEY_BLOB_LINES = 5460;

const key_alg* const all_keyalgs[] = {
    &ssh_rsa,
    &ssh_rsa_sha256,
    &ssh_rsa_sha512,
    &ssh_dsa,
    &ssh_ecdsa_nistp256,
    &ssh_ecdsa_nistp384,
    &ssh_ecdsa_nistp521,
    &ssh_ed25519,
    &ssh_ed448,
    &opensshcert_ssh_dsa,
    &opensshcert_ssh_rsa,
    &opensshcert_ssh_rsa_sha256,
    &opensshcert_ssh_rsa_sha512,
    &opensshcert_ssh_ed25519,
    &opensshcert_ecdsa_nistp256,
    &opensshcert_ecdsa_nistp384,
    &opensshcert_ecdsa_nistp521,
};

bool is_eol(unsigned c) {
    return c == '\r' || c == '\n';
}

// "Name: " with the name stored in header (40 bytes).
bool ppk_read_header_line(byte_source* src, char* header) {
    size_t len = 0;
    for (;;) {
        if (!get_avail(src)) {
            src->target->err = SE_OUT_OF_DATA;
            return false;
        }
        unsigned c = get_byte(src);
        if (is_eol(c)) return false;
        if (c == ':') break;
        if (len == MAX_HEADER_NAME) return false;
        header[len++] = char(c);
    }
    header[len] = '\0';
    if (!get_avail(src)) {
        src->target->err = SE_OUT_OF_DATA;
        return false;
    }
    return get_byte(src) == ' ';
}

// The rest of the line, without its end; one further CR or LF is taken as
// part of the same line end.
char* ppk_read_value_line(byte_source* src) {
    strbuf* sb = strbuf_new(true);
    for (;;) {
        if (!get_avail(src)) {
            src->target->err = SE_OUT_OF_DATA;
            break;
        }
        unsigned c = get_byte(src);
        if (is_eol(c)) {
            if (!get_avail(src)) {
                src->target->err = SE_OUT_OF_DATA;
            } else if (is_eol(*static_cast<const unsigned char*>(get_ptr(src)))) {
                get_byte(src);
            }
            break;
        }
        put_byte(&sb->sink, c);
    }
    return strbuf_to_text(sb);
}

bool read_expected_header(byte_source* src, const char* name) {
    char header[MAX_HEADER_NAME + 1];
    return ppk_read_header_line(src, header) && !std::strcmp(header, name);
}

void free_text(char* text) {
    if (text) secure_free(text, std::strlen(text) + 1);
}

// Unsigned decimal as strtoul reads it; nothing may follow the digits.
bool parse_unsigned(const char* text, uint32_t* out) {
    if (!*text) return false;
    char* end;
    errno = 0;
    unsigned long long v = std::strtoull(text, &end, 10);
    if (end == text || *end) return false;
    if (errno == ERANGE || v > 0xFFFFFFFFull) v = 0xFFFFFFFFull;
    *out = uint32_t(v);
    return true;
}

bool read_line_count(byte_source* src, const char* name, uint32_t* count) {
    if (!read_expected_header(src, name)) return false;
    char* value = ppk_read_value_line(src);
    bool ok = parse_unsigned(value, count) && *count <= MAX_KEY_BLOB_LINES;
    free_text(value);
    return ok;
}

bool ppk_read_base64_lines(byte_source* src, uint32_t lines, byte_sink* sink) {
    for (uint32_t i = 0; i < lines; ++i) {
        char* line = ppk_read_value_line(src);
        size_t len = std::strlen(line);
        bool ok = len % 4 == 0 && len <= 64;
        for (size_t j = 0; ok && j < len; j += 4) {
            unsigned char out[3];
            int n = base64_decode_group(line + j, out);
            if (n <= 0)
                ok = false;
            else
                put_data(sink, out, size_t(n));
        }
        free_text(line);
        if (!ok) return false;
    }
    return true;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool parse_salt(const char* text, strbuf* salt) {
    for (const char* p = text; *p; p += 2) {
        int hi = hex_digit(p[0]);
        int lo = p[1] ? hex_digit(p[1]) : -1;
        if (hi < 0 || lo < 0) return false;
        put_byte(&salt->sink, unsigned(hi * 16 + lo));
    }
    return true;
}

bool argon2_params_in_range(const ppk_argon2_params* p) {
    return p->argon2_parallelism >= 1 && p->argon2_parallelism <= PPK_ARGON2_MAX_PARALLELISM &&
           p->argon2_passes >= 1 && p->argon2_passes <= PPK_ARGON2_MAX_PASSES &&
           p->argon2_mem >= 8 * p->argon2_parallelism && p->argon2_mem <= PPK_ARGON2_MAX_MEMORY_KIB;
}

}  // namespace

user_key* const wrong_passphrase_marker = &wrong_passphrase_record;

void user_key_free(user_key* uk) {
    if (!uk || uk == wrong_passphrase_marker) return;
    ssh_key_free(uk->key);
    free_text(uk->comment);
    safe_free(uk);
}

void ppk_decrypt_private_blob(const void* key, const void* iv, void* data, size_t length) {
    cipher_object* c = cipher_new(&ssh_aes256_cbc);
    cipher_set_key(c, key);
    cipher_set_iv(c, iv);
    cipher_decrypt(c, data, length);
    cipher_free(c);
}

void ssh2_ppk_derive_keys(unsigned fmt_version, const ppk_cipher* cipher, byte_span passphrase, strbuf* storage,
                          byte_span* cipherkey, byte_span* cipheriv, byte_span* private_hash_key,
                          const ppk_argon2_params* params, byte_span salt) {
    size_t keylen, ivlen, maclen;
    switch (fmt_version) {
        case 1:
        case 2: {
            for (uint32_t ctr = 0; storage->len < cipher->keylen; ++ctr) {
                hash_object* h = hash_new(&ssh_sha1);
                put_uint32(h->sink, ctr);
                put_data(h->sink, passphrase);
                unsigned char digest[20];
                hash_final(h, digest);
                put_data(&storage->sink, digest, sizeof(digest));
                secure_clear(digest, sizeof(digest));
            }
            strbuf_truncate(storage, cipher->keylen);
            put_zero_padding(&storage->sink, cipher->ivlen);
            hash_object* h = hash_new(&ssh_sha1);
            put_data(h->sink, "putty-private-key-file-mac-key", 30);
            put_data(h->sink, passphrase);
            unsigned char digest[20];
            hash_final(h, digest);
            put_data(&storage->sink, digest, sizeof(digest));
            secure_clear(digest, sizeof(digest));
            keylen = cipher->keylen;
            ivlen = cipher->ivlen;
            maclen = 20;
            break;
        }
        case 3:
            if (cipher->keylen == 0) {
                keylen = ivlen = maclen = 0;
            } else {
                keylen = cipher->keylen;
                ivlen = cipher->ivlen;
                maclen = 32;
                argon2_derive(params->flavour, params->argon2_mem, params->argon2_passes,
                              params->argon2_parallelism, uint32_t(keylen + ivlen + maclen), storage, passphrase,
                              salt, empty_span(), empty_span());
            }
            break;
        default:
            ADT_ASSERT(false && "bad format version in ssh2_ppk_derive_keys");
            return;
    }
    *cipherkey = make_span(storage->u, keylen);
    *cipheriv = make_span(storage->u + keylen, ivlen);
    *private_hash_key = make_span(storage->u + keylen + ivlen, maclen);
}

user_key* ppk_read_key(byte_source* src, const char** error_out) {
    const char* error = nullptr;
    user_key* ret = nullptr;
    char header[MAX_HEADER_NAME + 1];
    char* encryption = nullptr;
    char* comment = nullptr;
    char* mac_text = nullptr;
    char* value = nullptr;
    strbuf* public_blob = nullptr;
    strbuf* private_blob = nullptr;
    strbuf* key_storage = nullptr;
    strbuf* salt = strbuf_new(true);
    unsigned version = 0;
    const key_alg* alg = nullptr;
    const ppk_cipher* cipher = nullptr;
    ppk_argon2_params params = {0, 0, 0, 0};
    uint32_t lines = 0;
    bool is_mac = false;

    if (!ppk_read_header_line(src, header)) {
        error = "no header line found in key file";
        goto done;
    }
    if (!std::strcmp(header, "PuTTY-User-Key-File-3")) {
        version = 3;
    } else if (!std::strcmp(header, "PuTTY-User-Key-File-2")) {
        version = 2;
    } else if (!std::strcmp(header, "PuTTY-User-Key-File-1")) {
        version = 1;
    } else {
        error = !std::strncmp(header, "PuTTY-User-Key-File-", 20) ? "PuTTY key format too new"
                                                                   : "not a PuTTY SSH-2 private key";
        goto done;
    }
    error = "file format error";

    value = ppk_read_value_line(src);
    alg = find_key_alg_by_name(span_from_text(value));
    free_text(value);
    value = nullptr;
    if (!alg) goto done;

    if (!read_expected_header(src, "Encryption")) goto done;
    encryption = ppk_read_value_line(src);
    if (!std::strcmp(encryption, "aes256-cbc"))
        cipher = &ppk_cipher_aes256_cbc;
    else if (!std::strcmp(encryption, "none"))
        cipher = &ppk_cipher_none;
    else
        goto done;

    if (!read_expected_header(src, "Comment")) goto done;
    comment = ppk_read_value_line(src);

    if (!read_line_count(src, "Public-Lines", &lines)) goto done;
    public_blob = strbuf_new();
    if (!ppk_read_base64_lines(src, lines, &public_blob->sink)) goto done;

    if (version == 3 && cipher->keylen != 0) {
        if (!read_expected_header(src, "Key-Derivation")) goto done;
        value = ppk_read_value_line(src);
        if (!std::strcmp(value, "Argon2d"))
            params.flavour = ARGON2_D;
        else if (!std::strcmp(value, "Argon2i"))
            params.flavour = ARGON2_I;
        else if (!std::strcmp(value, "Argon2id"))
            params.flavour = ARGON2_ID;
        else
            goto done;
        free_text(value);
        value = nullptr;
        struct {
            const char* name;
            uint32_t* field;
        } numbers[] = {{"Argon2-Memory", &params.argon2_mem},
                       {"Argon2-Passes", &params.argon2_passes},
                       {"Argon2-Parallelism", &params.argon2_parallelism}};
        for (auto& n : numbers) {
            if (!read_expected_header(src, n.name)) goto done;
            value = ppk_read_value_line(src);
            bool ok = parse_unsigned(value, n.field);
            free_text(value);
            value = nullptr;
            if (!ok) goto done;
        }
        if (!read_expected_header(src, "Argon2-Salt")) goto done;
        value = ppk_read_value_line(src);
        bool ok = parse_salt(value, salt);
        free_text(value);
        value = nullptr;
        if (!ok) goto done;
    }

    if (!read_line_count(src, "Private-Lines", &lines)) goto done;
    private_blob = strbuf_new(true);
    if (!ppk_read_base64_lines(src, lines, &private_blob->sink)) goto done;

    if (!ppk_read_header_line(src, header)) goto done;
    if (!std::strcmp(header, "Private-MAC"))
        is_mac = true;
    else if (!std::strcmp(header, "Private-Hash") && version == 1)
        is_mac = false;
    else
        goto done;
    mac_text = ppk_read_value_line(src);

    {
        if (version == 3 && cipher->keylen != 0 && !argon2_params_in_range(&params)) {
            error = "Argon2 parameters out of range";
            goto done;
        }
        byte_span cipherkey, cipheriv, mackey;
        key_storage = strbuf_new(true);
        ssh2_ppk_derive_keys(version, cipher, empty_span(), key_storage, &cipherkey, &cipheriv, &mackey, &params,
                             strbuf_span(salt));

        if (private_blob->len % cipher->blocklen) goto done;
        if (cipher == &ppk_cipher_aes256_cbc)
            ppk_decrypt_private_blob(cipherkey.ptr, cipheriv.ptr, private_blob->u, private_blob->len);

        strbuf* macdata = nullptr;
        byte_span mac_input;
        if (version == 1) {
            mac_input = strbuf_span(private_blob);
        } else {
            macdata = strbuf_new(true);
            put_ssh_cstring(&macdata->sink, alg->wire_name);
            put_ssh_cstring(&macdata->sink, encryption);
            put_ssh_cstring(&macdata->sink, comment);
            put_string(&macdata->sink, strbuf_span(public_blob));
            put_string(&macdata->sink, strbuf_span(private_blob));
            mac_input = strbuf_span(macdata);
        }

        unsigned char binary[32];
        size_t maclen;
        if (is_mac) {
            const mac_alg* macalg = version == 3 ? &ssh_hmac_sha256 : &ssh_hmac_sha1;
            mac_object* mac = mac_new(macalg);
            mac_set_key(mac, mackey);
            mac_start(mac);
            put_data(mac->sink, mac_input);
            mac_result(mac, binary);
            mac_free(mac);
            maclen = size_t(macalg->mac_len);
        } else {
            hash_once(&ssh_sha1, binary, mac_input.ptr, mac_input.len);
            maclen = 20;
        }
        if (macdata) strbuf_free(macdata);

        char realmac[65];
        for (size_t i = 0; i < maclen; ++i) {
            static const char digits[] = "0123456789abcdef";
            realmac[2 * i] = digits[binary[i] >> 4];
            realmac[2 * i + 1] = digits[binary[i] & 15];
        }
        realmac[2 * maclen] = '\0';
        bool match = std::strlen(mac_text) == 2 * maclen && mem_equal_ct(realmac, mac_text, 2 * maclen);
        secure_clear(binary, sizeof(binary));
        if (!match) {
            if (cipher->keylen != 0) {
                error = "wrong passphrase";
                ret = wrong_passphrase_marker;
            } else {
                error = "MAC failed";
            }
            goto done;
        }
    }

    {
        user_key* uk = snew<user_key>();
        uk->comment = comment;
        comment = nullptr;
        uk->key = alg->from_private_blobs(alg, strbuf_span(public_blob), strbuf_span(private_blob));
        if (!uk->key) {
            user_key_free(uk);
            error = "createkey failed";
            goto done;
        }
        ret = uk;
        error = nullptr;
    }

done:
    free_text(encryption);
    free_text(comment);
    free_text(mac_text);
    free_text(value);
    if (public_blob) strbuf_free(public_blob);
    if (private_blob) strbuf_free(private_blob);
    if (key_storage) strbuf_free(key_storage);
    strbuf_free(salt);
    if (error_out) *error_out = error;
    return ret;
}

bool ppk_is_encrypted(byte_source* src) {
    char header[MAX_HEADER_NAME + 1];
    if (!ppk_read_header_line(src, header)) return false;
    if (std::strcmp(header, "PuTTY-User-Key-File-3") && std::strcmp(header, "PuTTY-User-Key-File-2") &&
        std::strcmp(header, "PuTTY-User-Key-File-1"))
        return false;
    free_text(ppk_read_value_line(src));
    if (!read_expected_header(src, "Encryption")) return false;
    char* encryption = ppk_read_value_line(src);
    bool result = true;
    if (read_expected_header(src, "Comment")) {
        free_text(ppk_read_value_line(src));
        result = !std::strcmp(encryption, "aes256-cbc");
    }
    free_text(encryption);
    return result;
}

const key_alg* find_key_alg_by_name(byte_span name) {
    for (const key_alg* alg : all_keyalgs)
        if (span_equals_text(name, alg->wire_name)) return alg;
    return nullptr;
}

byte_span key_blob_type_name(byte_span blob) {
    if (blob.len < 4) return empty_span();
    auto b = static_cast<const unsigned char*>(blob.ptr);
    uint32_t len = load_be32(b);
    if (len > blob.len - 4) return empty_span();
    return make_span(b + 4, len);
}

char* key_fingerprint(byte_span blob, int type) {
    strbuf* out = strbuf_new();
    strbuf* plain = nullptr;
    byte_span input = blob;

    byte_source src;
    byte_source_init(&src, blob);
    byte_span name = get_string(&src);
    if (get_err(&src) != SE_NONE) {
        if (type == SSH_FPTYPE_MD5_CERT) type = SSH_FPTYPE_MD5;
        if (type == SSH_FPTYPE_SHA256_CERT) type = SSH_FPTYPE_SHA256;
    } else {
        const key_alg* alg = find_key_alg_by_name(name);
        if (alg) {
            put_formatted(&out->sink, "%.*s %d ", int(name.len), static_cast<const char*>(name.ptr),
                          alg->public_bit_count(alg, blob));
            if ((type == SSH_FPTYPE_MD5 || type == SSH_FPTYPE_SHA256) && alg->certificate_kind) {
                ssh_key* key = alg->from_public_blob(alg, blob);
                if (key) {
                    plain = strbuf_new();
                    ssh_key_public_blob(ssh_key_base_key(key), &plain->sink);
                    input = strbuf_span(plain);
                    ssh_key_free(key);
                }
            }
        } else {
            put_formatted(&out->sink, "%.*s ", int(name.len), static_cast<const char*>(name.ptr));
        }
        if (type == SSH_FPTYPE_MD5_CERT) type = SSH_FPTYPE_MD5;
        if (type == SSH_FPTYPE_SHA256_CERT) type = SSH_FPTYPE_SHA256;
    }

    if (type == SSH_FPTYPE_SHA256) {
        unsigned char digest[32];
        hash_once(&ssh_sha256, digest, input.ptr, input.len);
        put_data(&out->sink, "SHA256:", 7);
        for (int i = 0; i < 32; i += 3) {
            char group[4];
            base64_encode_group(digest + i, 32 - i < 3 ? 32 - i : 3, group);
            put_data(&out->sink, group, 4);
        }
        strbuf_truncate(out, out->len - 1);  // the one "=" of the last group
    } else {
        ADT_ASSERT_TEXT(type == SSH_FPTYPE_MD5, "ssh_fptype_from_cert ruled out the other values");
        unsigned char digest[16];
        hash_once(&ssh_md5, digest, input.ptr, input.len);
        for (int i = 0; i < 16; ++i) put_formatted(&out->sink, i ? ":%02x" : "%02x", digest[i]);
    }
    if (plain) strbuf_free(plain);
    return strbuf_to_text(out);
}

}  // namespace crypto
