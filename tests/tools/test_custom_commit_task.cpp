// Single-record commits: the content byte for byte, and the request against
// the loopback server, which reads it with its own code and answers with a
// result or an error.
#include <catch2/catch.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "core/request_codes.h"
#include "loopback/loopback_commit.h"
#include "net/test_lifecycle_util.h"
#include "tools/custom_commit_task.h"
#include "test_helpers.h"

namespace {

std::vector<uint8_t> contentOf(const tools::CustomCommitTask& task) {
    const adt::MemoryBuffer& c = task.content();
    return std::vector<uint8_t>(c.Data(), c.Data() + c.Size());
}

tools::CommitFieldValue field(int8_t type, int32_t id) {
    tools::CommitFieldValue f;
    f.fieldType = type;
    f.fieldId = id;
    return f;
}

// The head of one operation: 30, 31 and, when given, 5.
std::vector<uint8_t> opHead(double first, const double* second = nullptr) {
    std::vector<uint8_t> b = joinBytes({tagItem(30, leBytes(first)), tagItem(31, leBytes<int32_t>(1))});
    if (second) b = joinBytes({b, tagItem(5, leBytes(*second))});
    return b;
}

}  // namespace

TEST_CASE("Commit operations are written as tabled", "[custom_commit]") {
    tools::CustomCommitTask task(42, nullptr);
    CHECK(task.rq == 32);
    CHECK(task.nodeId == 42);
    CHECK(task.auxId == -1);

    SECTION("the second key is written only when it changes; none for a first 0") {
        adt::Array<tools::CommitFieldValue> none;
        task.deleteRecord(1, 0, 7);
        task.deleteRecord(1, 3, 8);
        task.updateRecord(2, 3, 9, none);
        const double three = 3;
        CHECK(contentOf(task) == joinBytes({opHead(1), tagItem(3, leBytes(7.0)), opHead(1, &three), tagItem(3, leBytes(8.0)),
                                      opHead(2), tagItem(1, leBytes(9.0)), tagItem(202)}));
    }
    SECTION("field values by type") {
        adt::Array<tools::CommitFieldValue> fields;
        tools::CommitFieldValue nullText = field(3, 1);
        nullText.isNull = true;
        nullText.textValue = "ignored";
        fields.add(nullText);
        tools::CommitFieldValue integer = field(1, 2);
        integer.intValue = -5;
        fields.add(integer);
        for (int8_t type : {int8_t(2), int8_t(5), int8_t(6), int8_t(10)}) {
            tools::CommitFieldValue n = field(type, 3);
            n.numberValue = 1.25;
            fields.add(n);
        }
        tools::CommitFieldValue ansi = field(12, 4);
        ansi.textValue = "Ёж★";
        fields.add(ansi);
        tools::CommitFieldValue date = field(4, 5);
        date.numberValue = 45000.5;
        fields.add(date);
        tools::CommitFieldValue boolean = field(7, 6);
        boolean.intValue = 5;
        fields.add(boolean);
        tools::CommitFieldValue unicode = field(13, 7);
        unicode.textValue = "Ёж★";
        fields.add(unicode);
        tools::CommitFieldValue blob = field(8, 8);
        blob.intValue = 1;
        fields.add(blob);
        task.insertRecord(1, 0, -1, fields);
        const std::vector<uint8_t> values = joinBytes({
            tagItem(4, leBytes<int32_t>(1)), tagItem(10),
            tagItem(4, leBytes<int32_t>(2)), tagItem(11, leBytes<int32_t>(-5)),
            tagItem(4, leBytes<int32_t>(3)), tagItem(12, leBytes(1.25)),
            tagItem(4, leBytes<int32_t>(3)), tagItem(12, leBytes(1.25)),
            tagItem(4, leBytes<int32_t>(3)), tagItem(12, leBytes(1.25)),
            tagItem(4, leBytes<int32_t>(3)), tagItem(12, leBytes(1.25)),
            tagItem(4, leBytes<int32_t>(4)), tagItem(13, {0xA8, 0xE6, '?'}),
            tagItem(4, leBytes<int32_t>(5)), tagItem(14, leBytes(45000.5)),
            tagItem(4, leBytes<int32_t>(6)), tagItem(34, {1}),
            tagItem(4, leBytes<int32_t>(7)), tagItem(24, {0x01, 0x04, 0x36, 0x04, 0x05, 0x26}),
            tagItem(4, leBytes<int32_t>(8)),
        });
        CHECK(contentOf(task) == joinBytes({opHead(1), tagItem(2, leBytes(-1.0)), tagItem(202, values)}));
    }
    SECTION("starting makes the content the request's") {
        task.deleteRecord(1, 0, 7);
        task.start();
        REQUIRE(task.paramsSize == task.content().Size());
        CHECK(std::vector<uint8_t>(task.params, task.params + task.paramsSize) == contentOf(task));
    }
}

TEST_CASE("The state words leave their empty values with the first operation of any kind", "[custom_commit]") {
    using Operation = void (*)(tools::CustomCommitTask&);
    const Operation operations[] = {
        [](tools::CustomCommitTask& t) { t.insertRecord(1, 0, 7, adt::Array<tools::CommitFieldValue>()); },
        [](tools::CustomCommitTask& t) { t.updateRecord(1, 2, 7, adt::Array<tools::CommitFieldValue>()); },
        [](tools::CustomCommitTask& t) { t.deleteRecord(1, 0, 7); },
    };
    for (Operation first : operations) {
        tools::CustomCommitTask task(42, nullptr);
        CHECK(task.firstStateWord() == -1);
        CHECK(task.secondStateWord() == 0);
        first(task);
        CHECK(task.firstStateWord() == 1);
        CHECK(task.secondStateWord() == 1);
        for (Operation next : operations) next(task);
        CHECK(task.firstStateWord() == 1);
        CHECK(task.secondStateWord() == 1);
    }
}

TEST_CASE("The loopback server reads commits with its own code", "[custom_commit][loopback]") {
    tools::CustomCommitTask task(42, nullptr);
    adt::Array<tools::CommitFieldValue> fields;
    tools::CommitFieldValue text = field(13, 9);
    text.textValue = "abc";
    fields.add(text);
    task.insertRecord(5, 6, 7, fields);
    task.deleteRecord(5, 6, 8);
    loopback::CommitRecord record = loopback::CommitServer::read(contentOf(task));
    CHECK(record.fault == "");
    REQUIRE(record.operations.size() == 2);
    CHECK(record.operations[0].operation == 2);
    CHECK(record.operations[0].hasSecondKey);
    CHECK(record.operations[0].secondKey == 6);
    REQUIRE(record.operations[0].fields.size() == 1);
    CHECK(record.operations[0].fields[0].valueTag == 24);
    CHECK(record.operations[0].fields[0].value.size() == 6);
    CHECK(record.operations[1].operation == 3);
    CHECK_FALSE(record.operations[1].hasSecondKey);
    CHECK_FALSE(record.operations[1].hasFields);

    const std::pair<std::vector<uint8_t>, const char*> damaged[] = {
        {tagItem(30, leBytes(1.0)), "cut short"},
        {joinBytes({opHead(1), tagItem(2, leBytes(1.0))}), "without its field values"},
        {joinBytes({opHead(1), tagItem(1, leBytes(1.0)), tagItem(202, tagItem(11, leBytes<int32_t>(1)))}), "without its field id"},
        {joinBytes({opHead(1), tagItem(3, leBytes(1.0)), tagItem(31, leBytes<int32_t>(1))}), "out of place"},
        {std::vector<uint8_t>{30, 8, 1}, "runs past the end"},
        {{}, "no operation"},
    };
    for (const auto& d : damaged) {
        INFO(d.second);
        CHECK_THAT(loopback::CommitServer::read(d.first).fault, Catch::Contains(d.second));
    }
}

namespace {

// Keeps the user tag its tasks carried when they ended.
class CommitCallback : public core::RequestCallback {
public:
    void requestComplete(core::RequestCallbackTask* task) override {
        outcomes.push_back("ok " + std::to_string(task->kind) + " " +
                           std::string(task->result.Chars(), task->result.Size()));
        core::RequestCallback::requestComplete(task);
    }
    void requestError(core::RequestCallbackTask* task) override {
        outcomes.push_back("error " + std::to_string(task->kind) + " " + str(task->message));
        core::RequestCallback::requestError(task);
    }
    std::vector<std::string> outcomes;
};

}  // namespace

TEST_CASE("Commits travel to the loopback server and back", "[custom_commit][loopback]") {
    conntest::ConnEnv env;
    conntest::Peer peer;
    loopback::CommitServer commits;
    loopback::installCommit(peer.service, commits);
    commits.answerWith({'d', 'o', 'n', 'e'});
    net::ServerConnection conn;
    REQUIRE(conntest::login(conn, conntest::loginFor(peer.address())));
    CommitCallback callback;

    auto* update = new tools::CustomCommitTask(77, &callback);
    adt::Array<tools::CommitFieldValue> fields;
    tools::CommitFieldValue n = field(2, 3);
    n.numberValue = 2.5;
    fields.add(n);
    update->updateRecord(1, 2, 10, fields);
    update->kind = tools::CustomCommitTask::InsertOrUpdate;
    const std::vector<uint8_t> sent = contentOf(*update);
    conn.addTask(update);
    REQUIRE(conntest::pump(conn, [&] { return callback.outcomes.size() == 1; }));
    CHECK(callback.outcomes[0] == "ok 1 done");
    std::vector<loopback::CommitRecord> records = commits.recorded();
    REQUIRE(records.size() == 1);
    CHECK(records[0].nodeId == 77);
    CHECK(records[0].auxId == -1);
    CHECK(records[0].content == sent);
    REQUIRE(records[0].operations.size() == 1);
    CHECK(records[0].operations[0].operation == 1);
    CHECK(records[0].operations[0].recordId == 10);

    commits.failWith("Запись заблокирована", "другим пользователем");
    auto* removal = new tools::CustomCommitTask(77, &callback);
    removal->deleteRecord(1, 2, 10);
    removal->kind = tools::CustomCommitTask::Delete;
    conn.addTask(removal);
    REQUIRE(conntest::pump(conn, [&] { return callback.outcomes.size() == 2; }));
    CHECK(callback.outcomes[1] == "error 2 Запись заблокирована");
    CHECK(commits.recorded().size() == 2);
}
