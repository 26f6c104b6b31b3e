// The wire side of the change history: argument blocks as golden bytes,
// the operation names, reading both replies (and refusing damaged ones),
// the split of an all-fields reply and the names of entries.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "loopback/loopback_history.h"
#include "syswin/history_replies.h"
#include "test_helpers.h"

namespace {

adt::MemoryBuffer historyBytes(const std::vector<uint8_t>& bytes) {
    adt::MemoryBuffer b;
    b.Assign(bytes.data(), uint32_t(bytes.size()));
    return b;
}

std::vector<uint8_t> vectorOf(const adt::MemoryBuffer& b) {
    return std::vector<uint8_t>(b.Data(), b.Data() + b.Size());
}

std::vector<uint8_t> historyItemBytes(const std::vector<std::vector<uint8_t>>& items) {
    std::vector<uint8_t> bytes;
    for (const std::vector<uint8_t>& item : items) bytes.insert(bytes.end(), item.begin(), item.end());
    return bytes;
}

gui::ValHistory historyFor(int32_t id) {
    gui::ValHistory h;
    dm::FieldDescription f;
    f.id = id;
    h.desc = f;
    return h;
}

}  // namespace

TEST_CASE("History requests carry their arguments as tagged items", "[history]") {
    adt::MemoryBuffer args;
    gui::writeRecordHistoryArgs(args, 1001, 7);
    CHECK(hex(vectorOf(args)) == "0108" "0000000000488f40" "0208" "0000000000001c40");
    gui::writeValHistoryArgs(args, 1001, 7, 5);
    CHECK(hex(vectorOf(args)) == "0108" "0000000000488f40" "0208" "0000000000001c40" "0304" "05000000");
    gui::writeValHistoryArgs(args, 1001, 7, gui::kAllFieldsId);
    CHECK(hex(vectorOf(args)).substr(40) == "0304" "feffffff");
    // What the server reads of them.
    const loopback::HistoryRequestRecord r = loopback::HistoryServer::read(121, vectorOf(args));
    CHECK(r.fault.empty());
    CHECK(r.tableId == 1001);
    CHECK(r.recordId == 7);
    CHECK(r.fieldId == -2);
}

TEST_CASE("Operation codes have their names", "[history]") {
    const std::vector<std::pair<int, std::string>> names = {
        {-2, ""},           {-1, "Очистка таблицы"}, {0, "Создание"},  {1, "Модификация"},
        {2, "Удаление"},    {3, "Link create"},      {4, "Link drop"}, {5, "Drop table"},
        {6, "Удаление"},    {7, "Предыдущее значение"}, {8, ""},
    };
    for (const auto& [code, name] : names) {
        INFO(code);
        CHECK(gui::operationName(code) == name);
    }
}

TEST_CASE("A record-history reply gives one entry per change", "[history]") {
    gui::UsersTable users;
    adt::Array<gui::RecordHistoryEntry> entries;
    adt::LongString kept;
    loopback::HistoryReplyWriter w;
    w.change(1, 45000.5, 0, {"Имя", "Цена"}).changeDetails(11, 12, 13, 14);
    w.raw(6, {'n', 'o', 't', 'e'});
    w.raw(99, {1, 2, 3});  // unknown items are skipped
    w.change(2, 45001, 0, {});
    adt::MemoryBuffer reply = historyBytes(w.bytes());
    adt::TaggedBufferReader reader(reply);
    gui::readRecordHistory(reader, entries, users, kept);

    REQUIRE(entries.count() == 2);
    const gui::RecordHistoryEntry& first = entries[0];
    CHECK(first.operation == 1);
    CHECK(first.date == 45000.5);
    REQUIRE(first.changedFields.count() == 2);
    CHECK(str(first.changedFields[0]) == "Имя");
    CHECK(str(first.changedFields[1]) == "Цена");
    REQUIRE(first.values.count() == 2);
    CHECK(first.values[0].isNull);
    CHECK(first.transaction == 11);
    CHECK(first.event == 12);
    CHECK(first.serverSession == 13);
    CHECK(first.replicaId == 14);
    CHECK(str(kept) == "note");
    // The second change has no item 7: no fields, no values.
    CHECK(entries[1].operation == 2);
    CHECK(entries[1].changedFields.isEmpty());
    CHECK(entries[1].values.isEmpty());
    CHECK_FALSE(entries[1].namesPending);
}

TEST_CASE("Damaged history replies raise errors and read nothing past their end", "[history]") {
    gui::UsersTable users;
    adt::LongString kept;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool record;
        const char* error;
    };
    const double date = 1.0;
    const std::vector<Case> cases = {
        {"a date before the first change", joinBytes({tagItem(4, leBytes(date))}), true, "rhe"},
        {"a user before the first change", joinBytes({tagItem(5, leBytes(date))}), true, "rhe"},
        {"a date of four bytes", joinBytes({tagItem(3, leBytes(int32_t(1))), tagItem(4, leBytes(int32_t(1)))}), true,
         "size"},
        {"a change cut short", {3, 4, 1, 0}, true, ""},
        {"a long item claiming more than there is", {255, 7, 0xFF, 0xFF, 0xFF, 0x7F, 8}, true, ""},
        {"a value date before the first value", joinBytes({tagItem(5, leBytes(date))}), false, "vhe"},
        {"a text before the first value", joinBytes({tagItem(8, {'x'})}), false, "vhe"},
        {"a number of two bytes", joinBytes({tagItem(4, leBytes(int32_t(1))), tagItem(7, {1, 2})}), false, "size"},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        adt::MemoryBuffer reply = historyBytes(c.bytes);
        adt::TaggedBufferReader reader(reply);
        try {
            if (c.record) {
                adt::Array<gui::RecordHistoryEntry> entries;
                gui::readRecordHistory(reader, entries, users, kept);
            } else {
                adt::Array<gui::ValHistoryEntry> entries;
                gui::readValHistory(reader, entries, users);
            }
            FAIL("no error");
        } catch (const adt::Exception& e) {
            CHECK(std::string(e.what()).find(c.error) != std::string::npos);
        }
    }
}

TEST_CASE("Value-history parts give typed values", "[history]") {
    gui::UsersTable users;
    loopback::HistoryReplyWriter w;
    w.value(1, 10, 0).number(42);
    w.value(1, 11, 0).text("Москва");
    w.value(1, 12, 0).decimal(3.25);
    w.value(2, 13, 0);
    w.value(7, 14, 0).raw(10, {'a', 'b'});
    adt::MemoryBuffer part = historyBytes(w.bytes());
    adt::TaggedBufferReader reader(part);
    adt::Array<gui::ValHistoryEntry> entries;
    gui::readValHistory(reader, entries, users);
    REQUIRE(entries.count() == 5);
    CHECK((entries[0].value.kind == core::KindReal && entries[0].value.number == 42));
    CHECK((entries[1].value.kind == core::KindText && str(entries[1].value.text) == "Москва"));
    CHECK((entries[2].value.kind == core::KindDateTime && entries[2].value.number == 3.25));
    CHECK(entries[3].value.isNull);
    CHECK(entries[3].operation == 2);
    CHECK((entries[4].value.kind == core::KindText && str(entries[4].value.text) == "ab"));
    CHECK(entries[4].date == 14);
}

TEST_CASE("An all-fields reply is split into the fields' parts", "[history]") {
    adt::Array<gui::ValHistory> histories;
    histories.add(historyFor(5));
    histories.add(historyFor(6));
    histories.add(historyFor(8));
    histories[2].rawReply.Assign("old", 3);

    loopback::HistoryReplyWriter field5, field6, unknown;
    field5.value(1, 10, 3).number(1);
    field6.value(0, 11, 0).text("Иванов").raw(20, {9});  // item 20 is dropped
    unknown.value(1, 12, 0).number(2);
    std::vector<uint8_t> reply = joinBytes({tagItem(4, leBytes(int32_t(1))),  // before any field: dropped
                                            tagItem(3, leBytes(int32_t(5))), field5.bytes(),
                                            tagItem(3, leBytes(int32_t(77))), unknown.bytes(),
                                            tagItem(3, leBytes(int32_t(6))), field6.bytes()});
    gui::splitValHistoryReply(historyBytes(reply), histories);

    CHECK(vectorOf(histories[0].rawReply) == field5.bytes());
    loopback::HistoryReplyWriter field6Kept;
    field6Kept.value(0, 11, 0).text("Иванов");
    CHECK(vectorOf(histories[1].rawReply) == field6Kept.bytes());
    CHECK(histories[2].rawReply.IsEmpty());

    SECTION("a damaged reply raises the reader's error") {
        std::vector<uint8_t> cut = reply;
        cut.resize(cut.size() - 5);  // into the text of field 6
        CHECK_THROWS_AS(gui::splitValHistoryReply(historyBytes(cut), histories), adt::Exception);
    }
}

TEST_CASE("A long reply damaged after its first changes keeps them and fails as the reader does", "[history]") {
    gui::UsersTable users;
    adt::LongString kept;
    // Enough whole changes that they are read from the buffered block.
    std::vector<std::vector<uint8_t>> items;
    for (int i = 0; i < 20; ++i) {
        items.push_back(tagItem(3, leBytes(int32_t(i))));
        items.push_back(tagItem(4, leBytes(double(100 + i))));
        items.push_back(tagItem(10, leBytes(double(i))));
    }
    const std::vector<uint8_t> good = historyItemBytes(items);
    struct Case {
        const char* name;
        std::vector<uint8_t> tail;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"a date cut inside its value", {4, 8, 1, 2, 3}, "Tag stream unexpected eof"},
        {"a head cut after its tag", {4}, "Tag stream unexpected eof"},
        {"a date of four bytes", joinBytes({tagItem(4, leBytes(int32_t(1)))}), "Invalid tag size(4) [need:8, but:4]"},
        {"a long item claiming more than there is", {255, 6, 0xFF, 0xFF, 0, 0, 1}, "Tag stream unexpected eof"},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        adt::MemoryBuffer reply = historyBytes(joinBytes({good, c.tail}));
        adt::TaggedBufferReader reader(reply);
        adt::Array<gui::RecordHistoryEntry> entries;
        CHECK_THROWS_WITH(gui::readRecordHistory(reader, entries, users, kept), Catch::Contains(c.error));
        REQUIRE(entries.count() == 20);
        CHECK(entries[19].operation == 19);
        CHECK(entries[19].date == 119);
        CHECK(entries[19].transaction == 19);
    }
}

TEST_CASE("History readers leave the reader after the record they read", "[history]") {
    gui::UsersTable users;
    std::vector<std::vector<uint8_t>> items;
    for (int i = 0; i < 10; ++i) {
        items.push_back(tagItem(4, leBytes(int32_t(i))));
        items.push_back(tagItem(5, leBytes(double(i))));
        items.push_back(tagItem(7, leBytes(double(50 + i))));
    }
    // The record ends at tag 0; an item of the next record follows.
    items.push_back({0, 0});
    items.push_back(tagItem(9, {'x'}));
    const adt::MemoryBuffer reply = historyBytes(historyItemBytes(items));
    {
        adt::TaggedBufferReader reader(reply);
        adt::Array<gui::ValHistoryEntry> entries;
        gui::readValHistory(reader, entries, users);
        CHECK(entries.count() == 10);
        CHECK(entries[9].value.number == 59);
        CHECK(reader.NextTag() == 9);
        CHECK(reader.GetSize() == 1);
    }
    {
        adt::TaggedBufferReader reader(reply);
        std::vector<double> ids;
        gui::forEachLinkedId(reader, [&](double id) { ids.push_back(id); });
        CHECK(ids.size() == 10);
        CHECK(reader.NextTag() == 9);
    }
}
