#include "loopback/loopback_history.h"

#include <cstring>

namespace loopback {

namespace {

void putHistoryItem(std::vector<uint8_t>& out, uint8_t tag, const void* data, size_t size) {
    if (size <= 240) {
        out.push_back(tag);
        out.push_back(uint8_t(size));
    } else {
        out.push_back(255);
        out.push_back(tag);
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(size >> (8 * i)));
    }
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}

template <class T>
void putHistoryFixed(std::vector<uint8_t>& out, uint8_t tag, T value) {
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));  // little-endian hosts only
    putHistoryItem(out, tag, bytes, sizeof(T));
}

// UTF-8 to Windows-1251 for ASCII and the Russian alphabet; other texts go
// as UTF-8 wire texts (0x07 0x0B and the bytes).
std::vector<uint8_t> historyWireText(const std::string& utf8) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const uint8_t b = uint8_t(utf8[i]);
        if (b < 0x80) {
            out.push_back(b);
            continue;
        }
        uint32_t cp = 0;
        if ((b & 0xE0) == 0xC0 && i + 1 < utf8.size()) cp = uint32_t(b & 0x1F) << 6 | (uint8_t(utf8[++i]) & 0x3F);
        if (cp >= 0x410 && cp <= 0x44F) out.push_back(uint8_t(0xC0 + (cp - 0x410)));
        else if (cp == 0x401) out.push_back(0xA8);
        else if (cp == 0x451) out.push_back(0xB8);
        else {
            out = {0x07, 0x0B};
            out.insert(out.end(), utf8.begin(), utf8.end());
            return out;
        }
    }
    return out;
}

}  // namespace

// Reply writer ----------------------------------------------------------------------------------

HistoryReplyWriter& HistoryReplyWriter::change(int32_t operation, double date, double user,
                                               const std::vector<std::string>& fields, double form,
                                               double replication) {
    putHistoryFixed(_bytes, 3, operation);
    putHistoryFixed(_bytes, 4, date);
    if (user != 0) putHistoryFixed(_bytes, 5, user);
    if (!fields.empty()) {
        std::vector<uint8_t> nested;
        for (const std::string& f : fields) {
            std::vector<uint8_t> text = historyWireText(f);
            putHistoryItem(nested, 8, text.data(), text.size());
        }
        putHistoryItem(_bytes, 7, nested.data(), nested.size());
    }
    if (form != 0) putHistoryFixed(_bytes, 9, form);
    if (replication != 0) putHistoryFixed(_bytes, 13, replication);
    return *this;
}

HistoryReplyWriter& HistoryReplyWriter::changeDetails(double transaction, double event, double session,
                                                      double replica) {
    putHistoryFixed(_bytes, 10, transaction);
    putHistoryFixed(_bytes, 11, event);
    putHistoryFixed(_bytes, 12, session);
    putHistoryFixed(_bytes, 14, replica);
    return *this;
}

HistoryReplyWriter& HistoryReplyWriter::value(int32_t operation, double date, double user) {
    putHistoryFixed(_bytes, 4, operation);
    putHistoryFixed(_bytes, 5, date);
    if (user != 0) putHistoryFixed(_bytes, 6, user);
    return *this;
}

HistoryReplyWriter& HistoryReplyWriter::number(double value) {
    putHistoryFixed(_bytes, 7, value);
    return *this;
}

HistoryReplyWriter& HistoryReplyWriter::text(const std::string& utf8) {
    std::vector<uint8_t> bytes = historyWireText(utf8);
    putHistoryItem(_bytes, 8, bytes.data(), bytes.size());
    return *this;
}

HistoryReplyWriter& HistoryReplyWriter::decimal(double value) {
    putHistoryFixed(_bytes, 9, value);
    return *this;
}

HistoryReplyWriter& HistoryReplyWriter::raw(uint8_t tag, const std::vector<uint8_t>& data) {
    putHistoryItem(_bytes, tag, data.data(), data.size());
    return *this;
}

// Server ----------------------------------------------------------------------------------------

HistoryRequestRecord HistoryServer::read(uint32_t rq, const std::vector<uint8_t>& content) {
    HistoryRequestRecord record;
    record.rq = rq;
    bool table = false, row = false;
    size_t p = 0;
    while (p < content.size() && record.fault.empty()) {
        if (content.size() - p < 2 || content[p] == 255) {
            record.fault = "an item head that is cut short or long";
            break;
        }
        const uint8_t tag = content[p];
        const size_t size = content[p + 1];
        p += 2;
        if (tag == 0) break;
        if (size > content.size() - p) {
            record.fault = "item " + std::to_string(tag) + " runs past the end";
            break;
        }
        const uint8_t* data = content.data() + p;
        p += size;
        if ((tag == 1 || tag == 2) && size == 8) {
            double v;
            std::memcpy(&v, data, 8);
            (tag == 1 ? record.tableId : record.recordId) = v;
            (tag == 1 ? table : row) = true;
        } else if (tag == 3 && size == 4 && rq == 121) {
            std::memcpy(&record.fieldId, data, 4);
            record.hasField = true;
        } else {
            record.fault = "unexpected item " + std::to_string(tag) + " of " + std::to_string(size) + " bytes";
        }
    }
    if (record.fault.empty() && (!table || !row)) record.fault = "no table or record id";
    if (record.fault.empty() && rq == 121 && !record.hasField) record.fault = "no field id";
    return record;
}

void HistoryServer::install(LoopbackService& service) {
    service.respond(120, [this](const RequestItem& r) { return answerRecord(r); });
    service.respond(121, [this](const RequestItem& r) { return answerValues(r); });
}

void installHistory(LoopbackService& service, HistoryServer& server) {
    server.install(service);
}

void HistoryServer::installSettings(LoopbackService& service, int32_t extendedLevel, bool historyAllowed) {
    Reply reply;
    reply.echo = false;
    putHistoryFixed(reply.content, 38, int32_t(0));
    putHistoryFixed(reply.content, 39, extendedLevel);
    putHistoryFixed(reply.content, 102, uint8_t(historyAllowed ? 1 : 0));
    service.reply(115, reply);
}

void HistoryServer::setRecordHistory(double table, double record, const std::vector<uint8_t>& reply) {
    std::lock_guard<std::mutex> g(_lock);
    _records[{table, record}] = reply;
}

void HistoryServer::setFieldHistory(double table, double record, int32_t field, const std::vector<uint8_t>& part) {
    std::lock_guard<std::mutex> g(_lock);
    auto& parts = _fields[{table, record}];
    for (auto& [id, bytes] : parts) {
        if (id == field) {
            bytes = part;
            return;
        }
    }
    parts.emplace_back(field, part);
}

void HistoryServer::setAnswer(uint32_t rq, Answer answer) {
    std::lock_guard<std::mutex> g(_lock);
    _answers[rq] = answer;
}

std::vector<HistoryRequestRecord> HistoryServer::recorded() const {
    std::lock_guard<std::mutex> g(_lock);
    return _requests;
}

int HistoryServer::count(uint32_t rq) const {
    std::lock_guard<std::mutex> g(_lock);
    int n = 0;
    for (const HistoryRequestRecord& r : _requests) n += r.rq == rq;
    return n;
}

bool HistoryServer::answerOnDemand(uint32_t rq, int32_t fieldId, const RecordKey& key, Reply& reply) const {
    auto found = _answers.find(rq);
    const Answer answer = found == _answers.end() ? Answer::Fixture : found->second;
    reply.echo = false;
    switch (answer) {
        case Answer::Error:
            reply.action = Reply::Error;
            reply.message = "loopback: history refused";
            return true;
        case Answer::Empty:
            return true;
        case Answer::Damaged:
            // A date of four bytes where eight belong; in the part of the
            // first field when all fields were asked for.
            if (rq == 121 && fieldId == -2) {
                auto parts = _fields.find(key);
                putHistoryFixed(reply.content, 3, parts == _fields.end() || parts->second.empty()
                                                      ? int32_t(0)
                                                      : parts->second.front().first);
            }
            putHistoryFixed(reply.content, rq == 120 ? 3 : 4, int32_t(1));
            putHistoryFixed(reply.content, rq == 120 ? 4 : 5, int32_t(0));
            return true;
        case Answer::Fixture:
            break;
    }
    return false;
}

Reply HistoryServer::answerRecord(const RequestItem& request) {
    HistoryRequestRecord record = read(request.rq, request.content);
    std::lock_guard<std::mutex> g(_lock);
    _requests.push_back(record);
    Reply reply;
    if (!record.fault.empty()) {
        reply.action = Reply::Error;
        reply.message = "loopback: damaged history request: " + record.fault;
        return reply;
    }
    if (answerOnDemand(request.rq, record.fieldId, {record.tableId, record.recordId}, reply)) return reply;
    auto found = _records.find({record.tableId, record.recordId});
    if (found != _records.end()) reply.content = found->second;
    return reply;
}

Reply HistoryServer::answerValues(const RequestItem& request) {
    HistoryRequestRecord record = read(request.rq, request.content);
    std::lock_guard<std::mutex> g(_lock);
    _requests.push_back(record);
    Reply reply;
    if (!record.fault.empty()) {
        reply.action = Reply::Error;
        reply.message = "loopback: damaged history request: " + record.fault;
        return reply;
    }
    if (answerOnDemand(request.rq, record.fieldId, {record.tableId, record.recordId}, reply)) return reply;
    auto found = _fields.find({record.tableId, record.recordId});
    if (found == _fields.end()) return reply;
    for (const auto& [id, part] : found->second) {
        if (record.fieldId == -2) {
            putHistoryFixed(reply.content, 3, id);
            reply.content.insert(reply.content.end(), part.begin(), part.end());
        } else if (record.fieldId == id) {
            reply.content = part;
        }
    }
    return reply;
}

}  // namespace loopback
