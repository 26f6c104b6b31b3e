#include "loopback/loopback_commit.h"

#include <cstring>

namespace loopback {

namespace {

// Items of a block, read by this server's own code: {tag, size} for sizes
// up to 240, else {255, tag, 32-bit little-endian size}; then the data.
struct Item {
    uint8_t tag = 0;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

class ItemCursor {
public:
    ItemCursor(const uint8_t* data, size_t size) : _p(data), _end(data + size) {}

    // False at the end; a damaged head or a size beyond the block sets fault.
    bool next(Item& item, std::string& fault) {
        if (_p == _end) return false;
        size_t left = size_t(_end - _p);
        if (left < 2) return bad(fault, "an item head cut short");
        uint32_t size;
        if (_p[0] == 255) {
            if (left < 6) return bad(fault, "a long item head cut short");
            item.tag = _p[1];
            std::memcpy(&size, _p + 2, 4);
            _p += 6;
        } else {
            item.tag = _p[0];
            size = _p[1];
            _p += 2;
        }
        if (size > size_t(_end - _p))
            return bad(fault, "item " + std::to_string(item.tag) + " runs past the end");
        item.data = _p;
        item.size = size;
        _p += size;
        return true;
    }

private:
    static bool bad(std::string& fault, const std::string& what) {
        fault = what;
        return false;
    }
    const uint8_t* _p;
    const uint8_t* _end;
};

template <class T>
bool fixed(const Item& item, T& value, std::string& fault) {
    if (item.size != sizeof(T)) {
        fault = "item " + std::to_string(item.tag) + " has " + std::to_string(item.size) + " bytes, not " +
                std::to_string(sizeof(T));
        return false;
    }
    std::memcpy(&value, item.data, sizeof(T));
    return true;
}

// The size a field value item must have; -1 any, -2 an even count.
int valueSize(uint8_t tag) {
    switch (tag) {
        case 10:
            return 0;
        case 11:
            return 4;
        case 12:
        case 14:
            return 8;
        case 34:
            return 1;
        case 13:
            return -1;
        case 24:
            return -2;
        default:
            return -3;
    }
}

bool readFields(const Item& block, CommitOperation& op, std::string& fault) {
    ItemCursor cursor(block.data, block.size);
    Item item;
    while (cursor.next(item, fault)) {
        if (item.tag == 4) {
            CommitFieldItem field;
            if (!fixed(item, field.fieldId, fault)) return false;
            op.fields.push_back(field);
            continue;
        }
        const int size = valueSize(item.tag);
        if (size == -3) {
            fault = "field value item " + std::to_string(item.tag) + " is not a value item";
            return false;
        }
        if (op.fields.empty() || op.fields.back().valueTag != 0) {
            fault = "field value item " + std::to_string(item.tag) + " without its field id";
            return false;
        }
        if ((size >= 0 && item.size != uint32_t(size)) || (size == -2 && item.size % 2)) {
            fault = "field value item " + std::to_string(item.tag) + " has " + std::to_string(item.size) +
                    " bytes";
            return false;
        }
        op.fields.back().valueTag = item.tag;
        op.fields.back().value.assign(item.data, item.data + item.size);
    }
    return fault.empty();
}

}  // namespace

CommitRecord CommitServer::read(const std::vector<uint8_t>& content) {
    CommitRecord record;
    record.content = content;
    ItemCursor cursor(content.data(), content.size());
    // Where an operation stands: 0 before item 30, 1 after it, 2 after item
    // 31 (item 5 may come), 3 after the record id of an insert or update.
    int stage = 0;
    std::string& fault = record.fault;
    Item item;
    while (fault.empty() && cursor.next(item, fault)) {
        if (stage == 3 && item.tag != 202) {
            fault = "an insert or update without its field values (item 202)";
            break;
        }
        switch (item.tag) {
            case 30: {
                if (stage != 0) {
                    fault = "item 30 inside an operation";
                    break;
                }
                CommitOperation op;
                if (fixed(item, op.firstKey, fault)) record.operations.push_back(op);
                stage = 1;
                break;
            }
            case 31: {
                int32_t mark = 0;
                if (stage != 1)
                    fault = "item 31 out of place";
                else if (fixed(item, mark, fault) && mark != 1)
                    fault = "item 31 is not 1";
                stage = 2;
                break;
            }
            case 5:
                if (stage != 2) {
                    fault = "item 5 out of place";
                    break;
                }
                record.operations.back().hasSecondKey = true;
                fixed(item, record.operations.back().secondKey, fault);
                break;
            case 1:
            case 2:
            case 3:
                if (stage != 2) {
                    fault = "item " + std::to_string(item.tag) + " out of place";
                    break;
                }
                record.operations.back().operation = item.tag;
                fixed(item, record.operations.back().recordId, fault);
                stage = item.tag == 3 ? 0 : 3;
                break;
            case 202:
                if (stage != 3) {
                    fault = "item 202 out of place";
                    break;
                }
                record.operations.back().hasFields = true;
                readFields(item, record.operations.back(), fault);
                stage = 0;
                break;
            default:
                fault = "unexpected item " + std::to_string(item.tag);
                break;
        }
    }
    if (fault.empty() && stage == 3) fault = "an insert or update without its field values (item 202)";
    if (fault.empty() && stage != 0) fault = "an operation cut short";
    if (fault.empty() && record.operations.empty()) fault = "no operation";
    return record;
}

void CommitServer::install(LoopbackService& service) {
    service.respond(32, [this](const RequestItem& request) { return answer(request); });
}

void installCommit(LoopbackService& service, CommitServer& server) {
    server.install(service);
}

void CommitServer::answerWith(std::vector<uint8_t> result) {
    std::lock_guard<std::mutex> g(_lock);
    _result = std::move(result);
    _fail = false;
}

void CommitServer::failWith(const std::string& message, const std::string& details) {
    std::lock_guard<std::mutex> g(_lock);
    _fail = true;
    _message = message;
    _details = details;
}

std::vector<CommitRecord> CommitServer::recorded() const {
    std::lock_guard<std::mutex> g(_lock);
    return _records;
}

Reply CommitServer::answer(const RequestItem& request) {
    CommitRecord record = read(request.content);
    record.nodeId = request.nodeId;
    record.auxId = request.auxId;
    std::lock_guard<std::mutex> g(_lock);
    _records.push_back(record);
    Reply reply;
    if (!record.fault.empty() || _fail) {
        reply.action = Reply::Error;
        reply.message = record.fault.empty() ? _message : "loopback: damaged commit: " + record.fault;
        reply.details = record.fault.empty() ? _details : "";
        return reply;
    }
    reply.echo = false;
    reply.content = _result;
    return reply;
}

}  // namespace loopback
