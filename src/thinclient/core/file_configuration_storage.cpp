#include "core/file_configuration_storage.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <exception>

#include "adt/adt_exception.h"
#include "adt/adt_file.h"
#include "adt/adt_log.h"
#include "common/md5.h"
#include "core/core_consts.h"
#include "core/core_tasks.h"
#include "core/file_utils.h"

namespace core {

namespace {

// The folder in the private temporary folder when the configurations
// folder cannot be had: named as the application folders name it there.
const char* const kFallbackParent = "/orvo-re-config";
const char* const kFallbackName = "/configurations";

// Makes a folder when nothing exists under its path; failures are left for
// the file operations to meet.
void makeFolderIfMissing(const char* path) {
    struct stat st;
    if (::lstat(path, &st) != 0 && errno == ENOENT) ::mkdir(path, 0700);
}

void appendMd5Hex(adt::StringBuffer& out, const adt::LongString& text) {
    Md5Context context;
    md5Init(&context);
    md5Update(&context, text.c_str(), size_t(text.Length()));
    uint8_t digest[16];
    md5Final(digest, &context);
    static const char kHex[] = "0123456789abcdef";
    for (uint8_t b : digest) {
        out.Append(kHex[b >> 4]);
        out.Append(kHex[b & 15]);
    }
}

// Writes every byte or throws the file error of the path.
void writeAll(int fd, const uint8_t* data, uint32_t size, const char* path) {
    uint32_t done = 0;
    while (done < size) {
        ssize_t w = ::write(fd, data + done, size - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            adt::ThrowLastErrorText(path);
        }
        if (w == 0) throw adt::IOException("Ошибка записи в файл");
        done += uint32_t(w);
    }
}

}  // namespace

FileConfigurationStorage::FileConfigurationStorage() {
    bool exists = false;
    tools::getAppFolder(_mainFolder, tools::FolderConfigurations, exists);
    if (exists) return;
    adt::LongString temp = tools::privateTempFolder();
    if (temp.IsEmpty()) return;
    adt::StringBuffer fallback;
    fallback.Append(temp).Append(kFallbackParent);
    ::mkdir(fallback.c_str(), 0700);
    fallback.Append(kFallbackName);
    ::mkdir(fallback.c_str(), 0700);
    _fallbackFolder = adt::LongString(fallback);
}

FileConfigurationStorage::FileConfigurationStorage(const adt::LongString& mainFolder,
                                                   const adt::LongString& fallbackFolder)
    : _mainFolder(mainFolder), _fallbackFolder(fallbackFolder) {}

const adt::LongString& FileConfigurationStorage::baseFolder() const {
    return _fallbackFolder.IsEmpty() ? _mainFolder : _fallbackFolder;
}

adt::LongString FileConfigurationStorage::nodeKey(double nodeId) {
    adt::StringBuffer text;
    text.Append(nodeId);
    return adt::LongString(text);
}

bool FileConfigurationStorage::filePath(int32_t type, const adt::LongString& key, adt::LongString& path) const {
    try {
        const adt::LongString& base = baseFolder();
        if (base.IsEmpty()) throw adt::Exception("Нет папки для файлов конфигураций");
        adt::StringBuffer p;
        p.Append(base);
        makeFolderIfMissing(p.c_str());
        if (p[p.Length() - 1] != '/') p.Append('/');
        p.Append(int(type));
        makeFolderIfMissing(p.c_str());
        p.Append('/');
        appendMd5Hex(p, key);
        p.Append(".conf");
        // The temporary file beside it is 7 bytes longer.
        if (p.Length() + 7 >= PATH_MAX) {
            adt::StringBuffer message;
            message.Append("Слишком длинный путь к файлу конфигурации: ").Append(p);
            throw adt::Exception(message.c_str());
        }
        path = adt::LongString(p);
        return true;
    } catch (const std::exception& e) {
        adt::StringBuffer text;
        text.Append(e.what()).Append("\n");
        appendExceptionStack(e, text);
        adt::WriteLog(adt::LogErrorLevel, text.c_str());
        return false;
    }
}

void FileConfigurationStorage::load(int32_t type, double nodeId, const adt::LongString& fileKey,
                                    const adt::LongString& key, Configurable* receiver) {
    adt::MemoryBuffer data;
    adt::LongString path;
    if (filePath(type, fileKey, path)) {
        adt::File file;
        if (file.TryOpen(path.c_str(), adt::FileReadShared)) {
            uint64_t size = file.GetSize();
            if (size > uint64_t(INT32_MAX)) {
                adt::StringBuffer message;
                message.Append("\"").Append(path).Append("\": файл конфигурации слишком велик");
                throw adt::IOException(message.c_str());
            }
            data.SetSize(uint32_t(size));
            uint32_t done = 0;
            while (done < data.Size()) {
                uint32_t got = file.Read(data.Data() + done, data.Size() - done);
                if (got == 0) break;
                done += got;
            }
            data.SetSize(done);
        }
    }
    receiver->configurationLoaded(type, nodeId, key, data);
}

void FileConfigurationStorage::save(int32_t type, const adt::LongString& key, const adt::MemoryBuffer& data) {
    adt::LongString path;
    if (!filePath(type, key, path)) return;
    adt::StringBuffer temp;
    temp.Append(path).Append(".XXXXXX");
    int fd = ::mkstemp(temp.data());
    // A file that cannot be made is skipped, as one that cannot be opened.
    if (fd < 0) return;
    try {
        writeAll(fd, data.Data(), data.Size(), temp.c_str());
        if (::fsync(fd) != 0) adt::ThrowLastErrorText(temp.c_str());
        int closed = ::close(fd);
        fd = -1;
        if (closed != 0) adt::ThrowLastErrorText(temp.c_str());
        if (::rename(temp.c_str(), path.c_str()) != 0) adt::ThrowLastErrorText(path.c_str());
    } catch (...) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
}

void FileConfigurationStorage::loadByKey(int32_t type, const adt::LongString& key, Configurable* receiver) {
    load(type, 0, key, key, receiver);
}

void FileConfigurationStorage::loadByNode(int32_t type, double nodeId, Configurable* receiver) {
    load(type, nodeId, nodeKey(nodeId), getString(String::Empty), receiver);
}

void FileConfigurationStorage::saveByKey(int32_t type, const adt::LongString& key, const adt::MemoryBuffer& data) {
    save(type, key, data);
}

void FileConfigurationStorage::saveByNode(int32_t type, double nodeId, const adt::MemoryBuffer& data) {
    save(type, nodeKey(nodeId), data);
}

}  // namespace core
