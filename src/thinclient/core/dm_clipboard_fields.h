// The records the clipboard reader of the data model produces for a paste:
// the fields of table rows copied in the program's own format and the cells
// of a spreadsheet block read from DIF text. The paste window and the grids
// that paste read them; the data model fills them. Plain values, copied
// freely (texts share their buffers).
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"

namespace dm {

// The clipboard's records; the data model adds its readers beside them.
struct Clipboard {
    // One field of copied rows or of the table that receives them.
    struct FieldInfo {
        // Type codes the paste rules branch on.
        static constexpr uint8_t kStringType = 3;
        static constexpr uint8_t kDirectoryType = 6;

        int32_t id = 0;
        adt::LongString name;
        // The text shown.
        adt::LongString caption;
        // 1 integer, 2 fractional, 3 string, 4 date/time, 5 interval,
        // 6 directory reference, 7 boolean, ...
        uint8_t type = 0;
        // The referenced directory of a type-6 field; 0 otherwise.
        double directoryId = 0;
        // Restrictions the data model sets on destination fields (clipboard
        // tags 36, 37, 38): flag1 and flag3 refuse links, any of the three
        // keeps the field out of automatic identification.
        uint8_t flag1 = 0;
        uint8_t flag2 = 0;
        uint8_t flag3 = 0;
    };

    // One spreadsheet cell; blocks are kept row-major.
    struct ExcelCell {
        adt::LongString text;
        // Kept by the DIF reader; the paste window does not read it.
        int32_t kind = 0;
    };
};

}  // namespace dm
