#include "core/dm_parameters.h"

namespace dm {

bool ParamValue::sameAs(const ParamValue& other) const {
    return kind == other.kind && number == other.number && text == other.text && bytes == other.bytes;
}

RetrievalEntry* findParameter(adt::Array<RetrievalEntry>& entries, const void* key) {
    for (RetrievalEntry& entry : entries)
        if (entry.parameter.key == key) return &entry;
    return nullptr;
}

FieldTypeClass fieldTypeClass(int32_t fieldType) {
    switch (fieldType) {
        case 3:
        case 12:
        case 13:
            return ClassText;
        case -1:
        case 1:
        case 2:
        case 4:
        case 5:
        case 6:
        case 7:
        case 10:
            return ClassScalar;
        case 8:
        case 9:
            return ClassBinary;
        default:
            return ClassOther;
    }
}

int32_t fieldTypeToValueKind(int32_t fieldType) {
    switch (fieldType) {
        case 1:
            return core::KindInteger;
        case -1:
        case 2:
        case 5:
        case 6:
        case 10:
            return core::KindReal;
        case 3:
        case 12:
        case 13:
            return core::KindText;
        case 4:
            return core::KindDateTime;
        case 7:
            return core::KindBoolean;
        case 8:
        case 9:
            return core::KindBinary;
        default:
            return core::KindNone;
    }
}

}  // namespace dm
