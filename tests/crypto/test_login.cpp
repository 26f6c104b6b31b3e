// The key-file login signature and the salted SHA-256 password digests.
#include <catch2/catch.hpp>

#include <cstring>
#include <fstream>
#include <sstream>

#include "putty/login.h"
#include "putty/ppk.h"
#include "test_keys_util.h"

using namespace crypto_test;

namespace {

std::string ppk_fixture(const std::string& name) {
    std::ifstream in(std::string(ORVO_TEST_DATA) + "/keys/ppk/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const unsigned char challenge[8] = {1, 2, 3, 4, 5, 6, 7, 0x80};

struct sign_result {
    bool ok;
    int32_t length;
    std::vector<unsigned char> buffer;
    std::string message() const { return std::string(reinterpret_cast<const char*>(buffer.data())); }
};

sign_result sign(const std::string& text, int32_t capacity = 1032) {
    sign_result r;
    r.buffer.assign(size_t(capacity) + 1, 0xAA);
    r.length = 12345;
    r.ok = adt::createEddsaSign(text.c_str(), challenge, r.buffer.data(), capacity, &r.length);
    return r;
}

std::string py_bytes(const unsigned char* p, size_t n) {
    return "bytes.fromhex('" + to_hex(p, n) + "')";
}

}  // namespace

TEST_CASE("createEddsaSign signs the challenge with an unprotected key file", "[login]") {
    const std::string text = ppk_fixture("ed25519-v3-none.ppk");
    sign_result r = sign(text);
    REQUIRE(r.ok);
    REQUIRE(r.length == 83);
    bytes blob(r.buffer.begin(), r.buffer.begin() + r.length);
    CHECK(to_hex(bytes(blob.begin(), blob.begin() + 15)) == to_hex(text_bytes(std::string("\0\0\0\x0bssh-ed25519", 15))));
    CHECK(r.buffer[83] == 0xAA);  // nothing written past the blob

    // The blob is the key's own signature, and verifies.
    crypto::byte_source src;
    crypto::byte_source_init(&src, text.data(), text.size());
    crypto::user_key* uk = crypto::ppk_read_key(&src, nullptr);
    REQUIRE(uk);
    CHECK(crypto::ssh_key_verify(uk->key, span_of(blob), crypto::make_span(challenge, 8)));
    crypto::user_key_free(uk);

    // The same challenge and key, the same blob.
    sign_result again = sign(text);
    CHECK(again.ok);
    CHECK(bytes(again.buffer.begin(), again.buffer.begin() + again.length) == blob);

    // An RSA key signs plain "ssh-rsa".
    sign_result rsa = sign(ppk_fixture("rsa-v2-none.ppk"));
    REQUIRE(rsa.ok);
    CHECK(first_string(bytes(rsa.buffer.begin(), rsa.buffer.begin() + rsa.length)) == "ssh-rsa");
}

TEST_CASE("createEddsaSign failure messages", "[login]") {
    const std::string ed = ppk_fixture("ed25519-v3-none.ppk");
    struct Case {
        std::string text;
        int32_t capacity;
        const char* message;
    } cases[] = {
        {ppk_fixture("ed25519-v3-aes.ppk"), 1032, "The private key is encrypted"},
        {"PuTTY-User-Key-File-2: ssh-rsa\nEncryption: aes256-cbc\ngarbage", 1032, "The private key is encrypted"},
        {"hello, world", 1032, "Invalid private key: no header line found in key file"},
        {"Some-Header: value\n", 1032, "Invalid private key: not a PuTTY SSH-2 private key"},
        {"PuTTY-User-Key-File-9: ssh-rsa\n", 1032, "Invalid private key: PuTTY key format too new"},
        {ed.substr(0, ed.size() - 10), 1032, "Invalid private key: MAC failed"},
        {ed.substr(0, 120), 1032, "Invalid private key: file format error"},
        {ppk_fixture("rsa-v3-badkey.ppk"), 1032, "Invalid private key: createkey failed"},
        {ed, 82, "Buffer size 82 is too small,  required buffer size is 83"},
        {ppk_fixture("ed25519-v3-aes.ppk"), 10, "The priva"},
    };
    for (const Case& c : cases) {
        INFO(c.message);
        sign_result r = sign(c.text, c.capacity);
        CHECK_FALSE(r.ok);
        CHECK(r.length == -1);
        CHECK(r.message() == c.message);
    }
    // Capacity 0: nothing written.
    sign_result none = sign(ed, 0);
    CHECK_FALSE(none.ok);
    CHECK(none.length == -1);
    CHECK(none.buffer[0] == 0xAA);
    // The text ends at its first zero byte.
    std::string cut = ed;
    cut[ed.find("Private-Lines")] = '\0';
    CHECK(sign(cut).message() == "Invalid private key: file format error");
}

TEST_CASE("Salted SHA-256 password digests match hashlib", "[login]") {
    unsigned char salt[16], nonce[16];
    for (int i = 0; i < 16; ++i) {
        salt[i] = static_cast<unsigned char>(0xF0 + i);
        nonce[i] = static_cast<unsigned char>(i * 17);
    }
    struct Case {
        const char* user;
        const char* password;
    } cases[] = {{"", ""}, {"admin", "secret"}, {"\xd0\xb8\xd0\xb2\xd0\xb0\xd0\xbd", "p:a:s:s"}};
    // One peer run for all digests (starting a process is slow under the sanitizers).
    std::string script = "import hashlib\n";
    std::string ours;
    for (const Case& c : cases) {
        unsigned char inner[32], outer[32];
        adt::saltedPasswordSha256(inner, c.user, c.password, salt);
        adt::challengeResponseSha256(outer, inner, nonce);
        ours += to_hex(inner, 32) + "\n" + to_hex(outer, 32) + "\n";
        std::string user = py_bytes(reinterpret_cast<const unsigned char*>(c.user), std::strlen(c.user));
        std::string pass = py_bytes(reinterpret_cast<const unsigned char*>(c.password), std::strlen(c.password));
        script += "i = hashlib.sha256(" + user + " + b':' + " + py_bytes(salt, 16) + " + b':' + " + pass + ").digest()\n";
        script += "print(i.hex())\n";
        script += "print(hashlib.sha256(i + b':' + " + py_bytes(nonce, 16) + ").hexdigest())\n";
    }
    std::string peer = run_command("python3 -c \"" + script + "\"");
    REQUIRE(!peer.empty());
    CHECK(ours == peer);
}
