// Office-type detection and the text check over arbitrary bytes: no read
// outside the data, and the answer agrees with a plain byte-by-byte reading
// of the same rules.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tools/ext_def.h"

namespace {

bool naiveFind(const uint8_t* data, size_t first, size_t last, const char* pattern, size_t n) {
    for (size_t s = first; s + n <= last; ++s) {
        if (std::memcmp(data + s, pattern, n) == 0) return true;
    }
    return false;
}

uint64_t le(const uint8_t* p, int n) {
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

int reference(const uint8_t* d, size_t len) {
    if (len < 16) return 0;
    if (d[0] == 0xD0 && d[1] == 0xCF && d[2] == 0x11 && d[3] == 0xE0) {
        // Start offsets below 16 MiB; the fuzzer's inputs are far shorter.
        if (naiveFind(d, 0, len, "W\0o\0r\0k\0b\0o\0o\0k\0", 16)) return 1;
        if (naiveFind(d, 0, len, "W\0o\0r\0d\0", 8)) return 3;
        return 0;
    }
    if (std::memcmp(d, "PK\3\4", 4) != 0 || len < 23) return 0;
    const uint8_t* end = d + len - 22;
    if (std::memcmp(end, "PK\5\6", 4) != 0) return 0;
    uint64_t offset = le(end + 16, 4);
    if (le(end + 10, 2) == 0xFFFF || le(end + 12, 4) == 0xFFFFFFFF || offset == 0xFFFFFFFF) {
        if (len < 42) return 0;
        const uint8_t* loc = end - 20;
        if (std::memcmp(loc, "PK\6\7", 4) != 0) return 0;
        uint64_t record = le(loc + 8, 8);
        if (record > len || len - record < 56) return 0;
        if (std::memcmp(d + record, "PK\6\6", 4) != 0) return 0;
        offset = le(d + record + 48, 8);
    }
    if (offset == 0 || offset >= len) return 0;
    if (naiveFind(d, offset, len, "workbook", 8)) return 2;
    if (naiveFind(d, offset, len, "\0word", 5)) return 4;
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    // An exact copy, so that any read past the end is caught.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(copy, data, size);
    int type = tools::detectOfficeType(copy, size);
    if (type != reference(copy, size)) std::abort();
    tools::ContentKind kind = tools::classifyContent(copy, size);
    if (kind.binary && size == 0) std::abort();
    (void)tools::officeExtension(type);
    std::free(copy);
    return 0;
}
