// Desktop Entry files (".desktop", freedesktop.org's format, version
// 1.5): reading the keys of the "Desktop Entry" group,
// turning an Exec line into an argument vector, and the escaping and
// quoting that write one. The escape tables in the .cpp serve both ways.
#pragma once

#include "adt/adt_array.h"
#include "adt/adt_strings.h"

namespace platform {

// The unlocalised keys of a file's "Desktop Entry" group.
class DesktopEntry {
public:
    // False when the file cannot be read or has no such group.
    bool load(const char* path);
    bool parse(adt::StringView text);

    bool has(const char* key) const;
    // The value with its string escapes (\s \n \t \r \\) resolved; empty when
    // the key is absent.
    adt::LongString value(const char* key) const;
    // A ";"-separated list value holds the item.
    bool listContains(const char* key, const char* item) const;
    bool isTrue(const char* key) const { return value(key) == "true"; }

private:
    struct Pair {
        adt::LongString key;
        adt::LongString raw;
    };
    const Pair* find(const char* key) const;

    adt::Array<Pair> _pairs;
};

// What the field codes of an Exec line stand for.
struct ExecContext {
    adt::StringView target;  // %u %U %f %F: the link or file, one argument
    adt::StringView name;    // %c
    adt::StringView icon;    // %i: "--icon" and the icon, when there is one
    adt::StringView file;    // %k: the desktop file itself
};

// Splits an Exec value (string escapes resolved, as value() gives it) into
// arguments and fills in its field codes. "%%" is a percent sign, the
// deprecated codes (%d %D %n %N %v %m) and unknown ones are dropped. A line
// without %u, %U, %f or %F gets the target as its last argument. False for
// an empty line or an unclosed quote.
bool expandExecLine(adt::StringView exec, const ExecContext& context, adt::Array<adt::LongString>& argv);

// Writing: a value with its string escapes, and one argument of an Exec
// line (quoted when it holds a reserved character, "%" doubled) that
// expandExecLine reads back as it was.
void appendEscapedValue(adt::StringBuffer& out, adt::StringView value);
void appendExecArgument(adt::StringBuffer& out, adt::StringView argument);

}  // namespace platform
