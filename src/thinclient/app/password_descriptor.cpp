#include "app/password_descriptor.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace app {

namespace {

// Far above any password; a pipe holding more was not written by a
// starting client.
constexpr size_t kPasswordLimit = 4096;

// The descriptor the text names: decimal digits only, above the standard
// three; -1 otherwise.
int passwordDescriptorNumber(const char* text) {
    if (!text || !*text) return -1;
    long value = 0;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9') return -1;
        value = value * 10 + (*text - '0');
        if (value > 65535) return -1;
    }
    return value > 2 ? int(value) : -1;
}

}  // namespace

bool readPasswordDescriptor(const char* descriptorText, adt::LongString& password) {
    const int fd = passwordDescriptorNumber(descriptorText);
    if (fd < 0) return false;
    // Only a pipe: anything else (a terminal, a file left open by
    // whoever started us) is not a handed-over password and could block.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) return false;
    std::string text;
    char buffer[512];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        text.append(buffer, size_t(n));
        if (text.size() > kPasswordLimit) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    if (ok) password = adt::LongString(text.c_str(), int(text.size()));
    return ok;
}

}  // namespace app
