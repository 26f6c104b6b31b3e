// Calendar arithmetic on date-time values (days since 1899-12-30, the time
// of day as the fraction), dates relative to today, ISO 8601 weeks, and
// spans corrected for the clock changes of 2007 to 2014. "Today" comes from
// the local clock of core/local_clock.h, the tick count and the zone bias
// from platform/system_clock.h. Everything else is arithmetic on the
// arguments; nothing throws for ordinary input.
#pragma once

#include <cstdint>

#include "adt/adt_datetime.h"
#include "platform/system_clock.h"

namespace tools {

// A date relative to today, as parameter forms and user constants offer
// it; only the low byte of a code is looked at, and an unknown code means
// today.
enum RelativeDateKind : uint8_t {
    RelativeNone = 0,
    RelativeCurrentDate = 1,
    RelativeCurrentYear = 2,
    RelativeCurrentMonth = 3,
    RelativeBeginOfCurrentYear = 4,
    RelativeBeginOfNextYear = 5,
    RelativeNextMonth = 6,
    RelativeEndOfCurrentYear = 7,
    RelativeEndOfNextYear = 8,
    RelativePreviousMonth = 9,
    RelativeBeginOfPreviousYear = 10,
    RelativeEndOfPreviousYear = 11,
    RelativePreviousYear = 12,
    RelativeNextYear = 13,
    RelativePreviousDate = 14,
    RelativeNextDate = 15,
    RelativeBeginOfPreviousMonth = 16,
    RelativeBeginOfNextMonth = 17,
    RelativeEndOfPreviousMonth = 18,
    RelativeEndOfNextMonth = 19,
    RelativeBeginOfCurrentMonth = 20,
    RelativeEndOfCurrentMonth = 21,
    RelativeCurrentQuarter = 22,
    RelativePreviousQuarter = 23,
    RelativeNextQuarter = 24,
};

// The relative dates in the order their lists show them, with captions.
struct RelativeDateCaption {
    RelativeDateKind kind;
    const char* caption;
};
constexpr int kRelativeDateCount = 25;
extern const RelativeDateCaption kRelativeDateCaptions[kRelativeDateCount];

// A yearly clock change: month 1..12, week 1..5 (the first week is the
// first Monday-based week with at least four days in the month), ISO
// weekday 1..7, and the time of day.
struct ClockChangeRule {
    int32_t month = 0;
    int32_t week = 0;
    int32_t dayOfWeek = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
};
// The rules the script date package passes to periodBetween.
constexpr ClockChangeRule kSpringClockChange{3, 4, 7, 2, 0, 0};
constexpr ClockChangeRule kAutumnClockChange{10, 4, 7, 3, 0, 0};

// The date of the kind, computed from today (local clock) at 00:00; the
// "end" kinds give 23:59:59.
adt::DateTime relativeDate(int kind);

// The value's day at 23:59:59.000 (not .999).
adt::DateTime endOfDay(adt::DateTime v);
adt::DateTime beginOfYear(adt::DateTime v);
adt::DateTime beginOfYear(int year);
adt::DateTime endOfYear(adt::DateTime v);
adt::DateTime endOfYear(int year);
adt::DateTime beginOfMonth(adt::DateTime v);
// The month's last day (29 February in leap years) at 23:59:59.
adt::DateTime endOfMonth(adt::DateTime v);
// Day 1 of month 1, 4, 7 or 10.
adt::DateTime beginOfQuarter(adt::DateTime v);
int yearOf(adt::DateTime v);
// ISO: 1 Monday .. 7 Sunday.
int dayOfWeek(adt::DateTime v);

// Day, month and time kept; 29 February plus one year is 1 March.
adt::DateTime incYear(adt::DateTime v, int n);
// Time kept; the day is cut to the target month's length.
adt::DateTime incMonth(adt::DateTime v, int n);
adt::DateTime incDay(adt::DateTime v, int n);
// Linear: the hour may run past 23 or below 0.
adt::DateTime incHour(adt::DateTime v, int n);

// Ten-day periods: days 1-10, 11-20 and 21 to the month's end.
adt::DateTime beginOfTenDays(adt::DateTime v);
adt::DateTime endOfTenDays(adt::DateTime v);
int daysInTenDays(adt::DateTime v);
adt::DateTime beginOfHalfYear(adt::DateTime v);
adt::DateTime endOfHalfYear(adt::DateTime v);

// The moment of a yearly clock change in a year.
adt::DateTime clockChangeDate(const ClockChangeRule& rule, int year);
// end - start in days, an hour less for each spring change and an hour
// more for each autumn change between them (from 2007-10-01; the changes
// stopped in 2011, and the one change of 2014-10-26 counts too); 0 when end
// is before start.
double periodBetween(adt::DateTime start, adt::DateTime end, const ClockChangeRule& spring,
                     const ClockChangeRule& autumn);
// ISO 8601 week number and the year the week belongs to.
void weekOfYear(adt::DateTime v, int& year, int& week);

// The value core::textToDateTime reads from the text; 0 when it cannot.
adt::DateTime dateFromText(const char* text);
// The local clock's date and time as fields; nothing for a null record.
void localTimeParts(adt::DateTimeParts* parts);

}  // namespace tools
