// Universal expressions from arbitrary bytes: a stream that loads is shown
// element by element (with a provider that knows some fields), stored, and
// its stored form read again. Damaged input may only end in the library's
// exceptions.
#include <cstdint>

#include "adt/adt_exception.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_tagged.h"
#include "core/universal_expression.h"

namespace {

// Knows the fields with even ids.
class EvenFields : public core::ExprDataProvider {
public:
    bool getDatasourceInfo(core::ExprKind, int32_t, adt::SharedPtr<core::UEExprDatasource>&) override {
        return false;
    }
    bool getFieldsInfoFromPath(core::ExprKind, int32_t fieldId, const adt::Array<int32_t>& path, double,
                               adt::Array<core::UEExprDatasourceField>& out) override {
        if (fieldId % 2) return false;
        for (uint32_t i = 0; i < path.count() && i < 4; ++i) out.add().id = path[i];
        core::UEExprDatasourceField& field = out.add();
        field.id = fieldId;
        field.name = "поле";
        field.fieldType = static_cast<int8_t>(fieldId % 14);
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > UINT32_MAX) return 0;
    adt::SharedPtr<core::UniversalExpression> expression(new core::UniversalExpression);
    expression->dataProvider = new EvenFields;
    refusalsOnly([&] { expression->loadFromBuffer(data, static_cast<uint32_t>(size)); });
    for (int i = 0; i < expression->elementCount(); ++i)
        refusalsOnly([&] { expression->element(i)->textPresentation(); });
    adt::MemoryBuffer stored;
    refusalsOnly([&] {
        adt::TaggedBufferWriter writer(stored);
        expression->store(writer);
        writer.Flush();
    });
    core::UniversalExpression again;
    refusalsOnly([&] { again.loadFromBuffer(stored.Data(), stored.Size()); });
    // Appending keeps what is there and reads the stream once more.
    refusalsOnly([&] {
        adt::TaggedBufferReader reader(data, static_cast<uint32_t>(size));
        expression->load(reader, true);
    });
    return 0;
}
