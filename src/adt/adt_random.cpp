#include "adt/adt_random.h"

#include <sys/random.h>

#include <cerrno>

#include "adt/adt_exception.h"

namespace adt {

void SecureRandomBytes(void* buffer, size_t size) {
    auto* p = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        ssize_t got = getrandom(p, size, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw LastError("getrandom");
        }
        p += got;
        size -= static_cast<size_t>(got);
    }
}

}  // namespace adt
