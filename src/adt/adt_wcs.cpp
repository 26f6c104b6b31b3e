#include "adt/adt_wcs.h"

#include <cstring>
#include <new>

#include "adt/adt_assert.h"
#include "adt/adt_memory.h"
#include "adt/adt_strings.h"

namespace adt {

namespace {

constinit UnicodeString::Block g_emptyUnicodeBlock{{10000}, 0, {0}};

inline char16_t* emptyUnits() {
    g_emptyUnicodeBlock.count.fetch_add(1, std::memory_order_relaxed);
    return g_emptyUnicodeBlock.units;
}

inline size_t blockBytes(int n) { return offsetof(UnicodeString::Block, units) + 2 * (static_cast<size_t>(n) + 1); }

int unitLength(const char16_t* text) {
    int n = 0;
    if (text)
        while (text[n]) ++n;
    return n;
}

}  // namespace

char16_t* UnicodeString::Allocate(int n) {
    auto* b = static_cast<Block*>(adt::Allocate(blockBytes(n)));
    new (&b->count) std::atomic<int32_t>(1);
    b->length = n;
    b->units[n] = 0;
    return b->units;
}

UnicodeString::UnicodeString() noexcept : _str(emptyUnits()) {}
UnicodeString::UnicodeString(UnicodeString&& other) noexcept : _str(other._str) { other._str = emptyUnits(); }
UnicodeString::UnicodeString(const char16_t* text) : _str(emptyUnits()) { Assign(text, unitLength(text)); }
UnicodeString::UnicodeString(const char16_t* units, int count) : _str(emptyUnits()) {
    if (units) Assign(units, count);
}

void UnicodeString::Release() noexcept {
    Block* b = block();
    if (b->count.fetch_sub(1, std::memory_order_acq_rel) == 1 && b != &g_emptyUnicodeBlock) adt::Free(b);
}

bool UnicodeString::IsSharedEmpty() const { return block() == &g_emptyUnicodeBlock; }

void UnicodeString::AssignNew(char16_t* units) noexcept {
    Release();
    _str = units;
}

UnicodeString& UnicodeString::operator=(const UnicodeString& other) noexcept {
    other.block()->count.fetch_add(1, std::memory_order_relaxed);
    AssignNew(other._str);
    return *this;
}

UnicodeString& UnicodeString::operator=(UnicodeString&& other) noexcept {
    if (this != &other) {
        char16_t* taken = other._str;
        other._str = emptyUnits();
        AssignNew(taken);
    }
    return *this;
}

UnicodeString& UnicodeString::operator=(const char16_t* text) {
    Assign(text, unitLength(text));
    return *this;
}

bool UnicodeString::operator==(const UnicodeString& other) const {
    if (_str == other._str) return true;
    if (Length() != other.Length()) return false;
    return std::memcmp(_str, other._str, 2 * static_cast<size_t>(Length())) == 0;
}

void UnicodeString::Assign(const char16_t* units, int count) {
    if (count <= 0) {
        AssignNew(emptyUnits());
        return;
    }
    ADT_ASSERT_TEXT(units != nullptr, "str");
    char16_t* fresh = Allocate(count);
    std::memcpy(fresh, units, 2 * static_cast<size_t>(count));
    AssignNew(fresh);
}

void UnicodeString::Clear() { AssignNew(emptyUnits()); }

char16_t* UnicodeString::Reallocate(int n) {
    Block* b = block();
    int keep = b->length < n ? b->length : n;
    if (b != &g_emptyUnicodeBlock && b->count.load(std::memory_order_acquire) == 1) {
        auto* moved = static_cast<Block*>(adt::Reallocate(b, blockBytes(n)));
        moved->length = n;
        moved->units[n] = 0;
        _str = moved->units;
        return _str;
    }
    char16_t* fresh = Allocate(n);
    if (keep > 0) std::memcpy(fresh, _str, 2 * static_cast<size_t>(keep));
    AssignNew(fresh);
    return _str;
}

void UnicodeString::SetLength(int n) {
    if (n <= 0)
        Clear();
    else
        Reallocate(n);
}

void UnicodeString::MakeUnique() {
    Block* b = block();
    if (b->length == 0 || b->count.load(std::memory_order_acquire) <= 1) return;
    char16_t* fresh = Allocate(b->length);
    std::memcpy(fresh, _str, 2 * static_cast<size_t>(b->length));
    AssignNew(fresh);
}

UnicodeString& UnicodeString::Append(const char16_t* units, int count) {
    if (count <= 0) return *this;
    int old = Length();
    int total = CheckedStringLength(int64_t(old) + count);
    if (units >= _str && units <= _str + old) {
        ptrdiff_t offset = units - _str;
        char16_t* p = Reallocate(total);
        std::memmove(p + old, p + offset, 2 * static_cast<size_t>(count));
        return *this;
    }
    char16_t* p = Reallocate(total);
    std::memcpy(p + old, units, 2 * static_cast<size_t>(count));
    return *this;
}

}  // namespace adt
