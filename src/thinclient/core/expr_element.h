// The elements of universal expressions: fields, constants, operations and
// symbols, each with its tagged record and its display text.
//
// An expression is a flat list of elements in infix order; evaluators and
// editors group it by each element's kind and precedence. An element knows
// the expression that holds it through a plain back link: the expression
// owns its elements, never the other way round, and clears the link of
// every element it lets go of, so the link is either valid or null.
//
// UI thread only; the element counter is a plain integer.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"
#include "core/expr_data_provider.h"
#include "core/typed_value.h"
#include "core/value_format.h"

namespace core {

class UniversalExpression;

// Element kinds (slot 2 of an element, and the int32 before its record).
enum ExprElementKind : uint8_t {
    ElementField = 1,
    ElementConstant = 2,
    ElementOperation = 6,
    ElementSymbol = 7,
    ElementConditionBlock = 11,
};

// Operation codes of the operation table.
enum ExprOperation : uint8_t {
    OpAdd = 0,
    OpSubtract = 1,
    OpMultiply = 2,
    OpDivide = 3,
    OpRemainder = 4,
    OpLess = 5,
    OpLessOrEqual = 6,
    OpGreater = 7,
    OpGreaterOrEqual = 8,
    OpEqual = 9,
    OpAnd = 10,
    OpOr = 11,
    OpNot = 12,
    OpNotEqual = 13,
    OpContains = 14,
    OpNotContains = 15,
    OpBeginsWith = 16,
    OpNotBeginsWith = 17,
    OpBetween = 18,           // ">,<"
    OpBetweenInclusive = 19,  // ">=,<="
    OpEndsWith = 20,
    OpNotEndsWith = 21,
    OpSpecial = 201,
    OpClientOnly = 202,  // a filter holding it is applied on the client
};

// The display text of an operation code ("" for codes without one).
const char* operationText(uint8_t code);
// The grouping strength of an operation element by its code.
uint8_t operationPrecedence(uint8_t code);

// The process-wide counter of element numbers: the next number given out.
int32_t nextElementNumber();
// The last number given out (0 before the first).
int32_t lastElementNumber();

// Base of all expression elements.
class BaseExprElement : public adt::RcObject {
public:
    BaseExprElement() = default;
    explicit BaseExprElement(UniversalExpression* expression) : _expression(expression) {}
    BaseExprElement(const BaseExprElement&) = delete;
    BaseExprElement& operator=(const BaseExprElement&) = delete;

    virtual uint8_t kind() const = 0;
    virtual uint8_t precedence() const = 0;
    // Writes the element's items; the caller nests them. An element of an
    // expression that is not numbered yet takes the next number first.
    virtual void store(adt::TaggedWriter& writer);
    // Reads the element's record to its end; with keepNumber the stored
    // number is skipped.
    virtual void load(adt::TaggedReader& reader, bool keepNumber);
    virtual adt::LongString textPresentation() = 0;
    virtual void reset() {}

    // The expression that holds the element; null when none does.
    UniversalExpression* expression() const { return _expression; }
    void setExpression(UniversalExpression* expression) { _expression = expression; }

    // 0 while not numbered.
    int32_t id = 0;
    // Carried for the editors; never read here.
    adt::LongString text1;
    adt::LongString text2;
    bool flag = false;

protected:
    // An item of the element's own; tags a class does not know are left
    // for the reader to skip.
    virtual void loadTag(uint8_t tag, adt::TaggedReader& reader) = 0;

    // Not owned: see the file comment.
    UniversalExpression* _expression = nullptr;
};

// A field of the expression's data source, reached along a path of ids.
class FieldExprElement : public BaseExprElement {
public:
    using BaseExprElement::BaseExprElement;

    uint8_t kind() const override { return ElementField; }
    uint8_t precedence() const override { return 7; }
    void store(adt::TaggedWriter& writer) override;
    // The provider's name of the field, or "???" when nobody knows it.
    adt::LongString textPresentation() override;

    // The provider's record of the field (the last one along the path);
    // false without a provider or when it does not know the field.
    bool getFieldInfo(UEExprDatasourceField& info) const;

    int32_t fieldId = 0;
    // Handed to the provider as it is.
    double ownerId = 0;
    adt::Array<int32_t> path;

protected:
    void loadTag(uint8_t tag, adt::TaggedReader& reader) override;
};

// A constant: one value, or a list of values (the right side of a range or
// list test), with the field type code its values are written by.
class ConstantExprElement : public BaseExprElement {
public:
    explicit ConstantExprElement(UniversalExpression* expression = nullptr);

    uint8_t kind() const override { return ElementConstant; }
    uint8_t precedence() const override { return 7; }
    void store(adt::TaggedWriter& writer) override;
    adt::LongString textPresentation() override { return constantText(nullptr); }
    // Empties the value list.
    void reset() override { values.clear(); }

    // The display text, with the values shown by the format when given.
    adt::LongString constantText(BaseFormat* format) const;

    // No values, or the first one null.
    bool isNull() const { return values.isEmpty() || values[0].isNull; }
    // The list becomes exactly one null value.
    void setNull();
    // The list becomes exactly one boolean value.
    void setBool(bool value);
    void addValue(const TypedValue& value) { values.add(value); }

    adt::Array<TypedValue> values;
    // A field type code; text (3) at construction.
    int8_t type = 3;

protected:
    void loadTag(uint8_t tag, adt::TaggedReader& reader) override;
};

// An arithmetic, comparison, text or logical operation.
class OperationExprElement : public BaseExprElement {
public:
    using BaseExprElement::BaseExprElement;

    uint8_t kind() const override { return ElementOperation; }
    uint8_t precedence() const override { return operationPrecedence(operation()); }
    void store(adt::TaggedWriter& writer) override;
    adt::LongString textPresentation() override { return adt::LongString(operationText(operation())); }
    // The code as the class reports it.
    virtual uint8_t operation() const { return code; }

    uint8_t modifier = 0;
    bool flag2 = false;
    uint8_t code = OpEqual;

protected:
    void loadTag(uint8_t tag, adt::TaggedReader& reader) override;
};

// A parenthesis or the comma of a value list.
class SymbolExprElement : public BaseExprElement {
public:
    enum Symbol : uint8_t { OpenParen = 0, CloseParen = 1, Comma = 2 };

    using BaseExprElement::BaseExprElement;

    uint8_t kind() const override { return ElementSymbol; }
    uint8_t precedence() const override { return 0; }
    void store(adt::TaggedWriter& writer) override;
    adt::LongString textPresentation() override;

    uint8_t symbol = OpenParen;
    adt::LongString text;
    bool flag2 = false;

protected:
    void loadTag(uint8_t tag, adt::TaggedReader& reader) override;
};

}  // namespace core
