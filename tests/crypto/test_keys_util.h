// Helpers of the key tests: blobs built field by field and signatures
// taken apart.
#pragma once

#include <string>

#include "putty/keyalg.h"
#include "putty/mpint.h"
#include "test_support_helpers.h"

namespace crypto_test {

// A blob under construction: SSH wire fields appended in order.
struct blob_builder {
    crypto::strbuf* buf = crypto::strbuf_new();
    ~blob_builder() { crypto::strbuf_free(buf); }
    blob_builder() = default;
    blob_builder(const blob_builder&) = delete;
    blob_builder& operator=(const blob_builder&) = delete;

    blob_builder& str(const std::string& s) {
        crypto::put_string(&buf->sink, s.data(), s.size());
        return *this;
    }
    blob_builder& str(const bytes& b) {
        crypto::put_string(&buf->sink, b.data(), b.size());
        return *this;
    }
    blob_builder& raw(const bytes& b) {
        crypto::put_data(&buf->sink, b.data(), b.size());
        return *this;
    }
    // An SSH mpint from hexadecimal.
    blob_builder& mp(const std::string& hex) {
        crypto::mpint* x = crypto::mp_parse_hex(hex.c_str());
        crypto::put_ssh_mpint(&buf->sink, x);
        crypto::mp_release(x);
        return *this;
    }
    blob_builder& u32(uint32_t v) {
        crypto::put_uint32(&buf->sink, v);
        return *this;
    }
    blob_builder& u64(uint64_t v) {
        crypto::put_uint64(&buf->sink, v);
        return *this;
    }
    bytes data() const { return bytes(buf->u, buf->u + buf->len); }
    crypto::byte_span span() const { return crypto::strbuf_span(buf); }
};

inline crypto::byte_span span_of(const bytes& b) {
    return crypto::make_span(b.data(), b.size());
}

inline bytes sign_bytes(crypto::ssh_key* key, const bytes& data, unsigned flags = 0) {
    vector_sink sig;
    crypto::ssh_key_sign(key, span_of(data), flags, &sig.sink);
    return sig.data;
}

inline bytes public_blob_of(crypto::ssh_key* key) {
    vector_sink out;
    crypto::ssh_key_public_blob(key, &out.sink);
    return out.data;
}

// The second SSH string of a signature blob (the signature bytes proper).
inline bytes signature_body(const bytes& sig) {
    crypto::byte_source src;
    crypto::byte_source_init(&src, sig.data(), sig.size());
    crypto::get_string(&src);
    crypto::byte_span body = crypto::get_string(&src);
    auto p = static_cast<const unsigned char*>(body.ptr);
    return bytes(p, p + body.len);
}

inline std::string first_string(const bytes& blob) {
    crypto::byte_source src;
    crypto::byte_source_init(&src, blob.data(), blob.size());
    crypto::byte_span s = crypto::get_string(&src);
    return std::string(static_cast<const char*>(s.ptr), s.len);
}

inline std::string take_text(char* text) {
    std::string s = text ? text : "";
    crypto::safe_free(text);
    return s;
}

// Releases a key at scope end.
struct key_holder {
    crypto::ssh_key* key;
    explicit key_holder(crypto::ssh_key* k) : key(k) {}
    ~key_holder() { crypto::ssh_key_free(key); }
    key_holder(const key_holder&) = delete;
    key_holder& operator=(const key_holder&) = delete;
    crypto::ssh_key* operator->() const { return key; }
    operator crypto::ssh_key*() const { return key; }
};

}  // namespace crypto_test
