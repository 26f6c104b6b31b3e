// Private key files of versions 1 to 3: loading, fingerprints and every
// error text. Fixtures and their generator are in keys/.
#include <catch2/catch.hpp>

#include <fstream>
#include <sstream>

#include "putty/mac.h"
#include "putty/ppk.h"
#include "test_keys_util.h"

using namespace crypto;
using namespace crypto_test;

namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(ORVO_TEST_DATA) + "/keys/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct load_result {
    user_key* key = nullptr;
    std::string error;
    load_result() = default;
    load_result(const load_result&) = delete;
    load_result& operator=(const load_result&) = delete;
    ~load_result() { user_key_free(key); }
};

void load(const std::string& text, load_result& r) {
    byte_source src;
    byte_source_init(&src, text.data(), text.size());
    const char* error = "untouched";
    r.key = ppk_read_key(&src, &error);
    r.error = error ? error : "";
}

std::string load_error(const std::string& text) {
    load_result r;
    load(text, r);
    return r.error;
}

bool is_encrypted(const std::string& text) {
    byte_source src;
    byte_source_init(&src, text.data(), text.size());
    return ppk_is_encrypted(&src);
}

std::string replace(std::string text, const std::string& from, const std::string& to) {
    auto pos = text.find(from);
    REQUIRE(pos != std::string::npos);
    return text.replace(pos, from.size(), to);
}

std::string fingerprint(const bytes& blob, int type) {
    return take_text(key_fingerprint(span_of(blob), type));
}

// An unprotected version-3 file, MAC'd with HMAC-SHA-256 under the empty key.
std::string v3_file(const std::string& alg, const bytes& pub, const bytes& priv, const std::string& comment,
                    int line_chars = 64) {
    auto b64 = [&](const bytes& data) {
        std::vector<std::string> lines;
        std::string all;
        for (size_t i = 0; i < data.size(); i += 3) {
            char g[4];
            base64_encode_group(data.data() + i, int(data.size() - i < 3 ? data.size() - i : 3), g);
            all.append(g, 4);
        }
        for (size_t i = 0; i < all.size(); i += size_t(line_chars)) lines.push_back(all.substr(i, size_t(line_chars)));
        return lines;
    };
    std::string text = "PuTTY-User-Key-File-3: " + alg + "\nEncryption: none\nComment: " + comment + "\n";
    auto pl = b64(pub);
    text += "Public-Lines: " + std::to_string(pl.size()) + "\n";
    for (auto& l : pl) text += l + "\n";
    auto sl = b64(priv);
    text += "Private-Lines: " + std::to_string(sl.size()) + "\n";
    for (auto& l : sl) text += l + "\n";
    blob_builder macdata;
    macdata.str(alg).str(std::string("none")).str(comment).str(pub).str(priv);
    mac_object* mac = mac_new(&ssh_hmac_sha256);
    mac_set_key(mac, empty_span());
    mac_start(mac);
    put_data(mac->sink, macdata.span());
    unsigned char out[32];
    mac_result(mac, out);
    mac_free(mac);
    return text + "Private-MAC: " + to_hex(out, 32) + "\n";
}

struct manifest_entry {
    std::string tag, alg, sha256, md5;
};

std::vector<manifest_entry> manifest() {
    std::vector<manifest_entry> out;
    std::istringstream in(fixture("fingerprints.txt"));
    manifest_entry e;
    while (in >> e.tag >> e.alg >> e.sha256 >> e.md5) {
        e.md5 = e.md5.substr(4);  // "MD5:" prefix of ssh-keygen
        out.push_back(e);
    }
    return out;
}

}  // namespace

TEST_CASE("Key files of every type and version load, with the peer's fingerprints", "[keyfile]") {
    auto entries = manifest();
    REQUIRE(entries.size() == 7);
    const auto& e = entries[GENERATE(range(0, 7))];
    {
        for (int version : {1, 2, 3}) {
            for (const char* enc : {"none", "aes"}) {
                std::string name = "ppk/" + e.tag + "-v" + std::to_string(version) + "-" + enc + ".ppk";
                INFO(name);
                std::string text = fixture(name);
                REQUIRE(!text.empty());
                CHECK(is_encrypted(text) == (std::string(enc) == "aes"));
                load_result r;
                load(text, r);
                REQUIRE(r.error == "");
                REQUIRE(r.key);
                REQUIRE(r.key != wrong_passphrase_marker);
                CHECK(std::string(r.key->comment) == e.tag + " key, format " + std::to_string(version));
                CHECK(std::string(r.key->key->vt->wire_name) == e.alg);

                bytes pub = public_blob_of(r.key->key);
                std::string sha = fingerprint(pub, SSH_FPTYPE_SHA256);
                std::string md5 = fingerprint(pub, SSH_FPTYPE_MD5);
                int bits = r.key->key->vt->public_bit_count(r.key->key->vt, span_of(pub));
                std::string prefix = e.alg + " " + std::to_string(bits) + " ";
                CHECK(sha == prefix + e.sha256);
                CHECK(md5 == prefix + e.md5);
                CHECK(sha.size() - prefix.size() == 7 + 43);
                CHECK(md5.size() - prefix.size() == 47);

                // One signature per key is enough: the files hold the same key.
                if (version == 3 && std::string(enc) == "aes") {
                    bytes challenge = text_bytes("8 bytes!");
                    bytes sig = sign_bytes(r.key->key, challenge);
                    CHECK(ssh_key_verify(r.key->key, span_of(sig), span_of(challenge)));
                }
            }
        }
    }
}

TEST_CASE("Key file variants: hash check, CR LF, SHA-2 RSA type", "[keyfile]") {
    load_result hash;
    load(fixture("ppk/ed25519-v1-hash.ppk"), hash);
    CHECK(hash.error == "");
    CHECK(hash.key);

    load_result crlf, lf;
    std::string crlf_text = fixture("ppk/ed25519-v3-crlf.ppk");
    REQUIRE(crlf_text.find("\r\n") != std::string::npos);
    load(crlf_text, crlf);
    load(fixture("ppk/ed25519-v3-none.ppk"), lf);
    REQUIRE(crlf.key);
    REQUIRE(lf.key);
    CHECK(public_blob_of(crlf.key->key) == public_blob_of(lf.key->key));

    // A key of type rsa-sha2-256 signs with SHA-256 even without flags.
    load_result sha2;
    load(fixture("ppk/rsa-sha2-256-v3-none.ppk"), sha2);
    REQUIRE(sha2.key);
    CHECK(first_string(sign_bytes(sha2.key->key, text_bytes("challenge"))) == "rsa-sha2-256");
    CHECK(first_string(public_blob_of(sha2.key->key)) == "ssh-rsa");
}

TEST_CASE("A version-1 check covers only the private blob", "[keyfile]") {
    // Found by fuzzing: a version-1 file whose public blob was changed still
    // loads (its hash covers the private blob alone), and the key it gives
    // cannot make signatures that verify; the login's server refuses them.
    load_result r;
    load(fixture("ppk/ed25519-v1-foreign-public.ppk"), r);
    REQUIRE(r.error == "");
    REQUIRE(r.key);
    bytes challenge = text_bytes("8 bytes!");
    bytes sig = sign_bytes(r.key->key, challenge);
    CHECK(sig.size() == 83);
    CHECK_FALSE(ssh_key_verify(r.key->key, span_of(sig), span_of(challenge)));
}

TEST_CASE("Key file error texts", "[keyfile]") {
    const std::string v3 = fixture("ppk/ed25519-v3-none.ppk");
    const std::string v3aes = fixture("ppk/ed25519-v3-aes.ppk");
    const std::string v2 = fixture("ppk/ed25519-v2-none.ppk");
    const std::string v1hash = fixture("ppk/ed25519-v1-hash.ppk");
    REQUIRE(!v3.empty());

    struct Case {
        std::string text;
        const char* error;
    } cases[] = {
        {"", "no header line found in key file"},
        {"just some text\nwithout headers\n", "no header line found in key file"},
        {"A-header-name-that-is-longer-than-39-chars: x\n", "no header line found in key file"},
        {"Name:no-space\n", "no header line found in key file"},
        {"-----BEGIN OPENSSH PRIVATE KEY-----\n", "no header line found in key file"},
        {"Proc-Type: 4,ENCRYPTED\n", "not a PuTTY SSH-2 private key"},
        {replace(v3, "PuTTY-User-Key-File-3", "PuTTY-User-Key-File-4"), "PuTTY key format too new"},
        {replace(v3, "ssh-ed25519", "ssh-ed25518"), "file format error"},
        {replace(v3, "Encryption: none", "Encryption: aes128-cbc"), "file format error"},
        {replace(v3, "Comment:", "Remark:"), "file format error"},
        {replace(v3, "Public-Lines: 2", "Public-Lines: 5461"), "file format error"},
        {replace(v3, "Public-Lines: 2", "Public-Lines: 2a"), "file format error"},
        {replace(v3, "Public-Lines: 2", "Public-Lines: "), "file format error"},
        {replace(v3, "Private-MAC", "Private-Hash"), "file format error"},
        {replace(v2, "Private-MAC", "Private-Hash"), "file format error"},
        {replace(v3, "Private-MAC", "Private-Mac"), "file format error"},
        {replace(v3, "Private-Lines: 1", "Key-Derivation: Argon2id\nPrivate-Lines: 1"), "file format error"},
        {replace(v3aes, "Key-Derivation: Argon2", "Key-Derivation: Argon3"), "file format error"},
        {replace(v3aes, "Argon2-Salt: ", "Argon2-Salt: 0"), "file format error"},
        {replace(v3aes, "Argon2-Salt: ", "Argon2-Salt: zz"), "file format error"},
        {replace(v3aes, "Argon2-Passes: ", "Argon2-Passes: x"), "file format error"},
        {v3.substr(0, v3.size() / 2), "file format error"},
        {v3.substr(0, v3.find("Private-MAC")), "file format error"},
        {replace(v3, "Comment: ed25519", "Comment: ED25519"), "MAC failed"},
        {replace(v1hash, "Comment: hash check", "Comment: hash chek"), ""},  // v1 does not cover the comment
        {fixture("ppk/rsa-v3-badkey.ppk"), "createkey failed"},
        {fixture("ppk/ed25519-v2-secret.ppk"), "wrong passphrase"},
        {fixture("ppk/ed25519-v3-secret.ppk"), "wrong passphrase"},
    };
    for (const Case& c : cases) {
        INFO(c.text.substr(0, 200));
        load_result r;
        load(c.text, r);
        CHECK(r.error == c.error);
        CHECK((r.key != nullptr) == (std::string(c.error) == "" || std::string(c.error) == "wrong passphrase"));
        if (std::string(c.error) == "wrong passphrase") CHECK(r.key == wrong_passphrase_marker);
    }

    // The MAC is compared as lowercase text.
    auto mac_at = v3.find("Private-MAC: ") + 13;
    std::string upper = v3;
    for (size_t i = mac_at; i < upper.size() && upper[i] != '\n'; ++i) upper[i] = char(toupper(upper[i]));
    REQUIRE(upper != v3);
    CHECK(load_error(upper) == "MAC failed");
    std::string flipped = v3;
    flipped[mac_at] = flipped[mac_at] == '0' ? '1' : '0';
    CHECK(load_error(flipped) == "MAC failed");
    // An empty salt is read; it only gives another key.
    auto salt_at = v3aes.find("Argon2-Salt: ") + 13;
    std::string empty_salt = v3aes.substr(0, salt_at) + v3aes.substr(v3aes.find('\n', salt_at));
    CHECK(load_error(empty_salt) == "wrong passphrase");
}

TEST_CASE("Argon2 costs from a file are bounded before anything is allocated", "[keyfile]") {
    const std::string v3aes = fixture("ppk/ed25519-v3-aes.ppk");
    auto set = [&](const std::string& name, const std::string& value) {
        auto at = v3aes.find(name + ": ") + name.size() + 2;
        return v3aes.substr(0, at) + value + v3aes.substr(v3aes.find('\n', at));
    };
    for (auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"Argon2-Memory", "4294967295"},
             {"Argon2-Memory", "99999999999"},
             {"Argon2-Memory", "1048577"},
             {"Argon2-Memory", "7"},
             {"Argon2-Passes", "0"},
             {"Argon2-Passes", "1025"},
             {"Argon2-Parallelism", "0"},
             {"Argon2-Parallelism", "65"},
         }) {
        INFO(name << " " << value);
        CHECK(load_error(set(name, value)) == "Argon2 parameters out of range");
    }
    // In range but different: the derived key is another one.
    CHECK(load_error(set("Argon2-Memory", "2048")) == "wrong passphrase");
}

TEST_CASE("Key file line counts and base64 lines", "[keyfile]") {
    const std::string v3 = fixture("ppk/ed25519-v3-none.ppk");
    load_result base;
    load(v3, base);
    REQUIRE(base.key);
    bytes pub = public_blob_of(base.key->key);
    vector_sink priv;
    ssh_key_private_blob(base.key->key, &priv.sink);

    // 5460 lines of 4 characters: the public blob followed by padding the
    // key reader ignores.
    bytes big = pub;
    big.resize(5460 * 3, 0);
    load_result many;
    load(v3_file("ssh-ed25519", big, priv.data, "many lines", 4), many);
    CHECK(many.error == "");
    bytes bigger = pub;
    bigger.resize(5461 * 3, 0);
    CHECK(load_error(v3_file("ssh-ed25519", bigger, priv.data, "too many", 4)) == "file format error");

    // 68 and 6 characters on a line are refused; "xyz=" groups add 2 bytes.
    CHECK(load_error(v3_file("ssh-ed25519", big, priv.data, "wide", 68)) == "file format error");
    CHECK(load_error(v3_file("ssh-ed25519", pub, priv.data, "six", 6)) == "file format error");
    std::string good = v3_file("ssh-ed25519", pub, priv.data, "ok");
    CHECK(load_error(good) == "");
    CHECK(load_error(replace(good, "Public-Lines: 2\n", "Public-Lines: 2\n\n")) == "");  // vanishes
    std::string bad_char = good;
    bad_char[good.find("Public-Lines: 2\n") + 17] = '*';
    CHECK(load_error(bad_char) == "file format error");

    // A key blob that makes no key, with a correct MAC.
    bytes wrong_point = pub;
    wrong_point.back() ^= 0x55;
    CHECK(load_error(v3_file("ssh-ed25519", {1, 2, 3}, priv.data, "no key")) == "createkey failed");
    (void)wrong_point;
}

TEST_CASE("ppk_is_encrypted reads only the first lines", "[keyfile]") {
    CHECK(is_encrypted("PuTTY-User-Key-File-2: ssh-rsa\nEncryption: aes256-cbc\nComment: x\n"));
    CHECK_FALSE(is_encrypted("PuTTY-User-Key-File-2: ssh-rsa\nEncryption: none\nComment: x\n"));
    CHECK(is_encrypted("PuTTY-User-Key-File-3: ssh-rsa\nEncryption: none\nRemark: x\n"));
    CHECK(is_encrypted("PuTTY-User-Key-File-1: ssh-rsa\nEncryption: none\n"));
    CHECK_FALSE(is_encrypted("PuTTY-User-Key-File-4: ssh-rsa\nEncryption: aes256-cbc\nComment: x\n"));
    CHECK_FALSE(is_encrypted("PuTTY-User-Key-File-3: ssh-rsa\nCipher: aes256-cbc\nComment: x\n"));
    CHECK_FALSE(is_encrypted(""));
    const std::string third = "PuTTY-User-Key-File-3: ssh-ed25519\nEncryption: none\nRemark: x\n";
    CHECK(load_error(third) == "file format error");
}

TEST_CASE("Fingerprints of odd blobs", "[keyfile]") {
    bytes tiny{0, 0, 1};
    std::string t = fingerprint(tiny, SSH_FPTYPE_SHA256_CERT);
    CHECK(t.rfind("SHA256:", 0) == 0);
    CHECK(t.size() == 50);
    blob_builder unknown;
    unknown.str(std::string("ssh-unknown")).u32(7);
    CHECK(fingerprint(unknown.data(), SSH_FPTYPE_MD5).rfind("ssh-unknown ", 0) == 0);
    CHECK(fingerprint(unknown.data(), SSH_FPTYPE_MD5).size() == 12 + 47);
    CHECK(take_text(heap_dup(static_cast<const char*>(key_blob_type_name(unknown.span()).ptr))).rfind("ssh-unknown", 0) ==
          0);
    CHECK(key_blob_type_name(span_of(tiny)).len == 0);
    CHECK(find_key_alg_by_name(span_from_text("ssh-ed448")) == &ssh_ed448);
    CHECK(find_key_alg_by_name(span_from_text("ssh-ed44")) == nullptr);
}
