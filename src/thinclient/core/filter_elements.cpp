#include "core/filter_elements.h"

#include "adt/adt_assert.h"

namespace core {

int8_t valueTypeForField(int8_t fieldType) {
    switch (fieldType) {
        case field_type::kInteger:
            return field_type::kInteger;
        case field_type::kReal:
        case field_type::kInterval:
        case field_type::kKeyReal:
        case field_type::kKey:
            return field_type::kReal;
        case field_type::kDateTime:
            return field_type::kDateTime;
        case field_type::kBoolean:
            return field_type::kBoolean;
        case field_type::kNode:
            return field_type::kNode;
        default:
            return field_type::kText;
    }
}

void CondtionItem::leaveBlock() {
    adt::SharedPtr<DFEConditionBlock> block = std::move(_block);
    if (!block) return;
    block->setExpression(nullptr);
    block->elements.clear();
}

uint8_t DFEOperation::operation() const {
    if (!reversed) return code;
    switch (code) {
        case OpLess:
            return OpGreater;
        case OpGreater:
            return OpLess;
        case OpLessOrEqual:
            return OpGreaterOrEqual;
        case OpGreaterOrEqual:
            return OpLessOrEqual;
        default:
            return code;
    }
}

// DFEConditionBlock ---------------------------------------------------------

void DFEConditionBlock::store(adt::TaggedWriter&) {
    ADT_ASSERT_TEXT(false, "false");
}

void DFEConditionBlock::load(adt::TaggedReader&, bool) {
    ADT_ASSERT_TEXT(false, "false");
}

void DFEConditionBlock::loadTag(uint8_t, adt::TaggedReader&) {
    ADT_ASSERT_TEXT(false, "false");
}

adt::LongString DFEConditionBlock::textPresentation() {
    adt::StringBuffer text;
    for (uint32_t i = 0; i < elements.count(); ++i) {
        if (i) text.Append(" ");
        text.Append(elements[i]->textPresentation());
    }
    return adt::LongString(text);
}

adt::SharedPtr<DFEField> DFEConditionBlock::field() const {
    return adt::SharedPtr<DFEField>(dynamic_cast<DFEField*>(elements[isRange() ? 2 : 0].get()));
}

adt::SharedPtr<BaseExprElement> DFEConditionBlock::value1() const {
    return elements[isRange() ? 0 : 2];
}

adt::SharedPtr<BaseExprElement> DFEConditionBlock::value2() const {
    if (!isRange()) return nullptr;
    return elements[4];
}

void DFEConditionBlock::fieldDescription(BlockFieldDescription& description) const {
    description = BlockFieldDescription();
    adt::SharedPtr<DFEField> f = field();
    if (!f) return;
    description.fieldId = f->fieldId;
    description.path = f->path;
    UEExprDatasourceField info;
    if (!f->getFieldInfo(info)) return;
    description.id = info.id;
    description.fieldType = info.fieldType;
    description.formatType = info.formatType;
}

void DFEConditionBlock::bindValues() {
    adt::SharedPtr<DFEField> f = field();
    if (!f) return;
    UEExprDatasourceField info;
    if (!f->getFieldInfo(info)) return;
    const adt::SharedPtr<BaseExprElement> values[2] = {value1(), value2()};
    for (const adt::SharedPtr<BaseExprElement>& value : values) {
        auto* filterValue = dynamic_cast<DFEValue*>(value.get());
        if (!filterValue) continue;
        filterValue->type = valueTypeForField(info.fieldType);
        filterValue->setFormat(BaseFormat::loadDefault(info.formatType, info.fieldType));
    }
}

int32_t DFEConditionBlock::storedMode() const {
    BlockFieldDescription description;
    fieldDescription(description);
    switch (valueTypeForField(description.fieldType)) {
        case field_type::kText:
            return textMode;
        case field_type::kDateTime:
            switch (description.formatType) {
                case 401:  // "ДД.ММ.ГГГГ"
                case 412:
                    return 1;  // by day
                case 402:
                case 452:
                    return 2;  // by month
                case 411:      // "КВАРТАЛ.ГГГГ"
                    return 3;  // by quarter
                case 403:
                    return 4;  // by year
                default:
                    return 0;
            }
        default:
            return 0;
    }
}

}  // namespace core
