// DES (FIPS 46-3) and triple DES in CBC, SSH counter and inner-CBC modes.
//
// The S-box evaluation is constant time: every lookup walks all 64 entries
// of the combined S-box/P tables and keeps the wanted one through a mask, so
// no address depends on the key or the data. The permutations move bits
// from fixed positions only.
#include <cstring>

#include "adt/adt_assert.h"
#include "putty/cipher.h"
#include "putty/mpint_ct.h"

namespace crypto {

namespace {

// ---- Tables of FIPS 46-3 (bit 1 is the most significant) --------------------------

constexpr uint8_t des_ip[64] = {
    58, 50, 42, 34, 26, 18, 10, 2,  60, 52, 44, 36, 28, 20, 12, 4,  62, 54, 46, 38, 30, 22,
    14, 6,  64, 56, 48, 40, 32, 24, 16, 8,  57, 49, 41, 33, 25, 17, 9,  1,  59, 51, 43, 35,
    27, 19, 11, 3,  61, 53, 45, 37, 29, 21, 13, 5,  63, 55, 47, 39, 31, 23, 15, 7,
};

constexpr uint8_t des_p[32] = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25,
};

constexpr uint8_t des_pc1[56] = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
    35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
    46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4,
};

constexpr uint8_t des_pc2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32,
};

constexpr uint8_t des_shifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

constexpr uint8_t des_sbox[8][4][16] = {
    {{14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7},
     {0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8},
     {4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0},
     {15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13}},
    {{15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10},
     {3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5},
     {0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15},
     {13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9}},
    {{10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8},
     {13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1},
     {13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7},
     {1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12}},
    {{7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15},
     {13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9},
     {10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4},
     {3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14}},
    {{2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9},
     {14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6},
     {4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14},
     {11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3}},
    {{12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11},
     {10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8},
     {9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6},
     {4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13}},
    {{4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1},
     {13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6},
     {1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2},
     {6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12}},
    {{13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7},
     {1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2},
     {7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8},
     {2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}},
};

// Output bit k (1-based from the top of an n_out-bit value) is input bit
// table[k] of an n_in-bit value.
constexpr uint64_t permute(uint64_t in, const uint8_t* table, int n_out, int n_in) {
    uint64_t out = 0;
    for (int k = 0; k < n_out; ++k) out |= ((in >> (n_in - table[k])) & 1) << (n_out - 1 - k);
    return out;
}

// sp[i][x]: S-box i on the 6-bit input x, its 4 bits placed at their
// position in the round output and then put through P.
struct sp_tables {
    uint32_t sp[8][64];
};
constexpr sp_tables make_sp() {
    sp_tables t{};
    for (int i = 0; i < 8; ++i)
        for (int x = 0; x < 64; ++x) {
            int row = ((x >> 4) & 2) | (x & 1);
            int col = (x >> 1) & 15;
            uint32_t s = uint32_t(des_sbox[i][row][col]) << (28 - 4 * i);
            t.sp[i][x] = uint32_t(permute(s, des_p, 32, 32));
        }
    return t;
}
constexpr sp_tables des_sp = make_sp();

constexpr uint8_t make_fp_entry(int k) {
    for (int j = 0; j < 64; ++j)
        if (des_ip[j] == k + 1) return uint8_t(j + 1);
    return 0;
}
struct fp_table {
    uint8_t t[64];
};
constexpr fp_table make_fp() {
    fp_table f{};
    for (int k = 0; k < 64; ++k) f.t[k] = make_fp_entry(k);
    return f;
}
constexpr fp_table des_fp = make_fp();

// ---- Key schedule and block function ----------------------------------------------

// Each round key holds its eight 6-bit S-box inputs one per byte: word 0 the
// S-boxes 1-4, word 1 the S-boxes 5-8.
struct des_keysched {
    uint32_t k[16][2];
};

void des_key_setup(des_keysched* ks, const unsigned char* key) {
    uint64_t cd = permute(load_be64(key), des_pc1, 56, 64);
    uint32_t c = uint32_t(cd >> 28) & 0x0FFFFFFF, d = uint32_t(cd) & 0x0FFFFFFF;
    for (int r = 0; r < 16; ++r) {
        for (int s = 0; s < des_shifts[r]; ++s) {
            c = ((c << 1) | (c >> 27)) & 0x0FFFFFFF;
            d = ((d << 1) | (d >> 27)) & 0x0FFFFFFF;
        }
        uint64_t sub = permute((uint64_t(c) << 28) | d, des_pc2, 48, 56);
        uint32_t w[2] = {0, 0};
        for (int i = 0; i < 8; ++i) w[i / 4] |= uint32_t((sub >> (42 - 6 * i)) & 0x3F) << (8 * (i % 4));
        ks->k[r][0] = w[0];
        ks->k[r][1] = w[1];
    }
    cd = 0;
    c = d = 0;
}

inline uint32_t rotl32(uint32_t x, unsigned n) {
    return (x << n) | (x >> ((32 - n) & 31));
}

// 0xFFFFFFFF when a == b, else 0, without a branch.
inline uint32_t eq_mask(uint32_t a, uint32_t b) {
    uint32_t d = a ^ b;
    return ct_barrier(uint32_t(0) - (((d | (uint32_t(0) - d)) >> 31) ^ 1));
}

uint32_t des_f(uint32_t r, const uint32_t* k) {
    uint32_t in[8];
    for (int i = 0; i < 8; ++i)
        in[i] = (rotl32(r, (5 + 4 * unsigned(i)) & 31) & 0x3F) ^ ((k[i / 4] >> (8 * (i % 4))) & 0x3F);
    uint32_t out = 0;
    for (uint32_t x = 0; x < 64; ++x)
        for (int i = 0; i < 8; ++i) out |= des_sp.sp[i][x] & eq_mask(in[i], x);
    return out;
}

// Encryption walks the round keys 0..15 (step +1), decryption 15..0 (-1).
void des_rounds(uint32_t& l, uint32_t& r, const des_keysched* ks, int start, int step) {
    int i = start;
    for (int pair = 0; pair < 8; ++pair) {
        l ^= des_f(r, ks->k[i]);
        i += step;
        r ^= des_f(l, ks->k[i]);
        i += step;
    }
}

uint64_t des_block(uint64_t block, const des_keysched* ks, bool decrypt) {
    uint64_t x = permute(block, des_ip, 64, 64);
    uint32_t l = uint32_t(x >> 32), r = uint32_t(x);
    des_rounds(l, r, ks, decrypt ? 15 : 0, decrypt ? -1 : 1);
    return permute((uint64_t(r) << 32) | l, des_fp.t, 64, 64);
}

uint64_t des3_encrypt(uint64_t x, const des_keysched* ks) {
    return des_block(des_block(des_block(x, &ks[0], false), &ks[1], true), &ks[2], false);
}

uint64_t des3_decrypt(uint64_t x, const des_keysched* ks) {
    return des_block(des_block(des_block(x, &ks[2], true), &ks[1], false), &ks[0], true);
}

// ---- Cipher objects ----------------------------------------------------------------

struct des_cbc_ctx {
    des_keysched ks;
    uint64_t iv;
    cipher_object ciph;
};

struct des3_ctx {
    des_keysched ks[3];
    uint64_t iv;  // IV or counter
    cipher_object ciph;
};

struct des3_inner_ctx {
    des_keysched ks[3];
    uint64_t iv[3];  // one chain per layer
    cipher_object ciph;
};

template <class T>
cipher_object* des_new_obj(const cipher_alg* alg) {
    T* ctx = snew<T>();
    std::memset(static_cast<void*>(ctx), 0, sizeof(T));
    ctx->ciph.vt = alg;
    return &ctx->ciph;
}

template <class T>
void des_free_obj(cipher_object* c) {
    secure_free(cipher_container<T>(c), sizeof(T));
}

void des_no_boundary(cipher_object*) {}

// Walks the whole blocks of a buffer.
template <class F>
void for_each_block(void* vblk, size_t len, F f) {
    ADT_ASSERT((len & 7) == 0);
    auto blk = static_cast<unsigned char*>(vblk);
    for (size_t off = 0; off < len; off += 8) store_be64(blk + off, f(load_be64(blk + off)));
}

// Single DES, CBC.
void des_cbc_set_key(cipher_object* c, const void* key) {
    des_key_setup(&cipher_container<des_cbc_ctx>(c)->ks, static_cast<const unsigned char*>(key));
}
void des_cbc_set_iv(cipher_object* c, const void* iv) {
    cipher_container<des_cbc_ctx>(c)->iv = load_be64(iv);
}
void des_cbc_encrypt(cipher_object* c, void* blk, size_t len) {
    des_cbc_ctx* ctx = cipher_container<des_cbc_ctx>(c);
    for_each_block(blk, len, [ctx](uint64_t p) { return ctx->iv = des_block(p ^ ctx->iv, &ctx->ks, false); });
}
void des_cbc_decrypt(cipher_object* c, void* blk, size_t len) {
    des_cbc_ctx* ctx = cipher_container<des_cbc_ctx>(c);
    for_each_block(blk, len, [ctx](uint64_t ct) {
        uint64_t p = des_block(ct, &ctx->ks, true) ^ ctx->iv;
        ctx->iv = ct;
        return p;
    });
}

// Triple DES, CBC and counter mode.
void des3_set_key(cipher_object* c, const void* key) {
    des3_ctx* ctx = cipher_container<des3_ctx>(c);
    auto k = static_cast<const unsigned char*>(key);
    for (int i = 0; i < 3; ++i) des_key_setup(&ctx->ks[i], k + 8 * i);
}
void des3_set_iv(cipher_object* c, const void* iv) {
    cipher_container<des3_ctx>(c)->iv = load_be64(iv);
}
void des3_cbc_encrypt(cipher_object* c, void* blk, size_t len) {
    des3_ctx* ctx = cipher_container<des3_ctx>(c);
    for_each_block(blk, len, [ctx](uint64_t p) { return ctx->iv = des3_encrypt(p ^ ctx->iv, ctx->ks); });
}
void des3_cbc_decrypt(cipher_object* c, void* blk, size_t len) {
    des3_ctx* ctx = cipher_container<des3_ctx>(c);
    for_each_block(blk, len, [ctx](uint64_t ct) {
        uint64_t p = des3_decrypt(ct, ctx->ks) ^ ctx->iv;
        ctx->iv = ct;
        return p;
    });
}
void des3_sdctr(cipher_object* c, void* blk, size_t len) {
    des3_ctx* ctx = cipher_container<des3_ctx>(c);
    for_each_block(blk, len, [ctx](uint64_t x) { return x ^ des3_encrypt(ctx->iv++, ctx->ks); });
}

// Triple DES inner-CBC: three CBC layers, each with its own chain.
void des3_inner_set_key(cipher_object* c, const void* key) {
    des3_inner_ctx* ctx = cipher_container<des3_inner_ctx>(c);
    auto k = static_cast<const unsigned char*>(key);
    for (int i = 0; i < 3; ++i) des_key_setup(&ctx->ks[i], k + 8 * i);
}
void des3_inner_set_iv(cipher_object* c, const void* iv) {
    des3_inner_ctx* ctx = cipher_container<des3_inner_ctx>(c);
    ctx->iv[0] = ctx->iv[1] = ctx->iv[2] = load_be64(iv);
}
void des3_inner_encrypt(cipher_object* c, void* blk, size_t len) {
    des3_inner_ctx* ctx = cipher_container<des3_inner_ctx>(c);
    for_each_block(blk, len, [ctx](uint64_t p) {
        uint64_t x = ctx->iv[0] = des_block(p ^ ctx->iv[0], &ctx->ks[0], false);
        uint64_t y = des_block(x, &ctx->ks[1], true) ^ ctx->iv[1];
        ctx->iv[1] = x;
        return ctx->iv[2] = des_block(y ^ ctx->iv[2], &ctx->ks[2], false);
    });
}
void des3_inner_decrypt(cipher_object* c, void* blk, size_t len) {
    des3_inner_ctx* ctx = cipher_container<des3_inner_ctx>(c);
    for_each_block(blk, len, [ctx](uint64_t z) {
        uint64_t y = des_block(z, &ctx->ks[2], true) ^ ctx->iv[2];
        ctx->iv[2] = z;
        uint64_t x = ctx->iv[1] = des_block(y ^ ctx->iv[1], &ctx->ks[1], false);
        uint64_t p = des_block(x, &ctx->ks[0], true) ^ ctx->iv[0];
        ctx->iv[0] = x;
        return p;
    });
}

}  // namespace

const cipher_alg ssh_des = {
    des_new_obj<des_cbc_ctx>,
    des_free_obj<des_cbc_ctx>,
    des_cbc_set_iv,
    des_cbc_set_key,
    des_cbc_encrypt,
    des_cbc_decrypt,
    nullptr,
    nullptr,
    des_no_boundary,
    "des-cbc",
    8,
    56,
    8,
    CIPHER_IS_CBC,
    "single-DES CBC",
    nullptr,
    nullptr,
};

const cipher_alg ssh_des_sshcom_ssh2 = {
    des_new_obj<des_cbc_ctx>,
    des_free_obj<des_cbc_ctx>,
    des_cbc_set_iv,
    des_cbc_set_key,
    des_cbc_encrypt,
    des_cbc_decrypt,
    nullptr,
    nullptr,
    des_no_boundary,
    "des-cbc@ssh.com",
    8,
    56,
    8,
    CIPHER_IS_CBC,
    "single-DES CBC",
    nullptr,
    nullptr,
};

const cipher_alg ssh_3des_ssh2 = {
    des_new_obj<des3_ctx>,
    des_free_obj<des3_ctx>,
    des3_set_iv,
    des3_set_key,
    des3_cbc_encrypt,
    des3_cbc_decrypt,
    nullptr,
    nullptr,
    des_no_boundary,
    "3des-cbc",
    8,
    168,
    24,
    CIPHER_IS_CBC,
    "triple-DES CBC",
    nullptr,
    nullptr,
};

const cipher_alg ssh_3des_ssh2_ctr = {
    des_new_obj<des3_ctx>,
    des_free_obj<des3_ctx>,
    des3_set_iv,
    des3_set_key,
    des3_sdctr,
    des3_sdctr,
    nullptr,
    nullptr,
    des_no_boundary,
    "3des-ctr",
    8,
    168,
    24,
    0,
    "triple-DES SDCTR",
    nullptr,
    nullptr,
};

const cipher_alg ssh_3des_ssh1 = {
    des_new_obj<des3_inner_ctx>,
    des_free_obj<des3_inner_ctx>,
    des3_inner_set_iv,
    des3_inner_set_key,
    des3_inner_encrypt,
    des3_inner_decrypt,
    nullptr,
    nullptr,
    des_no_boundary,
    nullptr,
    8,
    168,
    24,
    CIPHER_IS_CBC,
    "triple-DES inner-CBC",
    nullptr,
    nullptr,
};

}  // namespace crypto
