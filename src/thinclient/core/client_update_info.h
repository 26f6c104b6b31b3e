// The client build the server offers for self-update, as the login answer
// describes it in a tagged block: the offered version, the package to
// download and its size, a note, other client versions the server names,
// and the build description (product, platform, architecture, label and
// number). The connection keeps the block and reads it on first use.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"

namespace core {

struct ClientUpdateInfo {
    struct Version {
        int32_t major = 0;
        int32_t minor = 0;
        int32_t release = 0;
        int32_t build = 0;
    };
    // A client version the server names (item 7).
    struct ListedVersion : Version {
        adt::LongString text;
    };

    Version version;
    adt::LongString buildText;
    // The build description (item 10); after reading, version.build is the
    // build number and buildText the build label.
    adt::LongString product;
    adt::LongString platform;
    adt::LongString architecture;
    adt::LongString buildLabel;
    int32_t buildNumber = 0;
    adt::Array<ListedVersion> versions;
    adt::LongString packageId;  // raw bytes, sent back as they came
    uint32_t packageSize = 0;
    adt::LongString note;
    // Our own item 20: the Ed25519 signature of the package (64 bytes, raw),
    // over the package bytes, the offered version and the build record.
    adt::LongString signature;
    // The block named a version or a version list.
    bool present = false;
    // Reading has started for this login.
    bool parsed = false;

    // Everything empty, both flags cleared.
    void reset();
    // Reads the block: items up to its end or item 6. A damaged block
    // raises the reader's error and leaves the record empty (parsed set).
    void read(const void* data, uint32_t size);
};

}  // namespace core
