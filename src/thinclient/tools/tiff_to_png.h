// TIFF pictures held in memory re-encoded as PNG (the program stores and
// shows PNG), and the log handlers the TIFF library reports through.
#pragma once

#include <cstdarg>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "gui/paint/gui_sdl_surface.h"

namespace tools {

// Decodes the TIFF in data (SDL2_image, type "TIF"), encodes it as PNG and
// decodes that PNG into out. On success data holds the PNG bytes and true
// is returned. On failure (the TIFF does not decode, the PNG cannot be
// written or read back) data keeps its TIFF bytes and out is unchanged.
bool convertTiffToPng(adt::MemoryBuffer& data, adt::SharedPtr<gui::SdlSurface>& out);

// The TIFF library's warning and error handlers: "module: message" at
// level WARN or ERR, the message cut to 49 characters.
void tiffWarning(const char* module, const char* format, va_list args);
void tiffError(const char* module, const char* format, va_list args);

// Longest message text the handlers log.
constexpr int kTiffMessageLimit = 49;

}  // namespace tools
