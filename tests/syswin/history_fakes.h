// Stand-ins for the data model's descriptor and records caches and for the
// history window, recording what the history code asks of them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/dm_table_description.h"
#include "syswin/history_data.h"

namespace historytest {

// Descriptors handed out after a number of polls each.
class FakeDescriptorCache : public dm::TableDescriptorCache {
public:
    adt::SharedPtr<dm::TableDescriptor> getDescriptor(double tableId,
                                                      const adt::SharedPtr<core::CompletionWaiter>& waiter) override {
        ++asked[tableId];
        if (loadsLeft[tableId] > 0) {
            --loadsLeft[tableId];
            return nullptr;
        }
        auto found = tables.find(tableId);
        if (found != tables.end()) return found->second;
        adt::SharedPtr<dm::TableDescriptor> invalid(new dm::TableDescriptor);
        invalid->tableId = tableId;
        return invalid;
    }
    dm::TableDescriptor& add(double tableId) {
        adt::SharedPtr<dm::TableDescriptor> d(new dm::TableDescriptor);
        d->tableId = tableId;
        d->valid = true;
        tables[tableId] = d;
        return *d;
    }

    std::map<double, adt::SharedPtr<dm::TableDescriptor>> tables;
    std::map<double, int> loadsLeft;
    std::map<double, int> asked;
};

inline dm::FieldDescription field(int32_t id, const char* caption, int32_t type, int32_t column = 0) {
    dm::FieldDescription f;
    f.id = id;
    f.caption = caption;
    f.type = type;
    f.column = column;
    return f;
}

// A record's columns as numbers or texts.
class FakeRecord : public dm::RecordContent {
public:
    bool isNull(int32_t column) const override { return !numbers.count(column) && !texts.count(column); }
    double getDouble(int32_t column) const override {
        auto f = numbers.find(column);
        return f == numbers.end() ? 0 : f->second;
    }
    adt::LongString getString(int32_t column) const override {
        auto f = texts.find(column);
        return f == texts.end() ? adt::LongString() : adt::LongString(f->second.c_str());
    }
    std::map<int32_t, double> numbers;
    std::map<int32_t, std::string> texts;
};

// Records that arrive when the test says so.
class FakeRecordsCache : public dm::RecordsCache {
public:
    Lookup getRecord(double id, adt::SharedPtr<dm::RecordContent>& content) override {
        if (fetching.count(id)) return Fetching;
        auto f = records.find(id);
        if (f != records.end()) {
            content = f->second;
            return Found;
        }
        return known.count(id) ? Missing : Absent;
    }
    void requestRecord(double id, const adt::SharedPtr<core::CompletionWaiter>& waiter) override {
        requested.push_back(id);
        fetching[id] = waiter;
        waiter->beginWait();
    }
    // The fetches end: the ids in arrived get their records, the rest are
    // missing.
    void deliver(const std::map<double, adt::SharedPtr<FakeRecord>>& arrived) {
        for (auto& [id, waiter] : fetching) {
            known.insert({id, true});
            auto a = arrived.find(id);
            if (a != arrived.end()) records[id] = a->second;
            waiter->endWait();
        }
        fetching.clear();
    }

    std::map<double, adt::SharedPtr<dm::RecordContent>> records;
    std::map<double, bool> known;
    std::map<double, adt::SharedPtr<core::CompletionWaiter>> fetching;
    std::vector<double> requested;
};

class FakeModel : public dm::RecordsSource {
public:
    dm::TableDescriptorCache& descriptorCache() override { return descriptors; }
    adt::SharedPtr<dm::RecordsCache> sharedRecordsCache(double tableId) override {
        auto f = caches.find(tableId);
        return f == caches.end() ? adt::SharedPtr<dm::RecordsCache>() : adt::SharedPtr<dm::RecordsCache>(f->second);
    }
    FakeDescriptorCache descriptors;
    std::map<double, adt::SharedPtr<FakeRecordsCache>> caches;
};

// The window: what the steps did to it, in order.
class RecordingView : public gui::HistoryView {
public:
    void setRowIdText(const adt::LongString& text) override { log("rowid " + std::string(text.c_str())); }
    void setRecordRowCount(int rows) override { log("records " + std::to_string(rows)); }
    void setValueRowCount(int rows) override { valueRows = rows; }
    void makeRecordRowCurrent(int row) override { log("current " + std::to_string(row)); }
    void showNewValueColumn(bool shown) override { log(shown ? "new-value shown" : "new-value hidden"); }
    void endWaitTask() override { log("end wait"); }
    void applySettings() override { log("settings"); }

    void log(const std::string& line) { calls.push_back(line); }
    std::vector<std::string> calls;
    int valueRows = -1;
};

// Runs a step until it stops waiting, at most limit times.
template <class Step>
core::AsyncBool runHistoryStep(Step step, int limit = 100) {
    core::AsyncBool r = core::AsyncBool::Wait;
    for (int i = 0; i < limit && r == core::AsyncBool::Wait; ++i) r = step();
    return r;
}

}  // namespace historytest

namespace historytest {

// The wait window's task, recorded.
class RecordingWaitTask : public gui::WaitTask {
public:
    void start(const adt::LongString& caption, const adt::LongString& text, bool cancellable) override {
        calls.push_back("start " + std::string(caption.c_str()) + " | " + text.c_str() +
                        (cancellable ? " | cancellable" : ""));
    }
    void appendLog(const adt::LongString& line) override { calls.push_back("log " + std::string(line.c_str())); }
    bool cancelled() const override { return cancel; }
    void end() override { calls.push_back("end"); }

    std::vector<std::string> calls;
    bool cancel = false;
};

// The window's side of an export: a chosen path (none: the dialog was
// cancelled) and the recorded wait task.
class RecordingExportHost : public gui::ChlExportHost {
public:
    bool askSavePath(const adt::LongString& proposed, adt::LongString& chosen) override {
        proposedName = proposed.c_str();
        if (path.empty()) return false;
        chosen = path.c_str();
        return true;
    }
    gui::WaitTask& waitTask() override { return wait; }
    gui::ChlOrigin origin() override {
        gui::ChlOrigin o;
        o.server = "localhost";
        o.database = "demo";
        o.user = "alice";
        o.clientVersion = "6.52";
        return o;
    }

    std::string path;
    std::string proposedName;
    RecordingWaitTask wait;
};

}  // namespace historytest
