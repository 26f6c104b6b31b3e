// Constant tables shared by several parts of the program: the parts of
// Roman numerals (list numbering of rich-text documents) and the names and
// argument counts of the native functions three script packages register
// on their global objects. The script packages bind the functions to these
// entries themselves; the tables only fix the names, order and counts.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"

namespace gui {

// The 13 parts of Roman numerals, ascending; values and texts in parallel.
inline constexpr int kRomanPartCount = 13;
extern const int kRomanPartValues[kRomanPartCount];
extern const char* const kRomanPartTexts[kRomanPartCount];

// The lower-case Roman numeral of n (14: "xiv"); "?" below 1. Numbers of
// 4000 and more repeat "m".
adt::LongString romanNumeral(int n);

// An argument count that takes any number of arguments.
inline constexpr int kScriptAnyArgumentCount = -1;

// One native function of a script package.
struct ScriptNativeEntry {
    const char* name;
    int argumentCount;
};

// The functions one package registers, in registration order.
struct ScriptNativeTable {
    const char* package;
    const ScriptNativeEntry* entries;
    int count;
};

extern const ScriptNativeTable kColorsScriptFunctions;
extern const ScriptNativeTable kCryptoScriptFunctions;
extern const ScriptNativeTable kDatesScriptFunctions;

// The table of a package by its name ("Colors", "Crypto", "Dates"); null
// for another name.
const ScriptNativeTable* scriptNativeTable(const char* package);

}  // namespace gui
