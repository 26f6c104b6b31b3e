// UTF-8 helpers of the toolkit: the lenient decoder every text routine
// shares, encoding, conversion to UTF-16, character lengths and counts, and
// case mapping and comparison of code points and strings.
//
// The decoder never fails: a byte that does not start a well-formed
// sequence within the text stands for itself, except 0x80-0x9F, which are
// read as Windows-1252 (text pasted from older programs often carries
// them). UI thread only: the upper-case table is built on first use.
#pragma once

// The code point at p and, in *len, how many bytes it takes (1-4). Reads
// no byte at or past end; a null end means the text is zero-terminated.
unsigned fl_utf8decode(const char* p, const char* end, int* len);
// Writes the UTF-8 form of ucs (1-4 bytes) into buf and returns its length;
// values above U+10FFFF write U+FFFD.
int fl_utf8encode(unsigned ucs, char* buf);
// Converts srclen bytes to UTF-16 (pairs from U+10000) into dst, which
// holds dstlen units and always gets a terminating 0 when dstlen > 0. A
// pair that does not fit ends the writing; the text is still counted to
// its end, so the result is the number of units the whole text needs,
// without the terminator.
unsigned fl_utf8toUtf16(const char* src, unsigned srclen, unsigned short* dst, unsigned dstlen);
// The upper case of a code point below U+10000 (the inverse of
// fl_tolower's mappings); others unchanged.
unsigned fl_toupper(unsigned ucs);
// The length of the sequence a lead byte announces (1-6); 1 for ASCII and
// for a continuation byte.
int fl_utf8len1(char c);
// The number of characters in len bytes, stepping by fl_utf8len1.
int fl_utf_nb_char(const unsigned char* buf, int len);
// Compares up to n characters without regard to case: 0 when equal, else
// the difference of the lower-case forms of the first differing pair.
int fl_utf_strncasecmp(const char* s1, const char* s2, int n);
int fl_utf_strcasecmp(const char* s1, const char* s2);
// Writes the lower or upper case of len bytes of str into buf, which must
// hold three bytes per input byte; returns the bytes written.
int fl_utf_tolower(const unsigned char* str, int len, char* buf);
int fl_utf_toupper(const unsigned char* str, int len, char* buf);
