#include "common/svg_css.h"

#include <cstring>

namespace svg {

namespace {

bool hasClass(StringView classes, StringView name) {
    const char* p = classes.begin();
    const char* end = classes.end();
    while (p < end) {
        while (p < end && isSpace(*p)) ++p;
        const char* start = p;
        while (p < end && !isSpace(*p)) ++p;
        if (p > start && StringView(start, int(p - start)) == name) return true;
    }
    return false;
}

}  // namespace

bool ruleMatches(const CssRule& rule, StringView tag, StringView classes, StringView id) {
    if (!rule.tag.IsEmpty() && lv(rule.tag) != tag) return false;
    if (!rule.className.IsEmpty() && !hasClass(classes, lv(rule.className))) return false;
    if (!rule.id.IsEmpty() && lv(rule.id) != id) return false;
    return true;
}

void readStyleSheet(StringView css, adt::Array<CssRule>& rules, size_t maxRules, Notes& notes) {
    // Comments first.
    adt::StringBuffer clean;
    for (const char* p = css.begin(); p < css.end();) {
        if (p + 1 < css.end() && p[0] == '/' && p[1] == '*') {
            const char* q = p + 2;
            while (q + 1 < css.end() && !(q[0] == '*' && q[1] == '/')) ++q;
            p = q + 2;
            continue;
        }
        clean.Append(*p++);
    }
    const char* p = clean.data();
    const char* end = p + clean.Length();
    while (p < end) {
        while (p < end && isSpace(*p)) ++p;
        if (p >= end) break;
        if (*p == '@') {
            // An at-rule: up to its semicolon or through its block.
            while (p < end && *p != ';' && *p != '{') ++p;
            if (p < end && *p == '{') {
                int depth = 0;
                for (; p < end; ++p) {
                    if (*p == '{') ++depth;
                    if (*p == '}' && --depth == 0) break;
                }
            }
            notes.add("style sheet rule", StringView("@"));
            ++p;
            continue;
        }
        const char* open = static_cast<const char*>(std::memchr(p, '{', size_t(end - p)));
        if (!open) break;
        const char* close = static_cast<const char*>(std::memchr(open, '}', size_t(end - open)));
        if (!close) close = end;
        StringView selectors(p, int(open - p));
        StringView block(open + 1, int(close - open - 1));
        const char* s = selectors.begin();
        while (s < selectors.end()) {
            const char* comma = static_cast<const char*>(std::memchr(s, ',', size_t(selectors.end() - s)));
            const char* stop = comma ? comma : selectors.end();
            StringView selector = trimmed(StringView(s, int(stop - s)));
            s = comma ? comma + 1 : selectors.end();
            if (selector.IsEmpty()) continue;
            CssRule rule;
            bool simple = true;
            const char* q = selector.begin();
            auto word = [&]() {
                const char* start = q;
                while (q < selector.end() && isNameChar(*q) && *q != ':' && *q != '.') ++q;
                return adt::LongString(start, int(q - start));
            };
            if (*q == '*') {
                ++q;
            } else if (*q != '.' && *q != '#') {
                rule.tag = word();
            }
            while (q < selector.end() && simple) {
                if (*q == '.' && rule.className.IsEmpty()) {
                    ++q;
                    rule.className = word();
                } else if (*q == '#' && rule.id.IsEmpty()) {
                    ++q;
                    rule.id = word();
                } else {
                    simple = false;
                }
            }
            if (!simple) {
                notes.add("style selector", selector);
                continue;
            }
            if (rules.count() >= maxRules) {
                notes.add("style sheet rule", selector, " is one too many, skipped");
                continue;
            }
            rule.declarations = adt::LongString(block);
            rules.add(std::move(rule));
        }
        p = close + 1;
    }
}

}  // namespace svg
