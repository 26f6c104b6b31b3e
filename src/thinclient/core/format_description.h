// Reading a format's tagged description into the format's fields, driven by
// a table per class: items are read until the reader reports none, flag
// items act by their presence, int32 items are exactly 4 bytes, texts are
// in the wire text form, and tags the table does not name are skipped. A
// damaged description raises the tagged reader's error.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"

namespace core {

enum class DescriptionItem : uint8_t {
    SetFlag,    // flag = true
    ClearFlag,  // flag = false
    SetNumber,  // number = constant
    Int32,      // number = the item's 4 bytes
    Text,       // text = the item's text
};

// One row of a class's description table.
template <class Format>
struct DescriptionField {
    uint8_t tag;
    DescriptionItem item;
    bool Format::*flag = nullptr;
    int32_t Format::*number = nullptr;
    adt::LongString Format::*text = nullptr;
    int32_t constant = 0;
};

template <class Format, size_t N>
void readDescription(Format& format, const DescriptionField<Format> (&table)[N], const void* data,
                     uint32_t size) {
    adt::TaggedBufferReader reader(data, size);
    while (uint8_t tag = reader.NextTag()) {
        const DescriptionField<Format>* row = nullptr;
        for (const auto& candidate : table) {
            if (candidate.tag == tag) {
                row = &candidate;
                break;
            }
        }
        if (!row) {
            reader.SkipTag();
            continue;
        }
        switch (row->item) {
            case DescriptionItem::SetFlag:
                format.*(row->flag) = true;
                reader.SkipTag();
                break;
            case DescriptionItem::ClearFlag:
                format.*(row->flag) = false;
                reader.SkipTag();
                break;
            case DescriptionItem::SetNumber:
                format.*(row->number) = row->constant;
                reader.SkipTag();
                break;
            case DescriptionItem::Int32:
                format.*(row->number) = reader.GetInt32();
                break;
            case DescriptionItem::Text:
                reader.GetString(format.*(row->text));
                break;
        }
    }
}

}  // namespace core
