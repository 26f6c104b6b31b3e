// RSA keys: PKCS#1 v1.5 signatures under the three identifiers against the
// values Python's `cryptography` made (keys/make_fixtures.py).
#include <catch2/catch.hpp>

#include <fstream>
#include <map>

#include "adt/adt_exception.h"
#include "putty/keyalg.h"
#include "test_keys_util.h"

using namespace crypto;
using namespace crypto_test;

namespace {

std::map<std::string, std::string> rsa_vectors() {
    std::map<std::string, std::string> v;
    std::ifstream in(std::string(ORVO_TEST_DATA) + "/keys/rsa_vectors.txt");
    std::string line;
    while (std::getline(in, line)) {
        auto eq = line.find('=');
        if (eq != std::string::npos) v[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return v;
}

bytes pub_blob(const std::string& n, const std::string& e) {
    blob_builder b;
    b.str(std::string("ssh-rsa")).mp(e).mp(n);
    return b.data();
}

bytes priv_blob(const std::string& d, const std::string& p, const std::string& q, const std::string& iqmp) {
    blob_builder b;
    b.mp(d).mp(p).mp(q).mp(iqmp);
    return b.data();
}

ssh_key* load(const key_alg* alg, std::map<std::string, std::string>& v) {
    return alg->from_private_blobs(alg, span_of(pub_blob(v["n"], v["e"])),
                                   span_of(priv_blob(v["d"], v["p"], v["q"], v["iqmp"])));
}

bytes rsa_signature(const std::string& name, const std::string& hex) {
    blob_builder b;
    b.str(name).str(from_hex(hex));
    return b.data();
}

std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t comma; (comma = s.find(',', start)) != std::string::npos; start = comma + 1)
        out.push_back(s.substr(start, comma - start));
    out.push_back(s.substr(start));
    return out;
}

// A key from "n,e,d,p,q" (iqmp is recomputed by the loader).
ssh_key* small_key(const std::string& spec) {
    auto f = split(spec);
    return ssh_rsa.from_private_blobs(&ssh_rsa, span_of(pub_blob(f[0], f[1])), span_of(priv_blob(f[2], f[3], f[4], "1")));
}

}  // namespace

TEST_CASE("RSA signatures equal PKCS#1 v1.5 signatures of the peer for all three identifiers", "[rsa]") {
    auto v = rsa_vectors();
    REQUIRE(!v["n"].empty());
    bytes msg = from_hex(v["message"]);
    struct {
        const key_alg* alg;
        unsigned flags;
        const char* expected;
    } cases[] = {
        {&ssh_rsa, 0, "ssh-rsa"},
        {&ssh_rsa, SSH_AGENT_RSA_SHA2_256, "rsa-sha2-256"},
        {&ssh_rsa, SSH_AGENT_RSA_SHA2_512, "rsa-sha2-512"},
        {&ssh_rsa, SSH_AGENT_RSA_SHA2_256 | SSH_AGENT_RSA_SHA2_512, "rsa-sha2-256"},
        {&ssh_rsa_sha256, 0, "rsa-sha2-256"},
        {&ssh_rsa_sha512, 0, "rsa-sha2-512"},
    };
    for (auto& c : cases) {
        key_holder key(load(c.alg, v));
        REQUIRE(key.key);
        bytes sig = sign_bytes(key, msg, c.flags);
        CHECK(sig == rsa_signature(c.expected, v[std::string("sig.") + c.expected]));
        // The public blob names "ssh-rsa" whatever the descriptor.
        CHECK(first_string(public_blob_of(key)) == "ssh-rsa");
    }
}

TEST_CASE("RSA verification follows the descriptor's identifier and rejects bad signatures", "[rsa]") {
    auto v = rsa_vectors();
    bytes msg = from_hex(v["message"]);
    for (const key_alg* alg : {&ssh_rsa, &ssh_rsa_sha256, &ssh_rsa_sha512}) {
        key_holder key(alg->from_public_blob(alg, span_of(pub_blob(v["n"], v["e"]))));
        REQUIRE(key.key);
        for (const char* name : {"ssh-rsa", "rsa-sha2-256", "rsa-sha2-512"}) {
            bytes sig = rsa_signature(name, v[std::string("sig.") + name]);
            CHECK(ssh_key_verify(key, span_of(sig), span_of(msg)) == (std::string(name) == alg->wire_name));
        }
        std::string good = v[std::string("sig.") + alg->wire_name];
        std::string altered = good;
        altered[100] = altered[100] == '0' ? '1' : '0';
        CHECK_FALSE(ssh_key_verify(key, span_of(rsa_signature(alg->wire_name, altered)), span_of(msg)));
        CHECK_FALSE(ssh_key_verify(key, span_of(rsa_signature(alg->wire_name, good)), span_of(text_bytes("x"))));
        // s + n gives the same s^e mod n but is no signature.
        mpint* s = mp_parse_hex(good.c_str());
        mpint* n = mp_parse_hex(v["n"].c_str());
        mpint* big = mp_add(s, n);
        std::string big_hex = take_text(mp_to_hex(big));
        if (big_hex.size() % 2) big_hex = "0" + big_hex;
        CHECK_FALSE(ssh_key_verify(key, span_of(rsa_signature(alg->wire_name, big_hex)), span_of(msg)));
        mp_release(s);
        mp_release(n);
        mp_release(big);
        CHECK_FALSE(ssh_key_verify(key, span_of(rsa_signature(alg->wire_name, "00")), span_of(msg)));
    }
}

TEST_CASE("An RSA signature with a leading zero byte is written one byte shorter", "[rsa]") {
    auto v = rsa_vectors();
    key_holder key(load(&ssh_rsa, v));
    REQUIRE(key.key);
    bytes msg = from_hex(v["zero.message"]);
    bytes sig = sign_bytes(key, msg);
    bytes expected = from_hex(v["zero.sig"]);
    REQUIRE(expected[0] == 0);
    expected.erase(expected.begin());
    CHECK(signature_body(sig) == expected);
    CHECK(expected.size() == 255);
    CHECK(ssh_key_verify(key, span_of(sig), span_of(msg)));
}

TEST_CASE("RSA private blobs: swapped primes and a wrong iqmp load, inconsistent keys do not", "[rsa]") {
    auto v = rsa_vectors();
    bytes pub = pub_blob(v["n"], v["e"]);
    key_holder normal(load(&ssh_rsa, v));
    REQUIRE(normal.key);
    vector_sink normal_priv;
    normal->vt->write_private(normal, &normal_priv.sink);
    CHECK(normal_priv.data == priv_blob(v["d"], v["p"], v["q"], v["iqmp"]));

    // q, p and a meaningless iqmp: afterwards p is the larger prime again and
    // iqmp is recomputed.
    key_holder swapped(ssh_rsa.from_private_blobs(&ssh_rsa, span_of(pub),
                                                  span_of(priv_blob(v["d"], v["q"], v["p"], "12345"))));
    REQUIRE(swapped.key);
    vector_sink swapped_priv;
    swapped->vt->write_private(swapped, &swapped_priv.sink);
    CHECK(swapped_priv.data == normal_priv.data);
    bytes msg = from_hex(v["message"]);
    CHECK(sign_bytes(swapped, msg) == sign_bytes(normal, msg));

    std::string bad_d = v["d"];
    bad_d.back() = bad_d.back() == '1' ? '3' : '1';
    CHECK(ssh_rsa.from_private_blobs(&ssh_rsa, span_of(pub), span_of(priv_blob(bad_d, v["p"], v["q"], v["iqmp"]))) ==
          nullptr);
    CHECK(ssh_rsa.from_private_blobs(&ssh_rsa, span_of(pub), span_of(priv_blob(v["d"], "1", v["q"], v["iqmp"]))) ==
          nullptr);
    bytes cut = priv_blob(v["d"], v["p"], v["q"], v["iqmp"]);
    cut.resize(cut.size() - 5);
    CHECK(ssh_rsa.from_private_blobs(&ssh_rsa, span_of(pub), span_of(cut)) == nullptr);
    blob_builder wrong_name;
    wrong_name.str(std::string("ssh-rsb")).mp(v["e"]).mp(v["n"]);
    CHECK(ssh_rsa.from_public_blob(&ssh_rsa, wrong_name.span()) == nullptr);
    CHECK(ssh_rsa.public_bit_count(&ssh_rsa, wrong_name.span()) == -1);
    CHECK(ssh_rsa.public_bit_count(&ssh_rsa, span_of(pub)) == 2048);
}

TEST_CASE("RSA keys too short for a hash are reported, and refuse to sign", "[rsa]") {
    auto v = rsa_vectors();
    key_holder k256(small_key(v["small256"]));
    key_holder k297(small_key(v["small297"]));
    key_holder k425(small_key(v["small425"]));
    REQUIRE(k256.key);
    REQUIRE(k297.key);
    REQUIRE(k425.key);
    auto reason = [](ssh_key* k, unsigned flags) { return take_text(k->vt->unusable_reason(k, flags)); };
    CHECK(reason(k256, 0) == "256-bit RSA key is too short to generate ssh-rsa signatures");
    CHECK(reason(k297, 0).empty());
    CHECK(reason(k297, SSH_AGENT_RSA_SHA2_256) == "297-bit RSA key is too short to generate rsa-sha2-256 signatures");
    CHECK(reason(k297, SSH_AGENT_RSA_SHA2_512) == "297-bit RSA key is too short to generate rsa-sha2-512 signatures");
    CHECK(reason(k425, SSH_AGENT_RSA_SHA2_256).empty());
    CHECK(reason(k425, SSH_AGENT_RSA_SHA2_512) == "425-bit RSA key is too short to generate rsa-sha2-512 signatures");

    vector_sink sig;
    CHECK_THROWS_WITH(ssh_key_sign(k256, make_span("x", 1), 0, &sig.sink), Catch::Contains("nbytes >= fixed_parts"));
    CHECK(sig.data.empty());
    bytes s297 = sign_bytes(k297, text_bytes("x"));
    CHECK(ssh_key_verify(k297, span_of(s297), span_of(text_bytes("x"))));
}

TEST_CASE("RSA descriptor fields, components and cache text", "[rsa]") {
    auto v = rsa_vectors();
    key_holder key(load(&ssh_rsa, v));
    REQUIRE(key.key);
    CHECK(ssh_rsa.accepted_flags(&ssh_rsa) == 6);
    CHECK(ssh_rsa_sha256.accepted_flags(&ssh_rsa_sha256) == 0);
    CHECK(std::string(ssh_rsa.wire_name_for_flags(&ssh_rsa, 4)) == "rsa-sha2-512");
    CHECK(std::string(ssh_rsa.wire_name_for_flags(&ssh_rsa, 6)) == "rsa-sha2-512");
    CHECK(std::string(ssh_rsa.wire_name_for_flags(&ssh_rsa, 2)) == "rsa-sha2-256");
    CHECK(std::string(ssh_rsa_sha512.wire_name_for_flags(&ssh_rsa_sha512, 2)) == "rsa-sha2-512");
    CHECK(take_text(ssh_rsa.family_text(&ssh_rsa)) == "RSA");
    CHECK(take_text(key->vt->cache_text(key)) == "0x" + v["e"] + ",0x" + v["n"]);
    key_components* kc = key->vt->components(key);
    const char* names[] = {"key_type",  "public_modulus", "public_exponent",        "private_exponent",
                           "private_p", "private_q",      "private_inverse_q_mod_p"};
    REQUIRE(kc->ncomponents == 7);
    for (size_t i = 0; i < 7; ++i) CHECK(std::string(kc->components[i].name) == names[i]);
    CHECK(take_text(mp_to_hex(kc->components[1].mp)) == v["n"]);
    key_components_free(kc);
}
