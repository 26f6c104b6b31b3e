// The program's one source of "now" in local time, for everything that reads
// a calendar: value formats (year completion, today's day and month), date
// helpers, caches that age by date. Tests set a fixed instant instead of
// waiting for a date; the real clock reads the system's local time.
#pragma once

#include "adt/adt_datetime.h"

namespace core {

// The current local date and time (days since 1899-12-30, fraction = time).
adt::DateTime localNow();
// Today's day number in local time.
int localToday();

// Test seam: every later localNow() answers this instant; clearLocalClock()
// returns to the system clock.
void setLocalClock(adt::DateTime fixed);
void clearLocalClock();

}  // namespace core
