#include "core/format_datetime.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "adt/adt_datetime.h"
#include "adt/adt_exception.h"
#include "core/core_consts.h"
#include "core/format_description.h"
#include "core/format_messages.h"
#include "core/local_clock.h"

namespace core {

using namespace format_messages;

struct DateTimeFormat::KindInfo {
    int32_t kind;
    const char* mask;
    const char* editTemplate;
    const char* inputMask;
    uint8_t editStyle;
    bool readOnly;
};

namespace {

constexpr double kMsPerDay = 86400000.0;
// Typed numbers stop growing here: far beyond every valid part, so a long
// run of digits is refused by the part's own check instead of wrapping.
constexpr int64_t kNumberCeiling = int64_t(1) << 40;
constexpr int kLastYear = 9999;

bool isDateOnly(int32_t kind) {
    switch (kind) {
        case DateTimeFormat::Date:
        case DateTimeFormat::MonthYear:
        case DateTimeFormat::Year:
        case DateTimeFormat::Day:
        case DateTimeFormat::DayMonth:
        case DateTimeFormat::YearMonthDay:
        case DateTimeFormat::Month:
            return true;
        default:
            return false;
    }
}

bool isTimeOnly(int32_t kind) {
    return kind == DateTimeFormat::HourMinute || kind == DateTimeFormat::Time || kind == DateTimeFormat::Hour;
}

// Appends digits of a text being built in a fixed buffer.
class TextOut {
public:
    void two(int n) {
        if (n < 0 || n > 99) {
            number(n);
            return;
        }
        _p[_n++] = static_cast<char>('0' + n / 10);
        _p[_n++] = static_cast<char>('0' + n % 10);
    }
    void number(int64_t n) {
        char tmp[24];
        int k = 0;
        uint64_t u = n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n);
        do {
            tmp[k++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u);
        if (n < 0) _p[_n++] = '-';
        while (k) _p[_n++] = tmp[--k];
    }
    void text(const char* s) {
        while (*s) _p[_n++] = *s++;
    }
    void ch(char c) { _p[_n++] = c; }
    adt::LongString result() const { return adt::LongString(_p, _n); }

private:
    char _p[96];
    int _n = 0;
};

double combine(int64_t day, double fraction) {
    return day < 0 ? static_cast<double>(day) - fraction : static_cast<double>(day) + fraction;
}

double timeFraction(int64_t hour, int64_t minute, int64_t second) {
    return static_cast<double>((hour * 3600 + minute * 60 + second) * 1000) / kMsPerDay;
}

void addDigit(int64_t& number, char c) {
    number = number * 10 + (c - '0');
    if (number > kNumberCeiling) number = kNumberCeiling;
}

// Up to three dot-separated numbers of a typed date.
struct DateNumbers {
    int64_t number[3] = {0, 0, 0};
    bool given[3] = {false, false, false};
    int digits[3] = {0, 0, 0};
    bool anyDigit = false;
};

// Walks the date; the text after the blank (or the third point) that ends
// it is the time text, when the caller wants one.
void scanDate(const char* text, DateNumbers& date, const char** timeText) {
    int index = 0;
    const char* p = text;
    for (; *p; ++p) {
        char c = *p;
        if (c >= '0' && c <= '9') {
            addDigit(date.number[index], c);
            date.given[index] = true;
            ++date.digits[index];
            date.anyDigit = true;
        } else if (c == '.') {
            if (++index == 3) {
                ++p;
                break;
            }
        } else if (c == ' ' && date.digits[index] > 0) {
            ++p;
            break;
        }
        // Anything else, multi-byte characters included, is passed over.
    }
    if (timeText) *timeText = p;
}

struct TimeNumbers {
    int64_t hour = 0;
    int64_t minute = 0;
    int64_t second = 0;
    bool anyDigit = false;
};

void scanTime(const char* text, TimeNumbers& time) {
    int64_t number[3] = {0, 0, 0};
    int index = 0;
    for (const char* p = text; *p; ++p) {
        char c = *p;
        if (c >= '0' && c <= '9') {
            addDigit(number[index], c);
            time.anyDigit = true;
        } else if (c == ':') {
            if (++index == 3) break;
        }
    }
    if (!time.anyDigit) return;
    time.hour = number[0];
    time.minute = index >= 1 ? number[1] : 0;
    time.second = index >= 2 ? number[2] : 0;
    if (time.hour > 23) throw adt::Exception(kBadHours);
    if (time.minute > 59) throw adt::Exception(kBadMinutes);
    if (time.second > 59) throw adt::Exception(kBadSeconds);
}

// The typed numbers as day, month and year, completed from today.
void completeDate(int32_t kind, const DateNumbers& date, adt::DateTimeParts& parts) {
    auto typed = [&](int i) { return date.given[i] ? date.number[i] : int64_t(-1); };
    int64_t day = 1, month = 1, year = 0;
    int yearDigits = 0;
    switch (kind) {
        case DateTimeFormat::MonthYear:
            month = typed(0);
            year = typed(1);
            yearDigits = date.digits[1];
            break;
        case DateTimeFormat::Year:
            year = typed(0);
            yearDigits = date.digits[0];
            break;
        case DateTimeFormat::YearMonthDay:
            year = typed(0);
            yearDigits = date.digits[0];
            month = typed(1);
            day = typed(2);
            break;
        case DateTimeFormat::Month:
            month = typed(0);
            break;
        default:
            day = typed(0);
            month = typed(1);
            year = typed(2);
            yearDigits = date.digits[2];
            break;
    }
    adt::DateTimeParts today;
    localNow().Decode(today);
    if (year >= 1 && year <= 99 && yearDigits <= 2) {
        // The current century, unless the previous one is strictly closer.
        int64_t candidate = today.year / 100 * 100 + year;
        int64_t previous = candidate - 100;
        if (std::llabs(today.year - previous) < std::llabs(today.year - candidate)) candidate = previous;
        year = candidate;
    } else if (year < 1) {
        year = today.year;
    }
    if (month < 1) month = today.month;
    if (day < 1) day = today.day;
    if (month > 12) throw adt::Exception(kBadMonth);
    if (year > kLastYear) throw adt::Exception(kBadYear);
    if (day > adt::DaysInMonth(static_cast<int>(month), static_cast<int>(year))) throw adt::Exception(kBadDays);
    parts.day = static_cast<int32_t>(day);
    parts.month = static_cast<int32_t>(month);
    parts.year = static_cast<int32_t>(year);
}

// The masks are the users' own words; in 410 the seconds are Latin "CC".
constexpr DateTimeFormat::KindInfo kKinds[] = {
    {401, "ДД.ММ.ГГГГ", "__.__.____", "00.00.0000", 2, false},
    {402, "ММ.ГГГГ", "__.____", "00.0000", 2, false},
    {403, "ГГГГ", "____", "0000", 3, false},
    {404, "ЧЧ:ММ", "__:__", "00:00", 3, false},
    {405, "ЧЧ:ММ:СС", "__:__:__", "00:00:00", 3, false},
    {406, "ДД.ММ.ГГГГ ЧЧ:ММ", "__.__.____ __:__", "00.00.0000 00:00", 2, false},
    {407, "ЧЧ", "__", "00", 3, false},
    {408, "ДД", "__", "00", 2, false},
    {409, "ДД.ММ", "__.__", "00.00", 2, false},
    {410, "ДД.ММ.ГГГГ ЧЧ:ММ:CC", "__.__.____ __:__:__", "00.00.0000 00:00:00", 2, false},
    {411, "КВАРТАЛ.ГГГГ", "", "", 2, true},
    {412, "ГГГГ.ММ.ДД", "", "", 2, false},
    {413, "ММ", "", "", 2, false},
    {451, "ДД МЕСЯЦ ГГГГ", "", "", 2, true},
    {452, "МЕСЯЦ ГГГГ", "", "", 2, true},
    {453, "ДД МЕСЯЦ", "", "", 2, true},
    {454, "МЕСЯЦ", "", "", 2, true},
    {455, "ДЕКАДА:МЕСЯЦ", "", "", 2, true},
    {456, "ПОЛУГОДИЕ:ГГГГ", "", "", 2, true},
    {457, "ДЕКАДА", "", "", 2, true},
    {458, "КВАРТАЛ", "", "", 2, true},
    {459, "ПОЛУГОДИЕ", "", "", 2, true},
};

constexpr const char* kMonthNames[12][3] = {
    {"январь", "января", "январе"},       {"февраль", "февраля", "феврале"}, {"март", "марта", "марте"},
    {"апрель", "апреля", "апреле"},       {"май", "мая", "мае"},             {"июнь", "июня", "июне"},
    {"июль", "июля", "июле"},             {"август", "августа", "августе"},  {"сентябрь", "сентября", "сентябре"},
    {"октябрь", "октября", "октябре"},    {"ноябрь", "ноября", "ноябре"},    {"декабрь", "декабря", "декабре"},
};

}  // namespace

const DateTimeFormat::KindInfo* DateTimeFormat::info() const {
    if (_type >= 401 && _type <= 413) return &kKinds[_type - 401];
    if (_type >= 451 && _type <= 459) return &kKinds[13 + _type - 451];
    return nullptr;
}

void DateTimeFormat::readDescription(const void* data, uint32_t size) {
    static const DescriptionField<DateTimeFormat> kDescription[] = {
        {52, DescriptionItem::SetNumber, nullptr, &DateTimeFormat::_monthForm, nullptr, Genitive},
        {65, DescriptionItem::SetNumber, nullptr, &DateTimeFormat::_monthForm, nullptr, Prepositional},
        {66, DescriptionItem::SetFlag, &DateTimeFormat::_noYearSuffix},
        {67, DescriptionItem::ClearFlag, &DateTimeFormat::_padMonth},
    };
    core::readDescription(*this, kDescription, data, size);
}

const char* DateTimeFormat::monthName(int month, int form) {
    if (month < 1 || month > 12 || form < 0 || form > 2) return "";
    return kMonthNames[month - 1][form];
}

const char* DateTimeFormat::quarterName(int month) {
    static const char* const kNames[4] = {"I кв.", "II кв.", "III кв.", "IV кв."};
    if (month < 1 || month > 12) return "";
    return kNames[(month - 1) / 3];
}

const char* DateTimeFormat::decadeName(int day) {
    if (day < 1) return "";
    if (day <= 10) return "I декада";
    if (day <= 20) return "II декада";
    return "III декада";
}

const char* DateTimeFormat::halfYearName(int month) {
    if (month < 1 || month > 12) return "";
    return month <= 6 ? "I полугодие" : "II полугодие";
}

uint8_t DateTimeFormat::editStyle() const {
    const KindInfo* k = info();
    return k ? k->editStyle : 0;
}

bool DateTimeFormat::isReadOnly() const {
    const KindInfo* k = info();
    return k && k->readOnly;
}

const char* DateTimeFormat::mask() const {
    const KindInfo* k = info();
    return k ? k->mask : "";
}

const char* DateTimeFormat::editTemplate() const {
    const KindInfo* k = info();
    return k ? k->editTemplate : "";
}

const char* DateTimeFormat::inputMask() const {
    const KindInfo* k = info();
    return k ? k->inputMask : "";
}

adt::LongString DateTimeFormat::formatNumber(double value) {
    // Not a point in time at all: nothing to show.
    if (!std::isfinite(value)) return adt::LongString();
    if (isDateOnly(_type) && std::fabs(value) < 1) return adt::LongString();
    adt::DateTimeParts t;
    adt::DateTime(value).Decode(t);
    TextOut out;
    switch (_type) {
        case Date:
            out.two(t.day), out.ch('.'), out.two(t.month), out.ch('.'), out.number(t.year);
            break;
        case MonthYear:
            out.two(t.month), out.ch('.'), out.number(t.year);
            break;
        case Year:
            out.number(t.year);
            break;
        case HourMinute:
            out.two(t.hour), out.ch(':'), out.two(t.minute);
            break;
        case Time:
            out.two(t.hour), out.ch(':'), out.two(t.minute), out.ch(':'), out.two(t.second);
            break;
        case DateHourMinute:
            out.two(t.day), out.ch('.'), out.two(t.month), out.ch('.'), out.number(t.year);
            out.ch(' '), out.two(t.hour), out.ch(':'), out.two(t.minute);
            break;
        case Hour:
            out.two(t.hour);
            break;
        case Day:
            out.two(t.day);
            break;
        case DayMonth:
            out.two(t.day), out.ch('.'), out.two(t.month);
            break;
        case DateTime:
            out.two(t.day), out.ch('.'), out.two(t.month), out.ch('.'), out.number(t.year);
            out.ch(' '), out.two(t.hour), out.ch(':'), out.two(t.minute), out.ch(':'), out.two(t.second);
            break;
        case QuarterYear:
            out.text(quarterName(t.month)), out.ch(' '), out.number(t.year);
            break;
        case YearMonthDay:
            out.number(t.year), out.ch('.'), out.two(t.month), out.ch('.'), out.two(t.day);
            break;
        case Month:
            if (_padMonth)
                out.two(t.month);
            else
                out.number(t.month);
            break;
        case DayMonthNameYear:
            out.number(t.day), out.ch(' '), out.text(monthName(t.month, Genitive)), out.ch(' '), out.number(t.year);
            if (!_noYearSuffix) out.text(" г.");
            break;
        case MonthNameYear:
            out.text(monthName(t.month, _monthForm)), out.ch(' '), out.number(t.year);
            break;
        case DayMonthName:
            out.number(t.day), out.ch(' '), out.text(monthName(t.month, Genitive));
            break;
        case MonthName:
            out.text(monthName(t.month, _monthForm));
            break;
        case DecadeMonth:
            out.text(decadeName(t.day)), out.text(": "), out.text(monthName(t.month, _monthForm));
            break;
        case HalfYearYear:
            out.text(halfYearName(t.month)), out.text(": "), out.number(t.year);
            break;
        case Decade:
            out.text(decadeName(t.day));
            break;
        case Quarter:
            out.text(quarterName(t.month));
            break;
        case HalfYear:
            out.text(halfYearName(t.month));
            break;
        default:
            break;
    }
    return out.result();
}

double DateTimeFormat::parseValue(const char* text, double base) const {
    if (isDateOnly(_type)) {
        DateNumbers date;
        scanDate(text, date, nullptr);
        if (!date.anyDigit) return NAN;
        adt::DateTimeParts parts;
        if (base != 0) {
            adt::DateTime(base).Decode(parts);
            parts.millisecond = 0;
        }
        completeDate(_type, date, parts);
        return adt::DateTime(parts).Value();
    }
    if (isTimeOnly(_type)) {
        TimeNumbers time;
        scanTime(text, time);
        if (!time.anyDigit) return NAN;
        adt::DateTimeParts parts;
        if (base != 0) {
            adt::DateTime(base).Decode(parts);
        } else {
            parts.day = 30;
            parts.month = 12;
            parts.year = 1899;
        }
        parts.hour = static_cast<int32_t>(time.hour);
        parts.minute = static_cast<int32_t>(time.minute);
        parts.second = static_cast<int32_t>(time.second);
        parts.millisecond = 0;
        return adt::DateTime(parts).Value();
    }
    DateNumbers date;
    const char* timeText = nullptr;
    scanDate(text, date, &timeText);
    TimeNumbers time;
    scanTime(timeText, time);
    if (!date.anyDigit && !time.anyDigit) return NAN;
    adt::DateTimeParts parts;
    completeDate(_type, date, parts);
    return combine(adt::EncodeDate(parts), timeFraction(time.hour, time.minute, time.second));
}

void DateTimeFormat::parse(const adt::LongString& text, FormatValue& value) {
    if (isReadOnly()) throw adt::Exception(kNotEditable);
    if (text.IsEmpty() || text == getString(String::Omitted)) {
        value.kind = FormatValue::Empty;
        return;
    }
    double base = value.realValue;
    value.realValue = 0;
    double v = parseValue(text.c_str(), base);
    if (std::isnan(v)) {
        value.kind = FormatValue::Empty;
        return;
    }
    value.kind = FormatValue::DateTime;
    value.realValue = v;
}

void DateTimeFormat::storeText(const adt::LongString& text, adt::SharedPtr<FieldRow> row, int field) {
    if (isReadOnly()) throw adt::Exception(kNotEditable);
    if (text.IsEmpty() || text == getString(String::Omitted)) {
        row->setNull(field);
        return;
    }
    FormatValue value;
    // Dates keep the field's time and times its date; 406 and 410 carry both.
    bool keepsField = _type >= 401 && _type <= 413 && _type != DateHourMinute && _type != DateTime &&
                      _type != QuarterYear;
    if (keepsField) value.realValue = row->getDouble(field);
    parse(text, value);
    if (value.kind == FormatValue::Empty)
        row->setNull(field);
    else if (value.kind == FormatValue::DateTime)
        row->setDouble(field, value.realValue);
}

void DateTimeFormat::normalize(adt::LongString& text) {
    try {
        FormatValue value;
        parse(text, value);
        if (value.kind == FormatValue::DateTime) text = formatNumber(value.realValue);
    } catch (const adt::Exception&) {
        // The text stays as typed; storing it reports the fault.
    }
}

double DateTimeFormat::step(double value, int position, int direction) const {
    adt::DateTime when(value);
    adt::DateTimeParts t;
    when.Decode(t);
    int64_t day = when.Date();
    auto wrap = [direction](int32_t& part, int32_t top) {
        if (direction > 0)
            part = part >= top ? 0 : part + 1;
        else
            part = part <= 0 ? top : part - 1;
    };
    switch (_type) {
        case Year:
            if (direction > 0 && t.year < kLastYear) ++t.year;
            if (direction < 0 && t.year > 1) --t.year;
            day = adt::EncodeDate(t);
            break;
        case HourMinute:
            t.second = 0;
            if (position < 3)
                wrap(t.hour, 23);
            else
                wrap(t.minute, 59);
            break;
        case Time:
            if (position >= 6)
                wrap(t.second, 59);
            else if (position < 3)
                wrap(t.hour, 23);
            else
                wrap(t.minute, 59);
            break;
        case Hour:
            t.minute = 0;
            t.second = 0;
            wrap(t.hour, 23);
            break;
        default:
            break;
    }
    return combine(day, timeFraction(t.hour, t.minute, t.second));
}

}  // namespace core
