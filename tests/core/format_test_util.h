// Helpers of the value format tests: a record kept in memory, the Russian
// number locale switched on for a scope, a fixed "today", and description
// bytes written with the tagged writer.
#pragma once

#include <catch2/catch.hpp>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_tagged.h"
#include "core/core_strings.h"
#include "core/field_row.h"
#include "core/local_clock.h"
#include "core/value_format.h"
#include "test_helpers.h"

namespace format_test {

// One record of cells addressed by index; each cell has a field type code.
class MemoryRow : public core::FieldRow {
public:
    struct Cell {
        int8_t type = core::field_type::kText;
        bool null = true;
        int32_t intValue = 0;
        double realValue = 0;
        bool boolValue = false;
        adt::LongString text;
        core::RecValue recValue;
        bool recPending = false;
    };

    explicit MemoryRow(int count = 4) : cells(static_cast<size_t>(count)) {}

    bool isNull(int f) override { return cell(f).null; }
    void setNull(int f) override {
        cell(f).null = true;
        ++writes;
    }
    int32_t getInt(int f) override { return cell(f).intValue; }
    void setInt(int f, int32_t v) override { set(f).intValue = v; }
    double getDouble(int f) override { return cell(f).realValue; }
    void setDouble(int f, double v) override { set(f).realValue = v; }
    bool getBool(int f) override { return cell(f).boolValue; }
    void setBool(int f, bool v) override { set(f).boolValue = v; }
    adt::LongString getString(int f) override { return cell(f).text; }
    void setString(int f, const adt::LongString& v) override { set(f).text = v; }
    bool getRecValue(int f, core::RecValue& v) override {
        v = cell(f).recValue;
        return cell(f).recPending;
    }
    double getAsDouble(int f) override {
        Cell& c = cell(f);
        if (c.null) return 0;
        switch (c.type) {
            case core::field_type::kInteger:
                return c.intValue;
            case core::field_type::kBoolean:
                return c.boolValue ? 1 : 0;
            case core::field_type::kText:
                return core::strtodC(c.text.c_str(), nullptr);
            default:
                return c.realValue;
        }
    }

    Cell& cell(int f) {
        REQUIRE(f >= 0);
        REQUIRE(static_cast<size_t>(f) < cells.size());
        return cells[static_cast<size_t>(f)];
    }

    std::vector<Cell> cells;
    int writes = 0;

private:
    Cell& set(int f) {
        Cell& c = cell(f);
        c.null = false;
        ++writes;
        return c;
    }
};

inline adt::SharedPtr<MemoryRow> makeRow(int count = 4) {
    return adt::SharedPtr<MemoryRow>(new MemoryRow(count));
}

inline bool runningInCi() {
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

// Switches LC_NUMERIC for the scope ("C" or "ru_RU.UTF-8", whose decimal
// separator is a comma). A missing locale is a warning, or a failure in CI.
class NumericLocale {
public:
    explicit NumericLocale(const std::string& name) : _saved(std::setlocale(LC_NUMERIC, nullptr)) {
        if (std::setlocale(LC_NUMERIC, name.c_str())) return;
        if (runningInCi()) FAIL("locale " << name << " is not installed");
        WARN("locale " << name << " is not installed; checked in the current locale only");
    }
    ~NumericLocale() { std::setlocale(LC_NUMERIC, _saved.c_str()); }
    NumericLocale(const NumericLocale&) = delete;
    NumericLocale& operator=(const NumericLocale&) = delete;

private:
    std::string _saved;
};

// A fixed "today" for the scope.
class FixedToday {
public:
    FixedToday(int year, int month, int day, int hour = 10) {
        adt::DateTimeParts p;
        p.year = year;
        p.month = month;
        p.day = day;
        p.hour = hour;
        core::setLocalClock(adt::DateTime(p));
    }
    ~FixedToday() { core::clearLocalClock(); }
    FixedToday(const FixedToday&) = delete;
    FixedToday& operator=(const FixedToday&) = delete;
};

inline double dayNumber(int year, int month, int day) {
    adt::DateTimeParts p;
    p.year = year;
    p.month = month;
    p.day = day;
    return adt::EncodeDate(p);
}

// Description bytes built item by item.
class Description {
public:
    Description& flag(uint8_t tag) {
        _w.PutTag(tag);
        return *this;
    }
    Description& int32(uint8_t tag, int32_t v) {
        _w.PutInt32(tag, v);
        return *this;
    }
    Description& text(uint8_t tag, const char* v) {
        _w.PutString(tag, adt::LongString(v));
        return *this;
    }
    Description& raw(uint8_t tag, const void* data, uint32_t size) {
        _w.PutRaw(tag, data, size);
        return *this;
    }
    adt::MemoryBuffer bytes() {
        adt::MemoryBuffer b;
        _w.CopyTo(b);
        return b;
    }

private:
    adt::MemoryTaggedWriter _w;
};

// The text parse made of a value, or the message it refused it with.
inline std::string parseOutcome(core::BaseFormat& format, const char* text, double base = 0) {
    core::FormatValue v;
    v.realValue = base;
    try {
        format.parse(adt::LongString(text), v);
    } catch (const adt::Exception& e) {
        return std::string("! ") + e.what();
    }
    return std::to_string(v.kind);
}

inline std::string refusal(const std::function<void()>& call) {
    try {
        call();
    } catch (const adt::Exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace format_test
