// The core's ready-made request tasks: their bytes, audit events, tickets and
// the progress of server tasks.
#include <catch2/catch.hpp>

#include "core/core_request_tasks.h"
#include "core/core_tasks.h"
#include "core/id_generator.h"
#include "core/request_codes.h"
#include "core/script_log.h"
#include "log_capture.h"
#include "test_metadata_util.h"

using namespace metatest;

namespace {

// Records the progress operations by their numbers.
class ProgressRecorder : public core::TaskStateProcess {
public:
    void beginStage() override { ops.push_back("2"); }
    void endStage() override { ops.push_back("3"); }
    void setText1(const adt::LongString& t) override { ops.push_back(std::string("4:") + t.c_str()); }
    void setValue4(int32_t v) override { ops.push_back("5:" + std::to_string(v)); }
    void setValue5(int32_t v) override { ops.push_back("6:" + std::to_string(v)); }
    void setValue6(int32_t v) override { ops.push_back("7:" + std::to_string(v)); }
    void setText3(const adt::LongString& t) override { ops.push_back(std::string("8:") + t.c_str()); }
    void setText2(const adt::LongString& t) override { ops.push_back(std::string("9:") + t.c_str()); }
    void addMessage(const adt::LongString& t) override { ops.push_back(std::string("11:") + t.c_str()); }
    void setText16(const adt::LongString& t) override { ops.push_back(std::string("12:") + t.c_str()); }
    std::vector<std::string> ops;
};

class PartialWatcher : public core::RequestCallback {
public:
    bool requestPartial(core::RequestCallbackTask*, adt::TaggedReader&) override {
        ++asked;
        return true;
    }
    int asked = 0;
};

std::vector<std::string> g_window;
void toWindow(const adt::LongString& text) {
    g_window.push_back(text.c_str());
}

struct DeferredErrorsCleared {
    DeferredErrorsCleared() { core::clearDeferredErrors(); }
    ~DeferredErrorsCleared() { core::clearDeferredErrors(); }
};

}  // namespace

TEST_CASE("Core request tasks write their parameters as tabled", "[core_request_tasks]") {
    SeamEnv env;
    SECTION("node content stored: no extra block for version 0, item 1 of 8 bytes otherwise") {
        const uint8_t data[3] = {1, 2, 3};
        core::SetNodeContentCallbackTask plain(nullptr, 5, 0, core::NodeContentRun, data, 3);
        CHECK(plain.rq == 11);
        CHECK(plain.auxId == -1);
        CHECK(plain.params == data);
        CHECK(plain.extraParamsSize == 0);
        core::SetNodeContentCallbackTask versioned(nullptr, 5, 0x0102030405060708, core::NodeContentRun, data, 3);
        CHECK(versioned.extraParamsSize == 10);
        CHECK(extraOf(versioned) == tagItem(1, leBytes<int64_t>(0x0102030405060708)));
    }
    SECTION("locks: value 0 sends nothing even with the flag") {
        CHECK(core::LockNodeCallbackTask(nullptr, true, 0, 5).paramsSize == 0);
        CHECK(paramsOf(core::LockNodeCallbackTask(nullptr, false, 2.5, 5)) == tagItem(2, leBytes<double>(2.5)));
        CHECK(paramsOf(core::LockNodeCallbackTask(nullptr, true, 2.5, 5)) ==
              joinBytes({tagItem(2, leBytes<double>(2.5)), tagItem(3, leBytes<double>(2.5))}));
    }
    SECTION("if modified: item 3 only for kind 1; the inspector sees the same bytes") {
        core::GetNodeContentIfModifiesCallbackTask trn(nullptr, core::NodeContentTrn, 0x11, 300, 9);
        CHECK(trn.rq == 88);
        CHECK(paramsOf(trn) ==
              joinBytes({tagItem(1, leBytes<uint32_t>(0x11)), tagItem(4, leBytes<uint32_t>(300)), tagItem(3), tagItem(7, leBytes<int32_t>(1))}));
        CHECK(std::vector<uint8_t>(trn.inspectorData.Data(), trn.inspectorData.Data() + trn.inspectorData.Size()) ==
              paramsOf(trn));
        core::GetNodeContentIfModifiesCallbackTask run(nullptr, core::NodeContentRun, 0x11, 300, 9);
        CHECK(paramsOf(run) == joinBytes({tagItem(1, leBytes<uint32_t>(0x11)), tagItem(4, leBytes<uint32_t>(300)), tagItem(7, leBytes<int32_t>(3))}));
    }
    SECTION("content codes follow the kind and the server's version") {
        env.seam.version = core::packVersion(5, 2, 3100);
        CHECK(core::GetNodeContentTask(4, core::NodeContentRun).rq == 574);
        CHECK(core::GetNodeContentTask(4, core::NodeContentTrn).rq == 13);
        CHECK(core::GetNodeContentCallbackTask(4, nullptr, core::NodeContentDsl).rq == 572);
        env.seam.version = core::packVersion(5, 2, 3000);
        CHECK(core::GetNodeContentTask(4, core::NodeContentRun).rq == 10);
        CHECK(paramsOf(core::GetUserConfContent(4, nullptr)) == tagItem(6));
    }
    SECTION("configurations, copied parameters and the user's node") {
        adt::MemoryBuffer blob;
        blob.Assign("xyz", 3);
        core::SetConfigurationTask set(8, 67, blob);
        CHECK(set.rq == 138);
        CHECK(paramsOf(set) == std::vector<uint8_t>{'x', 'y', 'z'});
        CHECK(extraOf(set) == tagItem(1, leBytes<int32_t>(67)));
        CHECK(paramsOf(core::GetConfigurationTask(8, nullptr, 67)) == tagItem(1, leBytes<int32_t>(67)));
        core::ServerVariableCallbackTask vars(nullptr, blob);
        CHECK((vars.rq == 81 && vars.auxId == -1 && paramsOf(vars) == paramsOf(set)));
        core::PivotNamedConfCallbackTask pivot(nullptr, blob);
        CHECK((pivot.rq == 547 && pivot.nodeId == 7 && pivot.auxId == -1));
        CHECK(core::GenerateReportCallbackTask(3, nullptr, blob).rq == 200);
        CHECK(core::DataFilterTask(nullptr, blob).rq == 534);
        CHECK(core::GetFontsTask(nullptr, blob).rq == 557);
        CHECK(core::GetHelpContentCallbackTask(nullptr, blob).rq == 568);
    }
    SECTION("update description: items 7, 4 and 9 once a receiver is set") {
        core::RequestCallbackTaskWaiter first, second;
        auto* task = new core::GetUpdateInfoRequestTask();
        task->setCallback(&first);
        task->setCallback(&second);
        CHECK(first.requestCount() == 0);
        CHECK(second.requestCount() == 1);
        CHECK(task->kind == 1);
        env.seam.submitTask(task);
        CHECK(task->rq == 78);
        CHECK(paramsOf(*task) == joinBytes({tagItem(7), tagItem(4), tagItem(9)}));
        env.seam.complete(task, adt::MemoryBuffer());
        CHECK(second.status == core::RequestCallbackTaskWaiter::COMPLETED);
    }
}

TEST_CASE("Audit events: captions, log lines, the id they wait for, the completion", "[core_request_tasks][audit]") {
    SeamEnv env;
    LogCapture log;
    SECTION("a launch logs and is completed by a closing event") {
        auto* task = new core::RegisterAuditEventTask(nullptr, 0, "Форма", 12, 13);
        CHECK(std::string(task->caption.c_str()) == "Запуск");
        CHECK(log.count("open [node: 12, node2: 13]") == 1);
        env.seam.submitTask(task);
        core::RequestTask* sent = env.seam.pending();
        REQUIRE(sent == task);
        double id = task->eventId();
        CHECK(id != 0);
        CHECK(paramsOf(*task) == joinBytes({tagItem(8, leBytes<double>(13)), tagItem(3, leBytes<int32_t>(3)), tagItem(6, {0xD4, 0xEE, 0xF0, 0xEC, 0xE0}),
                                      tagItem(7, leBytes<double>(id))}));
        env.seam.complete(task, adt::MemoryBuffer());
        core::RequestTask* done = env.seam.pending();
        REQUIRE(done);
        CHECK(std::string(done->caption.c_str()) == "Закрытие");
        CHECK(paramsOf(*done) == joinBytes({tagItem(8, leBytes<double>(13)), tagItem(7, leBytes<double>(id))}));
        CHECK(log.count("close [node: 12, node2: 13]") == 1);
    }
    SECTION("activation: type 4, completed without caption or log line") {
        auto* task = new core::RegisterAuditEventTask(nullptr, 1, "", 12, 0);
        CHECK(std::string(task->caption.c_str()) == "Активация");
        env.seam.submitTask(task);
        CHECK(paramsOf(*task) == joinBytes({tagItem(3, leBytes<int32_t>(4)), tagItem(7, leBytes<double>(task->eventId()))}));
        env.seam.complete(task, adt::MemoryBuffer());
        core::RequestTask* done = env.seam.pending();
        REQUIRE(done);
        CHECK(done->caption.IsEmpty());
        CHECK(log.count("close [") == 0);
        CHECK(log.count("open [") == 0);
        CHECK(std::string(core::RegisterAuditEventTask(nullptr, 2, "", 1, 0).caption.c_str()) ==
              "Запуск формы во фрейме");
        CHECK(std::string(core::UpdateCompleteAuditEvent(1, 1, 2, 0).caption.c_str()) == "Закрытие формы во фрейме");
    }
    SECTION("without an event id the task waits and tries again") {
        tools::setIdTemplateGenerator(1, 10, 0);  // the server's, with nobody to ask
        auto* task = new core::RegisterAuditEventTask(nullptr, 0, "", 12, 0);
        env.seam.submitTask(task);
        CHECK(task->state == core::INACTIVE);
        env.seam.tasks.step();
        CHECK(task->state == core::INACTIVE);
        tools::setIdTemplateGenerator(1, 10, 5000);
        env.seam.tasks.step();
        CHECK(task->state == core::SENDING);
        CHECK(task->eventId() > 5000);
        tools::setIdTemplateGenerator(0, 0, 0);
    }
}

TEST_CASE("Tickets open the node, a refusal is a deferred error", "[core_request_tasks][tickets]") {
    SeamEnv env;
    DeferredErrorsCleared cleared;
    auto* task = new core::GetTicketsTask("a=1", true, 11);
    CHECK(paramsOf(*task) == joinBytes({tagItem(1, leBytes<double>(11)), tagItem(2, leBytes<int32_t>(1))}));
    env.seam.submitTask(task);
    Bytes ok;
    ok.text(4, "T-11");
    env.seam.complete(task, ok.buffer());
    REQUIRE(env.seam.opened.size() == 1);
    CHECK(env.seam.opened[0] == "T-11|-e|a=1|11");

    auto* refused = new core::GetTicketsTask("", false, 21);
    env.seam.submitTask(refused);
    Bytes no;
    no.text(3, "Доступ запрещён").text(4, "T-21");
    env.seam.complete(refused, no.buffer());
    CHECK(env.seam.opened.size() == 1);
    REQUIRE(core::deferredErrorCount() == 1);
    CHECK(std::string(core::deferredErrorAt(0).message.c_str()) == "Запрос rqGetTickets выполнился с ошибками.");
    CHECK(std::string(core::deferredErrorAt(0).details.c_str()) == "Доступ запрещён");
}

TEST_CASE("Server task progress goes to its receiver, never to the callback", "[core_request_tasks][progress]") {
    SeamEnv env;
    LogCapture log;
    g_window.clear();
    core::setDebugLogWindowAppend(&toWindow);
    PartialWatcher watcher;
    adt::SharedPtr<ProgressRecorder> progress(new ProgressRecorder);
    core::ExecuteServerTaskCallbackTask task(&watcher, 33, adt::MemoryBuffer(), progress);
    CHECK(task.rq == 501);
    Bytes note;
    note.text(1, "x").text(2, "заметка");
    Bytes report;
    report.empty(11).text(1, "Этап").i32(4, 40).empty(12).text(9, "строка").nested(15, note).i32(13, 1);
    adt::TaggedBufferReader r(report.buffer());
    task.onPartialResult(r);
    CHECK(progress->ops == std::vector<std::string>{"2", "4:Этап", "5:40", "3"});
    CHECK(watcher.asked == 0);
    CHECK(task.partialSeq == 1);
    CHECK(task.serverStates.Count() == 1);
    CHECK(log.count("[JS] строка") == 1);
    CHECK(g_window == std::vector<std::string>{"строка\n"});
    CHECK(env.seam.notes == std::vector<std::string>{"33:заметка"});

    SECTION("without a receiver only log lines and notes are taken") {
        core::ExecuteServerTaskCallbackTask bare(&watcher, 33, adt::MemoryBuffer(), nullptr);
        adt::TaggedBufferReader again(report.buffer());
        bare.onPartialResult(again);
        CHECK(log.count("[JS] строка") == 2);
        CHECK(env.seam.notes.size() == 2);
    }
    SECTION("a value of the wrong size ends the report with the reader's error") {
        Bytes bad;
        bad.raw(5, {1, 2}).empty(11);
        adt::TaggedBufferReader br(bad.buffer());
        task.onPartialResult(br);
        CHECK(log.count("Invalid tag size(5) [need:4, but:2]") == 1);
        CHECK(progress->ops.size() == 4);
    }
    core::setDebugLogWindowAppend(nullptr);
}
