// The format loader and registry: shared entries, defaults by field type,
// formats read from descriptions, creation by type code and by name, the
// variant format over records, and damaged descriptions.
#include <catch2/catch.hpp>

#include <typeinfo>

#include "core/format_bool_node.h"
#include "core/format_datetime.h"
#include "core/format_default.h"
#include "core/format_interval.h"
#include "core/format_loader.h"
#include "core/format_messages.h"
#include "core/format_number.h"
#include "core/format_variant.h"
#include "core/format_words.h"
#include "format_test_util.h"

using namespace format_test;
using core::BaseFormat;
using core::FormatRegistry;
namespace ft = core::field_type;

namespace {

template <class T>
bool is(const adt::SharedPtr<BaseFormat>& f) {
    return f && typeid(*f) == typeid(T);
}

adt::SharedPtr<BaseFormat> loadWith(int32_t type, adt::MemoryBuffer bytes, int8_t kind) {
    return BaseFormat::load(type, bytes, kind);
}

}  // namespace

TEST_CASE("the registry holds 49 shared formats in their order", "[core][format][loader]") {
    const FormatRegistry& r = FormatRegistry::instance();
    REQUIRE(r.count() == 49);
    const int32_t types[49] = {0,   0,   0,   0,   0,   301, 302, 401, 402,  403,  404, 405, 406,
                               407, 408, 409, 410, 411, 412, 413, 451, 452,  453,  454, 455, 456,
                               457, 458, 459, 501, 502, 503, 504, 505, 506,  507,  508, 509, 510,
                               601, 602, 650, 651, 652, 0,   701, 0,   1001, 1002};
    for (int i = 0; i < 49; ++i) {
        INFO("entry " << i);
        CHECK(r.at(i)->type() == types[i]);
    }
    CHECK(is<core::DefaultFormat>(r.at(0)));
    CHECK(is<core::DefaultIntFormat>(r.at(1)));
    CHECK(is<core::DefaultUnicodeFormat>(r.at(2)));
    CHECK(is<core::DefaultKeyFormat>(r.at(3)));
    CHECK(is<core::VariantFormat>(r.at(4)));
    CHECK(is<core::SpelledNumberFormat>(r.at(42)));
    CHECK(is<core::BoolFormat>(r.at(44)));
    CHECK(is<core::MetatreeNodeFormat>(r.at(46)));
    CHECK_THROWS_WITH(r.at(49), Catch::Contains("validIndex(index)"));
}

TEST_CASE("defaults by field type", "[core][format][loader]") {
    const FormatRegistry& r = FormatRegistry::instance();
    struct Case {
        int8_t kind;
        int position;
    } cases[] = {
        {0, 0},  {3, 0},  {8, 0},  {9, 0},  {12, 0}, {99, 0},  {-5, 0},  {1, 1},  {13, 2},
        {-1, 3}, {6, 3},  {11, 4}, {4, 7},  {5, 29}, {2, 39},  {7, 44},  {10, 46},
    };
    for (const Case& c : cases) {
        INFO("field type " << int(c.kind));
        CHECK(BaseFormat::loadDefault(0, c.kind) == r.at(c.position));
    }
}

TEST_CASE("load returns shared formats for empty descriptions, new ones otherwise", "[core][format][loader]") {
    const FormatRegistry& r = FormatRegistry::instance();
    CHECK(BaseFormat::loadDefault(601, 2) == r.at(39));
    auto scaled = loadWith(601, Description().int32(100, 3).bytes(), 2);
    REQUIRE(is<core::FloatFormat>(scaled));
    CHECK(scaled != r.at(39));
    CHECK(static_cast<core::FloatFormat*>(scaled.get())->scale() == 3);

    CHECK(BaseFormat::loadDefault(999, 4) == r.at(7));
    CHECK(BaseFormat::loadDefault(0, 99) == r.at(0));
    auto unregistered = loadWith(430, Description().flag(52).bytes(), 4);
    REQUIRE(is<core::DateTimeFormat>(unregistered));
    CHECK(unregistered->type() == 430);
    CHECK(unregistered->valueKind() == ft::kDateTime);
    CHECK(BaseFormat::loadDefault(430, 4) == r.at(7));

    auto node = loadWith(1001, Description().flag(1).bytes(), 10);
    REQUIRE(is<core::MetatreeNodeFormat>(node));
    CHECK(node != r.at(47));
    CHECK(BaseFormat::loadDefault(1001, 10) == r.at(47));

    auto months = loadWith(452, Description().flag(65).bytes(), 0);
    CHECK(str(months->formatNumber(45292)) == "январе 2024");
    CHECK(BaseFormat::loadDefault(652, 2) == r.at(43));
    CHECK(BaseFormat::loadDefault(651, 2) == r.at(42));
    CHECK(is<core::SpelledNumberFormat>(loadWith(651, Description().int32(56, 2).bytes(), 2)));
    CHECK(is<core::SpelledFormat>(loadWith(650, Description().flag(59).bytes(), 2)));
    CHECK(is<core::IntervalFormat>(loadWith(509, Description().flag(51).bytes(), 0)));
    CHECK(is<core::FilteredStringFormat>(loadWith(301, Description().text(93, "x").bytes(), 0)));
    auto custom = loadWith(701, Description().text(99, "Истина").bytes(), 7);
    CHECK(str(custom->formatNumber(1)) == "Истина");
    // Each new format sets its own value kind; unknown codes with a
    // description still get the field type's default.
    CHECK(loadWith(601, Description().flag(1).bytes(), 7)->valueKind() == ft::kReal);
    CHECK(loadWith(303, Description().flag(1).bytes(), 1) == r.at(1));
    CHECK(loadWith(0, Description().flag(1).bytes(), 13) == r.at(2));
}

TEST_CASE("creation by type code gives new formats", "[core][format][loader]") {
    const FormatRegistry& r = FormatRegistry::instance();
    auto spelled = BaseFormat::createByType(651, 2);
    REQUIRE(is<core::SpelledFormat>(spelled));
    CHECK(spelled->type() == 651);
    CHECK(is<core::SpelledNumberFormat>(BaseFormat::loadDefault(651, 2)));
    auto date = BaseFormat::createByType(401, 0);
    CHECK(is<core::DateTimeFormat>(date));
    CHECK(date != r.at(7));
    struct Case {
        int32_t type;
        int8_t kind;
        const std::type_info& cls;
        int32_t expectedType;
    } cases[] = {
        {302, 0, typeid(core::FilteredStringFormat), 302}, {455, 0, typeid(core::DateTimeFormat), 455},
        {510, 0, typeid(core::IntervalFormat), 510},       {602, 0, typeid(core::FloatFormat), 602},
        {652, 0, typeid(core::SpelledFormat), 652},        {701, 0, typeid(core::BoolFormat), 701},
        {1002, 0, typeid(core::MetatreeNodeFormat), 1002}, {430, 4, typeid(core::DateTimeFormat), 401},
        {0, 1, typeid(core::DefaultIntFormat), 0},         {0, 2, typeid(core::FloatFormat), 601},
        {0, 5, typeid(core::IntervalFormat), 501},         {0, -1, typeid(core::DefaultKeyFormat), 0},
        {0, 6, typeid(core::DefaultKeyFormat), 0},         {0, 7, typeid(core::BoolFormat), 0},
        {0, 10, typeid(core::MetatreeNodeFormat), 0},      {0, 11, typeid(core::VariantFormat), 0},
        {0, 13, typeid(core::DefaultUnicodeFormat), 0},    {0, 3, typeid(core::DefaultFormat), 0},
        {414, 99, typeid(core::DefaultFormat), 0},
    };
    for (const Case& c : cases) {
        INFO(c.type << " / " << int(c.kind));
        auto f = BaseFormat::createByType(c.type, c.kind);
        REQUIRE(f);
        CHECK(typeid(*f) == c.cls);
        CHECK(f->type() == c.expectedType);
        CHECK(f->refCount() == 1);
    }
}

TEST_CASE("type codes by name", "[core][format][loader]") {
    CHECK(BaseFormat::typeByName("денежный", 0) == 602);
    CHECK(BaseFormat::typeByName("ДЕНЕЖНЫЙ", 2) == 602);
    CHECK(BaseFormat::typeByName("Денежный", 7) == 0);
    CHECK(BaseFormat::typeByName("Число прописью", 0) == 0);
    CHECK(BaseFormat::typeByName("дд.мм.гггг", 4) == 401);
    CHECK(BaseFormat::typeByName("фамилия и.о.", 0) == 1001);
    CHECK(BaseFormat::typeByName("Настраиваемый", 7) == 701);
    CHECK(BaseFormat::typeByName("", 0) == 0);
    CHECK(BaseFormat::typeByName("нет такого", 0) == 0);
}

TEST_CASE("damaged descriptions give the tagged reader's error and no format", "[core][format][loader]") {
    const uint8_t shortInt[] = {100, 2, 3, 0};
    CHECK_THROWS_AS(BaseFormat::load(601, shortInt, sizeof shortInt, 2), adt::TaggedReaderException);
    const uint8_t truncated[] = {61, 10, 'a', 'b'};
    CHECK_THROWS_AS(BaseFormat::load(650, truncated, sizeof truncated, 2), adt::IOException);
    const uint8_t hugeFlag[] = {255, 51, 0xFF, 0xFF, 0xFF, 0x7F};
    CHECK_THROWS_AS(BaseFormat::load(505, hugeFlag, sizeof hugeFlag, 5), adt::IOException);
    const uint8_t headOnly[] = {255, 98};
    CHECK_THROWS_AS(BaseFormat::load(701, headOnly, sizeof headOnly, 7), adt::IOException);
    const uint8_t badPrecision[] = {56, 8, 1, 0, 0, 0, 0, 0, 0, 0};
    CHECK_THROWS_AS(BaseFormat::load(651, badPrecision, sizeof badPrecision, 2), adt::TaggedReaderException);
    // A tag 0 item ends the description; what follows is not read.
    const uint8_t ended[] = {97, 0, 0, 0, 100, 1};
    auto f = BaseFormat::load(601, ended, sizeof ended, 2);
    CHECK(static_cast<core::FloatFormat*>(f.get())->keepTailZero());
}

TEST_CASE("the variant format takes each record's own format", "[core][format][variant]") {
    auto row = makeRow(3);
    core::RecValue& boolean = row->cells[0].recValue;
    boolean.value.kind = core::KindBoolean, boolean.value.isNull = false, boolean.value.number = 1;
    boolean.formatType = 0, boolean.fieldType = ft::kBoolean, boolean.index = 1;
    core::RecValue& text = row->cells[1].recValue;
    text.value.kind = core::KindText, text.value.isNull = false, text.value.text = "строка";
    text.formatType = 0, text.fieldType = ft::kText, text.index = 2;
    core::RecValue& date = row->cells[2].recValue;
    date.value.kind = core::KindDateTime, date.value.isNull = false, date.value.number = 45292;
    date.formatType = 452, date.fieldType = ft::kDateTime, date.index = 3;

    core::VariantFormat f;
    bool isNull = true;
    adt::LongString out;
    f.formatField(row.get(), 0, isNull, out);
    CHECK_FALSE(isNull);
    CHECK(str(out) == "Да");
    bool b = false;
    CHECK(f.booleanValue(b));
    CHECK(b);
    double n = 0;
    CHECK(f.numberValue(n));
    CHECK(n == 1);

    f.formatField(row.get(), 1, isNull, out);
    CHECK(str(out) == "строка");
    CHECK_FALSE(f.booleanValue(b));
    CHECK_FALSE(f.numberValue(n));
    CHECK(n == 1.0);

    f.formatField(row.get(), 2, isNull, out);
    CHECK(str(out) == "январь 2024");
    BaseFormat* inner = f.inner();
    f.formatField(row.get(), 2, isNull, out);
    CHECK(f.inner() == inner);  // the same record keeps its inner format

    // Not available yet: pending, empty text.
    row->cells[1].recPending = true;
    f.formatField(row.get(), 1, isNull, out);
    CHECK(out.IsEmpty());
    CHECK(f.isPending());
    CHECK_FALSE(isNull);
    CHECK(f.selectFormat(row.get(), 2));
    CHECK_FALSE(f.isPending());

    // A null value.
    date.value.isNull = true;
    f.formatField(row.get(), 2, isNull, out);
    CHECK(isNull);
}

TEST_CASE("the variant format works on records only", "[core][format][variant]") {
    core::VariantFormat f;
    const std::string only = core::format_messages::kRecordsOnly;
    core::FormatValue v;
    CHECK(refusal([&] { f.formatText("x"); }) == only);
    CHECK(refusal([&] { f.formatNumber(1); }) == only);
    CHECK(refusal([&] { f.parse("x", v); }) == only);
    CHECK(refusal([&] { f.editTemplate(); }) == only);
    CHECK(refusal([&] { f.inputMask(); }) == only);
    CHECK(refusal([&] { f.increment(1, 0); }) == only);
    CHECK(refusal([&] { f.decrement(1, 0); }) == only);
    auto row = makeRow();
    f.storeText("x", row, 0);
    CHECK(row->writes == 0);
    CHECK(std::string(f.mask()).empty());
    CHECK(f.alignment() == 1);
    CHECK_FALSE(f.isReadOnly());
    CHECK(f.valueKind() == 0);
}
