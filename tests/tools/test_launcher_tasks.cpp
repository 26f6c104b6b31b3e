// Opening nodes by id against the loopback server: every dispatch row of
// the node types and actions, run nodes with their descriptions, reuse of
// an open tab, the start page after a failed launch, requests that fail,
// and the count of live launcher tasks returning on every road.
#include <catch2/catch.hpp>

#include "core/core_request_tasks.h"
#include "tools/content_launcher_tasks.h"
#include "tools/launch_texts.h"
#include "tools/object_launcher_task.h"
#include "tools/run_node_launcher_task.h"
#include "launch_test_util.h"

using launchtest::LaunchEnv;
using launchtest::LaunchPeer;

namespace {

struct Row {
    double node;
    int32_t action;
    std::vector<std::string> opened;
    std::vector<std::string> shown;
};

}  // namespace

TEST_CASE("A node goes to the opener of its type", "[launchers][loopback]") {
    LaunchEnv env;
    LaunchPeer peer;
    net::ServerConnection conn;
    REQUIRE(conntest::login(conn, conntest::loginFor(peer.address())));

    const std::string form100 = "form 100 [<form 100>] tag3 42 caption '' owner 0/0 switches 11 key '' entry ''";
    const Row rows[] = {
        {100, 0, {form100}, {}},
        {101, 0, {"report 101 [<report 101>] tag 1 caption 'Отчёт по клиентам'"}, {}},
        {102, 0, {"report 102 [<report 102>] tag 1 caption 'Веб-отчёт'"}, {}},
        {103, -1, {}, {}},
        {107, 0, {"script 107 [<script 107>] tag3 7 entry '' argument '' pairs 0"}, {}},
        {107, 119, {"script 107 [<script 107>] tag3 7 entry '' argument '' pairs 0"}, {}},
        {107, 5, {}, {}},
        {108, 0, {"server module 108 [<server 108>] tag3 8 flag 0"}, {}},
        {108, 2, {}, {}},
        {109, 0, {"account editor 109 mode 1 started"}, {}},
        {109, 1, {"account editor 109 mode 1 started"}, {}},
        {109, 2, {}, {}},
        {110, 0, {}, {"Узел не содержит бинарный контент"}},
        {111, 0, {"account editor 111 mode 1 started"}, {}},
        {111, 3, {"account editor 111 mode 3 started"}, {}},
        {112, 0, {"account editor 112 mode 1 started"}, {}},
        {113, 0, {"document 113 'Договор' icon 31 editor extra -1"}, {}},
        {113, 1, {"document 113 'Договор' icon 31 browser extra -1"}, {}},
        {113, 2, {"document 113 'Договор' icon 31 editor extra -1"}, {}},
        {113, 200, {}, {"Данное действие не реализовано для запуска документа."}},
        {113, 7, {}, {}},
        {114, 0, {"files 114"}, {}},
        {114, 1, {"files 114"}, {}},
        {114, 2, {}, {}},
        {115, 0, {"scheme 115 'Схема сети' icon 26 editable"}, {}},
        {115, 2, {"scheme 115 'Схема сети' icon 26 read-only"}, {}},
        {116, 3, {"library 116 'Библиотека фигур' icon 4100 action 3"}, {}},
        {117, 0, {"external app 117 started"}, {}},
    };
    for (const Row& row : rows) {
        INFO("node " << row.node << " action " << row.action);
        env.openers.log.clear();
        env.sink.shown.clear();
        core::submitTask(new tools::ObjectLauncherTask(row.node, row.action));
        REQUIRE(launchtest::settle(conn));
        CHECK(env.openers.log == row.opened);
        CHECK(env.sink.shown == row.shown);
        CHECK(core::deferredErrorCount() == 0);
        CHECK(env.openers.reportLaunchers == 0);
    }
    CHECK(tools::startupTaskCount == 0);
}

TEST_CASE("An unknown node and an unsupported type are deferred errors", "[launchers][loopback]") {
    LaunchEnv env;
    LaunchPeer peer;
    net::ServerConnection conn;
    REQUIRE(conntest::login(conn, conntest::loginFor(peer.address())));

    SECTION("an id the server does not know: exactly one error") {
        core::submitTask(new tools::ObjectLauncherTask(123));
        REQUIRE(launchtest::settle(conn));
        CHECK(env.deferred() == std::vector<std::pair<std::string, std::string>>{{"Узел 123 не найден", ""}});
        CHECK(env.openers.log.empty());
        CHECK(peer.answers.described() == std::vector<double>{123});
    }
    SECTION("a type nothing opens; in batch mode the exit code becomes 1") {
        env.sink.batch = true;
        core::submitTask(new tools::ObjectLauncherTask(118));
        REQUIRE(launchtest::settle(conn));
        CHECK(env.deferred() ==
              std::vector<std::pair<std::string, std::string>>{{"Невозможно запустить узел \"Справочник\" [118]", ""}});
        CHECK(env.sink.exitCode == 1);
    }
    SECTION("the start page comes back when asked for and nothing else is pending") {
        struct Case {
            bool fallback;
            bool mainWindow;
            bool treeTab;
            double pending;
            bool expected;
        };
        const Case cases[] = {
            {true, true, false, 0, true},   {false, true, false, 0, false}, {true, false, false, 0, false},
            {true, true, true, 0, false},   {true, true, false, 5, false},  {true, true, false, -1, true},
        };
        for (const Case& c : cases) {
            INFO("fallback " << c.fallback << " window " << c.mainWindow << " tree " << c.treeTab << " pending "
                             << c.pending);
            env.openers.log.clear();
            core::clearDeferredErrors();
            env.openers.mainWindow = c.mainWindow;
            env.openers.treeTabOpen = c.treeTab;
            env.openers.pendingStart = c.pending;
            for (double node : {123.0, 118.0}) {
                auto* task = new tools::ObjectLauncherTask(node);
                task->options.fallbackToStart = c.fallback;
                core::submitTask(task);
                REQUIRE(launchtest::settle(conn));
            }
            CHECK(env.openers.log ==
                  (c.expected ? std::vector<std::string>{"start page", "start page"} : std::vector<std::string>{}));
            CHECK(core::deferredErrorCount() == 2);
        }
    }
}

TEST_CASE("Run nodes launch their target with their options", "[launchers][loopback]") {
    LaunchEnv env;
    LaunchPeer peer;
    net::ServerConnection conn;
    REQUIRE(conntest::login(conn, conntest::loginFor(peer.address())));
    auto audits = [&] { return peer.metadata.recorded(112); };

    SECTION("the form is keyed by the run node and its tab reused when open") {
        env.openers.openTab = true;
        core::submitTask(new tools::ObjectLauncherTask(103));
        REQUIRE(launchtest::settle(conn, [&] { return audits().size() >= 1; }));
        CHECK(env.openers.log == std::vector<std::string>{"tab? 100 key 103 type 11"});
        REQUIRE(audits().size() >= 1);
        CHECK(audits()[0].nodeId == 103);
        CHECK(core::deferredErrorCount() == 0);
    }
    SECTION("without an open tab the form opens under the run node's name") {
        core::submitTask(new tools::ObjectLauncherTask(103));
        REQUIRE(launchtest::settle(conn, [&] { return audits().size() >= 1; }));
        CHECK(env.openers.log ==
              std::vector<std::string>{"tab? 100 key 103 type 11",
                                       "form 100 [<form 100>] tag3 42 caption 'Открыть карточку' owner 103/103 "
                                       "switches 11 key '' entry ''"});
    }
    SECTION("item 8 asks for a new instance: no tab is looked for") {
        env.openers.openTab = true;
        core::submitTask(new tools::ObjectLauncherTask(104));
        REQUIRE(launchtest::settle(conn));
        REQUIRE(env.openers.log.size() == 1);
        CHECK(env.openers.log[0].rfind("form 100 ", 0) == 0);
    }
    SECTION("switches and bindings of the description reach the form") {
        auto* task = new tools::ObjectLauncherTask(120);
        core::ActivationURLParam pair{"p", "1"};
        task->options.parameters.add(pair);
        core::submitTask(task);
        REQUIRE(launchtest::settle(conn));
        REQUIRE(env.openers.log.size() == 2);
        CHECK(env.openers.log[1] ==
              "form 100 [<form 100>] tag3 42 caption 'Запуск с параметром' owner 120/120 switches 00 key '' entry ''");
        const forms::CreateFormParams& params = env.openers.lastForm;
        REQUIRE(params.initParams);
        REQUIRE(params.initParams->bindings);
        REQUIRE(params.initParams->bindings->count() == 1);
        const tools::Binding& binding = (*params.initParams->bindings)[0];
        CHECK(binding.targetKey == -1);
        REQUIRE(binding.binds.count() == 1);
        CHECK(binding.binds[0].parameterId == 5);
        REQUIRE(binding.binds[0].values.count() == 1);
        CHECK(binding.binds[0].values[0].number == 7.5);
        // The parameters of the launch that found the run node travel on.
        REQUIRE(params.pairs.count() == 1);
        CHECK(launchtest::text(params.initParams->pairs[0].name) == "p");
    }
    SECTION("a damaged description is a deferred error and opens nothing") {
        core::submitTask(new tools::ObjectLauncherTask(105));
        REQUIRE(launchtest::settle(conn));
        CHECK(env.openers.log.empty());
        REQUIRE(core::deferredErrorCount() == 1);
        CHECK_THAT(launchtest::text(core::deferredErrorAt(0).message), Catch::Contains("Invalid tag"));
        CHECK(audits().empty());
    }
    SECTION("a description without a target launches and reports nothing") {
        core::submitTask(new tools::ObjectLauncherTask(106));
        REQUIRE(launchtest::settle(conn));
        CHECK(env.openers.log.empty());
        CHECK(core::deferredErrorCount() == 0);
        CHECK(audits().empty());
    }
    CHECK(tools::startupTaskCount == 0);
}

TEST_CASE("Run-node descriptions item by item", "[launchers]") {
    struct Case {
        std::vector<uint8_t> bytes;
        double target;
        const char* error;
    };
    const Case cases[] = {
        {{1, 0, 151, 8, 0, 0, 0, 0, 0, 0, 0x59, 0x40}, 100, nullptr},
        {{3, 1, 9, 1, 0, 151, 8, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, 1, nullptr},
        {{1, 0, 151, 4, 1, 2, 3, 4}, 0, "Invalid tag size(151)"},
        {{1, 0, 151, 8, 1, 2, 3}, 0, "Tag stream unexpected eof"},
        {{1, 0}, 0, "Invalid tag [need:151, but:0]"},
        {{2, 0}, 0, "Tag stream unexpected eof"},
    };
    for (const Case& c : cases) {
        LaunchOptions options;
        double target = -1;
        adt::TaggedBufferReader reader(c.bytes.data(), uint32_t(c.bytes.size()));
        if (c.error) {
            CHECK_THROWS_WITH(tools::readRunNodeDescription(reader, options, target), Catch::Contains(c.error));
        } else {
            tools::readRunNodeDescription(reader, options, target);
            CHECK(target == c.target);
        }
    }
    LaunchOptions options;
    double target = 0;
    const std::vector<uint8_t> flags = {4, 0, 5, 0, 6, 0, 7, 0, 8, 0};
    adt::TaggedBufferReader reader(flags.data(), uint32_t(flags.size()));
    tools::readRunNodeDescription(reader, options, target);
    CHECK_FALSE(options.openFlagA);
    CHECK_FALSE(options.openFlagB);
    CHECK(options.runFlag6);
    CHECK(options.runFlag7);
    CHECK(options.newInstance);
    CHECK(target == 0);
}

TEST_CASE("Action 5016 reuses an open tab unless a new instance is asked for", "[launchers][loopback]") {
    LaunchEnv env;
    LaunchPeer peer;
    net::ServerConnection conn;
    REQUIRE(conntest::login(conn, conntest::loginFor(peer.address())));
    for (bool tabOpen : {true, false}) {
        for (bool newInstance : {false, true}) {
            INFO("open tab " << tabOpen << " new instance " << newInstance);
            env.openers.log.clear();
            env.openers.openTab = tabOpen;
            auto* task = new tools::ObjectLauncherTask(113, tools::ActionReuseTab);
            task->options.newInstance = newInstance;
            task->options.ownerNodeId = 9;
            core::submitTask(task);
            REQUIRE(launchtest::settle(conn));
            std::vector<std::string> expected;
            if (!newInstance) expected.push_back("tab? 113 key 9 type 42");
            // Not reused: the action becomes 0, which opens the document.
            if (newInstance || !tabOpen) expected.push_back("document 113 'Договор' icon 31 editor extra -1");
            CHECK(env.openers.log == expected);
        }
    }
}

TEST_CASE("Forms, modules and reports take the launch options", "[launchers][loopback]") {
    LaunchEnv env;
    LaunchPeer peer;
    net::ServerConnection conn;
    REQUIRE(conntest::login(conn, conntest::loginFor(peer.address())));

    SECTION("options of a form launch: caption, switches, owner, pairs, entry, window key") {
        auto* task = new tools::ObjectLauncherTask(100);
        task->windowKey = "w1";
        task->options.captionText = "Клиент";
        task->options.openFlagA = false;
        task->options.ownerNodeId = 55;
        task->options.entryText = "start";
        task->options.parameters.add(core::ActivationURLParam{"id", "17"});
        core::submitTask(task);
        REQUIRE(launchtest::settle(conn));
        CHECK(env.openers.log == std::vector<std::string>{"form 100 [<form 100>] tag3 42 caption 'Клиент' owner "
                                                          "55/55 switches 10 key 'w1' entry 'start'"});
        REQUIRE(env.openers.lastForm.initParams);
        CHECK(env.openers.lastForm.initParams->pairs.count() == 1);
        CHECK_FALSE(env.openers.lastForm.initParams->bindings);
    }
    SECTION("a form launched with bindings of its own ignores the options") {
        auto* task = new tools::ObjectLauncherTask(100, tools::ActionMode1);
        task->hasBindings = true;
        task->formParams.initParams = new tools::InitParamValues();
        task->formParams.initParams->receiverFlag = true;
        task->options.captionText = "ignored";
        task->options.openFlagB = false;
        task->options.entryText = "ignored";
        task->options.parameters.add(core::ActivationURLParam{"x", "1"});
        core::submitTask(task);
        REQUIRE(launchtest::settle(conn));
        CHECK(env.openers.log == std::vector<std::string>{"form 100 [<form 100>] tag3 42 caption '' owner 0/0 "
                                                          "switches 11 key '' entry ''"});
        REQUIRE(env.openers.lastForm.initParams);
        CHECK(env.openers.lastForm.initParams->receiverFlag);
        CHECK(env.openers.lastForm.initParams->pairs.isEmpty());
    }
    SECTION("the debug form") {
        auto* task = new tools::ObjectLauncherTask(100);
        task->debugForm = true;
        core::submitTask(task);
        REQUIRE(launchtest::settle(conn));
        CHECK(env.openers.log == std::vector<std::string>{"debug form 100 [<form 100>]"});
    }
    SECTION("a form that fails to open: a deferred error, the task ends normally") {
        env.openers.failForm = true;
        core::submitTask(new tools::ObjectLauncherTask(100));
        REQUIRE(launchtest::settle(conn));
        REQUIRE(core::deferredErrorCount() == 1);
        CHECK(launchtest::text(core::deferredErrorAt(0).message) == "Ошибка запуска формы: the form is damaged");
    }
    SECTION("a script module takes the pairs and the entry; the first value is its argument") {
        auto* task = new tools::ObjectLauncherTask(107);
        task->options.entryText = "main";
        task->options.parameters.add(core::ActivationURLParam{"a", "first"});
        task->options.parameters.add(core::ActivationURLParam{"b", "second"});
        task->options.bindings = new tools::LaunchBindings();
        core::submitTask(task);
        REQUIRE(launchtest::settle(conn));
        CHECK(env.openers.log ==
              std::vector<std::string>{"script 107 [<script 107>] tag3 7 entry 'main' argument 'first' pairs 2"});
        CHECK(env.openers.lastModule.bindings);
    }
    SECTION("a report's caption comes from the options") {
        auto* task = new tools::ObjectLauncherTask(101);
        task->options.captionText = "Сводка";
        core::submitTask(task);
        REQUIRE(launchtest::settle(conn));
        CHECK(env.openers.log == std::vector<std::string>{"report 101 [<report 101>] tag 1 caption 'Сводка'"});
    }
    SECTION("two external applications in a row leave the second") {
        core::submitTask(new tools::ObjectLauncherTask(117));
        REQUIRE(launchtest::settle(conn));
        core::submitTask(new tools::ObjectLauncherTask(117));
        REQUIRE(launchtest::settle(conn));
        CHECK(env.openers.externalApps == 1);
        CHECK(env.openers.log == std::vector<std::string>{"external app 117 started", "external app 117 started"});
    }
    CHECK(tools::startupTaskCount == 0);
}

TEST_CASE("Failed requests are deferred errors and release what they hold", "[launchers][loopback]") {
    LaunchEnv env;
    LaunchPeer peer;
    net::ServerConnection conn;
    REQUIRE(conntest::login(conn, conntest::loginFor(peer.address())));
    core::NodeInfo missing;
    missing.id = 4242;
    missing.name = "Пропавший";

    SECTION("content of every kind") {
        core::submitTask(new tools::FormLauncherTask(missing));
        LaunchOptions options;
        core::submitTask(new tools::ScriptModuleLauncherTask(missing, std::move(options)));
        core::submitTask(new tools::AccountLauncherTask(missing));
        core::submitTask(new tools::RunNodeLauncherTask(missing, LaunchOptions()));
        core::submitTask(new tools::ReportLauncherTask(missing, env.openers.createReportLauncher("x"), LaunchOptions()));
        CHECK(env.openers.reportLaunchers == 1);
        REQUIRE(launchtest::settle(conn));
        CHECK(env.openers.log.empty());
        REQUIRE(core::deferredErrorCount() == 5);
        for (int i = 0; i < 5; ++i) CHECK(launchtest::text(core::deferredErrorAt(i).message) == "loopback: no node 4242");
        // The report launcher that never got its report is gone.
        CHECK(env.openers.reportLaunchers == 0);
    }
    SECTION("the description request: error texts and the start page") {
        peer.service.reply(1, [] {
            loopback::Reply r;
            r.action = loopback::Reply::Error;
            r.message = "Нет доступа";
            r.details = "к узлу";
            return r;
        }());
        auto* task = new tools::ObjectLauncherTask(100);
        task->options.fallbackToStart = true;
        core::submitTask(task);
        REQUIRE(launchtest::settle(conn));
        CHECK(env.deferred() == std::vector<std::pair<std::string, std::string>>{{"Нет доступа", "к узлу"}});
        CHECK(env.openers.log == std::vector<std::string>{"start page"});
    }
    SECTION("without a connection the task is dropped and the count returns") {
        conn.stop();
        net::removeMetadataServices();
        const int32_t before = tools::startupTaskCount;
        CHECK_FALSE(core::submitTask(new tools::ObjectLauncherTask(100)));
        auto* report = new tools::ReportLauncherTask(missing, env.openers.createReportLauncher("x"), LaunchOptions());
        CHECK(tools::startupTaskCount == before + 1);
        CHECK_FALSE(core::submitTask(report));
        CHECK(tools::startupTaskCount == before);
        CHECK(env.openers.reportLaunchers == 0);
    }
    CHECK(tools::startupTaskCount == 0);
}

TEST_CASE("A launch for one value binds the target's parameter", "[launchers]") {
    tools::ObjectLauncherTask task(42, 5, 12.5);
    CHECK(task.rq == 1);
    CHECK(task.nodeId == 42);
    CHECK(task.action == 0);
    REQUIRE(task.options.bindings);
    REQUIRE(task.options.bindings->count() == 1);
    const tools::Binding& binding = (*task.options.bindings)[0];
    CHECK(binding.bindingType == tools::BindingBinds);
    CHECK(binding.targetKey == -1);
    REQUIRE(binding.binds.count() == 1);
    const tools::ParameterBind& bind = binding.binds[0];
    CHECK(bind.kind == 0);
    CHECK(bind.parameterId == 5);
    CHECK(bind.sourceDatasourceId == -1);
    CHECK(bind.valueType == 2);
    CHECK(bind.tag4Flag);
    REQUIRE(bind.values.count() == 1);
    CHECK(bind.values[0].number == 12.5);
    CHECK_FALSE(bind.values[0].isNull);
    CHECK(tools::startupTaskCount == 1);
}
