// The two clock readings the date helpers take from the system: a
// millisecond tick count that never goes back, and the zone bias. They sit
// below the runtime tools so that the server connection, which reports the
// bias at login, reads the same value.
#pragma once

#include <cstdint>

namespace tools {

// Milliseconds since the system started (CLOCK_MONOTONIC); never wraps.
uint64_t tickCount64();

// UTC minus local time in seconds (Moscow: -10800), as the local zone
// stands now. Read on the first call and kept; a zone without offset has
// nothing to keep and is read again each time.
int64_t timeZoneBiasSeconds();

// Tests that change TZ forget the kept bias.
void resetTimeZoneBiasForTesting();

}  // namespace tools
