#include "adt/adt_strings.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "adt/adt_exception.h"
#include "adt/adt_memory.h"

namespace adt {

namespace {

// Never freed: its count starts high so that balanced use can't reach zero.
constinit LongString::Block g_emptyBlock{{10000}, 0, {0}};

char g_emptyBufferText[1] = {0};

inline LongString::Block* blockOf(char* chars) {
    return reinterpret_cast<LongString::Block*>(chars - offsetof(LongString::Block, chars));
}

inline char* emptyChars() {
    g_emptyBlock.count.fetch_add(1, std::memory_order_relaxed);
    return g_emptyBlock.chars;
}

constexpr size_t kBlockOverhead = offsetof(LongString::Block, chars) + 1;

}  // namespace

// ---------------------------------------------------------------- StringView

StringView& StringView::TrimLeft() {
    while (_length > 0 && static_cast<unsigned char>(*_str) <= 0x20) {
        ++_str;
        --_length;
    }
    if (_length <= 0) *this = StringView();
    return *this;
}

StringView& StringView::Trim() {
    TrimLeft();
    while (_length > 0 && _str[_length - 1] == ' ') --_length;
    if (_length <= 0) *this = StringView();
    return *this;
}

StringView& StringView::RemovePrefix(int n) {
    if (n < _length) {
        _str += n;
        _length -= n;
    } else {
        *this = StringView();
    }
    return *this;
}

StringView& StringView::RemoveSuffix(int n) {
    if (n < _length)
        _length -= n;
    else
        *this = StringView();
    return *this;
}

StringView& StringView::SkipTo(const char* position) {
    if (position && position > _str && position <= _str + _length) {
        _length -= static_cast<int>(position - _str);
        _str = position;
    }
    return *this;
}

StringView StringView::Substr(int pos, int count) const {
    if (pos < 0 || pos >= _length || count <= 0) return StringView();
    int n = count < _length - pos ? count : _length - pos;
    return StringView(_str + pos, n);
}

const char* StringView::FindLast(char c) const {
    for (int i = _length - 1; i >= 0; --i)
        if (_str[i] == c) return _str + i;
    return nullptr;
}

const char* StringView::Find(const char* bytes, int n) const {
    if (n <= 0 || n > _length || !bytes) return nullptr;
    if (n == 1) return static_cast<const char*>(std::memchr(_str, bytes[0], _length));
    const char* last = _str + (_length - n);
    for (const char* p = _str; p <= last; ++p) {
        p = static_cast<const char*>(std::memchr(p, bytes[0], last - p + 1));
        if (!p) return nullptr;
        if (std::memcmp(p, bytes, n) == 0) return p;
    }
    return nullptr;
}

const char* StringView::FindNoCase(const char* bytes, int n) const {
    if (_length <= 0 || n <= 0 || n > _length || !bytes) return nullptr;
    const char* end = _str + _length;
    const char* p = _str;
    while (p + n <= end) {
        // Compare the needle at p character by character.
        const char* a = p;
        const char* b = bytes;
        const char* bEnd = bytes + n;
        bool match = true;
        while (b < bEnd) {
            uint32_t ca, cb;
            int la = DecodeUtf8Char(a, p + n, ca);
            int lb = DecodeUtf8Char(b, bEnd, cb);
            if (la == 0 || lb == 0) {
                match = false;
                break;
            }
            if (ca != cb && FoldLower(ca) != FoldLower(cb)) {
                match = false;
                break;
            }
            a += la;
            b += lb;
        }
        if (match && a == p + n) return p;
        uint32_t c;
        int step = DecodeUtf8Char(p, end, c);
        if (step == 0) break;
        p += step;
    }
    return nullptr;
}

bool StringView::StartsWith(const char* text) const {
    if (!text || !*text) return true;
    size_t n = std::strlen(text);
    if (n > static_cast<size_t>(_length)) return false;
    return std::memcmp(_str, text, n) == 0;
}

bool StringView::EndsWith(const char* text) const {
    if (!text || !*text) return true;
    size_t n = std::strlen(text);
    if (n > static_cast<size_t>(_length)) return false;
    return std::memcmp(_str + _length - n, text, n) == 0;
}

bool StringView::Equals(const char* bytes, int n) const {
    int mine = _length > 0 ? _length : 0;
    int theirs = n > 0 ? n : 0;
    if (mine != theirs) return false;
    if (mine == 0 || _str == bytes) return true;
    return std::memcmp(_str, bytes, mine) == 0;
}

bool StringView::Equals(const char* text) const {
    return Equals(text, text ? static_cast<int>(std::strlen(text)) : 0);
}

// ---------------------------------------------------------------- LongString

int CheckedStringLength(int64_t length) {
    if (length <= kMaxStringLength) return static_cast<int>(length);
    StringBuffer text;
    text.Append("Text too long for a string: ").Append(static_cast<long long>(length)).Append(" characters");
    throw Exception(text.c_str());
}

char* LongString::Allocate(int n) {
    auto* b = static_cast<Block*>(adt::Allocate(static_cast<size_t>(n) + kBlockOverhead));
    new (&b->count) std::atomic<int32_t>(1);
    b->length = n;
    b->chars[n] = 0;
    return b->chars;
}

LongString::LongString() noexcept : _str(emptyChars()) {}

LongString::LongString(LongString&& other) noexcept : _str(other._str) { other._str = emptyChars(); }

LongString::LongString(const char* text) : _str(nullptr) {
    int n = text ? static_cast<int>(std::strlen(text)) : 0;
    if (n <= 0) {
        _str = emptyChars();
        return;
    }
    _str = Allocate(n);
    std::memcpy(_str, text, n);
}

LongString::LongString(const char* text, int length) : _str(nullptr) {
    if (!text || length <= 0) {
        _str = emptyChars();
        return;
    }
    _str = Allocate(length);
    std::memcpy(_str, text, length);
}

LongString::LongString(StringView view) : LongString(view.data(), view.Length()) {}

LongString::LongString(const StringBuffer& buffer) : _str(emptyChars()) { Assign(buffer.data(), buffer.Length()); }

void LongString::Release() noexcept {
    Block* b = block();
    if (b->count.fetch_sub(1, std::memory_order_acq_rel) == 1 && b != &g_emptyBlock) adt::Free(b);
}

bool LongString::IsSharedEmpty() const { return block() == &g_emptyBlock; }

void LongString::AssignNew(char* chars) noexcept {
    Release();
    _str = chars;
}

LongString& LongString::operator=(const LongString& other) noexcept {
    other.block()->count.fetch_add(1, std::memory_order_relaxed);
    AssignNew(other._str);
    return *this;
}

LongString& LongString::operator=(LongString&& other) noexcept {
    if (this != &other) {
        char* taken = other._str;
        other._str = emptyChars();
        AssignNew(taken);
    }
    return *this;
}

LongString& LongString::operator=(const char* text) {
    Assign(text, text ? static_cast<int>(std::strlen(text)) : 0);
    return *this;
}

LongString& LongString::operator=(const StringBuffer& buffer) {
    Assign(buffer.data(), buffer.Length());
    return *this;
}

void LongString::Assign(const char* chars, int length) {
    if (length <= 0) {
        AssignNew(emptyChars());
        return;
    }
    ADT_ASSERT_TEXT(chars != nullptr, "str");
    // The new block is built before the old one is released, so a string
    // may be assigned a part of its own text.
    char* fresh = Allocate(length);
    std::memcpy(fresh, chars, length);
    AssignNew(fresh);
}

void LongString::Clear() { AssignNew(emptyChars()); }

char* LongString::Reallocate(int n) {
    Block* b = block();
    int old = b->length;
    int keep = old < n ? old : n;
    if (b != &g_emptyBlock && b->count.load(std::memory_order_acquire) == 1) {
        auto* moved = static_cast<Block*>(adt::Reallocate(b, static_cast<size_t>(n) + kBlockOverhead));
        moved->length = n;
        moved->chars[n] = 0;
        _str = moved->chars;
        return _str;
    }
    char* fresh = Allocate(n);
    if (keep > 0) std::memcpy(fresh, _str, keep);
    AssignNew(fresh);
    return _str;
}

void LongString::SetLength(int n) {
    if (n <= 0) {
        Clear();
        return;
    }
    Reallocate(n);
}

void LongString::MakeUnique() {
    Block* b = block();
    if (b->length == 0 || b->count.load(std::memory_order_acquire) <= 1) return;
    char* fresh = Allocate(b->length);
    std::memcpy(fresh, _str, b->length);
    AssignNew(fresh);
}

LongString& LongString::Append(const char* chars, int length) {
    if (length <= 0) return *this;
    int old = Length();
    int total = CheckedStringLength(int64_t(old) + length);
    // Appending a string to itself: the source may move with the block.
    if (chars >= _str && chars <= _str + old) {
        ptrdiff_t offset = chars - _str;
        char* p = Reallocate(total);
        std::memmove(p + old, p + offset, length);
        return *this;
    }
    char* p = Reallocate(total);
    std::memcpy(p + old, chars, length);
    return *this;
}

void LongString::ToLower() {
    if (IsEmpty()) return;
    MakeUnique();
    // Only ASCII letters, А–Я and Ё change, and each keeps its byte length,
    // so the text can be folded in place without breaking UTF-8.
    unsigned char* p = reinterpret_cast<unsigned char*>(_str);
    unsigned char* end = p + Length();
    while (p < end) {
        unsigned char c = *p;
        if (c >= 'A' && c <= 'Z') {
            *p = c + 32;
            ++p;
        } else if (c == 0xD0 && p + 1 < end) {
            unsigned char d = p[1];
            if (d >= 0x90 && d <= 0x9F) {  // А–П
                p[1] = d + 0x20;
            } else if (d >= 0xA0 && d <= 0xAF) {  // Р–Я
                p[0] = 0xD1;
                p[1] = d - 0x20;
            } else if (d == 0x81) {  // Ё
                p[0] = 0xD1;
                p[1] = 0x91;
            }
            p += 2;
        } else {
            uint32_t cp;
            int n = DecodeUtf8Char(reinterpret_cast<char*>(p), reinterpret_cast<char*>(end), cp);
            p += n > 0 ? n : 1;
        }
    }
}

bool LongString::operator==(const LongString& other) const {
    if (_str == other._str) return true;
    if (Length() != other.Length()) return false;
    return std::strcmp(_str, other._str) == 0;
}

bool LongString::operator!=(const char* text) const {
    if (_str == text) return false;
    if (!text) return true;
    return std::strcmp(_str, text) != 0;
}

bool CompareStrings(const LongString& a, const LongString& b) { return std::strcmp(a.c_str(), b.c_str()) == 0; }

// -------------------------------------------------------------- StringBuffer

StringBuffer::StringBuffer() noexcept : _data(g_emptyBufferText), _usedCount(0), _freeCount(0) {}

StringBuffer::StringBuffer(int capacity) : StringBuffer() {
    if (capacity > 0) ReallocBuffer(capacity);
}

StringBuffer::StringBuffer(StringView view) : StringBuffer() { Append(view); }

StringBuffer::StringBuffer(const StringBuffer& other) : StringBuffer() { Append(other._data, other._usedCount); }

StringBuffer::StringBuffer(StringBuffer&& other) noexcept
    : _data(other._data), _usedCount(other._usedCount), _freeCount(other._freeCount) {
    other._data = g_emptyBufferText;
    other._usedCount = other._freeCount = 0;
}

StringBuffer::~StringBuffer() {
    if (_data != g_emptyBufferText) adt::Free(_data);
}

StringBuffer& StringBuffer::operator=(const StringBuffer& other) {
    if (this == &other) return *this;
    Clear();
    Append(other._data, other._usedCount);
    return *this;
}

StringBuffer& StringBuffer::operator=(StringBuffer&& other) noexcept {
    if (this == &other) return *this;
    if (_data != g_emptyBufferText) adt::Free(_data);
    _data = other._data;
    _usedCount = other._usedCount;
    _freeCount = other._freeCount;
    other._data = g_emptyBufferText;
    other._usedCount = other._freeCount = 0;
    return *this;
}

void StringBuffer::Clear() {
    if (_data != g_emptyBufferText) adt::Free(_data);
    _data = g_emptyBufferText;
    _usedCount = _freeCount = 0;
}

void StringBuffer::ReallocBuffer(int minLen) {
    ADT_ASSERT(minLen>0 && minLen>(_usedCount+_freeCount));
    int64_t wanted = 2 * static_cast<int64_t>(minLen) + 2;
    if (wanted < 128) wanted = 128;
    if (wanted > INT32_MAX) ThrowOutOfMemory();
    if (_data == g_emptyBufferText) {
        _data = static_cast<char*>(adt::Allocate(static_cast<size_t>(wanted)));
        _data[0] = 0;
    } else {
        _data = static_cast<char*>(adt::Reallocate(_data, static_cast<size_t>(wanted)));
    }
    _freeCount = static_cast<int32_t>(wanted) - _usedCount - 1;
}

void StringBuffer::Truncate(int length) {
    if (length < 0) length = 0;
    if (length >= _usedCount) return;
    _freeCount += _usedCount - length;
    _usedCount = length;
    _data[length] = 0;
}

StringBuffer& StringBuffer::AppendGrowing(const char* chars, int length) {
    if (length <= 0) return *this;
    if (_freeCount < length) {
        if (static_cast<int64_t>(_usedCount) + length > INT32_MAX / 2) ThrowOutOfMemory();
        // The source may lie inside this buffer, which can move.
        if (chars >= _data && chars < _data + _usedCount) {
            ptrdiff_t offset = chars - _data;
            ReallocBuffer(_usedCount + length);
            chars = _data + offset;
        } else {
            ReallocBuffer(_usedCount + length);
        }
    }
    std::memcpy(_data + _usedCount, chars, static_cast<size_t>(length));
    _usedCount += length;
    _freeCount -= length;
    _data[_usedCount] = 0;
    return *this;
}

namespace {
template <typename T>
StringBuffer& appendInteger(StringBuffer& b, T value) {
    char text[32];
    auto r = std::to_chars(text, text + sizeof text, value);
    return b.Append(text, static_cast<int>(r.ptr - text));
}
}  // namespace

StringBuffer& StringBuffer::Append(int value) { return appendInteger(*this, value); }
StringBuffer& StringBuffer::Append(long value) { return appendInteger(*this, value); }
StringBuffer& StringBuffer::Append(long long value) { return appendInteger(*this, value); }
StringBuffer& StringBuffer::Append(unsigned value) { return appendInteger(*this, value); }
StringBuffer& StringBuffer::Append(unsigned long value) { return appendInteger(*this, value); }
StringBuffer& StringBuffer::Append(unsigned long long value) { return appendInteger(*this, value); }

StringBuffer& StringBuffer::Append(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    int e = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
    if (e == 0 && fraction == 0) return Append('0');
    if (e == 2047) return Append(fraction ? "NaN" : "Inf");

    bool positional = e != 0;
    int64_t m = 0;
    int x = 0;
    if (positional) {
        int h = ((e - 1023) * 19728) >> 16;
        if (h + 1 > 20 || h + 1 < -20) positional = false;
        if (positional) {
            // Integral values in the 64-bit range print exactly.
            if (value >= -9223372036854775808.0 && value < 9223372036854775808.0 &&
                static_cast<double>(static_cast<int64_t>(value)) == value) {
                m = static_cast<int64_t>(value);
                x = 0;
            } else {
                double y = value * std::pow(10.0, 14 - h);
                m = y >= 0 ? static_cast<int64_t>(y + 0.5) : static_cast<int64_t>(y - 0.5);
                x = h - 14;
                if (m != 0) {
                    while (m % 10 == 0) {
                        m /= 10;
                        ++x;
                    }
                }
            }
        }
    }
    if (!positional) {
        // "%.17g" without the locale's decimal separator.
        char text[64];
        auto r = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::general, 17);
        return Append(text, static_cast<int>(r.ptr - text));
    }
    if (m == 0) return Append('0');
    char digits[24];
    uint64_t mag = m < 0 ? uint64_t(0) - static_cast<uint64_t>(m) : static_cast<uint64_t>(m);
    auto r = std::to_chars(digits, digits + sizeof digits, mag);
    int n = static_cast<int>(r.ptr - digits);
    if (m < 0) Append('-');
    if (x >= 0) {
        Append(digits, n);
        for (int i = 0; i < x; ++i) Append('0');
    } else if (-x < n) {
        Append(digits, n + x);
        Append('.');
        Append(digits + n + x, -x);
    } else {
        Append("0.", 2);
        for (int i = 0; i < -x - n; ++i) Append('0');
        Append(digits, n);
    }
    return *this;
}

StringBuffer& StringBuffer::AppendFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n > 0) {
        if (_freeCount < n) ReallocBuffer(_usedCount + n);
        std::vsnprintf(_data + _usedCount, static_cast<size_t>(n) + 1, format, args);
        _usedCount += n;
        _freeCount -= n;
    }
    va_end(args);
    return *this;
}

void StringBuffer::ToUpper() {
    for (int i = 0; i < _usedCount; ++i)
        if (_data[i] >= 'a' && _data[i] <= 'z') _data[i] = static_cast<char>(_data[i] - 32);
}

// ------------------------------------------------------------- fixed buffers

void AssignString(char* dest, const char* src, int size) {
    ADT_ASSERT(dest);
    if (!src) {
        dest[0] = 0;
        return;
    }
    int n = 0;
    while (n < size && src[n]) ++n;
    std::memcpy(dest, src, n);
    dest[n] = 0;
}

void AddToString(char* dest, const char* src, int size) {
    ADT_ASSERT(dest!=0);
    int destLen = static_cast<int>(std::strlen(dest));
    ADT_ASSERT_TEXT(size >= destLen, "size>=dest_len");
    if (!src) return;
    int n = 0;
    while (destLen + n < size && src[n]) ++n;
    std::memcpy(dest + destLen, src, n);
    dest[destLen + n] = 0;
}

void AddToString(char* dest, char c, int size) {
    ADT_ASSERT(dest!=0);
    int destLen = static_cast<int>(std::strlen(dest));
    if (destLen < size) {
        dest[destLen] = c;
        dest[destLen + 1] = 0;
    }
}

void cstrAppend(char* dest, int size, StringView view) {
    if (view.Length() <= 0) return;
    ADT_ASSERT(dest != nullptr);
    const char* zero = static_cast<const char*>(std::memchr(dest, 0, size > 0 ? size : 0));
    if (!zero) return;
    int used = static_cast<int>(zero - dest);
    int room = size - 1 - used;
    int n = view.Length() < room ? view.Length() : room;
    if (n <= 0) return;
    std::memcpy(dest + used, view.data(), n);
    dest[used + n] = 0;
}

// -------------------------------------------------------------- comparisons

int CompareCStrings(const char* a, const char* b) {
    if (a == b) return 0;
    if (!a || !b) return 1;
    int r = std::strcmp(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

uint32_t FoldUpper(uint32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c == 0x451) return 0x401;
    return c;
}

uint32_t FoldLower(uint32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c == 0x401) return 0x451;
    return c;
}

int CompareNoCase(const char* a, int lengthA, const char* b, int lengthB) {
    Utf8Reader ra(a, lengthA), rb(b, lengthB);
    uint32_t ca, cb;
    int la, lb;
    while (ra.Next(ca, la) && rb.Next(cb, lb)) {
        if (ca != cb) {
            uint32_t ua = FoldUpper(ca), ub = FoldUpper(cb);
            if (ua != ub) return static_cast<int>(ua) - static_cast<int>(ub);
        }
    }
    if (lengthA == lengthB) return 0;
    return lengthA < lengthB ? -1 : 1;
}

// --------------------------------------------------------------------- UTF-8

int DecodeUtf8Char(const char* text, const char* end, uint32_t& codePoint) {
    auto p = reinterpret_cast<const unsigned char*>(text);
    auto e = reinterpret_cast<const unsigned char*>(end);
    unsigned char lead = p[0];
    int n;
    if ((lead & 0xE0) == 0xC0)
        n = 2;
    else if ((lead & 0xF0) == 0xE0)
        n = 3;
    else if ((lead & 0xF8) == 0xF0)
        n = 4;
    else {
        codePoint = lead;
        return 1;
    }
    if (e - p < n) return 0;
    switch (n) {
        case 2:
            codePoint = (lead & 0x1Fu) << 6 | (p[1] & 0x3Fu);
            break;
        case 3:
            codePoint = (lead & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
            break;
        default:
            codePoint = (lead & 0x07u) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu);
            break;
    }
    return n;
}

bool Utf8Reader::Next(uint32_t& codePoint, int& byteLength) {
    if (_p >= _end) return false;
    int n = DecodeUtf8Char(_p, _end, codePoint);
    if (n == 0) {
        _p = _end;
        return false;
    }
    byteLength = n;
    _p += n;
    return true;
}

int Utf8CharCount(const char* text, int bytes) {
    int count = 0;
    auto p = reinterpret_cast<const unsigned char*>(text);
    auto end = p + (bytes > 0 ? bytes : 0);
    while (p < end) {
        unsigned char lead = *p;
        if ((lead & 0xE0) == 0xC0)
            p += 2;
        else if ((lead & 0xF0) == 0xE0)
            p += 3;
        else if ((lead & 0xF8) == 0xF0)
            p += 4;
        else
            p += 1;
        ++count;
    }
    return count;
}

int Utf8CharLength(uint32_t c) {
    if (c < 0x80) return 1;
    if (c < 0x800) return 2;
    if (c <= 0xFFFF) return 3;
    return 4;
}

char* EncodeUtf8Char(uint32_t c, char* out) {
    auto o = reinterpret_cast<unsigned char*>(out);
    if (c < 0x80) {
        *o++ = static_cast<unsigned char>(c);
    } else if (c < 0x800) {
        *o++ = static_cast<unsigned char>(0xC0 | (c >> 6));
        *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else if (c <= 0xFFFF) {
        *o++ = static_cast<unsigned char>(0xE0 | (c >> 12));
        *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else {
        *o++ = static_cast<unsigned char>(0xF0 | (c >> 18));
        *o++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
        *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
    return reinterpret_cast<char*>(o);
}

}  // namespace adt
