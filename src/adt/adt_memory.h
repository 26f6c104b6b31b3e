// The process allocator: every block carries a small header that lets
// resize, size query and release reject pointers that were never handed out.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class MemoryManager {
public:
    // Bytes in front of every user block; 16 keeps user pointers aligned
    // the way the platform allocator aligns its own blocks.
    static constexpr size_t kHeaderSize = 16;
    static constexpr uint32_t kLive = 1;
    static constexpr uint32_t kReleased = 2;
    static constexpr unsigned char kFreeFill = 0x0F;

    // Null when the heap has no room or the size cannot carry a header.
    static void* alloc(size_t size);
    static void* realloc(void* ptr, size_t size);
    static void free(void* ptr);
    // Usable bytes of a live block; 0 for null and rejected pointers.
    static size_t blockSize(void* ptr);
    static void updateBounds(void* ptr);

    // Range and header tests, kept inline because resize code elsewhere
    // repeats them before touching a block in place.
    static bool inRange(const void* ptr) {
        auto p = reinterpret_cast<uintptr_t>(ptr);
        return p >= _lowBound.load(std::memory_order_relaxed) &&
               p <= _highBound.load(std::memory_order_relaxed);
    }
    static bool validHeader(const void* ptr) {
        auto h = reinterpret_cast<const uint32_t*>(static_cast<const char*>(ptr) - kHeaderSize);
        return h[0] <= _lastSerial.load(std::memory_order_relaxed) && h[1] == kLive;
    }

    // Writes the usage text ("1 001 Kb/12") into buffer, at most 32 bytes
    // with the terminating zero.
    static void usageText(char* buffer);
    // The same text for given counters.
    static void formatUsage(char* buffer, uint64_t bytes, int32_t blocks);

    // Counters for diagnostics; a moment-old value is acceptable. Threads
    // keep their own running sums, so reading adds them up.
    static int32_t blockCount();
    static uint64_t bytesUsed();
    static uint32_t lastSerial() { return _lastSerial.load(std::memory_order_relaxed); }
    static std::atomic<uint32_t>& lastSerialAtomic();

    // Test hook: called with the user bytes of a block just before it goes
    // back to the heap.
    using ReleaseHook = void (*)(const void* user, size_t size);
    static void setReleaseHook(ReleaseHook hook);

private:
    static std::atomic<uintptr_t> _lowBound;
    static std::atomic<uintptr_t> _highBound;
    // Highest serial reserved by any thread; threads take serials in runs.
    static std::atomic<uint32_t> _lastSerial;
};

namespace adt {

// Every allocation site that receives null from the manager calls this.
[[noreturn]] void ThrowOutOfMemory();

// Allocation that never returns null.
inline void* Allocate(size_t size) {
    void* p = MemoryManager::alloc(size);
    if (!p) ThrowOutOfMemory();
    return p;
}
inline void* Reallocate(void* ptr, size_t size) {
    void* p = MemoryManager::realloc(ptr, size);
    if (!p) ThrowOutOfMemory();
    return p;
}
inline void Free(void* ptr) { MemoryManager::free(ptr); }

// Writes n in decimal with a blank between groups of three digits; 0 gives
// nothing. Returns the position behind the text (not zero-terminated).
char* AppendGroupedNumber(char* out, uint64_t n);

}  // namespace adt
