#include "js/duktape/script_dates.h"

#include <atomic>
#include <cmath>
#include <ctime>

namespace {

std::atomic<double> cachedOffset{0.0};

double offsetAtEpoch() {
    tzset();
    std::time_t epoch = 0;
    std::tm local{};
    if (!localtime_r(&epoch, &local)) return 0;
    return static_cast<double>(local.tm_gmtoff) * 1000.0;
}

}  // namespace

double scriptLocalOffsetMs() {
    double offset = cachedOffset.load(std::memory_order_relaxed);
    if (offset == 0) {
        offset = offsetAtEpoch();
        cachedOffset.store(offset, std::memory_order_relaxed);
    }
    return offset;
}

void resetScriptLocalOffsetForTesting() {
    cachedOffset.store(0.0, std::memory_order_relaxed);
}

double scriptDaysFromTimeValue(double timeValue) {
    return (timeValue + scriptLocalOffsetMs() + kScriptMsTo1970) / kScriptMsPerDay;
}

double scriptTimeValueFromDays(double days) {
    double t = days * kScriptMsPerDay - kScriptMsTo1970 - scriptLocalOffsetMs();
    return std::round(t);
}
