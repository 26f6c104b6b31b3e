// The inflating stream over arbitrary bytes in each format: it either
// yields the data or throws, and what it yields equals zlib's own one-shot
// answer for input that zlib accepts whole.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "adt/adt_exception.h"
#include "adt/adt_stream.h"

namespace {

constexpr size_t kLimit = 4 << 20;

// zlib's own streaming inflate: the data when the stream ends properly.
bool reference(const uint8_t* data, size_t size, int wbits, std::vector<uint8_t>& out) {
    z_stream zs{};
    if (inflateInit2(&zs, wbits) != Z_OK) return false;
    zs.next_in = const_cast<uint8_t*>(data);
    zs.avail_in = static_cast<uInt>(size);
    uint8_t chunk[4096];
    int r;
    do {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        r = inflate(&zs, Z_NO_FLUSH);
        out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
        if (out.size() > kLimit) r = Z_DATA_ERROR;
    } while (r == Z_OK);
    inflateEnd(&zs);
    return r == Z_STREAM_END;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 1 << 16) return 0;
    int format = data[0] % 3;
    uint32_t readSize = 1 + data[1] * 37u;
    data += 2;
    size -= 2;
    static const int kWbits[] = {-15, 15, 31};

    adt::MemoryBuffer source;
    source.Assign(data, static_cast<uint32_t>(size));
    std::vector<uint8_t> ours;
    bool ok = true;
    try {
        adt::CompressionMemoryStream in(source, static_cast<adt::CompressionFormat>(format));
        std::vector<uint8_t> chunk(readSize);
        while (uint32_t n = in.Read(chunk.data(), readSize)) {
            ours.insert(ours.end(), chunk.begin(), chunk.begin() + n);
            if (ours.size() > kLimit) return 0;
        }
    } catch (const adt::IOException&) {
        ok = false;
    }
    std::vector<uint8_t> theirs;
    bool good = reference(data, size, kWbits[format], theirs);
    if (size == 0) return 0;  // an empty source is "no data" here, an error for zlib
    if (good != ok) std::abort();
    if (good && ours != theirs) std::abort();
    return 0;
}
