// The injectable local clock: a fixed instant is answered exactly until it
// is cleared, then the system's local time is back.
#include <catch2/catch.hpp>

#include <cmath>

#include "core/local_clock.h"

TEST_CASE("the local clock answers a fixed instant until it is cleared", "[core][clock]") {
    adt::DateTimeParts parts{};
    parts.year = 2026;
    parts.month = 3;
    parts.day = 14;
    parts.hour = 15;
    parts.minute = 9;
    const adt::DateTime fixed(parts);
    core::setLocalClock(fixed);
    CHECK(core::localNow().Value() == fixed.Value());
    CHECK(core::localToday() == fixed.Date());
    core::clearLocalClock();
    const double system = adt::DateTime::Now().Value();
    // The real clock is back: within a minute of the system's own answer.
    CHECK(std::abs(core::localNow().Value() - system) < 1.0 / 1440);
}
