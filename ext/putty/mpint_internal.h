// Pieces of the integer code shared between its source files.
#pragma once

#include "putty/mpint.h"

namespace crypto {

// Hands out the next len words of a scratch pool as a view and shrinks
// the pool.
mpint mp_scratch_take(mpint* pool, size_t len);

}  // namespace crypto
