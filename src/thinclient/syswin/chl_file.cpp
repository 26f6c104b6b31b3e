#include "syswin/chl_file.h"

#include <cstring>

#include "adt/adt_file.h"
#include "adt/adt_log.h"
#include "adt/adt_tagged.h"
#include "core/core_files.h"
#include "tools/date_format.h"

namespace gui {

namespace {

// ".ChlInfo" items.
enum : uint8_t { chlTable = 1, chlRecord = 2, chlField = 3, chlSource = 4 };

constexpr const char kChlFieldsFolder[] = "fields\\";
constexpr const char kChlFieldSuffix[] = ".dat";

adt::LongString chlNumberText(double value) {
    adt::StringBuffer text;
    text.Append(value);
    return adt::LongString(text);
}

// Names that would leave the folder an archive is unpacked in, or that
// hide a NUL. The archive is never unpacked, but such a name is the mark of
// a file that no export wrote.
bool isUnsafeChlEntryName(const adt::LongString& name) {
    const char* p = name.c_str();
    const int n = name.Length();
    if (n == 0) return false;
    if (std::memchr(p, 0, size_t(n))) return true;
    if (p[0] == '/' || p[0] == '\\') return true;
    if (n >= 2 && p[1] == ':') return true;
    int start = 0;
    for (int i = 0; i <= n; ++i) {
        if (i == n || p[i] == '/' || p[i] == '\\') {
            if (i - start == 2 && p[start] == '.' && p[start + 1] == '.') return true;
            start = i + 1;
        }
    }
    return false;
}

[[noreturn]] void throwChlLimit(const char* what) {
    throw adt::Exception(what);
}

}  // namespace

void writeChlInfo(adt::MemoryBuffer& out, const ChlInfo& info) {
    out.SetSize(0);
    adt::TaggedBufferWriter writer(out);
    writer.PutDouble(chlTable, info.tableId);
    writer.PutDouble(chlRecord, info.recordId);
    writer.PutInt32(chlField, info.fieldId);
    writer.PutInt32(chlSource, info.sourceNumber);
}

ChlInfo readChlInfo(const adt::MemoryBuffer& bytes) {
    ChlInfo info;
    adt::TaggedBufferReader reader(bytes);
    while (uint8_t tag = reader.NextTag()) {
        switch (tag) {
            case chlTable:
                info.tableId = reader.GetDouble();
                break;
            case chlRecord:
                info.recordId = reader.GetDouble();
                break;
            case chlField:
                info.fieldId = reader.GetInt32();
                break;
            case chlSource:
                info.sourceNumber = reader.GetInt32();
                break;
            default:
                reader.SkipTag();
                break;
        }
    }
    info.present = !bytes.IsEmpty();
    return info;
}

adt::LongString chlReadmeText(double tableId, double recordId, const ChlOrigin& origin, adt::DateTime created) {
    adt::StringBuffer text;
    text.Append("Данные аудита [ID таблицы: ").Append(chlNumberText(tableId));
    text.Append("][ID записи: ").Append(chlNumberText(recordId)).Append("]\r\n");
    text.Append("Создан ").Append(tools::formatDateByPattern("dd.MM.yyyy hh:mm", created)).Append("\r\n");
    text.Append("Сервер: ").Append(origin.server).Append("\r\n");
    text.Append("База данных: ").Append(origin.database).Append("\r\n");
    text.Append("Пользователь: ").Append(origin.user).Append("\r\n");
    text.Append("Версия тонкого клиента: ").Append(origin.clientVersion).Append("\r\n");
    text.Append("Минимальная версия тонкого клиента для загрузки 6.49");
    return adt::LongString(text);
}

adt::LongString proposedChlFileName(double tableId, double recordId, adt::DateTime now) {
    adt::StringBuffer name;
    name.Append("audit-").Append(tools::formatDateByPattern("yyyy-mm-dd hhnn", now));
    name.Append("-").Append(chlNumberText(tableId)).Append("-").Append(chlNumberText(recordId));
    name.Append(kChlExtension);
    return adt::LongString(name);
}

adt::LongString chlTargetPath(const adt::LongString& chosen) {
    const int n = chosen.Length();
    const int ext = int(sizeof kChlExtension) - 1;
    if (n >= ext && std::memcmp(chosen.c_str() + n - ext, kChlExtension, size_t(ext)) == 0) return chosen;
    adt::LongString path = chosen;
    path += kChlExtension;
    return path;
}

adt::LongString chlFieldEntryName(int32_t fieldId) {
    adt::StringBuffer name;
    name.Append(kChlFieldsFolder).Append(fieldId).Append(kChlFieldSuffix);
    return adt::LongString(name);
}

// Writing ---------------------------------------------------------------------------------------

ChlWriter::ChlWriter(adt::MemoryBuffer& out) {
    out.SetSize(0);
    // Names in Windows-1251, no password.
    _zip.reset(new zip::ZipWriter(out, adt::LongString(), false));
}

ChlWriter::~ChlWriter() = default;

void ChlWriter::writeEntry(const adt::LongString& name, const void* data, uint32_t size) {
    // The local time of writing.
    _zip->addEntry(name, -1.0);
    if (size) _zip->Write(data, size);
    _zip->closeEntry();
}

void ChlWriter::writeHeader(const adt::LongString& readme, const ChlInfo& info) {
    writeEntry(kChlReadmeEntry, readme.c_str(), uint32_t(readme.Length()));
    adt::MemoryBuffer bytes;
    writeChlInfo(bytes, info);
    writeEntry(kChlInfoEntry, bytes.Data(), bytes.Size());
}

void ChlWriter::writeHistory(const adt::MemoryBuffer& recordReply) {
    writeEntry(kChlHistoryEntry, recordReply.Data(), recordReply.Size());
}

void ChlWriter::writeField(int32_t fieldId, const adt::MemoryBuffer& part) {
    writeEntry(chlFieldEntryName(fieldId), part.Data(), part.Size());
}

void ChlWriter::finish() {
    _zip->finish();
}

// Reading ---------------------------------------------------------------------------------------

ChlArchive::ChlArchive(adt::MemoryBuffer& file) {
    if (file.Size() > kChlMaxFileSize) throwChlLimit("Файл истории изменений больше 128 МБ");
    _zip.reset(new zip::ZipReader(file, adt::LongString()));
    if (_zip->count() > kChlMaxEntries) throwChlLimit("Файл истории изменений содержит больше 4096 элементов");
    for (const zip::ZipEntry& e : _zip->entries) {
        if (isUnsafeChlEntryName(e.name)) throw ChlFormatError();
        if (e.uncompressedSize > kChlMaxEntrySize) {
            adt::StringBuffer text;
            text.Append("Элемент \"").Append(e.name).Append("\" файла истории изменений больше 64 МБ");
            throw adt::Exception(text.c_str());
        }
    }
}

bool ChlArchive::hasInfo() const {
    return _zip->findEntry(kChlInfoEntry) >= 0;
}

ChlInfo ChlArchive::info() {
    adt::MemoryBuffer bytes;
    const int index = _zip->findEntry(kChlInfoEntry);
    if (index >= 0) readEntry(index, bytes);
    return readChlInfo(bytes);
}

bool ChlArchive::hasField(int32_t fieldId) const {
    return _zip->findEntry(chlFieldEntryName(fieldId)) >= 0;
}

void ChlArchive::field(int32_t fieldId, adt::MemoryBuffer& out) {
    out.SetSize(0);
    const int index = _zip->findEntry(chlFieldEntryName(fieldId));
    if (index >= 0) readEntry(index, out);
}

void ChlArchive::history(adt::MemoryBuffer& out) {
    _zip->getContentByName(kChlHistoryEntry, out);
}

void ChlArchive::readEntry(int index, adt::MemoryBuffer& out) {
    _zip->getContentEntry(index, out);
}

bool readChlFile(const adt::LongString& path, adt::MemoryBuffer& out) {
    adt::File file;
    if (!file.TryOpen(path.c_str(), adt::FileRead)) {
        adt::WriteLog(adt::LogErrorLevel, " Problem open chl-file. ");
        return false;
    }
    const uint64_t size = file.GetSize();
    if (size > kChlMaxFileSize) throwChlLimit("Файл истории изменений больше 128 МБ");
    out.SetSize(uint32_t(size));
    uint32_t got = 0;
    while (got < out.Size()) {
        const uint32_t n = file.Read(out.Data() + got, out.Size() - got);
        if (n == 0) break;
        got += n;
    }
    if (got != out.Size() || file.Read(&got, 1) != 0) throwChlLimit("Файл истории изменений изменился при чтении");
    return true;
}

void saveChlFile(const adt::LongString& path, const adt::MemoryBuffer& archive) {
    core::replaceFileAtomically(path.c_str(), archive);
}

}  // namespace gui
