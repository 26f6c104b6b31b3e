#include "tools/param_bind.h"

#include "adt/adt_assert.h"

namespace tools {

namespace {

enum BindTag : uint8_t {
    TagBind = 1,
    TagParameterId = 2,
    TagFlag4 = 4,
    TagFlag5 = 5,
    TagFlag6 = 6,
    TagInteger = 10,
    TagNumber = 11,
    TagText = 12,
    TagDateTime = 13,
    TagNull = 14,
    TagSourceDatasource = 21,
    TagSourceField = 22,
    TagKind2Value = 23,
    TagRelativeDate = 24,
    TagFlag4Alias = 25,
    TagConstantFlag = 26,
    TagKind3Value = 27,
    TagConstantExtra = 28,
};

constexpr uint8_t kConstants = 0;
constexpr uint8_t kDatasourceField = 2;
constexpr uint8_t kKind3 = 3;
constexpr int32_t kLastRelativeDate = 24;
constexpr int32_t kLastDataType = 14;

// The kind a bind must have for an item of the tag to apply; -1 any kind,
// -2 a tag the binds do not know.
int kindForTag(uint8_t tag) {
    switch (tag) {
        case TagFlag4:
        case TagFlag4Alias:
        case TagFlag5:
        case TagFlag6:
            return -1;
        case TagInteger:
        case TagNumber:
        case TagText:
        case TagDateTime:
        case TagNull:
        case TagRelativeDate:
        case TagConstantFlag:
        case TagConstantExtra:
            return kConstants;
        case TagSourceDatasource:
        case TagKind2Value:
            return kDatasourceField;
        case TagKind3Value:
            return kKind3;
        default:
            return -2;
    }
}

core::TypedValue& appendValue(ParameterBind& bind, int32_t kind, uint8_t valueType) {
    core::TypedValue& value = bind.values.add();
    value.kind = kind;
    value.isNull = false;
    bind.valueType = valueType;
    return value;
}

// The items that begin a bind: its kind, item 2 with the parameter id, and
// one more item of any tag with the data type code.
void beginBind(adt::TaggedReader& reader, ParameterBind& bind) {
    const int32_t kind = reader.GetInt32();
    bind.kind = kind >= 0 && kind <= 3 ? static_cast<uint8_t>(kind) : ParameterBind::kNotSet;
    reader.GetRaw4(TagParameterId, &bind.parameterId);
    if (reader.NextTag() == 0) adt::TaggedReader::RaiseUnexpectedEof();
    const int32_t dataType = reader.GetInt32();
    if (dataType == -1)
        bind.dataType = ParameterBind::kNotSet;
    else if (dataType >= 0 && dataType <= kLastDataType)
        bind.dataType = static_cast<uint8_t>(dataType);
    else
        bind.dataType = 0;
}

void applyItem(adt::TaggedReader& reader, uint8_t tag, ParameterBind& bind) {
    switch (tag) {
        case TagFlag4:
        case TagFlag4Alias:
            bind.tag4Flag = true;
            break;
        case TagFlag5:
            bind.tag5Flag = true;
            break;
        case TagFlag6:
            bind.tag6Flag = true;
            break;
        case TagInteger: {
            const int32_t number = reader.GetInt32();
            appendValue(bind, core::KindInteger, 1).number = number;
            break;
        }
        case TagNumber: {
            const double number = reader.GetDouble();
            appendValue(bind, core::KindReal, 2).number = number;
            break;
        }
        case TagText: {
            adt::LongString text;
            reader.GetString(text);
            appendValue(bind, core::KindText, 3).text = text;
            break;
        }
        case TagDateTime: {
            const double number = reader.GetDouble();
            appendValue(bind, core::KindDateTime, 4).number = number;
            break;
        }
        case TagNull:
            bind.values.add();
            break;
        case TagSourceDatasource:
            bind.sourceDatasourceId = reader.GetInt32();
            reader.GetRaw4(TagSourceField, &bind.sourceFieldId);
            break;
        case TagKind2Value:
            bind.kind2Value = reader.GetInt32();
            break;
        case TagRelativeDate: {
            const int32_t code = reader.GetInt32();
            bind.relativeDate = code >= 0 && code <= kLastRelativeDate ? static_cast<uint8_t>(code) : 0;
            break;
        }
        case TagConstantFlag:
            bind.constantFlag = true;
            break;
        case TagKind3Value:
            bind.kind3Value = reader.GetInt32();
            break;
        case TagConstantExtra:
            bind.constantExtra = reader.GetInt32();
            break;
        default:
            break;
    }
}

void assignTo(ParameterBind& bind, const dm::DatamodelParameter& parameter) {
    bind.parameterId = parameter.id;
    bind.kind = kConstants;
    bind.values = parameter.values;
    bind.valueType = static_cast<uint8_t>(parameter.fieldType);
    bind.constantExtra = parameter.extraValue;
    bind.relativeDate = parameter.relativeDate;
}

}  // namespace

void ParameterBinds::load(adt::TaggedReader& reader) {
    // Index of the bind this load began last; its entries may move as the
    // array grows.
    int64_t current = -1;
    for (uint8_t tag = reader.NextTag(); tag != 0; tag = reader.NextTag()) {
        if (tag == TagBind) {
            ParameterBind bind;
            beginBind(reader, bind);
            add(std::move(bind));
            current = count() - 1;
            continue;
        }
        const int wanted = kindForTag(tag);
        if (wanted == -2) continue;
        ADT_ASSERT_TEXT(current >= 0, "bind");
        ParameterBind& bind = (*this)[static_cast<size_t>(current)];
        if (wanted >= 0 && bind.kind != wanted) continue;
        applyItem(reader, tag, bind);
    }
}

void ParameterBinds::assignParameters(const adt::Array<dm::DatamodelParameter>& parameters) {
    if (parameters.count() != count()) {
        for (const dm::DatamodelParameter& parameter : parameters) assignTo(add(), parameter);
        return;
    }
    for (const dm::DatamodelParameter& parameter : parameters) {
        for (ParameterBind& bind : *this) {
            if (bind.parameterId != parameter.id) continue;
            assignTo(bind, parameter);
            break;
        }
    }
}

}  // namespace tools
