// Key exchange methods: the fixed Diffie-Hellman groups against OpenSSL's
// copies of RFC 2409 and RFC 3526, and ECDH against RFC 7748 and the values
// Python's `cryptography` computed for fixed keys.
#include <catch2/catch.hpp>

#include <openssl/bn.h>

#include <cstring>
#include <set>

#include "adt/adt_exception.h"
#include "putty/kex.h"
#include "putty/random.h"
#include "putty/random_start.h"
#include "test_keys_util.h"

using namespace crypto;
using namespace crypto_test;

namespace {

std::string lower(std::string s) {
    for (auto& c : s) c = char(tolower(c));
    return s;
}

std::string openssl_prime(BIGNUM* (*fn)(BIGNUM*)) {
    BIGNUM* bn = fn(nullptr);
    char* hex = BN_bn2hex(bn);
    std::string s = lower(hex);
    OPENSSL_free(hex);
    BN_free(bn);
    return s;
}

bytes ssh_mpint_of_be(const bytes& be) {
    blob_builder b;
    mpint* x = mp_from_big_endian(be.data(), be.size());
    put_ssh_mpint(&b.buf->sink, x);
    mp_release(x);
    return b.data();
}

struct ecdh_holder {
    ecdh_key* key;
    explicit ecdh_holder(ecdh_key* k) : key(k) {}
    ~ecdh_holder() { key->ops->free(key); }
    ecdh_holder(const ecdh_holder&) = delete;
    ecdh_holder& operator=(const ecdh_holder&) = delete;
};

ecdh_key* key_from_le(const char* method, const std::string& hex) {
    bytes b = from_hex(hex);
    mpint* x = mp_from_little_endian(b.data(), b.size());
    ecdh_key* k = ecdh_key_from_private(find_kex_method(method), x);
    mp_release(x);
    return k;
}

ecdh_key* key_from_be(const char* method, const std::string& hex) {
    mpint* x = mp_parse_hex(hex.c_str());
    ecdh_key* k = ecdh_key_from_private(find_kex_method(method), x);
    mp_release(x);
    return k;
}

bytes public_of(ecdh_key* k) {
    vector_sink out;
    k->ops->write_public(k, &out.sink);
    return out.data;
}

std::pair<bool, bytes> shared(ecdh_key* k, const bytes& remote) {
    vector_sink out;
    bool ok = k->ops->compute_shared(k, span_of(remote), &out.sink);
    return {ok, out.data};
}

}  // namespace

TEST_CASE("The fixed Diffie-Hellman groups are those of RFC 2409 and RFC 3526", "[kex]") {
    struct {
        void (*setup)(dh_ctx*);
        BIGNUM* (*peer)(BIGNUM*);
    } groups[] = {
        {dh_setup_group1, BN_get_rfc2409_prime_1024},   {dh_setup_group14, BN_get_rfc3526_prime_2048},
        {dh_setup_group15, BN_get_rfc3526_prime_3072},  {dh_setup_group16, BN_get_rfc3526_prime_4096},
        {dh_setup_group17, BN_get_rfc3526_prime_6144},  {dh_setup_group18, BN_get_rfc3526_prime_8192},
    };
    for (auto& g : groups) {
        dh_ctx ctx{};
        g.setup(&ctx);
        CHECK(take_text(mp_to_hex(ctx.p)) == openssl_prime(g.peer));
        CHECK(mp_eq_integer(ctx.g, 2));
        dh_cleanup(&ctx);
    }
}

TEST_CASE("The key exchange method table", "[kex]") {
    CHECK(ssh_kex_method_count == 27);
    std::set<std::string> names;
    for (size_t i = 0; i < ssh_kex_method_count; ++i) {
        const kex_method* m = ssh_kex_method_list[i];
        names.insert(m->name);
        CHECK(find_kex_method(m->name) == m);
        bool ecdh = m->kind == KEXTYPE_ECDH || m->kind == KEXTYPE_GSS_ECDH;
        CHECK((m->ecdhOps != nullptr) == ecdh);
    }
    CHECK(names.size() == 27);
    const kex_method* g14 = find_kex_method("diffie-hellman-group14-sha256");
    REQUIRE(g14);
    CHECK(std::string(g14->groupName) == "group14");
    CHECK(g14->hash == &ssh_sha256);
    CHECK(static_cast<const dh_group_params*>(g14->params)->setup == dh_setup_group14);
    const kex_method* gex = find_kex_method("diffie-hellman-group-exchange-sha1");
    REQUIRE(gex);
    CHECK(static_cast<const dh_group_params*>(gex->params)->isGroupExchange == 1);
    CHECK(find_kex_method("curve25519-sha256@libssh.org"));
    CHECK(find_kex_method("gss-curve25519-sha256-toWM5Slw5Ew8Mqkay+al2g==")->kind == KEXTYPE_GSS_ECDH);
    CHECK(take_text(ecdh_describe(find_kex_method("ecdh-sha2-nistp384"))) == "ECDH key exchange with curve nistp384");
    CHECK(take_text(ecdh_describe(find_kex_method("curve448-sha512"))) == "ECDH key exchange with curve Curve448");
}

TEST_CASE("Curve25519 and Curve448 reproduce RFC 7748", "[kex]") {
    struct {
        const char* method;
        const char* alice;
        const char* alice_pub;
        const char* bob_pub;
        const char* shared;
    } vectors[] = {
        {"curve25519-sha256", "77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a",
         "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a",
         "de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f",
         "4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742"},
        {"curve448-sha512",
         "9a8f4925d1519f5775cf46b04b5800d4ee9ee8bae8bc5565d498c28dd9c9baf574a9419744897391006382a6f127ab1d9ac2d8c0a5"
         "98726b",
         "9b08f7cc31b7e3e67d22d5aea121074a273bd2b83de09c63faa73d2c22c5d9bbc836647241d953d40c5b12da88120d53177f80e532"
         "c41fa0",
         "3eb7a829b0cd20f5bcfc0b599b6feccf6da4627107bdb0d4f345b43027d8b972fc3e34fb4232a13ca706dcb57aec3dae07bdc1c67b"
         "f33609",
         "07fff4181ac6cc95ec1c16a94a0f74d12da232ce40a77552281d282bb60c0b56fd2464c335543936521c24403085d59a449a503751"
         "4a879d"},
    };
    for (auto& v : vectors) {
        ecdh_holder alice(key_from_le(v.method, v.alice));
        CHECK(to_hex(public_of(alice.key)) == v.alice_pub);
        auto [ok, secret] = shared(alice.key, from_hex(v.bob_pub));
        CHECK(ok);
        // The shared x, read back as a big-endian number, as an SSH mpint.
        CHECK(secret == ssh_mpint_of_be(from_hex(v.shared)));
        // An all-zero remote value gives the identity.
        size_t n = from_hex(v.bob_pub).size();
        CHECK_FALSE(shared(alice.key, bytes(n, 0)).first);
    }
}

TEST_CASE("NIST-curve ECDH equals the peer's shared secrets for fixed keys", "[kex]") {
    struct {
        const char* method;
        const char* d1;
        const char* remote;
        const char* secret;
    } vectors[] = {
        {"ecdh-sha2-nistp256", "c9afa9d845ba75166b5c215767b1d6934e50c3db36e89b127b8a622b120f6721",
         "043ed7a28ec648edce5d5b7e252f6b2aafbb44835114a24b3caa8f710f64993bc25711a34cdc9229080b639f09977feb7ca91ecce16"
         "49bfea8ad85c72b206ade7e",
         "75194fd739cf6d9ac2a2881924aba07b1fb0d3c8c1f367f480864d264631233f"},
        {"ecdh-sha2-nistp384",
         "6b9d3dad2e1b8c1c05b19875b6659f4de23c3b667bf297ba9aa47740787137d896d5724e4c70a825f872c9ea60d2edf5",
         "04735e74d8838bf2e4c6e65a004a498ae7775cca1f5808bfabf9779d044bcec008a3c9d9a0c836f33bfa83ca241ba860fecbc1b4fbf"
         "7816819ee1a15df4c292a36c8e6d70c87f72b2176355b0ebb543e924db6ff1711d4b6cb948304f3683e09a4",
         "4cd1bbd73435e6754d24ee3761e5ee6894861ddfce44b0693dab02d2f8f620dd32f6163d3dcf999f216a038a9d29a530"},
        {"ecdh-sha2-nistp521",
         "0fad06daa62ba3b25d2fb40133da757205de67f5bb0018fee8c86e1b68c7e75caa896eb32f1f47c70855836a6d16fcc1466f6d8fbec"
         "67db89ec0c08b0e996b83538",
         "0400053b2710b81da1026e6efaddb224e2645a5696434d161abe9ae2a63465f5114782abf67061a6d3fd5d31e59d3de6dd13e4547fa"
         "e23a477ec9e4810ac05fa554a9300b0a072beb99527d27e791df586034e9a3261d40beb07ef71983de07fc4dd53f9c808804b4d6cef"
         "f305b732c96ad4d8440c701aee5aa114a20b82c2713b64a622ce",
         "01a07df81828a1681aa35ffdff2a1725a7093a5e9fbabbe4e4dc5c951e21a040771bf5be2cbbdf93694992e82eedcabfc2af508f4d9"
         "2c6ebdebbe643c06ec5f46eb2"},
    };
    for (auto& v : vectors) {
        ecdh_holder k(key_from_be(v.method, v.d1));
        auto [ok, secret] = shared(k.key, from_hex(v.remote));
        CHECK(ok);
        CHECK(secret == ssh_mpint_of_be(from_hex(v.secret)));
        CHECK(public_of(k.key)[0] == 0x04);
        CHECK_FALSE(shared(k.key, bytes{0x00}).first);
        bytes off = from_hex(v.remote);
        off.back() ^= 1;
        CHECK_FALSE(shared(k.key, off).first);
    }
}

TEST_CASE("ECDH key generation draws from the started random generator", "[kex]") {
    for (const char* name : {"ecdh-sha2-nistp256", "curve25519-sha256", "curve448-sha512"}) {
        const kex_method* m = find_kex_method(name);
        REQUIRE(m);
        CHECK_THROWS_WITH(m->ecdhOps->make(m), Catch::Contains("random_active > 0"));
        random_ref();
        ecdh_holder a(m->ecdhOps->make(m));
        ecdh_holder b(m->ecdhOps->make(m));
        random_unref();
        CHECK(public_of(a.key) != public_of(b.key));
        auto sa = shared(a.key, public_of(b.key));
        auto sb = shared(b.key, public_of(a.key));
        CHECK(sa.first);
        CHECK(sa == sb);
    }
    CHECK(random_active == 0);
}
