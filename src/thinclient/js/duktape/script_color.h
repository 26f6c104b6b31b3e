// Colour arguments of scripts: colour codes (0x00BBGGRR, system colours
// 0xFF0000nn, 0x1FFFFFFF for none) converted to the toolkit's colours
// (0xRRGGBB00, 0xFFFFFF1F for none).
#pragma once

#include <cstdint>

#include "js/duktape/duk_engine.h"

constexpr uint32_t kColorCodeNone = 0x1FFFFFFF;

// The painting layer's conversion of a code: the toolkit colour, with *bad
// set for a code it does not know. Installed by the painting layer at
// start-up; until then a local conversion knows RGB codes, none (to
// 0xFFFFFF1F) and 0xFFFFFFFF (to 0) and reports every other code as bad.
using ScriptColorConverter = uint32_t (*)(uint32_t code, bool* bad);
void setScriptColorConverter(ScriptColorConverter converter);
// The installed conversion; null while the local one serves.
ScriptColorConverter scriptColorConverter();

// Not a number: the toolkit colour of none. Otherwise the code converted;
// a bad code prints "Error: bad color=%X, return Colors::clBlack\n" to the
// standard output and gives black (0).
uint32_t dukArgToColor(duk_context* ctx, duk_idx_t index);
