#include "adt/adt_memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include <emmintrin.h>
#include <sanitizer/asan_interface.h>

#include "adt/adt_log.h"

// The bounds start inverted so that nothing is in range before the first
// allocation; constant initialisation makes them valid before any static
// constructor allocates.
constinit std::atomic<uintptr_t> MemoryManager::_lowBound{UINTPTR_MAX};
constinit std::atomic<uintptr_t> MemoryManager::_highBound{0};
constinit std::atomic<uint32_t> MemoryManager::_lastSerial{0};

namespace {

constinit std::atomic<MemoryManager::ReleaseHook> g_releaseHook{nullptr};

struct BlockHeader {
    uint32_t serial;
    uint32_t state;
    uint64_t size;  // requested bytes
};
static_assert(sizeof(BlockHeader) == MemoryManager::kHeaderSize);

inline BlockHeader* headerOf(void* user) {
    return reinterpret_cast<BlockHeader*>(static_cast<char*>(user) - MemoryManager::kHeaderSize);
}

inline void* userOf(void* block) { return static_cast<char*>(block) + MemoryManager::kHeaderSize; }

// Bookkeeping without shared cache lines: every thread keeps running sums
// (written only by their owner, read by anybody) and a run of serial
// numbers; a thread that ends hands its sums to the retired totals.
constexpr uint32_t kSerialRun = 4096;

// Released small blocks stay with the releasing thread, one list per
// 16-byte size class, and serve the next request of their class without a
// trip through the heap. The blocks are released (header state, fill) like
// any other; the list link lives in the header's size field, so the fill
// stays whole. Under AddressSanitizer a held block's user bytes are
// poisoned, so a stale pointer into it is still reported.
constexpr size_t kClassStep = 16;
constexpr size_t kCachedLimit = 4096;  // largest cached request
constexpr size_t kClassCount = kCachedLimit / kClassStep + 1;
constexpr size_t kCacheBudget = 256 * 1024;  // bytes a thread may hold

inline size_t classOf(size_t size) { return (size + kClassStep - 1) / kClassStep; }

// What the heap is asked for: small requests are rounded to their class so
// that any block of a class can serve any request of it.
inline size_t heapSize(size_t size) {
    return (size <= kCachedLimit ? classOf(size) * kClassStep : size) + MemoryManager::kHeaderSize;
}

// Under AddressSanitizer the bytes of a class beyond the request are
// poisoned while the block lives, and all of them while it is held, so an
// overrun is reported at the requested size as it would be without the
// rounding. Without the sanitizer these are no-ops.
inline void poisonTail(void* user, size_t size) {
    if (size <= kCachedLimit)
        ASAN_POISON_MEMORY_REGION(static_cast<char*>(user) + size, classOf(size) * kClassStep - size);
}
inline void unpoisonClass(void* user, size_t size) {
    if (size <= kCachedLimit) ASAN_UNPOISON_MEMORY_REGION(user, classOf(size) * kClassStep);
}

// Small blocks own their whole class, so the fill may run to the class's
// end in aligned 16-byte stores; a call to memset costs more than the fill.
inline void fillReleased(void* user, size_t size) {
    if (size > 8 * kClassStep) {
        std::memset(user, MemoryManager::kFreeFill, size);
        return;
    }
    // Overlapping aligned stores from both ends, three ways at most: a call
    // to memset, a store loop (compilers make it a string instruction) or
    // a jump per class all cost more than the fill itself.
    const __m128i f = _mm_set1_epi8(static_cast<char>(MemoryManager::kFreeFill));
    auto* p = static_cast<char*>(user);
    size_t n = classOf(size) * kClassStep;
    if (n == 0) return;
    auto put = [&](size_t at) { _mm_store_si128(reinterpret_cast<__m128i*>(p + at), f); };
    if (n <= 32) {
        put(0);
        put(n - 16);
    } else if (n <= 64) {
        put(0);
        put(16);
        put(n - 32);
        put(n - 16);
    } else {
        for (size_t at : {size_t(0), size_t(16), size_t(32), size_t(48), n - 64, n - 48, n - 32, n - 16}) put(at);
    }
}

struct ThreadStats {
    std::atomic<int64_t> blocks{0};
    std::atomic<int64_t> bytes{0};
    uint32_t serialNext = 0;
    uint32_t serialEnd = 0;
    ThreadStats* next = nullptr;
    ThreadStats* prev = nullptr;
    size_t cachedBytes = 0;
    BlockHeader* cached[kClassCount] = {};
};

// Never destroyed: threads may allocate while static objects are torn down.
struct Registry {
    std::mutex lock;
    ThreadStats* head = nullptr;
    std::atomic<int64_t> retiredBlocks{0};
    std::atomic<int64_t> retiredBytes{0};
};
alignas(Registry) unsigned char g_registryStorage[sizeof(Registry)];
std::once_flag g_registryOnce;

Registry& registry() {
    std::call_once(g_registryOnce, [] { new (g_registryStorage) Registry; });
    return *reinterpret_cast<Registry*>(g_registryStorage);
}

// Counts of a thread with no statistics record (before it is registered or
// after it was retired) go straight to the retired totals.
thread_local ThreadStats* t_stats = nullptr;
thread_local bool t_retired = false;

struct ThreadStatsOwner {
    ThreadStats stats;
    ThreadStatsOwner() {
        Registry& r = registry();
        std::lock_guard<std::mutex> g(r.lock);
        stats.next = r.head;
        if (r.head) r.head->prev = &stats;
        r.head = &stats;
    }
    ~ThreadStatsOwner() {
        Registry& r = registry();
        std::lock_guard<std::mutex> g(r.lock);
        r.retiredBlocks.fetch_add(stats.blocks.load(std::memory_order_relaxed), std::memory_order_relaxed);
        r.retiredBytes.fetch_add(stats.bytes.load(std::memory_order_relaxed), std::memory_order_relaxed);
        if (stats.prev) stats.prev->next = stats.next;
        else r.head = stats.next;
        if (stats.next) stats.next->prev = stats.prev;
        t_stats = nullptr;
        t_retired = true;
        for (size_t c = 0; c < kClassCount; ++c) {
            while (BlockHeader* b = stats.cached[c]) {
                stats.cached[c] = reinterpret_cast<BlockHeader*>(static_cast<uintptr_t>(b->size));
                ASAN_UNPOISON_MEMORY_REGION(userOf(b), c * kClassStep);
                std::free(b);
            }
        }
        stats.cachedBytes = 0;
    }
};

ThreadStats* threadStats() {
    if (t_stats) return t_stats;
    if (t_retired) return nullptr;
    // Flag first: registering allocates nothing, but the owner's
    // constructor must not recurse into this path.
    t_retired = true;
    thread_local ThreadStatsOwner owner;
    t_retired = false;
    t_stats = &owner.stats;
    return t_stats;
}

inline void addCounts(ThreadStats* st, int64_t blocks, int64_t bytes) {
    if (st) {
        // Only the owner writes, so a plain load and store suffice.
        st->blocks.store(st->blocks.load(std::memory_order_relaxed) + blocks, std::memory_order_relaxed);
        st->bytes.store(st->bytes.load(std::memory_order_relaxed) + bytes, std::memory_order_relaxed);
    } else {
        Registry& r = registry();
        r.retiredBlocks.fetch_add(blocks, std::memory_order_relaxed);
        r.retiredBytes.fetch_add(bytes, std::memory_order_relaxed);
    }
}

inline uint32_t nextSerial(ThreadStats* st) {
    if (!st) return MemoryManager::lastSerialAtomic().fetch_add(1, std::memory_order_relaxed) + 1;
    if (st->serialNext == st->serialEnd) {
        uint32_t base = MemoryManager::lastSerialAtomic().fetch_add(kSerialRun, std::memory_order_relaxed);
        st->serialNext = base + 1;
        st->serialEnd = base + 1 + kSerialRun;
    }
    return st->serialNext++;
}

}  // namespace

std::atomic<uint32_t>& MemoryManager::lastSerialAtomic() { return _lastSerial; }

int32_t MemoryManager::blockCount() {
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    int64_t n = r.retiredBlocks.load(std::memory_order_relaxed);
    for (ThreadStats* s = r.head; s; s = s->next) n += s->blocks.load(std::memory_order_relaxed);
    return static_cast<int32_t>(n);
}

uint64_t MemoryManager::bytesUsed() {
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    int64_t n = r.retiredBytes.load(std::memory_order_relaxed);
    for (ThreadStats* s = r.head; s; s = s->next) n += s->bytes.load(std::memory_order_relaxed);
    return static_cast<uint64_t>(n);
}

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
    if (size > SIZE_MAX / 2 - kHeaderSize) return nullptr;
    ThreadStats* st = threadStats();
    BlockHeader* h = nullptr;
    if (st && size <= kCachedLimit) {
        size_t c = classOf(size);
        if ((h = st->cached[c]) != nullptr) {
            st->cached[c] = reinterpret_cast<BlockHeader*>(static_cast<uintptr_t>(h->size));
            st->cachedBytes -= c * kClassStep + kHeaderSize;
            ASAN_UNPOISON_MEMORY_REGION(userOf(h), c * kClassStep);
        }
    }
    if (!h) {
        h = static_cast<BlockHeader*>(std::malloc(heapSize(size)));
        if (!h) return nullptr;
        updateBounds(userOf(h));
    }
    h->serial = nextSerial(st);
    h->state = kLive;
    h->size = size;
    poisonTail(userOf(h), size);
    addCounts(st, 1, static_cast<int64_t>(size + kHeaderSize));
    return userOf(h);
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
    if (size > SIZE_MAX / 2 - kHeaderSize) return nullptr;
    BlockHeader* h = headerOf(ptr);
    size_t oldSize = h->size;
    auto* moved = static_cast<BlockHeader*>(std::realloc(h, heapSize(size)));
    if (!moved) return nullptr;
    moved->size = size;
    void* user = userOf(moved);
    poisonTail(user, size);
    updateBounds(user);
    addCounts(threadStats(), 0, static_cast<int64_t>(size) - static_cast<int64_t>(oldSize));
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
    size_t size = h->size;
    // Freed memory is filled so that a stale pointer reads a recognisable
    // pattern instead of plausible data.
    unpoisonClass(ptr, size);
    fillReleased(ptr, size);
    if (auto hook = g_releaseHook.load(std::memory_order_relaxed)) hook(ptr, size);
    ThreadStats* st = threadStats();
    addCounts(st, -1, -static_cast<int64_t>(size + kHeaderSize));
    if (st && size <= kCachedLimit) {
        size_t c = classOf(size);
        size_t held = c * kClassStep + kHeaderSize;
        if (st->cachedBytes + held <= kCacheBudget) {
            ASAN_POISON_MEMORY_REGION(ptr, c * kClassStep);
            h->size = reinterpret_cast<uintptr_t>(st->cached[c]);
            st->cached[c] = h;
            st->cachedBytes += held;
            return;
        }
    }
    std::free(h);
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
    return headerOf(ptr)->size;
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
