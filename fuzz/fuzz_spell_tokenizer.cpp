// The spelling tokenizer on arbitrary bytes (editors hand it whatever the
// user typed or pasted): the first byte picks the flags and the language,
// the rest is the text. The tokens must cover the text exactly, in order,
// with every line break on its own and only states its class allows.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tools/spell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool check = data[0] & 1;
    const bool numbers = data[0] & 2;
    const int language = (data[0] >> 2) % 3;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const int length = static_cast<int>(size - 1);

    adt::Array<spell::Token> tokens;
    const bool any = spell::tokenize(adt::StringView(text, length), tokens, check, numbers, language);
    if (any != (length > 0)) std::abort();
    int offset = 0;
    for (const spell::Token& token : tokens) {
        const int n = token.text.Length();
        if (n <= 0 || offset + n > length) std::abort();
        if (std::memcmp(token.text.c_str(), text + offset, static_cast<size_t>(n)) != 0) std::abort();
        if (token.state > spell::TokenCyrillicSkipped || token.state == spell::TokenCorrect ||
            token.state == spell::TokenMisspelled)
            std::abort();
        if (token.state == spell::TokenToCheck && !check) std::abort();
        if (token.state == spell::TokenNumber && !numbers) std::abort();
        if (token.state == spell::TokenLineBreak && !(n == 1 && token.text[0] == '\n')) std::abort();
        offset += n;
    }
    if (offset != length) std::abort();
    return 0;
}
