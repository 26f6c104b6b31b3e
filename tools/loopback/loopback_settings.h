// The loopback server's side of the client's stored settings: named user
// configurations (the user's children with their names, kind-16 creation,
// content read and stored), per-node blobs by (node, type), and node locks
// with refusals carrying items 4 to 8. Requests about nodes go on to the
// metadata server, so that its fixture stays the one metadata tree. Every
// request is recorded with its items, and any code can be refused with an
// error on demand.
//
// Like the metadata server it reads the items with its own small code.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "loopback/loopback_metadata.h"
#include "loopback/loopback_prelude.h"
#include "loopback/loopback_service.h"

namespace loopback {

// How the server refuses a lock that someone else holds.
struct LockRefusal {
    bool plain = false;  // item 4
    bool hasUser = false;
    double userId = 0;  // item 5
    bool hasNumber = false;
    int32_t number = 0;  // item 6
    bool hasHolder = false;
    std::vector<uint8_t> holder;  // item 7, raw bytes
    bool hasValue = false;
    double value = 0;  // item 8
    // When not empty, the answer is these bytes as they are (damaged
    // refusals).
    std::vector<uint8_t> raw;
};

// A request as it arrived, with its items when its parameters are items.
struct SettingsRecord {
    uint32_t rq = 0;
    double nodeId = 0;
    std::vector<uint8_t> params;
    std::vector<uint8_t> extra;
    bool itemsReadable = false;
    std::vector<ReceivedItem> items;

    // The data of the first item of the tag, or null.
    const std::vector<uint8_t>* item(uint8_t tag) const;
};

class SettingsServer {
public:
    explicit SettingsServer(MetadataServer& metadata) : _metadata(metadata) {}

    // Answers 2, 5, 10, 70, 71, 134, 137 and 138 on the service; install it
    // after the metadata server.
    void install(LoopbackService& service);

    // The next count requests of the code (all of them for -1) get an
    // error answer.
    void failNext(uint32_t rq, int count = 1, std::string message = "loopback: refused on demand",
                  std::string details = "");

    // Another user holds the lock: requests for it are refused with the
    // refusal's items until releaseOther.
    void holdByOther(double nodeId, double lockId, LockRefusal refusal);
    void releaseOther(double nodeId, double lockId);
    // Locks this client holds on the server.
    bool isLocked(double nodeId, double lockId) const;
    int lockedCount() const;

    std::vector<SettingsRecord> recorded() const;
    std::vector<SettingsRecord> recorded(uint32_t rq) const;
    int count(uint32_t rq) const;
    void clearRecords();

private:
    struct Failure {
        int remaining = 0;
        std::string message;
        std::string details;
    };
    using LockKey = std::pair<double, double>;  // node id, lock id

    Reply answer(const RequestItem& request);
    Reply answerLock(const SettingsRecord& record);

    MetadataServer& _metadata;
    mutable std::mutex _lock;
    std::vector<SettingsRecord> _records;
    std::map<uint32_t, Failure> _failures;
    std::map<LockKey, LockRefusal> _heldByOthers;
    std::map<LockKey, int> _locked;  // renewals counted
};

}  // namespace loopback
