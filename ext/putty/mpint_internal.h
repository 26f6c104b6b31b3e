// Pieces of the integer code shared between its source files.
#pragma once

#include "putty/mpint.h"

namespace crypto {

// Hands out the next len words of a scratch pool as a view and shrinks
// the pool.
mpint mp_scratch_take(mpint* pool, size_t len);

// Releases a temporary integer on every way out of a scope (exceptions
// included).
class mp_tmp {
public:
    explicit mp_tmp(mpint* p) : _p(p) {}
    ~mp_tmp() { mp_release(_p); }
    mp_tmp(const mp_tmp&) = delete;
    mp_tmp& operator=(const mp_tmp&) = delete;
    operator mpint*() const { return _p; }
    mpint* operator->() const { return _p; }
    mpint* release() {
        mpint* p = _p;
        _p = nullptr;
        return p;
    }

private:
    mpint* _p;
};

}  // namespace crypto
