// EngineLoops on the stock engine: its public symbols are renamed, so its
// duktape.h (the stock copy in the build tree) is included after the
// renames and never beside ours.
#include "duk_engine_loops.h"
#include "duk_stock_rename.h"
#include "duktape.h"

#define ORVO_ENGINE_LOOPS_FACTORY makeStockEngineLoops
#include "duk_engine_loops.inc"
