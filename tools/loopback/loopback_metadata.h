// The loopback server's metadata: a tree of nodes read from one fixture file
// (tools/loopback/demo/metadata.fixture), and the answers to the requests
// about it: descriptions, children, new and changed nodes, users, interface
// settings, contents (single, if-modified and batched), configurations,
// locks, audit events, tickets, update details and server tasks with
// progress. It records every request's parameter blocks for byte checks,
// can announce changes with change notices, and can damage its replies on
// demand.
//
// It reads and writes the server stream's items with its own small code,
// not the client's, so that the two cannot share one misreading.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "loopback/loopback_service.h"

namespace loopback {

struct FixtureNode {
    double id = 0;
    int32_t type = 0;
    double parent = 0;
    std::string name;
    bool hasImage = false;
    int32_t image = 0;
    bool hasFont = false;
    int32_t font = 0;
    bool hasSize = false;
    int32_t size = 0;
    std::string description;
    std::string identifier;
    std::string nested;
    bool stale = false;
    bool marked = false;
    bool restricted = false;  // item 70
    bool hasAccessMask = false;  // item 18
    uint32_t accessMask = 0;
    // Listed among its parent's children only once addLateNodes runs.
    bool late = false;
    std::vector<std::array<uint8_t, 16>> acl;
    std::vector<std::array<uint8_t, 16>> ownAcl;
    // By kind: "bin", "trn", "cfg", "run", "dsl".
    std::map<std::string, std::vector<uint8_t>> contents;
    bool hasStamp = false;
    int64_t stamp = 0;
    // Further items of the content replies' extra block: (tag, data).
    std::vector<std::pair<uint8_t, std::vector<uint8_t>>> attributes;
    std::vector<double> groups;
    bool password = false;
    std::string ticket;
    std::string ticketRefusal;
};

// An entry of a children list: a node, or a link that carries its target's
// id under a name of its own.
struct FixtureChild {
    double id = 0;
    bool link = false;
    std::string linkName;
};

struct FixtureSettings {
    int32_t access = 0;
    bool hasScale = false;
    double scale = 1;
    bool hasRoot = false;
    double root = 0;
    bool hasTypes = false;
    std::vector<int32_t> types;
    // Flag name -> value, in the fixture's order.
    std::vector<std::pair<std::string, bool>> flags;
};

struct MetadataFixture {
    std::map<double, FixtureNode> nodes;
    std::map<double, std::vector<FixtureChild>> children;
    FixtureSettings settings;
    std::map<uint32_t, std::vector<uint8_t>> blobs;
};

// Reads a fixture file; a malformed line throws std::runtime_error naming
// the file and the line. The files that byte specs name ("file NAME",
// "icons ID...") lie in the fixture's folder; a text without a folder
// refuses them.
MetadataFixture loadMetadataFixture(const std::string& path);
MetadataFixture parseMetadataFixture(const std::string& text, const std::string& name = "fixture",
                                     const std::string& folder = "");

// How a reply is damaged.
enum class Damage {
    None,
    WrongSize,       // item 2 of a description with 3 bytes
    ShortAcl,        // item 5 of 20 bytes
    Truncated,       // the content cut short by its last 3 bytes
    PieceWithoutId,  // a batched reply whose piece has content before any id
};

struct RecordedRequest {
    uint32_t rq = 0;
    double nodeId = 0;
    int32_t auxId = 0;
    std::vector<uint8_t> params;
    std::vector<uint8_t> extra;  // the extra block (attachment)
};

class MetadataServer {
public:
    explicit MetadataServer(MetadataFixture fixture);

    // Answers the metadata codes on the service.
    void install(LoopbackService& service);
    // The answer to one request, for servers that stand in front of this one.
    Reply handle(const RequestItem& request) { return answer(request); }

    void setDamage(uint32_t rq, Damage damage);
    // The interface settings in their older form (one item 39).
    void setLegacySettings(bool legacy);
    // Partial results of a server task before its result, each with these
    // items.
    void setServerTaskProgress(uint32_t partials, std::vector<uint8_t> items);
    // Replaces a node's content of a kind (the next if-modified request sees
    // the change).
    void setContent(double id, const std::string& kind, std::vector<uint8_t> bytes);
    // The next answer of any code carries a change notice: one node, or all.
    void announceNodeChanged(double id);
    void announceAllChanged();
    // Lists the fixture's late nodes among their parents' children and
    // announces each parent changed, as another user's new node would be.
    void addLateNodes();

    std::vector<RecordedRequest> recorded() const;
    std::vector<RecordedRequest> recorded(uint32_t rq) const;
    int count(uint32_t rq) const;
    void clearRecords();

    // The server version the login reply announces (item 71).
    static void setServerVersion(LoginConfig& login, uint32_t major, uint32_t minor, uint32_t build);

    // The bytes of one node's description as this server writes it.
    std::vector<uint8_t> describe(double id) const;

private:
    Reply answer(const RequestItem& request);
    Reply answerLocked(const RequestItem& request);
    void describeLocked(std::vector<uint8_t>& out, const FixtureNode& node, double asId, const std::string* asName,
                        bool asLink, Damage damage) const;
    const std::vector<uint8_t>* contentOf(const FixtureNode& node, const std::string& kind) const;

    mutable std::mutex _lock;
    MetadataFixture _fixture;
    std::map<uint32_t, Damage> _damage;
    bool _legacySettings = false;
    uint32_t _taskPartials = 0;
    std::vector<uint8_t> _taskProgress;
    std::vector<uint8_t> _notice;
    std::vector<RecordedRequest> _records;
    std::map<std::pair<double, int32_t>, std::vector<uint8_t>> _configurations;
    double _nextId = 1000;
    std::vector<FixtureNode> _lateNodes;
};

// Reads the fixture and answers the service's metadata codes from it; the
// server lives as long as the service needs it.
void installMetadata(LoopbackService& service, MetadataServer& server);

// Adler-32 as the content requests compare it (initial value 1).
uint32_t loopbackAdler32(const std::vector<uint8_t>& bytes);

}  // namespace loopback
