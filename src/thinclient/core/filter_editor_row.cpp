#include "core/filter_editor_row.h"

#include "adt/adt_assert.h"

namespace core {

namespace {

template <class T>
adt::SharedPtr<T> elementAs(const adt::SharedPtr<BaseExprElement>& element) {
    return adt::SharedPtr<T>(dynamic_cast<T*>(element.get()));
}

bool isOrdering(uint8_t code) {
    return code >= OpLess && code <= OpGreaterOrEqual;
}

}  // namespace

void DataFilterRVItem::store(adt::TaggedWriter& writer) {
    if (!_element) return;
    _element->flag = true;
    _element->store(writer);
}

uint8_t DataFilterRVItem::kind() const {
    return _element ? _element->kind() : uint8_t(ElementSymbol);
}

// DFRVCompare ---------------------------------------------------------------

void DFRVCompare::setElement(adt::SharedPtr<BaseExprElement> element) {
    _operation = elementAs<DFEOperation>(element);
    setBlock(_operation->block());
    DataFilterRVItem::setElement(std::move(element));
}

adt::LongString DFRVCompare::text() {
    uint8_t code = _operation->operation();
    adt::SharedPtr<DFEConditionBlock> condition = conditionBlock();
    if (condition && condition->elements.count() == 5 && condition->elements[1] == _element) {
        if (code == OpGreater)
            code = OpLess;
        else if (code == OpGreaterOrEqual)
            code = OpLessOrEqual;
    }
    return adt::LongString(operationText(code));
}

void DFRVCompare::checkError() {
    error = false;
    adt::SharedPtr<DFEConditionBlock> condition = conditionBlock();
    adt::SharedPtr<DFEConditionBlock> own = block();
    ADT_ASSERT_TEXT(condition, "block");
    ADT_ASSERT_TEXT(own, "condition");
    adt::SharedPtr<DFEValue> value = elementAs<DFEValue>(condition->value1());
    if (!value) return;
    const uint8_t code = _operation->operation();
    if ((own->operation == OpBetween && code == OpLess) ||
        (own->operation == OpBetweenInclusive && code == OpLessOrEqual)) {
        // The second comparison of a range.
        value = elementAs<DFEValue>(condition->value2());
        ADT_ASSERT_TEXT(value, "v");
    }
    if (value->isNull()) {
        error = code != OpEqual && code != OpNotEqual;
    } else if (value->values.count() > 1) {
        error = isOrdering(code);
    }
}

// DFRVValue, DFRVOperator ---------------------------------------------------

void DFRVValue::setElement(adt::SharedPtr<BaseExprElement> element) {
    _value = elementAs<DFEValue>(element);
    DataFilterRVItem::setElement(std::move(element));
}

void DFRVOperator::setElement(adt::SharedPtr<BaseExprElement> element) {
    _operation = elementAs<DFEOperation>(element);
    DataFilterRVItem::setElement(std::move(element));
}

uint8_t DFRVOperator::precedence() const {
    if (!_operation) return 0;
    const uint8_t code = _operation->operation();
    switch (code) {
        case OpAdd:
        case OpSubtract:
        case OpAnd:
            return 5;
        case OpMultiply:
        case OpDivide:
        case OpRemainder:
            return 6;
        case OpOr:
            return 1;
        case OpNot:
            return 3;
        case OpBetween:
        case OpBetweenInclusive:
            return 0;
        default:
            return operationPrecedence(code);
    }
}

}  // namespace core
