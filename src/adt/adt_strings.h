// Text inside the program is UTF-8: immutable shared strings, a growable
// buffer that also prints numbers, fixed arrays for paths and messages, and
// non-owning views for parsers.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

#include "adt/adt_assert.h"

namespace adt {

class StringBuffer;
class LongString;

// Non-owning {characters, length}; the empty view is {null, 0}.
class StringView {
public:
    constexpr StringView() = default;
    constexpr StringView(const char* s, int length) : _str(s), _length(length) {}
    StringView(const char* s) : _str(s), _length(s ? static_cast<int>(std::strlen(s)) : 0) {}

    const char* data() const { return _str; }
    int Length() const { return _length; }
    bool IsEmpty() const { return _length <= 0; }
    const char* begin() const { return _str; }
    const char* end() const { return _str + _length; }
    char operator[](int index) const { return _str[index]; }

    StringView& TrimLeft();
    StringView& Trim();
    StringView& RemovePrefix(int n);
    StringView& RemoveSuffix(int n);
    StringView& SkipTo(const char* position);
    StringView Substr(int pos, int count) const;
    const char* FindLast(char c) const;
    const char* Find(const char* bytes, int n) const;
    const char* Find(const char* text) const { return Find(text, text ? static_cast<int>(std::strlen(text)) : 0); }
    const char* FindNoCase(const char* bytes, int n) const;
    bool StartsWith(const char* text) const;
    bool EndsWith(const char* text) const;
    bool Equals(const char* bytes, int n) const;
    bool Equals(const char* text) const;
    bool operator==(const StringView& other) const { return Equals(other._str, other._length); }
    bool operator!=(const StringView& other) const { return !Equals(other._str, other._length); }

private:
    const char* _str = nullptr;
    int _length = 0;
};

// The most bytes a LongString (or UTF-16 units a UnicodeString) holds: its
// length is an int32.
constexpr int64_t kMaxStringLength = INT32_MAX;
// length when a string can hold it; otherwise throws Exception "Text too
// long for a string: <length> characters", before anything is allocated.
[[nodiscard]] int CheckedStringLength(int64_t length);

// Reference-counted immutable text. One pointer to the characters of a
// block {atomic count, length, characters, zero}; all empty strings share
// one static block.
class LongString {
public:
    struct Block {
        std::atomic<int32_t> count;
        int32_t length;
        char chars[1];
    };

    LongString() noexcept;
    LongString(const LongString& other) noexcept : _str(other._str) { block()->count.fetch_add(1, std::memory_order_relaxed); }
    LongString(LongString&& other) noexcept;
    LongString(const char* text);
    LongString(const char* text, int length);
    explicit LongString(StringView view);
    explicit LongString(const StringBuffer& buffer);
    ~LongString() { Release(); }

    LongString& operator=(const LongString& other) noexcept;
    LongString& operator=(LongString&& other) noexcept;
    LongString& operator=(const char* text);
    LongString& operator=(const StringBuffer& buffer);

    const char* c_str() const { return _str; }
    const char* data() const { return _str; }
    int Length() const { return block()->length; }
    bool IsEmpty() const { return _str[0] == 0; }
    operator StringView() const { return StringView(_str, Length()); }

    void Assign(const char* chars, int length);
    void Clear();
    void SetLength(int n);
    // Characters of a block of length n owned by this string alone; the
    // first min(old, n) bytes are kept.
    char* Reallocate(int n);
    void MakeUnique();
    LongString& Append(const char* chars, int length);
    LongString& Append(StringView view) { return Append(view.data(), view.Length()); }
    LongString& operator+=(StringView view) { return Append(view); }
    LongString& operator+=(const LongString& other) { return Append(other.c_str(), other.Length()); }
    LongString& operator+=(const char* text) { return Append(StringView(text)); }
    // Folds Latin, Cyrillic and Ё to lower case; other characters stay.
    void ToLower();

    bool operator==(const LongString& other) const;
    bool operator!=(const LongString& other) const { return !(*this == other); }
    bool operator==(const char* text) const { return !(*this != text); }
    bool operator!=(const char* text) const;

    char& operator[](int index) {
        ADT_ASSERT(ValidIndex(index));
        return _str[index];
    }
    const char& operator[](int index) const {
        ADT_ASSERT(ValidIndex(index));
        return _str[index];
    }
    bool ValidIndex(int index) const { return static_cast<unsigned>(index) < static_cast<unsigned>(Length()); }

    // Reference count of the block, for diagnostics and tests.
    int32_t RefCount() const { return block()->count.load(std::memory_order_relaxed); }
    bool IsSharedEmpty() const;

    // A block of length n with count 1, its terminator written; the
    // characters are left for the caller.
    static char* Allocate(int n);
    void Release() noexcept;

private:
    Block* block() const { return reinterpret_cast<Block*>(_str - offsetof(Block, chars)); }
    void AssignNew(char* chars) noexcept;
    char* _str;
};

// True when the two texts are equal up to their first zero byte.
bool CompareStrings(const LongString& a, const LongString& b);

// Growable, always zero-terminated, never shared.
class StringBuffer {
public:
    StringBuffer() noexcept;
    explicit StringBuffer(int capacity);
    explicit StringBuffer(StringView view);
    StringBuffer(const StringBuffer& other);
    StringBuffer(StringBuffer&& other) noexcept;
    ~StringBuffer();
    StringBuffer& operator=(const StringBuffer& other);
    StringBuffer& operator=(StringBuffer&& other) noexcept;

    const char* data() const { return _data; }
    char* data() { return _data; }
    const char* c_str() const { return _data; }
    int Length() const { return _usedCount; }
    int FreeCount() const { return _freeCount; }
    int Capacity() const { return _usedCount + _freeCount + 1; }
    bool IsEmpty() const { return _usedCount == 0; }
    operator StringView() const { return StringView(_data, _usedCount); }
    char& operator[](int index) {
        ADT_ASSERT(index>=0 && index<Length());
        return _data[index];
    }
    char operator[](int index) const {
        ADT_ASSERT(index>=0 && index<Length());
        return _data[index];
    }

    void Clear();
    void ReallocBuffer(int minLen);
    // Shortens the text (never lengthens); the terminator follows.
    void Truncate(int length);

    StringBuffer& Append(const char* chars, int length) {
        if (length > 0 && length <= _freeCount) {
            // The source may lie inside this text: it ends where the copy starts.
            std::memcpy(_data + _usedCount, chars, static_cast<size_t>(length));
            _usedCount += length;
            _freeCount -= length;
            _data[_usedCount] = 0;
            return *this;
        }
        return AppendGrowing(chars, length);
    }
    StringBuffer& Append(const char* text) { return text ? Append(text, static_cast<int>(std::strlen(text))) : *this; }
    StringBuffer& Append(const LongString& s) { return Append(s.c_str(), s.Length()); }
    StringBuffer& Append(StringView view) { return Append(view.data(), view.Length()); }
    StringBuffer& Append(const StringBuffer& other) { return Append(other._data, other._usedCount); }
    StringBuffer& Append(char c) {
        if (_freeCount > 0) {
            _data[_usedCount++] = c;
            _data[_usedCount] = 0;
            --_freeCount;
            return *this;
        }
        return AppendGrowing(&c, 1);
    }
    StringBuffer& Append(int value);
    StringBuffer& Append(long value);
    StringBuffer& Append(long long value);
    StringBuffer& Append(unsigned value);
    StringBuffer& Append(unsigned long value);
    StringBuffer& Append(unsigned long long value);
    StringBuffer& Append(double value);
    StringBuffer& AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // ASCII letters only.
    void ToUpper();

    // A string holding a copy of the text.
    LongString ToString() const { return LongString(*this); }

private:
    StringBuffer& AppendGrowing(const char* chars, int length);

    char* _data;
    int32_t _usedCount;
    int32_t _freeCount;
};

// Fixed array of N characters plus the terminator.
template <int N>
class String {
public:
    String() { _chars[0] = 0; }
    String(const char* text);
    String& operator=(const char* text);

    static constexpr int size = N;
    char* data() { return _chars; }
    const char* c_str() const { return _chars; }
    operator const char*() const { return _chars; }
    int Length() const { return static_cast<int>(std::strlen(_chars)); }
    bool IsEmpty() const { return _chars[0] == 0; }
    char& operator[](int index) {
        ADT_ASSERT(index>=0);
        ADT_ASSERT(index<size);
        return _chars[index];
    }
    String& Append(const char* text);
    String& Append(char c);

private:
    char _chars[N + 1];
};

void AssignString(char* dest, const char* src, int size);
void AddToString(char* dest, const char* src, int size);
void AddToString(char* dest, char c, int size);
void cstrAppend(char* dest, int size, StringView view);

template <int N>
String<N>::String(const char* text) {
    AssignString(_chars, text, N);
}
template <int N>
String<N>& String<N>::operator=(const char* text) {
    AssignString(_chars, text, N);
    return *this;
}
template <int N>
String<N>& String<N>::Append(const char* text) {
    AddToString(_chars, text, N);
    return *this;
}
template <int N>
String<N>& String<N>::Append(char c) {
    AddToString(_chars, c, N);
    return *this;
}

int CompareCStrings(const char* a, const char* b);
int CompareNoCase(const char* a, int lengthA, const char* b, int lengthB);

// UTF-8 helpers; none allocates.
int Utf8CharCount(const char* text, int bytes);
int Utf8CharLength(uint32_t codePoint);
char* EncodeUtf8Char(uint32_t codePoint, char* out);
// Upper- and lower-case folding of Latin, Cyrillic and Ё.
uint32_t FoldUpper(uint32_t c);
uint32_t FoldLower(uint32_t c);

class Utf8Reader {
public:
    Utf8Reader(const char* text, int bytes) : _p(text), _end(text + (bytes > 0 ? bytes : 0)) {}
    explicit Utf8Reader(StringView view) : Utf8Reader(view.data(), view.Length()) {}
    // False at the end or at an incomplete final sequence.
    bool Next(uint32_t& codePoint, int& byteLength);
    const char* Position() const { return _p; }

private:
    const char* _p;
    const char* _end;
};

// Decodes one character at p (p < end); 0 bytes when the sequence would
// run past end.
int DecodeUtf8Char(const char* p, const char* end, uint32_t& codePoint);

}  // namespace adt
