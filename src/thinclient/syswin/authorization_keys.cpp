#include "syswin/authorization_keys.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "adt/adt_memorybuffer.h"
#include "core/core_files.h"
#include "syswin/launch_keys.h"

namespace gui {

namespace {

[[noreturn]] void throwKeyFileError(const char* path) {
    adt::StringBuffer text;
    text.Append('"').Append(path).Append('"');
    adt::ThrowLastErrorText(text.c_str());
}

void readKeyFileWhole(const char* path, adt::MemoryBuffer& bytes) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) throwKeyFileError(path);
    uint8_t block[1024];
    for (;;) {
        ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int code = errno;
            ::close(fd);
            errno = code;
            throwKeyFileError(path);
        }
        if (n == 0) break;
        bytes.Append(block, static_cast<uint32_t>(n));
    }
    ::close(fd);
}

// Makes the folder and any missing parent, each only the user may enter.
void makeKeysFolder(const adt::LongString& folder) {
    const char* text = folder.c_str();
    for (const char* p = text; *p; ++p) {
        if (*p == '/' && p != text) ::mkdir(adt::LongString(text, static_cast<int>(p - text)).c_str(), 0700);
    }
    if (::mkdir(text, 0700) != 0 && errno != EEXIST) throwKeyFileError(text);
}

}  // namespace

AuthorizationKeys::AuthorizationKeys(adt::LongString folder) : _folder(std::move(folder)) {}

const adt::Array<adt::LongString>& AuthorizationKeys::names() {
    if (!_listed) {
        _names = authorizationKeyNames(_folder);
        _listed = true;
    }
    return _names;
}

bool AuthorizationKeys::contains(const adt::LongString& name) {
    for (const adt::LongString& listed : names())
        if (listed == name) return true;
    return false;
}

void AuthorizationKeys::add(const adt::LongString& sourcePath) {
    if (_folder.IsEmpty()) throw adt::IOException("No folder for authorization keys");
    const char* source = sourcePath.c_str();
    const char* slash = std::strrchr(source, '/');
    const char* fileName = slash ? slash + 1 : source;
    if (!*fileName || std::strcmp(fileName, ".") == 0 || std::strcmp(fileName, "..") == 0) {
        errno = EISDIR;
        throwKeyFileError(source);
    }
    adt::MemoryBuffer bytes;
    readKeyFileWhole(source, bytes);
    makeKeysFolder(_folder);
    adt::StringBuffer target;
    target.Append(_folder).Append('/').Append(fileName);
    core::replacePrivateFileAtomically(target.c_str(), bytes);
    drop();
}

void AuthorizationKeys::remove(const adt::LongString& name) {
    ADT_ASSERT_TEXT(!_folder.IsEmpty() && !name.IsEmpty() && contains(name),
                    "!authorizedKeyFolder.IsEmpty() && !key.IsEmpty() && authorizationKeysItems().find(key)");
    adt::StringBuffer path;
    path.Append(_folder).Append('/').Append(name).Append(".ppk");
    if (::unlink(path.c_str()) != 0) throwKeyFileError(path.c_str());
    drop();
}

}  // namespace gui
