// The histories of a record without a server: shown fields, reading
// parts into value histories (linked records through the records cache),
// the join of values to changes in both levels, and filling the grids.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "history_fakes.h"
#include "loopback/loopback_history.h"
#include "syswin/history_data.h"
#include "test_helpers.h"

namespace {

using historytest::field;

constexpr double kTable = 1001;
constexpr double kCities = 2002;
constexpr double kChangeDate = 45000.5;

adt::MemoryBuffer dataBytes(const std::vector<uint8_t>& bytes) {
    adt::MemoryBuffer b;
    b.Assign(bytes.data(), uint32_t(bytes.size()));
    return b;
}

// A table with a text, a number, a date and a link field, and fields that
// are not shown.
struct HistoryBench {
    HistoryBench() {
        dm::TableDescriptor& t = model.descriptors.add(kTable);
        t.fields.add(field(5, "Имя", dm::FieldText));
        t.fields.add(field(6, "Цена", dm::FieldReal));
        t.fields.add(field(7, "Дата", dm::FieldDateTime));
        dm::FieldDescription city = field(8, "Город", dm::FieldLink);
        city.linkTableId = kCities;
        city.displayFieldId = 1;
        t.fields.add(city);
        dm::FieldDescription hidden = field(9, "Скрытое", dm::FieldText);
        hidden.hidden = true;
        t.fields.add(hidden);
        t.fields.add(field(10, "Вариант", 11));
        dm::FieldDescription notStored = field(11, "Вычисляемое", dm::FieldText);
        notStored.flags = dm::FieldDescription::kNotStored;
        t.fields.add(notStored);
        dm::TableDescriptor& cities = model.descriptors.add(kCities);
        cities.fields.add(field(1, "Название", dm::FieldText, 3));

        data.dataModel = &model;
        data.tableId = kTable;
        data.recordId = 7;
        data.fieldId = 6;
        data.currentFieldId = 6;
        data.buildValHistories(t);
    }

    void readRecords(const loopback::HistoryReplyWriter& w) {
        adt::MemoryBuffer reply = dataBytes(w.bytes());
        adt::TaggedBufferReader reader(reply);
        data.fillRecordHistoryFromReader(reader);
    }
    void readValues(int32_t fieldId, const loopback::HistoryReplyWriter& w) {
        for (uint32_t i = 0; i < data.valHistories().count(); ++i)
            if (data.valHistories()[i].desc->id == fieldId) data.setCurrent(int(i));
        adt::MemoryBuffer part = dataBytes(w.bytes());
        adt::TaggedBufferReader prepare(part);
        REQUIRE(data.prepareValHistoryFromReader(prepare) == core::AsyncBool::True);
        adt::TaggedBufferReader reader(part);
        data.fillValHistoryFromReader(reader);
    }
    void markAllLoaded() {
        for (gui::ValHistory& h : data.valHistories()) h.loaded = true;
    }
    std::string valueText(int entry, int value) const {
        const core::TypedValue& v = data.records()[entry].values[value];
        return v.isNull ? "null" : str(v.text);
    }

    historytest::FakeModel model;
    historytest::RecordingView view;
    gui::HistoryData data{view};
};

}  // namespace

TEST_CASE("Value histories are kept for the shown fields in table order", "[history]") {
    HistoryBench b;
    std::vector<int32_t> ids;
    for (const gui::ValHistory& h : b.data.valHistories()) ids.push_back(h.desc->id);
    CHECK(ids == std::vector<int32_t>{5, 6, 7, 8});
}

TEST_CASE("Values join the change made at the same moment", "[history]") {
    HistoryBench b;
    b.data.extendedLevel = true;
    loopback::HistoryReplyWriter changes;
    changes.change(1, kChangeDate, 0, {"Цена", "Дата"});
    changes.change(1, kChangeDate + 1, 0, {"Дата", "Имя"});
    b.readRecords(changes);
    loopback::HistoryReplyWriter prices, dates, names;
    prices.value(1, kChangeDate + 1e-5, 0).decimal(12.5);
    dates.value(1, kChangeDate + 1.1e-5, 0).decimal(45001);
    dates.value(1, kChangeDate + 1 - 1e-5, 0).decimal(45002);
    names.value(1, kChangeDate + 1, 0).text("Пётр");
    b.readValues(6, prices);
    b.readValues(7, dates);
    b.readValues(5, names);
    b.markAllLoaded();

    REQUIRE(b.data.fillGrids() == core::AsyncBool::True);
    // 1e-5 days away joins, 1.1e-5 does not.
    CHECK(b.valueText(0, 0) == "12.5");
    CHECK(b.valueText(0, 1) == "null");
    // A whole date of a date field shows without its time; texts stay.
    CHECK(b.valueText(1, 0) == "17.03.2023");
    CHECK(b.valueText(1, 1) == "Пётр");
    CHECK(b.view.calls == std::vector<std::string>{"records 2", "current 0", "new-value shown", "end wait",
                                                    "current 0", "settings"});
    CHECK(b.data.gridsReady());
    CHECK(b.view.valueRows == 1);
}

TEST_CASE("The limited level keeps the calling field's changes only", "[history]") {
    HistoryBench b;
    b.data.extendedLevel = false;
    loopback::HistoryReplyWriter changes;
    changes.change(1, kChangeDate, 0, {"Имя", "Цена"});
    changes.change(1, kChangeDate + 1, 0, {"Имя"});
    changes.change(1, kChangeDate + 2, 0, {"Дата", "Цена"});
    b.readRecords(changes);
    loopback::HistoryReplyWriter prices;
    prices.value(1, kChangeDate, 0).decimal(10);
    prices.value(1, kChangeDate + 2, 0).decimal(20);
    b.readValues(6, prices);
    b.markAllLoaded();

    REQUIRE(b.data.fillGrids() == core::AsyncBool::True);
    REQUIRE(b.data.records().count() == 2);
    CHECK(b.data.records()[0].date == kChangeDate);
    CHECK(b.data.records()[1].date == kChangeDate + 2);
    for (int i = 0; i < 2; ++i) CHECK(b.data.records()[i].values.count() == 1);
    CHECK(b.valueText(0, 0) == "10");
    CHECK(b.valueText(1, 0) == "20");
}

TEST_CASE("Link values show the linked record's display field", "[history]") {
    HistoryBench b;
    adt::SharedPtr<historytest::FakeRecordsCache> cities(new historytest::FakeRecordsCache);
    b.model.caches[kCities] = cities;
    loopback::HistoryReplyWriter links;
    links.value(1, 1, 0).number(31);
    links.value(1, 2, 0).number(32);  // the server has no such city
    for (uint32_t i = 0; i < b.data.valHistories().count(); ++i)
        if (b.data.valHistories()[i].desc->id == 8) b.data.setCurrent(int(i));
    adt::MemoryBuffer part = dataBytes(links.bytes());

    adt::TaggedBufferReader first(part);
    CHECK(b.data.prepareValHistoryFromReader(first) == core::AsyncBool::Wait);
    CHECK(cities->requested == std::vector<double>{31, 32});
    CHECK(b.data.completionWaiter()->isWaiting());
    adt::TaggedBufferReader again(part);
    CHECK(b.data.prepareValHistoryFromReader(again) == core::AsyncBool::Wait);

    adt::SharedPtr<historytest::FakeRecord> moscow(new historytest::FakeRecord);
    moscow->texts[3] = "Москва";
    cities->deliver({{31, moscow}});
    adt::TaggedBufferReader ready(part);
    REQUIRE(b.data.prepareValHistoryFromReader(ready) == core::AsyncBool::True);
    CHECK(cities->requested.size() == 2);
    adt::TaggedBufferReader reader(part);
    b.data.fillValHistoryFromReader(reader);

    const gui::ValHistory& h = *b.data.current();
    REQUIRE(h.entries.count() == 2);
    CHECK(h.entries[0].value.kind == core::KindText);
    CHECK(str(h.entries[0].value.text) == "Москва");
    CHECK(h.entries[1].value.kind == core::KindReal);
    CHECK(h.entries[1].value.number == 32);
    CHECK(h.loaded);
}

TEST_CASE("Histories wait for the table's description and stop on an invalid one", "[history]") {
    HistoryBench b;
    b.markAllLoaded();
    b.model.descriptors.loadsLeft[kTable] = 2;
    CHECK(b.data.fillGrids() == core::AsyncBool::Wait);
    CHECK(b.data.fillGrids() == core::AsyncBool::Wait);
    CHECK(b.data.fillGrids() == core::AsyncBool::True);

    b.data.tableId = 999;  // a table the server does not describe
    b.view.calls.clear();
    CHECK(b.data.fillGrids() == core::AsyncBool::False);
    CHECK(b.view.calls == std::vector<std::string>{"end wait"});
}
