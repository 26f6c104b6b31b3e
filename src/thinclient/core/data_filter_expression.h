// The data filter: a universal expression whose elements are grouped into
// condition blocks, with the block-aware tagged form that form
// descriptions, configurations and data requests carry:
//
//   5; for each block: 2 (number), 3 (comparison), 6 (mode, when there is
//   one), the block's elements (1 and 202 each), then 4 when another element
//   follows; elements outside blocks (connectives, parentheses) between.
//
// The last block has no closing 4: the end of the stream closes it.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "adt/adt_tagged.h"
#include "core/filter_elements.h"
#include "core/universal_expression.h"

namespace core {

class DataFilterExpression : public UniversalExpression {
public:
    DataFilterExpression() = default;

    // An empty filter writes nothing.
    void store(adt::TaggedWriter& writer) override;
    // A stream whose first item is not 5 leaves the filter empty. Every
    // block's values are bound to their field's format, the last one's too.
    void load(adt::TaggedReader& reader, bool append) override;

    // Whether some part can only be evaluated here (a field the server
    // cannot filter on, or operation 202): such a filter is not sent.
    bool hasClientOnlyParts() const;

    // A new filter element of a kind (1, 2, 6 or 7) linked to the filter;
    // other kinds throw "Неизвестный тип элемента выражения [kind]".
    static adt::SharedPtr<BaseExprElement> createFilterElement(int32_t kind, DataFilterExpression* filter);

private:
    // Binds a block read from a stream, closed by item 4 or left open at
    // its end; a closed block too short for its comparison is damaged.
    static void bindLoadedBlock(DFEConditionBlock& block, bool closed);
};

}  // namespace core
