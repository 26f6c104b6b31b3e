// The grid print setup's settings stream: what the control keeps in memory
// between runs. One table names the option flags for both directions.
#include <cmath>

#include "adt/adt_tagged.h"
#include "core/core_strings.h"
#include "print_formats.h"
#include "print_window.h"

namespace gui {

namespace {

// Stream tags.
enum PrintSettingsTag : uint8_t {
    kPrintTagColor = 1,
    kPrintTagTitle = 2,
    kPrintTagFit = 5,
    kPrintTagWidth = 6,
    kPrintTagHeight = 7,
    kPrintTagPageFormat = 8,
    kPrintTagKind = 9,
    kPrintTagAutoFilter = 11,
    kPrintTagDate = 12,
    kPrintTagFixedColumns = 15,
    kPrintTagTotals = 16,
    kPrintTagLeafCount = 17,
    kPrintTagColumn = 18,
    kPrintTagColumnsEnd = 19,
};

// The option flags in writing order.
struct PrintFlagTag {
    uint8_t tag;
    CheckButton& (PrintPropsPanel::*check)();
};

constexpr PrintFlagTag kPrintFlagTags[] = {
    {kPrintTagColor, &PrintPropsPanel::colorCheck},
    {kPrintTagDate, &PrintPropsPanel::dateCheck},
    {kPrintTagAutoFilter, &PrintPropsPanel::autoFilterCheck},
    {kPrintTagFixedColumns, &PrintPropsPanel::fixedColumnsCheck},
    {kPrintTagFit, &PrintPropsPanel::fitCheck},
    {kPrintTagTotals, &PrintPropsPanel::totalsCheck},
};

// A size text is taken only when it is wholly a number.
void readPrintSize(adt::TaggedReader& reader, InputGroup& input) {
    adt::LongString text;
    reader.GetString(text);
    double value = 0;
    if (core::parseDouble(text, value)) setPrintInputText(input, text.c_str());
}

}  // namespace

void PrintWindow::storeSettings(adt::MemoryBuffer& buffer) {
    adt::TaggedBufferWriter out(buffer);
    PrintPropsPanel& p = props();
    for (const PrintFlagTag& f : kPrintFlagTags)
        if ((p.*f.check)().value()) out.PutTag(f.tag);
    out.PutInt32(kPrintTagKind, printKindListIndex(p.documentKind()));
    out.PutInt32(kPrintTagPageFormat, p.pageFormat());
    if (p.pageFormat() == 0) {
        out.PutString(kPrintTagWidth, adt::LongString(p.widthInput().input().value()));
        out.PutString(kPrintTagHeight, adt::LongString(p.heightInput().input().value()));
    }
    if (p.titleCheck().value()) out.PutTag(kPrintTagTitle);
    if (_source && _source->columns().count() != 0) {
        out.PutInt32(kPrintTagLeafCount, tree().leafCount());
        for (int32_t line : tree().checkedColumns(true)) out.PutInt32(kPrintTagColumn, line);
        out.PutTag(kPrintTagColumnsEnd);
    }
}

void PrintWindow::loadSettings(const adt::MemoryBuffer& buffer) {
    tree().rebuild();
    PrintPropsPanel& p = props();
    adt::TaggedBufferReader in(buffer);
    while (uint8_t tag = in.NextTag()) {
        bool flag = false;
        for (const PrintFlagTag& f : kPrintFlagTags)
            if (f.tag == tag) {
                // Reading only turns options on: the window keeps its checks.
                (p.*f.check)().value(1);
                flag = true;
            }
        if (flag) {
            in.SkipTag();
            continue;
        }
        switch (tag) {
            case kPrintTagTitle:
                in.SkipTag();
                p.titleCheck().value(1);
                p.refreshDocumentName();
                setPrintInputText(p.titleInput(), p.defaultTitle().c_str());
                p.titleInput().activate();
                break;
            case kPrintTagKind: {
                const int32_t index = in.GetInt32();
                p.applyDocumentKind(index == 0 ? 9 : index == 2 ? 11 : index == 3 ? 12 : 10);
                break;
            }
            case kPrintTagPageFormat: p.applyPageFormat(in.GetInt32()); break;
            case kPrintTagWidth:
            case kPrintTagHeight:
                if (p.pageFormat() != 0) {
                    in.SkipTag();
                    break;
                }
                readPrintSize(in, tag == kPrintTagWidth ? p.widthInput() : p.heightInput());
                break;
            case kPrintTagLeafCount: {
                const bool matches = in.GetInt32() == tree().leafCount();
                adt::Array<int32_t> lines;
                for (;;) {
                    const uint8_t item = in.NextTag();
                    if (item == kPrintTagColumnsEnd) {
                        in.SkipTag();
                        break;
                    }
                    if (item == 0) throw adt::TaggedReaderException("Tag stream unexpected eof");
                    if (item != kPrintTagColumn)
                        throw adt::TaggedReaderException("Unexpected tag in the print column list");
                    lines.add(in.GetInt32());
                }
                if (matches) tree().restoreSelection(lines);
                break;
            }
            default: in.SkipTag(); break;
        }
    }
}

}  // namespace gui
