// Record layouts and byte helpers shared by the zip writer and reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zip::detail {

constexpr uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr uint32_t kCentralHeaderSignature = 0x02014B50;
constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kZip64EndSignature = 0x06064B50;
constexpr uint32_t kZip64LocatorSignature = 0x07064B50;

constexpr uint32_t kLocalHeaderSize = 30;
constexpr uint32_t kCentralHeaderSize = 46;
constexpr uint32_t kEndSize = 22;
constexpr uint32_t kZip64EndSize = 56;
constexpr uint32_t kZip64LocatorSize = 20;

constexpr uint16_t kExtraZip64 = 0x0001;
constexpr uint16_t kExtraAes = 0x9901;
constexpr uint16_t kExtraUnicodePath = 0x7075;
constexpr uint32_t kAesExtraSize = 11;

constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kFlagUtf8 = 0x0800;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
constexpr uint16_t kMethodAes = 99;

// Entries of at most this many bytes are stored even when deflate is asked.
constexpr uint32_t kFirstBytesLimit = 128;

inline uint16_t get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint64_t get64(const uint8_t* p) {
    return uint64_t(get32(p)) | uint64_t(get32(p + 4)) << 32;
}

// zlib's crc32, continued from crc; faster on long runs.
uint32_t Crc32(uint32_t crc, const void* data, size_t size);

// Little-endian record assembly.
class RecordBuilder {
public:
    RecordBuilder& u16(uint32_t v) {
        _p[_n++] = uint8_t(v);
        _p[_n++] = uint8_t(v >> 8);
        return *this;
    }
    RecordBuilder& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    RecordBuilder& u64(uint64_t v) { return u32(uint32_t(v)).u32(uint32_t(v >> 32)); }
    const uint8_t* data() const { return _p; }
    uint32_t size() const { return _n; }

private:
    uint8_t _p[64];
    uint32_t _n = 0;
};

}  // namespace zip::detail
