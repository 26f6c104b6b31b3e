#include "adt/adt_datetime.h"

#include <time.h>

#include <cmath>

namespace adt {

namespace {

constexpr int kDaysPerMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr double kMsPerDay = 86400000.0;
// Days from 0001-01-01 to 1899-12-30.
constexpr int kDaysTo18991230 = 693593;

// The whole and millisecond parts of a value; false when the value holds
// no day number representable as int.
bool splitValue(double value, int& whole, int64_t& ms) {
    if (!(std::fabs(value) < 2147483647.0)) return false;
    double i = std::trunc(value);
    whole = static_cast<int>(i);
    ms = static_cast<int64_t>(std::fabs(value - i) * kMsPerDay + 0.5);
    return true;
}

double combine(int day, double fraction) {
    return day < 0 ? day - fraction : day + fraction;
}

}  // namespace

bool IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int month, int year) {
    if (month < 1 || month > 12) return 0;
    int n = kDaysPerMonth[month - 1];
    if (month == 2 && IsLeapYear(year)) ++n;
    return n;
}

int EncodeDate(const DateTimeParts& parts) {
    int m = parts.month >= 1 && parts.month <= 12 ? parts.month : 0;
    // 64-bit so that absurd years wrap instead of overflowing.
    int64_t y = static_cast<int64_t>(parts.year) - 1;
    int64_t days = (m ? kDaysBeforeMonth[m - 1] : 0) + y * 365 + y / 4 - y / 100 + y / 400 + parts.day -
                   (kDaysTo18991230 + 1);
    if (m >= 3 && IsLeapYear(parts.year)) ++days;
    return static_cast<int>(days);
}

void DecodeDate(int dayNumber, DateTimeParts& parts) {
    parts = DateTimeParts{};
    if (dayNumber < kFirstDayNumber || dayNumber > kLastDayNumber) return;
    int t = dayNumber + kDaysTo18991230;
    int year = 1;
    year += t / 146097 * 400;
    t %= 146097;
    int centuries = t / 36524;
    if (centuries == 4) centuries = 3;  // last day of a 400-year cycle
    year += centuries * 100;
    t -= centuries * 36524;
    year += t / 1461 * 4;
    t %= 1461;
    int years = t / 365;
    if (years == 4) years = 3;  // last day of a leap 4-year cycle
    year += years;
    t -= years * 365;
    int month = 1;
    for (;;) {
        int len = DaysInMonth(month, year);
        if (t < len) break;
        t -= len;
        ++month;
    }
    parts.year = year;
    parts.month = month;
    parts.day = t + 1;
}

int DayOfWeek(int dayNumber) {
    int64_t a = static_cast<int64_t>(dayNumber) - 2;
    if (a >= 0) return static_cast<int>(a % 7) + 1;
    return 7 - static_cast<int>((-a - 1) % 7);
}

DateTime::DateTime(const DateTimeParts& parts) {
    int d = EncodeDate(parts);
    double f = (parts.hour * 3600000.0 + parts.minute * 60000.0 + parts.second * 1000.0 + parts.millisecond) /
               kMsPerDay;
    _value = combine(d, f);
}

int DateTime::Date() const {
    int whole;
    int64_t ms;
    if (!splitValue(_value, whole, ms)) return 0;
    return ms > 86399999 ? whole + 1 : whole;
}

void DateTime::Decode(DateTimeParts& parts) const {
    int whole;
    int64_t ms;
    if (!splitValue(_value, whole, ms)) {
        parts = DateTimeParts{};
        return;
    }
    if (ms < 86400000) {
        DecodeDate(whole, parts);
        int t = static_cast<int>(ms);
        parts.hour = t / 3600000;
        parts.minute = t / 60000 - parts.hour * 60;
        parts.second = t % 60000 / 1000;
        parts.millisecond = t % 1000;
    } else {
        DecodeDate(whole + 1, parts);
    }
}

void GetLocalTimeParts(DateTimeParts& parts) {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local;
    localtime_r(&ts.tv_sec, &local);
    parts.year = local.tm_year + 1900;
    parts.month = local.tm_mon + 1;
    parts.day = local.tm_mday;
    parts.hour = local.tm_hour;
    parts.minute = local.tm_min;
    // A leap second reads as the last second of its minute.
    parts.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    parts.millisecond = static_cast<int>(ts.tv_nsec / 1000000);
}

void DateTime::SetNow() {
    DateTimeParts parts;
    GetLocalTimeParts(parts);
    *this = DateTime(parts);
}

}  // namespace adt
