// Filter editor rows: the comparison check, the texts, kinds and grouping
// strengths, and how a row writes its element.
#include <catch2/catch.hpp>

#include "core/data_filter_expression.h"
#include "core/filter_editor_row.h"
#include "expr_test_util.h"
#include "log_capture.h"

using namespace exprtest;

namespace {

// One condition block: field, comparison, value; or a range of value,
// comparison, field, comparison, value.
struct Condition {
    explicit Condition(uint8_t operation) {
        block = adt::SharedPtr<core::DFEConditionBlock>(new core::DFEConditionBlock(&filter));
        block->operation = operation;
    }
    template <class T>
    adt::SharedPtr<T> add() {
        adt::SharedPtr<T> e(new T(&filter));
        block->elements.add(e);
        e->setBlock(block);
        filter.append(e);
        return e;
    }
    adt::SharedPtr<core::DFEOperation> op(uint8_t code) {
        auto o = add<core::DFEOperation>();
        o->code = code;
        return o;
    }

    core::DataFilterExpression filter;
    adt::SharedPtr<core::DFEConditionBlock> block;
};

void setValues(core::DFEValue& v, int count) {
    v.values.clear();
    v.type = 2;
    for (int i = 0; i < count; ++i) {
        core::TypedValue& tv = v.values.add();
        tv.kind = core::KindReal;
        tv.isNull = false;
        tv.number = i + 1;
    }
}

}  // namespace

TEST_CASE("A comparison row checks its value", "[filter_row][check]") {
    struct Case {
        uint8_t code;
        int values;  // 0: a null value
        bool error;
    };
    const Case cases[] = {
        {9, 0, false}, {13, 0, false}, {5, 0, true},   {14, 0, true}, {9, 1, false},
        {5, 1, false}, {9, 3, false},  {13, 3, false}, {8, 3, true},  {5, 2, true},
        {6, 2, true},  {7, 2, true},   {14, 2, false},
    };
    for (const Case& c : cases) {
        INFO("code " << int(c.code) << ", values " << c.values);
        Condition cond(c.code);
        cond.add<core::DFEField>();
        auto op = cond.op(c.code);
        auto value = cond.add<core::DFEValue>();
        if (c.values)
            setValues(*value, c.values);
        else
            value->setNull();
        core::DFRVCompare row;
        row.setElement(op);
        row.error = !c.error;
        row.checkError();
        CHECK(row.error == c.error);
    }
}

TEST_CASE("In a range the second comparison checks the second value", "[filter_row][range]") {
    for (uint8_t range : {uint8_t(18), uint8_t(19)}) {
        INFO("range " << int(range));
        Condition cond(range);
        auto low = cond.add<core::DFEValue>();
        auto first = cond.op(range == 19 ? 8 : 7);
        cond.add<core::DFEField>();
        auto second = cond.op(range == 19 ? 6 : 5);
        auto high = cond.add<core::DFEValue>();
        setValues(*low, 1);
        high->setNull();
        core::DFRVCompare firstRow, secondRow;
        firstRow.setElement(first);
        secondRow.setElement(second);
        firstRow.checkError();
        secondRow.checkError();
        CHECK_FALSE(firstRow.error);
        CHECK(secondRow.error);
        // The row of the first value shows 7 and 8 as 5 and 6.
        CHECK(str(firstRow.text()) == (range == 19 ? " <= " : " < "));
        CHECK(str(secondRow.text()) == (range == 19 ? " <= " : " < "));
    }
    SECTION("outside a range the comparison shows its own code") {
        Condition cond(8);
        cond.add<core::DFEField>();
        auto op = cond.op(8);
        cond.add<core::DFEValue>();
        core::DFRVCompare row;
        row.setElement(op);
        CHECK(str(row.text()) == " >= ");
        op->reversed = true;
        CHECK(str(row.text()) == " <= ");
    }
}

TEST_CASE("A comparison row needs a filter operation and a value element", "[filter_row][check]") {
    LogCapture log;
    Condition cond(9);
    auto field = cond.add<core::DFEField>();
    auto op = cond.op(9);
    auto symbol = adt::SharedPtr<core::BaseExprElement>(new core::DFESymbol(&cond.filter));
    core::DFRVCompare row;
    CHECK_THAT(thrown([&] { row.setElement(field); }), Catch::Contains("_ptr"));
    SECTION("a value slot holding no value leaves nothing to check") {
        cond.block->elements.add(symbol);
        row.setElement(op);
        row.error = true;
        row.checkError();
        CHECK_FALSE(row.error);
    }
    SECTION("an operation outside a block fails the block check") {
        row.setElement(adt::SharedPtr<core::BaseExprElement>(new core::DFEOperation(&cond.filter)));
        CHECK_THAT(thrown([&] { row.checkError(); }), Catch::Contains("block"));
    }
}

TEST_CASE("Rows rank, show and write their elements", "[filter_row]") {
    Condition cond(9);
    auto field = cond.add<core::DFEField>();
    auto op = cond.op(9);
    auto value = cond.add<core::DFEValue>();
    setValues(*value, 2);

    SECTION("operator rows rank by their code, И above its element's rank") {
        struct Case {
            uint8_t code;
            uint8_t precedence;
        };
        const Case cases[] = {{0, 5},   {1, 5},  {10, 5}, {2, 6},  {4, 6},  {11, 1},
                              {12, 3},  {5, 4},  {13, 4}, {17, 4}, {20, 4}, {201, 4},
                              {202, 4}, {18, 0}, {19, 0}, {22, 0}, {255, 0}};
        core::DFRVOperator row;
        auto connective = adt::SharedPtr<core::DFEOperation>(new core::DFEOperation(&cond.filter));
        row.setElement(connective);
        for (const Case& c : cases) {
            connective->code = c.code;
            INFO("code " << int(c.code));
            CHECK(row.precedence() == c.precedence);
        }
        connective->code = 10;
        CHECK(connective->precedence() == 2);
        CHECK(str(row.text()) == "И");
        connective->code = 11;
        CHECK(str(row.text()) == "ИЛИ");
        connective->code = 40;
        CHECK(str(row.text()) == "");
    }
    SECTION("condition rows rank 4, symbol rows 0") {
        core::DFRVField f;
        core::DFRVCompare c;
        core::DFRVValue v;
        core::DFRVConditionItem item;
        core::DFRVBeginBlock begin;
        core::DFRVEndBlock end;
        core::DFRVEmptyItem empty;
        core::DFRVSymbol symbol;
        for (core::ExpEditorItem* row :
             std::initializer_list<core::ExpEditorItem*>{&f, &c, &v, &item, &begin, &end, &empty})
            CHECK(row->precedence() == 4);
        CHECK(symbol.precedence() == 0);
    }
    SECTION("a value row shows its value with the value's format") {
        core::DFRVValue row;
        row.setElement(value);
        CHECK(str(row.text()) == "1, 2");
        CHECK(row.kind() == 2);
    }
    SECTION("a row without an element is a symbol and writes nothing") {
        core::DFRVField row;
        CHECK(row.kind() == 7);
        adt::MemoryTaggedWriter w;
        row.store(w);
        CHECK(w.IsEmpty());
    }
    SECTION("a row writes its element marked with item 22") {
        core::DFRVField row;
        row.setElement(field);
        field->id = 77;
        CHECK_FALSE(field->flag);
        adt::MemoryTaggedWriter w;
        row.store(w);
        CHECK(field->flag);
        std::vector<uint8_t> bytes(w.Data(), w.Data() + w.Size());
        CHECK(bytes == joinBytes({head(77), tagItem(22), tagItem(12, leBytes<int32_t>(0)), tagItem(14)}));
        CHECK(row.kind() == 1);
    }
    SECTION("a comparison row joins its operation's block") {
        core::DFRVCompare row;
        row.setElement(op);
        CHECK(row.block() == cond.block);
        CHECK(row.conditionBlock() == cond.block);
        CHECK(row.operation() == op);
        CHECK(row.kind() == 6);
    }
}
