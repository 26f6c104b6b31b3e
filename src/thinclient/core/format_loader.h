// The process-wide registry of shared formats (one of every kind with its
// settings at their defaults, and the defaults of the field types) and the
// factory the loader, the registry and other subsystems create formats with.
// BaseFormat::load, loadDefault, createByType and typeByName (value_format.h)
// are built on it.
#pragma once

#include <cstdint>
#include <utility>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "core/value_format.h"

namespace core {

// The shared formats in their fixed order; filled on first use and never
// changed afterwards. Callers must not change the settings of the formats
// they receive from it.
class FormatRegistry {
public:
    static constexpr int kEntryCount = 49;
    static FormatRegistry& instance();

    int count() const { return static_cast<int>(_entries.count()); }
    // Entry i; an index past the end fails the "validIndex(index)" check.
    const adt::SharedPtr<BaseFormat>& at(int index) const { return _entries[static_cast<size_t>(index)]; }
    // The first entry of a type code, or null.
    BaseFormat* findType(int32_t type) const;
    // The shared default format of a field type.
    const adt::SharedPtr<BaseFormat>& defaultFor(int8_t valueKind) const;

private:
    FormatRegistry();
    void append(adt::SharedPtr<BaseFormat> format) { _entries.add(std::move(format)); }

    adt::Array<adt::SharedPtr<BaseFormat>> _entries;
};

// A new shared format of class Format from its constructor arguments.
template <class Format, class... Args>
adt::SharedPtr<BaseFormat> makeFormat(Args&&... args) {
    return adt::SharedPtr<BaseFormat>(new Format(std::forward<Args>(args)...));
}

}  // namespace core
