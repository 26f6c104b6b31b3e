// Byte streams: the two interfaces that files, sockets, zip entries and the
// tagged stream are written against, memory streams, and zlib streams.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"

struct z_stream_s;

namespace adt {

// One piece of a gathered write.
struct IOVector {
    uint32_t size;
    const void* data;
};

class InputStream {
public:
    // Up to size bytes; 0 at the end.
    virtual uint32_t Read(void* buffer, uint32_t size) = 0;
    // Bytes readable without waiting.
    virtual uint32_t Available() { return 0; }
    virtual void Skip(uint32_t n);
    virtual ~InputStream() = default;
};

class OutputStream {
public:
    // Writes everything or throws.
    virtual void Write(const void* data, uint32_t size) = 0;
    virtual void WriteVector(const IOVector* vector, int vector_len);
    virtual void Flush() {}
    virtual ~OutputStream() = default;
};

class SeekableInputStream : public InputStream {
public:
    virtual uint64_t GetSize() = 0;
    virtual void Seek(uint64_t position) = 0;
    virtual void SeekToEnd() = 0;
    // Throws "size too big N" from 4 GiB on.
    uint32_t GetSize32();
};

class SeekableOutputStream : public OutputStream {
public:
    virtual uint64_t GetSize() = 0;
    virtual void Seek(uint64_t position) = 0;
};

// Appends to a buffer it does not own.
class MemoryOutputStream : public OutputStream {
public:
    explicit MemoryOutputStream(MemoryBuffer& target) : _target(target) {}
    void Write(const void* data, uint32_t size) override { _target.Append(data, size); }

protected:
    MemoryBuffer& _target;
};

// Writes at a position its owner sets, overwriting or extending the buffer.
class SeekableMemoryOutputStream : public MemoryOutputStream {
public:
    explicit SeekableMemoryOutputStream(MemoryBuffer& target) : MemoryOutputStream(target) {}
    void Write(const void* data, uint32_t size) override;
    uint64_t GetPosition() const { return _pos; }
    void SetPosition(uint64_t pos) { _pos = pos; }

private:
    uint32_t Size() const { return _target.Size(); }
    uint64_t _pos = 0;
};

class SeekableMemoryInputStream : public SeekableInputStream {
public:
    explicit SeekableMemoryInputStream(const MemoryBuffer& source) : _source(source) {}
    uint32_t Read(void* buffer, uint32_t size) override;
    uint64_t GetSize() override { return _source.Size(); }
    void Seek(uint64_t position) override { _pos = position; }
    void SeekToEnd() override { _pos = _source.Size(); }
    uint64_t GetPosition() const { return _pos; }

private:
    const MemoryBuffer& _source;
    uint64_t _pos = 0;
};

enum CompressionFormat : int {
    CompressionRawDeflate = 0,  // no header
    CompressionZlib = 1,
    CompressionGzip = 2,
};

// Deflates what is written into the target. Flush finishes the compressed
// data; the destructor does not, so owners call Flush when the data is whole.
class CompressionStream : public OutputStream {
public:
    explicit CompressionStream(OutputStream& target) : CompressionStream(target, CompressionZlib) {}
    CompressionStream(OutputStream& target, CompressionFormat format);
    ~CompressionStream() override;
    CompressionStream(const CompressionStream&) = delete;
    CompressionStream& operator=(const CompressionStream&) = delete;

    void Write(const void* data, uint32_t size) override;
    void Flush() override;
    void CompressZStream(int flush);

private:
    OutputStream& _target;
    MemoryBuffer _chunk;
    z_stream_s* _zs;
};

// Inflates a whole buffer; Read gives 0 once the compressed data has ended.
// Data that is damaged or ends before its end marker throws IOException.
class CompressionMemoryStream : public InputStream {
public:
    CompressionMemoryStream(const MemoryBuffer& source, CompressionFormat format);
    ~CompressionMemoryStream() override;
    CompressionMemoryStream(const CompressionMemoryStream&) = delete;
    CompressionMemoryStream& operator=(const CompressionMemoryStream&) = delete;

    uint32_t Read(void* buffer, uint32_t size) override;

private:
    const MemoryBuffer& _source;
    z_stream_s* _zs;
    bool _finished = false;
};

}  // namespace adt
