// The zip reader over arbitrary bytes, without a password and with one
// (the first byte chooses): it either throws adt::Exception or gives
// entries whose content has the size and, where stored, the CRC-32 the
// archive states.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>

#include "adt/adt_exception.h"
#include "common/zip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 20) return 0;
    const char* password = data[0] & 1 ? "secret" : "";
    adt::MemoryBuffer archive;
    archive.Append(data + 1, static_cast<uint32_t>(size - 1));
    try {
        zip::ZipReader reader(archive, password);
        for (int i = 0; i < reader.count(); ++i) {
            const zip::ZipEntry& e = reader.entries[i];
            reader.findEntry(e.name);
            adt::MemoryBuffer out;
            try {
                reader.getContentEntry(i, out);
            } catch (const adt::Exception&) {
                continue;
            }
            if (out.Size() != e.uncompressedSize) std::abort();
            if (e.crcStored && crc32_z(0, out.Data(), out.Size()) != e.crc32) std::abort();
        }
    } catch (const adt::Exception&) {
    }
    return 0;
}
