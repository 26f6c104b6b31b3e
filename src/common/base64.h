// Base64 of RFC 4648 (standard alphabet, "=" padding, no line breaks). The
// decoder forgives anything outside the alphabet.
#pragma once

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"

// Replaces out with the base64 text of in's bytes.
void EncodeBase64(const adt::MemoryBuffer& in, adt::LongString& out);
adt::LongString EncodeBase64(const adt::MemoryBuffer& in);
// The same for a plain byte range.
void EncodeBase64(const void* data, uint32_t size, adt::LongString& out);

// Replaces out's bytes with the decoded ones. Characters outside the
// alphabet (padding, line breaks, blanks, zero bytes) are skipped and bits
// of a trailing incomplete group are dropped; nothing is an error.
void DecodeBase64(const char* text, int length, adt::MemoryBuffer& out);
inline void DecodeBase64(const adt::LongString& text, adt::MemoryBuffer& out) {
    DecodeBase64(text.c_str(), text.Length(), out);
}
