// BLAKE2b against RFC 7693 and Python's hashlib; Argon2 against RFC 9106 and
// the reference argon2 tool.
#include <catch2/catch.hpp>

#include <cstring>
#include <string>

#include "adt/adt_exception.h"
#include "putty/argon2.h"
#include "putty/blake2.h"
#include "test_support_helpers.h"
#include "test_peers.h"

using namespace crypto;
using namespace crypto_test;

namespace {

std::string blake2b_hex(const bytes& data, unsigned len) {
    hash_object* h = blake2b_new_with_length(len);
    hash_reset(h);
    put_data(h->sink, data.data(), data.size());
    unsigned char out[64];
    hash_final(h, out);
    return to_hex(out, len);
}

std::string argon2_hex(uint32_t flavour, uint32_t mem, uint32_t passes, uint32_t lanes, uint32_t taglen,
                       const bytes& pw, const bytes& salt, const bytes& secret, const bytes& ad) {
    strbuf* out = strbuf_new();
    try {
        argon2_derive(flavour, mem, passes, lanes, taglen, out, make_span(pw.data(), pw.size()),
                      make_span(salt.data(), salt.size()), make_span(secret.data(), secret.size()),
                      make_span(ad.data(), ad.size()));
    } catch (...) {
        strbuf_free(out);
        throw;
    }
    std::string hex = to_hex(out->u, out->len);
    REQUIRE(out->s[out->len] == '\0');
    strbuf_free(out);
    return hex;
}

}  // namespace

TEST_CASE("BLAKE2b-512 matches the RFC 7693 values", "[blake2]") {
    CHECK(blake2b_hex({}, 64) ==
          "786a02f742015903c6c6fd852552d272912f4740e15847618a86e217f71f5419d25e1031afee585313896444934eb04b"
          "903a685b1448b755d56f701afe9be2ce");
    CHECK(blake2b_hex(text_bytes("abc"), 64) ==
          "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d17d87c5392aab792dc252d5de4533cc95"
          "18d38aa8dbf1925ab92386edd4009923");
    CHECK(std::string(ssh_blake2b.display_name) == "BLAKE2b-64");
}

TEST_CASE("BLAKE2b of every length and block boundary matches hashlib", "[blake2]") {
    // Inputs around the 128-byte block (the last block is kept for the digest).
    const size_t sizes[] = {0, 1, 127, 128, 129, 255, 256, 257, 1000};
    const unsigned lens[] = {1, 20, 32, 48, 63, 64};
    std::string script = "import hashlib\n";
    std::string ours;
    for (size_t n : sizes) {
        for (unsigned len : lens) {
            bytes data = pseudo_random_bytes(n, uint32_t(n * 7 + len));
            script += "print(hashlib.blake2b(bytes.fromhex('" + to_hex(data) + "'), digest_size=" +
                      std::to_string(len) + ").hexdigest())\n";
            ours += blake2b_hex(data, len) + "\n";
        }
    }
    std::string path = "/tmp/orvo_blake2_" + std::to_string(getpid()) + ".py";
    FILE* f = fopen(path.c_str(), "w");
    REQUIRE(f);
    fputs(script.c_str(), f);
    fclose(f);
    std::string peer = run_command("python3 " + path);
    remove(path.c_str());
    REQUIRE(!peer.empty());
    CHECK(ours == peer);
}

TEST_CASE("BLAKE2b writes split anywhere give the one-shot digest; copies carry the state", "[blake2]") {
    bytes data = pseudo_random_bytes(300, 5);
    std::string whole = blake2b_hex(data, 64);
    for (size_t split : {size_t(1), size_t(127), size_t(128), size_t(129), size_t(256)}) {
        hash_object* h = hash_new(&ssh_blake2b);
        put_data(h->sink, data.data(), split);
        hash_object* c = hash_copy(h);
        put_data(h->sink, data.data() + split, data.size() - split);
        put_data(c->sink, data.data() + split, data.size() - split);
        unsigned char a[64], b[64];
        hash_final(h, a);
        hash_final(c, b);
        CHECK(to_hex(a, 64) == whole);
        CHECK(to_hex(b, 64) == whole);
    }
}

TEST_CASE("BLAKE2b output length is limited to 64", "[blake2]") {
    CHECK_THROWS_WITH(blake2b_new_with_length(65), Catch::Contains("hashlen <= ssh_blake2b.hlen"));
    CHECK(blake2b_hex(text_bytes("abc"), 1).size() == 2);
}

TEST_CASE("Argon2d, Argon2i and Argon2id match RFC 9106 section 5", "[argon2]") {
    bytes pw(32, 1), salt(16, 2), secret(8, 3), ad(12, 4);
    CHECK(argon2_hex(ARGON2_D, 32, 3, 4, 32, pw, salt, secret, ad) ==
          "512b391b6f1162975371d30919734294f868e3be3984f3c1a13a4db9fabe4acb");
    CHECK(argon2_hex(ARGON2_I, 32, 3, 4, 32, pw, salt, secret, ad) ==
          "c814d9d1dc7f37aa13f0d77f2494bda1c8de6b016dd388d29952a4c4672b6ce8");
    CHECK(argon2_hex(ARGON2_ID, 32, 3, 4, 32, pw, salt, secret, ad) ==
          "0d640df58d78766c08c037a34a8b53c9d01ef0452d75b65eb52520e96b01e659");
}

TEST_CASE("Argon2 matches the reference tool for the key-file shape", "[argon2]") {
    // No secret or associated data, 80-byte tags, several lane counts, pass
    // counts and memory sizes: 8192 KiB in one lane gives segments of 2048
    // blocks (many address-block refreshes); 35 KiB over 4 lanes is rounded
    // down to 32 blocks.
    struct Case {
        uint32_t flavour;
        const char* flag;
        uint32_t mem, passes, lanes;
        const char* password;
    } cases[] = {
        {ARGON2_ID, "-id", 8192, 1, 1, "p"},   {ARGON2_I, "-i", 1024, 2, 2, "pw"},
        {ARGON2_D, "-d", 256, 3, 1, "secret"}, {ARGON2_ID, "-id", 2048, 2, 4, "x"},
        {ARGON2_I, "-i", 4096, 1, 1, "longer passphrase"}, {ARGON2_ID, "-id", 35, 3, 4, "rounded"},
    };
    for (const Case& c : cases) {
        // The tool takes the salt as text: printable salt bytes.
        bytes salt = pseudo_random_bytes(16, c.mem + c.passes);
        std::string salt_text;
        for (auto& b : salt) {
            b = static_cast<unsigned char>('a' + b % 26);
            salt_text += char(b);
        }
        std::string ours = argon2_hex(c.flavour, c.mem, c.passes, c.lanes, 80, text_bytes(c.password), salt, {}, {});
        std::string cmd = "printf '%s' '" + std::string(c.password) + "' | argon2 " + salt_text + " " + c.flag +
                          " -t " + std::to_string(c.passes) + " -k " + std::to_string(c.mem) + " -p " +
                          std::to_string(c.lanes) + " -l 80 -r";
        std::string peer = run_command(cmd);
        if (peer.empty()) {
            ORVO_PEER_MISSING("argon2 tool not available: " << cmd);
            continue;
        }
        while (!peer.empty() && (peer.back() == '\n' || peer.back() == '\r')) peer.pop_back();
        CHECK(ours == peer);
    }
}

TEST_CASE("Argon2 key-file tags split into key, IV and MAC key", "[argon2]") {
    bytes salt(16, 2);
    std::string tag = argon2_hex(ARGON2_ID, 64, 1, 1, 80, {}, salt, {}, {});
    CHECK(tag.size() == 160);
    // A shorter tag is not a prefix of a longer one: the length is hashed.
    CHECK(argon2_hex(ARGON2_ID, 64, 1, 1, 32, {}, salt, {}, {}) != tag.substr(0, 64));
}

TEST_CASE("Argon2 refuses parameters that leave a lane without blocks", "[argon2]") {
    bytes salt(16, 2);
    CHECK_THROWS_AS(argon2_hex(ARGON2_ID, 32, 1, 0, 32, {}, salt, {}, {}), adt::Exception);
    CHECK_THROWS_AS(argon2_hex(ARGON2_ID, 7, 1, 2, 32, {}, salt, {}, {}), adt::Exception);
}
