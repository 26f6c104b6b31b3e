// The universal expression: the one form of a calculated value or a
// condition written by an application developer, a flat list of elements in
// infix order with its tagged form (for each element its kind as item 1 and
// its record nested in item 202; nothing else).
//
// The expression owns its elements; an element's link back to it is not an
// owning one (expr_element.h). Letting go of an element clears that link,
// so a holder that keeps an element longer finds it unlinked.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_tagged.h"
#include "core/expr_data_provider.h"
#include "core/expr_element.h"

namespace core {

class UniversalExpression : public adt::RcObject {
public:
    // Takes the next element number as its lastId.
    UniversalExpression();
    UniversalExpression(const UniversalExpression&) = delete;
    UniversalExpression& operator=(const UniversalExpression&) = delete;
    ~UniversalExpression() override;

    // An empty expression writes nothing.
    virtual void store(adt::TaggedWriter& writer);
    // Reads to the end of the reader. Replacing (append false) renumbers
    // elements whose number came twice. An unknown element kind throws and
    // keeps the elements read before it.
    virtual void load(adt::TaggedReader& reader, bool append);
    void loadFromBuffer(const void* data, uint32_t size);

    // Lets go of every element; counts as a change and resets lastId.
    void clear();
    // Appends the element and links it to this expression.
    adt::SharedPtr<BaseExprElement> append(adt::SharedPtr<BaseExprElement> element);
    // A new element of a kind (1, 2, 6 or 7) linked to the expression;
    // other kinds throw "Неизвестный тип элемента выражения [kind]".
    static adt::SharedPtr<BaseExprElement> createElement(int32_t kind, UniversalExpression* expression);
    ExprKind exprKind() const;

    const adt::Array<adt::SharedPtr<BaseExprElement>>& elements() const { return _elements; }
    int elementCount() const { return static_cast<int>(_elements.count()); }
    BaseExprElement* element(int index) const { return _elements[static_cast<size_t>(index)].get(); }

    // The highest element number known to the expression.
    int32_t lastId = 0;
    // Advanced by every clear and every completed load; users compare it
    // to notice changes.
    int32_t changeCount = 0;
    int32_t reserved = 0;
    adt::SharedPtr<ExprDataProvider> dataProvider;

protected:
    // The numbers met so far in one replacing load.
    using SeenNumbers = adt::Array<int32_t>;

    // Lets go of every element as their owner: unlinks them, and their
    // release hooks drop the links between them that would keep them alive
    // on their own (a condition block and its elements).
    void releaseElements();
    // Reads the record item that follows an element's kind into the
    // element; a missing record is the reader's end-of-input error.
    static void readElementRecord(adt::TaggedReader& reader, BaseExprElement& element);
    // A number met while replacing: a repeated one is renewed, a new one
    // raises lastId; either way it is remembered.
    void noteLoadedNumber(int32_t& number, SeenNumbers& seen);
    // The end of a load: unnumbered elements are numbered, lastId covers
    // every number, the change is counted.
    void finishLoad();
    // Writes one element as items 1 and 202.
    static void storeElement(adt::TaggedWriter& writer, BaseExprElement& element);

    adt::Array<adt::SharedPtr<BaseExprElement>> _elements;
};

}  // namespace core
