// The ceiling on SDL allocations while pictures are decoded.
#include <SDL2/SDL.h>
#include <catch2/catch.hpp>

#include <thread>

#include "tools/sdl_allocation_limit.h"

TEST_CASE("SDL allocations above the limit fail on this thread only, while the scope lives", "[sdl]") {
    void* before = SDL_malloc(4096);  // made before the limit existed, freed under it
    {
        tools::SdlAllocationLimit limit(1 << 20);
        const unsigned long refusals = tools::SdlAllocationLimit::refusals();
        CHECK(SDL_malloc(size_t(2) << 20) == nullptr);
        CHECK(SDL_calloc(3, 1 << 19) == nullptr);
        CHECK(SDL_calloc(SIZE_MAX / 2, 4) == nullptr);
        void* small = SDL_malloc(1 << 20);
        CHECK(small != nullptr);
        CHECK(SDL_realloc(small, size_t(3) << 20) == nullptr);
        SDL_free(small);
        CHECK(tools::SdlAllocationLimit::refusals() == refusals + 3);
        // A surface the header claims is refused the same way.
        CHECK(SDL_CreateRGBSurfaceWithFormat(0, 2000, 2000, 32, SDL_PIXELFORMAT_ARGB8888) == nullptr);
        {
            tools::SdlAllocationLimit inner(size_t(64) << 20);
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2000, 2000, 32, SDL_PIXELFORMAT_ARGB8888);
            CHECK(s != nullptr);
            SDL_FreeSurface(s);
        }
        void* other = nullptr;
        std::thread([&] { other = SDL_malloc(size_t(2) << 20); }).join();
        CHECK(other != nullptr);
        SDL_free(other);
        SDL_free(before);
    }
    void* after = SDL_malloc(size_t(2) << 20);
    CHECK(after != nullptr);
    SDL_free(after);
}
