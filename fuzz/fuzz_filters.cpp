// Data filters from arbitrary bytes: a filter that loads (its blocks bound
// to the formats of the fields a provider knows) is shown block by block,
// checked for client-only parts and by editor rows, stored, and its stored
// form read again. Damaged input may only end in the library's exceptions.
#include <cstdint>

#include "adt/adt_exception.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_tagged.h"
#include "core/data_filter_expression.h"
#include "core/filter_editor_row.h"

namespace {

// Knows every field but those whose id is a multiple of 3; field types and
// date formats follow the id.
class SomeFields : public core::ExprDataProvider {
public:
    bool getDatasourceInfo(core::ExprKind, int32_t, adt::SharedPtr<core::UEExprDatasource>&) override {
        return false;
    }
    bool getFieldsInfoFromPath(core::ExprKind, int32_t fieldId, const adt::Array<int32_t>&, double,
                               adt::Array<core::UEExprDatasourceField>& out) override {
        if (fieldId % 3 == 0) return false;
        static const int32_t kFormats[] = {0, 401, 402, 403, 404, 411, 412, 452, 601, 701, 1001};
        core::UEExprDatasourceField& field = out.add();
        field.id = fieldId;
        field.name = "поле";
        field.fieldType = static_cast<int8_t>(fieldId % 15 - 1);
        field.formatType = kFormats[static_cast<uint32_t>(fieldId) % 11];
        field.flag = fieldId % 7 == 0;
        return true;
    }
};

template <class Call>
void refusalsOnly(Call call) {
    try {
        call();
    } catch (const adt::Exception&) {
    }
}

// The row the editor would make for an element.
adt::SharedPtr<core::DataFilterRVItem> rowFor(core::BaseExprElement* element) {
    switch (element->kind()) {
        case core::ElementField:
            return adt::SharedPtr<core::DataFilterRVItem>(new core::DFRVField);
        case core::ElementConstant:
            return adt::SharedPtr<core::DataFilterRVItem>(new core::DFRVValue);
        case core::ElementOperation:
            if (dynamic_cast<core::CondtionItem*>(element)->block())
                return adt::SharedPtr<core::DataFilterRVItem>(new core::DFRVCompare);
            return adt::SharedPtr<core::DataFilterRVItem>(new core::DFRVOperator);
        default:
            return adt::SharedPtr<core::DataFilterRVItem>(new core::DFRVSymbol);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > UINT32_MAX) return 0;
    core::DataFilterExpression filter;
    filter.dataProvider = new SomeFields;
    refusalsOnly([&] { filter.loadFromBuffer(data, static_cast<uint32_t>(size)); });
    refusalsOnly([&] { filter.hasClientOnlyParts(); });
    for (int i = 0; i < filter.elementCount(); ++i) {
        core::BaseExprElement* element = filter.element(i);
        refusalsOnly([&] { element->textPresentation(); });
        adt::SharedPtr<core::DataFilterRVItem> row = rowFor(element);
        refusalsOnly([&] {
            row->setElement(adt::SharedPtr<core::BaseExprElement>(element));
            row->text();
            row->precedence();
            row->checkError();
        });
        if (auto* item = dynamic_cast<core::CondtionItem*>(element)) {
            if (adt::SharedPtr<core::DFEConditionBlock> block = item->block()) {
                refusalsOnly([&] { block->textPresentation(); });
                refusalsOnly([&] { block->bindValues(); });
            }
        }
    }
    adt::MemoryBuffer stored;
    refusalsOnly([&] {
        adt::TaggedBufferWriter writer(stored);
        filter.store(writer);
        writer.Flush();
    });
    core::DataFilterExpression again;
    again.dataProvider = filter.dataProvider;
    refusalsOnly([&] { again.loadFromBuffer(stored.Data(), stored.Size()); });
    return 0;
}
