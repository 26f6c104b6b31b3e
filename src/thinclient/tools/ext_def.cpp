#include "tools/ext_def.h"

#include <cstring>

#include "adt/adt_assert.h"
#include "core/core_tasks.h"
#include "core/mail_handoff.h"
#include "tools/trace_manager.h"

namespace tools {

const char* const kPrintFailedCaption = "Не удалось выполнить действие \"Печать\"";
const char* const kPrintNotSupportedText = "Приложение по умолчанию не поддерживает системные вызовы печати.";
const char* const kPdfPrintHint =
    "\nПопробуйте выбрать другое приложение по умолчанию для просмотра файлов с расширением \".pdf\" в "
    "настройках Windows.";

namespace {

const adt::LongString kOfficeExtensions[5] = {"", ".xls", ".xlsx", ".doc", ".docx"};

// Compound documents are searched no further than this.
constexpr size_t kSearchLimit = 0x1000000;
constexpr size_t kMinOfficeLength = 16;
constexpr size_t kMinZipLength = 23;
constexpr size_t kEndRecordSize = 22;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kZip64EndRecordSize = 56;

constexpr uint8_t kCompoundSignature[4] = {0xD0, 0xCF, 0x11, 0xE0};
constexpr char kLocalHeader[4] = {'P', 'K', 3, 4};
constexpr char kEndRecord[4] = {'P', 'K', 5, 6};
constexpr char kZip64Locator[4] = {'P', 'K', 6, 7};
constexpr char kZip64EndRecord[4] = {'P', 'K', 6, 6};
// Stream names of compound documents, UTF-16LE.
constexpr char kWorkbookStream[16] = {'W', 0, 'o', 0, 'r', 0, 'k', 0, 'b', 0, 'o', 0, 'o', 0, 'k', 0};
constexpr char kWordStream[8] = {'W', 0, 'o', 0, 'r', 0, 'd', 0};
// Names in a central directory: a name starting with "word" follows the
// zero byte that ends the previous record's fixed part.
constexpr char kWorkbookName[8] = {'w', 'o', 'r', 'k', 'b', 'o', 'o', 'k'};
constexpr char kWordName[5] = {0, 'w', 'o', 'r', 'd'};

uint16_t get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
uint64_t get64(const uint8_t* p) {
    return get32(p) | static_cast<uint64_t>(get32(p + 4)) << 32;
}

// Whether the pattern starts at an offset below 16 MiB.
bool findFromBegin(const void* pattern, const uint8_t* data, size_t patternLength, size_t dataLength) {
    ADT_ASSERT_TEXT(dataLength >= patternLength, "lenDst >= lenSrc");
    size_t searched = dataLength;
    if (searched - patternLength >= kSearchLimit) searched = kSearchLimit - 1 + patternLength;
    return ::memmem(data, searched, pattern, patternLength) != nullptr;
}

// Whether the pattern lies within the last window bytes.
bool findFromEnd(const void* pattern, const uint8_t* data, size_t patternLength, size_t dataLength, size_t window) {
    ADT_ASSERT_TEXT(dataLength >= patternLength, "lenDst >= lenSrc");
    if (window > dataLength) window = dataLength;
    return ::memmem(data + (dataLength - window), window, pattern, patternLength) != nullptr;
}

// The central directory's offset as the end records state it; 0 when they
// are missing, damaged or point outside the data.
uint64_t centralDirectoryOffset(const uint8_t* data, size_t length) {
    const uint8_t* end = data + length - kEndRecordSize;
    if (std::memcmp(end, kEndRecord, 4) != 0) return 0;
    uint64_t offset = get32(end + 16);
    if (get16(end + 10) != 0xFFFF && get32(end + 12) != 0xFFFFFFFFu && offset != 0xFFFFFFFFu) return offset;
    if (length < kEndRecordSize + kZip64LocatorSize) return 0;
    const uint8_t* locator = end - kZip64LocatorSize;
    if (std::memcmp(locator, kZip64Locator, 4) != 0) return 0;
    const uint64_t record = get64(locator + 8);
    if (record > length || length - record < kZip64EndRecordSize) return 0;
    if (std::memcmp(data + record, kZip64EndRecord, 4) != 0) return 0;
    return get64(data + record + 48);
}

}  // namespace

OfficeFileType detectOfficeType(const void* bytes, size_t length) {
    const uint8_t* data = static_cast<const uint8_t*>(bytes);
    if (!data || length < kMinOfficeLength) return OfficeUnknown;
    if (std::memcmp(data, kCompoundSignature, 4) == 0) {
        if (findFromBegin(kWorkbookStream, data, sizeof kWorkbookStream, length)) return OfficeExcel97;
        if (findFromBegin(kWordStream, data, sizeof kWordStream, length)) return OfficeWord97;
        return OfficeUnknown;
    }
    if (std::memcmp(data, kLocalHeader, 4) != 0 || length < kMinZipLength) return OfficeUnknown;
    const uint64_t offset = centralDirectoryOffset(data, length);
    if (offset == 0 || offset >= length) return OfficeUnknown;
    const size_t window = static_cast<size_t>(length - offset);
    if (findFromEnd(kWorkbookName, data, sizeof kWorkbookName, length, window)) return OfficeXlsx;
    if (findFromEnd(kWordName, data, sizeof kWordName, length, window)) return OfficeDocx;
    return OfficeUnknown;
}

OfficeFileType detectOfficeType(const adt::MemoryBuffer& data) {
    return detectOfficeType(data.Data(), data.Size());
}

const adt::LongString& officeExtension(int type) {
    const unsigned code = static_cast<uint8_t>(type);
    return kOfficeExtensions[code < 5 ? code : 0];
}

const adt::LongString& officeExtension(const adt::MemoryBuffer& data) {
    return officeExtension(detectOfficeType(data));
}

ContentKind classifyContent(const void* bytes, size_t length) {
    const uint8_t* data = static_cast<const uint8_t*>(bytes);
    const size_t n = length < 256 ? length : 256;
    ContentKind kind;
    int controls = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t c = data[i];
        if (c == 0) {
            kind.binary = true;
            return kind;
        }
        if (c == '\r' || c == '\n') {
            kind.hasLineBreaks = true;
        } else if (c < 32 && c != '\t') {
            ++controls;
        }
    }
    kind.binary = (length >= 256 && !kind.hasLineBreaks) || controls > 3;
    return kind;
}

bool openWithDefaultApplication(const adt::LongString& name, const adt::LongString& extension,
                                const adt::MemoryBuffer& content, int64_t firstKey, int64_t secondKey, double stamp,
                                const adt::LongString& verb, bool lock) {
    adt::StringBuffer first, second, stampText;
    if (firstKey >= 1) first.Append(static_cast<long long>(firstKey));
    if (secondKey >= 1) second.Append(static_cast<long long>(secondKey));
    if (stamp > 0) stampText.Append(stamp);
    TraceManager::SaveResult result;
    TraceManager::instance().saveAndOpen(content, name, extension, true, adt::LongString(first),
                                         adt::LongString(second), adt::LongString(stampText), verb, lock, result);
    if (result.printNotSupported) {
        adt::StringBuffer text;
        text.Append(kPrintNotSupportedText);
        if (extension == ".pdf") text.Append(kPdfPrintHint);
        core::deferErrorWithDetails(adt::LongString(kPrintFailedCaption), text);
    } else if (!result.errorText.IsEmpty()) {
        core::deferError(result.errorText);
    } else if (verb == TraceManager::kMailVerb && !result.fullPath.IsEmpty()) {
        core::openFileInMailApp(result.fullPath);
    }
    return true;
}

}  // namespace tools
