// Points in time as one double: days since 1899-12-30 00:00 plus the
// fraction of the day. Before that day the fraction counts backwards, so
// -1.25 is 1899-12-29 06:00. The calendar is the proleptic Gregorian one.
#pragma once

#include <cstdint>

namespace adt {

struct DateTimeParts {
    int32_t millisecond = 0;  // 0..999
    int32_t second = 0;       // 0..59
    int32_t minute = 0;       // 0..59
    int32_t hour = 0;         // 0..23
    int32_t day = 0;          // 1..31
    int32_t month = 0;        // 1..12
    int32_t year = 0;
};

// Day numbers: 0 = 1899-12-30, 2 = 1900-01-01, -693593 = 0001-01-01.
constexpr int kFirstDayNumber = -693593;
constexpr int kLastDayNumber = 2146790053;

bool IsLeapYear(int year);
// 0 for a month outside 1..12.
int DaysInMonth(int month, int year);
// Day number of the date in parts; time fields are ignored, the day is not
// checked against the month and a month outside 1..12 counts as 0.
int EncodeDate(const DateTimeParts& parts);
// Clears parts, then fills year, month and day; outside the supported
// range every field stays 0.
void DecodeDate(int dayNumber, DateTimeParts& parts);
// 1 = Monday .. 7 = Sunday.
int DayOfWeek(int dayNumber);

class DateTime {
public:
    DateTime() = default;
    DateTime(double value) : _value(value) {}
    // Fields out of range carry over: hour 24 is the next day.
    explicit DateTime(const DateTimeParts& parts);

    operator double() const { return _value; }
    double Value() const { return _value; }

    // Whole day number; a time within half a millisecond of midnight counts
    // as the next day. 0 for a value that is no day number at all (NaN,
    // infinite or beyond the 32-bit range).
    int Date() const;
    // Time rounded to whole milliseconds; a time that rounds to a whole day
    // moves to 00:00 of the next day.
    void Decode(DateTimeParts& parts) const;
    // The current local date and time, to the millisecond.
    void SetNow();

    static DateTime Now() {
        DateTime t;
        t.SetNow();
        return t;
    }

private:
    double _value = 0;
};

// The current local time as fields.
void GetLocalTimeParts(DateTimeParts& parts);

}  // namespace adt
