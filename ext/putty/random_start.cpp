#include "putty/random_start.h"

#include <sys/random.h>

#include <cerrno>
#include <mutex>

#include "adt/adt_exception.h"
#include "putty/random.h"

namespace crypto {

namespace {

std::mutex start_lock;
prng_state* started = nullptr;

void read_entropy(unsigned char* buf, size_t len) {
    size_t got = 0;
    while (got < len) {
        ssize_t n = getrandom(buf + got, len - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw adt::Exception("random: the system's entropy source failed");
        }
        got += size_t(n);
    }
}

}  // namespace

void random_ref() {
    std::lock_guard<std::mutex> guard(start_lock);
    if (random_active++ > 0) return;
    try {
        prng_state* pi = prng_new(&ssh_sha256);
        prng_begin_reseed(pi);
        unsigned char seed[64];
        read_entropy(seed, sizeof(seed));
        put_data(pi->keymaker->sink, seed, sizeof(seed));
        secure_clear(seed, sizeof(seed));
        uint64_t now = wallclock_ms();
        put_data(pi->keymaker->sink, &now, sizeof(now));
        prng_finish_reseed(pi);
        random_set_generator(pi);
        started = pi;
    } catch (...) {
        --random_active;
        throw;
    }
}

void random_unref() {
    std::lock_guard<std::mutex> guard(start_lock);
    if (random_active <= 0 || --random_active > 0) return;
    random_set_generator(nullptr);
    prng_free(started);
    started = nullptr;
}

}  // namespace crypto
