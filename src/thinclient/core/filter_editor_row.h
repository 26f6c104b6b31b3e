// The rows of the filter editor as far as they concern the filter: one row
// per filter element, how a row writes its element, its kind and grouping
// strength, the texts of comparison, value and operator rows, and the check
// of a comparison row against its value. Drawing and editing belong to the
// filter editor, which derives its row classes from these.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"
#include "core/filter_elements.h"

namespace core {

// The editor's row interface.
class ExpEditorItem : public adt::RcObject {
public:
    virtual void setElement(adt::SharedPtr<BaseExprElement> element) = 0;
    virtual void store(adt::TaggedWriter& writer) = 0;
    virtual uint8_t kind() const = 0;
    virtual uint8_t precedence() const = 0;
    // The condition block the row belongs to; empty for rows outside one.
    virtual adt::SharedPtr<DFEConditionBlock> conditionBlock() const = 0;
    virtual adt::LongString text() = 0;
    virtual void checkError() = 0;
};

// Base of the filter rows: the element a row shows.
class DataFilterRVItem : public ExpEditorItem {
public:
    void setElement(adt::SharedPtr<BaseExprElement> element) override { _element = std::move(element); }
    // Writes the element marked as an editor's (item 22); a row without an
    // element writes nothing.
    void store(adt::TaggedWriter& writer) override;
    // The element's kind; a row without one counts as a symbol.
    uint8_t kind() const override;
    uint8_t precedence() const override { return 0; }
    adt::SharedPtr<DFEConditionBlock> conditionBlock() const override { return nullptr; }
    adt::LongString text() override { return adt::LongString(); }
    void checkError() override {}

    const adt::SharedPtr<BaseExprElement>& element() const { return _element; }
    // Set by checkError.
    bool error = false;

protected:
    adt::SharedPtr<BaseExprElement> _element;
};

// The rows that stand inside a condition.
class DFRVConditionItem : public DataFilterRVItem, public CondtionItem {
public:
    uint8_t precedence() const override { return 4; }
    adt::SharedPtr<DFEConditionBlock> conditionBlock() const override { return block(); }
};

class DFRVField : public DFRVConditionItem {};
class DFRVBeginBlock : public DFRVConditionItem {};
class DFRVEndBlock : public DFRVConditionItem {};

// The comparison of a condition.
class DFRVCompare : public DFRVConditionItem {
public:
    // The element must be a filter operation; the row joins its block.
    void setElement(adt::SharedPtr<BaseExprElement> element) override;
    // The comparison's text; in a range the row of the first value shows
    // the codes 7 and 8 as 5 and 6.
    adt::LongString text() override;
    // A null value suits only "=" and "<>"; a value list suits no ordering
    // comparison. The second comparison of a range checks the second value.
    void checkError() override;

    const adt::SharedPtr<DFEOperation>& operation() const { return _operation; }

private:
    adt::SharedPtr<DFEOperation> _operation;
};

// The value of a condition, shown with its format.
class DFRVValue : public DFRVConditionItem {
public:
    void setElement(adt::SharedPtr<BaseExprElement> element) override;
    adt::LongString text() override { return _value->textPresentation(); }

private:
    adt::SharedPtr<DFEValue> _value;
};

// An empty row inside a condition.
class DFRVEmptyItem : public DataFilterRVItem, public CondtionItem {
public:
    uint8_t precedence() const override { return 4; }
};

// A connective between conditions. "И" ranks 5 here, not 2 as its element.
class DFRVOperator : public DataFilterRVItem {
public:
    void setElement(adt::SharedPtr<BaseExprElement> element) override;
    uint8_t precedence() const override;
    adt::LongString text() override { return adt::LongString(operationText(_operation->operation())); }

private:
    adt::SharedPtr<DFEOperation> _operation;
};

class DFRVSymbol : public DataFilterRVItem {};

}  // namespace core
