#include "tools/tiff_to_png.h"

#include <SDL2/SDL_image.h>

#include <cstdio>

#include "adt/adt_log.h"
#include "tools/sdl_allocation_limit.h"
#include "tools/sdl_write_stream.h"

namespace tools {

namespace {

// PNG bytes above this are not taken back into a memory buffer.
constexpr uint64_t kMaxPngBytes = 2000000000;

void logTiffMessage(int level, const char* module, const char* format, va_list args) {
    char message[kTiffMessageLimit + 1];
    std::vsnprintf(message, sizeof message, format, args);
    adt::StringBuffer line;
    if (module) line.Append(module);
    line.Append(": ").Append(message);
    adt::WriteLog(level, line.c_str());
}

SDL_Surface* decode(const uint8_t* data, uint32_t size, const char* type) {
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (!rw) return nullptr;
    return IMG_LoadTyped_RW(rw, 1, type);
}

}  // namespace

bool convertTiffToPng(adt::MemoryBuffer& data, adt::SharedPtr<gui::SdlSurface>& out) {
    if (data.IsEmpty() || data.Size() > uint32_t(INT32_MAX)) return false;
    SdlAllocationLimit limit;
    SDL_Surface* tiff = decode(data.Data(), data.Size(), "TIF");
    if (!tiff) return false;

    // The PNG goes into a buffer of its own that grows as it is written: a
    // picture that does not compress needs more than its raw pixels, and
    // the caller's TIFF must survive a failed conversion.
    adt::MemoryBuffer png;
    const uint64_t estimate = uint64_t(tiff->pitch) * uint64_t(tiff->h) + 54;
    SDL_RWops* sink = openGrowingWriteStream(png, estimate < kMaxPngBytes ? estimate : 0);
    // The stream is closed here: SDL2_image leaves it open on some of its
    // failure paths even when asked to close it.
    const bool written = sink && IMG_SavePNG_RW(tiff, sink, 0) == 0;
    if (sink) SDL_RWclose(sink);
    SDL_FreeSurface(tiff);
    if (!written || png.IsEmpty() || png.Size() > kMaxPngBytes) return false;

    SDL_Surface* decoded = decode(png.Data(), png.Size(), "PNG");
    if (!decoded) return false;
    data.MoveFrom(png);
    out = gui::SdlSurface::wrap(decoded);
    return true;
}

void tiffWarning(const char* module, const char* format, va_list args) {
    logTiffMessage(adt::LogWarning, module, format, args);
}

void tiffError(const char* module, const char* format, va_list args) {
    logTiffMessage(adt::LogErrorLevel, module, format, args);
}

}  // namespace tools
