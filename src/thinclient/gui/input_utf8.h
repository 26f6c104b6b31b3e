// Character steps of the edit field over bytes that may be any bytes:
// lengths come from the lead byte (up to six), and no step leaves the text.
#pragma once

namespace gui {

inline bool inputIsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The byte length a lead byte announces: 0xxxxxxx 1, 110xxxxx 2, 1110xxxx
// 3, 11110xxx 4, 111110xx 5, 1111110x 6; a stray continuation byte and
// 0xFE, 0xFF count 1.
struct InputLeadLengths {
    unsigned char length[256];
    constexpr InputLeadLengths() : length() {
        for (int c = 0; c < 256; ++c) {
            int n = 1;
            if (c >= 0xFC && c <= 0xFD) n = 6;
            else if (c >= 0xF8 && c <= 0xFB) n = 5;
            else if (c >= 0xF0 && c <= 0xF7) n = 4;
            else if (c >= 0xE0 && c <= 0xEF) n = 3;
            else if (c >= 0xC0 && c <= 0xDF) n = 2;
            length[c] = static_cast<unsigned char>(n);
        }
    }
};
inline constexpr InputLeadLengths kInputLeadLengths{};

// The byte length of the character at p announced by its lead byte, cut
// at end.
inline int inputCharLength(const char* p, const char* end) {
    const int n = kInputLeadLengths.length[static_cast<unsigned char>(*p)];
    const long left = end - p;
    return n <= left ? n : (left > 0 ? int(left) : 1);
}

// Back to the first byte of the character holding offset i.
inline int inputSnapBack(const char* text, int size, int i) {
    while (i > 0 && i < size && inputIsContinuation(text[i])) --i;
    return i;
}
// On past the continuation bytes at offset i.
inline int inputSnapForward(const char* text, int size, int i) {
    while (i < size && i > 0 && inputIsContinuation(text[i])) ++i;
    return i;
}
// The start of the character before offset i.
inline int inputPreviousChar(const char* text, int size, int i) {
    if (i <= 0) return 0;
    return inputSnapBack(text, size, i - 1);
}
// The start of the character after the one at offset i.
inline int inputNextChar(const char* text, int size, int i) {
    if (i >= size) return size;
    return inputSnapForward(text, size, i + 1);
}

}  // namespace gui
