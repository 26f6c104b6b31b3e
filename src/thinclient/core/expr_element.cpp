#include "core/expr_element.h"

#include <climits>
#include <cstring>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "core/core_consts.h"
#include "core/format_text.h"
#include "core/universal_expression.h"

namespace core {

namespace {

// Item tags of the element records.
enum ElementTag : uint8_t {
    TagId = 1,
    TagText1 = 2,
    TagText2 = 3,
    TagOperation = 4,
    TagSymbol = 5,
    TagText = 7,
    TagFieldId = 12,
    TagPath = 14,
    TagSymbolText = 15,
    TagSymbolFlag = 16,
    TagReal = 17,
    TagDateTime = 18,
    TagBoolean = 19,
    TagNull = 20,
    TagType = 21,
    TagFlag = 22,
    TagModifier = 26,
    TagOperationFlag = 27,
    TagOwnerId = 32,
};

struct OperationEntry {
    uint8_t code;
    const char* text;
    uint8_t precedence;
};

// In the order the text lookup walks; 201 and 202 have no text but group
// like comparisons.
const OperationEntry kOperations[] = {
    {OpAdd, " + ", 5},
    {OpSubtract, " - ", 5},
    {OpMultiply, " * ", 6},
    {OpDivide, " / ", 6},
    {OpRemainder, " % ", 6},
    {OpEqual, " = ", 4},
    {OpNotEqual, " <> ", 4},
    {OpGreater, " > ", 4},
    {OpGreaterOrEqual, " >= ", 4},
    {OpLess, " < ", 4},
    {OpLessOrEqual, " <= ", 4},
    {OpContains, " СОД. ", 4},
    {OpNotContains, " НЕ СОД. ", 4},
    {OpAnd, "И", 2},
    {OpOr, "ИЛИ", 1},
    {OpNot, "НЕ", 3},
    {OpBeginsWith, " НАЧ.С  ", 4},
    {OpNotBeginsWith, " НЕ НАЧ.С  ", 4},
    {OpBetween, ">,<", 0},
    {OpBetweenInclusive, ">=,<=", 0},
    {OpEndsWith, " ЗАК.НА  ", 4},
    {OpNotEndsWith, " НЕ ЗАК.НА  ", 4},
    {OpSpecial, "", 4},
    {OpClientOnly, "", 4},
};

const OperationEntry* findOperation(uint8_t code) {
    for (const OperationEntry& entry : kOperations)
        if (entry.code == code) return &entry;
    return nullptr;
}

const char* const kSymbolTexts[] = {" ( ", " ) ", ", "};

int32_t g_lastElementNumber = 0;

}  // namespace

const char* operationText(uint8_t code) {
    const OperationEntry* entry = findOperation(code);
    return entry ? entry->text : "";
}

uint8_t operationPrecedence(uint8_t code) {
    const OperationEntry* entry = findOperation(code);
    return entry ? entry->precedence : 0;
}

int32_t nextElementNumber() {
    // Numbers start over rather than overflow; a process never gives out
    // that many.
    g_lastElementNumber = g_lastElementNumber == INT32_MAX ? 1 : g_lastElementNumber + 1;
    return g_lastElementNumber;
}

int32_t lastElementNumber() {
    return g_lastElementNumber;
}

// BaseExprElement -----------------------------------------------------------

void BaseExprElement::store(adt::TaggedWriter& writer) {
    if (id == 0 && _expression) id = nextElementNumber();
    writer.PutInt32(TagId, id);
    writer.PutAnsiString(TagText1, text1);
    writer.PutAnsiString(TagText2, text2);
    if (flag) writer.PutTag(TagFlag);
}

void BaseExprElement::load(adt::TaggedReader& reader, bool keepNumber) {
    reset();
    for (uint8_t tag = reader.NextTag(); tag != 0; tag = reader.NextTag()) {
        switch (tag) {
            case TagId:
                if (keepNumber)
                    reader.SkipTag();
                else
                    id = reader.GetInt32();
                break;
            case TagText1:
                reader.GetString(text1);
                break;
            case TagText2:
                reader.GetString(text2);
                break;
            case TagFlag:
                flag = true;
                break;
            default:
                loadTag(tag, reader);
                break;
        }
    }
}

// FieldExprElement ----------------------------------------------------------

void FieldExprElement::store(adt::TaggedWriter& writer) {
    BaseExprElement::store(writer);
    writer.PutInt32(TagFieldId, fieldId);
    const uint64_t pathSize = uint64_t(path.count()) * sizeof(int32_t);
    if (pathSize > INT32_MAX) throw adt::TaggedWriterException("Tag size too long");
    writer.PutRaw(TagPath, path.data(), static_cast<uint32_t>(pathSize));
    if (ownerId != 0) writer.PutDouble(TagOwnerId, ownerId);
}

void FieldExprElement::loadTag(uint8_t tag, adt::TaggedReader& reader) {
    switch (tag) {
        case TagFieldId:
            fieldId = reader.GetInt32();
            break;
        case TagPath: {
            const uint32_t size = reader.GetSize();
            const uint32_t cnt = size / sizeof(int32_t);
            ADT_ASSERT_TEXT(cnt * sizeof(int32_t) == size, "cnt*sizeof(adt::int32) == size");
            adt::MemoryBuffer bytes;
            reader.GetBuffer(bytes);
            path.clear();
            path.setCount(cnt);
            if (cnt) std::memcpy(path.data(), bytes.Data(), size);
            break;
        }
        case TagOwnerId:
            ownerId = reader.GetDouble();
            break;
        default:
            break;
    }
}

bool FieldExprElement::getFieldInfo(UEExprDatasourceField& info) const {
    ADT_ASSERT(_expression);
    const adt::SharedPtr<ExprDataProvider>& provider = _expression->dataProvider;
    if (!provider) return false;
    adt::Array<UEExprDatasourceField> fields;
    if (!provider->getFieldsInfoFromPath(_expression->exprKind(), fieldId, path, ownerId, fields))
        return false;
    if (fields.isEmpty()) return false;
    info = fields[fields.count() - 1];
    return true;
}

adt::LongString FieldExprElement::textPresentation() {
    UEExprDatasourceField info;
    if (getFieldInfo(info)) return info.name;
    return getString(String::Unknown);
}

// ConstantExprElement -------------------------------------------------------

ConstantExprElement::ConstantExprElement(UniversalExpression* expression) : BaseExprElement(expression) {
    TypedValue& value = values.add();
    value.kind = KindText;
}

void ConstantExprElement::store(adt::TaggedWriter& writer) {
    BaseExprElement::store(writer);
    writer.PutInt32(TagType, type);
    if (values.isEmpty()) writer.PutTag(TagNull);
    const bool wholeNull = isNull();
    for (const TypedValue& value : values) {
        if (value.isNull) {
            // A null after a value that is not null has no item of its own.
            if (wholeNull) writer.PutTag(TagNull);
            continue;
        }
        switch (type) {
            case field_type::kInteger:
            case field_type::kReal:
            case field_type::kNode:
                writer.PutDouble(TagReal, value.number);
                break;
            case field_type::kText:
                writer.PutAnsiString(TagText, value.text);
                break;
            case field_type::kDateTime:
                writer.PutDouble(TagDateTime, value.number);
                break;
            case field_type::kBoolean:
                writer.PutByte(TagBoolean, value.number != 0 ? 1 : 0);
                break;
            default:
                break;
        }
    }
}

void ConstantExprElement::loadTag(uint8_t tag, adt::TaggedReader& reader) {
    auto appendValue = [this](int32_t kind) -> TypedValue& {
        TypedValue& value = values.add();
        value.kind = kind;
        value.isNull = false;
        return value;
    };
    switch (tag) {
        case TagType:
            type = static_cast<int8_t>(reader.GetInt32() & 0xFF);
            break;
        case TagText:
            reader.GetString(appendValue(KindText).text);
            break;
        case TagReal: {
            const double number = reader.GetDouble();
            appendValue(KindReal).number = number;
            break;
        }
        case TagDateTime: {
            const double number = reader.GetDouble();
            appendValue(KindDateTime).number = number;
            break;
        }
        case TagBoolean: {
            const uint8_t byte = reader.GetByte();
            appendValue(KindBoolean).number = byte != 0 ? 1 : 0;
            break;
        }
        case TagNull:
            values.add();
            break;
        default:
            break;
    }
}

adt::LongString ConstantExprElement::constantText(BaseFormat* format) const {
    if (values.isEmpty() || (values.count() == 1 && values[0].isNull)) return adt::LongString("NULL");
    adt::StringBuffer text;
    for (uint32_t i = 0; i < values.count(); ++i) {
        if (i) text.Append(", ");
        const TypedValue& value = values[i];
        if (value.isNull) {
            text.Append("NULL");
            continue;
        }
        switch (type) {
            case field_type::kInteger:
            case field_type::kReal:
                if (format)
                    text.Append(format->formatNumber(value.number));
                else
                    text.Append(value.number);
                break;
            case field_type::kText:
                text.Append("' ").Append(trimSpaces(value.text, 0)).Append(" '");
                break;
            case field_type::kDateTime:
                if (format) text.Append(format->formatNumber(value.number));
                break;
            case field_type::kBoolean:
                if (format)
                    text.Append(format->formatNumber(value.number));
                else
                    text.Append(value.number != 0 ? "{TRUE}" : "{FALSE}");
                break;
            case field_type::kNode:
                if (format)
                    text.Append(format->formatNumber(value.number));
                else
                    text.Append(getString(String::Unknown));
                break;
            default:
                break;
        }
    }
    return adt::LongString(text);
}

void ConstantExprElement::setNull() {
    values.clear();
    values.add();
}

void ConstantExprElement::setBool(bool value) {
    values.clear();
    TypedValue& v = values.add();
    v.kind = KindBoolean;
    v.isNull = false;
    v.number = value ? 1 : 0;
}

// OperationExprElement ------------------------------------------------------

void OperationExprElement::store(adt::TaggedWriter& writer) {
    BaseExprElement::store(writer);
    writer.PutInt32(TagOperation, operation());
    if (modifier != 0) writer.PutInt32(TagModifier, modifier);
    if (flag2) writer.PutTag(TagOperationFlag);
}

void OperationExprElement::loadTag(uint8_t tag, adt::TaggedReader& reader) {
    switch (tag) {
        case TagOperation:
            code = static_cast<uint8_t>(reader.GetInt32() & 0xFF);
            break;
        case TagModifier:
            modifier = static_cast<uint8_t>(reader.GetInt32() & 0xFF);
            break;
        case TagOperationFlag:
            flag2 = true;
            break;
        default:
            break;
    }
}

// SymbolExprElement ---------------------------------------------------------

void SymbolExprElement::store(adt::TaggedWriter& writer) {
    BaseExprElement::store(writer);
    writer.PutInt32(TagSymbol, symbol);
    writer.PutAnsiString(TagSymbolText, text);
    if (flag2) writer.PutTag(TagSymbolFlag);
}

adt::LongString SymbolExprElement::textPresentation() {
    return adt::LongString(symbol < 3 ? kSymbolTexts[symbol] : "");
}

void SymbolExprElement::loadTag(uint8_t tag, adt::TaggedReader& reader) {
    switch (tag) {
        case TagSymbol:
            symbol = static_cast<uint8_t>(reader.GetInt32() & 0xFF);
            break;
        case TagSymbolText:
            reader.GetString(text);
            break;
        case TagSymbolFlag:
            flag2 = true;
            break;
        default:
            break;
    }
}

}  // namespace core
