#include <zlib.h>

#include <cstring>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "adt/adt_memory.h"
#include "common/zip.h"

namespace zip {

namespace {

voidpf zlibAlloc(voidpf, uInt items, uInt size) {
    return ::MemoryManager::alloc(static_cast<size_t>(items) * size);
}
void zlibFree(voidpf, voidpf address) {
    ::MemoryManager::free(address);
}

z_stream* newZStream() {
    auto* zs = static_cast<z_stream*>(adt::Allocate(sizeof(z_stream)));
    std::memset(zs, 0, sizeof(z_stream));
    zs->zalloc = zlibAlloc;
    zs->zfree = zlibFree;
    return zs;
}

[[noreturn]] void throwZlibError(int r) {
    switch (r) {
        case Z_ERRNO:
            throw adt::IOException("zlib errno");
        case Z_STREAM_ERROR:
            throw adt::IOException("zlib invalid stream state");
        case Z_DATA_ERROR:
        case Z_NEED_DICT:  // raw deflate never agrees on a dictionary
            throw adt::IOException("zlib data error");
        case Z_MEM_ERROR:
            throw adt::IOException("zlib out of memory");
        case Z_BUF_ERROR:
            throw adt::IOException("zlib buffer error");
        case Z_VERSION_ERROR:
            throw adt::IOException("zlib wrong version");
        default:
            throw adt::IOException("Unknown zlib error");
    }
}

int zlibLevel(adt::CompressionLevel level) {
    switch (level) {
        case adt::CompressionLevelNone:
            return Z_NO_COMPRESSION;
        case adt::CompressionLevelFastest:
            return Z_BEST_SPEED;
        case adt::CompressionLevelBest:
            return Z_BEST_COMPRESSION;
        default:
            return Z_DEFAULT_COMPRESSION;
    }
}

}  // namespace

// ------------------------------------------------------------ compression

CompressedOutputStream::CompressedOutputStream() = default;

CompressedOutputStream::~CompressedOutputStream() {
    if (_open) {
        try {
            Close();
        } catch (...) {
            // The owner is going away; a failing target has nothing to say.
        }
        if (_open) deflateEnd(_zs);
    }
    if (_zs) adt::Free(_zs);
}

void CompressedOutputStream::Open(adt::CompressionMethod, adt::CompressionLevel level) {
    if (_open) return;
    ADT_ASSERT(_base);
    if (!_zs) _zs = newZStream();
    int r = deflateInit2(_zs, zlibLevel(level), Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    if (r != Z_OK) throw adt::Exception("zlib: Невозможно инициализировать deflation");
    _pending = 0;
    _totalOut = 0;
    _open = true;
}

void CompressedOutputStream::Write(const void* data, uint32_t size) {
    ADT_ASSERT(_open);
    // Deflate answers an empty input with "no progress".
    if (size == 0) return;
    _zs->next_in = static_cast<Bytef*>(const_cast<void*>(data));
    _zs->avail_in = size;
    deflateStep(Z_NO_FLUSH);
}

void CompressedOutputStream::deflateStep(int flush) {
    for (;;) {
        if (_pending == sizeof _buffer) {
            _base->Write(_buffer, _pending);
            _pending = 0;
        }
        uInt room = sizeof _buffer - _pending;
        _zs->next_out = _buffer + _pending;
        _zs->avail_out = room;
        int r = deflate(_zs, flush);
        uint32_t produced = room - _zs->avail_out;
        _pending += produced;
        _totalOut += produced;
        if (r < 0) throwZlibError(r);
        if (r == Z_STREAM_END) return;
        if (_zs->avail_in > 0) continue;
        if (flush == Z_FINISH && r == Z_OK) continue;
        return;
    }
}

void CompressedOutputStream::Flush() {
    if (!_open) return;
    _zs->next_in = nullptr;
    _zs->avail_in = 0;
    deflateStep(Z_FINISH);
    deflateEnd(_zs);
    _open = false;
    uint32_t pending = _pending;
    _pending = 0;
    _totalOut = 0;
    if (pending) _base->Write(_buffer, pending);
    _base->Flush();
}

// ------------------------------------------------------------ inflation

CompressedInputStream::CompressedInputStream() = default;

CompressedInputStream::~CompressedInputStream() {
    Close();
    if (_zs) adt::Free(_zs);
}

void CompressedInputStream::Open() {
    ADT_ASSERT(_base);
    if (_open) {
        inflateReset(_zs);
    } else {
        if (!_zs) _zs = newZStream();
        int r = inflateInit2(_zs, -MAX_WBITS);
        if (r == Z_MEM_ERROR) adt::ThrowOutOfMemory();
        if (r != Z_OK) throwZlibError(r);
        _open = true;
    }
    _zs->next_in = _buffer;
    _zs->avail_in = 0;
    _taken = 0;
    _ended = false;
}

void CompressedInputStream::Close() {
    if (!_open) return;
    inflateEnd(_zs);
    _open = false;
}

uint32_t CompressedInputStream::Read(void* buffer, uint32_t size) {
    ADT_ASSERT(_open);
    if (_ended || size == 0) return 0;
    _zs->next_out = static_cast<Bytef*>(buffer);
    _zs->avail_out = size;
    while (_zs->avail_out > 0) {
        if (_zs->avail_in == 0) {
            uint32_t chunk = sizeof _buffer;
            if (_inputLimit && _inputLimit - _taken < chunk)
                chunk = static_cast<uint32_t>(_inputLimit - _taken);
            uint32_t got = chunk ? _base->Read(_buffer, chunk) : 0;
            if (got == 0) break;
            _taken += got;
            _zs->next_in = _buffer;
            _zs->avail_in = got;
        }
        int r = inflate(_zs, Z_SYNC_FLUSH);
        if (r == Z_STREAM_END) {
            _ended = true;
            break;
        }
        if (r < 0 || r == Z_NEED_DICT) throwZlibError(r);
    }
    return size - _zs->avail_out;
}

}  // namespace zip
