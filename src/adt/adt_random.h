// Bytes from the system's secure random source.
#pragma once

#include <cstddef>

namespace adt {

// Fills the buffer; throws LastError("getrandom") when the source fails.
void SecureRandomBytes(void* buffer, size_t size);

}  // namespace adt
