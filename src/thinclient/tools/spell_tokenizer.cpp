#include <cstring>

#include "tools/spell.h"

namespace spell {

namespace {

constexpr const char kSeparatorChars[] = ",.:+-!@#$%^&*=|/\r\t";

// The byte length of the character at p, from its lead byte, cut short at
// the first byte that does not continue it and at the end of the text.
int tokenCharLength(const unsigned char* p, const unsigned char* end) {
    const unsigned char lead = *p;
    int length = 1;
    if (lead >= 0xC0 && lead < 0xE0) length = 2;
    else if (lead >= 0xE0 && lead < 0xF0) length = 3;
    else if (lead >= 0xF0 && lead < 0xF8) length = 4;
    int taken = 1;
    while (taken < length && p + taken < end && (p[taken] & 0xC0) == 0x80) ++taken;
    return taken;
}

bool isCyrillicLetter(const unsigned char* p, int length) {
    if (length != 2) return false;
    const uint32_t cp = (uint32_t(p[0] & 0x1F) << 6) | (p[1] & 0x3F);
    return (cp >= 0x410 && cp <= 0x44F) || cp == 0x401 || cp == 0x451;
}

uint8_t tokenClassOf(const unsigned char* p, int length, bool check, bool numbers, int language) {
    if (length > 1) {
        if (isCyrillicLetter(p, length) && (check || language == LanguageAuto || language == LanguageEnglish))
            return TokenCyrillicSkipped;
        return TokenOther;
    }
    const unsigned char c = *p;
    if (c == '\n') return TokenLineBreak;
    if (c == ' ') return TokenBlank;
    if (c != 0 && std::strchr(kSeparatorChars, c)) return TokenSeparator;
    if (c >= '0' && c <= '9') return numbers ? TokenNumber : TokenOther;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return check || language == LanguageAuto || language == LanguageRussian ? TokenLatinSkipped : TokenOther;
    return TokenOther;
}

}  // namespace

bool tokenize(adt::StringView text, adt::Array<Token>& tokens, bool check, bool numbers, int language) {
    tokens.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + (text.Length() > 0 ? text.Length() : 0);
    // The alphabet of the word just before, while nothing else came between.
    uint8_t previousWord = 0;
    while (p < end) {
        const unsigned char* start = p;
        int length = tokenCharLength(p, end);
        const uint8_t kind = tokenClassOf(p, length, check, numbers, language);
        p += length;
        if (kind != TokenLineBreak) {
            while (p < end) {
                length = tokenCharLength(p, end);
                if (tokenClassOf(p, length, check, numbers, language) != kind) break;
                p += length;
            }
        }
        uint8_t state = kind;
        if (kind == TokenLatinSkipped || kind == TokenCyrillicSkipped) {
            const uint8_t other = kind == TokenLatinSkipped ? TokenCyrillicSkipped : TokenLatinSkipped;
            const int skippedIn = kind == TokenLatinSkipped ? LanguageRussian : LanguageEnglish;
            const bool skipped = language == skippedIn || (language == LanguageAuto && previousWord == other);
            if (!skipped) state = check ? TokenToCheck : TokenOther;
            if (previousWord == 0) previousWord = kind;
        } else {
            previousWord = 0;
        }
        tokens.add(Token(adt::StringView(reinterpret_cast<const char*>(start), static_cast<int>(p - start)), state));
    }
    return !tokens.isEmpty();
}

}  // namespace spell
