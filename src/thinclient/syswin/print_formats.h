// The page formats and output document kinds both print windows offer, and
// the name of the document a grid print produces.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"

namespace gui {

// One page format; index 0 takes the sizes the user types.
struct PrintPageFormat {
    const char* name;
    int32_t width;   // millimetres
    int32_t height;  // millimetres
};

inline constexpr PrintPageFormat kPrintPageFormats[] = {
    {"Специальный", 210, 297},
    {"A5 148x210", 148, 210},
    {"A4 210x297", 210, 297},
    {"A4 развернутый 297x210", 297, 210},
    {"A3 297x420", 297, 420},
    {"A3 развернутый 420x297", 420, 297},
    {"A7 74x105", 74, 105},
    {"A7 развернутый 105x74", 105, 74},
    {"A6 105x148", 105, 148},
    {"A6 развернутый 148x105", 148, 105},
};
inline constexpr int kPrintPageFormatCount = 10;
inline constexpr int kPrintDefaultPageFormat = 2;

// One output document kind, in list order.
struct PrintDocumentKind {
    const char* name;
    int32_t code;  // what the settings record and the report launcher carry
    const char* extension;
    bool spreadsheet;
};

inline constexpr PrintDocumentKind kPrintDocumentKinds[] = {
    {"MS Word", 9, ".doc", false},
    {"MS Excel", 10, ".xlsx", true},
    {"Текст OpenDocument", 11, ".odt", false},
    {"Таблица OpenDocument", 12, ".ods", true},
};
inline constexpr int kPrintDocumentKindCount = 4;

// The list index of a kind code; 0 for an unknown code.
int printKindListIndex(int32_t code);
// The kind code of a list index; MS Excel for an unknown index.
int32_t printKindCode(int listIndex);
// ".xlsx" for an unknown code.
const char* printKindExtension(int32_t code);
bool printKindIsSpreadsheet(int32_t code);

// The produced document's name: base cut to its first 100 characters,
// characters invalid in file names replaced, the kind's extension added.
adt::LongString printDocumentName(const adt::LongString& base, int32_t kindCode);

}  // namespace gui
