// Launch bindings, synchronisation lists and script values as they are read
// from descriptions and set by scripts: building and updating, the node id
// of tag 6 in either form, damaged items, copies for another data model,
// the parameter-sync rewrite and the script setters' argument cases.
#include <catch2/catch.hpp>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "tools/launch_bindings.h"
#include "tools/script_binding_values.h"
#include "tools/sync_lists.h"

namespace {

using Bytes = std::vector<uint8_t>;

template <class T>
Bytes le(T v) {
    Bytes b(sizeof(T));
    std::memcpy(b.data(), &v, sizeof(T));
    return b;
}
Bytes item(uint8_t tag, const Bytes& data = {}) {
    Bytes b{tag, uint8_t(data.size())};
    b.insert(b.end(), data.begin(), data.end());
    return b;
}
Bytes i32(uint8_t tag, int32_t v) {
    return item(tag, le(v));
}
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

// One constant bind: kind 0, the parameter, data type 2, one number.
Bytes constantBind(int32_t parameter, double value) {
    return cat({i32(1, 0), i32(2, parameter), i32(3, 2), item(11, le(value))});
}

void readInto(tools::LaunchBindings& bindings, const Bytes& nested) {
    adt::TaggedBufferReader reader(nested.data(), uint32_t(nested.size()));
    bindings.read(reader);
}

}  // namespace

TEST_CASE("Launch bindings are built from the nested stream", "[launch_bindings]") {
    tools::LaunchBindings bindings;
    readInto(bindings, cat({
                           i32(1, -1), i32(2, 1), i32(3, 7), i32(4, 44), i32(5, 55), item(7),
                           item(202, constantBind(5, 2.5)), item(8),
                           // Items between bindings are skipped.
                           i32(3, 1000),
                           i32(9, 3), i32(10, 12), i32(2, 9), item(8),
                           i32(1, -2), item(6, le(19.5)), i32(77, 1),
                       }));
    REQUIRE(bindings.count() == 3);
    const tools::Binding& first = bindings[0];
    CHECK(first.targetKey == -1);
    CHECK(first.bindingType == tools::BindingRecords);
    CHECK(first.sourceDatasourceId == 7);
    CHECK(first.sourceTag4Value == 44);
    CHECK(first.sourceTag5Value == 55);
    REQUIRE(first.binds.count() == 1);
    CHECK(first.binds[0].parameterId == 5);
    CHECK(first.binds[0].values[0].number == 2.5);
    // Tag 9 selects by receiver key; tag 10 makes the binding type 4, and a
    // type outside 0..5 reads as 0.
    const tools::Binding& second = bindings[1];
    CHECK(second.receiverKey == 3);
    CHECK(second.targetKey == 0);
    CHECK(second.sourceComponentId == 12);
    CHECK(second.bindingType == 0);
    CHECK(second.sourceDatasourceId == 0);
    const tools::Binding& third = bindings[2];
    CHECK(third.targetKey == -2);
    CHECK(third.nodeId == 19.5);
}

TEST_CASE("Reading into existing bindings updates only those the stream names", "[launch_bindings]") {
    tools::LaunchBindings bindings;
    bindings.add().targetKey = 5;
    bindings.add().targetKey = 6;
    bindings[1].binds.add().parameterId = 1;
    readInto(bindings, cat({i32(1, 6), i32(3, 99), item(7), item(202, constantBind(2, 1)), item(8),  //
                            i32(1, 77), i32(3, 55), item(8),                                      //
                            i32(9, 4), i32(3, 66)}));
    REQUIRE(bindings.count() == 2);
    CHECK(bindings[0].sourceDatasourceId == 0);
    CHECK(bindings[1].sourceDatasourceId == 99);
    // Binds read into an existing binding are appended to its own.
    REQUIRE(bindings[1].binds.count() == 2);
    CHECK(bindings[1].binds[1].parameterId == 2);
}

TEST_CASE("The node id of tag 6 and damaged binding items", "[launch_bindings]") {
    SECTION("no data, then a tag-151 item of 8 bytes") {
        tools::LaunchBindings bindings;
        readInto(bindings, cat({i32(1, 4), i32(2, 2), item(6), item(151, le(1234.0)), i32(3, 8)}));
        REQUIRE(bindings.count() == 1);
        CHECK(bindings[0].nodeId == 1234);
        CHECK(bindings[0].bindingType == tools::BindingNode);
        CHECK(bindings[0].sourceDatasourceId == 8);
    }
    const std::pair<Bytes, const char*> damaged[] = {
        {cat({i32(1, 4), item(6), i32(7, 1)}), "Invalid tag [need:151, but:7]"},
        {cat({i32(1, 4), item(6), item(151, le(int32_t(1)))}), "Invalid tag size(151)"},
        {cat({i32(1, 4), item(6, le(int32_t(1)))}), "Invalid tag size(6)"},
        {cat({i32(1, 4), item(7), i32(201, 1)}), "Invalid tag [need:202, but:201]"},
        {cat({i32(1, 4), item(2, {1, 0})}), "Invalid tag size(2)"},
        {cat({item(1, {1, 2, 3})}), "Invalid tag size(1)"},
        {cat({i32(1, 4), item(7), item(202, i32(10, 1))}), "bind"},
    };
    for (const auto& [bytes, error] : damaged) {
        INFO(error);
        tools::LaunchBindings bindings;
        CHECK_THROWS_WITH(readInto(bindings, bytes), Catch::Contains(error));
    }
}

TEST_CASE("Bindings load from a marker and the item after it", "[launch_bindings]") {
    const Bytes description = cat({item(31, {9, 9, 9}), item(202, cat({i32(1, -1), i32(3, 4)})), i32(40, 1)});
    adt::TaggedBufferReader reader(description.data(), uint32_t(description.size()));
    REQUIRE(reader.NextTag() == 31);
    tools::LaunchBindings bindings;
    bindings.load(reader);
    REQUIRE(bindings.count() == 1);
    CHECK(bindings[0].sourceDatasourceId == 4);
    CHECK(reader.NextTag() == 40);

    const Bytes markerOnly = item(31);
    adt::TaggedBufferReader cut(markerOnly.data(), uint32_t(markerOnly.size()));
    cut.NextTag();
    tools::LaunchBindings none;
    CHECK_THROWS_WITH(none.load(cut), "Tag stream unexpected eof");
}

namespace {

struct FakeSource : tools::LaunchDatasource {
    explicit FakeSource(int32_t id) : _id(id) {}
    int32_t id() const override { return _id; }
    adt::LongString name() const override { return ""; }
    bool isReady() override { return true; }
    int32_t sampleState() override { return 3; }
    bool sampleBusy() override { return false; }
    bool sampleReady() override { return true; }
    bool isRetrievalDatasource() const override { return true; }
    bool isTableDatasource() const override { return true; }
    bool currentFieldValue(int32_t, tools::LaunchFieldValue&) override { return false; }
    bool currentRecordId(double&) override { return false; }
    void shareRecords(tools::LaunchDatasource&) override {}
    void shareRecords(tools::LaunchDatasource&, const adt::Array<double>&) override {}
    void setRetrieval(const adt::SharedPtr<tools::LaunchRetrieval>&) override {}
    int32_t _id;
};

struct MapResolver : tools::LaunchDatasourceResolver {
    tools::LaunchDatasource* resolve(int32_t id) override {
        asked.push_back(id);
        auto it = sources.find(id);
        return it == sources.end() ? nullptr : it->second.get();
    }
    std::map<int32_t, std::unique_ptr<FakeSource>> sources;
    std::vector<int32_t> asked;
};

}  // namespace

TEST_CASE("Bindings copied for another data model map their source datasources", "[launch_bindings]") {
    tools::LaunchBindings source;
    tools::Binding& b = source.add();
    b.sourceDatasourceId = 3;
    b.carriedText1 = "kept";
    b.binds.add().sourceDatasourceId = 3;
    b.binds.add().sourceDatasourceId = -1;
    b.binds.add().sourceDatasourceId = 8;
    b.retrieval = nullptr;
    b.done = true;
    source.add().sourceDatasourceId = 0;

    MapResolver resolver;
    resolver.sources[3] = std::make_unique<FakeSource>(30);
    tools::LaunchBindings target;
    target.add().targetKey = 99;
    target.copyFrom(source, resolver);
    REQUIRE(target.count() == 2);
    CHECK(target[0].sourceDatasourceId == 30);
    CHECK(target[0].carriedText1 == "kept");
    CHECK_FALSE(target[0].done);
    CHECK(target[0].binds[0].sourceDatasourceId == 30);
    CHECK(target[0].binds[1].sourceDatasourceId == -1);
    CHECK(target[0].binds[2].sourceDatasourceId == 8);
    CHECK(target[1].sourceDatasourceId == 0);
    // 0 and -1 are never asked for.
    CHECK(resolver.asked == std::vector<int32_t>{3, 3, 8});
}

TEST_CASE("A form's current parameters become the binds of its own parameters", "[launch_bindings]") {
    adt::Array<dm::DatamodelParameter> parameters;
    dm::DatamodelParameter& p = parameters.add();
    p.id = 4;
    p.fieldType = 3;
    p.values.add().setText("abc");

    SECTION("none yet: made") {
        adt::SharedPtr<tools::LaunchBindings> bindings;
        tools::LaunchBindings::setLaunchValues(bindings, parameters);
        REQUIRE(bindings);
        REQUIRE(bindings->count() == 1);
        CHECK((*bindings)[0].targetKey == -1);
        REQUIRE((*bindings)[0].binds.count() == 1);
        CHECK((*bindings)[0].binds[0].parameterId == 4);
        CHECK((*bindings)[0].binds[0].valueType == 3);
    }
    SECTION("the binding of the own parameters takes them") {
        adt::SharedPtr<tools::LaunchBindings> bindings(new tools::LaunchBindings());
        bindings->add().targetKey = 7;
        bindings->add().targetKey = -1;
        tools::LaunchBindings::setLaunchValues(bindings, parameters);
        CHECK((*bindings)[0].binds.isEmpty());
        CHECK((*bindings)[1].binds.count() == 1);
    }
    SECTION("bindings without it are left alone") {
        adt::SharedPtr<tools::LaunchBindings> bindings(new tools::LaunchBindings());
        bindings->add().targetKey = 7;
        tools::LaunchBindings::setLaunchValues(bindings, parameters);
        CHECK(bindings->count() == 1);
        CHECK((*bindings)[0].binds.isEmpty());
    }
}

TEST_CASE("Synchronisation lists", "[sync_lists]") {
    const Bytes datasourceList = cat({
        i32(2, 9), item(3, {'x'}),  // before any item: skipped
        i32(1, 1), i32(2, 10), item(3, {'o', 'r', 'd', 'e', 'r', 's'}),
        i32(1, 7), i32(2, 11), i32(9, 1),
    });
    const Bytes parameterList = cat({
        item(2, {'z'}),
        i32(1, 0), item(2, {'a'}), i32(3, 2), i32(4, -1), i32(5, 7),  // rewritten: from parameter 7
        i32(1, 0), item(2, {'b'}), i32(4, 3), i32(5, 8),             // a field of datasource 3
        i32(1, 4), item(2, {'c'}), i32(3, 9),                        // mode outside 0..2: 0
        i32(1, 0), item(2, {'d'}), i32(5, 6),                        // no datasource given: -1
    });
    const Bytes description = cat({i32(5, 1), item(1), item(202, datasourceList), item(2, {1}),
                                   item(202, parameterList), item(1), item(202, cat({i32(1, 2), i32(2, 12)}))});
    adt::TaggedBufferReader reader(description.data(), uint32_t(description.size()));
    adt::SharedPtr<tools::DatasourceSyncList> datasources;
    adt::SharedPtr<tools::ParameterSyncList> parameters;
    tools::readSyncLists(reader, datasources, parameters);
    REQUIRE(datasources);
    REQUIRE(datasources->count() == 3);
    CHECK((*datasources)[0].mode == 1);
    CHECK((*datasources)[0].sourceDatasourceId == 10);
    CHECK((*datasources)[0].targetName == "orders");
    CHECK((*datasources)[1].mode == 0);
    CHECK((*datasources)[1].sourceDatasourceId == 11);
    CHECK((*datasources)[2].mode == 2);
    CHECK((*datasources)[2].sourceDatasourceId == 12);
    REQUIRE(parameters);
    REQUIRE(parameters->count() == 4);
    const tools::ParameterSync& a = (*parameters)[0];
    CHECK(a.targetName == "a");
    CHECK(a.sourceParameterId == 7);
    CHECK(a.sourceDatasourceId == 0);
    CHECK(a.sourceFieldId == 0);
    CHECK(a.mode == 2);
    const tools::ParameterSync& b = (*parameters)[1];
    CHECK(b.sourceParameterId == 0);
    CHECK(b.sourceDatasourceId == 3);
    CHECK(b.sourceFieldId == 8);
    CHECK((*parameters)[2].mode == 0);
    CHECK((*parameters)[2].sourceParameterId == 4);
    CHECK((*parameters)[3].sourceParameterId == 6);

    SECTION("a marker must be followed by item 202") {
        const Bytes bad = cat({item(2), i32(203, 1)});
        adt::TaggedBufferReader r(bad.data(), uint32_t(bad.size()));
        adt::SharedPtr<tools::DatasourceSyncList> d;
        adt::SharedPtr<tools::ParameterSyncList> p;
        CHECK_THROWS_WITH(tools::readSyncLists(r, d, p), Catch::Contains("Invalid tag [need:202, but:203]"));
    }
    SECTION("the scripts' setter: exact name, mode 1") {
        datasources->set("orders", 44);
        datasources->set("Orders", 45);
        REQUIRE(datasources->count() == 4);
        CHECK((*datasources)[0].sourceDatasourceId == 44);
        CHECK((*datasources)[0].mode == 1);
        CHECK((*datasources)[3].targetName == "Orders");
        CHECK((*datasources)[3].mode == 1);
    }
}

namespace {

struct Provider : tools::ControlParameterProvider {
    bool isReady() override { return true; }
    void apply() override {}
};

tools::ScriptArgument arg(tools::ScriptArgument::Kind kind, const char* text = "", double number = 0) {
    tools::ScriptArgument a;
    a.kind = kind;
    a.text = text;
    a.number = number;
    a.boolean = number != 0;
    a.truthy = number != 0 || *text;
    return a;
}

}  // namespace

TEST_CASE("Script values by their argument", "[script_values]") {
    using A = tools::ScriptArgument;
    tools::ScriptBindingValueArray values;
    core::TypedValue fieldValue;
    fieldValue.kind = core::KindInteger;
    fieldValue.isNull = false;
    fieldValue.number = 12;
    A field = arg(A::ScriptField);
    field.fieldType = 1;
    field.fieldValue = fieldValue;

    struct Case {
        std::vector<A> args;
        bool isNull;
        int fieldType;
        int count;
        int kind;
        double number;
        bool valueNull;
    };
    const Case cases[] = {
        {{arg(A::String, "p")}, true, 0, 0, 0, 0, true},
        {{arg(A::String, "p"), arg(A::Undefined)}, true, 0, 0, 0, 0, true},
        {{arg(A::String, "p"), arg(A::Boolean, "true", 1)}, false, 7, 1, core::KindBoolean, 1, false},
        {{arg(A::String, "p"), arg(A::Number, "2.5", 2.5)}, false, 2, 1, core::KindReal, 2.5, false},
        {{arg(A::String, "p"), arg(A::String, "abc")}, false, 3, 1, core::KindText, 0, false},
        {{arg(A::String, "p"), arg(A::Date, "", 45000.25)}, false, 4, 1, core::KindDateTime, 45000.25, false},
        {{arg(A::String, "p"), field}, false, 1, 1, core::KindInteger, 12, false},
        {{arg(A::String, "p"), arg(A::Null)}, false, 0, 1, core::KindNone, 0, true},
        {{arg(A::String, "p"), arg(A::OtherObject)}, false, 0, 1, core::KindNone, 0, true},
    };
    for (const Case& c : cases) {
        tools::ScriptBindingValueArray fresh;
        fresh.set(c.args.data(), int(c.args.size()));
        REQUIRE(fresh.count() == 1);
        const tools::ScriptBindingValue& v = fresh[0];
        CHECK(v.name == "p");
        CHECK(v.isNull == c.isNull);
        CHECK(v.fieldType == c.fieldType);
        REQUIRE(v.values.count() == size_t(c.count));
        if (c.count) {
            CHECK(v.values[0].kind == c.kind);
            CHECK(v.values[0].number == c.number);
            CHECK(v.values[0].isNull == c.valueNull);
        }
    }

    values.set(nullptr, 0);
    CHECK(values.isEmpty());

    SECTION("one name in two letter cases is one item; a value after null clears the null mark") {
        A set1[] = {arg(A::String, "Сумма")};
        values.set(set1, 1);
        A set2[] = {arg(A::String, "сУММА"), arg(A::Number, "3", 3)};
        values.set(set2, 2);
        REQUIRE(values.count() == 1);
        CHECK(values[0].name == "Сумма");
        CHECK_FALSE(values[0].isNull);
        CHECK(values[0].values[0].number == 3);
    }
    SECTION("a provider is kept beside the values, and let go by the next set") {
        A first[] = {arg(A::String, "p"), arg(A::Number, "3", 3)};
        values.set(first, 2);
        A withProvider[] = {arg(A::String, "p"), arg(A::ParameterSource)};
        withProvider[1].provider = new Provider();
        values.set(withProvider, 2);
        CHECK(values[0].provider);
        CHECK(values[0].values.count() == 1);
        CHECK(values[0].fieldType == 2);
        A again[] = {arg(A::String, "p"), arg(A::String, "t")};
        values.set(again, 2);
        CHECK_FALSE(values[0].provider);
        CHECK(values[0].fieldType == 3);
    }
    SECTION("merging replaces by name and appends the rest") {
        A a[] = {arg(A::String, "a"), arg(A::Number, "1", 1)};
        values.set(a, 2);
        tools::ScriptBindingValueArray incoming;
        A a2[] = {arg(A::String, "A")};
        incoming.set(a2, 1);
        A b[] = {arg(A::String, "b"), arg(A::String, "x")};
        incoming.set(b, 2);
        values.merge(incoming);
        REQUIRE(values.count() == 2);
        CHECK(values[0].name == "a");
        CHECK(values[0].isNull);
        CHECK(values[0].values.isEmpty());
        CHECK(values[1].name == "b");
    }
}

TEST_CASE("Visibility switches set by scripts", "[script_values]") {
    using A = tools::ScriptArgument;
    tools::ScriptVisiblityBindingArray switches;
    A on[] = {arg(A::String, "panel"), arg(A::Boolean, "true", 1)};
    switches.set(on, 2);
    REQUIRE(switches.count() == 1);
    CHECK(switches[0].visible);
    A nameOnly[] = {arg(A::String, "PANEL")};
    switches.set(nameOnly, 1);
    A three[] = {arg(A::String, "panel"), arg(A::Boolean, "true", 1), arg(A::Number, "1", 1)};
    REQUIRE(switches.count() == 1);
    CHECK_FALSE(switches[0].visible);
    switches.set(on, 2);
    switches.set(three, 3);
    CHECK_FALSE(switches[0].visible);
    switches.set(nullptr, 0);
    CHECK(switches.count() == 1);
}
