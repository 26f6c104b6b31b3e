// The environment of a started child: this process's variables with the
// caller's additions laid over them. An addition is "NAME=VALUE", split at
// its first "="; one without "=" names a variable whose value is the whole
// text. A later addition of a name replaces an earlier one; names compare
// byte for byte. There is no size limit: every addition arrives.
#pragma once

#include "adt/adt_array.h"
#include "adt/adt_strings.h"

namespace platform {

class EnvironmentBlock {
public:
    EnvironmentBlock() = default;
    EnvironmentBlock(const EnvironmentBlock&) = delete;
    EnvironmentBlock& operator=(const EnvironmentBlock&) = delete;

    // Merges the additions with this process's environment (the variables
    // of `base`, or of environ when it is null).
    void build(const adt::Array<adt::LongString>& additions, char* const* base = nullptr);

    // Null-terminated "NAME=VALUE" texts; null when there were no additions,
    // which means the child inherits this process's environment.
    char* const* envp() const { return _pointers.isEmpty() ? nullptr : _pointers.data(); }
    int count() const { return static_cast<int>(_entries.count()); }
    const adt::LongString& entry(int index) const { return _entries[static_cast<size_t>(index)]; }

private:
    adt::Array<adt::LongString> _entries;
    adt::Array<char*> _pointers;
};

}  // namespace platform
