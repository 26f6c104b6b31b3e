#include "core/format_text.h"

#include <cmath>
#include <cstring>

#include "adt/adt_datetime.h"
#include "core/core_strings.h"

namespace core {

namespace {

// Bytes of the character at p, never past end; a stray continuation byte
// is one.
int charLength(const char* p, const char* end) {
    auto b = static_cast<unsigned char>(*p);
    int n;
    if (b < 0xC0)
        n = 1;
    else if (b < 0xE0)
        n = 2;
    else if (b < 0xF0)
        n = 3;
    else if (b < 0xF8)
        n = 4;
    else if (b < 0xFC)
        n = 5;
    else
        n = 6;
    if (n > end - p) n = static_cast<int>(end - p);
    return n;
}

// Walks the characters up to the first zero byte and keeps those that
// keep(c) accepts (c: the byte of a single-byte character, or 0x80 for a
// longer one). The text itself when everything is kept.
template <class Keep>
adt::LongString filter(const adt::LongString& text, Keep keep) {
    const char* s = text.c_str();
    const char* end = s + std::strlen(s);
    const char* p = s;
    adt::StringBuffer out;
    bool changed = end != s + text.Length();
    while (p < end) {
        int n = charLength(p, end);
        char c = n == 1 ? *p : static_cast<char>(0x80);
        if (keep(c)) {
            out.Append(p, n);
        } else {
            changed = true;
        }
        p += n;
    }
    if (!changed) return text;
    return adt::LongString(out);
}

}  // namespace

adt::LongString removeBlanks(const adt::LongString& text) {
    return filter(text, [](char c) { return c != ' '; });
}

adt::LongString removeCarriageReturns(const adt::LongString& text) {
    return filter(text, [](char c) { return c != '\r'; });
}

adt::LongString removeLineBreaks(const adt::LongString& text) {
    return filter(text, [](char c) { return c != '\r' && c != '\n'; });
}

adt::LongString trimSpaces(const adt::LongString& text, int mode) {
    const char* s = text.c_str();
    const char* end = s + std::strlen(s);
    const char* p = s;
    adt::StringBuffer out;
    int heldBlanks = 0;
    bool seenText = false;
    while (p < end) {
        int n = charLength(p, end);
        if (n == 1 && *p == ' ') {
            ++heldBlanks;
        } else {
            if (heldBlanks && (seenText || mode == kTrimKeepLeading)) {
                for (int i = 0; i < heldBlanks; ++i) out.Append(' ');
            }
            heldBlanks = 0;
            seenText = true;
            out.Append(p, n);
        }
        p += n;
    }
    if (out.Length() == text.Length()) return text;
    return adt::LongString(out);
}

adt::Array<adt::LongString> splitByByte(const adt::LongString& text, char separator) {
    adt::Array<adt::LongString> pieces;
    const char* s = text.c_str();
    const char* end = s + std::strlen(s);
    const char* p = s;
    const char* start = s;
    while (p < end) {
        int n = charLength(p, end);
        if (n == 1 && *p == separator) {
            if (p > start) pieces.add(adt::LongString(start, static_cast<int>(p - start)));
            start = p + 1;
        }
        p += n;
    }
    if (end > start) pieces.add(adt::LongString(start, static_cast<int>(end - start)));
    return pieces;
}

bool parseNumberLenient(const adt::LongString& text, double& out) {
    out = 0;
    if (text.IsEmpty()) return true;
    const char* s = text.c_str();
    const char* end = s + std::strlen(s);
    adt::StringBuffer kept;
    for (const char* p = s; p < end;) {
        int n = charLength(p, end);
        if (n == 1) {
            char c = *p;
            if (c == '+' || c == '-' || (c >= '0' && c <= '9') || c == 'E' || c == 'e') {
                kept.Append(c);
            } else if (c == ',' || c == '.') {
                kept.Append('.');
            }
        }
        p += n;
    }
    // A point that closes the text belongs to an abbreviation ("руб."),
    // not to the number.
    int length = kept.Length();
    while (length > 0 && kept[length - 1] == '.') --length;
    kept.Truncate(length);
    return parseDouble(kept.c_str(), out);
}

adt::LongString formatDateTime(double days) {
    adt::DateTimeParts t;
    adt::DateTime(days).Decode(t);
    adt::StringBuffer out;
    out.AppendFormat("%02d.%02d.%d", t.day, t.month, t.year);
    if (t.hour || t.minute || t.second) out.AppendFormat(" %02d:%02d:%02d", t.hour, t.minute, t.second);
    return adt::LongString(out);
}

adt::LongString formatDateTimeParts(double days, bool withDate, bool withMilliseconds) {
    adt::DateTimeParts t;
    adt::DateTime(days).Decode(t);
    adt::StringBuffer out;
    if (withDate) out.AppendFormat("%02d.%02d.%d", t.day, t.month, t.year);
    out.AppendFormat(" %02d:%02d:%02d", t.hour, t.minute, t.second);
    if (withMilliseconds) out.AppendFormat(".%03d", t.millisecond);
    return adt::LongString(out);
}

adt::LongString formatDateOrOutOfRange(double days) {
    if (std::fabs(days) > 1000000000.0) return adt::LongString("За пределами");
    return formatDateTime(days);
}

}  // namespace core
