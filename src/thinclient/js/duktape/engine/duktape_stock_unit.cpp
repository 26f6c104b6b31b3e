// The stock engine with the same configuration and every public symbol
// renamed, so that benchmarks run it beside ours in one program.
#include "duk_stock_rename.h"
#include "duktape.c"

#if !defined(ORVO_DUK_CONFIG)
#error "duk_config.h in the build tree is not this program's configuration"
#endif
