#include "common/keyword.h"

#include <cstring>

namespace core {

bool findPrefixKeyword(adt::StringView text, const char* const* keywords, int& index) {
    if (text.IsEmpty() || !keywords) return false;
    const size_t length = static_cast<size_t>(text.Length());
    for (int i = 0; i < 255 && keywords[i]; ++i) {
        size_t n = std::strlen(keywords[i]);
        if (n <= length && std::memcmp(text.data(), keywords[i], n) == 0) {
            index = i;
            return true;
        }
    }
    return false;
}

bool findPrefixKeyword(const adt::LongString& text, const char* const* keywords, int& index) {
    return findPrefixKeyword(adt::StringView(text), keywords, index);
}

}  // namespace core
