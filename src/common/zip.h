// Zip archives read and written entirely in memory: stored and deflated
// entries, UTF-8 or Windows-1251 names, Zip64 records on reading and
// WinZip AES encryption with 256-bit keys.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_datetime.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_stream.h"
#include "adt/adt_strings.h"

struct z_stream_s;
struct evp_cipher_ctx_st;
struct evp_mac_ctx_st;

namespace adt {

enum CompressionLevel : int {
    CompressionLevelNone = 0,     // entries are stored
    CompressionLevelFastest = 1,  // zlib level 1
    CompressionLevelDefault = 2,  // zlib's default, level 6
    CompressionLevelBest = 3,     // zlib level 9
};

// Deflate is the only method; the argument is kept for the callers' words.
enum CompressionMethod : int {
    CompressionMethodDeflate = 8,
};

}  // namespace adt

namespace zip {

struct ZipEntry {
    adt::LongString name;  // UTF-8
    // Bytes of the entry's data in the archive; for an encrypted entry
    // salt, verifier and authentication code included.
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0;
    adt::DateTime time;
    uint64_t localHeaderOffset = 0;
    uint64_t dataOffset = 0;
    bool compressed = false;
    uint32_t crc32 = 0;
    // Reading side: the data is WinZip AES encrypted; the CRC-32 field is
    // meaningful (AE-2 entries store 0 there and rely on the HMAC).
    bool encrypted = false;
    bool crcStored = true;
    // Reading side: "version made by" and the external attributes of the
    // central directory (a Unix maker keeps the file type and mode in the
    // high 16 bits).
    uint16_t madeBy = 0;
    uint32_t externalAttributes = 0;

    void clear();
};

// Raw deflate of what is written into _base.
class CompressedOutputStream : public adt::OutputStream {
public:
    CompressedOutputStream();
    ~CompressedOutputStream() override;
    CompressedOutputStream(const CompressedOutputStream&) = delete;
    CompressedOutputStream& operator=(const CompressedOutputStream&) = delete;

    void SetBase(adt::OutputStream* base) { _base = base; }
    void Open(adt::CompressionMethod method, adt::CompressionLevel level);
    void Write(const void* data, uint32_t size) override;
    // Finishes the deflate stream, hands everything to _base, flushes it
    // and closes.
    void Flush() override;
    void Close() { Flush(); }
    bool IsOpen() const { return _open; }
    uint64_t TotalOut() const { return _totalOut; }

private:
    void deflateStep(int flush);

    adt::OutputStream* _base = nullptr;
    uint32_t _pending = 0;
    uint64_t _totalOut = 0;
    z_stream_s* _zs = nullptr;
    bool _open = false;
    uint8_t _buffer[0x7FFF];
};

// Raw inflate of what _base supplies.
class CompressedInputStream : public adt::InputStream {
public:
    CompressedInputStream();
    ~CompressedInputStream() override;
    CompressedInputStream(const CompressedInputStream&) = delete;
    CompressedInputStream& operator=(const CompressedInputStream&) = delete;

    void SetBase(adt::InputStream* base) { _base = base; }
    // The most compressed bytes the stream may take from the base between
    // Open and Close; 0 for none.
    void SetInputLimit(uint64_t limit) { _inputLimit = limit; }
    void Open();
    // Ends the inflate state; Open starts a fresh one.
    void Close();
    // Fills buffer until it is full, the compressed stream ends or the base
    // (or the input limit) runs dry; returns the bytes produced.
    uint32_t Read(void* buffer, uint32_t size) override;
    bool IsOpen() const { return _open; }
    // The compressed stream has reached its end marker.
    bool StreamEnded() const { return _ended; }

private:
    adt::InputStream* _base = nullptr;
    uint64_t _inputLimit = 0;
    uint64_t _taken = 0;
    z_stream_s* _zs = nullptr;
    bool _open = false;
    bool _ended = false;
    uint8_t _buffer[0x7FFF];
};

// WinZip AES-256 entry data: salt and password verifier first, then the
// AES-CTR encrypted bytes, then 10 bytes of HMAC-SHA1 over them.
class CryptoStream : public adt::OutputStream, public adt::InputStream {
public:
    static constexpr uint32_t kSaltLength = 16;
    static constexpr uint32_t kVerifierLength = 2;
    static constexpr uint32_t kCodeLength = 10;
    // Salt, verifier and code together.
    static constexpr uint32_t kOverhead = kSaltLength + kVerifierLength + kCodeLength;

    CryptoStream(const adt::LongString& password, bool writeMode);
    ~CryptoStream() override;
    CryptoStream(const CryptoStream&) = delete;
    CryptoStream& operator=(const CryptoStream&) = delete;

    void SetBase(adt::OutputStream& base);
    void SetBase(adt::InputStream& base);
    void SetMaxTotalIn(uint32_t n);
    void Open();
    void Write(const void* data, uint32_t size) override;
    uint32_t Read(void* buffer, uint32_t size) override;
    // Read mode: checks the authentication code; write mode: writes it.
    void Flush() override;
    void Close() { Flush(); }
    bool IsOpen() const { return _open; }
    uint32_t TotalIn() const { return _totalIn; }
    uint32_t TotalOut() const { return _totalOut; }

private:
    void applyKeystream(uint8_t* data, uint32_t size);
    void macUpdate(const uint8_t* data, uint32_t size);
    void releaseKeys();

    adt::LongString _password;
    adt::OutputStream* _output = nullptr;
    adt::InputStream* _input = nullptr;
    evp_cipher_ctx_st* _aes = nullptr;
    evp_mac_ctx_st* _hmac = nullptr;
    uint32_t _blockPosition = 0;  // bytes of _keystream used
    uint32_t _totalIn = 0;
    uint32_t _totalOut = 0;
    uint32_t _maxTotalIn = 0;
    bool _open = false;
    const bool _writeMode;
    // Keystream is made many counter blocks at a time.
    static constexpr uint32_t kKeystreamBlocks = 256;
    uint8_t _keystream[16 * kKeystreamBlocks];
    uint8_t _counter[16];
    uint8_t _work[0x7FFF];
};

class ZipWriter : public adt::OutputStream {
public:
    // The archive is appended to output; offsets count from the buffer's
    // start. A non-empty password encrypts every entry.
    ZipWriter(adt::MemoryBuffer& output, const adt::LongString& password, bool utf8Names);
    ~ZipWriter() override;
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Closes the open entry and starts a new one; a negative time or one
    // that is not a number means the current local time.
    void addEntry(const adt::LongString& name, adt::CompressionLevel level, adt::DateTime time);
    void addEntry(const adt::LongString& name, adt::DateTime time = -1.0) {
        addEntry(name, adt::CompressionLevelDefault, time);
    }
    void firstWrite(const void* data, uint32_t size);
    void Write(const void* data, uint32_t size) override { firstWrite(data, size); }
    // Writes the collected first bytes of the open entry raw; the entry is
    // stored from then on.
    void Flush() override;
    void closeEntry();
    // Closes the open entry and writes the final local headers, the central
    // directory and the end record.
    void finish();

    uint64_t outputWrite(const void* data, uint32_t len);
    uint64_t compressorWrite(const void* data, uint32_t size);

private:
    void writeLocalHeaders();
    void writeCentralDir();
    void writeEndOfCentralDir(uint64_t centralDirOffset, uint64_t centralDirSize);
    void seekOutput(uint64_t offset);
    void syncOffset();

    adt::Array<ZipEntry> entries;
    ZipEntry _entry;
    adt::MemoryBuffer& _buffer;
    adt::SeekableMemoryOutputStream _output;
    adt::UniquePtr<CompressedOutputStream> _compressor;
    uint64_t _offset = 0;
    bool entryActive = false;
    adt::CompressionLevel _level = adt::CompressionLevelNone;
    int _state = 0;  // 0 no entry, 1 collecting first bytes, 2 stored, 3 deflated
    uint8_t _firstBytes[128];
    uint32_t _firstCount = 0;
    const bool _utf8Names;
    adt::UniquePtr<CryptoStream> _crypto;
};

class ZipReader : public adt::InputStream {
public:
    // Reads the whole file; a file that cannot be read throws its path.
    ZipReader(const adt::LongString& path, const adt::LongString& password);
    // Takes the bytes over: data is left empty.
    ZipReader(adt::MemoryBuffer& data, const adt::LongString& password);
    ZipReader(adt::MemoryBuffer&& data, const adt::LongString& password) : ZipReader(data, password) {}
    ~ZipReader() override;
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // The reader is not read as a stream.
    uint32_t Read(void*, uint32_t) override { return 0; }

    // The first entry whose name is byte for byte equal; -1 when none.
    int findEntry(const adt::LongString& name) const;
    void getContentEntry(int index, adt::MemoryBuffer& out);
    void getContentByName(const adt::LongString& name, adt::MemoryBuffer& out);
    int count() const { return static_cast<int>(entries.count()); }
    bool IsZip64() const { return _zip64; }

private:
    void open();
    void readEndOfCentralDir();
    void readCentralDir();
    void readLocalHeaders();
    const uint8_t* at(uint64_t offset, uint64_t length) const;
    CryptoStream& cryptoFor(const ZipEntry& entry);

    adt::MemoryBuffer _data;
    uint64_t _centralDirOffset = 0;
    uint64_t _centralDirSize = 0;

public:
    adt::Array<ZipEntry> entries;

private:
    adt::SeekableMemoryInputStream _input;
    bool _zip64 = false;
    adt::LongString _password;
    adt::UniquePtr<CompressedInputStream> _inflater;
    adt::UniquePtr<CryptoStream> _crypto;
};

// A name in code page 866 (the DOS code page of Cyrillic systems) as UTF-8.
void Cp866ToUtf8(const char* text, int length, adt::LongString& out);

}  // namespace zip
