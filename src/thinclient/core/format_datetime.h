// The date-time format: day numbers (days since 30.12.1899, the time as the
// fraction) shown in one of twenty-two fixed patterns, from numeric dates
// and times to quarters, decades, half-years and Russian month names, and
// typed dates and times read back with today's date filling what is left
// out. "Today" comes from the program's local clock (core::localNow).
#pragma once

#include <cstdint>

#include "core/value_format.h"

namespace core {

// Format type codes 401..413 (editable) and 451..459 (display only).
class DateTimeFormat : public BaseFormat {
public:
    enum Kind : int32_t {
        Date = 401,              // ДД.ММ.ГГГГ
        MonthYear = 402,         // ММ.ГГГГ
        Year = 403,              // ГГГГ
        HourMinute = 404,        // ЧЧ:ММ
        Time = 405,              // ЧЧ:ММ:СС
        DateHourMinute = 406,    // ДД.ММ.ГГГГ ЧЧ:ММ
        Hour = 407,              // ЧЧ
        Day = 408,               // ДД
        DayMonth = 409,          // ДД.ММ
        DateTime = 410,          // ДД.ММ.ГГГГ ЧЧ:ММ:CC
        QuarterYear = 411,       // КВАРТАЛ.ГГГГ
        YearMonthDay = 412,      // ГГГГ.ММ.ДД
        Month = 413,             // ММ
        DayMonthNameYear = 451,  // ДД МЕСЯЦ ГГГГ
        MonthNameYear = 452,     // МЕСЯЦ ГГГГ
        DayMonthName = 453,      // ДД МЕСЯЦ
        MonthName = 454,         // МЕСЯЦ
        DecadeMonth = 455,       // ДЕКАДА:МЕСЯЦ
        HalfYearYear = 456,      // ПОЛУГОДИЕ:ГГГГ
        Decade = 457,            // ДЕКАДА
        Quarter = 458,           // КВАРТАЛ
        HalfYear = 459,          // ПОЛУГОДИЕ
    };
    // Grammatical forms of month names.
    enum MonthForm : int32_t { Nominative = 0, Genitive = 1, Prepositional = 2 };

    explicit DateTimeFormat(int32_t type) : BaseFormat(type, field_type::kDateTime) {}

    // Reads the flags of a description (tags 52, 65, 66, 67).
    void readDescription(const void* data, uint32_t size);

    int32_t monthForm() const { return _monthForm; }
    void setMonthForm(int32_t form) { _monthForm = form; }
    bool noYearSuffix() const { return _noYearSuffix; }
    void setNoYearSuffix(bool on) { _noYearSuffix = on; }
    bool padMonth() const { return _padMonth; }
    void setPadMonth(bool on) { _padMonth = on; }

    uint8_t editStyle() const override;
    adt::LongString formatNumber(double value) override;
    // realValue of value on entry is the base whose time (for dates) or
    // date (for times) is kept.
    void parse(const adt::LongString& text, FormatValue& value) override;
    void storeText(const adt::LongString& text, adt::SharedPtr<FieldRow> row, int field) override;
    void normalize(adt::LongString& text) override;
    bool isReadOnly() const override;
    const char* mask() const override;
    const char* editTemplate() const override;
    const char* inputMask() const override;
    double increment(double value, int position) override { return step(value, position, +1); }
    double decrement(double value, int position) override { return step(value, position, -1); }

    // "январь", "января" or "январе" for month 1..12 and a form; empty
    // otherwise.
    static const char* monthName(int month, int form);
    static const char* quarterName(int month);
    static const char* decadeName(int day);
    static const char* halfYearName(int month);

    // A kind's row of the pattern table.
    struct KindInfo;

private:
    const KindInfo* info() const;
    double step(double value, int position, int direction) const;
    double parseValue(const char* text, double base) const;

    // Kinds 452, 454 and 455; the other kinds with a month name use the
    // genitive.
    int32_t _monthForm = Nominative;
    // Kind 451 ends with " г." unless set.
    bool _noYearSuffix = false;
    // Kind 413 shows two digits.
    bool _padMonth = true;
};

}  // namespace core
