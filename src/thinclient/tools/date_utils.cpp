#include "tools/date_utils.h"

#include "core/core_strings.h"
#include "core/local_clock.h"

namespace tools {

const RelativeDateCaption kRelativeDateCaptions[kRelativeDateCount] = {
    {RelativeNone, "Нет"},
    {RelativeCurrentDate, "Текущая дата"},
    {RelativePreviousDate, "Предыдущая дата"},
    {RelativeNextDate, "Следующая дата"},
    {RelativeCurrentMonth, "Текущий месяц"},
    {RelativePreviousMonth, "Предыдущий месяц"},
    {RelativeNextMonth, "Следующий месяц"},
    {RelativeBeginOfCurrentMonth, "Начало текущего месяца"},
    {RelativeEndOfCurrentMonth, "Окончание текущего месяца"},
    {RelativeBeginOfPreviousMonth, "Начало предыдущего месяца"},
    {RelativeEndOfPreviousMonth, "Окончание предыдущего месяца"},
    {RelativeBeginOfNextMonth, "Начало следующего месяца"},
    {RelativeEndOfNextMonth, "Окончание следующего месяца"},
    {RelativeCurrentQuarter, "Текущий квартал"},
    {RelativePreviousQuarter, "Предыдущий квартал"},
    {RelativeNextQuarter, "Следующий квартал"},
    {RelativeCurrentYear, "Текущий год"},
    {RelativePreviousYear, "Предыдущий год"},
    {RelativeNextYear, "Следующий год"},
    {RelativeBeginOfCurrentYear, "Начало текущего года"},
    {RelativeEndOfCurrentYear, "Окончание текущего года"},
    {RelativeBeginOfPreviousYear, "Начало предыдущего года"},
    {RelativeEndOfPreviousYear, "Окончание предыдущего года"},
    {RelativeBeginOfNextYear, "Начало следующего года"},
    {RelativeEndOfNextYear, "Окончание следующего года"},
};

namespace {

// 23:59:59.000 as a fraction of the day.
constexpr double kEndOfDayFraction = 86399.0 / 86400.0;
// 2007-10-01, from when clock changes count; 2011-03-28, after the last
// yearly change; 2014-10-26, the one change back to winter time.
constexpr double kClockChangesFrom = 39356;
constexpr double kClockChangesUntil = 40630;
constexpr double kLastClockChange = 41938;

adt::DateTimeParts partsOf(adt::DateTime v) {
    adt::DateTimeParts p;
    v.Decode(p);
    return p;
}

adt::DateTime dateOf(int year, int month, int day) {
    adt::DateTimeParts p;
    p.year = year;
    p.month = month;
    p.day = day;
    return adt::DateTime(static_cast<double>(adt::EncodeDate(p)));
}

adt::DateTime lastSecondOf(int year, int month, int day) {
    return adt::DateTime(dateOf(year, month, day).Value() + kEndOfDayFraction);
}

}  // namespace

adt::DateTime relativeDate(int kind) {
    adt::DateTimeParts t = partsOf(core::localNow());
    t.millisecond = t.second = t.minute = t.hour = 0;
    const adt::DateTime today(t);
    const uint8_t code = static_cast<uint8_t>(kind);
    switch (code) {
        case RelativePreviousYear:
        case RelativeNextYear:
        case RelativePreviousDate:
        case RelativeNextDate: {
            adt::DateTimeParts p = t;
            if (code == RelativePreviousYear) --p.year;
            if (code == RelativeNextYear) ++p.year;
            if (code == RelativePreviousDate) --p.day;
            if (code == RelativeNextDate) ++p.day;
            return adt::DateTime(p);
        }
        case RelativePreviousMonth: return incMonth(today, -1);
        case RelativeNextMonth: return incMonth(today, 1);
        case RelativeBeginOfCurrentYear: return beginOfYear(t.year);
        case RelativeEndOfCurrentYear: return endOfYear(t.year);
        case RelativeBeginOfPreviousYear: return beginOfYear(t.year - 1);
        case RelativeEndOfPreviousYear: return endOfYear(t.year - 1);
        case RelativeBeginOfNextYear: return beginOfYear(t.year + 1);
        case RelativeEndOfNextYear: return endOfYear(t.year + 1);
        case RelativeBeginOfCurrentMonth: return beginOfMonth(today);
        case RelativeEndOfCurrentMonth: return endOfMonth(today);
        case RelativeBeginOfPreviousMonth: return beginOfMonth(incMonth(today, -1));
        case RelativeEndOfPreviousMonth: return endOfMonth(incMonth(today, -1));
        case RelativeBeginOfNextMonth: return beginOfMonth(incMonth(today, 1));
        case RelativeEndOfNextMonth: return endOfMonth(incMonth(today, 1));
        case RelativeCurrentQuarter: return beginOfQuarter(today);
        case RelativePreviousQuarter: return beginOfQuarter(incMonth(today, -3));
        case RelativeNextQuarter: return beginOfQuarter(incMonth(today, 3));
        default: return today;
    }
}

adt::DateTime endOfDay(adt::DateTime v) {
    return adt::DateTime(v.Date() + kEndOfDayFraction);
}

adt::DateTime beginOfYear(adt::DateTime v) {
    return beginOfYear(partsOf(adt::DateTime(v.Date())).year);
}

adt::DateTime beginOfYear(int year) {
    return dateOf(year, 1, 1);
}

adt::DateTime endOfYear(adt::DateTime v) {
    return endOfYear(partsOf(v).year);
}

adt::DateTime endOfYear(int year) {
    return lastSecondOf(year, 12, 31);
}

adt::DateTime beginOfMonth(adt::DateTime v) {
    adt::DateTimeParts p = partsOf(v);
    return dateOf(p.year, p.month, 1);
}

adt::DateTime endOfMonth(adt::DateTime v) {
    adt::DateTimeParts p = partsOf(v);
    return lastSecondOf(p.year, p.month, adt::DaysInMonth(p.month, p.year));
}

adt::DateTime beginOfQuarter(adt::DateTime v) {
    adt::DateTimeParts p = partsOf(v);
    return dateOf(p.year, (p.month - 1) / 3 * 3 + 1, 1);
}

int yearOf(adt::DateTime v) {
    return partsOf(v).year;
}

int dayOfWeek(adt::DateTime v) {
    return adt::DayOfWeek(v.Date());
}

adt::DateTime incYear(adt::DateTime v, int n) {
    adt::DateTimeParts p = partsOf(v);
    p.year += n;
    return adt::DateTime(p);
}

adt::DateTime incMonth(adt::DateTime v, int n) {
    adt::DateTimeParts p = partsOf(v);
    p.year += n / 12;
    p.month += n % 12;
    if (p.month < 1 || p.month > 12) {
        p.year += n >= 0 ? 1 : -1;
        p.month += n >= 0 ? -12 : 12;
    }
    int length = adt::DaysInMonth(p.month, p.year);
    if (p.day > length) p.day = length;
    return adt::DateTime(p);
}

adt::DateTime incDay(adt::DateTime v, int n) {
    adt::DateTimeParts p = partsOf(v);
    p.day += n;
    return adt::DateTime(p);
}

adt::DateTime incHour(adt::DateTime v, int n) {
    adt::DateTimeParts p = partsOf(v);
    p.hour += n;
    return adt::DateTime(p);
}

adt::DateTime beginOfTenDays(adt::DateTime v) {
    adt::DateTimeParts p = partsOf(v);
    return dateOf(p.year, p.month, p.day <= 10 ? 1 : p.day <= 20 ? 11 : 21);
}

adt::DateTime endOfTenDays(adt::DateTime v) {
    adt::DateTimeParts p = partsOf(v);
    if (p.day > 20) return endOfMonth(v);
    return lastSecondOf(p.year, p.month, p.day <= 10 ? 10 : 20);
}

int daysInTenDays(adt::DateTime v) {
    adt::DateTimeParts p = partsOf(v);
    return p.day <= 20 ? 10 : adt::DaysInMonth(p.month, p.year) - 20;
}

adt::DateTime beginOfHalfYear(adt::DateTime v) {
    adt::DateTimeParts p = partsOf(v);
    return p.month <= 6 ? beginOfYear(v) : dateOf(p.year, 7, 1);
}

adt::DateTime endOfHalfYear(adt::DateTime v) {
    adt::DateTimeParts p = partsOf(v);
    return p.month <= 6 ? lastSecondOf(p.year, 6, 30) : endOfYear(v);
}

adt::DateTime clockChangeDate(const ClockChangeRule& rule, int year) {
    const int first = dateOf(year, rule.month, 1).Date();
    const int w = adt::DayOfWeek(first);
    const int base = w >= 5 ? first - w : first - w - 7;
    const double time = (rule.hour * 3600.0 + rule.minute * 60.0 + rule.second) / 86400.0;
    return adt::DateTime(base + 7 * rule.week + rule.dayOfWeek + time);
}

double periodBetween(adt::DateTime start, adt::DateTime end, const ClockChangeRule& spring,
                     const ClockChangeRule& autumn) {
    if (end < start) return 0;
    double span = end - start;
    if (span == 0 || end < kClockChangesFrom) return span;
    const double s = start > kClockChangesFrom ? start.Value() : kClockChangesFrom;
    const int lastYear = yearOf(end) + 1;
    for (int y = yearOf(s) - 1; y <= lastYear; ++y) {
        const double p = clockChangeDate(spring, y);
        if (p >= kClockChangesUntil) break;
        if (s < p && p < end) span = incHour(span, -1);
        const double q = clockChangeDate(autumn, y);
        if (q >= kClockChangesUntil) break;
        if (s < q && q < end) span = incHour(span, 1);
    }
    if (s < kLastClockChange && kLastClockChange < end) span = incHour(span, 1);
    return span;
}

void weekOfYear(adt::DateTime v, int& year, int& week) {
    const int d = v.Date();
    const int y = partsOf(v).year;
    const int first = dateOf(y, 1, 1).Date();
    const int w = adt::DayOfWeek(first);
    const int n = (w >= 5 ? w - 8 : w - 1) + (d - first + 1);
    if (n <= 0) {
        weekOfYear(adt::DateTime(first - 1), year, week);
        return;
    }
    year = y;
    week = (n + 6) / 7;
    if (week < 53) return;
    const bool leap = adt::IsLeapYear(y);
    const int shifted = leap ? w + 1 : w;
    if ((leap && w == 7) || shifted <= 3) {
        year = y + 1;
        week = 1;
    }
}

adt::DateTime dateFromText(const char* text) {
    double value = 0;
    return core::textToDateTime(text, value) ? adt::DateTime(value) : adt::DateTime(0);
}

void localTimeParts(adt::DateTimeParts* parts) {
    if (parts) core::localNow().Decode(*parts);
}

}  // namespace tools
