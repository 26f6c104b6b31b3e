// Data filters: the block-aware stream byte for byte against a hand-built
// fixture, the stored modes, binding of values to their field's format,
// client-only parts, damaged input and the release of blocks.
#include <catch2/catch.hpp>

#include "core/data_filter_expression.h"
#include "core/filter_elements.h"
#include "expr_test_util.h"
#include "log_capture.h"

using namespace exprtest;

namespace {

// A filter built as the editor builds it: blocks of field, comparison and
// value (or a range), joined by connectives.
struct FilterBuilder {
    explicit FilterBuilder(core::DataFilterExpression& filter) : filter(filter) {}

    adt::SharedPtr<core::DFEConditionBlock> block(int32_t id, uint8_t operation) {
        adt::SharedPtr<core::DFEConditionBlock> b(new core::DFEConditionBlock(&filter));
        b->id = id;
        b->operation = operation;
        return b;
    }
    template <class T>
    adt::SharedPtr<T> add(int32_t id, const adt::SharedPtr<core::DFEConditionBlock>& b) {
        adt::SharedPtr<T> e(new T(&filter));
        e->id = id;
        if (b) {
            b->elements.add(e);
            e->setBlock(b);
        }
        filter.append(e);
        return e;
    }
    adt::SharedPtr<core::DFEField> field(int32_t id, int32_t fieldId,
                                         const adt::SharedPtr<core::DFEConditionBlock>& b) {
        auto f = add<core::DFEField>(id, b);
        f->fieldId = fieldId;
        return f;
    }
    adt::SharedPtr<core::DFEOperation> op(int32_t id, uint8_t code,
                                          const adt::SharedPtr<core::DFEConditionBlock>& b) {
        auto o = add<core::DFEOperation>(id, b);
        o->code = code;
        return o;
    }
    adt::SharedPtr<core::DFEValue> number(int32_t id, int8_t type, double n,
                                          const adt::SharedPtr<core::DFEConditionBlock>& b) {
        auto v = add<core::DFEValue>(id, b);
        v->type = type;
        v->values.clear();
        core::TypedValue& tv = v->values.add();
        tv.kind = core::KindReal;
        tv.isNull = false;
        tv.number = n;
        return v;
    }

    core::DataFilterExpression& filter;
};

// Records of the filter elements as their stores write them.
std::vector<uint8_t> fieldRecord(int32_t id, int32_t fieldId) {
    return joinBytes({head(id), tagItem(12, leBytes(fieldId)), tagItem(14)});
}
std::vector<uint8_t> opRecord(int32_t id, int32_t code) {
    return joinBytes({head(id), tagItem(4, leBytes(code))});
}
std::vector<uint8_t> realRecord(int32_t id, int32_t type, double n) {
    return joinBytes({head(id), tagItem(21, leBytes(type)), tagItem(17, leBytes(n))});
}
std::vector<uint8_t> textRecord(int32_t id, const std::string& t) {
    return joinBytes({head(id), tagItem(21, leBytes<int32_t>(3)), tagItem(7, text(t))});
}

core::DFEValue* valueAt(core::DataFilterExpression& f, int i) {
    return dynamic_cast<core::DFEValue*>(f.element(i));
}

// A format class that counts its instances.
class CountedFormat : public core::BaseFormat {
public:
    CountedFormat() { ++alive; }
    ~CountedFormat() override { --alive; }
    static inline int alive = 0;
};

}  // namespace

TEST_CASE("A filter of two conditions is stored as the fixture", "[filter][store]") {
    core::DataFilterExpression filter;
    auto* table = new FieldTable;
    table->add(1, "Количество", 1).add(2, "Имя", 3);
    filter.dataProvider = table;
    FilterBuilder b(filter);
    auto b1 = b.block(10, 9);
    b.field(11, 1, b1);
    b.op(12, 9, b1);
    b.number(13, 1, 5, b1);
    b.op(14, 10, nullptr);
    auto b2 = b.block(20, 7);
    b2->textMode = 3;
    b.field(21, 2, b2);
    b.op(22, 7, b2);
    auto name = b.add<core::DFEValue>(23, b2);
    name->values[0].isNull = false;
    name->values[0].text = "Ив";

    // 5; 2, 3 and the elements of block 1; 4; the "И" element; 2, 3, 6 and
    // the elements of block 2; no final 4.
    const std::vector<uint8_t> fixture = joinBytes({
        tagItem(5),
        tagItem(2, leBytes<int32_t>(10)),
        tagItem(3, leBytes<int32_t>(9)),
        element(1, fieldRecord(11, 1)),
        element(6, opRecord(12, 9)),
        element(2, realRecord(13, 1, 5)),
        tagItem(4),
        element(6, opRecord(14, 10)),
        tagItem(2, leBytes<int32_t>(20)),
        tagItem(3, leBytes<int32_t>(7)),
        tagItem(6, leBytes<int32_t>(3)),
        element(1, fieldRecord(21, 2)),
        element(6, opRecord(22, 7)),
        element(2, textRecord(23, "\xC8\xE2")),
    });
    CHECK(stored(filter) == fixture);

    core::DataFilterExpression back;
    back.dataProvider = table;
    loadBytes(back, fixture);
    REQUIRE(back.elementCount() == 7);
    CHECK(stored(back) == fixture);
    auto* field1 = dynamic_cast<core::DFEField*>(back.element(0));
    REQUIRE(field1);
    adt::SharedPtr<core::DFEConditionBlock> first = field1->block();
    REQUIRE(first);
    CHECK(first->id == 10);
    CHECK(first->operation == 9);
    CHECK(first->elements.count() == 3);
    CHECK(first->elements[2].get() == back.element(2));
    CHECK_FALSE(dynamic_cast<core::DFEOperation*>(back.element(3))->block());
    adt::SharedPtr<core::DFEConditionBlock> second = dynamic_cast<core::DFEField*>(back.element(4))->block();
    REQUIRE(second);
    CHECK(second != first);
    CHECK(second->textMode == 3);
    CHECK(str(first->textPresentation()) == "Количество  =  5");
    // Both blocks bound: the first value to the integer field, the last one
    // (never closed by 4) to the text field.
    core::DFEValue* v1 = valueAt(back, 2);
    CHECK(v1->type == 1);
    REQUIRE(v1->format());
    CHECK(v1->format()->valueKind() == 1);
    core::DFEValue* v2 = valueAt(back, 6);
    CHECK(v2->type == 3);
    REQUIRE(v2->format());
    CHECK(str(v2->textPresentation()) == "' Ив '");
}

TEST_CASE("Empty filters and streams that are no filters", "[filter][load]") {
    core::DataFilterExpression filter;
    CHECK(stored(filter).empty());
    const int32_t changes = filter.changeCount;
    loadBytes(filter, {});
    CHECK(filter.elementCount() == 0);
    CHECK(filter.changeCount == changes);
    FilterBuilder b(filter);
    b.op(1, 10, nullptr);
    loadBytes(filter, element(6, opRecord(2, 11)));  // a universal expression's stream: no item 5
    CHECK(filter.elementCount() == 0);
    CHECK(filter.changeCount == changes);
    loadBytes(filter, tagItem(5));
    CHECK(filter.changeCount == changes + 1);
}

TEST_CASE("The stored mode of a block follows its field", "[filter][mode]") {
    struct Case {
        int8_t fieldType;
        int32_t formatType;
        uint8_t textMode;
        int32_t mode;  // 0: no item 6
    };
    const Case cases[] = {
        {4, 401, 0, 1}, {4, 412, 0, 1}, {4, 402, 0, 2}, {4, 452, 0, 2}, {4, 411, 0, 3},
        {4, 403, 0, 4}, {4, 404, 0, 0}, {4, 0, 5, 0},   {3, 0, 5, 5},   {12, 0, 2, 2},
        {3, 0, 0, 0},   {1, 0, 5, 0},   {7, 0, 5, 0},
    };
    for (const Case& c : cases) {
        INFO("field type " << int(c.fieldType) << ", format " << c.formatType);
        core::DataFilterExpression filter;
        auto* table = new FieldTable;
        table->add(1, "f", c.fieldType, c.formatType);
        filter.dataProvider = table;
        FilterBuilder b(filter);
        auto block = b.block(10, 9);
        block->textMode = c.textMode;
        b.field(11, 1, block);
        b.op(12, 9, block);
        b.number(13, 2, 1, block);
        std::vector<uint8_t> expected = joinBytes({tagItem(5), tagItem(2, leBytes<int32_t>(10)), tagItem(3, leBytes<int32_t>(9))});
        if (c.mode) expected = joinBytes({expected, tagItem(6, leBytes(c.mode))});
        std::vector<uint8_t> bytes = stored(filter);
        CHECK(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(expected.size())) == expected);
    }
    SECTION("a field the provider does not know stores the text mode") {
        core::DataFilterExpression filter;
        FilterBuilder b(filter);
        auto block = b.block(10, 9);
        block->textMode = 4;
        b.field(11, 1, block);
        b.op(12, 9, block);
        b.number(13, 2, 1, block);
        CHECK(stored(filter)[14] == 6);
    }
}

TEST_CASE("A reversed comparison stores the opposite direction", "[filter][reversed]") {
    core::DataFilterExpression filter;
    FilterBuilder b(filter);
    auto op = b.op(1, 5, nullptr);
    op->reversed = true;
    CHECK(op->operation() == 7);
    CHECK(str(op->textPresentation()) == " > ");
    const uint8_t pairs[][2] = {{5, 7}, {7, 5}, {6, 8}, {8, 6}, {9, 9}, {18, 18}};
    for (const auto& p : pairs) {
        op->code = p[0];
        CHECK(op->operation() == p[1]);
    }
    op->code = 5;
    std::vector<uint8_t> bytes = stored(filter);
    CHECK(bytes == joinBytes({tagItem(5), element(6, opRecord(1, 7))}));
    core::DataFilterExpression back;
    loadBytes(back, bytes);
    auto* read = dynamic_cast<core::DFEOperation*>(back.element(0));
    REQUIRE(read);
    CHECK(read->code == 7);
    CHECK_FALSE(read->reversed);
}

TEST_CASE("A range block takes its field from element 2", "[filter][range]") {
    core::DataFilterExpression filter;
    auto* table = new FieldTable;
    table->add(4, "Дата", 4, 401);
    filter.dataProvider = table;
    FilterBuilder b(filter);
    auto block = b.block(30, 19);
    auto low = b.number(31, 3, 45000, block);
    b.op(32, 8, block);
    auto field = b.field(33, 4, block);
    b.op(34, 6, block);
    auto high = b.number(35, 3, 45100, block);
    CHECK(block->isRange());
    CHECK(block->field() == field);
    CHECK(block->value1() == low);
    CHECK(block->value2() == high);
    core::BlockFieldDescription d;
    block->fieldDescription(d);
    CHECK(d.fieldId == 4);
    CHECK(d.id == 400);
    CHECK(d.fieldType == 4);
    CHECK(d.formatType == 401);
    block->bindValues();
    CHECK(low->type == 4);
    CHECK(high->type == 4);
    REQUIRE(high->format());
    CHECK(high->format()->type() == 401);

    block->operation = 9;
    CHECK_FALSE(block->field());  // element 0 is a value
    CHECK(block->value1().get() == block->elements[2].get());
    CHECK_FALSE(block->value2());
}

TEST_CASE("Values of a field the provider does not know keep their type", "[filter][bind]") {
    // The unknown field must not turn the number into text: the next store
    // would write an empty text for it.
    core::DataFilterExpression filter;
    FilterBuilder b(filter);
    auto block = b.block(10, 9);
    b.field(11, 99, block);
    b.op(12, 9, block);
    b.number(13, 2, 5, block);
    const std::vector<uint8_t> bytes = stored(filter);
    core::DataFilterExpression back;
    back.dataProvider = new FieldTable;
    loadBytes(back, bytes);
    CHECK(valueAt(back, 2)->type == 2);
    CHECK_FALSE(valueAt(back, 2)->format());
    CHECK(stored(back) == bytes);
    block->bindValues();
    CHECK(dynamic_cast<core::DFEValue*>(block->value1().get())->type == 2);
}

TEST_CASE("Client-only parts keep a filter on the client", "[filter][client]") {
    core::DataFilterExpression filter;
    auto* table = new FieldTable;
    table->add(1, "a", 1).add(2, "b", 1, 0, true);
    filter.dataProvider = table;
    CHECK_FALSE(filter.hasClientOnlyParts());
    FilterBuilder b(filter);
    auto block = b.block(1, 9);
    auto field = b.field(2, 1, block);
    auto op = b.op(3, 9, block);
    b.number(4, 1, 1, block);
    CHECK_FALSE(filter.hasClientOnlyParts());
    field->fieldId = 2;
    CHECK(filter.hasClientOnlyParts());
    field->fieldId = 3;
    CHECK_FALSE(filter.hasClientOnlyParts());
    op->code = 202;
    CHECK(filter.hasClientOnlyParts());
}

TEST_CASE("Damaged filters give errors that name the fault", "[filter][damaged]") {
    LogCapture log;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    const Case cases[] = {
        {"end of a block that never began", joinBytes({tagItem(5), element(6, opRecord(1, 10)), tagItem(4)}),
         "without an open block"},
        {"a range block of three elements",
         joinBytes({tagItem(5), tagItem(2, leBytes<int32_t>(1)), tagItem(3, leBytes<int32_t>(18)), element(2, realRecord(2, 2, 1)),
              element(6, opRecord(3, 5)), element(1, fieldRecord(4, 1)), tagItem(4)}),
         "Condition block 1 holds 3 elements, its comparison 18 needs 5"},
        {"an empty block", joinBytes({tagItem(5), tagItem(2, leBytes<int32_t>(1)), tagItem(4)}), "holds 0 elements"},
        {"a block number of 3 bytes", joinBytes({tagItem(5), tagItem(2, {1, 2, 3})}), "Invalid tag size"},
        {"an unknown element kind", joinBytes({tagItem(5), element(3, head(1))}),
         "Неизвестный тип элемента выражения [3]"},
        {"a path not a multiple of 4", joinBytes({tagItem(5), element(1, joinBytes({head(1), tagItem(14, {1, 2})}))}),
         "cnt*sizeof(adt::int32) == size"},
        {"a record cut short", joinBytes({tagItem(5), tagItem(1, leBytes<int32_t>(6)), std::vector<uint8_t>{202, 9, 1}}),
         "Tag stream unexpected eof"},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        core::DataFilterExpression filter;
        CHECK_THAT(thrown([&] { loadBytes(filter, c.bytes); }), Catch::Contains(c.message));
    }
    SECTION("a short block left open at the end loads as it was read") {
        core::DataFilterExpression filter;
        auto* table = new FieldTable;
        table->add(1, "a", 4);
        filter.dataProvider = table;
        loadBytes(filter, joinBytes({tagItem(5), tagItem(2, leBytes<int32_t>(1)), tagItem(3, leBytes<int32_t>(18)),
                               element(2, realRecord(2, 2, 1)), element(6, opRecord(3, 5)),
                               element(1, fieldRecord(4, 1))}));
        CHECK(filter.elementCount() == 3);
        CHECK(valueAt(filter, 0)->type == 2);
    }
    SECTION("a block is never stored or loaded by itself") {
        core::DFEConditionBlock block;
        adt::MemoryTaggedWriter w;
        CHECK_THAT(thrown([&] { block.store(w); }), Catch::Contains("false"));
        adt::TaggedBufferReader r(nullptr, 0);
        CHECK_THAT(thrown([&] { block.load(r, false); }), Catch::Contains("false"));
    }
}

TEST_CASE("Duplicate block numbers are renewed on load", "[filter][numbers]") {
    const std::vector<uint8_t> stream = joinBytes({
        tagItem(5),
        tagItem(2, leBytes<int32_t>(700000)),
        tagItem(3, leBytes<int32_t>(9)),
        element(1, fieldRecord(700000, 1)),
        element(6, opRecord(700001, 9)),
        element(2, realRecord(700002, 2, 1)),
    });
    core::DataFilterExpression filter;
    loadBytes(filter, stream);
    adt::SharedPtr<core::DFEConditionBlock> block = dynamic_cast<core::DFEField*>(filter.element(0))->block();
    CHECK(block->id == 700000);
    CHECK(filter.element(0)->id != 700000);
    CHECK(filter.lastId >= 700002);
    core::DataFilterExpression appended;
    loadBytes(appended, stream, true);
    CHECK(dynamic_cast<core::DFEField*>(appended.element(0))->block()->id == 0);
    CHECK(appended.element(0)->id == 700000);
}

TEST_CASE("Blocks and their elements are freed with their filter", "[filter][ownership]") {
    adt::SharedPtr<core::BaseExprElement> kept;
    {
        core::DataFilterExpression filter;
        FilterBuilder b(filter);
        auto block = b.block(1, 9);
        b.field(2, 1, block);
        b.op(3, 9, block);
        auto value = b.number(4, 2, 1, block);
        value->setFormat(new CountedFormat);
        kept = b.op(5, 10, nullptr);
        CHECK(CountedFormat::alive == 1);
    }
    // The block and its elements held each other; the filter broke that.
    CHECK(CountedFormat::alive == 0);
    CHECK(kept->expression() == nullptr);

    SECTION("also after a replacing load and a clear") {
        core::DataFilterExpression filter;
        FilterBuilder b(filter);
        auto block = b.block(1, 9);
        b.field(2, 1, block);
        b.op(3, 9, block);
        b.number(4, 2, 1, block)->setFormat(new CountedFormat);
        const std::vector<uint8_t> bytes = stored(filter);
        block = nullptr;
        loadBytes(filter, bytes);
        CHECK(CountedFormat::alive == 0);
        valueAt(filter, 2)->setFormat(new CountedFormat);
        filter.clear();
        CHECK(CountedFormat::alive == 0);
    }
}
