// Every size and offset an archive states is checked against the bytes at
// hand before it is used: a damaged or hostile archive gives an exception.
#include <zlib.h>

#include <cstring>

#include "adt/adt_assert.h"
#include "adt/adt_conv.h"
#include "adt/adt_exception.h"
#include "adt/adt_file.h"
#include "common/zip.h"
#include "common/zip_internal.h"

namespace zip {

using namespace detail;

namespace {

constexpr int kPasswordLimit = 128;
constexpr const char* kBeyondArchive = "Файл повреждён: запись выходит за пределы архива";
constexpr const char* kUnknownMethod = "Неизвестный метод компресии.";
// Deflate turns one input byte into at most 1032 output bytes.
constexpr uint64_t kMaxDeflateRatio = 1032;

[[noreturn]] void throwEntryError(const char* what, const adt::LongString& name) {
    adt::StringBuffer text;
    text.Append("Zip: архив повреждён (").Append(what).Append(" \"").Append(name).Append("\")");
    throw adt::Exception(text.c_str());
}

// DOS tools, OS/2 and some Windows archivers store names in code page 866.
bool namedInCp866(uint16_t versionMadeBy, uint32_t externalAttributes) {
    int host = versionMadeBy >> 8;
    int version = versionMadeBy & 0xFF;
    if (host == 0) return !(externalAttributes >= 0x10000 && (version == 25 || version == 26));
    return host == 6 || (host == 11 && version == 50);
}

// A Zip64 extended field holds only the values whose header fields are
// 0xFFFFFFFF, in this order.
void readZip64Field(const uint8_t* p, uint32_t size, uint64_t* values[], int count) {
    for (int i = 0; i < count; ++i) {
        if (!values[i] || *values[i] != 0xFFFFFFFFu) continue;
        if (size < 8) return;
        *values[i] = get64(p);
        p += 8;
        size -= 8;
    }
}

// Calls visit(id, data, size) for each extra field that lies whole inside
// the area.
template <class Visit>
void walkExtra(const uint8_t* p, uint32_t length, Visit visit) {
    while (length >= 4) {
        uint16_t id = get16(p);
        uint16_t size = get16(p + 2);
        if (size > length - 4) break;
        visit(id, p + 4, size);
        p += 4 + size;
        length -= 4 + size;
    }
}

uint32_t readEntryFully(adt::InputStream& input, uint8_t* buffer, uint32_t size) {
    uint32_t total = 0;
    while (total < size) {
        uint32_t got = input.Read(buffer + total, size - total);
        if (got == 0) break;
        total += got;
    }
    return total;
}

void throwPasswordTooLong() {
    adt::StringBuffer text;
    text.Append("ZipReader: длина пароля превышает допустимый лимит (").Append(kPasswordLimit).Append(")");
    throw adt::Exception(text.c_str());
}

}  // namespace

ZipReader::ZipReader(const adt::LongString& path, const adt::LongString& password)
    : _input(_data), _password(password) {
    adt::File file;
    if (!file.TryOpen(path.c_str(), adt::FileRead)) adt::ThrowPathError(path.c_str());
    uint64_t size = file.GetSize();
    if (size > 0xFFFFFFFFu) throw adt::Exception("Zip: архив больше 4 ГБ не поддерживается");
    _data.SetSize(static_cast<uint32_t>(size));
    uint32_t got = 0;
    while (got < size) {
        uint32_t n = file.Read(_data.Data() + got, static_cast<uint32_t>(size - got));
        if (n == 0) break;
        got += n;
    }
    _data.SetSize(got);
    file.Close();
    open();
}

ZipReader::ZipReader(adt::MemoryBuffer& data, const adt::LongString& password)
    : _input(_data), _password(password) {
    if (data.IsOwned()) {
        _data.MoveFrom(data);
    } else {
        // Bytes on the caller's own storage cannot be moved.
        _data.Append(data.Data(), data.Size());
        data.Clear();
    }
    open();
}

ZipReader::~ZipReader() {
    _crypto.reset();
    _inflater.reset();
}

void ZipReader::open() {
    readEndOfCentralDir();
    readCentralDir();
    readLocalHeaders();
}

const uint8_t* ZipReader::at(uint64_t offset, uint64_t length) const {
    uint64_t size = _data.Size();
    if (offset > size || length > size - offset) throw adt::Exception(kBeyondArchive);
    return _data.Data() + offset;
}

void ZipReader::readEndOfCentralDir() {
    const uint64_t size = _data.Size();
    if (size < kEndSize) throw adt::Exception("Файл повреждён: не найдена сигнатура EOCD");
    // The end record is followed by the archive comment (at most 0xFFFF
    // bytes). The record whose comment ends the data wins; failing that,
    // the last record with room for its comment.
    const uint8_t* d = _data.Data();
    uint64_t last = size - kEndSize;
    uint64_t lowest = last > 0xFFFF ? last - 0xFFFF : 0;
    uint64_t found = UINT64_MAX;
    for (int pass = 0; pass < 2 && found == UINT64_MAX; ++pass) {
        for (uint64_t p = last + 1; p-- > lowest;) {
            if (get32(d + p) != kEndSignature) continue;
            uint64_t end = p + kEndSize + get16(d + p + 20);
            if (pass == 0 ? end == size : end <= size) {
                found = p;
                break;
            }
        }
    }
    if (found == UINT64_MAX) throw adt::Exception("Файл повреждён: не найдена сигнатура EOCD");

    const uint8_t* e = d + found;
    uint64_t count = get16(e + 10);
    _centralDirSize = get32(e + 12);
    _centralDirOffset = get32(e + 16);
    if (count == 0xFFFF || _centralDirSize == 0xFFFFFFFFu || _centralDirOffset == 0xFFFFFFFFu) {
        _zip64 = true;
        if (found < kZip64LocatorSize || get32(d + found - kZip64LocatorSize) != kZip64LocatorSignature)
            throw adt::Exception("Файл повреждён: не найдена сигнатура Z64EOCDL");
        uint64_t recordOffset = get64(d + found - kZip64LocatorSize + 8);
        if (recordOffset > size || size - recordOffset < kZip64EndSize ||
            get32(d + recordOffset) != kZip64EndSignature)
            throw adt::Exception("Файл повреждён: не найдена сигнатура Z64EOCD");
        const uint8_t* z = d + recordOffset;
        count = get32(z + 32);
        _centralDirSize = get64(z + 40);
        _centralDirOffset = get64(z + 48);
    }
    // Each entry takes at least a header's worth of central directory.
    if (_centralDirOffset > size || count > (size - _centralDirOffset) / kCentralHeaderSize)
        throw adt::Exception(kBeyondArchive);
    entries.setCount(static_cast<size_t>(count));
}

void ZipReader::readCentralDir() {
    uint64_t pos = _centralDirOffset;
    for (ZipEntry& e : entries) {
        const uint8_t* h = at(pos, kCentralHeaderSize);
        if (get32(h) != kCentralHeaderSignature)
            throw adt::Exception("Файл повреждён: не найдена сигнатура CFH");
        uint16_t madeBy = get16(h + 4);
        uint16_t flags = get16(h + 8);
        e.crc32 = get32(h + 16);
        e.compressedSize = get32(h + 20);
        e.uncompressedSize = get32(h + 24);
        uint16_t nameLength = get16(h + 28);
        uint16_t extraLength = get16(h + 30);
        uint16_t commentLength = get16(h + 32);
        uint32_t externalAttributes = get32(h + 38);
        e.localHeaderOffset = get32(h + 42);
        e.madeBy = madeBy;
        e.externalAttributes = externalAttributes;
        uint64_t tail = uint64_t(nameLength) + extraLength + commentLength;
        const uint8_t* name = at(pos + kCentralHeaderSize, tail);

        bool unicodePathMet = false;
        bool unicodeName = false;
        walkExtra(name + nameLength, extraLength, [&](uint16_t id, const uint8_t* p, uint16_t size) {
            if (id == kExtraZip64) {
                uint64_t* values[] = {&e.uncompressedSize, &e.compressedSize, &e.localHeaderOffset};
                readZip64Field(p, size, values, 3);
            } else if (id == kExtraUnicodePath) {
                unicodePathMet = true;
                if (size > 5 && p[0] == 1) {
                    uint32_t crc = static_cast<uint32_t>(::crc32(0, name, nameLength));
                    if (get32(p + 1) == crc) {
                        e.name.Assign(reinterpret_cast<const char*>(p + 5), size - 5);
                        unicodeName = true;
                    }
                }
            }
        });

        if (!unicodeName) {
            const char* chars = reinterpret_cast<const char*>(name);
            if (flags & kFlagUtf8)
                e.name.Assign(chars, nameLength);
            else if (!unicodePathMet && namedInCp866(madeBy, externalAttributes))
                Cp866ToUtf8(chars, nameLength, e.name);
            else
                adt::AnsiToUtf8LongString(adt::StringView(chars, nameLength), e.name);
        }
        pos += kCentralHeaderSize + tail;
    }
}

void ZipReader::readLocalHeaders() {
    for (ZipEntry& e : entries) {
        const uint8_t* h = at(e.localHeaderOffset, kLocalHeaderSize);
        if (get32(h) != kLocalHeaderSignature)
            throw adt::Exception("Файл повреждён: не найдена сигнатура LFH.");
        uint16_t method = get16(h + 8);
        if (method > kMethodDeflated && method != kMethodAes) throw adt::Exception(kUnknownMethod);
        e.compressed = method != kMethodStored;

        uint16_t time = get16(h + 10);
        uint16_t date = get16(h + 12);
        adt::DateTimeParts parts;
        parts.year = date / 512 + 1980;
        parts.month = date / 32 % 16;
        parts.day = date % 32;
        double fraction =
            (time / 2048 * 3600000.0 + time / 32 % 64 * 60000.0 + time % 32 * 2000.0) / 86400000.0;
        int day = adt::EncodeDate(parts);
        e.time = day < 0 ? day - fraction : day + fraction;

        uint64_t localCompressed = get32(h + 18);
        uint64_t localUncompressed = get32(h + 22);
        uint16_t nameLength = get16(h + 26);
        uint16_t extraLength = get16(h + 28);
        const uint8_t* extra = at(e.localHeaderOffset + kLocalHeaderSize, uint64_t(nameLength) + extraLength);
        extra += nameLength;

        bool aesMet = false;
        walkExtra(extra, extraLength, [&](uint16_t id, const uint8_t* p, uint16_t size) {
            if (id == kExtraZip64) {
                uint64_t* values[] = {&localUncompressed, &localCompressed};
                readZip64Field(p, size, values, 2);
                if (get32(h + 18) == 0xFFFFFFFFu && localCompressed != 0xFFFFFFFFu)
                    e.compressedSize = localCompressed;
                if (get32(h + 22) == 0xFFFFFFFFu && localUncompressed != 0xFFFFFFFFu)
                    e.uncompressedSize = localUncompressed;
            } else if (id == kExtraAes && method == kMethodAes && size >= kAesExtraSize - 4) {
                uint16_t vendorVersion = get16(p);
                uint8_t strength = p[4];
                uint16_t actualMethod = get16(p + 5);
                // Only 256-bit keys, and the data inside stored or deflated.
                if (strength != 3 || p[2] != 'A' || p[3] != 'E' || actualMethod > kMethodDeflated)
                    throw adt::Exception(kUnknownMethod);
                aesMet = true;
                e.encrypted = true;
                // AE-2 leaves the CRC field 0: the code guards the data.
                e.crcStored = vendorVersion != 2;
                e.compressed = actualMethod != kMethodStored;
                if (!_password.IsEmpty() && _password.Length() > kPasswordLimit) throwPasswordTooLong();
            }
        });
        if (method == kMethodAes && !aesMet) throw adt::Exception(kUnknownMethod);
        e.dataOffset = e.localHeaderOffset + kLocalHeaderSize + nameLength + extraLength;
    }
}

int ZipReader::findEntry(const adt::LongString& name) const {
    for (uint32_t i = 0; i < entries.count(); ++i) {
        const adt::LongString& n = entries[i].name;
        if (n.Length() == name.Length() && std::memcmp(n.c_str(), name.c_str(), name.Length()) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

void ZipReader::getContentByName(const adt::LongString& name, adt::MemoryBuffer& out) {
    int index = findEntry(name);
    if (index < 0) {
        adt::StringBuffer text;
        text.Append("Не найден \"").Append(name).Append("\" в архиве");
        throw adt::Exception(text.c_str());
    }
    getContentEntry(index, out);
}

void ZipReader::getContentEntry(int index, adt::MemoryBuffer& out) {
    ADT_ASSERT(entries.validIndex(index));
    const ZipEntry& e = entries[index];
    at(e.dataOffset, e.compressedSize);
    uint64_t payload = e.compressedSize;
    if (e.encrypted) {
        // Without a password the bytes are no content at all.
        if (_password.IsEmpty()) throw adt::Exception("Zip: неверный пароль");
        if (payload < CryptoStream::kOverhead) throwEntryError("неверный размер", e.name);
        payload -= CryptoStream::kOverhead;
    }
    if (e.uncompressedSize > 0xFFFFFFFFu) throwEntryError("элемент больше 4 ГБ", e.name);
    if (e.compressed ? e.uncompressedSize > (payload + 1) * kMaxDeflateRatio : e.uncompressedSize != payload)
        throwEntryError("неверный размер", e.name);
    uint32_t size = static_cast<uint32_t>(e.uncompressedSize);
    // No compressed bytes at all: an inflater limited to none would read on
    // into the next records.
    if (e.compressed && e.compressedSize == 0) {
        if (size != 0) throwEntryError("неверный размер", e.name);
        if (e.crcStored && e.crc32 != 0) throwEntryError("неверная CRC-32", e.name);
        out.SetSize(0);
        return;
    }

    _input.Seek(e.dataOffset);
    CryptoStream* crypto = nullptr;
    try {
        if (e.encrypted) {
            if (!_crypto) _crypto = new CryptoStream(_password, false);
            crypto = _crypto.get();
            crypto->SetBase(_input);
            crypto->SetMaxTotalIn(static_cast<uint32_t>(e.compressedSize));
            crypto->Open();
        }
        adt::InputStream& source = crypto ? static_cast<adt::InputStream&>(*crypto) : _input;
        out.SetSize(size);
        uint32_t got;
        if (e.compressed) {
            if (!_inflater) _inflater = new CompressedInputStream();
            _inflater->SetBase(&source);
            _inflater->SetInputLimit(e.compressedSize);
            _inflater->Open();
            got = _inflater->Read(out.Data(), size);
            // The stated size must be the whole stream: a smaller one would
            // cut the content short unnoticed where no CRC-32 is stored.
            uint8_t more;
            if (got == size && !_inflater->StreamEnded() &&
                (_inflater->Read(&more, 1) != 0 || !_inflater->StreamEnded()))
                throwEntryError("неверный размер", e.name);
        } else {
            got = readEntryFully(source, out.Data(), size);
        }
        if (crypto) crypto->Close();
        if (got != size) throwEntryError("неверный размер", e.name);
        if (e.crcStored && Crc32(0, out.Data(), size) != e.crc32) throwEntryError("неверная CRC-32", e.name);
    } catch (...) {
        // A stream left half way must not carry over to the next entry.
        _crypto.reset();
        out.SetSize(0);
        throw;
    }
}

}  // namespace zip
