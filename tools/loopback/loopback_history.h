// The loopback server's record change history: request 120 (the changes
// of one record) and 121 (the values of one field, or of every field as
// parts opened by an item 3) answered from fixtures the test sets, and
// error, empty and damaged answers on demand. Request 115 can answer the
// extended-interface setting (item 39) and the history permission (item
// 102). Every history request is recorded with its arguments.
//
// Replies are written with the writer here, not with the client's code.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "loopback/loopback_service.h"

namespace loopback {

// Builds the items of history replies.
class HistoryReplyWriter {
public:
    // Record history: a change (item 3) with its date, user and the
    // captions of the fields it touched (item 7 with items 8, UTF-8 sent
    // as Windows-1251); zero ids are left out.
    HistoryReplyWriter& change(int32_t operation, double date, double user, const std::vector<std::string>& fields,
                               double form = 0, double replication = 0);
    // Items 10 to 12 and 14 of the last change.
    HistoryReplyWriter& changeDetails(double transaction, double event, double session, double replica);
    // Value history: a value (item 4) with its date and user, then one of
    // item 7 (number or linked id), 8 (text) or 9 (decimal), or nothing for
    // a null value.
    HistoryReplyWriter& value(int32_t operation, double date, double user);
    HistoryReplyWriter& number(double value);
    HistoryReplyWriter& text(const std::string& utf8);
    HistoryReplyWriter& decimal(double value);
    // Any item, for damage.
    HistoryReplyWriter& raw(uint8_t tag, const std::vector<uint8_t>& data);

    const std::vector<uint8_t>& bytes() const { return _bytes; }

private:
    std::vector<uint8_t> _bytes;
};

struct HistoryRequestRecord {
    uint32_t rq = 0;
    double tableId = 0;
    double recordId = 0;
    bool hasField = false;
    int32_t fieldId = 0;
    // Why the arguments could not be read; empty when they could.
    std::string fault;
};

class HistoryServer {
public:
    enum class Answer { Fixture, Error, Empty, Damaged };

    // Answers codes 120 and 121.
    void install(LoopbackService& service);
    // Answers code 115 with the access level 0, item 39 = extendedLevel
    // (int32) and item 102 = historyAllowed.
    void installSettings(LoopbackService& service, int32_t extendedLevel, bool historyAllowed);

    void setRecordHistory(double table, double record, const std::vector<uint8_t>& reply);
    // One field's part; parts of one record answer the all-fields request
    // in the order they were set.
    void setFieldHistory(double table, double record, int32_t field, const std::vector<uint8_t>& part);
    // How the next requests of a code are answered (until changed).
    void setAnswer(uint32_t rq, Answer answer);

    std::vector<HistoryRequestRecord> recorded() const;
    int count(uint32_t rq) const;

    // The arguments of a request's content.
    static HistoryRequestRecord read(uint32_t rq, const std::vector<uint8_t>& content);

private:
    Reply answerRecord(const RequestItem& request);
    Reply answerValues(const RequestItem& request);
    using RecordKey = std::pair<double, double>;
    bool answerOnDemand(uint32_t rq, int32_t fieldId, const RecordKey& key, Reply& reply) const;

    mutable std::mutex _lock;
    std::map<RecordKey, std::vector<uint8_t>> _records;
    std::map<RecordKey, std::vector<std::pair<int32_t, std::vector<uint8_t>>>> _fields;
    std::map<uint32_t, Answer> _answers;
    std::vector<HistoryRequestRecord> _requests;
};

void installHistory(LoopbackService& service, HistoryServer& server);

}  // namespace loopback
