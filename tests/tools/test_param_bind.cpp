// Parameter binds: what the tagged form gives, the items a kind ignores,
// damaged streams, and the assignment of an open form's parameters.
#include <catch2/catch.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "adt/adt_tagged.h"
#include "log_capture.h"
#include "tools/not_implemented.h"
#include "tools/param_bind.h"
#include "test_helpers.h"

namespace {

// The three items that begin a bind.
std::vector<uint8_t> bind(int32_t kind, int32_t parameterId, int32_t dataType = 1) {
    return joinBytes({tagItem(1, leBytes(kind)), tagItem(2, leBytes(parameterId)), tagItem(3, leBytes(dataType))});
}

void load(tools::ParameterBinds& binds, const std::vector<uint8_t>& bytes) {
    adt::TaggedBufferReader reader(bytes.data(), uint32_t(bytes.size()));
    binds.load(reader);
}

std::string thrown(const std::vector<uint8_t>& bytes, tools::ParameterBinds& binds) {
    try {
        load(binds, bytes);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

dm::DatamodelParameter parameter(int32_t id, double number) {
    dm::DatamodelParameter p;
    p.id = id;
    p.fieldType = 2;
    p.extraValue = id * 10;
    p.relativeDate = 4;
    core::TypedValue& v = p.values.add();
    v.kind = core::KindReal;
    v.isNull = false;
    v.number = number;
    return p;
}

}  // namespace

TEST_CASE("A constant bind reads its values in order", "[param_bind]") {
    tools::ParameterBinds binds;
    load(binds, joinBytes({bind(0, 17, 2), tagItem(10, leBytes<int32_t>(3)), tagItem(10, leBytes<int32_t>(-4)),
                     tagItem(10, leBytes<int32_t>(5)), tagItem(24, leBytes<int32_t>(30)), tagItem(26), tagItem(28, leBytes<int32_t>(9)),
                     tagItem(4), tagItem(6), tagItem(99, {1})}));
    REQUIRE(binds.count() == 1);
    const tools::ParameterBind& b = binds[0];
    CHECK(b.kind == 0);
    CHECK(b.parameterId == 17);
    CHECK(b.dataType == 2);
    REQUIRE(b.values.count() == 3);
    const double numbers[] = {3, -4, 5};
    for (int i = 0; i < 3; ++i) {
        CHECK(b.values[i].kind == core::KindInteger);
        CHECK_FALSE(b.values[i].isNull);
        CHECK(b.values[i].number == numbers[i]);
    }
    CHECK(b.valueType == 1);
    CHECK(b.relativeDate == 0);  // 30 is no relative date code
    CHECK(b.constantFlag);
    CHECK(b.constantExtra == 9);
    CHECK(b.tag4Flag);
    CHECK_FALSE(b.tag5Flag);
    CHECK(b.tag6Flag);
    CHECK(b.initialFlag);

    SECTION("each value item has its kind and sets the value type") {
        tools::ParameterBinds more;
        load(more, joinBytes({bind(0, 1), tagItem(11, leBytes(2.5)), tagItem(12, {'a', 'b'}), tagItem(14), tagItem(13, leBytes(45000.5)),
                        tagItem(24, leBytes<int32_t>(24)), tagItem(25), tagItem(5)}));
        const tools::ParameterBind& m = more[0];
        REQUIRE(m.values.count() == 4);
        CHECK(m.values[0].kind == core::KindReal);
        CHECK(m.values[1].kind == core::KindText);
        CHECK(std::string(m.values[1].text.c_str()) == "ab");
        CHECK(m.values[2].isNull);
        CHECK(m.values[3].kind == core::KindDateTime);
        CHECK(m.values[3].number == 45000.5);
        CHECK(m.valueType == 4);  // the last value item decides
        CHECK(m.relativeDate == 24);
        CHECK(m.tag4Flag);
        CHECK(m.tag5Flag);
    }
}

TEST_CASE("Kinds and data types are kept within their ranges", "[param_bind]") {
    struct Case {
        int32_t kind;
        int32_t dataType;
        uint8_t expectKind;
        uint8_t expectType;
    };
    const Case cases[] = {{0, -1, 0, 255}, {3, 14, 3, 14}, {7, 15, 255, 0}, {-1, -2, 255, 0}, {2, 0, 2, 0}};
    for (const Case& c : cases) {
        tools::ParameterBinds binds;
        load(binds, bind(c.kind, 1, c.dataType));
        INFO("kind " << c.kind << ", data type " << c.dataType);
        CHECK(binds[0].kind == c.expectKind);
        CHECK(binds[0].dataType == c.expectType);
    }
    SECTION("a bind of kind 7 skips the constant items") {
        tools::ParameterBinds binds;
        load(binds,
             joinBytes({bind(7, 1), tagItem(10, leBytes<int32_t>(3)), tagItem(10, {1, 2})}));  // the second is skipped unread
        CHECK(binds[0].values.isEmpty());
    }
}

TEST_CASE("A field bind ignores the constant items", "[param_bind]") {
    tools::ParameterBinds binds;
    load(binds,
         joinBytes({bind(2, 5), tagItem(21, leBytes<int32_t>(-1)), tagItem(22, leBytes<int32_t>(8)), tagItem(23, leBytes<int32_t>(6)),
              tagItem(10, leBytes<int32_t>(1)), tagItem(11, leBytes(1.0)), tagItem(12, {'x'}), tagItem(13, leBytes(1.0)), tagItem(14),
              tagItem(24, leBytes<int32_t>(3)), tagItem(26), tagItem(28, leBytes<int32_t>(4)), tagItem(27, leBytes<int32_t>(2)),
              bind(3, 6), tagItem(27, leBytes<int32_t>(11)), tagItem(21, leBytes<int32_t>(1))}));
    REQUIRE(binds.count() == 2);
    const tools::ParameterBind& f = binds[0];
    CHECK(f.sourceDatasourceId == -1);
    CHECK(f.sourceFieldId == 8);
    CHECK(f.kind2Value == 6);
    CHECK(f.values.isEmpty());
    CHECK(f.valueType == 0);
    CHECK(f.relativeDate == 0);
    CHECK_FALSE(f.constantFlag);
    CHECK(f.constantExtra == 0);
    CHECK(f.kind3Value == 0);
    CHECK(binds[1].kind3Value == 11);
    CHECK(binds[1].sourceDatasourceId == 0);
}

TEST_CASE("Damaged binds raise errors", "[param_bind][damaged]") {
    LogCapture log;
    SECTION("an item before the first bind appends nothing") {
        tools::ParameterBinds binds;
        CHECK_THAT(thrown(joinBytes({tagItem(10, leBytes<int32_t>(1)), bind(0, 1)}), binds), Catch::Contains("bind"));
        CHECK(binds.isEmpty());
        // Unknown items before the first bind are skipped.
        load(binds, joinBytes({tagItem(99, {1}), bind(0, 1)}));
        CHECK(binds.count() == 1);
    }
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    const Case cases[] = {
        {"tag 1 not followed by tag 2", joinBytes({tagItem(1, leBytes<int32_t>(0)), tagItem(3, leBytes<int32_t>(1))}),
         "Invalid tag"},
        {"a kind of 2 bytes", joinBytes({tagItem(1, {0, 0}), tagItem(2, leBytes<int32_t>(1))}), "Invalid tag size"},
        {"no data type", joinBytes({tagItem(1, leBytes<int32_t>(0)), tagItem(2, leBytes<int32_t>(1))}),
         "Tag stream unexpected eof"},
        {"a source without its field", joinBytes({bind(2, 1), tagItem(21, leBytes<int32_t>(1)), tagItem(23, leBytes<int32_t>(1))}),
         "Invalid tag"},
        {"an integer of 8 bytes", joinBytes({bind(0, 1), tagItem(10, leBytes<int64_t>(1))}), "Invalid tag size"},
        {"a text cut short", joinBytes({bind(0, 1), std::vector<uint8_t>{12, 9, 'a'}}),
         "Tag stream unexpected eof"},
        {"a huge text", joinBytes({bind(0, 1), std::vector<uint8_t>{255, 12, 0xF0, 0xFF, 0xFF, 0x7F}}),
         "Tag stream unexpected eof"},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        tools::ParameterBinds binds;
        CHECK_THAT(thrown(c.bytes, binds), Catch::Contains(c.message));
    }
}

TEST_CASE("An open form's parameters are assigned to the binds", "[param_bind][assign]") {
    adt::Array<dm::DatamodelParameter> parameters;
    parameters.add(parameter(11, 1.5));
    parameters.add(parameter(12, 2.5));
    SECTION("as many binds: replaced in place by parameter id") {
        tools::ParameterBinds binds;
        load(binds, joinBytes({bind(2, 12), tagItem(21, leBytes<int32_t>(3)), tagItem(22, leBytes<int32_t>(4)), bind(0, 11),
                         tagItem(12, {'x'})}));
        binds.assignParameters(parameters);
        REQUIRE(binds.count() == 2);
        CHECK(binds[0].parameterId == 12);
        CHECK(binds[0].kind == 0);
        REQUIRE(binds[0].values.count() == 1);
        CHECK(binds[0].values[0].number == 2.5);
        CHECK(binds[0].valueType == 2);
        CHECK(binds[0].constantExtra == 120);
        CHECK(binds[0].relativeDate == 4);
        CHECK(binds[0].sourceDatasourceId == 3);  // the rest stays
        CHECK(binds[1].values[0].number == 1.5);
        CHECK(binds[1].values[0].kind == core::KindReal);
    }
    SECTION("a parameter without its bind is dropped") {
        tools::ParameterBinds binds;
        load(binds, joinBytes({bind(0, 11), bind(0, 13)}));
        binds.assignParameters(parameters);
        REQUIRE(binds.count() == 2);
        CHECK(binds[0].values.count() == 1);
        CHECK(binds[1].values.isEmpty());
    }
    SECTION("another number of binds: appended as new binds") {
        tools::ParameterBinds binds;
        load(binds, joinBytes({bind(1, 11), bind(1, 12), bind(1, 13)}));
        binds.assignParameters(parameters);
        REQUIRE(binds.count() == 5);
        CHECK(binds[0].values.isEmpty());
        CHECK(binds[3].parameterId == 11);
        CHECK(binds[3].kind == 0);
        CHECK(binds[3].dataType == 0);
        CHECK(binds[3].initialFlag);
        CHECK(binds[4].parameterId == 12);
        CHECK(binds[4].values[0].number == 2.5);
    }
}

TEST_CASE("Unsupported script methods fail as not implemented", "[param_bind]") {
    CHECK_THROWS_WITH(tools::raiseNotImplemented(), "not implemented");
}
