// What the printable rows and columns chooser needs of a report: its body's
// tables, and of each table the rows and columns marked as optional with
// their captions, default visibility and print override. The report runtime
// implements these interfaces; the chooser only reads them and writes
// overrides. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"

namespace reports {

// A report row or column that printing may show or leave out.
class PrintableItem : public adt::RcObject {
public:
    // Override values: none, hidden, shown.
    static constexpr int32_t kNoOverride = -1;
    static constexpr int32_t kHidden = 0;
    static constexpr int32_t kShown = 1;

    virtual adt::LongString caption() const = 0;
    // The default: visible unless the description hides it.
    virtual bool visible() const = 0;
    // Marked as optional in the description.
    virtual bool optional() const = 0;
    virtual int32_t printOverride() const = 0;
    virtual void setPrintOverride(int32_t value) = 0;
    // What printing uses: the override when set, else the visibility.
    bool printed() const {
        const int32_t o = printOverride();
        return o == kNoOverride ? visible() : o != kHidden;
    }
};

// A report table with its columns and child controls.
class PrintableTable : public adt::RcObject {
public:
    virtual adt::LongString caption() const = 0;
    virtual bool visible() const = 0;
    // At least one of its rows or columns is optional.
    virtual bool hasOptionalItems() const = 0;
    virtual int columnCount() const = 0;
    virtual adt::SharedPtr<PrintableItem> column(int index) const = 0;
    virtual int childCount() const = 0;
    // The child control at index when it is a row; empty otherwise.
    virtual adt::SharedPtr<PrintableItem> row(int index) const = 0;
};

// A report as the chooser walks it.
class PrintableReport : public adt::RcObject {
public:
    virtual adt::LongString caption() const = 0;
    virtual int bodyControlCount() const = 0;
    // The body control at index when it is a table; empty otherwise.
    virtual adt::SharedPtr<PrintableTable> bodyTable(int index) const = 0;
};

}  // namespace reports
