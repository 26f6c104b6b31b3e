// AES (FIPS 197) in CBC, SSH counter and GCM modes, bit-sliced so that no
// table index and no branch depends on the key or the data.
//
// A block's 16 bytes are held as 8 bit planes: plane k holds bit k of every
// byte. The single-block path uses 16-bit planes, the two-block path 32-bit
// planes with the two blocks interleaved. The state byte of row r and column
// c of block b sits at bit (4r + c) * nb + b (nb blocks), so moving a whole
// row to its neighbour is a single rotation of the plane.
//
// SubBytes inverts in GF(2^8) through the tower field GF((2^4)^2): the change
// of basis, the GF(2^4) operations and the affine map are derived below at
// compile time from the field definitions and applied as fixed XOR/AND
// networks on the planes.
#include <cstring>
#include <iterator>

#include "adt/adt_assert.h"
#include "putty/cipher.h"
#include "putty/mac.h"

namespace crypto {

namespace {

// ---- Compile-time field arithmetic ---------------------------------------------

constexpr uint8_t gf256_mul(uint8_t a, uint8_t b) {
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i) {
        if (b & 1) r ^= a;
        bool carry = a & 0x80;
        a = uint8_t(a << 1);
        if (carry) a ^= 0x1B;
        b >>= 1;
    }
    return r;
}

// GF(2^4) with the polynomial y^4 + y + 1.
constexpr uint8_t gf16_mul(uint8_t a, uint8_t b) {
    uint8_t r = 0;
    for (int i = 0; i < 4; ++i) {
        if (b & 1) r ^= a;
        bool carry = a & 0x8;
        a = uint8_t((a << 1) & 0xF);
        if (carry) a ^= 0x3;
        b >>= 1;
    }
    return r;
}

// z^2 + z + lambda must have no root in GF(2^4).
constexpr uint8_t find_lambda() {
    for (uint8_t l = 1; l < 16; ++l) {
        bool root = false;
        for (uint8_t t = 0; t < 16; ++t)
            if ((gf16_mul(t, t) ^ t) == l) root = true;
        if (!root) return l;
    }
    return 0;
}
constexpr uint8_t tower_lambda = find_lambda();
static_assert(tower_lambda != 0);

// Tower element: high nibble a1, low nibble a0, meaning a1 z + a0.
constexpr uint8_t tower_mul(uint8_t a, uint8_t b) {
    uint8_t a1 = a >> 4, a0 = a & 15, b1 = b >> 4, b0 = b & 15;
    uint8_t hh = gf16_mul(a1, b1);
    uint8_t hi = hh ^ gf16_mul(a1, b0) ^ gf16_mul(a0, b1);
    uint8_t lo = gf16_mul(hh, tower_lambda) ^ gf16_mul(a0, b0);
    return uint8_t(hi << 4 | lo);
}

// A root of the AES polynomial x^8 + x^4 + x^3 + x + 1 in the tower field.
constexpr uint8_t find_beta() {
    for (int b = 2; b < 256; ++b) {
        uint8_t p[9] = {1};
        for (int i = 1; i <= 8; ++i) p[i] = tower_mul(p[i - 1], uint8_t(b));
        if ((p[8] ^ p[4] ^ p[3] ^ p[1] ^ p[0]) == 0) return uint8_t(b);
    }
    return 0;
}
constexpr uint8_t tower_beta = find_beta();
static_assert(tower_beta != 0);

// A linear map on bytes over GF(2), as the images of the 8 unit vectors.
struct byte_map {
    uint8_t col[8];
    constexpr uint8_t apply(uint8_t x) const {
        uint8_t r = 0;
        for (int j = 0; j < 8; ++j)
            if (x >> j & 1) r ^= col[j];
        return r;
    }
    // Rows packed into a 64-bit value: byte i lists the inputs of output bit i.
    constexpr uint64_t rows() const {
        uint64_t r = 0;
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j)
                if (col[j] >> i & 1) r |= uint64_t(1) << (8 * i + j);
        return r;
    }
    constexpr byte_map inverse() const {
        byte_map inv{};
        for (int i = 0; i < 8; ++i)
            for (int x = 0; x < 256; ++x)
                if (apply(uint8_t(x)) == (1 << i)) inv.col[i] = uint8_t(x);
        return inv;
    }
    constexpr byte_map after(const byte_map& first) const {
        byte_map r{};
        for (int j = 0; j < 8; ++j) r.col[j] = apply(first.col[j]);
        return r;
    }
};

constexpr byte_map make_to_tower() {
    byte_map m{};
    uint8_t p = 1;
    for (int j = 0; j < 8; ++j) {
        m.col[j] = p;
        p = tower_mul(p, tower_beta);
    }
    return m;
}
constexpr byte_map to_tower = make_to_tower();
constexpr byte_map from_tower = to_tower.inverse();

// The linear part of the S-box's affine map.
constexpr byte_map make_affine() {
    byte_map m{};
    for (int j = 0; j < 8; ++j) {
        uint8_t r = 0;
        for (int i = 0; i < 8; ++i) {
            // b_i = x_i ^ x_(i+4) ^ x_(i+5) ^ x_(i+6) ^ x_(i+7)
            int d = (j - i + 8) % 8;
            if (d == 0 || d >= 4) r |= uint8_t(1 << i);
        }
        m.col[j] = r;
    }
    return m;
}
constexpr byte_map affine = make_affine();
constexpr byte_map affine_inv = affine.inverse();

// Forward S-box: to_tower, invert, then affine after from_tower (+0x63).
constexpr uint64_t fwd_in_rows = to_tower.rows();
constexpr uint64_t fwd_out_rows = affine.after(from_tower).rows();
// Inverse S-box: undo the affine map (x ^ 0x63), into the tower, invert,
// back out of the tower.
constexpr uint64_t inv_in_rows = to_tower.after(affine_inv).rows();
constexpr uint8_t inv_in_const = to_tower.apply(affine_inv.apply(0x63));
constexpr uint64_t inv_out_rows = from_tower.rows();

// GF(2^4) helpers as 4x4 maps and the ANF of inversion.
struct nibble_map {
    uint16_t rows;  // nibble i lists the inputs of output bit i
};
template <class F>
constexpr uint16_t nibble_rows(F f) {
    uint16_t r = 0;
    for (int j = 0; j < 4; ++j) {
        uint8_t c = f(uint8_t(1 << j));
        for (int i = 0; i < 4; ++i)
            if (c >> i & 1) r |= uint16_t(1 << (4 * i + j));
    }
    return r;
}
constexpr uint16_t sq_rows = nibble_rows([](uint8_t x) { return gf16_mul(x, x); });
constexpr uint16_t sqlam_rows = nibble_rows([](uint8_t x) { return gf16_mul(gf16_mul(x, x), tower_lambda); });

constexpr uint8_t gf16_inv(uint8_t x) {
    for (uint8_t y = 1; y < 16; ++y)
        if (gf16_mul(x, y) == 1) return y;
    return 0;
}
// anf[i] bit m: the monomial of the variables in m appears in output bit i.
struct inv_anf_table {
    uint16_t anf[4];
};
constexpr inv_anf_table make_inv_anf() {
    inv_anf_table t{};
    for (int i = 0; i < 4; ++i) {
        uint8_t f[16];
        for (int x = 0; x < 16; ++x) f[x] = (gf16_inv(uint8_t(x)) >> i) & 1;
        for (int bit = 0; bit < 4; ++bit)
            for (int x = 0; x < 16; ++x)
                if (x >> bit & 1) f[x] ^= f[x ^ (1 << bit)];
        for (int m = 0; m < 16; ++m)
            if (f[m]) t.anf[i] |= uint16_t(1 << m);
    }
    return t;
}
constexpr inv_anf_table inv_anf = make_inv_anf();
static_assert((inv_anf.anf[0] & 1) == 0 && (inv_anf.anf[1] & 1) == 0 && (inv_anf.anf[2] & 1) == 0 &&
              (inv_anf.anf[3] & 1) == 0);

// The whole S-box evaluated the same way, checked against the definition.
constexpr uint8_t gf256_inv(uint8_t x) {
    if (!x) return 0;
    for (int y = 1; y < 256; ++y)
        if (gf256_mul(x, uint8_t(y)) == 1) return uint8_t(y);
    return 0;
}
constexpr uint8_t tower_inv(uint8_t t) {
    uint8_t a1 = t >> 4, a0 = t & 15;
    uint8_t d = gf16_mul(gf16_mul(a1, a1), tower_lambda) ^ gf16_mul(a1, a0) ^ gf16_mul(a0, a0);
    uint8_t di = gf16_inv(d);
    return uint8_t(gf16_mul(a1, di) << 4 | gf16_mul(a0 ^ a1, di));
}
constexpr bool sbox_derivation_holds() {
    for (int x = 0; x < 256; ++x) {
        uint8_t want = affine.apply(gf256_inv(uint8_t(x))) ^ 0x63;
        byte_map fwd_out = affine.after(from_tower);
        uint8_t got = fwd_out.apply(tower_inv(to_tower.apply(uint8_t(x)))) ^ 0x63;
        if (want != got) return false;
        // The inverse path must undo it.
        byte_map inv_in = to_tower.after(affine_inv);
        uint8_t back = from_tower.apply(tower_inv(inv_in.apply(got) ^ inv_in_const));
        if (back != x) return false;
    }
    // Two entries of the published table.
    return affine.apply(gf256_inv(0x53)) == (0xED ^ 0x63) && affine.apply(gf256_inv(1)) == (0x7C ^ 0x63);
}
// Clang's default constant-evaluation budget is too small for this check;
// the GCC build proves it.
#if !defined(__clang__)
static_assert(sbox_derivation_holds());
#endif

// ---- Bit-sliced operations ----------------------------------------------------

// Blocks per plane word.
template <class W>
constexpr int nblocks = int(sizeof(W)) / 2;

template <class W>
inline W rotr(W x, int n) {
    constexpr int bits = int(sizeof(W)) * 8;
    return W((x >> n) | (x << (bits - n)));
}

template <uint64_t Rows, class W>
inline void linear_map(const W* in, W* out) {
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
        W acc = 0;
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j)
            if ((Rows >> (8 * i + j)) & 1) acc ^= in[j];
        out[i] = acc;
    }
}

template <uint16_t Rows, class W>
inline void nibble_linear(const W* in, W* out) {
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
        W acc = 0;
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j)
            if ((Rows >> (4 * i + j)) & 1) acc ^= in[j];
        out[i] = acc;
    }
}

template <class W>
inline void gf16_mul_planes(const W* a, const W* b, W* c) {
    W t0 = a[0] & b[0];
    W t1 = (a[0] & b[1]) ^ (a[1] & b[0]);
    W t2 = (a[0] & b[2]) ^ (a[1] & b[1]) ^ (a[2] & b[0]);
    W t3 = (a[0] & b[3]) ^ (a[1] & b[2]) ^ (a[2] & b[1]) ^ (a[3] & b[0]);
    W t4 = (a[1] & b[3]) ^ (a[2] & b[2]) ^ (a[3] & b[1]);
    W t5 = (a[2] & b[3]) ^ (a[3] & b[2]);
    W t6 = a[3] & b[3];
    // y^4 = y + 1
    c[0] = t0 ^ t4;
    c[1] = t1 ^ t4 ^ t5;
    c[2] = t2 ^ t5 ^ t6;
    c[3] = t3 ^ t6;
}

template <class W>
inline void gf16_inv_planes(const W* x, W* out) {
    W m[16];
    m[0] = W(~W(0));
#pragma GCC unroll 16
    for (int k = 1; k < 16; ++k) {
        int low = k & -k;
        int bit = low == 1 ? 0 : low == 2 ? 1 : low == 4 ? 2 : 3;
        m[k] = (k == low) ? x[bit] : (m[k ^ low] & x[bit]);
    }
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
        W acc = 0;
#pragma GCC unroll 16
        for (int k = 1; k < 16; ++k)
            if ((inv_anf.anf[i] >> k) & 1) acc ^= m[k];
        out[i] = acc;
    }
}

// Inversion in the tower field; planes 0-3 hold a0, planes 4-7 a1.
template <class W>
inline void tower_inv_planes(const W* t, W* out) {
    const W* a0 = t;
    const W* a1 = t + 4;
    W sl[4], sq[4], pr[4], d[4], di[4], s[4];
    nibble_linear<sqlam_rows>(a1, sl);
    nibble_linear<sq_rows>(a0, sq);
    gf16_mul_planes(a1, a0, pr);
    for (int i = 0; i < 4; ++i) d[i] = sl[i] ^ sq[i] ^ pr[i];
    gf16_inv_planes(d, di);
    for (int i = 0; i < 4; ++i) s[i] = a0[i] ^ a1[i];
    gf16_mul_planes(a1, di, out + 4);
    gf16_mul_planes(s, di, out);
}

template <class W>
inline void sub_bytes(W* st) {
    W t[8], inv[8];
    linear_map<fwd_in_rows>(st, t);
    tower_inv_planes(t, inv);
    linear_map<fwd_out_rows>(inv, st);
    // + 0x63
    st[0] = W(~st[0]);
    st[1] = W(~st[1]);
    st[5] = W(~st[5]);
    st[6] = W(~st[6]);
}

template <class W>
inline void inv_sub_bytes(W* st) {
    W t[8], inv[8];
    linear_map<inv_in_rows>(st, t);
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i)
        if ((inv_in_const >> i) & 1) t[i] = W(~t[i]);
    tower_inv_planes(t, inv);
    linear_map<inv_out_rows>(inv, st);
}

// The bits of row r, columns cmin to cmax - 1, of every block.
template <class W>
constexpr W row_mask(int r, int cmin, int cmax) {
    W m = 0;
    for (int c = cmin; c < cmax; ++c)
        for (int b = 0; b < nblocks<W>; ++b) m = W(m | W(W(1) << ((4 * r + c) * nblocks<W> + b)));
    return m;
}

// Row r moves r columns to the left.
template <class W>
inline W shift_rows_plane(W x) {
    constexpr int nb = nblocks<W>;
    W r = x & row_mask<W>(0, 0, 4);
    r |= W((x >> nb) & row_mask<W>(1, 0, 3)) | W((x << (3 * nb)) & row_mask<W>(1, 3, 4));
    r |= W((x >> (2 * nb)) & row_mask<W>(2, 0, 2)) | W((x << (2 * nb)) & row_mask<W>(2, 2, 4));
    r |= W((x >> (3 * nb)) & row_mask<W>(3, 0, 1)) | W((x << nb) & row_mask<W>(3, 1, 4));
    return r;
}

template <class W>
inline W inv_shift_rows_plane(W x) {
    constexpr int nb = nblocks<W>;
    W r = x & row_mask<W>(0, 0, 4);
    r |= W((x << nb) & row_mask<W>(1, 1, 4)) | W((x >> (3 * nb)) & row_mask<W>(1, 0, 1));
    r |= W((x << (2 * nb)) & row_mask<W>(2, 2, 4)) | W((x >> (2 * nb)) & row_mask<W>(2, 0, 2));
    r |= W((x << (3 * nb)) & row_mask<W>(3, 3, 4)) | W((x >> nb) & row_mask<W>(3, 0, 3));
    return r;
}

// Each row position takes the byte of the next row (row + 1 mod 4) of its column.
template <class W>
inline W rot1(W x) {
    return rotr(x, 4 * nblocks<W>);
}
template <class W>
inline W rot2(W x) {
    return rotr(x, 8 * nblocks<W>);
}

template <class W>
inline void xtime_planes(const W* t, W* out) {
    out[0] = t[7];
    out[1] = t[0] ^ t[7];
    out[2] = t[1];
    out[3] = t[2] ^ t[7];
    out[4] = t[3] ^ t[7];
    out[5] = t[4];
    out[6] = t[5];
    out[7] = t[6];
}

template <class W>
inline void mix_columns(W* a) {
    // b = 2a + 3a1 + a2 + a3 = xtime(a + a1) + a1 + rot2(a + a1)
    W a1[8], t[8], x[8];
    for (int k = 0; k < 8; ++k) {
        a1[k] = rot1(a[k]);
        t[k] = a[k] ^ a1[k];
    }
    xtime_planes(t, x);
    for (int k = 0; k < 8; ++k) a[k] = x[k] ^ a1[k] ^ rot2(t[k]);
}

template <class W>
inline void inv_mix_columns(W* a) {
    // Multiplying by 4(a + a2) first turns the inverse into MixColumns.
    W u[8], v[8], w[8];
    for (int k = 0; k < 8; ++k) u[k] = a[k] ^ rot2(a[k]);
    xtime_planes(u, v);
    xtime_planes(v, w);
    for (int k = 0; k < 8; ++k) a[k] ^= w[k];
    mix_columns(a);
}

template <class W>
inline void add_round_key(W* st, const W* rk) {
    for (int k = 0; k < 8; ++k) st[k] ^= rk[k];
}

constexpr int aes_max_rounds = 14;

template <class W>
void aes_encrypt_planes(W* st, const W (*rk)[8], int rounds) {
    add_round_key(st, rk[0]);
    for (int r = 1; r < rounds; ++r) {
        sub_bytes(st);
        for (int k = 0; k < 8; ++k) st[k] = shift_rows_plane(st[k]);
        mix_columns(st);
        add_round_key(st, rk[r]);
    }
    sub_bytes(st);
    for (int k = 0; k < 8; ++k) st[k] = shift_rows_plane(st[k]);
    add_round_key(st, rk[rounds]);
}

template <class W>
void aes_decrypt_planes(W* st, const W (*rk)[8], int rounds) {
    add_round_key(st, rk[rounds]);
    for (int r = rounds - 1; r > 0; --r) {
        for (int k = 0; k < 8; ++k) st[k] = inv_shift_rows_plane(st[k]);
        inv_sub_bytes(st);
        add_round_key(st, rk[r]);
        inv_mix_columns(st);
    }
    for (int k = 0; k < 8; ++k) st[k] = inv_shift_rows_plane(st[k]);
    inv_sub_bytes(st);
    add_round_key(st, rk[0]);
}

// Transposes an 8x8 bit matrix held as 8 bytes (byte j = row j, bit k =
// column k): afterwards byte k holds bit k of every original byte.
inline uint64_t transpose8x8(uint64_t x) {
    uint64_t t = ((x >> 7) ^ x) & 0x00AA00AA00AA00AAull;
    x ^= t ^ (t << 7);
    t = ((x >> 14) ^ x) & 0x0000CCCC0000CCCCull;
    x ^= t ^ (t << 14);
    t = ((x >> 28) ^ x) & 0x00000000F0F0F0F0ull;
    x ^= t ^ (t << 28);
    return x;
}

// For bit p of a plane, the index of its byte in the input blocks.
template <class W>
struct plane_order {
    uint8_t src[16 * nblocks<W>];
};
template <class W>
constexpr plane_order<W> make_plane_order() {
    plane_order<W> o{};
    for (int b = 0; b < nblocks<W>; ++b)
        for (int i = 0; i < 16; ++i) {
            int r = i % 4, c = i / 4;
            o.src[(4 * r + c) * nblocks<W> + b] = uint8_t(16 * b + i);
        }
    return o;
}
template <class W>
constexpr plane_order<W> plane_src = make_plane_order<W>();

template <class W>
inline void to_planes(const unsigned char* in, W* st) {
    constexpr int groups = int(sizeof(W));  // 8 plane bits per group
    for (int k = 0; k < 8; ++k) st[k] = 0;
    for (int g = 0; g < groups; ++g) {
        uint64_t x = 0;
        for (int j = 0; j < 8; ++j) x |= uint64_t(in[plane_src<W>.src[8 * g + j]]) << (8 * j);
        x = transpose8x8(x);
        for (int k = 0; k < 8; ++k) st[k] = W(st[k] | (W((x >> (8 * k)) & 0xFF) << (8 * g)));
    }
}

template <class W>
inline void from_planes(const W* st, unsigned char* out) {
    constexpr int groups = int(sizeof(W));
    for (int g = 0; g < groups; ++g) {
        uint64_t x = 0;
        for (int k = 0; k < 8; ++k) x |= uint64_t((st[k] >> (8 * g)) & 0xFF) << (8 * k);
        x = transpose8x8(x);
        for (int j = 0; j < 8; ++j) out[plane_src<W>.src[8 * g + j]] = uint8_t(x >> (8 * j));
    }
}

// A one-block plane spread to two interleaved blocks.
inline uint32_t spread_plane(uint16_t v) {
    uint32_t x = v;
    x = (x | (x << 8)) & 0x00FF00FFu;
    x = (x | (x << 4)) & 0x0F0F0F0Fu;
    x = (x | (x << 2)) & 0x33333333u;
    x = (x | (x << 1)) & 0x55555555u;
    return x | (x << 1);
}

// ---- Key setup -----------------------------------------------------------------

const uint8_t aes_key_setup_round_constants[10] = {0x01, 0x02, 0x04, 0x08, 0x10,
                                                   0x20, 0x40, 0x80, 0x1b, 0x36};

// The S-box on four bytes, through the same circuit.
void sub_word(unsigned char* w) {
    uint16_t st[8] = {};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 8; ++k) st[k] = uint16_t(st[k] | (((w[i] >> k) & 1) << i));
    sub_bytes(st);
    for (int i = 0; i < 4; ++i) {
        unsigned b = 0;
        for (int k = 0; k < 8; ++k) b |= unsigned((st[k] >> i) & 1) << k;
        w[i] = uint8_t(b);
    }
    secure_clear(st, sizeof(st));
}

struct aes_sw_ctx {
    uint16_t rk[aes_max_rounds + 1][8];   // bit-sliced round keys, one block
    uint32_t rk2[aes_max_rounds + 1][8];  // the same for two interleaved blocks
    int rounds;
    unsigned char iv[16];  // IV, counter or GCM counter block
    unsigned char keystream[32];
    unsigned ks_pos;  // next unused keystream byte; 32 when empty
    cipher_object ciph;
};

void aes_sw_setkey(aes_sw_ctx* ctx, const unsigned char* key, int key_bits) {
    const int key_words = key_bits / 32;
    ADT_ASSERT(key_words == 4 || key_words == 6 || key_words == 8);
    const int rounds = key_words + 6;
    const int total = 4 * (rounds + 1);
    unsigned char w[4 * 4 * (aes_max_rounds + 1)];
    std::memcpy(w, key, size_t(4 * key_words));
    size_t rconpos = 0;
    for (int i = key_words; i < total; ++i) {
        unsigned char t[4];
        std::memcpy(t, w + 4 * (i - 1), 4);
        if (i % key_words == 0) {
            unsigned char r = t[0];
            t[0] = t[1];
            t[1] = t[2];
            t[2] = t[3];
            t[3] = r;
            sub_word(t);
            ADT_ASSERT_TEXT(rconpos < std::size(aes_key_setup_round_constants),
                            "rconpos < lenof(aes_key_setup_round_constants)");
            t[0] ^= aes_key_setup_round_constants[rconpos++];
        } else if (key_words > 6 && i % key_words == 4) {
            sub_word(t);
        }
        for (int b = 0; b < 4; ++b) w[4 * i + b] = w[4 * (i - key_words) + b] ^ t[b];
        secure_clear(t, sizeof(t));
    }
    for (int r = 0; r <= rounds; ++r) {
        to_planes<uint16_t>(w + 16 * r, ctx->rk[r]);
        for (int k = 0; k < 8; ++k) ctx->rk2[r][k] = spread_plane(ctx->rk[r][k]);
    }
    ctx->rounds = rounds;
    secure_clear(w, sizeof(w));
}

void encrypt_one(aes_sw_ctx* ctx, unsigned char* block) {
    uint16_t st[8];
    to_planes(block, st);
    aes_encrypt_planes(st, ctx->rk, ctx->rounds);
    from_planes(st, block);
    secure_clear(st, sizeof(st));
}

void decrypt_one(aes_sw_ctx* ctx, unsigned char* block) {
    uint16_t st[8];
    to_planes(block, st);
    aes_decrypt_planes(st, ctx->rk, ctx->rounds);
    from_planes(st, block);
    secure_clear(st, sizeof(st));
}

void encrypt_two(aes_sw_ctx* ctx, unsigned char* blocks) {
    uint32_t st[8];
    to_planes(blocks, st);
    aes_encrypt_planes(st, ctx->rk2, ctx->rounds);
    from_planes(st, blocks);
    secure_clear(st, sizeof(st));
}

void decrypt_two(aes_sw_ctx* ctx, unsigned char* blocks) {
    uint32_t st[8];
    to_planes(blocks, st);
    aes_decrypt_planes(st, ctx->rk2, ctx->rounds);
    from_planes(st, blocks);
    secure_clear(st, sizeof(st));
}

aes_sw_ctx* ctx_of(cipher_object* c) {
    return cipher_container<aes_sw_ctx>(c);
}

// ---- Object operations ---------------------------------------------------------

cipher_object* aes_sw_new(const cipher_alg* alg) {
    aes_sw_ctx* ctx = snew<aes_sw_ctx>();
    std::memset(static_cast<void*>(ctx), 0, sizeof(*ctx));
    ctx->ks_pos = sizeof(ctx->keystream);
    ctx->ciph.vt = alg;
    return &ctx->ciph;
}

void aes_sw_free(cipher_object* c) {
    secure_free(ctx_of(c), sizeof(aes_sw_ctx));
}

void aes_sw_set_key(cipher_object* c, const void* key) {
    aes_sw_setkey(ctx_of(c), static_cast<const unsigned char*>(key), c->vt->key_bits);
}

void aes_sw_set_iv(cipher_object* c, const void* iv) {
    aes_sw_ctx* ctx = ctx_of(c);
    std::memcpy(ctx->iv, iv, 16);
    ctx->ks_pos = sizeof(ctx->keystream);
}

void aes_sw_encrypt_block(cipher_object* c, unsigned char* block) {
    encrypt_one(ctx_of(c), block);
}

void xor16(unsigned char* dst, const unsigned char* src) {
    for (int i = 0; i < 16; ++i) dst[i] ^= src[i];
}

void aes_sw_cbc_encrypt(cipher_object* c, void* vblk, size_t len) {
    aes_sw_ctx* ctx = ctx_of(c);
    auto blk = static_cast<unsigned char*>(vblk);
    ADT_ASSERT(len % 16 == 0);
    for (size_t off = 0; off < len; off += 16) {
        xor16(ctx->iv, blk + off);
        encrypt_one(ctx, ctx->iv);
        std::memcpy(blk + off, ctx->iv, 16);
    }
}

// Bytes after the last whole block are left as they are.
void aes_sw_cbc_decrypt(cipher_object* c, void* vblk, size_t len) {
    aes_sw_ctx* ctx = ctx_of(c);
    auto blk = static_cast<unsigned char*>(vblk);
    size_t nblocks = len / 16;
    unsigned char work[32], saved[32];
    while (nblocks > 0) {
        size_t n = nblocks >= 2 ? 2 : 1;
        std::memcpy(work, blk, 16 * n);
        std::memcpy(saved, blk, 16 * n);
        if (n == 2)
            decrypt_two(ctx, work);
        else
            decrypt_one(ctx, work);
        xor16(work, ctx->iv);
        if (n == 2) xor16(work + 16, saved);
        std::memcpy(blk, work, 16 * n);
        std::memcpy(ctx->iv, saved + 16 * (n - 1), 16);
        blk += 16 * n;
        nblocks -= n;
    }
    secure_clear(work, sizeof(work));
    secure_clear(saved, sizeof(saved));
}

// 128-bit big-endian increment, wrapping.
void increment_be128(unsigned char* ctr) {
    unsigned carry = 1;
    for (int i = 15; i >= 0; --i) {
        unsigned v = ctr[i] + carry;
        ctr[i] = uint8_t(v);
        carry = v >> 8;
    }
}

void aes_sw_sdctr(cipher_object* c, void* vblk, size_t len) {
    aes_sw_ctx* ctx = ctx_of(c);
    auto blk = static_cast<unsigned char*>(vblk);
    ADT_ASSERT(len % 16 == 0);
    for (size_t off = 0; off < len; off += 16) {
        if (ctx->ks_pos >= sizeof(ctx->keystream)) {
            std::memcpy(ctx->keystream, ctx->iv, 16);
            increment_be128(ctx->iv);
            std::memcpy(ctx->keystream + 16, ctx->iv, 16);
            increment_be128(ctx->iv);
            encrypt_two(ctx, ctx->keystream);
            ctx->ks_pos = 0;
        }
        xor16(blk + off, ctx->keystream + ctx->ks_pos);
        ctx->ks_pos += 16;
    }
}

// GCM counter block: bytes 0-3 fixed field, 4-11 invocation counter, 12-15
// block counter (all big-endian).
void aes_sw_gcm_set_iv(cipher_object* c, const void* iv) {
    aes_sw_ctx* ctx = ctx_of(c);
    std::memcpy(ctx->iv, iv, 12);
    store_be32(ctx->iv + 12, 1);
    ctx->ks_pos = sizeof(ctx->keystream);
}

void aes_sw_gcm_crypt(cipher_object* c, void* vblk, size_t len) {
    aes_sw_ctx* ctx = ctx_of(c);
    auto blk = static_cast<unsigned char*>(vblk);
    ADT_ASSERT(len % 16 == 0);
    for (size_t off = 0; off < len; off += 16) {
        if (ctx->ks_pos >= sizeof(ctx->keystream)) {
            for (int b = 0; b < 2; ++b) {
                std::memcpy(ctx->keystream + 16 * b, ctx->iv, 16);
                store_be32(ctx->iv + 12, load_be32(ctx->iv + 12) + 1);  // wraps mod 2^32
            }
            encrypt_two(ctx, ctx->keystream);
            ctx->ks_pos = 0;
        }
        xor16(blk + off, ctx->keystream + ctx->ks_pos);
        ctx->ks_pos += 16;
    }
}

void aes_sw_gcm_next_message(cipher_object* c) {
    aes_sw_ctx* ctx = ctx_of(c);
    store_be64(ctx->iv + 4, load_be64(ctx->iv + 4) + 1);
    store_be32(ctx->iv + 12, 1);
    ctx->ks_pos = sizeof(ctx->keystream);
}

void aes_sw_gcm_length(cipher_object*, void*, size_t, uint32_t) {}
void aes_no_boundary(cipher_object*) {}

bool aes_always_available() {
    return true;
}

// Shared by all nine software descriptors.
cipher_avail_cache aes_sw_cache;
const aes_impl_extra aes_sw_extra = {aes_always_available, &aes_sw_cache, aes_sw_encrypt_block};

}  // namespace

unsigned char* aes_sw_iv_block(cipher_object* c) {
    return ctx_of(c)->iv;
}

// ---- Selection -------------------------------------------------------------------

cipher_object* aes_select(const cipher_alg* alg) {
    for (auto list = static_cast<const cipher_alg* const*>(alg->extra); *list; ++list) {
        auto extra = static_cast<const aes_impl_extra*>((*list)->extra);
        cipher_avail_cache* cache = extra->cache;
        std::call_once(cache->once, [&] { cache->available = extra->check_available(); });
        if (cache->available) return (*list)->new_(*list);
    }
    ADT_ASSERT_TEXT(false, "aes_select ran off the end of its list");
    return nullptr;
}

// ---- Descriptors -----------------------------------------------------------------

#define AES_CBC_SW(bits, name)                  \
    const cipher_alg ssh_aes##bits##_cbc_sw = { \
        aes_sw_new,                             \
        aes_sw_free,                            \
        aes_sw_set_iv,                          \
        aes_sw_set_key,                         \
        aes_sw_cbc_encrypt,                     \
        aes_sw_cbc_decrypt,                     \
        nullptr,                                \
        nullptr,                                \
        aes_no_boundary,                        \
        name,                                   \
        16,                                     \
        bits,                                   \
        bits / 8,                               \
        CIPHER_IS_CBC,                          \
        "AES-" #bits " CBC (unaccelerated)",    \
        nullptr,                                \
        &aes_sw_extra,                          \
    };
#define AES_SDCTR_SW(bits, name)                  \
    const cipher_alg ssh_aes##bits##_sdctr_sw = { \
        aes_sw_new,                               \
        aes_sw_free,                              \
        aes_sw_set_iv,                            \
        aes_sw_set_key,                           \
        aes_sw_sdctr,                             \
        aes_sw_sdctr,                             \
        nullptr,                                  \
        nullptr,                                  \
        aes_no_boundary,                          \
        name,                                     \
        16,                                       \
        bits,                                     \
        bits / 8,                                 \
        0,                                        \
        "AES-" #bits " SDCTR (unaccelerated)",    \
        nullptr,                                  \
        &aes_sw_extra,                            \
    };
#define AES_GCM_SW(bits, name)                  \
    const cipher_alg ssh_aes##bits##_gcm_sw = { \
        aes_sw_new,                             \
        aes_sw_free,                            \
        aes_sw_gcm_set_iv,                      \
        aes_sw_set_key,                         \
        aes_sw_gcm_crypt,                       \
        aes_sw_gcm_crypt,                       \
        aes_sw_gcm_length,                      \
        aes_sw_gcm_length,                      \
        aes_sw_gcm_next_message,                \
        name,                                   \
        16,                                     \
        bits,                                   \
        bits / 8,                               \
        CIPHER_SEPARATE_LENGTH,                 \
        "AES-" #bits " GCM (unaccelerated)",    \
        &ssh2_aesgcm_mac,                       \
        &aes_sw_extra,                          \
    };

AES_CBC_SW(128, "aes128-cbc")
AES_CBC_SW(192, "aes192-cbc")
AES_CBC_SW(256, "aes256-cbc")
AES_SDCTR_SW(128, "aes128-ctr")
AES_SDCTR_SW(192, "aes192-ctr")
AES_SDCTR_SW(256, "aes256-ctr")
AES_GCM_SW(128, "aes128-gcm@openssh.com")
AES_GCM_SW(192, nullptr)
AES_GCM_SW(256, "aes256-gcm@openssh.com")

namespace {
const cipher_alg* const aes128_cbc_list[] = {&ssh_aes128_cbc_sw, nullptr};
const cipher_alg* const aes192_cbc_list[] = {&ssh_aes192_cbc_sw, nullptr};
const cipher_alg* const aes256_cbc_list[] = {&ssh_aes256_cbc_sw, nullptr};
const cipher_alg* const aes128_sdctr_list[] = {&ssh_aes128_sdctr_sw, nullptr};
const cipher_alg* const aes192_sdctr_list[] = {&ssh_aes192_sdctr_sw, nullptr};
const cipher_alg* const aes256_sdctr_list[] = {&ssh_aes256_sdctr_sw, nullptr};
const cipher_alg* const aes128_gcm_list[] = {&ssh_aes128_gcm_sw, nullptr};
const cipher_alg* const aes256_gcm_list[] = {&ssh_aes256_gcm_sw, nullptr};
}  // namespace

#define AES_SELECTOR(ident, name, bits, flags, mode, list, mac)                                   \
    const cipher_alg ident = {                                                                    \
        aes_select, nullptr, nullptr,  nullptr, nullptr,                                          \
        nullptr,    nullptr, nullptr,  nullptr, name,                                             \
        16,         bits,    bits / 8, flags,   "AES-" #bits " " mode " (dummy selector vtable)", \
        mac,        list,                                                                         \
    };

AES_SELECTOR(ssh_aes128_cbc, "aes128-cbc", 128, CIPHER_IS_CBC, "CBC", aes128_cbc_list, nullptr)
AES_SELECTOR(ssh_aes192_cbc, "aes192-cbc", 192, CIPHER_IS_CBC, "CBC", aes192_cbc_list, nullptr)
AES_SELECTOR(ssh_aes256_cbc, "aes256-cbc", 256, CIPHER_IS_CBC, "CBC", aes256_cbc_list, nullptr)
AES_SELECTOR(ssh_rijndael_lysator, "rijndael-cbc@lysator.liu.se", 256, CIPHER_IS_CBC, "CBC", aes256_cbc_list,
             nullptr)
AES_SELECTOR(ssh_aes128_sdctr, "aes128-ctr", 128, 0, "SDCTR", aes128_sdctr_list, nullptr)
AES_SELECTOR(ssh_aes192_sdctr, "aes192-ctr", 192, 0, "SDCTR", aes192_sdctr_list, nullptr)
AES_SELECTOR(ssh_aes256_sdctr, "aes256-ctr", 256, 0, "SDCTR", aes256_sdctr_list, nullptr)
AES_SELECTOR(ssh_aes128_gcm, "aes128-gcm@openssh.com", 128, CIPHER_SEPARATE_LENGTH, "GCM", aes128_gcm_list,
             &ssh2_aesgcm_mac)
AES_SELECTOR(ssh_aes256_gcm, "aes256-gcm@openssh.com", 256, CIPHER_SEPARATE_LENGTH, "GCM", aes256_gcm_list,
             &ssh2_aesgcm_mac)

namespace {
const cipher_alg* const aes_ssh2_list[] = {
    &ssh_aes256_sdctr, &ssh_aes256_cbc,   &ssh_rijndael_lysator, &ssh_aes192_sdctr,
    &ssh_aes192_cbc,   &ssh_aes128_sdctr, &ssh_aes128_cbc,
};
const cipher_alg* const aesgcm_ssh2_list[] = {&ssh_aes128_gcm, &ssh_aes256_gcm};
}  // namespace

const cipher_list ssh2_aes = {int(std::size(aes_ssh2_list)), aes_ssh2_list};
const cipher_list ssh2_aesgcm = {int(std::size(aesgcm_ssh2_list)), aesgcm_ssh2_list};

}  // namespace crypto
