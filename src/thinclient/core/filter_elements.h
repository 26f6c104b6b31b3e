// The elements of data filters and their condition blocks.
//
// A condition block groups the elements of one elementary condition: field,
// comparison and value, or for a range first value, comparison, field,
// comparison and second value. The block is not in the filter's element
// list; the elements that belong to it hold it, and it holds them. The
// filter breaks that circle when it lets go of its elements (each filter
// element's release hook empties its block), so neither keeps the other
// alive afterwards.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/expr_element.h"
#include "core/value_format.h"

namespace core {

class DFEConditionBlock;
class DFEField;

// The constant type that goes with a field type: 1 → 1; 2, 5, 6 and -1 → 2;
// 4 → 4; 7 → 7; 10 → 10; any other → 3.
int8_t valueTypeForField(int8_t fieldType);

// Second base of the filter elements that can belong to a condition block.
class CondtionItem {
public:
    virtual ~CondtionItem() = default;

    adt::SharedPtr<DFEConditionBlock> block() const { return _block; }
    void setBlock(adt::SharedPtr<DFEConditionBlock> block) { _block = std::move(block); }

protected:
    // The owner lets the element go: the block lets go of its elements, and
    // the element of its block.
    void leaveBlock();

    adt::SharedPtr<DFEConditionBlock> _block;
};

class DFEField : public FieldExprElement, public CondtionItem {
public:
    using FieldExprElement::FieldExprElement;
    void onRelease() override { leaveBlock(); }
};

// A filter value, shown with the format of the field it is compared with.
class DFEValue : public ConstantExprElement, public CondtionItem {
public:
    using ConstantExprElement::ConstantExprElement;
    adt::LongString textPresentation() override { return constantText(_format.get()); }
    void onRelease() override { leaveBlock(); }

    const adt::SharedPtr<BaseFormat>& format() const { return _format; }
    void setFormat(adt::SharedPtr<BaseFormat> format) { _format = std::move(format); }

private:
    adt::SharedPtr<BaseFormat> _format;
};

// A filter comparison or connective. A reversed comparison reports (and
// stores) the opposite direction: 5 and 7, 6 and 8 change places.
class DFEOperation : public OperationExprElement, public CondtionItem {
public:
    using OperationExprElement::OperationExprElement;
    uint8_t operation() const override;
    void onRelease() override { leaveBlock(); }

    bool reversed = false;
};

class DFESymbol : public SymbolExprElement {
public:
    using SymbolExprElement::SymbolExprElement;
};

// What a block's field is, for the filter editor and the stored mode.
struct BlockFieldDescription {
    int32_t fieldId = 0;
    adt::Array<int32_t> path;
    // From the provider's record; zero when it does not know the field.
    int32_t id = 0;
    int8_t fieldType = 0;
    int32_t formatType = 0;
};

// One elementary condition of a filter. It takes part in element numbering
// but is never stored or loaded by itself.
class DFEConditionBlock : public BaseExprElement {
public:
    using BaseExprElement::BaseExprElement;

    uint8_t kind() const override { return ElementConditionBlock; }
    uint8_t precedence() const override { return 4; }
    // A block is written by its filter: these fail the "false" check.
    void store(adt::TaggedWriter& writer) override;
    void load(adt::TaggedReader& reader, bool keepNumber) override;
    // The texts of its elements, one blank between them.
    adt::LongString textPresentation() override;

    // True for the range comparisons, whose block has five elements.
    bool isRange() const { return operation == OpBetween || operation == OpBetweenInclusive; }
    // The number of elements the block's shape needs.
    uint32_t requiredElementCount() const { return isRange() ? 5 : 3; }
    // Element 2 of a range, else element 0; empty when that is no field.
    adt::SharedPtr<DFEField> field() const;
    // Element 0 of a range, else element 2.
    adt::SharedPtr<BaseExprElement> value1() const;
    // Element 4 of a range, else empty.
    adt::SharedPtr<BaseExprElement> value2() const;
    void fieldDescription(BlockFieldDescription& description) const;
    // The values take the constant type and the value format of the field
    // they are compared with. A field the provider does not know leaves
    // them as they are: a text type would turn a number into an empty text
    // on the next store.
    void bindValues();
    // The mode item (tag 6) of the stored block: by day, month, quarter or
    // year for a date field, the text mode for a text field; 0 for none.
    int32_t storedMode() const;

    adt::Array<adt::SharedPtr<BaseExprElement>> elements;
    // The block's comparison code.
    uint8_t operation = OpEqual;
    // Carried for the filter editor.
    uint8_t textMode = 0;

protected:
    void loadTag(uint8_t tag, adt::TaggedReader& reader) override;
};

}  // namespace core
