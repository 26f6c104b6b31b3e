#include <catch2/catch.hpp>

#include <openssl/core_names.h>
#include <openssl/evp.h>

#include <cstring>
#include <string>

#include "putty/chacha20.h"
#include "putty/poly1305.h"
#include "test_support_helpers.h"

using namespace crypto;
using namespace crypto_test;

namespace {

// ChaCha20 keystream XOR through OpenSSL; its 16-byte IV is the 32-bit block
// counter followed by 96 bits of nonce, which covers our 64/64 layout.
bytes openssl_chacha20(const bytes& key, uint64_t counter, const bytes& nonce8, const bytes& in) {
    bytes iv(16);
    store_le64(iv.data(), counter);
    std::memcpy(iv.data() + 8, nonce8.data(), 8);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_chacha20(), nullptr, key.data(), iv.data());
    bytes out(in.size());
    int n = 0;
    EVP_EncryptUpdate(ctx, out.data(), &n, in.data(), int(in.size()));
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

bytes openssl_poly1305(const bytes& key, const bytes& data) {
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "POLY1305", nullptr);
    REQUIRE(mac != nullptr);
    EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac);
    EVP_MAC_init(ctx, key.data(), key.size(), nullptr);
    EVP_MAC_update(ctx, data.data(), data.size());
    bytes out(16);
    size_t n = 0;
    EVP_MAC_final(ctx, out.data(), &n, out.size());
    EVP_MAC_CTX_free(ctx);
    EVP_MAC_free(mac);
    return out;
}

// The SSH construction written out from its definition with OpenSSL parts:
// length with K2 (key bytes 32-63) at block 0, payload with K1 at block 1,
// Poly1305 keyed by K1's block 0 over the encrypted length and payload.
bytes reference_packet(const bytes& key64, uint32_t seq, const bytes& packet) {
    bytes k1(key64.begin(), key64.begin() + 32), k2(key64.begin() + 32, key64.end());
    bytes nonce(8);
    store_be64(nonce.data(), seq);
    bytes len_ct = openssl_chacha20(k2, 0, nonce, bytes(packet.begin(), packet.begin() + 4));
    bytes body_ct = openssl_chacha20(k1, 1, nonce, bytes(packet.begin() + 4, packet.end()));
    bytes polykey = openssl_chacha20(k1, 0, nonce, bytes(32, 0));
    bytes ct = cat(len_ct, body_ct);
    return cat(ct, openssl_poly1305(polykey, ct));
}

struct SshChaCha {
    cipher_object* c;
    mac_object* m;
    explicit SshChaCha(const bytes& key64) {
        c = cipher_new(&ssh2_chacha20_poly1305);
        cipher_set_key(c, key64.data());
        m = mac_new(c->vt->paired_mac, c);
    }
    ~SshChaCha() {
        mac_free(m);
        cipher_free(c);
    }
    bytes tag(uint32_t seq, const bytes& ct) {
        mac_start(m);
        put_uint32(m->sink, seq);
        put_data(m->sink, ct.data(), ct.size());
        bytes t(16);
        mac_result(m, t.data());
        return t;
    }
    bytes seal(uint32_t seq, bytes packet) {
        c->vt->encrypt_packet_length(c, packet.data(), 4, seq);
        cipher_encrypt(c, packet.data() + 4, packet.size() - 4);
        return cat(packet, tag(seq, packet));
    }
    // Checks the tag first, as a receiver does; empty on failure.
    bytes open(uint32_t seq, const bytes& sealed) {
        bytes ct(sealed.begin(), sealed.end() - 16);
        bytes t = tag(seq, ct);
        if (!mem_equal_ct(t.data(), sealed.data() + ct.size(), 16)) return {};
        c->vt->decrypt_packet_length(c, ct.data(), 4, seq);
        cipher_decrypt(c, ct.data() + 4, ct.size() - 4);
        return ct;
    }
};

}  // namespace

TEST_CASE("ChaCha20 block function reproduces RFC 7539 2.3.2", "[crypto][chacha]") {
    chacha20_state st;
    bytes key = from_hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    chacha20_set_key(&st, key.data());
    // The RFC's counter 1 and 96-bit nonce 000000090000004a00000000 as the
    // same four input words.
    st.state[12] = 1;
    st.state[13] = 0x09000000;
    st.state[14] = 0x4a000000;
    st.state[15] = 0;
    chacha20_block(&st);
    CHECK(to_hex(st.keystream, 64) ==
          "10f1e7e4d13b5915500fdd1fa32071c4c7d1f4c733c068030422aa9ac3d46c4e"
          "d2826446079faa0914c2d705d98b02a2b5129cd1de164eb9cbd083e8a2503c4e");
    CHECK(st.state[12] == 2);
    CHECK(st.pos == 0);
}

TEST_CASE("ChaCha20 keystream equals OpenSSL, with the 64-bit counter carry", "[crypto][chacha]") {
    bytes key = pseudo_random_bytes(32, 1), nonce = pseudo_random_bytes(8, 2),
          pt = pseudo_random_bytes(300, 3);
    chacha20_state st;
    chacha20_set_key(&st, key.data());
    chacha20_set_nonce(&st, nonce.data());
    bytes ours = pt;
    chacha20_xor(&st, ours.data(), 1);
    chacha20_xor(&st, ours.data() + 1, 100);
    chacha20_xor(&st, ours.data() + 101, 199);
    CHECK(to_hex(ours) == to_hex(openssl_chacha20(key, 0, nonce, pt)));

    // Block counter 0xFFFFFFFF carries into the high word.
    chacha20_set_nonce(&st, nonce.data());
    st.state[12] = 0xFFFFFFFF;
    bytes two(128, 0);
    chacha20_xor(&st, two.data(), two.size());
    CHECK(st.state[12] == 1);
    CHECK(st.state[13] == 1);
    CHECK(to_hex(two) == to_hex(openssl_chacha20(key, 0xFFFFFFFFull, nonce, bytes(128, 0))));
}

TEST_CASE("Poly1305 reproduces RFC 7539 2.5.2 and equals OpenSSL", "[crypto][chacha][poly1305]") {
    bytes key = from_hex("85d6be7857556d337f4452fe42d506a80103808afb0db2fd4abff6af4149f51b");
    bytes msg = text_bytes("Cryptographic Forum Research Group");
    poly1305_state p;
    poly1305_set_key(&p, key.data());
    poly1305_update(&p, msg.data(), msg.size());
    unsigned char tag[16];
    poly1305_finish(&p, tag);
    CHECK(to_hex(tag, 16) == "a8061dc1305136c6c22b8baf0c0127a9");

    uint32_t seed = 10;
    for (size_t len : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 64u, 1000u}) {
        bytes k = pseudo_random_bytes(32, seed++), m = pseudo_random_bytes(len, seed++);
        poly1305_set_key(&p, k.data());
        for (size_t off = 0; off < len; off += 7)
            poly1305_update(&p, m.data() + off, std::min<size_t>(7, len - off));
        poly1305_finish(&p, tag);
        INFO(len << " bytes");
        CHECK(to_hex(tag, 16) == to_hex(openssl_poly1305(k, m)));
    }
    // An accumulator at its largest: all-ones blocks and r at its clamp limit.
    bytes k(32, 0xFF);
    bytes m(256, 0xFF);
    poly1305_set_key(&p, k.data());
    poly1305_update(&p, m.data(), m.size());
    poly1305_finish(&p, tag);
    CHECK(to_hex(tag, 16) == to_hex(openssl_poly1305(k, m)));
}

TEST_CASE("SSH ChaCha20-Poly1305 equals its definition and round-trips", "[crypto][chacha]") {
    bytes key = pseudo_random_bytes(64, 20);
    SshChaCha sender(key), receiver(key);
    uint32_t seed = 21;
    for (uint32_t seq : {0u, 1u, 2u, 0xFFFFFFFFu}) {
        bytes packet = pseudo_random_bytes(4 + 8 * (seq % 5) + 28, seed++);
        bytes sealed = sender.seal(seq, packet);
        INFO("sequence " << seq);
        CHECK(to_hex(sealed) == to_hex(reference_packet(key, seq, packet)));
        CHECK(to_hex(receiver.open(seq, sealed)) == to_hex(packet));
    }
}

TEST_CASE("SSH ChaCha20-Poly1305 rejects any flipped bit", "[crypto][chacha]") {
    bytes key = pseudo_random_bytes(64, 30);
    SshChaCha sender(key), receiver(key);
    bytes packet = pseudo_random_bytes(36, 31);
    bytes sealed = sender.seal(7, packet);
    for (size_t bit = 0; bit < sealed.size() * 8; bit += 13) {
        bytes bad = sealed;
        bad[bit / 8] ^= uint8_t(1 << (bit % 8));
        INFO("bit " << bit);
        CHECK(receiver.open(7, bad).empty());
    }
    // The wrong sequence number fails too; the right one still opens.
    CHECK(receiver.open(8, sealed).empty());
    CHECK(to_hex(receiver.open(7, sealed)) == to_hex(packet));
}

TEST_CASE("ChaCha20-Poly1305 descriptors and shared release", "[crypto][chacha]") {
    const cipher_alg& c = ssh2_chacha20_poly1305;
    CHECK(std::string(c.wire_name) == "chacha20-poly1305@openssh.com");
    CHECK(c.block_size == 1);
    CHECK(c.key_bits == 512);
    CHECK(c.key_bytes == 64);
    CHECK(c.flags == CIPHER_SEPARATE_LENGTH);
    CHECK(std::string(c.display_name) == "ChaCha20");
    CHECK(c.paired_mac == &ssh2_poly1305);
    CHECK(ssh2_poly1305.mac_len == 16);
    CHECK(ssh2_poly1305.key_len == 0);
    CHECK(std::string(ssh2_poly1305.ssh_name).empty());

    // Either half may go first; the block goes with the second (ASan would
    // report a double release or a leak).
    for (int order = 0; order < 2; ++order) {
        bytes key = pseudo_random_bytes(64, 40);
        cipher_object* ciph = cipher_new(&c);
        cipher_set_key(ciph, key.data());
        mac_object* m = mac_new(c.paired_mac, ciph);
        CHECK(std::string(m->vt->describe(m)) == "Poly1305");
        if (order == 0) {
            mac_free(m);
            cipher_free(ciph);
        } else {
            cipher_free(ciph);
            mac_free(m);
        }
    }
}

TEST_CASE("ChaCha20-Poly1305 payload keystream starts at block 1", "[crypto][chacha]") {
    bytes key = pseudo_random_bytes(64, 50);
    bytes k1(key.begin(), key.begin() + 32);
    cipher_object* ciph = cipher_new(&ssh2_chacha20_poly1305);
    cipher_set_key(ciph, key.data());
    bytes len(4, 0), body(64, 0);
    ciph->vt->encrypt_packet_length(ciph, len.data(), 4, 3);
    cipher_encrypt(ciph, body.data(), body.size());
    bytes nonce(8);
    store_be64(nonce.data(), 3);
    CHECK(to_hex(body) == to_hex(openssl_chacha20(k1, 1, nonce, bytes(64, 0))));
    cipher_free(ciph);
}
