// Russian month and weekday names, and two pattern formatters: a date-time
// written by tokens such as "dd mmmm yyyy hh:nn", and a time span written
// by "d", "h", "m" and "s". Tokens are matched without regard to ASCII
// case; everything else in a pattern (Cyrillic words included) is copied.
#pragma once

#include "adt/adt_datetime.h"
#include "adt/adt_strings.h"

namespace tools {

// Months 1..12 and weekdays Monday first.
extern const char* const kShortMonthNames[12];
extern const char* const kWeekdayNames[7];
extern const char* const kShortWeekdayNames[7];

// "Январь" (nominative) or "января" (genitive); empty outside 1..12.
adt::LongString monthName(int month, bool nominative);

// The value written by the pattern. The month name is genitive when the
// pattern holds both "dd" and "mmmm"; "am/pm", "a/p" or "ampm" anywhere
// switch "h" and "hh" to twelve-hour form.
adt::LongString formatDateByPattern(adt::StringView pattern, adt::DateTime value);

// A span in days written by the pattern: each of "d", "h", "m" takes the
// whole units left ("h:mm" of 1.5 days is "36:00"), "s" the seconds left; a
// doubled letter gives two digits. Spans beyond a signed 32-bit count of
// seconds, and negative ones, have no meaningful text.
adt::LongString formatTimeSpan(adt::StringView pattern, double span);

}  // namespace tools
