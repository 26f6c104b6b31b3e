#include "adt/adt_stream.h"

#include <zlib.h>

#include <algorithm>
#include <new>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "adt/adt_memory.h"

namespace adt {

void InputStream::Skip(uint32_t n) {
    char scratch[1024];
    while (n > 0) {
        uint32_t got = Read(scratch, std::min<uint32_t>(n, sizeof scratch));
        if (got == 0) break;
        n -= got;
    }
}

void OutputStream::WriteVector(const IOVector* vector, int vector_len) {
    ADT_ASSERT_TEXT(vector_len > 0, "vector_len>0");
    for (int i = 0; i < vector_len; ++i) Write(vector[i].data, vector[i].size);
}

uint32_t SeekableInputStream::GetSize32() {
    uint64_t size = GetSize();
    if (size > UINT32_MAX) {
        StringBuffer text;
        text.Append("size too big ").Append(static_cast<unsigned long long>(size));
        throw Exception(text.c_str());
    }
    return static_cast<uint32_t>(size);
}

void SeekableMemoryOutputStream::Write(const void* data, uint32_t size) {
    if (_pos == Size()) {
        uint32_t before = Size();
        _target.Append(data, size);
        _pos += Size() - before;
        return;
    }
    ADT_ASSERT(_pos < Size());
    uint64_t end = _pos + size;
    if (end > Size()) {
        if (end > UINT32_MAX) throw Exception("SeekableMemoryOutputStream too big.");
        _target.SetSize(static_cast<uint32_t>(end));
    }
    if (size) std::memcpy(_target.Data() + _pos, data, size);
    _pos = end;
}

uint32_t SeekableMemoryInputStream::Read(void* buffer, uint32_t size) {
    uint64_t total = _source.Size();
    if (_pos >= total) return 0;
    uint64_t count = std::min<uint64_t>(size, total - _pos);
    std::memcpy(buffer, _source.Data() + _pos, count);
    _pos += count;
    return static_cast<uint32_t>(count);
}

// ------------------------------------------------------------------ zlib

namespace {

voidpf zlibAlloc(voidpf, uInt items, uInt size) {
    return MemoryManager::alloc(static_cast<size_t>(items) * size);
}
void zlibFree(voidpf, voidpf address) {
    MemoryManager::free(address);
}

int windowBits(CompressionFormat format) {
    switch (format) {
        case CompressionRawDeflate:
            return -15;
        case CompressionGzip:
            return 31;
        default:
            return 15;
    }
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
            throw IOException("zlib errno");
        case Z_STREAM_ERROR:
            throw IOException("zlib invalid stream state");
        case Z_DATA_ERROR:
        case Z_NEED_DICT:  // no preset dictionary is ever agreed on
            throw IOException("zlib data error");
        case Z_MEM_ERROR:
            throw IOException("zlib out of memory");
        case Z_BUF_ERROR:
            throw IOException("zlib buffer error");
        case Z_VERSION_ERROR:
            throw IOException("zlib wrong version");
        default:
            throw IOException("Unknown zlib error");
    }
}

constexpr uint32_t kChunkSize = 16384;

}  // namespace

CompressionStream::CompressionStream(OutputStream& target, CompressionFormat format)
    : _target(target), _zs(newZStream()) {
    _chunk.SetSize(kChunkSize);
    _chunk.ZeroFill();
    int r = deflateInit2(_zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits(format), 8, Z_DEFAULT_STRATEGY);
    if (r != Z_OK) {
        adt::Free(_zs);
        if (r == Z_MEM_ERROR) ThrowOutOfMemory();
        throw Exception("Couldn't initialize deflation");
    }
}

CompressionStream::~CompressionStream() {
    deflateEnd(_zs);
    adt::Free(_zs);
}

void CompressionStream::Write(const void* data, uint32_t size) {
    // An empty input would make deflate answer "no progress", which must
    // not be taken for the end of the data.
    if (size == 0) return;
    _zs->next_in = static_cast<Bytef*>(const_cast<void*>(data));
    _zs->avail_in = size;
    CompressZStream(Z_NO_FLUSH);
}

void CompressionStream::Flush() {
    _zs->next_in = nullptr;
    _zs->avail_in = 0;
    CompressZStream(Z_FINISH);
    _target.Flush();
}

void CompressionStream::CompressZStream(int flush) {
    for (;;) {
        _zs->next_out = _chunk.Data();
        _zs->avail_out = _chunk.Size();
        int r = deflate(_zs, flush);
        if (r == Z_MEM_ERROR) ThrowOutOfMemory();
        ADT_ASSERT(r != Z_STREAM_ERROR);
        // No progress possible: all input is taken and nothing is pending.
        if (r == Z_BUF_ERROR) return;
        ADT_ASSERT(r == Z_OK || r == Z_STREAM_END);
        uint32_t produced = _chunk.Size() - _zs->avail_out;
        if (produced) _target.Write(_chunk.Data(), produced);
        if (r == Z_STREAM_END) return;
        // Output room left over means deflate has taken all input and has
        // nothing more to give for this flush mode.
        if (_zs->avail_out != 0 && flush != Z_FINISH) return;
    }
}

CompressionMemoryStream::CompressionMemoryStream(const MemoryBuffer& source, CompressionFormat format)
    : _source(source), _zs(newZStream()) {
    int r = inflateInit2(_zs, windowBits(format));
    if (r != Z_OK) {
        adt::Free(_zs);
        if (r == Z_MEM_ERROR) ThrowOutOfMemory();
        throwZlibError(r);
    }
    _zs->next_in = const_cast<Bytef*>(source.Data());
    _zs->avail_in = source.Size();
    if (source.Size() == 0) _finished = true;
}

CompressionMemoryStream::~CompressionMemoryStream() {
    inflateEnd(_zs);
    adt::Free(_zs);
}

uint32_t CompressionMemoryStream::Read(void* buffer, uint32_t size) {
    if (_finished || size == 0) return 0;
    _zs->next_out = static_cast<Bytef*>(buffer);
    _zs->avail_out = size;
    while (!_finished && _zs->avail_out > 0) {
        uInt inBefore = _zs->avail_in;
        uInt outBefore = _zs->avail_out;
        int r = inflate(_zs, Z_SYNC_FLUSH);
        if (r == Z_STREAM_END) {
            _finished = true;
            break;
        }
        if (r < 0 || r == Z_NEED_DICT) throwZlibError(r);
        // Input used up before the end marker: the data was cut short.
        if (_zs->avail_in == inBefore && _zs->avail_out == outBefore) throwZlibError(Z_BUF_ERROR);
    }
    return size - _zs->avail_out;
}

}  // namespace adt
