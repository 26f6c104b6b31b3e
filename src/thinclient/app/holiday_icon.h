// The holiday window icon: from 19 December to 19 January the window icon
// changes every 5 s among five built-in pictures and the normal icon.
#pragma once

#include "adt/adt_datetime.h"

namespace app {

// The local date and time the holiday timers read; null restores the
// system's local time.
using HolidayClock = void (*)(adt::DateTimeParts& parts);
void setHolidayClock(HolidayClock clock);

// Toolkit timeout callbacks: armed once at start (1 s), and the 5 s tick.
void holidayIconTimer(void* data);
void holidayIconTick(void* data);

// Within 19 December .. 19 January.
bool isHolidaySeason(const adt::DateTimeParts& now);
// The next icon index: below second 30 (calls + millisecond) % 23, above it
// 0, at 30 the previous one; an index above 10 becomes 0.
int holidayIconIndex(int previous, unsigned calls, const adt::DateTimeParts& now);
// The icon index shown now (0 the normal icon), and the tick's call count.
int currentHolidayIcon();
unsigned holidayTickCount();
// Back to the start state (tests).
void resetHolidayIcon();

}  // namespace app
