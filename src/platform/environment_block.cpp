#include "platform/environment_block.h"

#include <cstring>

extern char** environ;

namespace platform {

namespace {

// The name part of an entry: up to its first "=", or all of it.
adt::StringView nameOf(const char* entry, int length) {
    const void* eq = std::memchr(entry, '=', static_cast<size_t>(length));
    return adt::StringView(entry, eq ? static_cast<int>(static_cast<const char*>(eq) - entry) : length);
}

// The entry as written into the block.
adt::LongString written(const adt::LongString& text) {
    if (std::memchr(text.c_str(), '=', static_cast<size_t>(text.Length()))) return text;
    adt::StringBuffer b;
    b.Append(text).Append('=').Append(text);
    return adt::LongString(b);
}

}  // namespace

void EnvironmentBlock::build(const adt::Array<adt::LongString>& additions, char* const* base) {
    _entries.clear();
    _pointers.clear();
    if (additions.isEmpty()) return;
    // Additions first, a later one in the place of an earlier one.
    adt::Array<adt::StringView> names;
    for (const adt::LongString& a : additions) {
        adt::StringView name = nameOf(a.c_str(), a.Length());
        bool replaced = false;
        for (size_t i = 0; i < names.count(); ++i) {
            if (names[i] == name) {
                _entries[i] = written(a);
                replaced = true;
                break;
            }
        }
        if (replaced) continue;
        names.add(name);
        _entries.add(written(a));
    }
    const size_t added = names.count();
    for (char* const* e = base ? base : environ; e && *e; ++e) {
        int length = static_cast<int>(std::strlen(*e));
        adt::StringView name = nameOf(*e, length);
        bool taken = false;
        for (size_t i = 0; i < added && !taken; ++i) taken = names[i] == name;
        if (!taken) _entries.add(written(adt::LongString(*e, length)));
    }
    for (adt::LongString& e : _entries) _pointers.add(const_cast<char*>(e.c_str()));
    _pointers.add(nullptr);
}

}  // namespace platform
