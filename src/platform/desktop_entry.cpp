#include "platform/desktop_entry.h"

#include <cstring>

#include "adt/adt_file.h"

namespace platform {

namespace {

// Files larger than this are no desktop entries.
constexpr uint64_t kMaxEntryFileSize = 1 << 20;

// String escapes of values: the letter after the backslash and the
// character it stands for. A space is written as itself; "\s" is read.
struct ValueEscape {
    char letter;
    char character;
};
constexpr ValueEscape kValueEscapes[] = {
    {'s', ' '}, {'n', '\n'}, {'t', '\t'}, {'r', '\r'}, {'\\', '\\'},
};

// Characters that make an Exec argument need quotes, and the ones that take
// a backslash inside the quotes.
constexpr const char kExecReserved[] = " \t\n\"'\\><~|&;$*?#()`";
constexpr const char kExecQuotedEscapes[] = "\"`$\\";

adt::LongString unescapeValue(const adt::LongString& raw) {
    if (!std::strchr(raw.c_str(), '\\')) return raw;
    adt::StringBuffer b;
    const char* p = raw.c_str();
    const char* end = p + raw.Length();
    while (p < end) {
        if (*p == '\\' && p + 1 < end) {
            const ValueEscape* e = nullptr;
            for (const ValueEscape& v : kValueEscapes) {
                if (v.letter == p[1]) e = &v;
            }
            if (e) {
                b.Append(e->character);
                p += 2;
                continue;
            }
        }
        b.Append(*p++);
    }
    return adt::LongString(b);
}

adt::StringView trimmed(const char* begin, const char* end) {
    while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r')) --end;
    return adt::StringView(begin, static_cast<int>(end - begin));
}

// One argument of an Exec line in the making.
class ArgumentBuilder {
public:
    explicit ArgumentBuilder(adt::Array<adt::LongString>& argv) : _argv(argv) {}
    void append(char c) {
        _text.Append(c);
        _started = true;
    }
    void append(adt::StringView s) {
        _text.Append(s);
        _started = true;
    }
    // Quotes make an argument even when empty; a field code that expands
    // to nothing does not.
    void quoted() { _started = true; }
    bool isEmpty() const { return !_started; }
    void finish() {
        if (_started) _argv.add(adt::LongString(_text));
        _text.Clear();
        _started = false;
    }

private:
    adt::Array<adt::LongString>& _argv;
    adt::StringBuffer _text;
    bool _started = false;
};

}  // namespace

bool DesktopEntry::load(const char* path) {
    adt::File file;
    if (!file.TryOpen(path, adt::FileRead)) return false;
    uint64_t size = file.GetSize();
    if (size > kMaxEntryFileSize) return false;
    adt::StringBuffer text(static_cast<int>(size) + 1);
    char chunk[4096];
    uint32_t n;
    while ((n = file.Read(chunk, sizeof chunk)) > 0) text.Append(chunk, static_cast<int>(n));
    return parse(text);
}

bool DesktopEntry::parse(adt::StringView text) {
    _pairs.clear();
    bool inGroup = false;
    bool found = false;
    const char* p = text.begin();
    const char* end = text.end();
    while (p < end) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!eol) eol = end;
        adt::StringView line = trimmed(p, eol);
        p = eol < end ? eol + 1 : end;
        if (line.IsEmpty() || line[0] == '#') continue;
        if (line[0] == '[') {
            inGroup = line.Equals("[Desktop Entry]");
            found = found || inGroup;
            continue;
        }
        if (!inGroup) continue;
        const char* eq = static_cast<const char*>(std::memchr(line.data(), '=', static_cast<size_t>(line.Length())));
        if (!eq) continue;
        adt::StringView key = trimmed(line.data(), eq);
        // Localised keys ("Name[ru]") are not what callers compare.
        if (key.IsEmpty() || std::memchr(key.data(), '[', static_cast<size_t>(key.Length()))) continue;
        Pair pair;
        pair.key = adt::LongString(key);
        pair.raw = adt::LongString(trimmed(eq + 1, line.end()));
        // The first of two equal keys holds.
        if (!find(pair.key.c_str())) _pairs.add(pair);
    }
    return found;
}

const DesktopEntry::Pair* DesktopEntry::find(const char* key) const {
    for (const Pair& pair : _pairs) {
        if (pair.key == key) return &pair;
    }
    return nullptr;
}

bool DesktopEntry::has(const char* key) const {
    return find(key) != nullptr;
}

adt::LongString DesktopEntry::value(const char* key) const {
    const Pair* pair = find(key);
    return pair ? unescapeValue(pair->raw) : adt::LongString();
}

bool DesktopEntry::listContains(const char* key, const char* item) const {
    adt::LongString list = value(key);
    const size_t n = std::strlen(item);
    const char* p = list.c_str();
    const char* end = p + list.Length();
    while (p < end) {
        const char* semi = static_cast<const char*>(std::memchr(p, ';', static_cast<size_t>(end - p)));
        const char* stop = semi ? semi : end;
        if (static_cast<size_t>(stop - p) == n && std::memcmp(p, item, n) == 0) return true;
        p = stop + 1;
    }
    return false;
}

bool expandExecLine(adt::StringView exec, const ExecContext& context, adt::Array<adt::LongString>& argv) {
    argv.clear();
    ArgumentBuilder arg(argv);
    bool hasTarget = false;
    bool inQuotes = false;
    const char* p = exec.begin();
    const char* end = exec.end();
    while (p < end) {
        char c = *p++;
        if (inQuotes) {
            if (c == '"') {
                inQuotes = false;
            } else if (c == '\\' && p < end && std::strchr(kExecQuotedEscapes, *p)) {
                arg.append(*p++);
            } else if (c == '%' && p < end && *p == '%') {
                arg.append(*p++);
            } else {
                arg.append(c);
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n') {
            arg.finish();
        } else if (c == '"') {
            inQuotes = true;
            arg.quoted();
        } else if (c == '\\' && p < end) {
            arg.append(*p++);
        } else if (c == '%' && p < end) {
            char code = *p++;
            switch (code) {
                case '%':
                    arg.append('%');
                    break;
                case 'u':
                case 'U':
                case 'f':
                case 'F':
                    // The target stays one argument whatever it holds.
                    arg.append(context.target);
                    arg.quoted();
                    hasTarget = true;
                    break;
                case 'c':
                    arg.append(context.name);
                    break;
                case 'k':
                    arg.append(context.file);
                    break;
                case 'i': {
                    bool alone = arg.isEmpty() && (p == end || *p == ' ' || *p == '\t');
                    if (alone && !context.icon.IsEmpty()) {
                        argv.add(adt::LongString("--icon"));
                        argv.add(adt::LongString(context.icon));
                    } else if (!alone) {
                        arg.append(context.icon);
                    }
                    break;
                }
                default:
                    // Deprecated and unknown codes expand to nothing.
                    break;
            }
        } else {
            arg.append(c);
        }
    }
    if (inQuotes) {
        argv.clear();
        return false;
    }
    arg.finish();
    if (argv.isEmpty()) return false;
    if (!hasTarget) argv.add(adt::LongString(context.target));
    return true;
}

void appendEscapedValue(adt::StringBuffer& out, adt::StringView value) {
    for (char c : value) {
        const ValueEscape* e = nullptr;
        for (const ValueEscape& v : kValueEscapes) {
            if (v.character == c && c != ' ') e = &v;
        }
        if (e) {
            out.Append('\\').Append(e->letter);
        } else {
            out.Append(c);
        }
    }
}

void appendExecArgument(adt::StringBuffer& out, adt::StringView argument) {
    bool quote = argument.IsEmpty();
    for (char c : argument) quote = quote || std::strchr(kExecReserved, c) != nullptr;
    // The quoting rule applies to the text after the string escapes are
    // resolved, so the argument is quoted first and escaped afterwards.
    adt::StringBuffer arg;
    if (quote) arg.Append('"');
    for (char c : argument) {
        if (quote && std::strchr(kExecQuotedEscapes, c)) arg.Append('\\');
        if (c == '%') arg.Append('%');
        arg.Append(c);
    }
    if (quote) arg.Append('"');
    appendEscapedValue(out, arg);
}

}  // namespace platform
