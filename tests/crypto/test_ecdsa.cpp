// ECDSA keys: RFC 6979 (A.2.5 to A.2.7) signatures, verification, blobs.
#include <catch2/catch.hpp>

#include "putty/dsa.h"
#include "putty/ecdsa.h"
#include "test_keys_util.h"

using namespace crypto;
using namespace crypto_test;

namespace {

struct EcKey {
    const key_alg* alg;
    const char* curve_name;
    const char* d;
    const char* x;
    const char* y;
    size_t field_bytes;
    struct {
        const char* message;
        const char* r;
        const char* s;
    } sigs[2];
};

const EcKey rfc6979_keys[] = {
    {&ssh_ecdsa_nistp256,
     "nistp256",
     "c9afa9d845ba75166b5c215767b1d6934e50c3db36e89b127b8a622b120f6721",
     "60fed4ba255a9d31c961eb74c6356d68c049b8923b61fa6ce669622e60f29fb6",
     "7903fe1008b8bc99a41ae9e95628bc64f2f1b20c2d7e9f5177a3c294d4462299",
     32,
     {{"sample", "efd48b2aacb6a8fd1140dd9cd45e81d69d2c877b56aaf991c34d0ea84eaf3716",
       "f7cb1c942d657c41d436c7a1b6e29f65f3e900dbb9aff4064dc4ab2f843acda8"},
      {"test", "f1abb023518351cd71d881567b1ea663ed3efcf6c5132b354f28d3b0b7d38367",
       "019f4113742a2b14bd25926b49c649155f267e60d3814b4c0cc84250e46f0083"}}},
    {&ssh_ecdsa_nistp384,
     "nistp384",
     "6b9d3dad2e1b8c1c05b19875b6659f4de23c3b667bf297ba9aa47740787137d896d5724e4c70a825f872c9ea60d2edf5",
     "ec3a4e415b4e19a4568618029f427fa5da9a8bc4ae92e02e06aae5286b300c64def8f0ea9055866064a254515480bc13",
     "8015d9b72d7d57244ea8ef9ac0c621896708a59367f9dfb9f54ca84b3f1c9db1288b231c3ae0d4fe7344fd2533264720",
     48,
     {{"sample",
       "94edbb92a5ecb8aad4736e56c691916b3f88140666ce9fa73d64c4ea95ad133c81a648152e44acf96e36dd1e80fabe46",
       "99ef4aeb15f178cea1fe40db2603138f130e740a19624526203b6351d0a3a94fa329c145786e679e7b82c71a38628ac8"},
      {"test", "8203b63d3c853e8d77227fb377bcf7b7b772e97892a80f36ab775d509d7a5feb0542a7f0812998da8f1dd3ca3cf023db",
       "ddd0760448d42d8a43af45af836fce4de8be06b485e9b61b827c2f13173923e06a739f040649a667bf3b828246baa5a5"}}},
    {&ssh_ecdsa_nistp521,
     "nistp521",
     "00fad06daa62ba3b25d2fb40133da757205de67f5bb0018fee8c86e1b68c7e75caa896eb32f1f47c70855836a6d16fcc1466f6d8fbec"
     "67db89ec0c08b0e996b83538",
     "01894550d0785932e00eaa23b694f213f8c3121f86dc97a04e5a7167db4e5bcd371123d46e45db6b5d5370a7f20fb633155d38ffa16d"
     "2bd761dcac474b9a2f5023a4",
     "00493101c962cd4d2fddf782285e64584139c2f91b47f87ff82354d6630f746a28a0db25741b5b34a828008b22acc23f924faafbd4d3"
     "3f81ea66956dfeaa2bfdfcf5",
     66,
     {{"sample",
       "00c328fafcbd79dd77850370c46325d987cb525569fb63c5d3bc53950e6d4c5f174e25a1ee9017b5d450606add152b534931d7d4e845"
       "5cc91f9b15bf05ec36e377fa",
       "00617cce7cf5064806c467f678d3b4080d6f1cc50af26ca209417308281b68af282623eaa63e5b5c0723d8b8c37ff0777b1a20f8ccb1"
       "dccc43997f1ee0e44da4a67a"},
      {"test",
       "013e99020abf5cee7525d16b69b229652ab6bdf2affcaef38773b4b7d08725f10cdb93482fdcc54edcee91eca4166b2a7c6265ef0ce2"
       "bd7051b7cef945babd47ee6d",
       "01fbd0013c674aa79cb39849527916ce301c66ea7ce8b80682786ad60f98f7e78a19ca69eff5c57400e3b3a0ad66ce0978214d13baf4"
       "e9ac60752f7b155e2de4dce3"}}},
};

bytes point_bytes(const EcKey& k) {
    bytes pt{0x04};
    bytes x = from_hex(k.x), y = from_hex(k.y);
    pt.insert(pt.end(), x.begin(), x.end());
    pt.insert(pt.end(), y.begin(), y.end());
    return pt;
}

ssh_key* ec_key(const EcKey& k, bool with_private = true) {
    blob_builder pub, priv;
    pub.str(std::string(k.alg->wire_name)).str(std::string(k.curve_name)).str(point_bytes(k));
    if (!with_private) return k.alg->from_public_blob(k.alg, pub.span());
    priv.mp(k.d);
    return k.alg->from_private_blobs(k.alg, pub.span(), priv.span());
}

const mpint* curve_of_alg_order(const key_alg* alg) {
    return static_cast<const ecc_key_params*>(alg->extra)->curveFn()->G_order;
}

bytes ecdsa_signature(const key_alg* alg, const std::string& r_hex, const std::string& s_hex) {
    blob_builder inner;
    inner.mp(r_hex).mp(s_hex);
    blob_builder outer;
    outer.str(std::string(alg->wire_name)).str(inner.data());
    return outer.data();
}

}  // namespace

TEST_CASE("ECDSA signatures equal RFC 6979 A.2.5 to A.2.7", "[ecdsa]") {
    for (const EcKey& k : rfc6979_keys) {
        key_holder key(ec_key(k));
        REQUIRE(key.key);
        for (const auto& sv : k.sigs) {
            bytes msg = text_bytes(sv.message);
            bytes sig = sign_bytes(key, msg);
            CHECK(sig == ecdsa_signature(k.alg, sv.r, sv.s));
            CHECK(sign_bytes(key, msg) == sig);
            CHECK(ssh_key_verify(key, span_of(sig), span_of(msg)));
            // A public-only key verifies the same signature.
            key_holder pub(ec_key(k, false));
            REQUIRE(pub.key);
            CHECK(ssh_key_verify(pub, span_of(sig), span_of(msg)));
            CHECK_FALSE(ssh_key_verify(pub, span_of(sig), span_of(text_bytes("other"))));
        }
    }
}

TEST_CASE("RFC 6979 nonces for ECDSA match the published k", "[ecdsa]") {
    mpint* x = mp_parse_hex(rfc6979_keys[0].d);
    mpint* k = rfc6979_nonce(&ssh_sha256, curve_nistp256()->G_order, x, make_span("sample", 6));
    CHECK(take_text(mp_to_hex(k)) == "a6e3c57dd01abe90086538398355dd4c3b17aa873382b0f24d6129493d8aad60");
    mp_release(k);
    mp_release(x);
}

TEST_CASE("ECDSA verification rejects zero, out-of-range and altered r and s", "[ecdsa]") {
    for (const EcKey& k : rfc6979_keys) {
        key_holder key(ec_key(k));
        REQUIRE(key.key);
        const auto& sv = k.sigs[0];
        bytes msg = text_bytes(sv.message);
        std::string n = take_text(mp_to_hex(curve_of_alg_order(k.alg)));
        CHECK_FALSE(ssh_key_verify(key, span_of(ecdsa_signature(k.alg, "0", sv.s)), span_of(msg)));
        CHECK_FALSE(ssh_key_verify(key, span_of(ecdsa_signature(k.alg, sv.r, "0")), span_of(msg)));
        CHECK_FALSE(ssh_key_verify(key, span_of(ecdsa_signature(k.alg, n, sv.s)), span_of(msg)));
        CHECK_FALSE(ssh_key_verify(key, span_of(ecdsa_signature(k.alg, sv.r, n)), span_of(msg)));
        std::string r2 = sv.r;
        r2.back() = r2.back() == '0' ? '1' : '0';
        CHECK_FALSE(ssh_key_verify(key, span_of(ecdsa_signature(k.alg, r2, sv.s)), span_of(msg)));
        // Truncated blob, wrong identifier.
        bytes sig = ecdsa_signature(k.alg, sv.r, sv.s);
        bytes cut(sig.begin(), sig.end() - 3);
        CHECK_FALSE(ssh_key_verify(key, span_of(cut), span_of(msg)));
        const key_alg* other = k.alg == &ssh_ecdsa_nistp256 ? &ssh_ecdsa_nistp384 : &ssh_ecdsa_nistp256;
        CHECK_FALSE(ssh_key_verify(key, span_of(ecdsa_signature(other, sv.r, sv.s)), span_of(msg)));
    }
}

TEST_CASE("ECDSA public blobs: curve names, point forms and invalid points", "[ecdsa]") {
    const EcKey& k = rfc6979_keys[0];
    bytes pt = point_bytes(k);
    auto make = [&](const std::string& first, const std::string& curve, const bytes& point) {
        blob_builder b;
        b.str(first).str(curve).str(point);
        return ssh_ecdsa_nistp256.from_public_blob(&ssh_ecdsa_nistp256, b.span());
    };
    // The first string is not compared; the curve name is.
    key_holder any_first(make("anything", "nistp256", pt));
    CHECK(any_first.key);
    CHECK(make("ecdsa-sha2-nistp256", "nistp384", pt) == nullptr);

    // Compressed form (x with the parity of y) decodes to the same key.
    bytes y = from_hex(k.y);
    bytes compressed{uint8_t(0x02 | (y.back() & 1))};
    bytes x = from_hex(k.x);
    compressed.insert(compressed.end(), x.begin(), x.end());
    key_holder comp(make("ecdsa-sha2-nistp256", "nistp256", compressed));
    REQUIRE(comp.key);
    CHECK(public_blob_of(comp) == public_blob_of(any_first));

    bytes off_curve = pt;
    off_curve.back() ^= 1;
    CHECK(make("ecdsa-sha2-nistp256", "nistp256", off_curve) == nullptr);
    bytes odd = pt;
    odd.pop_back();
    CHECK(make("ecdsa-sha2-nistp256", "nistp256", odd) == nullptr);
    CHECK(make("ecdsa-sha2-nistp256", "nistp256", bytes{0x05, 1, 2}) == nullptr);
    // The identity is a valid encoding but no public key.
    CHECK(make("ecdsa-sha2-nistp256", "nistp256", bytes{0x00}) == nullptr);

    // Encoding helpers on their own: the identity is one zero byte.
    weierstrass_point* id = wpoint_decode(make_span("", 0), curve_nistp256());
    REQUIRE(id);
    vector_sink enc;
    wpoint_encode(&enc.sink, id, curve_nistp256());
    CHECK(enc.data == bytes{0});
    wpoint_free(id);
}

TEST_CASE("ECDSA keys: components, cache text, OpenSSH fields", "[ecdsa]") {
    const EcKey& k = rfc6979_keys[1];
    key_holder key(ec_key(k));
    REQUIRE(key.key);
    CHECK(take_text(key->vt->cache_text(key)) == std::string("nistp384,0x") + k.x + ",0x" + k.y);
    key_components* kc = key->vt->components(key);
    REQUIRE(kc->ncomponents == 5);
    CHECK(std::string(kc->components[0].str->s) == "ECDSA");
    CHECK(std::string(kc->components[1].str->s) == "nistp384");
    CHECK(take_text(mp_to_hex(kc->components[2].mp)) == k.x);
    CHECK(take_text(mp_to_hex(kc->components[4].mp)) == k.d);
    key_components_free(kc);

    vector_sink fields;
    key->vt->write_openssh_fields(key, &fields.sink);
    byte_source src;
    byte_source_init(&src, fields.data.data(), fields.data.size());
    key_holder again(ssh_ecdsa_nistp384.from_openssh_fields(&ssh_ecdsa_nistp384, &src));
    REQUIRE(again.key);
    CHECK(sign_bytes(again, text_bytes("sample")) == ecdsa_signature(k.alg, k.sigs[0].r, k.sigs[0].s));
    CHECK(ssh_ecdsa_nistp521.public_bit_count(&ssh_ecdsa_nistp521, make_span("", 0)) == 521);
    CHECK(take_text(ssh_ecdsa_nistp256.family_text(&ssh_ecdsa_nistp256)) == "NIST p256");
}
