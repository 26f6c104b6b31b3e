#include <zlib.h>

#include <cmath>
#include <cstring>

#include "adt/adt_assert.h"
#include "adt/adt_conv.h"
#include "adt/adt_exception.h"
#include "common/zip.h"
#include "common/zip_internal.h"

namespace zip {

using namespace detail;

namespace {

constexpr int kWriterPasswordLimit = 128;
constexpr uint16_t kVersion = 20;
constexpr uint16_t kVersionAes = 51;
constexpr uint16_t kVersionZip64 = 45;
constexpr uint16_t kHostDos = 0;
constexpr uint16_t kHostNtfs = 11;
constexpr uint32_t kAttributeArchive = 0x20;

bool hasHighBytes(const adt::LongString& s) {
    for (int i = 0; i < s.Length(); ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80) return true;
    return false;
}

uint32_t clip32(uint64_t v) {
    return v >= 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

// DOS time keeps even seconds and the years 1980 to 2107; times outside
// that range take its nearest end.
void dosDateTime(adt::DateTime t, uint16_t& time, uint16_t& date) {
    adt::DateTimeParts p;
    t.Decode(p);
    if (p.year < 1980) {
        date = 1 << 5 | 1;
        time = 0;
    } else if (p.year > 2107) {
        date = 127 << 9 | 12 << 5 | 31;
        time = 23 << 11 | 59 << 5 | 29;
    } else {
        date = static_cast<uint16_t>((p.year - 1980) * 512 + p.month * 32 + p.day);
        time = static_cast<uint16_t>(p.hour * 2048 + p.minute * 32 + p.second / 2);
    }
}

// Everything of an entry's headers that follows from the entry and the
// writer's settings.
struct HeaderFields {
    adt::LongString storedName;
    uint16_t versionNeeded;
    uint16_t versionMadeBy;
    uint16_t flags;
    uint16_t method;
    uint16_t time = 0;
    uint16_t date = 0;
    uint32_t crc;
    bool aesField;
    bool unicodePathField;
    uint32_t extraLength;

    HeaderFields(const ZipEntry& e, bool utf8Names, bool encrypted) {
        storedName = utf8Names ? e.name : adt::Utf8ToAnsiLongString(e.name);
        versionNeeded = encrypted ? kVersionAes : kVersion;
        flags = encrypted ? kFlagEncrypted : (utf8Names ? kFlagUtf8 : 0);
        method = encrypted ? kMethodAes : (e.compressed ? kMethodDeflated : kMethodStored);
        crc = encrypted ? 0 : e.crc32;
        aesField = encrypted;
        unicodePathField = utf8Names && hasHighBytes(e.name);
        // A reader takes a DOS host's names for code page 866; names in
        // Windows-1251 say they come from a Windows file system.
        bool ansiHigh = !utf8Names && hasHighBytes(storedName);
        versionMadeBy = static_cast<uint16_t>((ansiHigh ? kHostNtfs : kHostDos) << 8 | kVersion);
        extraLength = (aesField ? kAesExtraSize : 0) + (unicodePathField ? 9 + storedName.Length() : 0);
    }

    void writeNameAndExtra(ZipWriter& w, const ZipEntry& e) const {
        if (!storedName.IsEmpty()) w.outputWrite(storedName.c_str(), storedName.Length());
        if (aesField) {
            RecordBuilder r;
            r.u16(kExtraAes).u16(7).u16(2).u16('A' | 'E' << 8);
            uint8_t tail[3] = {3, uint8_t(e.compressed ? kMethodDeflated : kMethodStored), 0};
            w.outputWrite(r.data(), r.size());
            w.outputWrite(tail, sizeof tail);
        }
        if (unicodePathField) {
            uint32_t n = storedName.Length();
            RecordBuilder r;
            r.u16(kExtraUnicodePath).u16(n + 5);
            uint8_t version = 1;
            w.outputWrite(r.data(), r.size());
            w.outputWrite(&version, 1);
            RecordBuilder c;
            c.u32(static_cast<uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(storedName.c_str()), n)));
            w.outputWrite(c.data(), c.size());
            w.outputWrite(storedName.c_str(), n);
        }
    }
};

}  // namespace

void ZipEntry::clear() {
    name.Clear();
    compressedSize = 0;
    uncompressedSize = 0;
    time = 0;
    localHeaderOffset = 0;
    dataOffset = 0;
    compressed = false;
    crc32 = 0;
    encrypted = false;
    crcStored = true;
    madeBy = 0;
    externalAttributes = 0;
}

ZipWriter::ZipWriter(adt::MemoryBuffer& output, const adt::LongString& password, bool utf8Names)
    : _buffer(output), _output(output), _utf8Names(utf8Names) {
    _output.SetPosition(output.Size());
    _offset = output.Size();
    if (!password.IsEmpty()) {
        if (password.Length() > kWriterPasswordLimit) {
            adt::StringBuffer text;
            text.Append("ZipWriter: длина пароля превышает допустимый лимит (")
                .Append(kWriterPasswordLimit)
                .Append(")");
            throw adt::Exception(text.c_str());
        }
        _crypto = new CryptoStream(password, true);
    }
}

ZipWriter::~ZipWriter() {
    // The compressor may still write into the crypto stream.
    _compressor.reset();
    _crypto.reset();
}

void ZipWriter::syncOffset() {
    _offset = _output.GetPosition();
}

uint64_t ZipWriter::outputWrite(const void* data, uint32_t len) {
    ADT_ASSERT(len > 0);
    _output.Write(data, len);
    syncOffset();
    return len;
}

uint64_t ZipWriter::compressorWrite(const void* data, uint32_t size) {
    ADT_ASSERT(_compressor);
    _compressor->Write(data, size);
    syncOffset();
    return size;
}

void ZipWriter::addEntry(const adt::LongString& name, adt::CompressionLevel level, adt::DateTime time) {
    closeEntry();

    ZipEntry next;
    next.name = name;
    next.compressed = _crypto && level != adt::CompressionLevelNone;
    double t = time;
    next.time = (std::isnan(t) || t < 0) ? adt::DateTime::Now() : time;
    next.localHeaderOffset = _offset;
    HeaderFields h(next, _utf8Names, _crypto.get() != nullptr);
    // Checked before anything changes: the lengths are 16-bit fields.
    if (h.storedName.Length() > 0xFFFF || h.extraLength > 0xFFFF)
        throw adt::Exception("ZipWriter: слишком длинное имя элемента");

    _state = 1;
    _level = level;
    _entry = next;
    if (_crypto) {
        _crypto->SetBase(_output);
        if (_entry.compressed) {
            if (!_compressor) _compressor = new CompressedOutputStream();
            _compressor->SetBase(_crypto.get());
            _compressor->Open(adt::CompressionMethodDeflate, level);
            _state = 3;
        }
    }

    // Provisional header of the final length; finish writes the real one.
    RecordBuilder r;
    r.u32(kLocalHeaderSignature).u16(_crypto ? kVersionAes : 0).u16(h.flags).u16(h.method);
    r.u16(0).u16(0).u32(0).u32(0).u32(0);
    r.u16(h.storedName.Length()).u16(h.extraLength);
    outputWrite(r.data(), r.size());
    h.writeNameAndExtra(*this, _entry);

    if (_crypto) {
        _crypto->Open();
        syncOffset();
    }
    _entry.dataOffset = _offset;
    _firstCount = 0;
    entryActive = true;
}

void ZipWriter::firstWrite(const void* data, uint32_t size) {
    if (_state == 0) throw adt::Exception("ZipWriter: не задан входной файл");
    if (size == 0) return;
    // Sizes of 4 GiB and more need Zip64 fields, which this writer has not.
    if (_entry.uncompressedSize + size >= 0xFFFFFFFFu)
        throw adt::Exception("ZipWriter: элемент архива не может быть больше 4 ГБ");

    if (_crypto) {
        if (_entry.compressed) {
            compressorWrite(data, size);
        } else {
            _crypto->Write(data, size);
            syncOffset();
        }
    } else {
        switch (_state) {
            case 1:
                if (_firstCount + size <= kFirstBytesLimit) {
                    std::memcpy(_firstBytes + _firstCount, data, size);
                    _firstCount += size;
                    break;
                }
                ADT_ASSERT(entryActive);
                if (_level == adt::CompressionLevelNone) {
                    _state = 2;
                    _entry.compressed = false;
                    if (_firstCount) outputWrite(_firstBytes, _firstCount);
                    _firstCount = 0;
                    outputWrite(data, size);
                } else {
                    _state = 3;
                    _entry.compressed = true;
                    if (!_compressor) _compressor = new CompressedOutputStream();
                    _compressor->SetBase(&_output);
                    _compressor->Open(adt::CompressionMethodDeflate, _level);
                    if (_firstCount) compressorWrite(_firstBytes, _firstCount);
                    _firstCount = 0;
                    compressorWrite(data, size);
                }
                break;
            case 2:
                outputWrite(data, size);
                break;
            default:
                compressorWrite(data, size);
                break;
        }
    }
    _entry.crc32 = Crc32(_entry.crc32, data, size);
    _entry.uncompressedSize += size;
}

void ZipWriter::Flush() {
    if (_state != 1 || _firstCount == 0) return;
    // Once bytes are out raw the entry can only be stored.
    outputWrite(_firstBytes, _firstCount);
    _firstCount = 0;
    _state = 2;
    _entry.compressed = false;
}

void ZipWriter::closeEntry() {
    if (!entryActive) return;
    entryActive = false;
    Flush();
    if (_entry.compressed && _compressor && _compressor->IsOpen()) {
        _compressor->Close();
        syncOffset();
    }
    if (_crypto && _crypto->IsOpen()) {
        _crypto->Close();
        syncOffset();
    }
    _entry.compressedSize = _crypto ? _crypto->TotalOut() : _offset - _entry.dataOffset;
    _state = 0;
    entries.add(_entry);
}

void ZipWriter::seekOutput(uint64_t offset) {
    if (offset >= 0x100000000ull || offset > _buffer.Size())
        throw adt::Exception("The memory pointer cannot be set after the end of the file.");
    _output.SetPosition(offset);
    _offset = offset;
}

void ZipWriter::writeLocalHeaders() {
    bool encrypted = _crypto.get() != nullptr;
    for (const ZipEntry& e : entries) {
        seekOutput(e.localHeaderOffset);
        HeaderFields h(e, _utf8Names, encrypted);
        dosDateTime(e.time, h.time, h.date);
        RecordBuilder r;
        r.u32(kLocalHeaderSignature).u16(h.versionNeeded).u16(h.flags).u16(h.method);
        r.u16(h.time).u16(h.date).u32(h.crc).u32(clip32(e.compressedSize)).u32(clip32(e.uncompressedSize));
        r.u16(h.storedName.Length()).u16(h.extraLength);
        outputWrite(r.data(), r.size());
        h.writeNameAndExtra(*this, e);
    }
}

void ZipWriter::writeCentralDir() {
    bool encrypted = _crypto.get() != nullptr;
    for (const ZipEntry& e : entries) {
        HeaderFields h(e, _utf8Names, encrypted);
        dosDateTime(e.time, h.time, h.date);
        RecordBuilder r;
        r.u32(kCentralHeaderSignature).u16(h.versionMadeBy).u16(h.versionNeeded).u16(h.flags).u16(h.method);
        r.u16(h.time).u16(h.date).u32(h.crc).u32(clip32(e.compressedSize)).u32(clip32(e.uncompressedSize));
        r.u16(h.storedName.Length()).u16(h.extraLength).u16(0).u16(0).u16(0);
        r.u32(kAttributeArchive).u32(clip32(e.localHeaderOffset));
        outputWrite(r.data(), r.size());
        h.writeNameAndExtra(*this, e);
    }
}

void ZipWriter::writeEndOfCentralDir(uint64_t centralDirOffset, uint64_t centralDirSize) {
    uint64_t count = entries.count();
    // 0xFFFF in the count fields sends readers to the Zip64 records, so
    // they are there from that count on.
    if (count >= 0xFFFF) {
        uint64_t zip64End = _offset;
        RecordBuilder r;
        r.u32(kZip64EndSignature).u64(kZip64EndSize - 12).u16(kVersionZip64).u16(kVersionZip64).u32(0).u32(0);
        r.u64(count).u64(count).u64(centralDirSize).u64(centralDirOffset);
        outputWrite(r.data(), r.size());
        RecordBuilder l;
        l.u32(kZip64LocatorSignature).u32(0).u64(zip64End).u32(1);
        outputWrite(l.data(), l.size());
    }
    uint16_t shortCount = count >= 0xFFFF ? 0xFFFF : static_cast<uint16_t>(count);
    RecordBuilder r;
    r.u32(kEndSignature).u16(0).u16(0).u16(shortCount).u16(shortCount);
    r.u32(clip32(centralDirSize)).u32(static_cast<uint32_t>(centralDirOffset)).u16(0);
    outputWrite(r.data(), r.size());
}

void ZipWriter::finish() {
    closeEntry();
    uint64_t centralDirOffset = _offset;
    writeLocalHeaders();
    seekOutput(centralDirOffset);
    writeCentralDir();
    writeEndOfCentralDir(centralDirOffset, _offset - centralDirOffset);
}

}  // namespace zip
