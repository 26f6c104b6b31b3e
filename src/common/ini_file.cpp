#include "common/ini_file.h"

#include <strings.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "adt/adt_file.h"
#include "adt/adt_log.h"

namespace common {

namespace {

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

bool equalsNoCase(adt::StringView a, const char* b) {
    size_t n = std::strlen(b);
    return static_cast<size_t>(a.Length()) == n && strncasecmp(a.data(), b, n) == 0;
}

// Decimal number at the start of text, clamped to 32 bits; false when no
// digit is there.
bool parseNumber(const char* text, int32_t& out) {
    char* end;
    errno = 0;
    long long v = std::strtoll(text, &end, 10);
    if (end == text) return false;
    if (v > INT32_MAX) v = INT32_MAX;
    if (v < INT32_MIN) v = INT32_MIN;
    out = static_cast<int32_t>(v);
    return true;
}

}  // namespace

IniReader::IniReader(const adt::LongString& text, char separator, bool slashComments)
    : _content(text), _separator(separator), _slashComments(slashComments) {}

bool IniReader::LoadFile(const char* path) {
    ADT_ASSERT(_content.IsEmpty());
    adt::File file;
    if (!file.TryOpen(path, 0x11)) return false;
    uint64_t size = file.GetSize();
    if (size > 0x7FFFFFF0u) return false;
    _position = 0;
    _lineNumber = 0;
    if (size == 0) return true;
    adt::LongString text;
    char* chars = text.Reallocate(static_cast<int>(size));
    uint32_t got = 0;
    while (got < size) {
        uint32_t n = file.Read(chars + got, static_cast<uint32_t>(size - got));
        if (n == 0) break;
        got += n;
    }
    text.SetLength(static_cast<int>(got));
    _content = text;
    return true;
}

void IniReader::readLine(adt::StringView& content, const char*& lineEnd) {
    const char* text = _content.c_str();
    const char* p = text + _position;
    const char* end = text + _content.Length();
    lineEnd = p;
    while (lineEnd < end && !isLineEnd(*lineEnd)) ++lineEnd;

    const char* commentStart = lineEnd;
    if (p < lineEnd && *p == '#') {
        commentStart = p;
    } else {
        for (const char* q = p; q < lineEnd; ++q) {
            // "#" before a blank or a line end opens a comment; "#ff8000"
            // is content. The text is zero-terminated, so q[1] is readable.
            if (*q == '#' && (q[1] == ' ' || q[1] == '\r' || q[1] == '\n')) {
                commentStart = q;
                break;
            }
            if (_slashComments && *q == '/' && q + 1 < lineEnd && q[1] == '/') {
                commentStart = q;
                break;
            }
        }
    }
    content = adt::StringView(p, static_cast<int>(commentStart - p));
    _comment = commentStart;
    _commentLength = static_cast<int>(lineEnd - commentStart);

    const char* next = lineEnd;
    if (next < end && *next == '\r') ++next;
    if (next < end && *next == '\n') {
        ++next;
        ++_lineNumber;
    }
    _position = static_cast<int>(next - text);
}

int IniReader::Next() {
    const int length = _content.Length();
    for (;;) {
        if (_position >= length) return End;
        adt::StringView content;
        const char* lineEnd;
        readLine(content, lineEnd);
        content.TrimLeft();
        if (content.IsEmpty()) continue;

        if (content[0] == '[') {
            const char* close = static_cast<const char*>(
                std::memchr(content.data(), ']', static_cast<size_t>(content.Length())));
            if (!close) return UnclosedSection;
            adt::StringView name(content.data() + 1, static_cast<int>(close - content.data() - 1));
            _section = adt::LongString(name.Trim());
            return Section;
        }

        const char* sep = static_cast<const char*>(
            std::memchr(content.data(), _separator, static_cast<size_t>(content.Length())));
        if (!sep) {
            _key = adt::LongString(content.Trim());
            _value.Clear();
            _rawValue = adt::StringView();
            return KeyValue;
        }
        adt::StringView key(content.data(), static_cast<int>(sep - content.data()));
        adt::StringView value(sep + 1, static_cast<int>(content.end() - (sep + 1)));
        adt::StringView raw(sep + 1, static_cast<int>(lineEnd - (sep + 1)));
        _key = adt::LongString(key.Trim());
        _value = adt::LongString(value.Trim());
        _rawValue = raw.Trim();
        return KeyValue;
    }
}

uint32_t parseColor(const char* value) {
    ADT_ASSERT(value);
    while (*value == ' ') ++value;
    if (*value == '#') ++value;
    unsigned long long v = std::strtoull(value, nullptr, 16);
    if (v > 0xFFFFFFFFu) v = 0xFFFFFFFFu;
    return static_cast<uint32_t>(v) << 8;
}

void IniReader::applyValue(const IniParam& param) {
    adt::LongString value = param.type == IniRawText ? adt::LongString(_rawValue) : _value;
    if (value.IsEmpty() || equalsNoCase(value, "default")) return;
    switch (param.type) {
        case IniInteger: {
            int32_t n;
            if (param.number && parseNumber(value.c_str(), n)) *param.number = n;
            break;
        }
        case IniBoolean: {
            int32_t n;
            if (equalsNoCase(value, "false")) {
                n = 0;
            } else if (equalsNoCase(value, "true")) {
                n = 1;
            } else if (value[0] >= '0' && value[0] <= '9') {
                parseNumber(value.c_str(), n);
            } else {
                break;
            }
            if (param.number) *param.number = n;
            break;
        }
        case IniColour:
            if (param.colour) *param.colour = parseColor(value.c_str());
            break;
        case IniText:
        case IniRawText:
            if (param.text) *param.text = value;
            break;
        default:
            break;
    }
}

int IniReader::Apply(const IniSection* first, const IniSection* end) {
    const IniSection* current = nullptr;
    for (;;) {
        switch (Next()) {
            case End:
                return -3;
            case UnclosedSection:
                return -2;
            case Section: {
                current = nullptr;
                for (const IniSection* s = first; s < end; ++s) {
                    if (s->name && strcasecmp(s->name, _section.c_str()) == 0) {
                        current = s;
                        break;
                    }
                }
                if (!current) {
                    adt::StringBuffer text;
                    text.Append("int section ").Append(_section).Append(" not found");
                    adt::WriteLog(adt::LogWarning, text.c_str());
                }
                break;
            }
            default: {
                const IniParam* param = nullptr;
                if (current) {
                    for (const IniParam* p = current->first; p < current->end; ++p) {
                        if (p->name && strcasecmp(p->name, _key.c_str()) == 0) {
                            param = p;
                            break;
                        }
                    }
                }
                if (!param) {
                    adt::StringBuffer text;
                    text.Append("int param ").Append(_key).Append(" not found");
                    adt::WriteLog(adt::LogWarning, text.c_str());
                    break;
                }
                applyValue(*param);
                break;
            }
        }
    }
}

int applyIniFile(const adt::LongString& text, const IniSection* first, const IniSection* end) {
    return IniReader(text, '=').Apply(first, end);
}

}  // namespace common
