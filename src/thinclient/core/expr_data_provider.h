// How an expression learns about the fields it names: the data provider
// that the data model, the grid, the tree and the analysis control give an
// expression resolves a field element's path to the fields along it.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"

namespace core {

// The shape of an expression as the provider is told it.
enum class ExprKind : uint8_t {
    Empty = 0,    // no elements
    Operand = 1,  // exactly one element, of kind 1 to 4
    Other = 2,
};

// What a provider reports about one field.
struct UEExprDatasourceField {
    int32_t id = 0;
    double number = 0;
    // The text shown for the field.
    adt::LongString name;
    int8_t fieldType = 0;
    adt::LongString text2;
    // The value-format type code of the field; 0 when none.
    int32_t formatType = 0;
    // The server cannot evaluate a filter on this field: a filter holding
    // it is applied on the client.
    bool flag = false;
    // An object the provider keeps with the field.
    adt::SharedPtr<adt::RcObject> object;
};

// What a provider reports about the datasource an expression is written
// for; the providers define it.
class UEExprDatasource;

// Resolves the fields of an expression; implemented by the data model, the
// analysis control, the grid and the tree.
class ExprDataProvider : public adt::RcObject {
public:
    virtual bool getDatasourceInfo(ExprKind kind, int32_t index, adt::SharedPtr<UEExprDatasource>& out) = 0;
    // Fills out with the fields along the path to the field, the field
    // itself last; false when the provider does not know it.
    virtual bool getFieldsInfoFromPath(ExprKind kind, int32_t fieldId, const adt::Array<int32_t>& path,
                                       double ownerId, adt::Array<UEExprDatasourceField>& out) = 0;
};

}  // namespace core
