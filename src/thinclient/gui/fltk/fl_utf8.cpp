// The toolkit's UTF-8 decoder, encoder, UTF-16 conversion and case helpers.
#include "gui/fltk/fl_utf8.h"

#include <climits>
#include <vector>

#include "gui/fltk/fl_case.h"

namespace {

// Windows-1252 code points of the bytes 0x80-0x9F; the five bytes that
// code page leaves undefined stand for themselves.
const unsigned short kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool isUtf8Continuation(const unsigned char* p, const unsigned char* end) {
    return (!end || p < end) && (*p & 0xC0) == 0x80;
}

// The upper-case table, inverted from fl_tolower once.
const std::vector<unsigned short>& upperCaseTable() {
    static const std::vector<unsigned short> table = [] {
        std::vector<unsigned short> t(0x10000);
        for (unsigned c = 0; c < 0x10000; ++c) t[c] = static_cast<unsigned short>(c);
        for (unsigned c = 0; c < 0x10000; ++c) {
            const unsigned lower = fl_tolower(c);
            if (lower != c && lower < 0x10000) t[lower] = static_cast<unsigned short>(c);
        }
        return t;
    }();
    return table;
}

// Re-encodes each character of str through map; the count stops growing
// before it would pass INT_MAX.
int mapUtf8Case(const unsigned char* str, int len, char* buf, unsigned (*map)(unsigned)) {
    const char* p = reinterpret_cast<const char*>(str);
    const char* end = p + (len > 0 ? len : 0);
    int written = 0;
    while (p < end) {
        int l = 1;
        const unsigned c = fl_utf8decode(p, end, &l);
        p += l;
        char out[4];
        const int n = fl_utf8encode(map(c), out);
        if (written > INT_MAX - n) break;
        for (int i = 0; i < n; ++i) buf[written + i] = out[i];
        written += n;
    }
    return written;
}

}  // namespace

unsigned fl_utf8decode(const char* src, const char* srcEnd, int* len) {
    const auto* p = reinterpret_cast<const unsigned char*>(src);
    const auto* end = reinterpret_cast<const unsigned char*>(srcEnd);
    const unsigned c = *p;
    int dummy;
    int& l = len ? *len : dummy;
    l = 1;
    if (c < 0x80) return c;
    if (c < 0xA0) return kCp1252High[c - 0x80];
    if (c < 0xC2 || c > 0xF4) return c;
    if (c < 0xE0) {
        if (!isUtf8Continuation(p + 1, end)) return c;
        l = 2;
        return ((c & 0x1F) << 6) | (p[1] & 0x3F);
    }
    // The second byte's range rules out overlong forms and, for 0xF4,
    // values past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (c == 0xE0)
        low = 0xA0;
    else if (c == 0xF0)
        low = 0x90;
    else if (c == 0xF4)
        high = 0x8F;
    if (!isUtf8Continuation(p + 1, end) || p[1] < low || p[1] > high) return c;
    if (!isUtf8Continuation(p + 2, end)) return c;
    if (c < 0xF0) {
        l = 3;
        return ((c & 0x0F) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3F);
    }
    if (!isUtf8Continuation(p + 3, end)) return c;
    l = 4;
    return ((c & 0x07) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3F);
}

int fl_utf8encode(unsigned ucs, char* buf) {
    if (ucs < 0x80) {
        buf[0] = char(ucs);
        return 1;
    }
    if (ucs < 0x800) {
        buf[0] = char(0xC0 | (ucs >> 6));
        buf[1] = char(0x80 | (ucs & 0x3F));
        return 2;
    }
    if (ucs < 0x10000) {
        buf[0] = char(0xE0 | (ucs >> 12));
        buf[1] = char(0x80 | ((ucs >> 6) & 0x3F));
        buf[2] = char(0x80 | (ucs & 0x3F));
        return 3;
    }
    if (ucs <= 0x10FFFF) {
        buf[0] = char(0xF0 | (ucs >> 18));
        buf[1] = char(0x80 | ((ucs >> 12) & 0x3F));
        buf[2] = char(0x80 | ((ucs >> 6) & 0x3F));
        buf[3] = char(0x80 | (ucs & 0x3F));
        return 4;
    }
    buf[0] = char(0xEF);
    buf[1] = char(0xBF);
    buf[2] = char(0xBD);
    return 3;
}

unsigned fl_utf8toUtf16(const char* src, unsigned srclen, unsigned short* dst, unsigned dstlen) {
    const char* p = src;
    const char* end = src + srclen;
    // Room for units before the terminator; writing stops for good at the
    // first character that does not fit.
    const unsigned room = dstlen ? dstlen - 1 : 0;
    unsigned count = 0;
    unsigned written = 0;
    bool writing = dstlen > 0;
    // ASCII runs take the short road: one byte, one unit.
    while (p < end) {
        const unsigned char b = static_cast<unsigned char>(*p);
        if (b < 0x80) {
            if (writing) {
                if (written < room)
                    dst[written++] = b;
                else
                    writing = false;
            }
            ++count;
            ++p;
            continue;
        }
        int l = 1;
        const unsigned c = fl_utf8decode(p, end, &l);
        p += l;
        if (c < 0x10000) {
            if (writing) {
                if (written < room)
                    dst[written++] = static_cast<unsigned short>(c);
                else
                    writing = false;
            }
            ++count;
        } else {
            if (writing) {
                if (written + 1 < room) {
                    const unsigned v = c - 0x10000;
                    dst[written++] = static_cast<unsigned short>(0xD800 | ((v >> 10) & 0x3FF));
                    dst[written++] = static_cast<unsigned short>(0xDC00 | (c & 0x3FF));
                } else {
                    writing = false;
                }
            }
            count += 2;
        }
    }
    if (dstlen) dst[written] = 0;
    return count;
}

unsigned fl_toupper(unsigned ucs) {
    if (ucs >= 0x10000) return ucs;
    return upperCaseTable()[ucs];
}

int fl_utf8len1(char c) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (!(b & 0x80) || !(b & 0x40)) return 1;
    if ((b & 0xE0) == 0xC0) return 2;
    if ((b & 0xF0) == 0xE0) return 3;
    if ((b & 0xF8) == 0xF0) return 4;
    if ((b & 0xFC) == 0xF8) return 5;
    return 6;
}

int fl_utf_nb_char(const unsigned char* buf, int len) {
    int count = 0;
    for (int i = 0; i < len; i += fl_utf8len1(char(buf[i]))) ++count;
    return count;
}

int fl_utf_strncasecmp(const char* s1, const char* s2, int n) {
    for (int i = 0; i < n; ++i) {
        if (!*s1 && !*s2) return 0;
        int l1 = 1, l2 = 1;
        const unsigned c1 = fl_utf8decode(s1, nullptr, &l1);
        const unsigned c2 = fl_utf8decode(s2, nullptr, &l2);
        const int d = int(fl_tolower(c1)) - int(fl_tolower(c2));
        if (d) return d;
        s1 += l1;
        s2 += l2;
    }
    return 0;
}

int fl_utf_strcasecmp(const char* s1, const char* s2) {
    return fl_utf_strncasecmp(s1, s2, 0x7FFFFFFF);
}

int fl_utf_tolower(const unsigned char* str, int len, char* buf) {
    return mapUtf8Case(str, len, buf, fl_tolower);
}

int fl_utf_toupper(const unsigned char* str, int len, char* buf) {
    return mapUtf8Case(str, len, buf, fl_toupper);
}
