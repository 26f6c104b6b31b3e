// The patched script engine: the build tree's copy of the amalgamation,
// compiled as C++ in an object library of its own.
#include "duktape.c"

// The copy of duk_config.h beside duktape.c is ours, not the stock one.
#if !defined(ORVO_DUK_CONFIG)
#error "duk_config.h in the build tree is not this program's configuration"
#endif
#if !defined(DUK_USE_CPP_EXCEPTIONS)
#error "the engine must be built with DUK_USE_CPP_EXCEPTIONS"
#endif

// Values stay 16 bytes: packed 8-byte values need 32-bit pointers.
static_assert(sizeof(duk_tval) == 16, "engine values are 16 bytes on this platform");
// The additions took: objects carry a native pointer and flags.
static_assert(sizeof(((duk_hobject*)nullptr)->native_ptr) == sizeof(void*), "engine additions are missing");
