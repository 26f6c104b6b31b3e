#include "common/svg_syntax.h"

#include <cstring>

#include "adt/adt_log.h"

namespace svg {

StringView trimmed(StringView v) {
    const char* b = v.begin();
    const char* e = v.end();
    while (b < e && isSpace(*b)) ++b;
    while (e > b && isSpace(e[-1])) --e;
    return StringView(b, int(e - b));
}

bool equalsNoCase(StringView a, const char* b) {
    size_t n = std::strlen(b);
    if (size_t(a.Length()) != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = a[int(i)];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}

bool readNumber(const char*& p, const char* end, double& out) {
    const char* q = p;
    if (q < end && (*q == '+' || *q == '-')) ++q;
    bool digits = false;
    while (q < end && isDigit(*q)) ++q, digits = true;
    if (q < end && *q == '.') {
        ++q;
        while (q < end && isDigit(*q)) ++q, digits = true;
    }
    if (!digits) return false;
    if (q < end && (*q == 'e' || *q == 'E')) {
        const char* e = q + 1;
        if (e < end && (*e == '+' || *e == '-')) ++e;
        if (e < end && isDigit(*e)) {
            while (e < end && isDigit(*e)) ++e;
            q = e;
        }
    }
    out = icon_numbers::readDecimal(p, q);
    p = q;
    return true;
}

void skipSeparators(const char*& p, const char* end) {
    while (p < end && (isSpace(*p) || *p == ',')) ++p;
}

void readNumberList(StringView text, adt::Array<double>& out) {
    const char* p = text.begin();
    const char* end = text.end();
    for (;;) {
        skipSeparators(p, end);
        double v;
        if (!readNumber(p, end, v)) return;
        out.add(v);
    }
}

void Notes::add(const char* what, StringView name, const char* verdict) {
    if (_noted.count() >= kMaxNotes) return;
    adt::StringBuffer b;
    b.Append("SVG: ").Append(what).Append(' ');
    if (name.Length() > kMaxNotedName) {
        adt::AppendLogSafe(b, StringView(name.data(), kMaxNotedName)).Append("...");
    } else {
        adt::AppendLogSafe(b, name);
    }
    b.Append(verdict);
    adt::LongString line = b.ToString();
    for (const auto& n : _noted)
        if (n == line) return;
    _noted.add(line);
    adt::WriteLog(adt::LogDebug, line);
    if (_noted.count() == kMaxNotes)
        adt::WriteLog(adt::LogDebug, "SVG: further notes on this text are left out");
}

}  // namespace svg
