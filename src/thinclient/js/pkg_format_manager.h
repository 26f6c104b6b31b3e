// The script package "FormatManager": the program's value formats for
// scripts, by name and value kind, and new number formats. Present in full
// and restricted script contexts alike.
#pragma once

#include "js/duktape/duk_engine.h"

// Defines the global "FormatManager" with getFormat (also createFormat),
// createNumberFormat and their capitalised names.
void initPkgFormatManager(duk_context* ctx);
