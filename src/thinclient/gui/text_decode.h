// How text runs read their bytes: UTF-8 where it is well formed, and every
// other byte as one character of its own, so that no input stops a run.
// Characters are 16-bit.
#pragma once

#include <cstdint>

namespace gui {

// One character from p (p < end), never reading at or past end:
//   below 0x80                the byte;
//   0x80..0x9F                its Windows-1252 character (0x80 the euro
//                             sign; the five unassigned bytes themselves);
//   0xA0..0xC1, 0xF5 and up   the byte;
//   a well-formed 2, 3 or 4-byte sequence (no overlong 3 and 4-byte forms,
//   nothing above U+10FFFF)   its code point, the low 16 bits of it;
//   anything else             the lead byte alone.
uint16_t decodeRunChar(const uint8_t*& p, const uint8_t* end);

// The end of a run of length bytes: the length or the first NUL.
const uint8_t* runEnd(const char* text, int length);

}  // namespace gui
