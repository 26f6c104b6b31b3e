#include <catch2/catch.hpp>

#include <cstring>
#include <set>
#include <string>

#include "common/md5.h"
#include "test_helpers.h"

namespace {

std::string md5Of(const std::string& data, size_t piece = 0) {
    Md5Context c;
    md5Init(&c);
    if (piece == 0) piece = data.size() ? data.size() : 1;
    for (size_t pos = 0; pos < data.size(); pos += piece)
        md5Update(&c, data.data() + pos, std::min(piece, data.size() - pos));
    uint8_t digest[16];
    md5Final(digest, &c);
    return hex(digest, 16);
}

const uint8_t kSalt[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

}  // namespace

TEST_CASE("MD5 passes the RFC 1321 test suite in any piece size", "[md5]") {
    struct Vector {
        const char* input;
        const char* digest;
    } suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Vector& v : suite) {
        INFO(v.input);
        for (size_t piece : {size_t(0), size_t(1), size_t(7), size_t(64)})
            CHECK(md5Of(v.input, piece) == v.digest);
    }
    // Many blocks; value from Python's hashlib.md5(bytes(i % 251 for i in range(100000))).
    std::string big(100000, 0);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i % 251);
    CHECK(md5Of(big, 1000) == "28cb595c158e9b74e34ae9e8da710fff");
}

TEST_CASE("md5Final clears the context", "[md5]") {
    Md5Context c;
    md5Init(&c);
    md5Update(&c, "secret", 6);
    uint8_t digest[16];
    md5Final(digest, &c);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&c);
    for (size_t i = 0; i < sizeof c; ++i) REQUIRE(p[i] == 0);
}

// Expected digests from Python's hashlib over the same compositions.
TEST_CASE("Salted MD5 compositions", "[md5]") {
    uint8_t out[16];
    adt::saltedPasswordMd5(out, "admin", "secret", kSalt);
    CHECK(hex(out, 16) == "ed3943fc6eee8ce0e4adf76b1b24628c");
    adt::saltedPasswordMd5(out, "", "", kSalt);
    CHECK(hex(out, 16) == "14843a40817998e039ad96df4b9aa6ab");
    // 8-bit texts are hashed as they are (here Windows-1251).
    adt::saltedPasswordMd5(out, "\xcf\xee\xeb\xfc\xe7\xee\xe2\xe0\xf2\xe5\xeb\xfc",
                           "\xef\xe0\xf0\xee\xeb\xfc", kSalt);
    CHECK(hex(out, 16) == "02b25324ebc7314b535271a622a6a888");

    uint8_t inner[16];
    for (int i = 0; i < 16; ++i) inner[i] = static_cast<uint8_t>(i);
    adt::challengeResponseMd5(out, inner, reinterpret_cast<const uint8_t*>("ABCDEFGH"));
    CHECK(hex(out, 16) == "56aa77cf6ec9793a5c66baf30df05138");

    adt::saltedDataMd5(out, "page data", 9, kSalt);
    CHECK(hex(out, 16) == "42a8a4180413a950a3e43565d71c4a86");
    adt::md5SaltedDigest(out, nullptr, 0, kSalt);
    CHECK(hex(out, 16) == "b6ead67f3d1178ce2a45028ccd458112");
}

TEST_CASE("Salts are upper-case hexadecimal from the secure random source", "[md5]") {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        char salt8[9] = {};
        char salt16[17] = {};
        salt8[8] = salt16[16] = '#';
        adt::makeSalt8(salt8);
        adt::makeSalt16(salt16);
        CHECK(salt8[8] == '#');  // no terminator is written
        CHECK(salt16[16] == '#');
        for (char c : std::string(salt8, 8) + std::string(salt16, 16))
            REQUIRE(std::strchr("0123456789ABCDEF", c) != nullptr);
        seen.insert(std::string(salt8, 8));
    }
    // Salts made within the same second differ (a time-seeded generator would repeat).
    CHECK(seen.size() == 50);
}
