#include "tools/sdl_allocation_limit.h"

#include <SDL2/SDL.h>

#include <mutex>

namespace tools {

namespace {

// SDL's functions before ours were put in front of them. Ours only add the
// size check, so memory allocated before the switch is freed by the same
// free as always.
SDL_malloc_func baseMalloc = nullptr;
SDL_calloc_func baseCalloc = nullptr;
SDL_realloc_func baseRealloc = nullptr;
SDL_free_func baseFree = nullptr;

thread_local size_t threadLimit = 0;  // 0: no limit
thread_local unsigned long threadRefusals = 0;

bool refused(size_t bytes) {
    if (threadLimit == 0 || bytes <= threadLimit) return false;
    ++threadRefusals;
    return true;
}

void* SDLCALL limitedMalloc(size_t size) {
    return refused(size) ? nullptr : baseMalloc(size);
}

void* SDLCALL limitedCalloc(size_t count, size_t size) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    return refused(count * size) ? nullptr : baseCalloc(count, size);
}

void* SDLCALL limitedRealloc(void* memory, size_t size) {
    return refused(size) ? nullptr : baseRealloc(memory, size);
}

void SDLCALL limitedFree(void* memory) {
    baseFree(memory);
}

void installOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        SDL_GetMemoryFunctions(&baseMalloc, &baseCalloc, &baseRealloc, &baseFree);
        SDL_SetMemoryFunctions(limitedMalloc, limitedCalloc, limitedRealloc, limitedFree);
    });
}

}  // namespace

SdlAllocationLimit::SdlAllocationLimit(size_t limit) : _previous(threadLimit) {
    installOnce();
    threadLimit = limit;
}

SdlAllocationLimit::~SdlAllocationLimit() {
    threadLimit = _previous;
}

unsigned long SdlAllocationLimit::refusals() {
    return threadRefusals;
}

}  // namespace tools
