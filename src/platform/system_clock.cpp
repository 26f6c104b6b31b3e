#include "platform/system_clock.h"

#include <time.h>

#include <atomic>

namespace tools {

namespace {

// 0 stands for "not read yet": every thread computes the same value, so a
// plain store is enough.
std::atomic<int64_t> g_bias{0};

}  // namespace

uint64_t tickCount64() {
    timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

int64_t timeZoneBiasSeconds() {
    int64_t bias = g_bias.load(std::memory_order_relaxed);
    if (bias != 0) return bias;
    // localtime_r need not look at TZ again; tzset makes it.
    ::tzset();
    time_t now = ::time(nullptr);
    struct tm local;
    if (!::localtime_r(&now, &local)) return 0;
    bias = -static_cast<int64_t>(local.tm_gmtoff);
    g_bias.store(bias, std::memory_order_relaxed);
    return bias;
}

void resetTimeZoneBiasForTesting() {
    g_bias.store(0, std::memory_order_relaxed);
}

}  // namespace tools
