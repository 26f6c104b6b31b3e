#include "loopback/loopback_settings.h"

#include <cstring>
#include <sstream>

namespace loopback {

namespace {

// Splits a block into items ({tag, size} or {255, tag, 32-bit size}); false
// when an item runs past the end. Tag 0 ends the block.
bool splitItems(const std::vector<uint8_t>& block, std::vector<ReceivedItem>& items) {
    size_t p = 0;
    while (p < block.size()) {
        ReceivedItem item;
        size_t size;
        if (block[p] == 255) {
            if (p + 6 > block.size()) return false;
            item.tag = block[p + 1];
            size = size_t(block[p + 2]) | size_t(block[p + 3]) << 8 | size_t(block[p + 4]) << 16 |
                   size_t(block[p + 5]) << 24;
            p += 6;
        } else {
            if (p + 2 > block.size()) return false;
            item.tag = block[p];
            size = block[p + 1];
            p += 2;
        }
        if (item.tag == 0) break;
        if (size > block.size() - p) return false;
        item.data.assign(block.begin() + long(p), block.begin() + long(p + size));
        p += size;
        items.push_back(std::move(item));
    }
    return true;
}

void putItem(std::vector<uint8_t>& out, uint8_t tag, const void* data, size_t size) {
    if (size <= 240) {
        out.push_back(tag);
        out.push_back(uint8_t(size));
    } else {
        out.push_back(255);
        out.push_back(tag);
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(size) >> (8 * i)));
    }
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}

template <class T>
void putFixed(std::vector<uint8_t>& out, uint8_t tag, T value) {
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));  // the server runs little-endian, as the wire is
    putItem(out, tag, bytes, sizeof(T));
}

double asDouble(const std::vector<uint8_t>& data) {
    double v = 0;
    if (data.size() == 8) std::memcpy(&v, data.data(), 8);
    return v;
}

Reply errorReply(const std::string& message, const std::string& details = "") {
    Reply r;
    r.action = Reply::Error;
    r.message = message;
    r.details = details;
    return r;
}

}  // namespace

const std::vector<uint8_t>* SettingsRecord::item(uint8_t tag) const {
    for (const ReceivedItem& i : items)
        if (i.tag == tag) return &i.data;
    return nullptr;
}

void SettingsServer::install(LoopbackService& service) {
    for (uint32_t code : {2u, 5u, 10u, 70u, 71u, 134u, 137u, 138u})
        service.respond(code, [this](const RequestItem& r) { return answer(r); });
}

void SettingsServer::failNext(uint32_t rq, int count, std::string message, std::string details) {
    std::lock_guard<std::mutex> g(_lock);
    _failures[rq] = Failure{count, std::move(message), std::move(details)};
}

void SettingsServer::holdByOther(double nodeId, double lockId, LockRefusal refusal) {
    std::lock_guard<std::mutex> g(_lock);
    _heldByOthers[{nodeId, lockId}] = std::move(refusal);
}

void SettingsServer::releaseOther(double nodeId, double lockId) {
    std::lock_guard<std::mutex> g(_lock);
    _heldByOthers.erase({nodeId, lockId});
}

bool SettingsServer::isLocked(double nodeId, double lockId) const {
    std::lock_guard<std::mutex> g(_lock);
    return _locked.count({nodeId, lockId}) != 0;
}

int SettingsServer::lockedCount() const {
    std::lock_guard<std::mutex> g(_lock);
    return int(_locked.size());
}

std::vector<SettingsRecord> SettingsServer::recorded() const {
    std::lock_guard<std::mutex> g(_lock);
    return _records;
}

std::vector<SettingsRecord> SettingsServer::recorded(uint32_t rq) const {
    std::lock_guard<std::mutex> g(_lock);
    std::vector<SettingsRecord> out;
    for (const SettingsRecord& r : _records)
        if (r.rq == rq) out.push_back(r);
    return out;
}

int SettingsServer::count(uint32_t rq) const {
    return int(recorded(rq).size());
}

void SettingsServer::clearRecords() {
    std::lock_guard<std::mutex> g(_lock);
    _records.clear();
}

Reply SettingsServer::answer(const RequestItem& request) {
    SettingsRecord record;
    record.rq = request.rq;
    record.nodeId = request.nodeId;
    record.params = request.content;
    record.extra = request.attachment;
    record.itemsReadable = splitItems(request.content, record.items);
    {
        std::lock_guard<std::mutex> g(_lock);
        _records.push_back(record);
        auto f = _failures.find(request.rq);
        if (f != _failures.end() && f->second.remaining != 0) {
            if (f->second.remaining > 0) --f->second.remaining;
            return errorReply(f->second.message, f->second.details);
        }
        if (request.rq == 70 || request.rq == 71) return answerLock(record);
    }
    if (request.rq == 134) {
        // The content of a configuration node: what code 10 with item 6
        // answers from now on.
        if (_metadata.describe(request.nodeId).empty()) {
            std::ostringstream m;
            m << "loopback: no node " << request.nodeId;
            return errorReply(m.str());
        }
        _metadata.setContent(request.nodeId, "cfg", request.content);
        Reply r;
        r.echo = false;
        return r;
    }
    return _metadata.handle(request);
}

Reply SettingsServer::answerLock(const SettingsRecord& record) {
    Reply reply;
    reply.echo = false;
    const std::vector<uint8_t>* id = record.item(2);
    LockKey key{record.nodeId, id ? asDouble(*id) : 0};
    if (record.rq == 71) {
        _locked.erase(key);
        return reply;
    }
    auto other = _heldByOthers.find(key);
    if (other != _heldByOthers.end()) {
        const LockRefusal& r = other->second;
        std::vector<uint8_t>& out = reply.content;
        if (!r.raw.empty()) {
            out = r.raw;
            return reply;
        }
        if (r.plain) putItem(out, 4, nullptr, 0);
        if (r.hasUser) putFixed(out, 5, r.userId);
        if (r.hasNumber) putFixed(out, 6, r.number);
        if (r.hasHolder) putItem(out, 7, r.holder.data(), r.holder.size());
        if (r.hasValue) putFixed(out, 8, r.value);
        return reply;
    }
    ++_locked[key];
    return reply;
}

}  // namespace loopback
