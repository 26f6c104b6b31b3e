#include "core/core_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "adt/adt_assert.h"
#include "adt/adt_conv.h"
#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "adt/adt_random.h"
#include "core/save_dialog.h"

namespace core {

namespace {

constexpr const char kFilterPairingText[] =
    "Ошибка настройки расширений файлов: количество описаний не соответствует количеству фильтров.\n"
    "Они должны быть заданы попарно, например: \"Описание|*.расширение\"\nПолучено: \"";

bool isUnsafeFileNameChar(unsigned char c) {
    switch (c) {
        case '"':
        case '%':
        case '&':
        case '*':
        case '/':
        case ':':
        case '<':
        case '>':
        case '?':
        case '\\':
        case '|':
            return true;
        default:
            return false;
    }
}

// Where the chosen file is written before it takes the target's place: a
// hidden name beside it, made exclusively so nothing else is overwritten.
class ReplacementFile {
public:
    ReplacementFile(const adt::LongString& target, bool ownerOnly) : _target(target), _ownerOnly(ownerOnly) {}
    ~ReplacementFile() {
        if (_fd >= 0) ::close(_fd);
        if (!_path.IsEmpty()) ::unlink(_path.c_str());
    }
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // False when no file can be made in the target's folder.
    bool create() {
        const char* slash = std::strrchr(_target.c_str(), '/');
        const int folderLength = slash ? static_cast<int>(slash - _target.c_str()) + 1 : 0;
        for (int attempt = 0; attempt < 16; ++attempt) {
            uint8_t random[6];
            adt::SecureRandomBytes(random, sizeof random);
            adt::StringBuffer name;
            name.Append(_target.c_str(), folderLength).Append('.').Append(_target.c_str() + folderLength);
            name.Append(".tmp-");
            for (uint8_t b : random) name.AppendFormat("%02x", b);
            _fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, _ownerOnly ? 0600 : 0666);
            if (_fd >= 0) {
                _path = adt::LongString(name);
                if (!_ownerOnly) keepTargetMode();
                return true;
            }
            if (errno != EEXIST) return false;
        }
        return false;
    }

    // Every byte, or the system's error; a write that stops short throws
    // "Ошибка записи в файл".
    void write(const adt::MemoryBuffer& bytes) {
        const uint8_t* p = bytes.Data();
        size_t left = bytes.Size();
        while (left > 0) {
            ssize_t n = ::write(_fd, p, left);
            if (n < 0) {
                if (errno == EINTR) continue;
                throw adt::LastError("write");
            }
            if (n == 0) throw adt::IOException("Ошибка записи в файл");
            p += n;
            left -= static_cast<size_t>(n);
        }
    }

    // Puts the written file in the target's place.
    void commit() {
        // The error names the file the user knows, not the temporary one.
        if (::fsync(_fd) != 0) adt::ThrowLastErrorText(_target.c_str());
        const int fd = _fd;
        _fd = -1;
        if (::close(fd) != 0) adt::ThrowLastErrorText(_target.c_str());
        if (::rename(_path.c_str(), _target.c_str()) != 0) adt::ThrowLastErrorText(_target.c_str());
        _path = adt::LongString();
    }

private:
    // A replaced file keeps who may read it.
    void keepTargetMode() {
        struct stat st;
        if (::stat(_target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(_fd, st.st_mode & 07777);
    }

    adt::LongString _target;
    adt::LongString _path;
    bool _ownerOnly = false;
    int _fd = -1;
};

// The last characters of the path, lower-cased, are the extension.
bool chosenPathHasExtension(const adt::LongString& path, const char* extension) {
    const int n = static_cast<int>(std::strlen(extension));
    if (path.Length() < n) return false;
    adt::LongString tail(path.c_str() + path.Length() - n, n);
    tail.ToLower();
    return std::memcmp(tail.c_str(), extension, static_cast<size_t>(n)) == 0;
}

}  // namespace

void modifyInvalidPathChars(char* fileName) {
    ADT_ASSERT(fileName);
    for (char* p = fileName; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (isUnsafeFileNameChar(c)) *p = '_';
        else if (c < 32) *p = 'x';
    }
}

bool fileExists(const char* path) {
    struct stat st;
    return path && path[0] && ::stat(path, &st) == 0;
}

adt::LongString nativePath(const char* path) {
    return adt::LongString(path ? path : "");
}

void toAnsi(adt::LongString& out, const char* text) {
    if (!text || !text[0]) {
        out = adt::LongString();
        return;
    }
    adt::Utf8ToAnsiLongString(adt::StringView(text), out);
}

adt::LongString fromAnsi(const char* text) {
    if (!text) return adt::LongString();
    return adt::AnsiToUtf8LongString(adt::StringView(text));
}

void putRawText(adt::TaggedWriter& writer, uint8_t tag, const adt::LongString& text) {
    writer.PutRaw(tag, text.c_str(), static_cast<uint32_t>(text.Length()));
}

void convertFileFilters(const char* filters, adt::LongString& extensions,
                        adt::Array<adt::LongString>& descriptions) {
    extensions = adt::LongString();
    descriptions.clear();
    if (!filters || !filters[0]) return;

    adt::StringBuffer list;
    adt::StringBuffer description;
    bool inDescription = true;
    // On after a "*." prefix: the prefix's '*' and '.' are dropped until the
    // extension itself starts.
    bool skipPrefix = false;
    const char* p = filters;
    for (; *p; ++p) {
        const char c = *p;
        if (c == '|') {
            if (inDescription) {
                descriptions.add(adt::LongString(description));
                description.Clear();
                if (!list.IsEmpty()) list.Append(';');
            }
            inDescription = !inDescription;
            skipPrefix = false;
            continue;
        }
        if (inDescription) {
            description.Append(c);
            continue;
        }
        if (c == '*' && p[1] == '.') {
            skipPrefix = true;
            continue;
        }
        if (c == ';') {
            list.Append(',');
            skipPrefix = false;
            continue;
        }
        if (skipPrefix && c == '.') continue;
        // A second '*' ("*.*") is the whole pattern and stays.
        skipPrefix = false;
        list.Append(c);
    }
    if (inDescription || p[-1] == '|') {
        descriptions.clear();
        adt::StringBuffer message;
        message.Append(kFilterPairingText).Append(filters).Append('"');
        throw adt::Exception(adt::LongString(message));
    }
    extensions = adt::LongString(list);
}

namespace {

void replaceWholeFile(const char* path, const adt::MemoryBuffer& bytes, bool ownerOnly) {
    ReplacementFile file{adt::LongString(path ? path : ""), ownerOnly};
    if (!file.create()) adt::ThrowLastErrorText(path);
    file.write(bytes);
    file.commit();
}

}  // namespace

void replaceFileAtomically(const char* path, const adt::MemoryBuffer& bytes) {
    replaceWholeFile(path, bytes, false);
}

void replacePrivateFileAtomically(const char* path, const adt::MemoryBuffer& bytes) {
    replaceWholeFile(path, bytes, true);
}

adt::LongString clientConfigFolder() {
    adt::StringBuffer folder;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (config && config[0] == '/') {
        folder.Append(config);
    } else if (home && home[0] == '/') {
        folder.Append(home);
        if (folder[folder.Length() - 1] != '/') folder.Append('/');
        folder.Append(".config");
    } else {
        return adt::LongString();
    }
    if (folder[folder.Length() - 1] != '/') folder.Append('/');
    folder.Append("orvo-client");
    return adt::LongString(folder);
}

SaveFileOutcome saveFile(const char* suggestedPath, const char* filters, const char* defaultExtension,
                         SaveFileWriter writer, adt::LongString* chosenPath, bool ownerOnly) {
    adt::Array<adt::LongString> descriptions;
    SaveDialogRequest request;
    convertFileFilters(filters, request.extensions, descriptions);

    const char* suggested = suggestedPath ? suggestedPath : "";
    const char* name = suggested;
    for (const char* p = suggested; *p; ++p) {
        if (*p == '/' || *p == '\\') name = p + 1;
    }
    adt::LongString safeName(name);
    if (!safeName.IsEmpty()) modifyInvalidPathChars(safeName.Reallocate(safeName.Length()));
    adt::LongString folder(suggested, name > suggested ? static_cast<int>(name - suggested) - 1 : 0);
    if (!folder.IsEmpty()) {
        char* chars = folder.Reallocate(folder.Length());
        for (char* p = chars; *p; ++p) {
            if (*p == '\\') *p = '/';
        }
    }
    request.startFolder = folder;
    request.suggestedName = safeName;
    request.descriptions = descriptions.data();
    const int count = static_cast<int>(descriptions.count());
    // Without a suggested path the dialog gets the extensions alone.
    request.descriptionCount = suggested[0] ? (count < kMaxSaveDialogDescriptions ? count : kMaxSaveDialogDescriptions) : 0;

    adt::LongString chosen;
    adt::LongString error;
    const SaveDialogResult answer = showSaveDialog(request, chosen, error);
    if (answer == SaveDialogCancel) return SaveFileOutcome::Cancelled;
    if (answer != SaveDialogOkay) {
        adt::WriteLog(adt::LogErrorLevel, error);
        throw adt::Exception(error);
    }

    adt::LongString target(chosen);
    if (defaultExtension && defaultExtension[0] && !chosenPathHasExtension(target, defaultExtension))
        target += defaultExtension;
    if (chosenPath) *chosenPath = target;

    ReplacementFile file(target, ownerOnly);
    if (!file.create()) {
        adt::StringBuffer line;
        line.Append("Problem save file, path: ").Append(chosen);
        adt::WriteLog(adt::LogErrorLevel, line.c_str());
        return SaveFileOutcome::NotCreated;
    }
    adt::MemoryBuffer bytes;
    if (writer) writer(bytes, chosen);
    file.write(bytes);
    file.commit();
    return SaveFileOutcome::Saved;
}

}  // namespace core
