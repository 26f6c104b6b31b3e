#include "adt/adt_memory.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "adt/adt_log.h"

// The bounds start inverted so that nothing is in range before the first
// allocation; constant initialisation makes them valid before any static
// constructor allocates.
constinit std::atomic<uintptr_t> MemoryManager::_lowBound{UINTPTR_MAX};
constinit std::atomic<uintptr_t> MemoryManager::_highBound{0};
constinit std::atomic<uint32_t> MemoryManager::_lastSerial{0};
constinit std::atomic<int32_t> MemoryManager::_blockCount{0};
constinit std::atomic<uint64_t> MemoryManager::_bytesUsed{0};

namespace {

constinit std::atomic<MemoryManager::ReleaseHook> g_releaseHook{nullptr};

struct BlockHeader {
    uint32_t serial;
    uint32_t state;
    uint64_t reserved;
};
static_assert(sizeof(BlockHeader) == MemoryManager::kHeaderSize);

inline BlockHeader* headerOf(void* user) {
    return reinterpret_cast<BlockHeader*>(static_cast<char*>(user) - MemoryManager::kHeaderSize);
}

inline void* userOf(void* block) { return static_cast<char*>(block) + MemoryManager::kHeaderSize; }

// The size bookkeeping counts what the platform allocator really reserved.
inline size_t heapSize(void* block) { return malloc_usable_size(block); }

}  // namespace

void MemoryManager::updateBounds(void* ptr) {
    auto p = reinterpret_cast<uintptr_t>(ptr);
    uintptr_t low = _lowBound.load(std::memory_order_relaxed);
    while (p < low && !_lowBound.compare_exchange_weak(low, p, std::memory_order_relaxed)) {
    }
    uintptr_t high = _highBound.load(std::memory_order_relaxed);
    while (p > high && !_highBound.compare_exchange_weak(high, p, std::memory_order_relaxed)) {
    }
}

void* MemoryManager::alloc(size_t size) {
    if (size > SIZE_MAX - kHeaderSize) return nullptr;
    void* block = std::malloc(size + kHeaderSize);
    if (!block) return nullptr;
    auto* h = static_cast<BlockHeader*>(block);
    h->serial = _lastSerial.fetch_add(1, std::memory_order_relaxed) + 1;
    h->state = kLive;
    h->reserved = 0;
    void* user = userOf(block);
    updateBounds(user);
    _blockCount.fetch_add(1, std::memory_order_relaxed);
    _bytesUsed.fetch_add(heapSize(block), std::memory_order_relaxed);
    return user;
}

void* MemoryManager::realloc(void* ptr, size_t size) {
    if (!ptr) return alloc(size);
    if (!inRange(ptr)) {
        adt::LogError("realloc invalid ptr range");
        return nullptr;
    }
    if (!validHeader(ptr)) {
        adt::LogError("realloc invalid ptr header");
        return nullptr;
    }
    if (size > SIZE_MAX - kHeaderSize) return nullptr;
    void* block = headerOf(ptr);
    size_t oldSize = heapSize(block);
    void* moved = std::realloc(block, size + kHeaderSize);
    if (!moved) return nullptr;
    size_t newSize = heapSize(moved);
    void* user = userOf(moved);
    updateBounds(user);
    _bytesUsed.fetch_add(newSize - oldSize, std::memory_order_relaxed);
    return user;
}

void MemoryManager::free(void* ptr) {
    if (!ptr) return;
    if (!inRange(ptr)) {
        adt::LogError("free invalid ptr range");
        return;
    }
    if (!validHeader(ptr)) {
        adt::LogError("free invalid ptr header");
        return;
    }
    BlockHeader* h = headerOf(ptr);
    h->state = kReleased;
    size_t size = heapSize(h);
    // Freed memory is filled so that a stale pointer reads a recognisable
    // pattern instead of plausible data.
    std::memset(ptr, kFreeFill, size - kHeaderSize);
    if (auto hook = g_releaseHook.load(std::memory_order_relaxed)) hook(ptr, size - kHeaderSize);
    std::free(h);
    _blockCount.fetch_sub(1, std::memory_order_relaxed);
    _bytesUsed.fetch_sub(size, std::memory_order_relaxed);
}

size_t MemoryManager::blockSize(void* ptr) {
    if (!ptr) return 0;
    if (!inRange(ptr)) {
        adt::LogError("blockSize invalid ptr range");
        return 0;
    }
    if (!validHeader(ptr)) {
        adt::LogError("blockSize invalid ptr header");
        return 0;
    }
    size_t size = heapSize(headerOf(ptr));
    if (size >= kHeaderSize) return size - kHeaderSize;
    adt::LogError("blockSize invalid blkSize");
    return 0;
}

void MemoryManager::setReleaseHook(ReleaseHook hook) { g_releaseHook.store(hook); }

namespace adt {

char* AppendGroupedNumber(char* out, uint64_t n) {
    if (n == 0) return out;
    char digits[32];
    int len = 0;
    while (n) {
        digits[len++] = char('0' + n % 10);
        n /= 10;
    }
    for (int i = len - 1; i >= 0; --i) {
        *out++ = digits[i];
        if (i > 0 && i % 3 == 0) *out++ = ' ';
    }
    return out;
}

void ThrowOutOfMemory() { throw std::bad_alloc(); }

}  // namespace adt

void MemoryManager::usageText(char* buffer) { formatUsage(buffer, bytesUsed(), blockCount()); }

void MemoryManager::formatUsage(char* buffer, uint64_t b, int32_t c) {
    char* p = buffer;
    if (b > 1001000000ull) {
        p = adt::AppendGroupedNumber(p, b / 1000000);
        std::memcpy(p, " Mb", 3);
        p += 3;
    } else if (b > 1001000ull) {
        p = adt::AppendGroupedNumber(p, b / 1000);
        std::memcpy(p, " Kb", 3);
        p += 3;
    } else {
        p = adt::AppendGroupedNumber(p, b);
    }
    if (c != 0) {
        *p++ = '/';
        p = adt::AppendGroupedNumber(p, static_cast<uint32_t>(c));
    }
    *p = 0;
}

// The global operators route every C++ allocation through the manager.
// Under the sanitizers they are left to the runtime so that it sees and
// checks every block itself.
#ifndef ORVO_SANITIZE
namespace {
void* newBlock(size_t size) {
    for (;;) {
        if (void* p = MemoryManager::alloc(size)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}
}  // namespace

void* operator new(size_t size) { return newBlock(size); }
void* operator new[](size_t size) { return newBlock(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return MemoryManager::alloc(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return MemoryManager::alloc(size); }
void operator delete(void* p) noexcept { MemoryManager::free(p); }
void operator delete[](void* p) noexcept { MemoryManager::free(p); }
void operator delete(void* p, size_t) noexcept { MemoryManager::free(p); }
void operator delete[](void* p, size_t) noexcept { MemoryManager::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { MemoryManager::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { MemoryManager::free(p); }
#endif
