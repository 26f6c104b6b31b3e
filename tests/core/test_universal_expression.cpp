// Expression elements and universal expressions: their records byte for
// byte, their texts, numbering on load, damaged input and ownership.
#include <catch2/catch.hpp>

#include "core/expr_element.h"
#include "core/universal_expression.h"
#include "core/value_format.h"
#include "expr_test_util.h"
#include "log_capture.h"

using namespace exprtest;

namespace {

template <class T>
adt::SharedPtr<T> make(core::UniversalExpression& expression) {
    adt::SharedPtr<T> element(new T(&expression));
    expression.append(element);
    return element;
}

core::TypedValue value(int32_t kind, double number, const char* text = "") {
    core::TypedValue v;
    v.kind = kind;
    v.isNull = false;
    v.number = number;
    v.text = text;
    return v;
}

// A format that shows numbers as "<n>" and counts its instances.
class MarkFormat : public core::BaseFormat {
public:
    MarkFormat() { ++alive; }
    ~MarkFormat() override { --alive; }
    adt::LongString formatNumber(double v) override {
        adt::StringBuffer b;
        b.Append("<").Append(v).Append(">");
        return adt::LongString(b);
    }
    static inline int alive = 0;
};

// A provider that counts its instances.
class CountedTable : public FieldTable {
public:
    CountedTable() { ++alive; }
    ~CountedTable() override { --alive; }
    static inline int alive = 0;
};

}  // namespace

TEST_CASE("Operation and symbol texts are the table's, blanks included", "[expression]") {
    struct Case {
        uint8_t code;
        const char* text;
        uint8_t precedence;
    };
    const Case cases[] = {
        {0, " + ", 5},        {1, " - ", 5},
        {2, " * ", 6},        {3, " / ", 6},
        {4, " % ", 6},        {5, " < ", 4},
        {6, " <= ", 4},       {7, " > ", 4},
        {8, " >= ", 4},       {9, " = ", 4},
        {10, "И", 2},         {11, "ИЛИ", 1},
        {12, "НЕ", 3},        {13, " <> ", 4},
        {14, " СОД. ", 4},    {15, " НЕ СОД. ", 4},
        {16, " НАЧ.С  ", 4},  {17, " НЕ НАЧ.С  ", 4},
        {18, ">,<", 0},       {19, ">=,<=", 0},
        {20, " ЗАК.НА  ", 4}, {21, " НЕ ЗАК.НА  ", 4},
        {22, "", 0},          {200, "", 0},
        {201, "", 4},         {202, "", 4},
        {203, "", 0},         {255, "", 0},
    };
    core::UniversalExpression expression;
    for (const Case& c : cases) {
        core::OperationExprElement op(&expression);
        op.code = c.code;
        INFO("code " << int(c.code));
        CHECK(str(op.textPresentation()) == c.text);
        CHECK(op.precedence() == c.precedence);
    }
    core::SymbolExprElement symbol;
    const char* symbols[] = {" ( ", " ) ", ", ", ""};
    for (uint8_t s = 0; s < 4; ++s) {
        symbol.symbol = s;
        CHECK(str(symbol.textPresentation()) == symbols[s]);
    }
    CHECK(symbol.precedence() == 0);
}

TEST_CASE("Constants show their values", "[expression][constant]") {
    core::UniversalExpression expression;
    core::ConstantExprElement c(&expression);
    SECTION("a new constant is one null text value and shows NULL") {
        REQUIRE(c.values.count() == 1);
        CHECK(c.values[0].isNull);
        CHECK(c.values[0].kind == core::KindText);
        CHECK(c.type == 3);
        CHECK(c.isNull());
        CHECK(str(c.textPresentation()) == "NULL");
    }
    SECTION("no values shows NULL") {
        c.values.clear();
        CHECK(c.isNull());
        CHECK(str(c.textPresentation()) == "NULL");
    }
    SECTION("a text is trimmed inside quote marks") {
        c.values.clear();
        c.addValue(value(core::KindText, 0, "  Иванов   "));
        CHECK(str(c.textPresentation()) == "' Иванов '");
    }
    SECTION("numbers, with and without a format; a null second value") {
        c.type = 2;
        c.values.clear();
        c.addValue(value(core::KindReal, 5));
        c.addValue(core::TypedValue());
        CHECK_FALSE(c.isNull());
        CHECK(str(c.textPresentation()) == "5, NULL");
        MarkFormat format;
        CHECK(str(c.constantText(&format)) == "<5>, NULL");
        c.values[0].number = 2.5;
        c.type = 1;
        CHECK(str(c.textPresentation()) == "2.5, NULL");
    }
    SECTION("booleans, dates, node ids and other types") {
        c.values.clear();
        c.type = 7;
        c.setBool(true);
        CHECK(str(c.textPresentation()) == "{TRUE}");
        c.setBool(false);
        CHECK(str(c.textPresentation()) == "{FALSE}");
        MarkFormat format;
        CHECK(str(c.constantText(&format)) == "<0>");
        c.type = 10;
        CHECK(str(c.textPresentation()) == "???");
        CHECK(str(c.constantText(&format)) == "<0>");
        c.type = 4;
        c.values[0].number = 45000;
        CHECK(str(c.textPresentation()) == "");
        CHECK(str(c.constantText(&format)) == "<45000>");
        c.addValue(value(core::KindReal, 1));
        c.type = 8;
        CHECK(str(c.textPresentation()) == ", ");
    }
    SECTION("setNull leaves exactly one null value") {
        c.addValue(value(core::KindReal, 1));
        c.setNull();
        REQUIRE(c.values.count() == 1);
        CHECK(c.isNull());
    }
}

TEST_CASE("A field shows its provider's name or ???", "[expression][field]") {
    core::UniversalExpression expression;
    auto field = make<core::FieldExprElement>(expression);
    field->fieldId = 3;
    field->path.add(7);
    CHECK(str(field->textPresentation()) == "???");
    auto* table = new FieldTable;
    expression.dataProvider = table;
    CHECK(str(field->textPresentation()) == "???");
    table->add(3, "Сумма", 2, 601);
    CHECK(str(field->textPresentation()) == "Сумма");
    CHECK(table->lastKind == core::ExprKind::Operand);
    core::UEExprDatasourceField info;
    REQUIRE(field->getFieldInfo(info));
    CHECK(info.id == 300);  // the last entry, not the path's
    CHECK(info.formatType == 601);
    make<core::OperationExprElement>(expression);
    field->textPresentation();
    CHECK(table->lastKind == core::ExprKind::Other);

    LogCapture log;
    core::FieldExprElement loose;
    CHECK_THAT(thrown([&] { loose.textPresentation(); }), Catch::Contains("_expression"));
}

TEST_CASE("Elements are stored as tabled and read back", "[expression][store]") {
    core::UniversalExpression expression;
    SECTION("an empty expression stores nothing; an empty stream still counts as a change") {
        CHECK(stored(expression).empty());
        const int32_t before = expression.changeCount;
        loadBytes(expression, {});
        CHECK(expression.elementCount() == 0);
        CHECK(expression.changeCount == before + 1);
    }
    SECTION("one element of each kind, byte for byte") {
        auto field = make<core::FieldExprElement>(expression);
        field->id = 41;
        field->fieldId = 3;
        field->path.add(7);
        field->path.add(-2);
        field->ownerId = 1.5;
        field->text1 = "Поле";
        auto op = make<core::OperationExprElement>(expression);
        op->id = 42;
        op->code = 16;
        op->modifier = 2;
        op->flag2 = true;
        auto constant = make<core::ConstantExprElement>(expression);
        constant->id = 43;
        constant->values.clear();
        constant->addValue(value(core::KindText, 0, "ab"));
        constant->flag = true;
        auto symbol = make<core::SymbolExprElement>(expression);
        symbol->id = 44;
        symbol->symbol = 2;
        symbol->text = "x";
        symbol->flag2 = true;
        const std::vector<uint8_t> expected = joinBytes({
            element(1, joinBytes({tagItem(1, leBytes<int32_t>(41)), tagItem(2, {0xCF, 0xEE, 0xEB, 0xE5}), tagItem(3),
                            tagItem(12, leBytes<int32_t>(3)), tagItem(14, joinBytes({leBytes<int32_t>(7), leBytes<int32_t>(-2)})),
                            tagItem(32, leBytes(1.5))})),
            element(6, joinBytes({head(42), tagItem(4, leBytes<int32_t>(16)), tagItem(26, leBytes<int32_t>(2)), tagItem(27)})),
            element(2, joinBytes({head(43), tagItem(22), tagItem(21, leBytes<int32_t>(3)), tagItem(7, text("ab"))})),
            element(7, joinBytes({head(44), tagItem(5, leBytes<int32_t>(2)), tagItem(15, text("x")), tagItem(16)})),
        });
        CHECK(stored(expression) == expected);

        core::UniversalExpression copy;
        loadBytes(copy, expected);
        REQUIRE(copy.elementCount() == 4);
        CHECK(stored(copy) == expected);
        auto* f = dynamic_cast<core::FieldExprElement*>(copy.element(0));
        REQUIRE(f);
        CHECK(f->path.count() == 2);
        CHECK(f->ownerId == 1.5);
        CHECK(str(f->text1) == "Поле");
        CHECK(copy.element(3)->expression() == &copy);
        CHECK(copy.lastId >= 44);
    }
    SECTION("constants: no values, whole null, numbers, dates, booleans, other types") {
        auto c = make<core::ConstantExprElement>(expression);
        c->id = 5;
        c->values.clear();
        CHECK(stored(expression) == element(2, joinBytes({head(5), tagItem(21, leBytes<int32_t>(3)), tagItem(20)})));
        c->setNull();
        c->addValue(core::TypedValue());
        CHECK(stored(expression) == element(2, joinBytes({head(5), tagItem(21, leBytes<int32_t>(3)), tagItem(20), tagItem(20)})));
        c->values.clear();
        c->type = 10;
        c->addValue(value(core::KindReal, 12));
        c->addValue(core::TypedValue());  // a null after a value has no item
        CHECK(stored(expression) ==
              element(2, joinBytes({head(5), tagItem(21, leBytes<int32_t>(10)), tagItem(17, leBytes(12.0))})));
        c->values.clear();
        c->type = 4;
        c->addValue(value(core::KindDateTime, 45000.5));
        CHECK(stored(expression) ==
              element(2, joinBytes({head(5), tagItem(21, leBytes<int32_t>(4)), tagItem(18, leBytes(45000.5))})));
        c->type = 7;
        c->values[0].number = 5;
        CHECK(stored(expression) == element(2, joinBytes({head(5), tagItem(21, leBytes<int32_t>(7)), tagItem(19, {1})})));
        c->type = 9;
        CHECK(stored(expression) == element(2, joinBytes({head(5), tagItem(21, leBytes<int32_t>(9))})));
        c->type = -1;
        CHECK(stored(expression) == element(2, joinBytes({head(5), tagItem(21, leBytes<int32_t>(-1))})));

        core::UniversalExpression back;
        loadBytes(back, stored(expression));
        CHECK(dynamic_cast<core::ConstantExprElement*>(back.element(0))->type == -1);
    }
    SECTION("read values get their kinds") {
        loadBytes(expression, element(2, joinBytes({head(5), tagItem(21, leBytes<int32_t>(2)), tagItem(7, text("t")),
                                              tagItem(17, leBytes(1.5)), tagItem(18, leBytes(2.5)), tagItem(19, {7}),
                                              tagItem(19, {0}), tagItem(20), tagItem(99, {1, 2})})));
        auto* c = dynamic_cast<core::ConstantExprElement*>(expression.element(0));
        REQUIRE(c);
        REQUIRE(c->values.count() == 6);
        const int32_t kinds[] = {core::KindText,    core::KindReal,    core::KindDateTime,
                                 core::KindBoolean, core::KindBoolean, core::KindNone};
        for (int i = 0; i < 6; ++i) CHECK(c->values[i].kind == kinds[i]);
        CHECK(str(c->values[0].text) == "t");
        CHECK(c->values[2].number == 2.5);
        CHECK(c->values[3].number == 1);
        CHECK(c->values[4].number == 0);
        CHECK_FALSE(c->values[4].isNull);
        CHECK(c->values[5].isNull);
    }
    SECTION("a character outside Windows-1251 is lost in a round trip") {
        auto symbol = make<core::SymbolExprElement>(expression);
        symbol->text = "Звезда ★";
        core::UniversalExpression back;
        loadBytes(back, stored(expression));
        CHECK(str(dynamic_cast<core::SymbolExprElement*>(back.element(0))->text) == "Звезда ?");
    }
    SECTION("an element not in an expression is not numbered") {
        core::OperationExprElement loose;
        adt::MemoryTaggedWriter w;
        loose.store(w);
        CHECK(loose.id == 0);
        std::vector<uint8_t> bytes(w.Data(), w.Data() + w.Size());
        CHECK(bytes == joinBytes({head(0), tagItem(4, leBytes<int32_t>(9))}));
        auto owned = make<core::OperationExprElement>(expression);
        stored(expression);
        CHECK(owned->id == core::lastElementNumber());
    }
}

TEST_CASE("Loading renumbers repeated element numbers", "[expression][numbers]") {
    const std::vector<uint8_t> stream = joinBytes({
        element(6, joinBytes({head(500000), tagItem(4, leBytes<int32_t>(10))})),
        element(6, joinBytes({head(500000), tagItem(4, leBytes<int32_t>(11))})),
        element(7, joinBytes({tagItem(2), tagItem(5, leBytes<int32_t>(0))})),  // no number at all
    });
    core::UniversalExpression expression;
    const int32_t changes = expression.changeCount;
    loadBytes(expression, stream);
    REQUIRE(expression.elementCount() == 3);
    CHECK(expression.element(0)->id == 500000);
    const int32_t second = expression.element(1)->id;
    const int32_t third = expression.element(2)->id;
    CHECK(second != 500000);
    CHECK(third != 0);
    CHECK(second != third);
    CHECK(expression.lastId == std::max({500000, second, third}));
    CHECK(expression.changeCount == changes + 1);

    SECTION("appending keeps the numbers as read") {
        loadBytes(expression, stream, true);
        REQUIRE(expression.elementCount() == 6);
        CHECK(expression.element(3)->id == 500000);
        CHECK(expression.element(4)->id == 500000);
    }
    SECTION("clear resets lastId and counts a change") {
        expression.clear();
        CHECK(expression.elementCount() == 0);
        CHECK(expression.lastId == 0);
        CHECK(expression.changeCount == changes + 2);
    }
    SECTION("a new expression takes the next number") {
        const int32_t last = core::lastElementNumber();
        core::UniversalExpression next;
        CHECK(next.lastId == last + 1);
        CHECK(core::lastElementNumber() == last + 1);
    }
}

TEST_CASE("Damaged expressions give errors that name the fault", "[expression][damaged]") {
    LogCapture log;
    core::UniversalExpression expression;
    SECTION("an unknown kind keeps the elements read before it") {
        const std::vector<uint8_t> stream =
            joinBytes({element(6, head(1)), element(5, head(2)), element(6, head(3))});
        const int32_t changes = expression.changeCount;
        CHECK(thrown([&] { loadBytes(expression, stream); }) == "Неизвестный тип элемента выражения [5]");
        CHECK(expression.elementCount() == 1);
        CHECK(expression.changeCount == changes);
        CHECK(thrown([] { core::UniversalExpression::createElement(11, nullptr); }) ==
              "Неизвестный тип элемента выражения [11]");
    }
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    const Case cases[] = {
        {"kind of 2 bytes", joinBytes({tagItem(1, {6, 0}), tagItem(202, head(1))}), "Invalid tag size"},
        {"path not a multiple of 4", element(1, joinBytes({head(1), tagItem(14, {1, 2, 3, 4, 5})})),
         "cnt*sizeof(adt::int32) == size"},
        {"kind without its record", tagItem(1, leBytes<int32_t>(6)), "Tag stream unexpected eof"},
        {"record cut short", joinBytes({tagItem(1, leBytes<int32_t>(6)), std::vector<uint8_t>{202, 20, 1, 4}}),
         "Tag stream unexpected eof"},
        {"nested item cut short", element(6, std::vector<uint8_t>{4, 4, 1}), "Tag stream unexpected eof"},
        {"huge record",
         joinBytes({tagItem(1, leBytes<int32_t>(2)), std::vector<uint8_t>{255, 202, 0xF0, 0xFF, 0xFF, 0x7F}}),
         "Tag stream unexpected eof"},
        {"huge path", element(1, joinBytes({head(1), std::vector<uint8_t>{255, 14, 0xF0, 0xFF, 0xFF, 0x7F}})),
         "Tag stream unexpected eof"},
        {"operation of 8 bytes", element(6, joinBytes({head(1), tagItem(4, leBytes<int64_t>(9))})), "Invalid tag size"},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        CHECK_THAT(thrown([&] { loadBytes(expression, c.bytes); }), Catch::Contains(c.message));
    }
}

TEST_CASE("Elements do not keep their expression alive", "[expression][ownership]") {
    adt::SharedPtr<core::BaseExprElement> kept;
    {
        adt::SharedPtr<core::UniversalExpression> expression(new core::UniversalExpression);
        expression->dataProvider = new CountedTable;
        auto field = make<core::FieldExprElement>(*expression);
        kept = field;
        CHECK(kept->expression() == expression.get());
        CHECK(CountedTable::alive == 1);
    }
    // The expression went with its last holder; the element kept elsewhere
    // is unlinked, not dangling.
    CHECK(CountedTable::alive == 0);
    CHECK(kept->expression() == nullptr);
    LogCapture log;
    CHECK_THAT(thrown([&] { kept->textPresentation(); }), Catch::Contains("_expression"));

    SECTION("an element moved to another expression stays linked to it") {
        core::UniversalExpression second;
        {
            core::UniversalExpression first;
            first.append(kept);
            second.append(kept);
        }
        CHECK(kept->expression() == &second);
    }
}
