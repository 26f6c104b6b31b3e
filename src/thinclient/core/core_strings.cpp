#include "core/core_strings.h"

#include <locale.h>
#include <stdlib.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "adt/adt_conv.h"
#include "adt/adt_exception.h"
#include "common/keyword.h"
#include "core/core_consts.h"
#include "core/core_unicase.h"

namespace core {

const char* const kTrueWords[8] = {"Да", "да", "ДА", "True", "true", "TRUE", "T", "1"};
const char* const kFalseWords[8] = {"Нет", "нет", "НЕТ", "False", "false", "FALSE", "F", "0"};

const char* const kPopupItemNames[29] = {
    "piInsert",        "piDelete",
    "piClearCurField", "piRecalcCurField",
    "piCopy",          "piPaste",
    "piAppendLink",    "piDublicate",
    "piExportToVyx",   "piPrintTo",
    "piCalcSum",       "piCalcAvg",
    "piCalcMin",       "piCalcMax",
    "piSelectAllRows", "piInvertSelection",
    "piFindInGrid",    "piReplaceInGrid",
    "piCustomSortUp",  "piCustomSortDown",
    "piAscendantSort", "piDescendantSort",
    "piCancelSort",    "piResetParams",
    "piRestoreParams", "piColumnVisibility",
    "piTotals",        "piFixColumn",
    nullptr,
};

namespace {

// Length of the character at p as far as the text goes; a stray
// continuation byte counts as one.
inline int charLength(const char* p, const char* end) {
    int n = utf8LeadLength(static_cast<unsigned char>(*p));
    if (n == 0) n = 1;
    if (n > end - p) n = static_cast<int>(end - p);
    return n;
}

inline bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

inline bool inSet(char c, const char* set) {
    return c != 0 && set && std::strchr(set, c) != nullptr;
}

// A folded copy on the stack for short texts.
class Folded {
public:
    Folded(const char* text, int length) {
        char* out = _local;
        if (length > static_cast<int>(sizeof _local)) {
            _heap.reset(new char[static_cast<size_t>(length)]);
            out = _heap.get();
        }
        _length = foldCaseInto(text, length, out);
        _data = out;
    }
    explicit Folded(const adt::LongString& s) : Folded(s.c_str(), s.Length()) {}
    const char* data() const { return _data; }
    int length() const { return _length; }

private:
    char _local[512];
    std::unique_ptr<char[]> _heap;
    const char* _data;
    int _length;
};

bool containsBytes(const char* text, int length, const char* part, int partLength) {
    if (partLength > length) return false;
    if (partLength <= 0) return true;
    return memmem(text, static_cast<size_t>(length), part, static_cast<size_t>(partLength)) != nullptr;
}

locale_t cLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

template <class F>
void forEachName(const adt::LongString& text, F&& f) {
    static const char kSeparators[] = " ,;[]";
    const char* p = text.c_str();
    const char* end = p + text.Length();
    while (p < end) {
        if (inSet(*p, kSeparators)) {
            ++p;
            continue;
        }
        const char* start = p;
        while (p < end && !inSet(*p, kSeparators)) ++p;
        f(start, static_cast<int>(p - start));
    }
}

// Index of the first list entry whose first n characters (n: the name's
// character count) match the name without regard to case; -1 when none.
int matchName(const char* name, int length, const char* const* list) {
    if (!list) return -1;
    int n = 0;
    for (const char *p = name, *end = name + length; p < end; p += charLength(p, end)) ++n;
    for (int i = 0; i < kMaxListEntries && list[i]; ++i) {
        if (utf8CompareNoCaseN(list[i], static_cast<int>(std::strlen(list[i])), name, length, n) == 0)
            return i;
    }
    return -1;
}

}  // namespace

// ------------------------------------------------------------- case folding

int foldCaseInto(const char* text, int length, char* out) {
    auto s = reinterpret_cast<const unsigned char*>(text);
    auto o = reinterpret_cast<unsigned char*>(out);
    int i = 0, w = 0;
    while (i < length) {
        unsigned char b = s[i];
        if (b < 0x80) {
            o[w++] = (b >= 'a' && b <= 'z') ? static_cast<unsigned char>(b - 32) : b;
            ++i;
            continue;
        }
        int n = utf8LeadLength(b);
        if (n == 0) {
            o[w++] = b;
            ++i;
            continue;
        }
        if (n > length - i) break;
        if (n == 2 && (b == 0xD0 || b == 0xD1)) {
            unsigned char c = s[i + 1];
            if (b == 0xD0 && c >= 0xB0 && c <= 0xBF) {  // а..п
                o[w++] = 0xD0;
                o[w++] = static_cast<unsigned char>(c - 0x20);
            } else if (b == 0xD1 && c >= 0x80 && c <= 0x8F) {  // р..я
                o[w++] = 0xD0;
                o[w++] = static_cast<unsigned char>(c + 0x20);
            } else if ((b == 0xD0 && c == 0x81) || (b == 0xD1 && c == 0x91)) {  // Ё, ё
                o[w++] = 0xD0;
                o[w++] = 0x95;
            } else {
                o[w++] = b;
                o[w++] = c;
            }
        } else {
            std::memcpy(o + w, s + i, static_cast<size_t>(n));
            w += n;
        }
        i += n;
    }
    return w;
}

adt::LongString foldCase(const adt::LongString& text) {
    int length = text.Length();
    if (length == 0) return text;
    adt::LongString result;
    char* out = result.Reallocate(length);
    result.SetLength(foldCaseInto(text.c_str(), length, out));
    return result;
}

namespace {

template <int (*Convert)(const char*, int, char*)>
adt::LongString changeCase(const adt::LongString& text) {
    const char* p = text.c_str();
    const char* end = p + text.Length();
    adt::StringBuffer out(text.Length() + 1);
    char chunk[8];
    while (p < end) {
        int n = utf8LeadLength(static_cast<unsigned char>(*p));
        if (n == 0) {  // stray continuation byte
            ++p;
            continue;
        }
        if (n > end - p) break;
        out.Append(chunk, Convert(p, n, chunk));
        p += n;
    }
    return adt::LongString(out);
}

}  // namespace

adt::LongString toLowerText(const adt::LongString& text) {
    return changeCase<utf8ToLower>(text);
}

adt::LongString toUpperText(const adt::LongString& text) {
    return changeCase<utf8ToUpper>(text);
}

int compareTextNoCase(const adt::LongString& a, const adt::LongString& b) {
    Folded fa(a), fb(b);
    int n = fa.length() < fb.length() ? fa.length() : fb.length();
    int c = n > 0 ? std::memcmp(fa.data(), fb.data(), static_cast<size_t>(n)) : 0;
    if (c != 0) return c < 0 ? -1 : 1;
    if (fa.length() == fb.length()) return 0;
    return fa.length() < fb.length() ? -1 : 1;
}

bool containsText(const adt::LongString& text, const adt::LongString& part) {
    return containsBytes(text.c_str(), text.Length(), part.c_str(), part.Length());
}

bool containsTextNoCase(const adt::LongString& text, const adt::LongString& part) {
    if (part.IsEmpty()) return true;
    Folded ft(text), fp(part);
    return containsBytes(ft.data(), ft.length(), fp.data(), fp.length());
}

bool startsWithText(const adt::LongString& text, const adt::LongString& part) {
    int n = part.Length();
    return n <= text.Length() && std::memcmp(text.c_str(), part.c_str(), static_cast<size_t>(n)) == 0;
}

bool startsWithTextNoCase(const adt::LongString& text, const adt::LongString& part) {
    Folded ft(text), fp(part);
    int n = fp.length();
    return n <= ft.length() && std::memcmp(ft.data(), fp.data(), static_cast<size_t>(n)) == 0;
}

bool endsWithText(const adt::LongString& text, const adt::LongString& part) {
    int n = part.Length();
    return n <= text.Length() &&
           std::memcmp(text.c_str() + text.Length() - n, part.c_str(), static_cast<size_t>(n)) == 0;
}

bool endsWithTextNoCase(const adt::LongString& text, const adt::LongString& part) {
    Folded ft(text), fp(part);
    int n = fp.length();
    return n <= ft.length() &&
           std::memcmp(ft.data() + ft.length() - n, fp.data(), static_cast<size_t>(n)) == 0;
}

bool textInList(const adt::LongString& text, const char* const* list, int count) {
    if (!list) return false;
    for (int i = 0; i < count; ++i) {
        if (list[i] && text == list[i]) return true;
    }
    return false;
}

// ------------------------------------------------------------ changing texts

adt::LongString replaceAll(const adt::LongString& text, const adt::LongString& from,
                           const adt::LongString& to, bool ignoreCase) {
    if (text.IsEmpty()) return adt::LongString();
    int n = from.Length();
    if (n == 0) return text;
    const char* p = text.c_str();
    const char* end = p + text.Length();
    adt::StringBuffer out;
    bool found = false;
    while (p < end) {
        adt::StringView rest(p, static_cast<int>(end - p));
        const char* hit = ignoreCase ? rest.FindNoCase(from.c_str(), n) : rest.Find(from.c_str(), n);
        if (!hit) break;
        found = true;
        out.Append(p, static_cast<int>(hit - p)).Append(to);
        p = hit + n;
    }
    if (!found) return text;
    out.Append(p, static_cast<int>(end - p));
    return adt::LongString(out);
}

void trimBlanks(adt::LongString& text) {
    const char* s = text.c_str();
    int b = 0, e = text.Length();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    if (b == 0 && e == text.Length()) return;
    text = adt::LongString(s + b, e - b);
}

void trimChars(adt::LongString& text, const char* chars) {
    if (!chars || !*chars) return;
    const char* s = text.c_str();
    int b = 0, e = text.Length();
    while (b < e && inSet(s[b], chars)) ++b;
    while (e > b && inSet(s[e - 1], chars)) --e;
    if (b == 0 && e == text.Length()) return;
    text = adt::LongString(s + b, e - b);
}

void normalizeLineEnds(adt::LongString& text) {
    const char* p = text.c_str();
    const char* end = p + text.Length();
    if (!std::memchr(p, '\r', static_cast<size_t>(end - p))) return;
    adt::StringBuffer out(text.Length() + 1);
    while (p < end) {
        if (*p == '\r') {
            out.Append('\n');
            p += (p + 1 < end && p[1] == '\n') ? 2 : 1;
            continue;
        }
        int n = charLength(p, end);
        out.Append(p, n);
        p += n;
    }
    text = adt::LongString(out);
}

adt::LongString truncateChars(const adt::LongString& text, int n) {
    if (n <= 0) return text;
    const char* s = text.c_str();
    const char* p = s;
    const char* end = s + text.Length();
    for (int count = 0; p < end; ++count) {
        if (count == n) return adt::LongString(s, static_cast<int>(p - s));
        p += charLength(p, end);
    }
    return text;
}

adt::Array<adt::LongString> splitText(const adt::LongString& text, const char* separators) {
    adt::Array<adt::LongString> pieces;
    const char* p = text.c_str();
    const char* end = p + text.Length();
    const char* start = p;
    while (p < end) {
        int n = charLength(p, end);
        if (inSet(*p, separators)) {
            if (p > start) pieces.add(adt::LongString(start, static_cast<int>(p - start)));
            start = p + n;
        }
        p += n;
    }
    if (end > start) pieces.add(adt::LongString(start, static_cast<int>(end - start)));
    return pieces;
}

bool splitInto(const char* text, const char* separators, adt::Array<adt::LongString>& out) {
    if (!text || !*text) return false;
    const char* p = text;
    const char* end = text + std::strlen(text);
    const char* start = p;
    while (p < end) {
        int n = charLength(p, end);
        if (n == 1 && static_cast<unsigned char>(*p) < 0x80 && inSet(*p, separators)) {
            if (p > start) out.add(adt::LongString(start, static_cast<int>(p - start)));
            start = p + 1;
        }
        p += n;
    }
    if (end > start) out.add(adt::LongString(start, static_cast<int>(end - start)));
    return !out.isEmpty();
}

// ------------------------------------------------------ numbers, dates, time

double strtodC(const char* text, char** end) {
    return strtod_l(text, end, cLocale());
}

bool parseDouble(const char* text, double& out) {
    out = 0;
    if (!text) return true;
    char* end = nullptr;
    double value = strtodC(text, &end);
    if (end == text) value = 0;
    for (const char* p = end; *p; ++p) {
        if (!isBlank(*p)) return false;
    }
    if (!std::isfinite(value)) return false;
    out = value;
    return true;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

uint32_t parseHex(const adt::LongString& text) {
    uint32_t value = 0;
    for (const char *p = text.c_str(), *end = p + text.Length(); p < end; ++p) {
        char c = *p;
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))
            value = (value << 4) | static_cast<uint32_t>(hexDigitValue(c));
    }
    return value;
}

bool parseBool(const adt::LongString& text, double& out) {
    if (textInList(text, kTrueWords, 8)) {
        out = 1;
        return true;
    }
    out = 0;
    return textInList(text, kFalseWords, 8);
}

bool parseDateTimeParts(const char* text, adt::DateTimeParts& parts) {
    parts = adt::DateTimeParts{};
    if (!text) return false;
    int32_t fields[7] = {0, 0, 0, 0, 0, 0, 0};  // day, month, year, hour, minute, second, ms
    int field = 0;
    int taken = 0;
    const char* p = text;
    for (;;) {
        auto b = static_cast<unsigned char>(*p);
        if (b == 0 || (b & 0xC0) == 0xC0) break;
        if (b <= 32) {
            ++p;
            continue;
        }
        if (field >= 7) break;
        if (b < '0' || b > '9') break;
        int64_t number = 0;
        while (*p >= '0' && *p <= '9') {
            // Far beyond any valid field; kept from overflowing.
            if (number < 1000000000) number = number * 10 + (*p - '0');
            ++p;
        }
        char after = *p;
        bool separator =
            static_cast<unsigned char>(after) <= 32 || after == '.' || after == '-' || after == '/';
        if (after == ':') {
            if (field < 3) field = 3;
            separator = true;
        }
        if (!separator) break;
        fields[field++] = static_cast<int32_t>(number);
        ++taken;
        if (after == 0) break;
        ++p;
    }
    parts.day = fields[0];
    parts.month = fields[1];
    parts.year = fields[2];
    parts.hour = fields[3];
    parts.minute = fields[4];
    parts.second = fields[5];
    parts.millisecond = fields[6];
    bool valid;
    if (parts.day == 0 && parts.month == 0 && parts.year == 0) {
        valid = parts.hour <= 23 && parts.minute <= 59 && parts.second <= 59 && parts.millisecond <= 999;
    } else {
        valid = taken >= 2 && parts.month >= 1 && parts.month <= 12 && parts.day >= 1 &&
                parts.day <= adt::DaysInMonth(parts.month, parts.year) && parts.hour <= 60 &&
                parts.minute <= 60 && parts.second <= 60 && parts.millisecond <= 999;
    }
    if (!valid) parts = adt::DateTimeParts{};
    return valid;
}

bool textToDateTime(const char* text, double& out) {
    adt::DateTimeParts parts;
    if (!parseDateTimeParts(text, parts)) {
        out = 0;
        return false;
    }
    double f = (parts.hour * 3600000.0 + parts.minute * 60000.0 + parts.second * 1000.0 + parts.millisecond) /
               86400000.0;
    if (parts.day == 0 && parts.month == 0 && parts.year == 0) {
        out = f;
        return true;
    }
    int d = adt::EncodeDate(parts);
    out = d < 0 ? d - f : d + f;
    return true;
}

void appendLocalTimeStamp(adt::StringBuffer& out) {
    adt::DateTimeParts t;
    adt::GetLocalTimeParts(t);
    out.AppendFormat("%d-%02d-%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// ------------------------------------------------------------- lists of names

bool findStringIndex(const adt::LongString& text, const char* const* list, int& index) {
    if (text.IsEmpty() || !list) return false;
    int n = text.Length();
    for (int i = 0; i < kMaxListEntries && list[i]; ++i) {
        if (utf8CompareNoCaseN(list[i], static_cast<int>(std::strlen(list[i])), text.c_str(), n, n) == 0) {
            index = i;
            return true;
        }
    }
    return false;
}

bool findPrefixIndex(const adt::LongString& text, const char* const* list, int& index) {
    return findPrefixKeyword(text, list, index);
}

uint32_t parseFlagNames(const adt::LongString& text, const char* const* list) {
    uint32_t bits = 0;
    forEachName(text, [&](const char* name, int length) {
        int i = matchName(name, length, list);
        if (i >= 0) bits |= 1u << (i % 32);
    });
    return bits;
}

adt::LongString formatFlagNames(uint32_t bits, const char* const* list) {
    adt::StringBuffer out;
    for (int i = 0; i < 32 && list && list[i]; ++i) {
        if (bits & (1u << i)) {
            if (!out.IsEmpty()) out.Append(',');
            out.Append(list[i]);
        }
    }
    return adt::LongString(out);
}

adt::Array<int32_t> parsePopupItemNames(const adt::LongString& text) {
    adt::Array<int32_t> items;
    forEachName(text, [&](const char* name, int length) {
        int i = matchName(name, length, kPopupItemNames);
        if (i >= 0) items.add(i);
    });
    return items;
}

adt::LongString pickString(int index, const char* const* list) {
    if (index < 0 || index >= kMaxListEntries || !list) return getString(String::Empty);
    for (int i = 0; i < index; ++i) {
        if (!list[i]) return getString(String::Empty);
    }
    if (!list[index]) return getString(String::Empty);
    return adt::LongString(list[index]);
}

// ---------------------------------------------------------------------- URLs

adt::LongString uriDecode(const adt::LongString& text) {
    const char* p = text.c_str();
    const char* end = p + text.Length();
    adt::StringBuffer out(text.Length() + 1);
    while (p < end) {
        char c = *p;
        if (c == '%') {
            if (end - p < 3) throw adt::Exception("uriDecode: unexpected end of stream");
            char byte = static_cast<char>(hexDigitValue(p[1]) * 16 + hexDigitValue(p[2]));
            if (byte == 0) break;
            out.Append(byte);
            p += 3;
            continue;
        }
        if (c == 0) break;
        out.Append(c == '+' ? ' ' : c);
        ++p;
    }
    return adt::LongString(out);
}

adt::LongString uriEncode(const void* bytes, int length) {
    static const char kHex[] = "0123456789ABCDEF";
    auto p = static_cast<const unsigned char*>(bytes);
    adt::StringBuffer out(length > 0 ? length + 1 : 1);
    for (int i = 0; i < length; ++i) {
        unsigned char c = p[i];
        bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
                     c == '.' || c == '/' || c == '_' || c == '~';
        if (plain) {
            out.Append(static_cast<char>(c));
        } else {
            char esc[3] = {'%', kHex[c >> 4], kHex[c & 15]};
            out.Append(esc, 3);
        }
    }
    return adt::LongString(out);
}

adt::LongString punycodeEncode(const adt::UnicodeString& text) {
    if (text.IsEmpty()) return adt::LongString();
    char buffer[1024];
    int length = sizeof buffer;
    punycode_encode(text.c_str(), text.Length(), buffer, &length);
    return adt::LongString(buffer, length);
}

adt::LongString toIdnLabel(const adt::LongString& label) {
    if (label.IsEmpty()) return label;
    adt::LongString encoded = punycodeEncode(adt::Utf8ToUnicodeString(label));
    if (encoded == label) return label;
    adt::StringBuffer out;
    out.Append("xn--").Append(encoded);
    return adt::LongString(out);
}

adt::LongString toIdnUrl(const adt::LongString& url) {
    adt::StringView text(url);
    if (!text.StartsWith("http://") && !text.StartsWith("https://") && !text.StartsWith("ftp://")) return url;
    const char* s = url.c_str();
    const char* end = s + url.Length();
    const char* rest = std::strchr(s, ':') + 3;  // the schemes above all end in "://"
    adt::StringBuffer out;
    out.Append(s, static_cast<int>(rest - s));

    const char* question = static_cast<const char*>(std::memchr(rest, '?', static_cast<size_t>(end - rest)));
    const char* addressEnd = question ? question : end;
    const char* slash =
        static_cast<const char*>(std::memchr(rest, '/', static_cast<size_t>(addressEnd - rest)));
    const char* hostEnd = slash ? slash : addressEnd;

    adt::Array<adt::LongString> labels =
        splitText(adt::LongString(rest, static_cast<int>(hostEnd - rest)), ".");
    if (labels.isEmpty()) return url;
    for (size_t i = 0; i < labels.count(); ++i) {
        if (i) out.Append('.');
        out.Append(toIdnLabel(labels[i]));
    }
    if (slash) out.Append(uriEncode(slash, static_cast<int>(addressEnd - slash)));
    if (question) {
        out.Append('?');
        adt::LongString query = uriEncode(question + 1, static_cast<int>(end - question - 1));
        query = replaceAll(query, "%3D", "=", false);
        query = replaceAll(query, "%2B", "+", false);
        query = replaceAll(query, "%20", "+", false);
        out.Append(query);
    }
    return adt::LongString(out);
}

// ---------------------------------------------------------------- comparators

namespace {

struct AnsiFoldTable {
    uint32_t value[256];
    AnsiFoldTable() {
        for (int b = 0; b < 256; ++b) {
            uint32_t c = static_cast<uint32_t>(b);
            if (b >= 0x80 && b != 0x98) {
                c = adt::AnsiCharToCodePoint(static_cast<unsigned char>(b));
                if (c >= 0x400 && c <= 0x4FF) c = lowerCodePoint(c);
            }
            value[b] = c;
        }
    }
};

}  // namespace

int compareAnsiNoCase(const char* a, const char* b) {
    static const AnsiFoldTable table;
    auto pa = reinterpret_cast<const unsigned char*>(a);
    auto pb = reinterpret_cast<const unsigned char*>(b);
    for (;; ++pa, ++pb) {
        uint32_t ca = table.value[*pa], cb = table.value[*pb];
        if (ca != cb) return static_cast<int>(ca) - static_cast<int>(cb);
        if (*pa == 0) return 0;
    }
}

int compareWideNoCase(const char16_t* a, const char16_t* b) {
    for (;; ++a, ++b) {
        char16_t ca = lowerUnit(*a), cb = lowerUnit(*b);
        if (ca != cb) return static_cast<int>(ca) - static_cast<int>(cb);
        if (*a == 0) return 0;
    }
}

}  // namespace core

// ------------------------------------------------------------------- Punycode

namespace {

constexpr uint32_t kBase = 36, kTMin = 1, kTMax = 26, kSkew = 38, kDamp = 700;
constexpr uint32_t kInitialBias = 72, kInitialN = 128;

char encodeDigit(uint32_t d) {
    return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26));
}

uint32_t adapt(uint32_t delta, uint32_t numPoints, bool firstTime) {
    delta = firstTime ? delta / kDamp : delta / 2;
    delta += delta / numPoints;
    uint32_t k = 0;
    while (delta > ((kBase - kTMin) * kTMax) / 2) {
        delta /= kBase - kTMin;
        k += kBase;
    }
    return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
}

}  // namespace

int punycode_encode(const char16_t* input, int inputLength, char* output, int* outputLength) {
    ADT_ASSERT(outputLength);
    const uint32_t maxOut = *outputLength > 0 ? static_cast<uint32_t>(*outputLength) : 0;
    const uint32_t count = inputLength > 0 ? static_cast<uint32_t>(inputLength) : 0;
    uint32_t out = 0;
    uint32_t basicTotal = 0;
    for (uint32_t j = 0; j < count; ++j) {
        if (input[j] < 0x80) {
            ++basicTotal;
            if (out < maxOut) output[out++] = static_cast<char>(input[j]);
        }
    }
    uint32_t h = basicTotal, b = basicTotal;
    if (b > 0 && b < count) {
        if (out >= maxOut) {
            *outputLength = static_cast<int>(out);
            return 0;
        }
        output[out++] = '-';
    }
    uint32_t n = kInitialN, delta = 0, bias = kInitialBias;
    while (h < count) {
        uint32_t m = UINT32_MAX;
        for (uint32_t j = 0; j < count; ++j) {
            if (input[j] >= n && input[j] < m) m = input[j];
        }
        ADT_ASSERT_TEXT(m - n <= (UINT32_MAX - delta) / (h + 1), "punycode_overflow: OVERFLOW");
        delta += (m - n) * (h + 1);
        n = m;
        for (uint32_t j = 0; j < count; ++j) {
            if (input[j] < n) {
                ++delta;
                ADT_ASSERT_TEXT(delta != 0, "punycode_overflow: OVERFLOW");
            }
            if (input[j] == n) {
                uint32_t q = delta;
                for (uint32_t k = kBase;; k += kBase) {
                    if (out >= maxOut) {
                        *outputLength = static_cast<int>(out);
                        return static_cast<int>(h);
                    }
                    uint32_t t = k <= bias ? kTMin : (k >= bias + kTMax ? kTMax : k - bias);
                    if (q < t) break;
                    output[out++] = encodeDigit(t + (q - t) % (kBase - t));
                    q = (q - t) / (kBase - t);
                }
                output[out++] = encodeDigit(q);
                bias = adapt(delta, h + 1, h == b);
                delta = 0;
                ++h;
            }
        }
        ++delta;
        ++n;
    }
    *outputLength = static_cast<int>(out);
    return static_cast<int>(count);
}
