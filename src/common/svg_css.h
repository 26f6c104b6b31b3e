// The style sheets icons carry: rules of simple selectors (a tag, a
// class, an id, or "*") with their declarations; at-rules and complex
// selectors are noted and skipped.
#pragma once

#include <cstring>

#include "adt/adt_containers.h"
#include "adt/adt_strings.h"
#include "common/svg_syntax.h"

namespace svg {

// One rule for one selector; an empty part matches anything.
struct CssRule {
    adt::LongString tag;
    adt::LongString className;
    adt::LongString id;
    adt::LongString declarations;
};

// Appends the rules of a style sheet's text, up to maxRules in all.
void readStyleSheet(StringView css, adt::Array<CssRule>& rules, size_t maxRules, Notes& notes);

// True when the rule applies to an element of this tag, class list and id.
bool ruleMatches(const CssRule& rule, StringView tag, StringView classes, StringView id);

// Calls apply(name, value) for every "name: value" of a declaration list,
// the value trimmed and without "!important".
template <class Apply>
void forEachDeclaration(StringView declarations, Apply&& apply) {
    const char* p = declarations.begin();
    const char* end = declarations.end();
    while (p < end) {
        const char* semi = static_cast<const char*>(std::memchr(p, ';', size_t(end - p)));
        const char* stop = semi ? semi : end;
        const char* colon = static_cast<const char*>(std::memchr(p, ':', size_t(stop - p)));
        if (colon) {
            StringView value = trimmed(StringView(colon + 1, int(stop - colon - 1)));
            if (value.EndsWith("!important")) value = trimmed(StringView(value.data(), value.Length() - 10));
            apply(StringView(p, int(colon - p)), value);
        }
        p = semi ? semi + 1 : end;
    }
}

}  // namespace svg
