// Ed25519 and Ed448 keys: RFC 8032 signatures, verification, encodings.
#include <catch2/catch.hpp>

#include "putty/ecdsa.h"
#include "test_keys_util.h"

using namespace crypto;
using namespace crypto_test;

namespace {

struct EdVector {
    const key_alg* alg;
    const char* secret;
    const char* pub;
    const char* message;
    const char* signature;
};

// RFC 8032 sections 7.1 (TEST 1 to 3) and 7.4 (blank, 1 octet).
const EdVector rfc8032[] = {
    {&ssh_ed25519, "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
     "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
     "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bb"
     "e24655141438e7a100b"},
    {&ssh_ed25519, "4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
     "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
     "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302"
     "aeeb00d291612bb0c00"},
    {&ssh_ed25519, "c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7",
     "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
     "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7c15e9716ed"
     "28dc027beceea1ec40a"},
    {&ssh_ed448,
     "6c82a562cb808d10d632be89c8513ebf6c929f34ddfa8c9f63c9960ef6e348a3528c8a3fcc2f044e39a3fc5b94492f8f032e7549a2009"
     "8f95b",
     "5fd7449b59b461fd2ce787ec616ad46a1da1342485a70e1f8a0ea75d80e96778edf124769b46c7061bd6783df1e50f6cd1fa1abeafe82"
     "56180",
     "",
     "533a37f6bbe457251f023c0d88f976ae2dfb504a843e34d2074fd823d41a591f2b233f034f628281f2fd7a22ddd47d7828c59bd0a21bf"
     "d3980ff0d2028d4b18a9df63e006c5d1c2d345b925d8dc00b4104852db99ac5c7cdda8530a113a0f4dbb61149f05a7363268c71d9580"
     "8ff2e652600"},
    {&ssh_ed448,
     "c4eab05d357007c632f3dbb48489924d552b08fe0c353a0d4a1f00acda2c463afbea67c5e8d2877c5e3bc397a659949ef8021e954e0a1"
     "2274e",
     "43ba28f430cdff456ae531545f7ecd0ac834a55d9358c0372bfa0c6c6798c0866aea01eb00742802b8438ea4cb82169c235160627b4c3"
     "a9480",
     "03",
     "26b8f91727bd62897af15e41eb43c377efb9c610d48f2335cb0bd0087810f4352541b143c4b981b7e18f62de8ccdf633fc1bf037ab7cd"
     "779805e0dbcc0aae1cbcee1afb2e027df36bc04dcecbf154336c19f0af7e0a6472905e799f1953d2a0ff3348ab21aa4adafd1d234441c"
     "f807c03a00"},
};

ssh_key* ed_key(const EdVector& v) {
    blob_builder pub, priv;
    pub.str(std::string(v.alg->wire_name)).str(from_hex(v.pub));
    priv.str(from_hex(v.secret));
    return v.alg->from_private_blobs(v.alg, pub.span(), priv.span());
}

// The order L of the base point, little-endian, added to S.
bytes add_order_to_s(const bytes& body, size_t fb, const mpint* order) {
    bytes out = body;
    mpint* s = mp_from_little_endian(body.data() + fb, fb);
    mpint* sum = mp_add(s, order);
    for (size_t i = 0; i < fb; ++i) out[fb + i] = mp_get_byte(sum, i);
    mp_release(s);
    mp_release(sum);
    return out;
}

bytes wrap_signature(const key_alg* alg, const bytes& body) {
    blob_builder b;
    b.str(std::string(alg->wire_name)).str(body);
    return b.data();
}

}  // namespace

TEST_CASE("EdDSA signatures equal the RFC 8032 test vectors", "[eddsa]") {
    for (const EdVector& v : rfc8032) {
        key_holder key(ed_key(v));
        REQUIRE(key.key);
        bytes msg = from_hex(v.message);
        bytes sig = sign_bytes(key, msg);
        CHECK(first_string(sig) == v.alg->wire_name);
        CHECK(to_hex(signature_body(sig)) == v.signature);
        CHECK(sig.size() == (v.alg == &ssh_ed25519 ? 83u : 131u));
        CHECK(ssh_key_verify(key, span_of(sig), span_of(msg)));
        // Deterministic: the same blob again.
        CHECK(sign_bytes(key, msg) == sig);
        // The public blob round-trips.
        blob_builder pub;
        pub.str(std::string(v.alg->wire_name)).str(from_hex(v.pub));
        CHECK(public_blob_of(key) == pub.data());
    }
}

TEST_CASE("EdDSA verification rejects altered signatures and an S at or above the order", "[eddsa]") {
    for (const EdVector& v : rfc8032) {
        key_holder key(ed_key(v));
        REQUIRE(key.key);
        const elliptic_curve* curve = v.alg == &ssh_ed25519 ? curve_ed25519() : curve_ed448();
        const size_t fb = curve->fieldBytes;
        bytes msg = from_hex(v.message);
        bytes body = from_hex(v.signature);

        bytes other = msg;
        other.push_back('x');
        CHECK_FALSE(ssh_key_verify(key, span_of(wrap_signature(v.alg, body)), span_of(other)));

        for (size_t pos : {size_t(0), fb - 1, fb, 2 * fb - 2}) {
            bytes bad = body;
            bad[pos] ^= 0x04;
            CHECK_FALSE(ssh_key_verify(key, span_of(wrap_signature(v.alg, bad)), span_of(msg)));
        }
        // S + L names the same scalar, yet the signature is malleated.
        CHECK_FALSE(
            ssh_key_verify(key, span_of(wrap_signature(v.alg, add_order_to_s(body, fb, curve->G_order))), span_of(msg)));
        // Wrong length, wrong identifier.
        bytes shorter(body.begin(), body.end() - 1);
        CHECK_FALSE(ssh_key_verify(key, span_of(wrap_signature(v.alg, shorter)), span_of(msg)));
        blob_builder wrong_name;
        wrong_name.str(std::string("ssh-ed25519x")).str(body);
        CHECK_FALSE(ssh_key_verify(key, wrong_name.span(), span_of(msg)));
    }
}

TEST_CASE("EdDSA key blobs: short points, OpenSSH fields and components", "[eddsa]") {
    const EdVector& v = rfc8032[0];
    bytes pub = from_hex(v.pub);
    bytes shortpt(pub.begin(), pub.end() - 1);
    blob_builder shortblob;
    shortblob.str(std::string("ssh-ed25519")).str(shortpt);
    CHECK(ssh_ed25519.from_public_blob(&ssh_ed25519, shortblob.span()) == nullptr);

    // OpenSSH form: point, then private || point; a different second half fails.
    bytes priv = from_hex(v.secret);
    bytes both = priv;
    both.insert(both.end(), pub.begin(), pub.end());
    blob_builder good;
    good.str(pub).str(both);
    byte_source src;
    byte_source_init(&src, good.span());
    key_holder key(ssh_ed25519.from_openssh_fields(&ssh_ed25519, &src));
    REQUIRE(key.key);
    CHECK(to_hex(signature_body(sign_bytes(key, {}))) == v.signature);
    vector_sink fields;
    key->vt->write_openssh_fields(key, &fields.sink);
    CHECK(fields.data == good.data());

    bytes tampered = both;
    tampered.back() ^= 1;
    blob_builder bad;
    bad.str(pub).str(tampered);
    byte_source_init(&src, bad.span());
    CHECK(ssh_ed25519.from_openssh_fields(&ssh_ed25519, &src) == nullptr);

    key_components* kc = key->vt->components(key);
    REQUIRE(kc->ncomponents == 5);
    CHECK(std::string(kc->components[0].name) == "key_type");
    CHECK(std::string(kc->components[0].str->s) == "EdDSA");
    CHECK(std::string(kc->components[1].str->s) == "Ed25519");
    CHECK(std::string(kc->components[4].name) == "private_exponent");
    key_components_free(kc);
    CHECK(take_text(key->vt->cache_text(key)).rfind("0x", 0) == 0);
    CHECK(ssh_ed25519.public_bit_count(&ssh_ed25519, good.span()) == 255);
    CHECK(take_text(ssh_ed448.family_text(&ssh_ed448)) == "Ed448");
}
