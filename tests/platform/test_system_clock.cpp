// The tick count and the zone bias the date helpers and the login read.
#include <catch2/catch.hpp>

#include <time.h>

#include "platform/system_clock.h"
#include "sandbox_util.h"

namespace {

// Sets TZ for the guard's life and forgets the kept bias on both ends.
class ZoneGuard {
public:
    explicit ZoneGuard(const char* zone) : _env("TZ", zone) {
        ::tzset();
        tools::resetTimeZoneBiasForTesting();
    }
    ~ZoneGuard() {
        tools::resetTimeZoneBiasForTesting();
        // The environment comes back after this body; tzset then reads it.
    }

private:
    sandbox::EnvGuard _env;
};

}  // namespace

TEST_CASE("The tick count is in milliseconds and never goes back", "[platform][clock]") {
    timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t a = tools::tickCount64();
    const uint64_t expected = static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
    CHECK(a >= expected);
    CHECK(a - expected < 1000);
    uint64_t last = a;
    int backwards = 0;
    for (int i = 0; i < 1000; ++i) {
        uint64_t t = tools::tickCount64();
        backwards += t < last;
        last = t;
    }
    CHECK(backwards == 0);
}

TEST_CASE("The zone bias is UTC minus local time", "[platform][clock]") {
    {
        ZoneGuard moscow("Europe/Moscow");
        CHECK(tools::timeZoneBiasSeconds() == -10800);
        // Kept: a change of TZ alone is not seen.
        ::setenv("TZ", "UTC", 1);
        CHECK(tools::timeZoneBiasSeconds() == -10800);
    }
    {
        ZoneGuard utc("UTC");
        CHECK(tools::timeZoneBiasSeconds() == 0);
        // Nothing kept for 0: the zone is read again.
        ::setenv("TZ", "Asia/Novosibirsk", 1);
        CHECK(tools::timeZoneBiasSeconds() == -25200);
    }
    {
        ZoneGuard west("America/Sao_Paulo");
        CHECK(tools::timeZoneBiasSeconds() == 10800);
    }
    ::tzset();
}
