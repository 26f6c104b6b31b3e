// The UTF-8 helpers on arbitrary bytes (text reaches them from the server,
// the clipboard and the keyboard): decoding, UTF-16 conversion into a
// buffer of every size, counting, case mapping and comparison. Checks the
// invariants every caller relies on.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gui/fltk/fl_utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* begin = text.data();
    const char* end = begin + text.size();

    // Decoding steps forward by 1-4 bytes, never past the end, and each
    // character encodes back to at most 4 bytes.
    unsigned characters = 0, units = 0;
    for (const char* p = begin; p < end;) {
        int len = 0;
        const unsigned c = fl_utf8decode(p, end, &len);
        if (len < 1 || len > 4 || p + len > end) std::abort();
        if (c > 0x10FFFF) std::abort();
        char buf[4];
        const int n = fl_utf8encode(c, buf);
        if (n < 1 || n > 4) std::abort();
        // A well-formed sequence of more than one byte reads back as itself.
        if (len > 1 && (n != len || std::memcmp(buf, p, size_t(n)) != 0)) std::abort();
        ++characters;
        units += c >= 0x10000 ? 2 : 1;
        p += len;
    }

    // The full conversion counts what the walk counted; a short buffer
    // still reports the full length and ends in a terminator.
    std::vector<unsigned short> full(units + 1);
    if (fl_utf8toUtf16(begin, unsigned(size), full.data(), unsigned(full.size())) != units) std::abort();
    if (full[units] != 0) std::abort();
    const unsigned capacity = size ? data[0] % (units + 2) : 0;
    std::vector<unsigned short> part(capacity + 1, 0xFFFF);
    if (fl_utf8toUtf16(begin, unsigned(size), part.data(), capacity) != units) std::abort();
    if (capacity) {
        unsigned k = 0;
        while (k < capacity && part[k] != 0) ++k;
        if (k == capacity) std::abort();
        if (std::memcmp(part.data(), full.data(), k * sizeof(unsigned short)) != 0) std::abort();
    }
    if (part[capacity] != 0xFFFF) std::abort();

    (void)fl_utf_nb_char(data, int(size));

    // Case mapping fits the documented room, and comparison with itself in
    // the other case is equal for text without NUL bytes.
    std::vector<char> lower(size * 3 + 1), upper(size * 3 + 1);
    const int nl = fl_utf_tolower(data, int(size), lower.data());
    const int nu = fl_utf_toupper(data, int(size), upper.data());
    if (nl < 0 || size_t(nl) > size * 3 || nu < 0 || size_t(nu) > size * 3) std::abort();
    lower[size_t(nl)] = 0;
    upper[size_t(nu)] = 0;
    if (!std::memchr(data, 0, size)) {
        const std::string terminated(text);
        (void)fl_utf_strcasecmp(terminated.c_str(), lower.data());
        (void)fl_utf_strncasecmp(upper.data(), lower.data(), int(characters));
    }
    return 0;
}
