// The value format base and the default formats: field texts by value kind,
// parsing and storing typed text, the shared rounding rule, refusals kept
// as errors, and the script object's reference.
#include <catch2/catch.hpp>

#include <cmath>

#include "core/format_default.h"
#include "core/format_messages.h"
#include "format_test_util.h"

using namespace format_test;
using core::FormatValue;
namespace ft = core::field_type;

namespace {

const char* const kMismatch = core::format_messages::kTypeMismatch;

// A base format of a chosen value kind.
class KindFormat : public core::BaseFormat {
public:
    explicit KindFormat(int8_t kind) : BaseFormat(0, kind) {}
};

}  // namespace

TEST_CASE("roundTo rounds half away from zero with the 0.4999999 tolerance", "[core][format]") {
    struct Case {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {2.5, 0, 3},        {-2.5, 0, -3},        {0.4999999, 0, 1},   {0.4999998, 0, 0},
        {1.005, 2, 1.01},   {-1.005, 2, -1.01},   {1234.5678, 2, 1234.57},
        {1250, -2, 1300},   {-1249, -2, -1200},   {0.001, 2, 0},       {1e300, 5, 1e300},
    };
    for (const Case& c : cases) {
        INFO(c.value << " to " << c.decimals);
        CHECK(core::roundTo(c.value, c.decimals) == Approx(c.expected).epsilon(1e-15));
    }
    CHECK(std::signbit(core::roundTo(-0.001, 2)));  // zero keeps the sign of the input
    CHECK(std::isnan(core::roundTo(NAN, 2)));
    CHECK(std::isinf(core::roundTo(INFINITY, 2)));
    CHECK(core::roundTo(1.5, INT32_MIN) == 0);
    CHECK(core::roundTo(1.5, INT32_MAX) == 1.5);
}

TEST_CASE("integer fields: digits first, letters are empty, too large is refused", "[core][format]") {
    auto locale = GENERATE(as<std::string>{}, "C", "ru_RU.UTF-8");
    NumericLocale guard(locale);
    core::DefaultIntFormat f;
    auto row = makeRow();
    f.storeText("12abc", row, 0);
    CHECK_FALSE(row->isNull(0));
    CHECK(row->getInt(0) == 12);
    f.storeText("abc", row, 0);
    CHECK(row->isNull(0));
    f.storeText(" -2147483648", row, 1);
    CHECK(row->getInt(1) == INT32_MIN);
    CHECK(refusal([&] { f.storeText("99999999999", row, 0); }) == kMismatch);
    CHECK(refusal([&] { f.storeText("2147483648", row, 0); }) == kMismatch);
    CHECK(refusal([&] { f.storeText("-99999999999999999999999", row, 0); }) == kMismatch);

    CHECK(str(f.formatNumber(2.5)) == "3");
    CHECK(str(f.formatNumber(-2.5)) == "-3");
    CHECK(str(f.formatNumber(7)) == "7");
    CHECK(f.alignment() == 2);

    adt::LongString text("42 штуки");
    f.normalize(text);
    CHECK(str(text) == "42");
    text = "нет числа";
    f.normalize(text);
    CHECK(str(text) == "0");
}

TEST_CASE("number kinds read with the C locale's point", "[core][format]") {
    auto locale = GENERATE(as<std::string>{}, "C", "ru_RU.UTF-8");
    NumericLocale guard(locale);
    KindFormat f(ft::kReal);
    auto row = makeRow();
    f.storeText("1.5", row, 0);
    CHECK(row->getDouble(0) == 1.5);
    f.storeText("0", row, 1);
    CHECK_FALSE(row->isNull(1));
    CHECK(row->getDouble(1) == 0);
    f.storeText("x", row, 1);
    CHECK(row->isNull(1));
    CHECK(refusal([&] { f.storeText("1e999", row, 0); }) == kMismatch);
    CHECK(refusal([&] { f.storeText("nan", row, 0); }) == kMismatch);

    FormatValue v;
    f.parse("2,5", v);  // the comma is not this format's separator: reading stops there
    CHECK(v.kind == FormatValue::Real);
    CHECK(v.realValue == 2);
    CHECK(str(f.formatNumber(0.1)) == "0.1");
}

TEST_CASE("the base shows fields by their value kind", "[core][format]") {
    auto row = makeRow(6);
    auto& c = row->cells;
    c[0].type = ft::kInteger, c[0].null = false, c[0].intValue = 17;
    c[1].type = ft::kText, c[1].null = false, c[1].text = "текст";
    c[2].type = ft::kBoolean, c[2].null = false, c[2].boolValue = true;
    c[3].type = ft::kReal, c[3].null = false, c[3].realValue = 2.25;
    c[4].type = ft::kBlob, c[4].null = false;
    // c[5] stays null.
    struct Case {
        int8_t kind;
        int field;
        const char* text;
    } cases[] = {
        {ft::kInteger, 0, "17"}, {ft::kText, 1, "текст"}, {ft::kUnicodeText, 1, "текст"}, {ft::kBoolean, 2, "1"},
        {ft::kReal, 3, "2.25"},  {ft::kBlob, 4, ""},      {ft::kNone, 3, ""},              {99, 3, ""},
    };
    for (const Case& k : cases) {
        KindFormat f(k.kind);
        bool isNull = true;
        adt::LongString text("было");
        f.formatField(row.get(), k.field, isNull, text);
        INFO("kind " << int(k.kind));
        CHECK_FALSE(isNull);
        CHECK(str(text) == k.text);
    }
    KindFormat variant(ft::kVariant);
    bool isNull = true;
    adt::LongString kept("как было");
    variant.formatField(row.get(), 3, isNull, kept);
    CHECK(str(kept) == "как было");

    KindFormat real(ft::kReal);
    adt::LongString text("было");
    real.formatField(row.get(), 5, isNull, text);
    CHECK(isNull);
    CHECK(text.IsEmpty());
    real.formatField(nullptr, 0, isNull, text);
    CHECK(isNull);
}

TEST_CASE("an empty text is null through the base, an empty string through the Unicode format",
          "[core][format]") {
    auto row = makeRow();
    KindFormat text(ft::kText);
    text.storeText("", row, 0);
    CHECK(row->isNull(0));
    core::DefaultUnicodeFormat unicode;
    unicode.storeText("", row, 1);
    CHECK_FALSE(row->isNull(1));
    CHECK(row->getString(1).IsEmpty());
    FormatValue v;
    unicode.parse("", v);
    CHECK(v.kind == FormatValue::Text);
    text.parse("", v);
    CHECK(v.kind == FormatValue::Empty);
    // Kinds without text input write nothing.
    KindFormat blob(ft::kBlob);
    int before = row->writes;
    blob.storeText("data", row, 2);
    CHECK(row->writes == before);
    blob.parse("data", v);
    CHECK(v.kind == FormatValue::Invalid);
}

TEST_CASE("key fields are shown and typed as numbers", "[core][format]") {
    auto locale = GENERATE(as<std::string>{}, "C", "ru_RU.UTF-8");
    NumericLocale guard(locale);
    core::DefaultKeyFormat f;
    auto row = makeRow();
    row->cells[0].type = ft::kKeyReal, row->cells[0].null = false, row->cells[0].realValue = 1234567.5;
    bool isNull;
    adt::LongString text;
    f.formatField(row.get(), 0, isNull, text);
    CHECK(str(text) == "1234567.5");
    f.storeText("42.25", row, 1);
    CHECK(row->getDouble(1) == 42.25);
    f.storeText("", row, 1);
    CHECK(row->isNull(1));
    f.storeText("ключ", row, 1);
    CHECK(row->isNull(1));
    CHECK(refusal([&] { f.storeText("inf", row, 1); }) == kMismatch);
}

TEST_CASE("filtered strings keep their description and store text as typed", "[core][format]") {
    auto d = Description().text(93, "первый").text(92, "второй").int32(94, 7).flag(50).bytes();
    core::FilteredStringFormat f(302, d.Data(), d.Size());
    CHECK(f.type() == 302);
    CHECK(f.valueKind() == ft::kText);
    CHECK(str(f.firstText()) == "первый");
    CHECK(str(f.secondText()) == "второй");
    CHECK(f.option() == 7);
    auto row = makeRow();
    f.storeText("", row, 0);
    CHECK_FALSE(row->isNull(0));
    auto bad = Description().int32(93, 1).raw(94, "\1\2", 2).bytes();
    CHECK_THROWS_AS(core::FilteredStringFormat(301, bad.Data(), bad.Size()), adt::TaggedReaderException);
}

TEST_CASE("tryParse and tryStoreText keep refusals as errors", "[core][format]") {
    core::DefaultIntFormat f;
    auto row = makeRow();
    core::Error error;
    CHECK(f.tryStoreText("5", row, 0, error));
    CHECK(error.isEmpty());
    CHECK_FALSE(f.tryStoreText("99999999999", row, 0, error));
    CHECK(str(error.message) == kMismatch);
    CHECK(error.details.IsEmpty());

    // A detailed refusal: its first and second detail texts, a line apart.
    class Detailed : public core::BaseFormat {
    public:
        void parse(const adt::LongString& text, FormatValue&) override {
            if (text == "2") throw adt::DetailedException("message", "", "second");
            throw adt::DetailedException("message", "first", "second");
        }
    } detailed;
    FormatValue v;
    CHECK_FALSE(detailed.tryParse("1", v, error));
    CHECK(str(error.message) == "message");
    CHECK(str(error.details) == "first\nsecond");
    CHECK_FALSE(detailed.tryParse("2", v, error));
    CHECK(str(error.details) == "second");

    // Other exceptions are not refusals.
    class Broken : public core::BaseFormat {
    public:
        void parse(const adt::LongString&, FormatValue&) override { throw std::runtime_error("bug"); }
    } broken;
    CHECK_THROWS_AS(broken.tryParse("1", v, error), std::runtime_error);
}

TEST_CASE("a script object holds one reference to its format until it is finalised", "[core][format]") {
    struct Handle : core::FormatScriptHandle {
        void forgetNative() override { ++forgotten; }
        int forgotten = 0;
    } handle;
    adt::SharedPtr<core::BaseFormat> f(new core::DefaultFormat());
    f->onScriptObjectCreated(&handle);
    CHECK(f->refCount() == 2);
    CHECK(f->scriptObject() == &handle);
    f->onScriptObjectFinalized();
    CHECK(f->refCount() == 1);
    CHECK(f->scriptObject() == nullptr);

    f->onScriptObjectCreated(&handle);
    CHECK(f->releaseOwner() == &handle);
    CHECK(handle.forgotten == 1);
    CHECK(f->refCount() == 1);
    CHECK(f->releaseOwner() == nullptr);
    // A finalisation after the release changes nothing.
    f->onScriptObjectFinalized();
    CHECK(f->refCount() == 1);
}

TEST_CASE("a missing row in storeText fails the pointer check", "[core][format]") {
    core::DefaultFormat f;
    CHECK_THROWS_WITH(f.storeText("x", adt::SharedPtr<core::FieldRow>(), 0), Catch::Contains("_ptr"));
}
