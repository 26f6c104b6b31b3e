// The interval format: durations (days, negative for a negative duration)
// shown as total hours, minutes or seconds, or as years, days, hours,
// minutes and seconds, and typed durations read back.
#pragma once

#include <cstdint>

#include "core/value_format.h"

namespace core {

// Format type codes 501..510.
class IntervalFormat : public BaseFormat {
public:
    enum Kind : int32_t {
        HoursMinutesSeconds = 501,  // ЧЧЧ:ММ:СС
        MinutesSeconds = 502,       // МММ:СС
        Seconds = 503,              // ССС
        HoursMinutes = 504,         // ЧЧЧ:ММ
        Minutes = 505,              // МММ
        Hours = 506,                // ЧЧЧ
        YearsToSeconds = 507,       // ГГГГ:ДДД:ЧЧ:MM:СС
        DaysToSeconds = 508,        // ДДД:ЧЧ:MM:СС
        DaysToMinutes = 509,        // ДДД:ЧЧ:MM
        DaysHours = 510,            // ДДД:ЧЧ
    };

    explicit IntervalFormat(int32_t type) : BaseFormat(type, field_type::kInterval) {}
    // From a description: tag 51 groups digits, tag 73 is the option.
    IntervalFormat(int32_t type, const void* data, uint32_t size);

    bool groupDigits() const { return _groupDigits; }
    void setGroupDigits(bool on) { _groupDigits = on; }
    // Kept for the description's other readers.
    int32_t option() const { return _option; }

    // True for ",", ".", ":" and ";" in the kinds typed in parts; the input
    // control turns them into ":".
    bool isSeparator(uint32_t c) const;

    adt::LongString formatNumber(double value) override;
    void parse(const adt::LongString& text, FormatValue& value) override;
    void storeText(const adt::LongString& text, adt::SharedPtr<FieldRow> row, int field) override;
    void normalize(adt::LongString& text) override;
    uint8_t alignment() const override { return 2; }
    const char* mask() const override;

private:
    bool acceptsSeparators() const;

    // Kinds 503, 505 and 506 put a blank between groups of three digits.
    bool _groupDigits = false;
    int32_t _option = 0;
};

}  // namespace core
