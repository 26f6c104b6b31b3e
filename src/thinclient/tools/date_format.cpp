#include "tools/date_format.h"

#include <cmath>
#include <cstring>

#include "tools/date_utils.h"

namespace tools {

const char* const kShortMonthNames[12] = {"янв", "фев", "мар", "апр", "май", "июн",
                                          "июл", "авг", "сен", "окт", "ноя", "дек"};
const char* const kWeekdayNames[7] = {"понедельник", "вторник", "среда",      "четверг",
                                      "пятница",     "суббота", "воскресенье"};
const char* const kShortWeekdayNames[7] = {"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};

namespace {

struct MonthNames {
    const char* nominative;
    const char* genitive;
};
constexpr MonthNames kMonthNames[12] = {
    {"Январь", "января"}, {"Февраль", "февраля"}, {"Март", "марта"},     {"Апрель", "апреля"},
    {"Май", "мая"},       {"Июнь", "июня"},       {"Июль", "июля"},       {"Август", "августа"},
    {"Сентябрь", "сентября"}, {"Октябрь", "октября"}, {"Ноябрь", "ноября"}, {"Декабрь", "декабря"},
};

// What a token writes, and what it does to the flag that makes "m" and
// "mm" read as minutes (set by a time token, cleared by a date token).
enum class Field { AmPm, AP, Nothing, Hour2, Hour, DateAndTime, MonthName, ShortMonth, MinuteOrMonth2,
                   MinuteOrMonth, Year4, Year2, LongDate, ShortDate, Weekday, ShortWeekday, Day2, Day,
                   Minute2, Minute, Second2, Second, Millisecond3, Millisecond, Time2, Time, Separator };
enum class AfterTime { Kept, Set, Cleared };

struct Token {
    const char* text;
    Field field;
    AfterTime effect;
};
// Matched in this order at each position.
constexpr Token kTokens[] = {
    {"am/pm", Field::AmPm, AfterTime::Kept},
    {"a/p", Field::AP, AfterTime::Kept},
    {"ampm", Field::Nothing, AfterTime::Kept},
    {"hh", Field::Hour2, AfterTime::Set},
    {"h", Field::Hour, AfterTime::Set},
    {"c", Field::DateAndTime, AfterTime::Kept},
    {"mmmm", Field::MonthName, AfterTime::Cleared},
    {"mmm", Field::ShortMonth, AfterTime::Cleared},
    {"mm", Field::MinuteOrMonth2, AfterTime::Kept},
    {"m", Field::MinuteOrMonth, AfterTime::Kept},
    {"yyyy", Field::Year4, AfterTime::Cleared},
    {"yy", Field::Year2, AfterTime::Cleared},
    {"dddddd", Field::LongDate, AfterTime::Cleared},
    {"ddddd", Field::ShortDate, AfterTime::Cleared},
    {"dddd", Field::Weekday, AfterTime::Cleared},
    {"ddd", Field::ShortWeekday, AfterTime::Cleared},
    {"dd", Field::Day2, AfterTime::Cleared},
    {"d", Field::Day, AfterTime::Cleared},
    {"nn", Field::Minute2, AfterTime::Set},
    {"n", Field::Minute, AfterTime::Set},
    {"ss", Field::Second2, AfterTime::Set},
    {"s", Field::Second, AfterTime::Set},
    {"zzz", Field::Millisecond3, AfterTime::Set},
    {"z", Field::Millisecond, AfterTime::Set},
    {"tt", Field::Time2, AfterTime::Set},
    {"t", Field::Time, AfterTime::Set},
    {"/", Field::Separator, AfterTime::Cleared},
};

void appendNumber(adt::StringBuffer& out, int value, int minDigits) {
    if (minDigits >= 3 && value >= 0 && value < 100) out.Append('0');
    if (minDigits >= 2 && value >= 0 && value < 10) out.Append('0');
    out.Append(value);
}

// The byte-wise A-Z lower-casing the tokens are matched in; same length.
adt::StringBuffer lowerCopy(adt::StringView pattern) {
    adt::StringBuffer lower(pattern);
    for (int i = 0; i < lower.Length(); ++i) {
        if (lower[i] >= 'A' && lower[i] <= 'Z') lower[i] = static_cast<char>(lower[i] - 'A' + 'a');
    }
    return lower;
}

bool contains(const adt::StringBuffer& text, const char* part) {
    return adt::StringView(text).Find(part) != nullptr;
}

// Bytes copied as one character: a whole UTF-8 sequence of 2 to 4 bytes
// (lead and continuation bytes in place), any other byte alone.
int characterLength(const char* p, const char* end) {
    const unsigned char lead = static_cast<unsigned char>(*p);
    const int n = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
    if (n == 1 || end - p < n) return 1;
    for (int i = 1; i < n; ++i) {
        if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) return 1;
    }
    return n;
}

}  // namespace

adt::LongString monthName(int month, bool nominative) {
    if (month < 1 || month > 12) return adt::LongString();
    const MonthNames& m = kMonthNames[month - 1];
    return adt::LongString(nominative ? m.nominative : m.genitive);
}

adt::LongString formatDateByPattern(adt::StringView pattern, adt::DateTime value) {
    adt::DateTimeParts p;
    value.Decode(p);
    const int weekday = dayOfWeek(value);
    const adt::StringBuffer lower = lowerCopy(pattern);
    const bool genitive = contains(lower, "dd") && contains(lower, "mmmm");
    const bool twelveHour = contains(lower, "am/pm") || contains(lower, "a/p") || contains(lower, "ampm");
    const int hour12 = p.hour == 0 ? 12 : p.hour > 12 ? p.hour - 12 : p.hour;
    const int shownHour = twelveHour ? hour12 : p.hour;
    const adt::LongString month = monthName(p.month, !genitive);
    bool afterTime = false;
    adt::StringBuffer out;
    const char* s = lower.c_str();
    const char* end = s + lower.Length();
    for (const char* q = s; q < end;) {
        const Token* token = nullptr;
        size_t length = 0;
        for (const Token& t : kTokens) {
            length = std::strlen(t.text);
            if (static_cast<size_t>(end - q) >= length && std::memcmp(q, t.text, length) == 0) {
                token = &t;
                break;
            }
        }
        if (!token) {
            const int n = characterLength(pattern.data() + (q - s), pattern.end());
            out.Append(pattern.data() + (q - s), n);
            q += n;
            continue;
        }
        q += length;
        switch (token->field) {
            case Field::AmPm: out.Append(p.hour < 12 ? "am" : "pm"); break;
            case Field::AP: out.Append(p.hour < 12 ? "a" : "p"); break;
            case Field::Nothing: break;
            case Field::Hour2: appendNumber(out, shownHour, 2); break;
            case Field::Hour: appendNumber(out, shownHour, 1); break;
            case Field::DateAndTime:
                appendNumber(out, p.day, 2);
                out.Append('.');
                appendNumber(out, p.month, 2);
                out.Append('.');
                appendNumber(out, p.year, 3);
                if (p.hour || p.minute || p.second || p.millisecond) {
                    out.Append(' ');
                    appendNumber(out, p.hour, 2);
                    out.Append(':');
                    appendNumber(out, p.minute, 2);
                }
                break;
            case Field::MonthName: out.Append(month); break;
            case Field::ShortMonth:
                if (p.month >= 1 && p.month <= 12) out.Append(kShortMonthNames[p.month - 1]);
                break;
            case Field::MinuteOrMonth2: appendNumber(out, afterTime ? p.minute : p.month, 2); break;
            case Field::MinuteOrMonth: appendNumber(out, afterTime ? p.minute : p.month, 1); break;
            case Field::Year4: appendNumber(out, p.year, 1); break;
            case Field::Year2: appendNumber(out, p.year % 100, 2); break;
            case Field::LongDate:
                appendNumber(out, p.day, 1);
                out.Append(' ').Append(month).Append(' ');
                appendNumber(out, p.year, 3);
                out.Append(" г.");
                break;
            case Field::ShortDate:
                appendNumber(out, p.day, 2);
                out.Append('.');
                appendNumber(out, p.month, 2);
                out.Append('.');
                appendNumber(out, p.year, 3);
                break;
            case Field::Weekday: out.Append(kWeekdayNames[weekday - 1]); break;
            case Field::ShortWeekday: out.Append(kShortWeekdayNames[weekday - 1]); break;
            case Field::Day2: appendNumber(out, p.day, 2); break;
            case Field::Day: appendNumber(out, p.day, 1); break;
            case Field::Minute2: appendNumber(out, p.minute, 2); break;
            case Field::Minute: appendNumber(out, p.minute, 1); break;
            case Field::Second2: appendNumber(out, p.second, 2); break;
            case Field::Second: appendNumber(out, p.second, 1); break;
            case Field::Millisecond3: appendNumber(out, p.millisecond, 3); break;
            case Field::Millisecond: appendNumber(out, p.millisecond, 1); break;
            case Field::Time2:
                appendNumber(out, p.hour, 2);
                out.Append(':');
                appendNumber(out, p.minute, 2);
                break;
            case Field::Time:
                appendNumber(out, p.hour, 1);
                out.Append(':');
                appendNumber(out, p.minute, 2);
                break;
            case Field::Separator: out.Append('.'); break;
        }
        if (token->effect == AfterTime::Set) afterTime = true;
        if (token->effect == AfterTime::Cleared) afterTime = false;
    }
    return adt::LongString(out);
}

adt::LongString formatTimeSpan(adt::StringView pattern, double span) {
    // Whole seconds toward zero, kept inside 32 bits so that no span is
    // undefined to convert.
    double seconds = std::trunc(span * 86400.0);
    if (!(seconds >= -2147483648.0)) seconds = -2147483648.0;
    if (seconds > 2147483647.0) seconds = 2147483647.0;
    int64_t left = static_cast<int32_t>(seconds);
    const adt::StringBuffer lower = lowerCopy(pattern);
    adt::StringBuffer out;
    const char* s = lower.c_str();
    const char* end = s + lower.Length();
    for (const char* q = s; q < end;) {
        int64_t unit = 0;
        switch (*q) {
            case 'd': unit = 86400; break;
            case 'h': unit = 3600; break;
            case 'm': unit = 60; break;
            case 's': unit = 1; break;
            default: break;
        }
        if (!unit) {
            const int n = characterLength(pattern.data() + (q - s), pattern.end());
            out.Append(pattern.data() + (q - s), n);
            q += n;
            continue;
        }
        int64_t n = left / unit;
        if (unit > 1) left -= n * unit;
        const bool twoDigits = q + 1 < end && q[1] == q[0];
        if (twoDigits && n >= 0 && n < 10) out.Append('0');
        out.Append(static_cast<long long>(n));
        q += twoDigits ? 2 : 1;
    }
    return adt::LongString(out);
}

}  // namespace tools
