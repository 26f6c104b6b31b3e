#include "common/crc64.h"

namespace adt {

namespace {

constexpr uint64_t kPolynomial = 0x42F0E1EBA9EA3693ull;

struct Crc64Table {
    uint64_t entry[256];
    constexpr Crc64Table() : entry() {
        for (int i = 0; i < 256; ++i) {
            uint64_t crc = uint64_t(i) << 56;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & (1ull << 63)) ? (crc << 1) ^ kPolynomial : crc << 1;
            entry[i] = crc;
        }
    }
};
constexpr Crc64Table kTable;

}  // namespace

void Crc64Update(uint64_t& state, const void* data, size_t length) {
    auto p = static_cast<const uint8_t*>(data);
    uint64_t crc = state;
    for (size_t i = 0; i < length; ++i) crc = (crc << 8) ^ kTable.entry[(crc >> 56) ^ p[i]];
    state = crc;
}

}  // namespace adt
