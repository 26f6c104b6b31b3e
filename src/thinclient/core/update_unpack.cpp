#include "core/update_unpack.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "adt/adt_exception.h"
#include "adt/adt_memorybuffer.h"
#include "common/zip.h"
#include "core/request.h"
#include "core/update_files.h"

namespace core {

namespace {

bool writeUnpackedBytes(int fd, const uint8_t* data, uint32_t size) {
    uint32_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += uint32_t(n);
    }
    return ::ftruncate(fd, off_t(size)) == 0;
}

bool isUnpackedFolder(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool UpdateUnpacker::writeEntry(const UpdatePlanEntry& entry) {
    const std::string path = _folder + "/" + entry.path;
    if (entry.folder) {
        if (::mkdir(path.c_str(), 0755) == 0 || (errno == EEXIST && isUnpackedFolder(path))) return true;
        _failedPath = path;
        return false;
    }
    const std::string parent = path.substr(0, path.rfind('/'));
    if (!createFolderPath(parent)) {
        _failedPath = parent;
        return false;
    }
    adt::MemoryBuffer content;
    _reader.getContentEntry(entry.index, content);
    if (content.Size() != entry.size)
        throw adt::Exception("Ошибка обновления клиента: пакет обновления повреждён");
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, entry.mode);
    if (fd < 0) {
        _failedPath = path;
        return false;
    }
    // The mode is set outright: the creation mask must not decide whether
    // the new program can run.
    bool ok = writeUnpackedBytes(fd, content.Data(), content.Size()) && ::fchmod(fd, entry.mode) == 0;
    if (::close(fd) != 0) ok = false;
    if (!ok) _failedPath = path;
    return ok;
}

UpdateUnpacker::Result UpdateUnpacker::step(uint32_t sliceMs) {
    const uint32_t start = currentTicks();
    while (_next < _plan.entries.size()) {
        if (!writeEntry(_plan.entries[_next])) return UnpackFailed;
        ++_next;
        if (uint32_t(currentTicks() - start) > sliceMs) break;
    }
    return _next < _plan.entries.size() ? UnpackMore : UnpackDone;
}

}  // namespace core
