// UTF-16 twin of LongString: one pointer to the units of a block
// {atomic count, length in units, units, zero unit}.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace adt {

class LongString;

class UnicodeString {
public:
    struct Block {
        std::atomic<int32_t> count;
        int32_t length;
        char16_t units[1];
    };

    UnicodeString() noexcept;
    UnicodeString(const UnicodeString& other) noexcept : _str(other._str) {
        block()->count.fetch_add(1, std::memory_order_relaxed);
    }
    UnicodeString(UnicodeString&& other) noexcept;
    explicit UnicodeString(const char16_t* text);
    UnicodeString(const char16_t* units, int count);
    ~UnicodeString() { Release(); }

    UnicodeString& operator=(const UnicodeString& other) noexcept;
    UnicodeString& operator=(UnicodeString&& other) noexcept;
    UnicodeString& operator=(const char16_t* text);

    const char16_t* c_str() const { return _str; }
    int Length() const { return block()->length; }
    bool IsEmpty() const { return _str[0] == 0; }
    bool operator==(const UnicodeString& other) const;
    bool operator!=(const UnicodeString& other) const { return !(*this == other); }
    char16_t operator[](int index) const { return _str[index]; }

    void Assign(const char16_t* units, int count);
    void Clear();
    void SetLength(int n);
    char16_t* Reallocate(int n);
    void MakeUnique();
    UnicodeString& Append(const char16_t* units, int count);
    // UTF-8 of the whole text (defined with the conversions).
    LongString ToUtf8() const;

    static char16_t* Allocate(int n);
    void Release() noexcept;
    bool IsSharedEmpty() const;

private:
    Block* block() const { return reinterpret_cast<Block*>(reinterpret_cast<char*>(_str) - offsetof(Block, units)); }
    void AssignNew(char16_t* units) noexcept;
    char16_t* _str;
};

}  // namespace adt
