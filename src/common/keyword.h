// Keyword tables matched against the start of a text. Shared by the icon
// description parser here and by the core services' text utilities.
#pragma once

#include "adt/adt_strings.h"

namespace core {

// Index of the first keyword (table order, at most 255 looked at) whose
// bytes are a prefix of the text. The table ends with a null entry. False,
// with index untouched, when the text is empty or nothing matches.
bool findPrefixKeyword(const adt::LongString& text, const char* const* keywords, int& index);
bool findPrefixKeyword(adt::StringView text, const char* const* keywords, int& index);

}  // namespace core
