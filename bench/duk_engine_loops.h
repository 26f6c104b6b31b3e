// Script loops run in one engine heap, the same code built against our
// patched engine (bench_duk_engine.cpp) and against the stock one
// (duk_engine_loops_stock.cpp, symbols renamed), so one program can run
// both. Nothing here sees duktape.h: each side includes its own.
#pragma once

#include <memory>

class EngineLoops {
public:
    virtual ~EngineLoops() = default;
    // source evaluates to a function of no arguments; it is kept.
    virtual void load(const char* source) = 0;
    // Calls the kept function; its numeric result.
    virtual double run() = 0;
};

std::unique_ptr<EngineLoops> makePatchedEngineLoops();
std::unique_ptr<EngineLoops> makeStockEngineLoops();
