#include "tools/sdl_write_stream.h"

#include <algorithm>
#include <cstring>

#include "adt/adt_exception.h"

namespace tools {

namespace {

// Buffers stay below the memory buffer's own ceiling.
constexpr uint64_t kMaxBytes = 2000000000;

struct Sink {
    adt::MemoryBuffer* out;
    uint32_t start;     // the buffer's size when the stream opened
    uint64_t position;  // relative to start
};

Sink* sinkOf(SDL_RWops* rw) {
    return static_cast<Sink*>(rw->hidden.unknown.data1);
}

Sint64 sinkSize(SDL_RWops* rw) {
    Sink* s = sinkOf(rw);
    return Sint64(s->out->Size() - s->start);
}

Sint64 sinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    Sink* s = sinkOf(rw);
    const Sint64 size = sinkSize(rw);
    const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_END ? size : Sint64(s->position);
    const Sint64 target = base + offset;
    if (target < 0 || target > size) return SDL_SetError("seek outside the written bytes");
    s->position = uint64_t(target);
    return target;
}

size_t sinkRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}

size_t sinkWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    Sink* s = sinkOf(rw);
    if (size == 0 || count == 0) return 0;
    if (count > kMaxBytes / size) {
        SDL_SetError("write too large");
        return 0;
    }
    const uint64_t n = uint64_t(size) * count;
    const uint64_t end = s->start + s->position + n;
    if (end > kMaxBytes) {
        SDL_SetError("write too large");
        return 0;
    }
    adt::MemoryBuffer& out = *s->out;
    try {
        if (end > out.AllocSize())
            out.ReallocMemory(uint32_t(
                std::min<uint64_t>(kMaxBytes, std::max<uint64_t>(end, uint64_t(out.AllocSize()) * 2))));
        if (end > out.Size()) out.SetSize(uint32_t(end));
    } catch (const std::exception&) {
        SDL_OutOfMemory();
        return 0;
    }
    std::memcpy(out.Data() + s->start + s->position, data, size_t(n));
    s->position += n;
    return count;
}

int sinkClose(SDL_RWops* rw) {
    delete sinkOf(rw);
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

SDL_RWops* openGrowingWriteStream(adt::MemoryBuffer& out, uint64_t reserve) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    if (reserve > 0 && out.Size() + reserve <= kMaxBytes && out.Size() + reserve > out.AllocSize()) {
        try {
            out.ReallocMemory(uint32_t(out.Size() + reserve));
        } catch (const std::exception&) {
            // The hint only saves copies; the writes grow the buffer anyway.
        }
    }
    rw->size = sinkSize;
    rw->seek = sinkSeek;
    rw->read = sinkRead;
    rw->write = sinkWrite;
    rw->close = sinkClose;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = new Sink{&out, out.Size(), 0};
    return rw;
}

}  // namespace tools
