#include "core/format_interval.h"

#include <cmath>

#include "adt/adt_datetime.h"
#include "adt/adt_exception.h"
#include "core/core_consts.h"
#include "core/format_description.h"
#include "core/format_messages.h"

namespace core {

using namespace format_messages;

namespace {

constexpr int kMaxNumbers = 5;

// Builds a text in a fixed buffer.
class IntervalTextOut {
public:
    void number(int64_t n, bool group) {
        char tmp[24];
        int k = 0;
        uint64_t u = static_cast<uint64_t>(n);
        do {
            tmp[k++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u);
        for (int i = k; i > 0; --i) {
            _p[_n++] = tmp[i - 1];
            if (group && i > 1 && (i - 1) % 3 == 0) _p[_n++] = ' ';
        }
    }
    void padded(int64_t n, int width) {
        char tmp[24];
        int k = 0;
        uint64_t u = static_cast<uint64_t>(n);
        do {
            tmp[k++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u);
        for (; k < width; ++k) tmp[k] = '0';
        while (k) _p[_n++] = tmp[--k];
    }
    void ch(char c) { _p[_n++] = c; }
    void insertMinus() {
        for (int i = _n; i > 0; --i) _p[i] = _p[i - 1];
        _p[0] = '-';
        ++_n;
    }
    adt::LongString result() const { return adt::LongString(_p, _n); }

private:
    char _p[96];
    int _n = 0;
};

// Masks of 501..510; in the last four the minutes' "MM" is Latin.
const char* const kMasks[10] = {
    "ЧЧЧ:ММ:СС", "МММ:СС",           "ССС",          "ЧЧЧ:ММ",    "МММ",
    "ЧЧЧ",       "ГГГГ:ДДД:ЧЧ:MM:СС", "ДДД:ЧЧ:MM:СС", "ДДД:ЧЧ:MM", "ДДД:ЧЧ",
};

}  // namespace

IntervalFormat::IntervalFormat(int32_t type, const void* data, uint32_t size)
    : BaseFormat(type, field_type::kInterval) {
    static const DescriptionField<IntervalFormat> kDescription[] = {
        {51, DescriptionItem::SetFlag, &IntervalFormat::_groupDigits},
        {73, DescriptionItem::Int32, nullptr, &IntervalFormat::_option},
    };
    readDescription(*this, kDescription, data, size);
}

const char* IntervalFormat::mask() const {
    if (_type < HoursMinutesSeconds || _type > DaysHours) return "";
    return kMasks[_type - HoursMinutesSeconds];
}

bool IntervalFormat::acceptsSeparators() const {
    switch (_type) {
        case HoursMinutesSeconds:
        case MinutesSeconds:
        case HoursMinutes:
        case YearsToSeconds:
        case DaysToSeconds:
        case DaysToMinutes:
        case DaysHours:
            return true;
        default:
            return false;
    }
}

bool IntervalFormat::isSeparator(uint32_t c) const {
    return acceptsSeparators() && (c == ',' || c == '.' || c == ':' || c == ';');
}

adt::LongString IntervalFormat::formatNumber(double value) {
    bool negative = value < 0;
    adt::DateTime span(std::fabs(value));
    int64_t days = span.Date();
    adt::DateTimeParts t;
    span.Decode(t);
    int64_t totalHours = days * 24 + t.hour;
    int64_t totalMinutes = totalHours * 60 + t.minute;
    IntervalTextOut out;
    bool shownZero;
    switch (_type) {
        case HoursMinutesSeconds:
            out.number(totalHours, false), out.ch(':'), out.padded(t.minute, 2), out.ch(':'), out.padded(t.second, 2);
            shownZero = totalMinutes == 0 && t.second == 0;
            break;
        case MinutesSeconds:
            out.number(totalMinutes, false), out.ch(':'), out.padded(t.second, 2);
            shownZero = totalMinutes == 0 && t.second == 0;
            break;
        case Seconds:
            out.number(totalMinutes * 60 + t.second, _groupDigits);
            shownZero = totalMinutes == 0 && t.second == 0;
            break;
        case HoursMinutes:
            out.number(totalHours, false), out.ch(':'), out.padded(t.minute, 2);
            shownZero = totalMinutes == 0;
            break;
        case Minutes:
            out.number(totalMinutes, _groupDigits);
            shownZero = totalMinutes == 0;
            break;
        case Hours:
            out.number(totalHours, _groupDigits);
            shownZero = totalHours == 0;
            break;
        case YearsToSeconds:
            out.number(days / 365, false), out.ch(':'), out.padded(days % 365, 3), out.ch(':');
            out.padded(t.hour, 2), out.ch(':'), out.padded(t.minute, 2), out.ch(':'), out.padded(t.second, 2);
            shownZero = totalMinutes == 0 && t.second == 0;
            break;
        case DaysToSeconds:
            out.number(days, false), out.ch(':'), out.padded(t.hour, 2), out.ch(':'), out.padded(t.minute, 2);
            out.ch(':'), out.padded(t.second, 2);
            shownZero = totalMinutes == 0 && t.second == 0;
            break;
        case DaysToMinutes:
            out.number(days, false), out.ch(':'), out.padded(t.hour, 2), out.ch(':'), out.padded(t.minute, 2);
            shownZero = totalMinutes == 0;
            break;
        case DaysHours:
            out.number(days, false), out.ch(':'), out.padded(t.hour, 2);
            shownZero = totalHours == 0;
            break;
        default:
            return adt::LongString();
    }
    if (negative && !shownZero) out.insertMinus();
    return out.result();
}

void IntervalFormat::parse(const adt::LongString& text, FormatValue& value) {
    if (text.IsEmpty() || text == getString(String::Omitted)) {
        value.kind = FormatValue::Empty;
        return;
    }
    int64_t n[kMaxNumbers] = {0, 0, 0, 0, 0};
    int index = 0;
    bool anyDigit = false;
    const bool separators = acceptsSeparators();
    for (const char* p = text.c_str(); *p; ++p) {
        char c = *p;
        if (c >= '0' && c <= '9') {
            n[index] = n[index] * 10 + (c - '0');
            // The parts are 32-bit numbers: a longer one is refused, never wrapped.
            if (n[index] > INT32_MAX) throw adt::Exception(kTypeMismatch);
            anyDigit = true;
        } else if (separators && (c == ',' || c == '.' || c == ':' || c == ';')) {
            if (++index == kMaxNumbers) break;
        }
        // Anything else, multi-byte characters included, is passed over.
    }
    if (!anyDigit) {
        value.kind = FormatValue::Empty;
        return;
    }
    int64_t years = 0, days = 0, hours = 0, minutes = 0, seconds = 0;
    auto splitHours = [&](int64_t total) {
        days = total / 24;
        hours = total % 24;
    };
    auto splitMinutes = [&](int64_t total) {
        days = total / 1440;
        hours = total / 60 % 24;
        minutes = total % 60;
    };
    switch (_type) {
        case HoursMinutesSeconds:
            splitHours(n[0]);
            minutes = n[1];
            seconds = n[2];
            break;
        case MinutesSeconds:
            if (index >= 2) throw adt::Exception(kNoHoursInput);
            splitMinutes(n[0]);
            seconds = n[1];
            break;
        case Seconds:
            days = n[0] / 86400;
            hours = n[0] / 3600 % 24;
            minutes = n[0] / 60 % 60;
            seconds = n[0] % 60;
            break;
        case HoursMinutes:
            if (index >= 2) throw adt::Exception(kNoSecondsInput);
            splitHours(n[0]);
            minutes = n[1];
            break;
        case Minutes:
            splitMinutes(n[0]);
            break;
        case Hours:
            splitHours(n[0]);
            break;
        case YearsToSeconds:
            years = n[0];
            days = n[1];
            hours = n[2];
            minutes = n[3];
            seconds = n[4];
            if (days > 365) throw adt::Exception(kBadDays);
            if (years > 9999) throw adt::Exception(kBadYears);
            break;
        case DaysToSeconds:
            days = n[0];
            hours = n[1];
            minutes = n[2];
            seconds = n[3];
            break;
        case DaysToMinutes:
            days = n[0];
            hours = n[1];
            minutes = n[2];
            break;
        case DaysHours:
            days = n[0];
            hours = n[1];
            break;
        default:
            break;
    }
    if (hours > 23) throw adt::Exception(kBadHours);
    if (minutes > 59) throw adt::Exception(kBadMinutes);
    if (seconds > 59) throw adt::Exception(kBadSeconds);
    value.kind = FormatValue::Real;
    value.realValue = static_cast<double>(seconds + minutes * 60 + hours * 3600) / 86400.0 +
                      static_cast<double>(days) + static_cast<double>(years * 365);
}

void IntervalFormat::storeText(const adt::LongString& text, adt::SharedPtr<FieldRow> row, int field) {
    FormatValue value;
    parse(text, value);
    if (value.kind == FormatValue::Empty)
        row->setNull(field);
    else
        row->setDouble(field, value.realValue);
}

void IntervalFormat::normalize(adt::LongString& text) {
    try {
        FormatValue value;
        parse(text, value);
        if (value.kind == FormatValue::Real) text = formatNumber(value.realValue);
    } catch (const adt::Exception&) {
        // The text stays as typed; storing it reports the fault.
    }
}

}  // namespace core
