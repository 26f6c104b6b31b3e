// What a print setup hands to the control that produces the document: the
// page, the output kind, the options and the multi-row column header. The
// report side reads these records as they are; nothing here prints.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"

namespace reports {

// One cell of the printed column header: a column or a group spanning the
// printed leaf columns below it. A cell nothing fills keeps every -1.
struct PrintHeaderCell {
    int32_t column = -1;
    int32_t width = -1;
    int32_t colspan = -1;
    int32_t rowspan = -1;
    bool group = false;
    adt::LongString caption;
};

using PrintHeaderRows = adt::Array<adt::Array<PrintHeaderCell>>;

}  // namespace reports

namespace forms {

// The settings of one print run, as a print setup window builds them.
struct PrintSettings {
    bool _colorPrint = false;
    bool _printDate = false;
    bool _fitToPage = false;
    bool _printChildNodes = false;
    adt::LongString _title;
    reports::PrintHeaderRows _header;
    int32_t _pageWidth = 210;   // millimetres
    int32_t _pageHeight = 297;  // millimetres
    int32_t _pageFormat = 2;    // index into the page format table (A4)
    int32_t _documentKind = 10; // MS Excel
    bool _nodesOnOneLevel = false;
    bool _printTotals = false;
    bool _applyAutoFilter = false;
    bool _reserved1 = false;
    bool _reserved2 = false;
    bool _reserved3 = false;
    bool _fixedColumns = false;
};

}  // namespace forms
