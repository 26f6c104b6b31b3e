// The history's requests over a real connection to the loopback server:
// the record history (120) and the value histories (121, all fields or
// one), error, empty and damaged answers, the names of users through the
// node descriptions (code 1), no request without a connection or for an
// opened file, exporting to a file, and the interface settings (115).
#include <catch2/catch.hpp>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/connection_seam.h"
#include "core/node_info_cache.h"
#include "gui/fltk/Fl.h"
#include "history_fakes.h"
#include "loopback/loopback_history.h"
#include "loopback/loopback_metadata.h"
#include "net/metadata_services.h"
#include "net/test_lifecycle_util.h"
#include "sandbox_util.h"
#include "syswin/history_data.h"
#include "test_helpers.h"

namespace {

using historytest::field;

constexpr double kPeerTable = 1001;
constexpr double kPeerRecord = 7;
constexpr double kPeerDate = 45000.5;

const char kNamesFixture[] =
    "node 0 0 - root\n"
    "node 501 30 0 Иванов\n"
    "  image 77\n"
    "node 502 30 0 Форма заказа\n";

// A logged-in connection to a loopback server that knows one record's
// history and the names of its users, and the history of that record.
struct HistoryPeer : conntest::ConnEnv {
    HistoryPeer() : metadata(loopback::parseMetadataFixture(kNamesFixture)) {
        net::installMetadataServices();
        core::nodeInfoCache().clear();
        metadata.install(peer.service);
        history.install(peer.service);

        loopback::HistoryReplyWriter changes;
        changes.change(1, kPeerDate, 501, {"Имя", "Цена"}, 502);
        changes.change(0, kPeerDate - 1, 999, {"Имя"});  // a user the server no longer has
        history.setRecordHistory(kPeerTable, kPeerRecord, changes.bytes());
        loopback::HistoryReplyWriter names, prices;
        names.value(1, kPeerDate, 501).text("Пётр");
        names.value(0, kPeerDate - 1, 999).text("Павел");
        prices.value(1, kPeerDate, 501).decimal(12.5);
        history.setFieldHistory(kPeerTable, kPeerRecord, 5, names.bytes());
        history.setFieldHistory(kPeerTable, kPeerRecord, 6, prices.bytes());

        dm::TableDescriptor& t = descriptors.add(kPeerTable);
        t.fields.add(field(5, "Имя", dm::FieldText));
        t.fields.add(field(6, "Цена", dm::FieldReal));
        t.fields.add(field(7, "Дата", dm::FieldDateTime));
        dm::setTableDescriptorCache(&descriptors);
        data.tableId = kPeerTable;
        data.recordId = kPeerRecord;
        data.fieldId = 6;
        data.currentFieldId = 6;
        data.extendedLevel = true;
        data.buildValHistories(t);
        REQUIRE(conntest::login(connection, conntest::loginFor(peer.address())));
    }
    ~HistoryPeer() {
        dm::setTableDescriptorCache(nullptr);
        core::nodeInfoCache().clear();
        net::removeMetadataServices();
        Fl::remove_timeout(nullptr, nullptr);
    }

    // Runs a step with the connection and the toolkit's timeouts until it
    // stops waiting.
    template <class Step>
    core::AsyncBool run(Step step) {
        core::AsyncBool r = core::AsyncBool::Wait;
        // A step's exception reaches the caller.
        const bool answered = conntest::pump(connection, [&] {
            Fl::frame_time += 10;
            Fl::run_timeouts();
            r = step();
            return r != core::AsyncBool::Wait;
        });
        REQUIRE(answered);
        return r;
    }
    // Pumps until the names table has nothing pending.
    void resolveNames() {
        REQUIRE(conntest::pump(connection, [&] {
            Fl::frame_time += 10;
            Fl::run_timeouts();
            return !data.users().retryArmed();
        }));
    }

    // Declared before the server: its threads answer through it until they stop.
    loopback::MetadataServer metadata;
    conntest::Peer peer;
    loopback::HistoryServer history;
    net::ServerConnection connection;
    historytest::FakeDescriptorCache descriptors;
    historytest::RecordingView view;
    gui::HistoryData data{view};
};

}  // namespace

TEST_CASE("The record history is asked for once per record", "[history][loopback]") {
    HistoryPeer p;
    CHECK(p.run([&] { return p.data.getRecordHistory(); }) == core::AsyncBool::True);
    REQUIRE(p.data.records().count() == 2);
    CHECK(p.data.records()[0].changedFields.count() == 2);
    CHECK(p.view.calls == std::vector<std::string>{"rowid 7"});
    // The same record again: no second request.
    CHECK(p.data.getRecordHistory() == core::AsyncBool::True);
    const std::vector<loopback::HistoryRequestRecord> asked = p.history.recorded();
    REQUIRE(asked.size() == 1);
    CHECK(asked[0].rq == 120);
    CHECK(asked[0].tableId == kPeerTable);
    CHECK(asked[0].recordId == kPeerRecord);
    CHECK(asked[0].fault.empty());

    SECTION("names of users and forms come from their node descriptions") {
        p.resolveNames();
        p.data.resolveNames();
        const gui::RecordHistoryEntry& e = p.data.records()[0];
        CHECK_FALSE(e.namesPending);
        CHECK(str(e.userName) == "Иванов");
        CHECK(e.userIcon == 77);
        CHECK(str(e.formName) == "Форма заказа");
        // A node the server does not have resolves to an empty name.
        const gui::RecordHistoryEntry& gone = p.data.records()[1];
        CHECK_FALSE(gone.namesPending);
        CHECK(gone.userName.IsEmpty());
        adt::SharedPtr<gui::UsersTable::UserEntry> entry = p.data.users().find(999);
        REQUIRE(entry);
        CHECK_FALSE(entry->pending);
    }
}

TEST_CASE("Value histories of all fields come in one request and are joined", "[history][loopback]") {
    HistoryPeer p;
    CHECK(p.run([&] { return p.data.loadValHistories(); }) == core::AsyncBool::True);
    std::vector<loopback::HistoryRequestRecord> asked = p.history.recorded();
    REQUIRE(asked.size() == 1);
    CHECK(asked[0].rq == 121);
    CHECK(asked[0].fieldId == -2);
    for (const gui::ValHistory& h : p.data.valHistories()) CHECK(h.loaded);
    CHECK(p.data.valHistories()[0].entries.count() == 2);
    CHECK(p.data.valHistories()[1].entries.count() == 1);
    CHECK(p.data.valHistories()[2].entries.isEmpty());
    // Loaded: no second request.
    CHECK(p.data.loadValHistories() == core::AsyncBool::True);

    CHECK(p.run([&] { return p.data.getRecordHistory(); }) == core::AsyncBool::True);
    CHECK(p.run([&] { return p.data.fillGrids(); }) == core::AsyncBool::True);
    const gui::RecordHistoryEntry& e = p.data.records()[0];
    CHECK(str(e.values[0].text) == "Пётр");
    CHECK(str(e.values[1].text) == "12.5");
    CHECK(p.history.count(121) == 1);
}

TEST_CASE("One field's history is asked for when it is selected", "[history][loopback]") {
    HistoryPeer p;
    CHECK(p.run([&] { return p.data.selectField(6); }) == core::AsyncBool::True);
    const std::vector<loopback::HistoryRequestRecord> asked = p.history.recorded();
    REQUIRE(asked.size() == 1);
    CHECK(asked[0].fieldId == 6);
    const gui::ValHistory* prices = p.data.valHistoryOf(6);
    CHECK(prices->loaded);
    CHECK(prices->entries.count() == 1);
    CHECK(prices->format);
    CHECK_FALSE(prices->rawReply.IsEmpty());
    // A field that is not shown is nothing to select.
    CHECK(p.data.selectField(42) == core::AsyncBool::True);
    CHECK(p.history.recorded().size() == 1);
}

TEST_CASE("Failed, empty and damaged history answers keep what was shown", "[history][loopback]") {
    HistoryPeer p;
    REQUIRE(p.run([&] { return p.data.getRecordHistory(); }) == core::AsyncBool::True);
    REQUIRE(p.data.records().count() == 2);
    p.data.recordId = 8;
    loopback::HistoryReplyWriter other;
    other.change(1, kPeerDate, 0, {});
    p.history.setRecordHistory(kPeerTable, 8, other.bytes());

    SECTION("an error") {
        p.history.setAnswer(120, loopback::HistoryServer::Answer::Error);
        CHECK(p.run([&] { return p.data.getRecordHistory(); }) == core::AsyncBool::False);
        CHECK(str(p.data.lastErrorMessage()) == "loopback: history refused");
    }
    SECTION("an empty answer") {
        p.history.setAnswer(120, loopback::HistoryServer::Answer::Empty);
        CHECK(p.run([&] { return p.data.getRecordHistory(); }) == core::AsyncBool::False);
    }
    SECTION("a damaged answer") {
        p.history.setAnswer(120, loopback::HistoryServer::Answer::Damaged);
        CHECK_THROWS_AS(p.run([&] { return p.data.getRecordHistory(); }), adt::Exception);
        CHECK(p.data.recordRequestState() == gui::HistoryData::Idle);
    }
    CHECK(p.data.records().count() == 2);
    CHECK(p.data.loadedRecordId == kPeerRecord);

    SECTION("a damaged value answer") {
        p.data.recordId = kPeerRecord;
        p.history.setAnswer(121, loopback::HistoryServer::Answer::Damaged);
        CHECK_THROWS_AS(p.run([&] { return p.data.loadValHistories(); }), adt::Exception);
        CHECK(p.data.valueRequestState() == gui::HistoryData::Idle);
        p.history.setAnswer(121, loopback::HistoryServer::Answer::Fixture);
        CHECK(p.run([&] { return p.data.loadValHistories(); }) == core::AsyncBool::True);
    }
}

TEST_CASE("Without a connection no history is asked for", "[history]") {
    historytest::RecordingView view;
    gui::HistoryData data(view);
    data.tableId = kPeerTable;
    data.recordId = kPeerRecord;
    CHECK(data.getRecordHistory() == core::AsyncBool::False);
    CHECK(data.recordRequestState() == gui::HistoryData::Idle);
}

TEST_CASE("Opening a change-history file sends no history request", "[history][chl][loopback]") {
    HistoryPeer p;
    loopback::HistoryReplyWriter changes, prices;
    changes.change(1, kPeerDate, 0, {"Цена"});
    prices.value(1, kPeerDate, 0).decimal(3);
    adt::MemoryBuffer file;
    {
        gui::ChlWriter writer(file);
        gui::ChlInfo info;
        info.tableId = kPeerTable;
        info.recordId = kPeerRecord;
        info.fieldId = 6;
        writer.writeHeader("readme", info);
        adt::MemoryBuffer history, part;
        history.Assign(changes.bytes().data(), uint32_t(changes.bytes().size()));
        part.Assign(prices.bytes().data(), uint32_t(prices.bytes().size()));
        writer.writeHistory(history);
        writer.writeField(6, part);
        writer.finish();
    }
    REQUIRE(p.data.openChlBuffer(file));
    CHECK(p.run([&] { return p.data.loadFileStep(); }) == core::AsyncBool::True);
    // The steps a window runs after opening find everything there.
    CHECK(p.data.getRecordHistory() == core::AsyncBool::True);
    CHECK(p.data.loadValHistories() == core::AsyncBool::True);
    CHECK(p.run([&] { return p.data.selectField(5); }) == core::AsyncBool::True);
    CHECK(str(p.data.records()[0].values[0].text) == "3");
    CHECK(p.history.recorded().empty());
}

TEST_CASE("Exporting writes every field with values, asking for those not loaded", "[history][chl][loopback]") {
    HistoryPeer p;
    sandbox::TempDir dir;
    historytest::RecordingExportHost host;
    adt::DateTimeParts parts{};
    parts.year = 2024;
    parts.month = 1;
    parts.day = 2;
    parts.hour = 3;
    parts.minute = 4;
    const adt::DateTime now(parts);
    REQUIRE(p.run([&] { return p.data.getRecordHistory(); }) == core::AsyncBool::True);
    REQUIRE(p.run([&] { return p.data.selectField(6); }) == core::AsyncBool::True);
    REQUIRE(p.history.recorded().size() == 2);

    SECTION("to a chosen file") {
        host.path = dir.path() + "/history";
        CHECK(p.run([&] { return p.data.exportStep(host, now); }) == core::AsyncBool::True);
        CHECK(host.proposedName == "audit-2024-01-02 0304-1001-7.chl");
        CHECK(host.wait.calls == std::vector<std::string>{
                                     "start Экспорт истории данных в файл | Осуществляется экспорт истории данных в "
                                     "файл | cancellable",
                                     "log Выгрузка истории изменения записи", "log Выгрузка изменения полей", "end"});
        // Field 5 was not loaded: asked for alone; 6 was; 7 has no values.
        const std::vector<loopback::HistoryRequestRecord> asked = p.history.recorded();
        REQUIRE(asked.size() == 4);
        CHECK((asked[2].rq == 121 && asked[2].fieldId == 5));
        CHECK((asked[3].rq == 121 && asked[3].fieldId == 7));
        CHECK(p.data.exportState() == gui::HistoryData::ExportIdle);
        CHECK_FALSE(p.data.exporting);

        adt::MemoryBuffer file;
        {
            std::ifstream in(host.path + ".chl", std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            file.Assign(s.str().data(), uint32_t(s.str().size()));
        }
        gui::ChlArchive archive(file);
        std::vector<std::string> names;
        for (int i = 0; i < archive.entryCount(); ++i) names.push_back(str(archive.entryName(i)));
        CHECK(names == std::vector<std::string>{"readme.txt", ".ChlInfo", "history.dat", "fields\\5.dat",
                                                "fields\\6.dat"});
        adt::MemoryBuffer history;
        archive.history(history);
        CHECK(history == p.data.recordReply());
    }
    SECTION("the dialog cancelled") {
        CHECK(p.data.exportStep(host, now) == core::AsyncBool::False);
        CHECK(host.wait.calls.empty());
        CHECK_FALSE(p.data.exporting);
    }
    SECTION("cancelled while fields are written") {
        host.path = dir.path() + "/cancelled.chl";
        CHECK(p.data.exportStep(host, now) == core::AsyncBool::Wait);
        host.wait.cancel = true;
        CHECK(p.run([&] { return p.data.exportStep(host, now); }) == core::AsyncBool::False);
        CHECK(host.wait.calls.back() == "end");
        CHECK(::access(host.path.c_str(), F_OK) != 0);
    }
    SECTION("a target that cannot be written") {
        host.path = dir.path() + "/no/such/folder/x.chl";
        CHECK_THROWS_AS(p.run([&] { return p.data.exportStep(host, now); }), adt::Exception);
        CHECK(host.wait.calls.back() == "end");
        CHECK(p.data.exportState() == gui::HistoryData::ExportIdle);
        CHECK_FALSE(p.data.exporting);
    }
}

TEST_CASE("The loopback server answers the history's interface settings", "[history][loopback]") {
    HistoryPeer p;
    p.history.installSettings(p.peer.service, 1, true);
    core::RequestCallbackTaskWaiter waiter;
    auto* task = new core::CustomRequestTaskWithArgs(&waiter, 115, adt::MemoryBuffer(), 0);
    REQUIRE(core::submitTask(task));
    REQUIRE(conntest::pump(p.connection, [&] { return waiter.status != core::RequestCallbackTaskWaiter::WAITING; }));
    REQUIRE(waiter.status == core::RequestCallbackTaskWaiter::COMPLETED);
    CHECK(hex(waiter.result.Data(), waiter.result.Size()) == "2604" "00000000" "2704" "01000000" "6601" "01");
}
