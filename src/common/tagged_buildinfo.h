// The client build description carried as one nested tagged record.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"

struct ClientBuildInfo {
    adt::LongString programName;    // item 1
    adt::LongString platform;       // item 2
    adt::LongString architecture;   // item 3
    adt::LongString versionSuffix;  // item 4, left out when empty
    int32_t suffixNumber = 0;       // item 5

    // Fills the fields present in the record (tag 0 or the end of the input
    // ends it); absent fields keep their values, unknown items are skipped.
    void Read(adt::TaggedReader& reader);
    // Items 1 to 5 as raw bytes, for nesting with TaggedWriter::PutTagged.
    void Write(adt::TaggedWriter& writer) const;
};
