// The value provider's parameters: copied out for editing and written back
// so that only real changes reach the table or the root datasource.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "core/value_provider.h"

namespace {

// Identities of parameters: the addresses of these.
int kKeyA = 1, kKeyB = 2, kKeyC = 3;

dm::ParamValue textValue(const char* t) {
    dm::ParamValue v;
    v.kind = 0;
    v.text = t;
    return v;
}
dm::ParamValue numberValue(double n) {
    dm::ParamValue v;
    v.kind = 0;
    v.number = n;
    return v;
}

dm::Parameter parameter(const void* key, int8_t type, std::initializer_list<dm::ParamValue> values,
                        uint8_t flags = dm::Parameter::kDefaultFlags) {
    dm::Parameter p;
    p.key = key;
    p.type = type;
    p.name = "p";
    for (const dm::ParamValue& v : values) p.values.add(v);
    p.flags = flags;
    return p;
}

// The data model's side of both sources, recording what it is told.
class Model : public core::RetrievalParameterSource, public core::RootParameterSource {
public:
    adt::Array<dm::RetrievalEntry>* retrievalParameters() override {
        return hasRetrieval ? &entries : nullptr;
    }
    void refreshData() override { ++refreshes; }
    adt::Array<dm::Parameter>& rootParameters() override { return root; }
    void parameterChanged(const void* key) override { changed.push_back(key); }

    void addEntry(dm::Parameter p) {
        dm::RetrievalEntry& e = entries.add();
        e.parameter = std::move(p);
    }

    bool hasRetrieval = true;
    adt::Array<dm::RetrievalEntry> entries;
    adt::Array<dm::Parameter> root;
    int refreshes = 0;
    std::vector<const void*> changed;
};

class Provider : public core::ValueProvider {
public:
    explicit Provider(int32_t source) : source(source) {}
    bool getDatasourceInfo(core::ExprKind, int32_t, adt::SharedPtr<core::UEExprDatasource>&) override {
        return false;
    }
    bool getFieldsInfoFromPath(core::ExprKind, int32_t, const adt::Array<int32_t>&, double,
                               adt::Array<core::UEExprDatasourceField>&) override {
        return false;
    }
    int32_t parameterSource() override { return source; }
    core::RetrievalParameterSource* tableSource() override { return table ? &model : nullptr; }
    core::RootParameterSource* rootSource() override { return hasRoot ? &model : nullptr; }

    int32_t source;
    bool table = true;
    bool hasRoot = true;
    Model model;
};

}  // namespace

TEST_CASE("Retrieval parameters: unchanged ones refresh nothing", "[value_provider][retrieval]") {
    Provider provider(1);
    provider.model.addEntry(parameter(&kKeyA, 3, {textValue("Москва")}));
    provider.model.addEntry(parameter(&kKeyB, 2, {numberValue(5), numberValue(6)}));
    adt::Array<dm::Parameter> edited;
    REQUIRE(provider.getParameters(edited));
    REQUIRE(edited.count() == 2);
    CHECK(edited[0].key == &kKeyA);

    SECTION("what was read, written back, changes nothing") {
        provider.setParameters(edited);
        CHECK(provider.model.refreshes == 0);
        CHECK_FALSE(provider.model.entries[0].lastApplied);
    }
    SECTION("an empty list changes nothing") {
        provider.setParameters(adt::Array<dm::Parameter>());
        CHECK(provider.model.refreshes == 0);
    }
    SECTION("one changed text refreshes the table once") {
        edited[0].values[0].text = "Казань";
        edited[0].name = "другое";
        provider.setParameters(edited);
        CHECK(provider.model.refreshes == 1);
        const dm::RetrievalEntry& entry = provider.model.entries[0];
        CHECK(std::string(entry.parameter.values[0].text.c_str()) == "Казань");
        CHECK(std::string(entry.parameter.name.c_str()) == "другое");
        REQUIRE(entry.lastApplied);
        CHECK(std::string(entry.lastApplied->values[0].text.c_str()) == "Казань");
        CHECK_FALSE(provider.model.entries[1].lastApplied);
    }
    SECTION("each part of a value counts: kind, number, bytes, count") {
        edited[1].values[1].kind = 1;
        provider.setParameters(edited);
        CHECK(provider.model.refreshes == 1);
        edited[1].values[0].number = 7;
        edited[0].values[0].bytes.Assign("x", 1);
        provider.setParameters(edited);
        CHECK(provider.model.refreshes == 2);
        CHECK(provider.model.entries[0].parameter.values[0].bytes.Size() == 1);
        edited[1].values.deleteAt(1);
        provider.setParameters(edited);
        CHECK(provider.model.refreshes == 3);
        CHECK(provider.model.entries[1].parameter.values.count() == 1);
    }
    SECTION("a parameter without an entry is ignored") {
        adt::Array<dm::Parameter> other;
        other.add(parameter(&kKeyC, 3, {textValue("x")}));
        provider.setParameters(other);
        CHECK(provider.model.refreshes == 0);
    }
    SECTION("without a retrieval nothing is read or written") {
        provider.model.hasRetrieval = false;
        adt::Array<dm::Parameter> out;
        out.add(parameter(&kKeyC, 3, {}));
        CHECK_FALSE(provider.getParameters(out));
        CHECK(out.count() == 1);
        provider.setParameters(edited);
        provider.table = false;
        CHECK_FALSE(provider.getParameters(out));
        provider.setParameters(edited);
        CHECK(provider.model.refreshes == 0);
    }
}

TEST_CASE("Root parameters: changes are announced per key", "[value_provider][root]") {
    Provider provider(2);
    adt::Array<dm::Parameter>& root = provider.model.root;
    root.add(parameter(&kKeyA, 3, {textValue("a")}));
    root.add(
        parameter(&kKeyB, 2, {numberValue(1)}, dm::Parameter::kDefaultFlags | dm::Parameter::kFlagHidden));
    root.add(parameter(&kKeyC, 8, {numberValue(1)}));
    root[0].userConstantId = 12;
    root[0].relativeDate = 3;

    adt::Array<dm::Parameter> edited;
    REQUIRE(provider.getParameters(edited));
    REQUIRE(edited.count() == 2);  // the hidden one is not offered
    CHECK(edited[0].key == &kKeyA);
    CHECK(edited[1].key == &kKeyC);

    SECTION("what was read changes nothing") {
        provider.setParameters(edited);
        CHECK(provider.model.changed.empty());
    }
    SECTION("a changed text notifies once for its key and resets the constant link") {
        edited[0].values[0].text = "b";
        provider.setParameters(edited);
        REQUIRE(provider.model.changed.size() == 1);
        CHECK(provider.model.changed[0] == &kKeyA);
        CHECK(std::string(root[0].values[0].text.c_str()) == "b");
        CHECK(root[0].userConstantId == 0);
        CHECK(root[0].relativeDate == 0);
    }
    SECTION("a name or settings alone are no change; type and flag bit 0 are") {
        edited[0].name = "новое";
        edited[0].setting4 = 9;
        edited[0].flags = static_cast<uint8_t>(edited[0].flags | dm::Parameter::kFlagHidden);
        provider.setParameters(edited);
        CHECK(provider.model.changed.empty());
        edited[0].flags = 0;
        provider.setParameters(edited);
        CHECK(provider.model.changed.size() == 1);
        CHECK((root[0].flags & 1) == 0);
        CHECK(root[0].flags == 32);  // only bit 0 was taken
        CHECK(std::string(root[0].name.c_str()) == "p");
        edited[0].type = 12;
        provider.setParameters(edited);
        CHECK(provider.model.changed.size() == 2);
        CHECK(root[0].type == 3);  // the type itself is not copied
    }
    SECTION("values compare by the class of the parameter's type") {
        edited[0].values[0].number = 4;  // a number of a text parameter
        edited[1].values[0].number = 4;  // a binary parameter compares bytes
        provider.setParameters(edited);
        CHECK(provider.model.changed.empty());
        edited[1].values[0].bytes.Assign("z", 1);
        edited[0].values[0].kind = 1;
        provider.setParameters(edited);
        REQUIRE(provider.model.changed.size() == 2);
        CHECK(provider.model.changed[0] == &kKeyA);
        CHECK(provider.model.changed[1] == &kKeyC);
    }
    SECTION("a hidden parameter is still updated when the input holds it") {
        adt::Array<dm::Parameter> in;
        in.add(parameter(&kKeyB, 2, {numberValue(2)}));
        provider.setParameters(in);
        REQUIRE(provider.model.changed.size() == 1);
        CHECK(provider.model.changed[0] == &kKeyB);
        CHECK(root[1].values[0].number == 2);
        CHECK(root[1].flags & dm::Parameter::kFlagHidden);
    }
    SECTION("without a root datasource nothing happens") {
        provider.hasRoot = false;
        edited[0].values[0].text = "b";
        provider.setParameters(edited);
        CHECK(provider.model.changed.empty());
        CHECK_FALSE(provider.getParameters(edited));
    }
}

TEST_CASE("Providers without parameters", "[value_provider]") {
    Provider none(0);
    none.model.addEntry(parameter(&kKeyA, 3, {}));
    adt::Array<dm::Parameter> out;
    out.add(parameter(&kKeyC, 3, {}));
    CHECK_FALSE(none.getParameters(out));
    CHECK(out.count() == 1);
    none.setParameters(out);
    CHECK(none.model.refreshes == 0);
    Provider other(5);
    CHECK(other.getParameters(out));  // untouched, and it holds one
    CHECK(out.count() == 1);
    dm::Parameter fresh;
    CHECK(fresh.flags == 33);
    CHECK(fresh.key == nullptr);
    CHECK(dm::fieldTypeClass(13) == dm::ClassText);
    CHECK(dm::fieldTypeClass(-1) == dm::ClassScalar);
    CHECK(dm::fieldTypeClass(9) == dm::ClassBinary);
    CHECK(dm::fieldTypeClass(11) == dm::ClassOther);
}
