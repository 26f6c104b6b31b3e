#include "core/data_filter_expression.h"

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "adt/adt_strings.h"

namespace core {

namespace {

enum FilterTag : uint8_t {
    TagElement = 1,
    TagBlockBegin = 2,
    TagBlockOperation = 3,
    TagBlockEnd = 4,
    TagFilter = 5,
    TagBlockMode = 6,
};

DFEConditionBlock* blockOf(BaseExprElement* element) {
    auto* item = dynamic_cast<CondtionItem*>(element);
    return item ? item->block().get() : nullptr;
}

}  // namespace

void DataFilterExpression::store(adt::TaggedWriter& writer) {
    if (_elements.isEmpty()) return;
    writer.PutTag(TagFilter);
    DFEConditionBlock* previous = nullptr;
    for (const adt::SharedPtr<BaseExprElement>& element : _elements) {
        DFEConditionBlock* block = blockOf(element.get());
        if (block != previous) {
            if (previous) writer.PutTag(TagBlockEnd);
            if (block) {
                if (block->id == 0 && block->expression()) block->id = nextElementNumber();
                writer.PutInt32(TagBlockBegin, block->id);
                writer.PutInt32(TagBlockOperation, block->operation);
                const int32_t mode = block->storedMode();
                if (mode != 0) writer.PutInt32(TagBlockMode, mode);
            }
            previous = block;
        }
        storeElement(writer, *element);
    }
}

void DataFilterExpression::load(adt::TaggedReader& reader, bool append) {
    if (!append) releaseElements();
    if (reader.NextTag() != TagFilter) return;
    SeenNumbers seen;
    adt::SharedPtr<DFEConditionBlock> current;
    for (uint8_t tag = reader.NextTag(); tag != 0; tag = reader.NextTag()) {
        switch (tag) {
            case TagElement: {
                adt::SharedPtr<BaseExprElement> element = createFilterElement(reader.GetInt32(), this);
                readElementRecord(reader, *element);
                if (!append) noteLoadedNumber(element->id, seen);
                auto* item = dynamic_cast<CondtionItem*>(element.get());
                if (current && item) {
                    current->elements.add(element);
                    item->setBlock(current);
                }
                this->append(std::move(element));
                break;
            }
            case TagBlockBegin: {
                int32_t number = reader.GetInt32();
                // A block still open is dropped as it is.
                current = adt::SharedPtr<DFEConditionBlock>(new DFEConditionBlock(this));
                if (!append) {
                    noteLoadedNumber(number, seen);
                    current->id = number;
                }
                break;
            }
            case TagBlockOperation: {
                const int32_t operation = reader.GetInt32();
                if (current) current->operation = static_cast<uint8_t>(operation & 0xFF);
                break;
            }
            case TagBlockMode: {
                const int32_t mode = reader.GetInt32();
                if (current) current->textMode = static_cast<uint8_t>(mode & 0xFF);
                break;
            }
            case TagBlockEnd:
                ADT_ASSERT_TEXT(current, "condition block end (item 4) without an open block");
                bindLoadedBlock(*current, true);
                current = nullptr;
                break;
            default:
                break;
        }
    }
    // The writer leaves the last block open; it is bound like the others.
    if (current) bindLoadedBlock(*current, false);
    finishLoad();
}

void DataFilterExpression::bindLoadedBlock(DFEConditionBlock& block, bool closed) {
    const uint32_t count = block.elements.count();
    const uint32_t fieldIndex = block.isRange() ? 2 : 0;
    if (count > fieldIndex && count >= block.requiredElementCount()) {
        block.bindValues();
        return;
    }
    // Too short for its comparison. The last block, which no item closes,
    // stays as it was read; a closed one whose field would be bound is
    // damaged input.
    if (!closed) return;
    if (count > fieldIndex && !dynamic_cast<DFEField*>(block.elements[fieldIndex].get())) return;
    adt::StringBuffer text;
    text.Append("Condition block ")
        .Append(block.id)
        .Append(" holds ")
        .Append(count)
        .Append(" elements, its comparison ")
        .Append(unsigned(block.operation))
        .Append(" needs ")
        .Append(block.requiredElementCount());
    throw adt::TaggedReaderException(adt::LongString(text));
}

bool DataFilterExpression::hasClientOnlyParts() const {
    for (const adt::SharedPtr<BaseExprElement>& element : _elements) {
        if (auto* field = dynamic_cast<DFEField*>(element.get())) {
            UEExprDatasourceField info;
            if (field->getFieldInfo(info) && info.flag) return true;
        } else if (auto* operation = dynamic_cast<OperationExprElement*>(element.get())) {
            if (operation->operation() == OpClientOnly) return true;
        }
    }
    return false;
}

adt::SharedPtr<BaseExprElement> DataFilterExpression::createFilterElement(int32_t kind,
                                                                          DataFilterExpression* filter) {
    switch (kind) {
        case ElementField:
            return adt::SharedPtr<BaseExprElement>(new DFEField(filter));
        case ElementConstant:
            return adt::SharedPtr<BaseExprElement>(new DFEValue(filter));
        case ElementOperation:
            return adt::SharedPtr<BaseExprElement>(new DFEOperation(filter));
        case ElementSymbol:
            return adt::SharedPtr<BaseExprElement>(new DFESymbol(filter));
        default:
            // The base names the kind in its refusal.
            return createElement(kind, filter);
    }
}

}  // namespace core
