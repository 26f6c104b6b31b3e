// The demo application's key reading: the public key of the run's key file
// is what logs the demo user in, so every format the client reads must give
// the same key, and anything else must be refused by name.
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <catch2/catch.hpp>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "loopback/loopback_demo.h"
#include "sandbox_util.h"
#include "test_paths.h"

namespace {

std::string ppkPath(const std::string& name) {
    return std::string(ORVO_SOURCE_DIR) + "/tests/crypto/keys/ppk/" + name;
}

// The key's SHA-256 fingerprint as ssh-keygen prints it.
std::string fingerprint(const std::vector<uint8_t>& key) {
    std::vector<uint8_t> blob;
    auto put = [&](const uint8_t* data, size_t n) {
        const uint8_t length[4] = {0, 0, uint8_t(n >> 8), uint8_t(n)};
        blob.insert(blob.end(), length, length + 4);
        blob.insert(blob.end(), data, data + n);
    };
    const std::string algorithm = "ssh-ed25519";
    put(reinterpret_cast<const uint8_t*>(algorithm.data()), algorithm.size());
    put(key.data(), key.size());
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(blob.data(), blob.size(), digest);
    unsigned char text[64] = {};
    EVP_EncodeBlock(text, digest, SHA256_DIGEST_LENGTH);
    std::string out(reinterpret_cast<char*>(text));
    while (!out.empty() && out.back() == '=') out.pop_back();
    return "SHA256:" + out;
}

std::string refusal(const std::string& path) {
    try {
        loopback::readPpkEd25519PublicKey(path);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST_CASE("The demo reads one Ed25519 public key from every key file format", "[loopback][demo]") {
    // The fixtures' fingerprint list names this key.
    const std::string expected = "SHA256:vBfYsz4YZBCP/hkcBBuJ1JUWWBfm+FgE4oX3ObDoh1I";
    for (const char* name : {"ed25519-v2-none.ppk", "ed25519-v3-none.ppk", "ed25519-v3-aes.ppk", "ed25519-v3-crlf.ppk"}) {
        INFO(name);
        const std::vector<uint8_t> key = loopback::readPpkEd25519PublicKey(ppkPath(name));
        CHECK(key.size() == 32);
        CHECK(fingerprint(key) == expected);
    }
}

TEST_CASE("The demo refuses key files it cannot log in with, naming the file", "[loopback][demo]") {
    sandbox::TempDir dir;
    auto write = [&](const std::string& name, const std::string& text) {
        const std::string path = dir.path() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    };
    const std::string header = "PuTTY-User-Key-File-3: ssh-ed25519\nEncryption: none\nComment: x\n";
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir.path() + "/missing.ppk", "cannot be opened"},
        {write("plain.txt", "hello\n"), "not a PuTTY key file"},
        {ppkPath("ed448-v3-none.ppk"), "not an Ed25519 key"},
        {ppkPath("rsa-v3-none.ppk"), "not an Ed25519 key"},
        {write("cut.ppk", header + "Public-Lines: 2\nAAAAC3NzaC1lZDI1NTE5AAAAIB\n"), "public lines cut short"},
        {write("nolines.ppk", header), "no public lines"},
        {write("count.ppk", header + "Public-Lines: x\n"), "bad Public-Lines count"},
        {write("base64.ppk", header + "Public-Lines: 1\n!!!!\n"), "not base64"},
        {write("short.ppk", header + "Public-Lines: 1\nAAAAC3NzaC1lZDI1NTE5AAAAAQA=\n"), "damaged public key"},
    };
    for (const auto& c : cases) {
        INFO(c.path);
        const std::string text = refusal(c.path);
        CHECK(text.find(c.path) != std::string::npos);
        CHECK(text.find(c.reason) != std::string::npos);
    }
}
