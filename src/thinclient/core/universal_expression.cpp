#include "core/universal_expression.h"

#include <algorithm>

#include "adt/adt_exception.h"
#include "adt/adt_strings.h"

namespace core {

namespace {

enum ExpressionTag : uint8_t {
    TagKind = 1,
    TagRecord = 202,
};

}  // namespace

UniversalExpression::UniversalExpression() : lastId(nextElementNumber()) {}

UniversalExpression::~UniversalExpression() {
    releaseElements();
}

void UniversalExpression::releaseElements() {
    // Taken out of the list first, so that nothing a release hook reaches
    // finds half-released entries.
    adt::Array<adt::SharedPtr<BaseExprElement>> released(std::move(_elements));
    for (adt::SharedPtr<BaseExprElement>& element : released) {
        if (element && element->expression() == this) element->setExpression(nullptr);
        element.resetNotify();
    }
}

void UniversalExpression::storeElement(adt::TaggedWriter& writer, BaseExprElement& element) {
    writer.PutInt32(TagKind, element.kind());
    adt::MemoryTaggedWriter record;
    element.store(record);
    writer.PutTagged(TagRecord, record);
}

void UniversalExpression::store(adt::TaggedWriter& writer) {
    for (const adt::SharedPtr<BaseExprElement>& element : _elements) storeElement(writer, *element);
}

void UniversalExpression::readElementRecord(adt::TaggedReader& reader, BaseExprElement& element) {
    if (reader.NextTag() == 0) adt::TaggedReader::RaiseUnexpectedEof();
    adt::MemoryTaggedReader record;
    reader.GetTagged(record);
    element.load(record, false);
}

void UniversalExpression::noteLoadedNumber(int32_t& number, SeenNumbers& seen) {
    if (std::find(seen.begin(), seen.end(), number) != seen.end())
        number = nextElementNumber();
    else
        lastId = std::max(lastId, number);
    seen.add(number);
}

void UniversalExpression::finishLoad() {
    for (const adt::SharedPtr<BaseExprElement>& element : _elements) {
        if (element->id == 0) element->id = nextElementNumber();
        lastId = std::max(lastId, element->id);
    }
    ++changeCount;
}

void UniversalExpression::load(adt::TaggedReader& reader, bool append) {
    if (!append) releaseElements();
    SeenNumbers seen;
    for (uint8_t tag = reader.NextTag(); tag != 0; tag = reader.NextTag()) {
        if (tag != TagKind) continue;
        adt::SharedPtr<BaseExprElement> element = createElement(reader.GetInt32(), this);
        readElementRecord(reader, *element);
        if (!append) noteLoadedNumber(element->id, seen);
        this->append(std::move(element));
    }
    finishLoad();
}

void UniversalExpression::loadFromBuffer(const void* data, uint32_t size) {
    adt::TaggedBufferReader reader(data, size);
    load(reader, false);
}

void UniversalExpression::clear() {
    releaseElements();
    ++changeCount;
    lastId = 0;
}

adt::SharedPtr<BaseExprElement> UniversalExpression::append(adt::SharedPtr<BaseExprElement> element) {
    element->setExpression(this);
    _elements.add(element);
    return element;
}

adt::SharedPtr<BaseExprElement> UniversalExpression::createElement(int32_t kind,
                                                                   UniversalExpression* expression) {
    switch (kind) {
        case ElementField:
            return adt::SharedPtr<BaseExprElement>(new FieldExprElement(expression));
        case ElementConstant:
            return adt::SharedPtr<BaseExprElement>(new ConstantExprElement(expression));
        case ElementOperation:
            return adt::SharedPtr<BaseExprElement>(new OperationExprElement(expression));
        case ElementSymbol:
            return adt::SharedPtr<BaseExprElement>(new SymbolExprElement(expression));
        default:
            break;
    }
    adt::StringBuffer text;
    text.Append("Неизвестный тип элемента выражения [").Append(kind).Append("]");
    throw adt::Exception(adt::LongString(text));
}

ExprKind UniversalExpression::exprKind() const {
    if (_elements.isEmpty()) return ExprKind::Empty;
    if (_elements.count() > 1) return ExprKind::Other;
    const uint8_t kind = _elements[0]->kind();
    return kind >= 1 && kind <= 4 ? ExprKind::Operand : ExprKind::Other;
}

}  // namespace core
