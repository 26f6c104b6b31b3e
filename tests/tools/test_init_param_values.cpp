// The launch transfer over a recording data model: script values, parameter
// syncs, datasource syncs and binds in their order, the targets handed over
// once, waiting for sources that are still loading, the control parameters
// offered to the receiver, and the log line of a hand-over to a datasource
// that cannot take records.
#include <catch2/catch.hpp>

#include "test_helpers.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "launch_test_util.h"
#include "log_capture.h"
#include "tools/init_param_values.h"

namespace {

using Log = std::vector<std::string>;


struct FakeDatasource : tools::LaunchDatasource {
    FakeDatasource(Log& log, int32_t id, std::string name, bool table) : log(log), _id(id), _name(name), table(table) {}
    int32_t id() const override { return _id; }
    adt::LongString name() const override { return _name.c_str(); }
    bool isReady() override { return ready; }
    int32_t sampleState() override { return sample; }
    bool sampleBusy() override { return busy; }
    bool sampleReady() override { return ready; }
    bool isRetrievalDatasource() const override { return !table || retrievalToo; }
    bool isTableDatasource() const override { return table; }
    bool currentFieldValue(int32_t fieldId, tools::LaunchFieldValue& out) override {
        auto it = fields.find(fieldId);
        if (it == fields.end() || !hasCurrent) return false;
        out = it->second;
        return true;
    }
    bool currentRecordId(double& id) override {
        id = current;
        return hasCurrent;
    }
    void shareRecords(tools::LaunchDatasource& source) override {
        log.push_back(_name + " shares " + std::to_string(source.id()));
    }
    void shareRecords(tools::LaunchDatasource& source, const adt::Array<double>& ids) override {
        std::string list;
        for (double id : ids) list += " " + std::to_string(int(id));
        log.push_back(_name + " shares " + std::to_string(source.id()) + " records" + list);
    }
    void setRetrieval(const adt::SharedPtr<tools::LaunchRetrieval>&) override { log.push_back(_name + " retrieval"); }

    Log& log;
    int32_t _id;
    std::string _name;
    bool table;
    bool retrievalToo = true;
    bool ready = true;
    int32_t sample = 3;
    bool busy = false;
    bool hasCurrent = true;
    double current = 0;
    std::map<int32_t, tools::LaunchFieldValue> fields;
};

struct FakeRetrieval : tools::LaunchRetrieval {
    bool parameter(int32_t id, tools::LaunchParameter& out) override {
        for (const tools::LaunchParameter& p : params) {
            if (p.id != id) continue;
            out = p;
            return true;
        }
        return false;
    }
    void addParameterBind(const tools::ParameterBind& bind) override { binds.add(bind); }
    adt::Array<tools::LaunchParameter> params;
    adt::Array<tools::ParameterBind> binds;
};

struct FakeDatamodel : tools::LaunchDatamodel {
    FakeDatamodel(Log& log, double id) : log(log), id(id) {}
    double nodeId() const override { return id; }
    const tools::LaunchDatamodel* parentDatamodel() const override { return parent; }
    tools::LaunchDatasource* datasourceById(int32_t dsId) override {
        for (auto& d : datasources)
            if (d->_id == dsId) return d.get();
        return nullptr;
    }
    tools::LaunchDatasource* datasourceByName(const adt::LongString& name) override {
        for (auto& d : datasources)
            if (d->_name == str(name)) return d.get();
        return nullptr;
    }
    tools::LaunchDatasource* rootDatasource() override { return datasourceById(0); }
    adt::Array<tools::LaunchParameter>& parameters() override { return params; }
    void parametersTransferred() override { ++transferred; }
    adt::SharedPtr<tools::LaunchRetrieval> createRetrieval(int32_t type, double node,
                                                            const adt::MemoryBuffer& content) override {
        log.push_back("retrieval for " + std::to_string(type) + " " + std::to_string(int(node)) + " [" +
                      std::string(content.Chars(), content.Size()) + "]");
        lastRetrieval = new FakeRetrieval();
        tools::LaunchParameter& p = lastRetrieval->params.add();
        p.id = 6;
        p.fieldType = 2;
        return lastRetrieval;
    }

    FakeDatasource& datasource(int32_t dsId, std::string name, bool table = true) {
        datasources.push_back(std::make_unique<FakeDatasource>(log, dsId, name, table));
        return *datasources.back();
    }
    tools::LaunchParameter& parameter(int32_t pid, const char* name, int8_t type) {
        tools::LaunchParameter& p = params.add();
        p.id = pid;
        p.name = name;
        p.fieldType = type;
        return p;
    }

    Log& log;
    double id;
    const tools::LaunchDatamodel* parent = nullptr;
    std::vector<std::unique_ptr<FakeDatasource>> datasources;
    adt::Array<tools::LaunchParameter> params;
    int transferred = 0;
    adt::SharedPtr<FakeRetrieval> lastRetrieval;
};

struct FakeProvider : tools::ControlParameterProvider {
    FakeProvider(Log& log, std::string name) : log(log), name(std::move(name)) {}
    bool isReady() override { return ready; }
    void apply() override { log.push_back(name + " applied"); }
    Log& log;
    std::string name;
    bool ready = true;
};

struct FakeReceiver : tools::ControlParameterReceiver {
    explicit FakeReceiver(Log& log) : log(log) {}
    void acceptProvider(int32_t key, tools::ControlParameterProvider*, bool flag) override {
        log.push_back("receiver key " + std::to_string(key) + " flag " + std::to_string(flag));
    }
    bool acceptScriptValue(const tools::ScriptBindingValue& value, tools::ControlParameterProvider*, bool) override {
        log.push_back("receiver value " + str(value.name));
        return accepts;
    }
    Log& log;
    bool accepts = false;
};

struct Components : tools::LaunchComponentResolver {
    tools::ControlParameterProvider* parameterProvider(int32_t id) override {
        auto it = providers.find(id);
        return it == providers.end() ? nullptr : it->second;
    }
    tools::RecordListProvider* recordListProvider(int32_t id) override {
        auto it = lists.find(id);
        return it == lists.end() ? nullptr : it->second;
    }
    std::map<int32_t, tools::ControlParameterProvider*> providers;
    std::map<int32_t, tools::RecordListProvider*> lists;
};

struct Selection : tools::RecordListProvider {
    adt::Array<double> recordIds() override {
        adt::Array<double> ids;
        ids.add(4);
        ids.add(9);
        return ids;
    }
};

core::TypedValue numberValue(double v, int32_t kind = core::KindReal) {
    core::TypedValue t;
    t.kind = kind;
    t.isNull = false;
    t.number = v;
    return t;
}

tools::LaunchFieldValue fieldValue(int8_t type, double number, const char* text = "", bool isNull = false) {
    tools::LaunchFieldValue f;
    f.fieldType = type;
    f.number = number;
    f.text = text;
    f.isNull = isNull;
    return f;
}

// Source and target of one launch, and the transfer between them.
struct Launch {
    Launch() : source(new FakeDatamodel(log, 501)), target(new FakeDatamodel(log, 502)) {
        transfer.sourceDatamodel = source;
        transfer.sourceComponents = &components;
    }
    tools::Binding& binding(int32_t type, int32_t targetKey) {
        if (!transfer.bindings) transfer.bindings = new tools::LaunchBindings();
        tools::Binding& b = transfer.bindings->add();
        b.bindingType = type;
        b.targetKey = targetKey;
        return b;
    }
    void scriptValue(const char* name, const tools::ScriptArgument* value) {
        if (!transfer.scriptValues) transfer.scriptValues = new tools::ScriptBindingValueArray();
        tools::ScriptArgument args[2];
        args[0].kind = tools::ScriptArgument::String;
        args[0].text = name;
        if (value) args[1] = *value;
        transfer.scriptValues->set(args, value ? 2 : 1);
    }
    bool start() { return transfer.start(adt::SharedPtr<tools::LaunchDatamodel>(target.get()), &receiver); }

    Log log;
    adt::SharedPtr<FakeDatamodel> source;
    adt::SharedPtr<FakeDatamodel> target;
    Components components;
    FakeReceiver receiver{log};
    tools::InitParamValues transfer;
};

tools::ScriptArgument numberArgument(double v) {
    tools::ScriptArgument a;
    a.kind = tools::ScriptArgument::Number;
    a.number = v;
    return a;
}

}  // namespace

TEST_CASE("Script values go first, by parameter name", "[init_param_values]") {
    Launch l;
    tools::LaunchParameter& text = l.target->parameter(1, "Имя", 3);
    tools::LaunchParameter& amount = l.target->parameter(2, "Сумма", 2);
    amount.values.add(numberValue(1));
    tools::LaunchParameter& untouched = l.target->parameter(3, "other", 2);
    tools::ScriptArgument five = numberArgument(5);
    l.scriptValue("имя", &five);
    l.scriptValue("СУММА", nullptr);
    tools::ScriptArgument provided;
    provided.kind = tools::ScriptArgument::ParameterSource;
    provided.provider = new FakeProvider(l.log, "provider");
    l.scriptValue("other", &provided);
    CHECK(l.start());
    CHECK(l.transfer.state() == 0);
    // The number reaches the text parameter as text.
    REQUIRE(text.values.count() == 1);
    CHECK(text.values[0].kind == core::KindText);
    CHECK(str(text.values[0].text) == "5");
    CHECK_FALSE(text.isNull);
    CHECK(text.assigned);
    CHECK(amount.isNull);
    CHECK(amount.values.isEmpty());
    CHECK(amount.assigned);
    // A value with a provider is the receiver's: the provider applies itself.
    CHECK_FALSE(untouched.assigned);
    CHECK(l.log == Log{"receiver value other", "provider applied"});
    CHECK_FALSE(l.transfer.activeScriptValues);
    CHECK(l.transfer.scriptValues);
    CHECK(l.target->transferred == 1);
    CHECK(l.transfer.step());
}

TEST_CASE("Parameter syncs take source parameters and fields", "[init_param_values]") {
    Launch l;
    tools::LaunchParameter& fromParam = l.source->parameter(7, "src", 2);
    fromParam.values.add(numberValue(9));
    fromParam.extraValue = 3;
    fromParam.relativeDate = 4;
    l.source->parameter(8, "srcText", 3).values.add().setText("t");
    FakeDatasource& orders = l.source->datasource(20, "orders");
    orders.fields[5] = fieldValue(13, 0, "Иванов");
    orders.fields[6] = fieldValue(2, 42.5);
    orders.fields[7] = fieldValue(2, 0, "", true);

    tools::LaunchParameter& a = l.target->parameter(1, "a", 2);
    tools::LaunchParameter& b = l.target->parameter(2, "b", 2);
    tools::LaunchParameter& c = l.target->parameter(3, "c", 3);
    tools::LaunchParameter& d = l.target->parameter(4, "d", 2);
    tools::LaunchParameter& e = l.target->parameter(5, "e", 2);
    e.values.add(numberValue(1));
    l.transfer.parameterSyncs = new tools::ParameterSyncList();
    auto sync = [&](int32_t param, int32_t ds, int32_t field, const char* name) {
        tools::ParameterSync& s = l.transfer.parameterSyncs->add();
        s.sourceParameterId = param;
        s.sourceDatasourceId = ds;
        s.sourceFieldId = field;
        s.targetName = name;
    };
    sync(7, -1, 0, "a");
    sync(8, -1, 0, "b");  // another type class: nothing
    sync(0, 20, 5, "c");
    sync(0, 20, 6, "d");
    sync(0, 20, 7, "E");
    sync(7, -1, 0, "missing");
    CHECK(l.start());
    CHECK(a.values.count() == 1);
    CHECK(a.values[0].number == 9);
    CHECK(a.extraValue == 3);
    CHECK(a.relativeDate == 4);
    CHECK(a.assigned);
    CHECK(b.values.isEmpty());
    CHECK_FALSE(b.assigned);
    REQUIRE(c.values.count() == 1);
    CHECK(str(c.values[0].text) == "Иванов");
    REQUIRE(d.values.count() == 1);
    CHECK(d.values[0].number == 42.5);
    CHECK(e.isNull);
    CHECK(e.values.isEmpty());
    CHECK(e.assigned);
}

TEST_CASE("Datasource syncs hand records over once per target", "[init_param_values]") {
    Launch l;
    FakeDatasource& orders = l.source->datasource(10, "orders");
    orders.current = 77;
    l.source->datasource(11, "clients");
    l.target->datasource(1, "lines");
    l.target->datasource(2, "head");
    l.target->datasource(3, "lookup", false);
    l.transfer.datasourceSyncs = new tools::DatasourceSyncList();
    l.transfer.extraDatasourceSyncs = new tools::DatasourceSyncList();
    auto sync = [](tools::DatasourceSyncList& list, int32_t mode, int32_t source, const char* target) {
        tools::DatasourceSync& s = list.add();
        s.mode = mode;
        s.sourceDatasourceId = source;
        s.targetName = target;
    };
    sync(*l.transfer.datasourceSyncs, 1, 10, "lines");
    sync(*l.transfer.datasourceSyncs, 2, 10, "head");
    sync(*l.transfer.datasourceSyncs, 0, 11, "x");
    sync(*l.transfer.datasourceSyncs, 1, 11, "missing");
    sync(*l.transfer.extraDatasourceSyncs, 1, 11, "lines");  // handled already
    sync(*l.transfer.extraDatasourceSyncs, 1, 11, "lookup");
    LogCapture capture;
    CHECK(l.start());
    CHECK(l.log == Log{"lines shares 10", "head shares 10 records 77"});
    CHECK(capture.count("Невозможно передать в источник-справочник другой модели данных\n"
                        "Исходная форма: 501, источник: 11\n целевая форма: 502, источник: lookup") == 1);

    SECTION("a source without a current record gives an empty list") {
        l.log.clear();
        orders.hasCurrent = false;
        CHECK(l.start());
        CHECK(l.log[1] == "head shares 10 records");
    }
}

TEST_CASE("Binds of the target's own parameters", "[init_param_values]") {
    Launch l;
    l.source->parameter(30, "s", 2).values.add(numberValue(6));
    FakeDatasource& orders = l.source->datasource(10, "orders");
    orders.fields[4] = fieldValue(13, 0, "12");
    orders.fields[5] = fieldValue(2, 0, "", true);
    tools::Binding& own = l.binding(tools::BindingBinds, -1);
    auto bind = [&](uint8_t kind, int32_t parameter) -> tools::ParameterBind& {
        tools::ParameterBind& b = own.binds.add();
        b.kind = kind;
        b.parameterId = parameter;
        return b;
    };
    tools::ParameterBind& constant = bind(0, 1);
    constant.valueType = 2;
    constant.values.add(numberValue(2.5));
    constant.constantExtra = 8;
    constant.relativeDate = 3;
    constant.tag4Flag = true;
    bind(0, 2);  // no values, value type 0: clears
    tools::ParameterBind& fromParameter = bind(2, 3);
    fromParameter.sourceDatasourceId = -1;
    fromParameter.sourceFieldId = 30;
    tools::ParameterBind& fromField = bind(2, 4);
    fromField.sourceDatasourceId = 10;
    fromField.sourceFieldId = 4;
    tools::ParameterBind& nullField = bind(2, 5);
    nullField.sourceDatasourceId = 10;
    nullField.sourceFieldId = 5;
    bind(0, 6).values.add(numberValue(1));                // fixed: keeps its value
    bind(0, 7).values.add(numberValue(1));                // set by a script value first
    tools::ParameterBind& later = bind(0, 1);             // the second bind of parameter 1
    later.values.add(numberValue(99));
    later.valueType = 2;
    later.tag5Flag = true;
    tools::ParameterBind& notInitial = bind(0, 8);
    notInitial.initialFlag = false;
    notInitial.values.add(numberValue(1));

    tools::LaunchParameter& p1 = l.target->parameter(1, "p1", 2);
    tools::LaunchParameter& p2 = l.target->parameter(2, "p2", 2);
    p2.values.add(numberValue(1));
    tools::LaunchParameter& p3 = l.target->parameter(3, "p3", 1);
    tools::LaunchParameter& p4 = l.target->parameter(4, "p4", 2);
    tools::LaunchParameter& p5 = l.target->parameter(5, "p5", 2);
    p5.values.add(numberValue(1));
    tools::LaunchParameter& p6 = l.target->parameter(6, "p6", 2);
    p6.fixed = true;
    p6.values.add(numberValue(5));
    tools::LaunchParameter& p7 = l.target->parameter(7, "p7", 2);
    tools::LaunchParameter& p8 = l.target->parameter(8, "p8", 2);
    tools::ScriptArgument three = numberArgument(3);
    l.scriptValue("p7", &three);

    CHECK(l.start());
    CHECK(p1.values.count() == 1);
    CHECK(p1.values[0].number == 2.5);
    CHECK(p1.extraValue == 8);
    CHECK(p1.relativeDate == 3);
    // The value comes from the first bind, the flags from the last.
    CHECK_FALSE(p1.bindFlag4);
    CHECK(p1.bindFlag5);
    CHECK(p2.values.isEmpty());
    REQUIRE(p3.values.count() == 1);
    CHECK(p3.values[0].number == 6);
    // The field's text type replaces the parameter's number type.
    CHECK(p4.fieldType == 13);
    REQUIRE(p4.values.count() == 1);
    CHECK(str(p4.values[0].text) == "12");
    CHECK(p5.isNull);
    CHECK(p5.values.isEmpty());
    CHECK(p6.values[0].number == 5);
    CHECK(p6.assigned);
    CHECK(p7.values[0].number == 3);
    CHECK_FALSE(p8.assigned);
    CHECK(p8.values.isEmpty());
}

TEST_CASE("Bindings by type feed the target's datasources", "[init_param_values]") {
    Launch l;
    l.source->datasource(10, "orders");
    l.source->datasource(11, "clients");
    l.target->datasource(0, "root");
    l.target->datasource(1, "lines");
    l.target->datasource(2, "lookup", false);
    l.target->datasource(3, "picked");
    l.target->datasource(4, "all");
    Selection selection;
    l.components.lists[6] = &selection;
    l.binding(tools::BindingRecords, -2).sourceDatasourceId = 10;
    l.binding(tools::BindingRecords, 1).sourceDatasourceId = 10;
    l.binding(tools::BindingRecords, 1).sourceDatasourceId = 11;  // the same target: skipped
    l.binding(tools::BindingRecords, 2).sourceDatasourceId = 10;  // not a table: logged
    tools::Binding& picked = l.binding(tools::BindingRecordList, 3);
    picked.sourceDatasourceId = 11;
    picked.sourceTag5Value = 6;
    tools::Binding& all = l.binding(tools::BindingRecordList, 4);
    all.sourceDatasourceId = 11;
    all.sourceTag5Value = 7;  // not a record-list provider: every record
    LogCapture capture;
    CHECK(l.start());
    CHECK(l.log == Log{"root shares 10", "lines shares 10", "picked shares 11 records 4 9", "all shares 11"});
    CHECK(capture.count("целевая форма: 502, источник: 2") == 1);
}

TEST_CASE("A transfer waits for its sources and keeps its script values", "[init_param_values]") {
    Launch l;
    FakeDatasource& orders = l.source->datasource(10, "orders");
    orders.ready = false;
    orders.fields[1] = fieldValue(2, 4);
    tools::LaunchParameter& p = l.target->parameter(1, "p", 2);
    tools::LaunchParameter& q = l.target->parameter(2, "q", 2);
    tools::ScriptArgument seven = numberArgument(7);
    l.scriptValue("q", &seven);
    tools::ParameterBind& b = l.binding(tools::BindingBinds, -1).binds.add();
    b.kind = 2;
    b.parameterId = 1;
    b.sourceDatasourceId = 10;
    b.sourceFieldId = 1;

    SECTION("a bind's source sample must have loaded") {
        CHECK_FALSE(l.start());
        CHECK(l.transfer.state() == tools::InitParamValues::WaitingForSources);
        CHECK_FALSE(l.transfer.step());
        orders.ready = true;
        orders.sample = 2;
        CHECK_FALSE(l.transfer.step());
        orders.sample = 3;
        CHECK(l.transfer.step());
    }
    SECTION("a type-1 source must be ready only for a frame's data model") {
        orders.ready = true;
        l.binding(tools::BindingRecords, 5).sourceDatasourceId = 11;
        FakeDatasource& clients = l.source->datasource(11, "clients");
        clients.ready = false;
        CHECK(l.start());
        l.target->parent = l.source.get();
        CHECK_FALSE(l.start());
        clients.ready = true;
        CHECK(l.transfer.step());
    }
    CHECK(p.values.count() == 1);
    CHECK(p.values[0].number == 4);
    CHECK(q.values[0].number == 7);
    CHECK(l.transfer.state() == 0);
}

TEST_CASE("Control parameters are offered to the receiver", "[init_param_values]") {
    Launch l;
    FakeProvider tree(l.log, "tree");
    tree.ready = false;
    l.components.providers[12] = &tree;
    tools::Binding& offered = l.binding(tools::BindingControlParam, 0);
    offered.sourceComponentId = 12;
    offered.receiverKey = 4;
    l.transfer.receiverFlag = true;
    l.binding(tools::BindingControlParam, 0).sourceComponentId = 99;  // no such component

    CHECK_FALSE(l.start());
    CHECK_FALSE(l.transfer.step());
    tree.ready = true;
    CHECK(l.transfer.step());
    // Told once per transfer, however many steps it waits.
    CHECK(l.log == Log{"receiver key 4 flag 1"});

    SECTION("a script value's provider not ready holds the transfer unless the receiver takes it") {
        l.log.clear();
        FakeProvider* late = new FakeProvider(l.log, "late");
        late->ready = false;
        tools::ScriptArgument a;
        a.kind = tools::ScriptArgument::ParameterSource;
        a.provider = late;
        l.scriptValue("x", &a);
        CHECK_FALSE(l.start());
        l.receiver.accepts = true;
        CHECK(l.transfer.step());
        CHECK(l.log == Log{"receiver key 4 flag 1", "receiver value x", "receiver value x", "late applied"});
    }
}

TEST_CASE("A server module waits for the sources of its own parameters", "[init_param_values]") {
    Launch l;
    const adt::Array<int32_t> none;
    CHECK(l.transfer.isReadyForServerModule(none));
    FakeDatasource& orders = l.source->datasource(10, "orders");
    tools::Binding& own = l.binding(tools::BindingBinds, -1);
    tools::ParameterBind& b = own.binds.add();
    b.kind = 2;
    b.parameterId = 3;
    b.sourceDatasourceId = 10;
    adt::Array<int32_t> launcher;
    launcher.add(3);
    struct Case {
        int32_t sample;
        bool busy;
        bool initial;
        bool expected;
    };
    for (const Case& c : {Case{3, false, true, true}, Case{2, false, true, false}, Case{3, true, true, false},
                          Case{2, false, false, true}}) {
        orders.sample = c.sample;
        orders.busy = c.busy;
        b.initialFlag = c.initial;
        CHECK(l.transfer.isReadyForServerModule(launcher) == c.expected);
        CHECK(l.transfer.isReadyForServerModule(none));
    }
}

TEST_CASE("A copied transfer shares its members; clearing lets them go", "[init_param_values]") {
    Launch l;
    l.binding(tools::BindingBinds, -1);
    l.transfer.parameterSyncs = new tools::ParameterSyncList();
    l.transfer.receiverFlag = true;
    core::ActivationURLParam pair{"a", "1"};
    l.transfer.pairs.add(pair);
    tools::InitParamValues copy(l.transfer);
    CHECK(copy.bindings.get() == l.transfer.bindings.get());
    CHECK(copy.parameterSyncs.get() == l.transfer.parameterSyncs.get());
    CHECK(copy.sourceDatamodel.get() == l.source.get());
    CHECK(copy.sourceComponents == &l.components);
    CHECK(copy.pairs.count() == 1);
    CHECK(copy.receiverFlag);
    CHECK(copy.state() == 0);
    copy.clear();
    CHECK_FALSE(copy.bindings);
    CHECK_FALSE(copy.sourceDatamodel);
    CHECK(copy.sourceComponents == nullptr);
    CHECK(l.transfer.bindings);
    // An idle transfer has nothing to do.
    CHECK(copy.step());
}

namespace {

int g_inspected = 0;
double g_inspectedModel = 0;
void inspect(tools::LaunchDatamodel& target) {
    ++g_inspected;
    g_inspectedModel = target.nodeId();
}

}  // namespace

TEST_CASE("The request inspector hears of every finished transfer", "[init_param_values]") {
    Launch l;
    g_inspected = 0;
    tools::setTransferInspector(&inspect);
    CHECK(l.start());
    CHECK(l.start());
    tools::setTransferInspector(nullptr);
    CHECK(l.start());
    CHECK(g_inspected == 2);
    CHECK(g_inspectedModel == 502);
}

TEST_CASE("A search or query node feeds the target through a retrieval", "[init_param_values][loopback]") {
    launchtest::LaunchEnv env;
    launchtest::LaunchPeer peer;
    net::ServerConnection conn;
    REQUIRE(conntest::login(conn, conntest::loginFor(peer.address())));
    Launch l;
    l.target->datasource(1, "orders");
    l.target->datasource(2, "other");
    tools::Binding& query = l.binding(tools::BindingNode, 1);
    query.nodeId = 130;
    tools::ParameterBind& fromField = query.binds.add();
    fromField.kind = 1;
    fromField.parameterId = 5;
    fromField.kind2Value = 33;
    tools::ParameterBind& constant = query.binds.add();
    constant.kind = 0;
    constant.parameterId = 6;
    constant.valueType = 2;
    constant.values.add(numberValue(2.5));
    constant.tag4Flag = true;
    constant.constantExtra = 9;
    tools::ParameterBind& unknown = query.binds.add();
    unknown.kind = 0;
    unknown.parameterId = 7;
    // A form node and a node the server does not know feed nothing.
    l.binding(tools::BindingNode, 2).nodeId = 100;
    l.binding(tools::BindingNode, 2).nodeId = 999;

    CHECK_FALSE(l.start());
    REQUIRE(conntest::pump(conn, [&] {
        core::flushBatchRequest();
        return l.transfer.step();
    }));
    CHECK(l.log == Log{"retrieval for 49 130 [<query 130>]", "orders retrieval"});
    REQUIRE(l.target->lastRetrieval);
    const adt::Array<tools::ParameterBind>& binds = l.target->lastRetrieval->binds;
    REQUIRE(binds.count() == 2);
    CHECK(binds[0].kind == 2);
    CHECK(binds[0].parameterId == 5);
    CHECK(binds[0].sourceDatasourceId == -1);
    CHECK(binds[0].sourceFieldId == 33);
    CHECK(binds[1].kind == 0);
    CHECK(binds[1].parameterId == 6);
    CHECK(binds[1].constantExtra == 9);
    CHECK(binds[1].tag4Flag);
    REQUIRE(binds[1].values.count() == 1);
    CHECK(binds[1].values[0].number == 2.5);
    // The binding lets its retrieval go with the transfer.
    CHECK_FALSE(query.retrieval);
}
