#include "core/local_clock.h"

#include <atomic>
#include <bit>
#include <cstdint>

namespace core {

namespace {

// The fixed instant's bits, or all ones when the system clock answers; one
// atomic word so a worker thread reading "now" never sees half a value.
constexpr uint64_t kSystemClock = ~uint64_t(0);
std::atomic<uint64_t> g_fixed{kSystemClock};

}  // namespace

adt::DateTime localNow() {
    const uint64_t bits = g_fixed.load(std::memory_order_relaxed);
    if (bits != kSystemClock) return adt::DateTime(std::bit_cast<double>(bits));
    return adt::DateTime::Now();
}

int localToday() {
    return localNow().Date();
}

void setLocalClock(adt::DateTime fixed) {
    g_fixed.store(std::bit_cast<uint64_t>(fixed.Value()), std::memory_order_relaxed);
}

void clearLocalClock() {
    g_fixed.store(kSystemClock, std::memory_order_relaxed);
}

}  // namespace core
