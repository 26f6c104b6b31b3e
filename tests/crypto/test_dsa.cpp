// DSA keys: RFC 6979 A.2.1 (1024-bit group, SHA-1) signatures, the private
// check hash and verification.
#include <catch2/catch.hpp>

#include "putty/dsa.h"
#include "putty/hash.h"
#include "test_keys_util.h"

using namespace crypto;
using namespace crypto_test;

namespace {

const char* const P =
    "86f5ca03dcfeb225063ff830a0c769b9dd9d6153ad91d7ce27f787c43278b447e6533b86b18bed6e8a48b784a14c252c5be0dbf60b86d6"
    "385bd2f12fb763ed8873abfd3f5ba2e0a8c0a59082eac056935e529daf7c610467899c77adedfc846c881870b7b19b2b58f9be0521a170"
    "02e3bdd6b86685ee90b3d9a1b02b782b1779";
const char* const Q = "996f967f6c8e388d9e28d01e205fba957a5698b1";
const char* const G =
    "07b0f92546150b62514bb771e2a0c0ce387f03bda6c56b505209ff25fd3c133d89bbcd97e904e09114d9a7defdeadfc9078ea544d2e401"
    "aeecc40bb9fbbf78fd87995a10a1c27cb7789b594ba7efb5c4326a9fe59a070e136db77175464adca417be5dce2f40d10a46a3a3943f26"
    "ab7fd9c0398ff8c76ee0a56826a8a88f1dbd";
const char* const X = "411602cb19a6ccc34494d79d98ef1e7ed5af25f7";
const char* const Y =
    "5df5e01ded31d0297e274e1691c192fe5868fef9e19a84776454b100cf16f65392195a38b90523e2542ee61871c0440cb87c322fc4b4d2"
    "ec5e1e7ec766e1be8d4ce935437dc11c3c8fd426338933ebfe739cb3465f4d3668c5e473508253b1e682f65cbdc4fae93c2ea212390e54"
    "905a86e2223170b44eaa7da5dd9ffcfb7f3b";

bytes public_blob(const char* y = Y) {
    blob_builder b;
    b.str(std::string("ssh-dss")).mp(P).mp(Q).mp(G).mp(y);
    return b.data();
}

ssh_key* dsa_key(const bytes& priv) {
    bytes pub = public_blob();
    return ssh_dsa.from_private_blobs(&ssh_dsa, span_of(pub), span_of(priv));
}

bytes private_blob() {
    blob_builder b;
    b.mp(X);
    return b.data();
}

bytes dsa_signature(const std::string& rs_hex) {
    blob_builder b;
    b.str(std::string("ssh-dss")).str(from_hex(rs_hex));
    return b.data();
}

}  // namespace

TEST_CASE("DSA signatures equal RFC 6979 A.2.1 with SHA-1", "[dsa]") {
    key_holder key(dsa_key(private_blob()));
    REQUIRE(key.key);
    struct {
        const char* message;
        const char* k;
        const char* rs;
    } vectors[] = {
        {"sample", "7bdb6b0ff756e1bb5d53583ef979082f9ad5bd5b",
         "2e1a0c2562b2912caaf89186fb0f42001585da55"
         "29efb6b0aff2d7a68eb70ca313022253b9a88df5"},
        {"test", "5c842df4f9e344ee09f056838b42c7a17f4a6433",
         "42ab2052fd43e123f0607f115052a67dcd9c5c77"
         "183916b0230d45b9931491d4c6b0bd2fb4aaf088"},
    };
    mpint* q = mp_parse_hex(Q);
    mpint* x = mp_parse_hex(X);
    for (auto& v : vectors) {
        bytes msg = text_bytes(v.message);
        mpint* k = rfc6979_nonce(&ssh_sha1, q, x, span_of(msg));
        CHECK(take_text(mp_to_hex(k)) == v.k);
        mp_release(k);
        bytes sig = sign_bytes(key, msg);
        CHECK(sig == dsa_signature(v.rs));
        CHECK(sig.size() == 55);
        CHECK(ssh_key_verify(key, span_of(sig), span_of(msg)));
        // The bare 40 bytes verify too.
        bytes bare = from_hex(v.rs);
        CHECK(ssh_key_verify(key, span_of(bare), span_of(msg)));
        CHECK_FALSE(ssh_key_verify(key, span_of(sig), span_of(text_bytes("other"))));
    }
    mp_release(q);
    mp_release(x);
}

TEST_CASE("RFC 6979 nonces truncate a hash longer than the group order", "[dsa]") {
    // SHA-256 over the 160-bit q of A.2.1: bits2octets keeps the leftmost bits.
    mpint* q = mp_parse_hex(Q);
    mpint* x = mp_parse_hex(X);
    mpint* k = rfc6979_nonce(&ssh_sha256, q, x, make_span("sample", 6));
    CHECK(take_text(mp_to_hex(k)) == "519ba0546d0c39202a7d34d7dfa5e760b318bcfb");
    mp_release(k);
    k = rfc6979_nonce(&ssh_sha256, q, x, make_span("test", 4));
    CHECK(take_text(mp_to_hex(k)) == "5a67592e8128e03a417b0484410fb72c0b630e1a");
    mp_release(k);
    mp_release(q);
    mp_release(x);
}

TEST_CASE("DSA verification rejects zero, out-of-range and altered r and s", "[dsa]") {
    key_holder key(dsa_key(private_blob()));
    REQUIRE(key.key);
    bytes msg = text_bytes("sample");
    std::string r = "2e1a0c2562b2912caaf89186fb0f42001585da55", s = "29efb6b0aff2d7a68eb70ca313022253b9a88df5";
    std::string zero(40, '0');
    CHECK_FALSE(ssh_key_verify(key, span_of(dsa_signature(zero + s)), span_of(msg)));
    CHECK_FALSE(ssh_key_verify(key, span_of(dsa_signature(r + zero)), span_of(msg)));
    CHECK_FALSE(ssh_key_verify(key, span_of(dsa_signature(std::string(Q) + s)), span_of(msg)));
    CHECK_FALSE(ssh_key_verify(key, span_of(dsa_signature(r + "ffffffffffffffffffffffffffffffffffffffff")),
                               span_of(msg)));
    std::string altered = r + s;
    altered[10] = altered[10] == 'a' ? 'b' : 'a';
    CHECK_FALSE(ssh_key_verify(key, span_of(dsa_signature(altered)), span_of(msg)));
    // A 39-byte body, a wrong identifier.
    blob_builder shortsig;
    shortsig.str(std::string("ssh-dss")).str(bytes(39, 1));
    CHECK_FALSE(ssh_key_verify(key, shortsig.span(), span_of(msg)));
    blob_builder wrong;
    wrong.str(std::string("ssh-rsa")).str(from_hex(r + s));
    CHECK_FALSE(ssh_key_verify(key, wrong.span(), span_of(msg)));
}

TEST_CASE("DSA private blobs: the check hash and y = g^x", "[dsa]") {
    // The optional check hash is SHA-1 of the group parameters as mpints.
    blob_builder group;
    group.mp(P).mp(Q).mp(G);
    unsigned char digest[20];
    hash_once(&ssh_sha1, digest, group.buf->u, group.buf->len);

    blob_builder good;
    good.mp(X).str(bytes(digest, digest + 20));
    key_holder with_hash(dsa_key(good.data()));
    CHECK(with_hash.key);

    digest[0] ^= 1;
    blob_builder bad;
    bad.mp(X).str(bytes(digest, digest + 20));
    CHECK(dsa_key(bad.data()) == nullptr);

    blob_builder wrong_x;
    wrong_x.mp("411602cb19a6ccc34494d79d98ef1e7ed5af25f8");
    CHECK(dsa_key(wrong_x.data()) == nullptr);

    // A zero q, an even p: refused at once.
    blob_builder zero_q;
    zero_q.str(std::string("ssh-dss")).mp(P).mp("0").mp(G).mp(Y);
    CHECK(ssh_dsa.from_public_blob(&ssh_dsa, zero_q.span()) == nullptr);
    blob_builder even_p;
    even_p.str(std::string("ssh-dss")).mp("86f5ca03dcfeb2").mp(Q).mp(G).mp(Y);
    CHECK(ssh_dsa.from_public_blob(&ssh_dsa, even_p.span()) == nullptr);
    CHECK(ssh_dsa.public_bit_count(&ssh_dsa, span_of(public_blob())) == 1024);
    CHECK(ssh_dsa.public_bit_count(&ssh_dsa, zero_q.span()) == -1);

    key_holder key(dsa_key(private_blob()));
    REQUIRE(key.key);
    std::string cache = take_text(key->vt->cache_text(key));
    CHECK(cache == std::string("0x") + P + ",0x" + Q + ",0x" + "7b0f92546150b62514bb771e2a0c0ce387f03bda6c56b505209ff25fd3c133d89bbcd97e904e09114d9a7defdeadfc9078ea544d2e401aeecc40bb9fbbf78fd87995a10a1c27cb7789b594ba7efb5c4326a9fe59a070e136db77175464adca417be5dce2f40d10a46a3a3943f26ab7fd9c0398ff8c76ee0a56826a8a88f1dbd" + ",0x" + Y);
    vector_sink priv;
    key->vt->write_private(key, &priv.sink);
    CHECK(priv.data == private_blob());
}
