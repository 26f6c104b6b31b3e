// An SDL write stream that appends to an adt::MemoryBuffer and grows it as
// it goes, for encoders (the PNG writer) whose output size is not known in
// advance. UI thread or any one thread; the stream is not shared.
#pragma once

#include <SDL2/SDL.h>

#include "adt/adt_memorybuffer.h"

namespace tools {

// A new stream writing into out from its current end (seeks stay within
// what was written); reads give nothing. out must outlive the stream.
// reserve is a capacity hint. Null (SDL error set) when SDL has no memory.
SDL_RWops* openGrowingWriteStream(adt::MemoryBuffer& out, uint64_t reserve = 0);

}  // namespace tools
