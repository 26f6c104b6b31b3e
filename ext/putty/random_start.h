// Starting and stopping the process-wide random generator around its users.
#pragma once

namespace crypto {

// The first user makes and seeds the generator from the system's entropy.
void random_ref();
// The last user's release clears and frees it.
void random_unref();

}  // namespace crypto
