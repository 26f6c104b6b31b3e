// Client versions: this program's own, the ones a server offers for
// self-update, their text form and their order.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"

namespace core {

struct ClientUpdateInfo;

// A client version: four numbers and the suffix of the build label.
struct ClientVersion {
    int32_t major = 0;
    int32_t minor = 0;
    int32_t build = 0;
    int32_t revision = 0;
    adt::LongString suffix;
};

// The version of this program (6.1111r16).
const ClientVersion& programClientVersion();

// The version the server offers: items 1, 2, 3 and the build record's
// number and label.
ClientVersion offeredClientVersion(const ClientUpdateInfo& info);

// Negative, 0 or positive: numbers first, as signed integers, then the
// suffixes byte by byte as unsigned bytes, a text that ends first being the
// smaller.
int compareClientVersions(const ClientVersion& a, const ClientVersion& b);

}  // namespace core

namespace adt {

// Appends the version's text: major; "." and minor when major is 0 or minor
// is not 0; "." and build; then, with a suffix, the suffix and the
// revision (6, 0, 1111, 16, "r" gives 6.1111r16).
void AppendVersionText(LongString& text, const core::ClientVersion& version);

}  // namespace adt
