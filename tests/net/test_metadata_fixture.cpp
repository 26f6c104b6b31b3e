// The demo application's metadata tree as the loopback server sends it over
// a real connection, read back with a decoder of this file's own (items by
// hand, not the client's node classes): every node reached by walking the
// children lists, the types, names, icons, colours, marked and restricted
// flags, the twelve-level chain, the start-up node whose content refers to a
// form by item 151, and the child that appears only after the server has
// announced its parent changed.
#include <catch2/catch.hpp>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/request_task.h"
#include "loopback/loopback_metadata.h"
#include "net/receiving_part.h"
#include "test_lifecycle_util.h"
#include "test_paths.h"

using namespace conntest;

namespace {

struct FixtureWireItem {
    int tag = 0;
    std::vector<uint8_t> data;
};

// Items of a reply: {tag, size} heads, or {255, tag, 32-bit LE size}.
// Anything that runs past the end fails the test.
std::vector<FixtureWireItem> fixtureWireItems(const std::string& bytes) {
    std::vector<FixtureWireItem> items;
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t p = 0;
    while (p < bytes.size()) {
        FixtureWireItem item;
        size_t size = 0;
        REQUIRE(p + 2 <= bytes.size());
        if (b[p] == 255) {
            REQUIRE(p + 6 <= bytes.size());
            item.tag = b[p + 1];
            size = size_t(b[p + 2]) | size_t(b[p + 3]) << 8 | size_t(b[p + 4]) << 16 | size_t(b[p + 5]) << 24;
            p += 6;
        } else {
            item.tag = b[p];
            size = b[p + 1];
            p += 2;
        }
        REQUIRE(item.tag != 0);
        REQUIRE(size <= bytes.size() - p);
        item.data.assign(b + p, b + p + size);
        p += size;
        items.push_back(std::move(item));
    }
    return items;
}

double fixtureWireDouble(const FixtureWireItem& item) {
    REQUIRE(item.data.size() == 8);
    double d;
    std::memcpy(&d, item.data.data(), 8);
    return d;
}

int32_t fixtureWireInt(const FixtureWireItem& item) {
    REQUIRE(item.data.size() == 4);
    int32_t v;
    std::memcpy(&v, item.data.data(), 4);
    return v;
}

// A wire name: Windows-1251 (the Russian letters), or 0x07 0x0B and UTF-8.
std::string fixtureWireName(const std::vector<uint8_t>& d) {
    if (d.size() >= 2 && d[0] == 0x07 && d[1] == 0x0B) return std::string(d.begin() + 2, d.end());
    std::string out;
    for (uint8_t c : d) {
        uint32_t cp = c;
        if (c >= 0xC0) cp = 0x410 + (c - 0xC0);
        else if (c == 0xA8) cp = 0x401;
        else if (c == 0xB8) cp = 0x451;
        else REQUIRE(c < 0x80);
        if (cp < 0x80) {
            out += char(cp);
        } else {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// One node description as it came.
struct FixtureRecord {
    double id = -1;
    int32_t type = -1;
    double parent = -1;
    std::string name;
    std::optional<int32_t> image;  // item 9
    std::optional<int32_t> font;   // item 8
    bool hasChildren = false;      // item 10
    bool marked = false;           // item 52 = 1
    bool restricted = false;       // item 70
    std::optional<double> target;  // item 7, a link's target
};

// A children reply: descriptions one after another, each opened by item 1.
std::vector<FixtureRecord> fixtureRecords(const std::string& reply) {
    std::vector<FixtureRecord> records;
    for (const FixtureWireItem& item : fixtureWireItems(reply)) {
        if (item.tag == 1) {
            records.emplace_back();
            records.back().id = fixtureWireDouble(item);
            continue;
        }
        REQUIRE_FALSE(records.empty());
        FixtureRecord& r = records.back();
        switch (item.tag) {
            case 2: r.type = fixtureWireInt(item); break;
            case 3: r.parent = fixtureWireDouble(item); break;
            case 4: r.name = fixtureWireName(item.data); break;
            case 7: r.target = fixtureWireDouble(item); break;
            case 8: r.font = fixtureWireInt(item); break;
            case 9: r.image = fixtureWireInt(item); break;
            case 10: r.hasChildren = item.data.empty(); break;
            case 52: r.marked = item.data == std::vector<uint8_t>{1}; break;
            case 70: r.restricted = item.data.empty(); break;
            default: break;
        }
    }
    for (const FixtureRecord& r : records) {
        CHECK(r.type >= 0);
        CHECK(r.parent >= 0);
        CHECK_FALSE(r.name.empty());
    }
    return records;
}

// The change notices that reached the connection.
struct FixtureNoticeLog : net::ChangeNoticeSink {
    FixtureNoticeLog() { net::setChangeNoticeSink(this); }
    ~FixtureNoticeLog() override { net::setChangeNoticeSink(nullptr); }
    void tableChanged(double, const uint8_t*, int32_t) override {}
    void nodeStale(double nodeId) override { stale.push_back(nodeId); }
    void allStale() override { stale.push_back(-1); }
    std::vector<double> stale;
};

// A connection to the loopback server that serves the demo fixture.
struct FixtureLink {
    FixtureLink() : metadata(loopback::loadMetadataFixture(std::string(ORVO_SOURCE_DIR) + "/tools/loopback/demo/metadata.fixture")) {
        metadata.install(peer.service);
        REQUIRE(login(connection, loginFor(peer.address())));
    }
    // One request's reply bytes; a failure fails the test.
    std::string ask(uint32_t rq, double node, const std::string& params = "") {
        adt::MemoryBuffer args;
        args.Assign(params.data(), uint32_t(params.size()));
        auto* task = new core::CustomRequestTaskWithArgs(&collector, rq, args, node);
        const uint32_t no = task->no;
        connection.addTask(task);
        REQUIRE(pump(connection, [&] { return collector.of(no) != nullptr; }));
        const Outcome* o = collector.of(no);
        INFO(o->message);
        REQUIRE(o->ok);
        return o->result;
    }
    std::vector<FixtureRecord> children(double node) { return fixtureRecords(ask(5, node)); }

    ConnEnv env;
    // Declared before the server: its threads answer through it until they stop.
    loopback::MetadataServer metadata;
    Peer peer;
    net::ServerConnection connection;
    Collector collector;
};

// Every node reached from the root by the children lists, by id (links
// apart), breadth first.
struct FixtureWalk {
    std::map<double, FixtureRecord> nodes;
    std::vector<FixtureRecord> links;
    int childrenAsked = 0;

    explicit FixtureWalk(FixtureLink& link) {
        std::deque<double> open{0};
        while (!open.empty()) {
            const double parent = open.front();
            open.pop_front();
            ++childrenAsked;
            for (const FixtureRecord& r : link.children(parent)) {
                // A link is its target's description under a name of its own.
                if (r.type == 2) {
                    links.push_back(r);
                    continue;
                }
                CHECK(r.parent == parent);
                CHECK(nodes.count(r.id) == 0);
                nodes[r.id] = r;
                if (r.hasChildren) open.push_back(r.id);
            }
        }
    }
    // The one node of that name; fails when there is none or several.
    const FixtureRecord& named(const std::string& name) const {
        const FixtureRecord* found = nullptr;
        int count = 0;
        for (const auto& [id, r] : nodes) {
            if (r.name != name) continue;
            found = &r;
            ++count;
        }
        INFO(name);
        REQUIRE(count == 1);
        return *found;
    }
    std::vector<const FixtureRecord*> childrenOf(double id) const {
        std::vector<const FixtureRecord*> out;
        for (const auto& [i, r] : nodes)
            if (r.parent == id) out.push_back(&r);
        return out;
    }
};

constexpr int32_t kOwnColour = 0x10000000;
constexpr int32_t kBold = 0x01000000;

}  // namespace

TEST_CASE("The demo tree arrives whole, record by record", "[metadata][fixture][loopback]") {
    FixtureLink link;
    const FixtureWalk walk(link);

    // About two hundred nodes, the root's description apart, the late
    // child not yet among them.
    CHECK(walk.nodes.size() >= 190);
    CHECK(walk.nodes.size() <= 220);
    REQUIRE(walk.links.size() == 1);
    CHECK(walk.links[0].name == "Ярлык на документы");
    CHECK(walk.links[0].target == 1.0);
    std::set<int32_t> types;
    for (const auto& [id, r] : walk.nodes) types.insert(r.type);
    for (int32_t t : {3, 4, 11, 14, 20, 24, 26, 27, 42, 57}) {
        CAPTURE(t);
        CHECK(types.count(t) == 1);
    }
    // A name outside Windows-1251 travels as UTF-8.
    CHECK(walk.nodes.at(2).name == "Отчёты ★");

    struct Expected {
        const char* name;
        int32_t type;
        std::optional<int32_t> image, font;
        bool marked, restricted;
    };
    const Expected table[] = {
        {"Клиенты", 12, 9101, {}, false, false},
        {"Рабочий стол менеджера", 11, 11, kBold, false, false},
        {"Карточка контрагента", 11, 11, {}, true, false},
        {"Карточка договора", 11, 11, kOwnColour | 0xC00000, false, false},
        {"Настройки обмена", 11, 11, kOwnColour | 0xC0, false, true},
        {"Карточка сотрудника", 11, 11, {}, false, true},
        {"Маржинальность", 15, 15, kOwnColour | kBold | 0xC0, true, false},
        {"Проверка ИНН", 14, 14, {}, false, false},
        {"Выгрузка в бухгалтерию", 24, 24, {}, false, true},
        {"Открыть рабочий стол", 20, 113, {}, false, false},
        {"Схема склада", 26, 26, {}, false, false},
        {"Условные знаки", 27, 27, {}, false, false},
        {"Положение о коммерческой тайне", 42, 42, {}, true, true},
        {"Курьеры", 57, 57, {}, false, false},
        {"Служба доставки", 4, 4, {}, false, false},
        {"Уволенный сотрудник", 3, 3, kOwnColour | 0x808080, false, true},
        {"Контрагенты", 12, 12, {}, false, false},
    };
    for (const Expected& e : table) {
        CAPTURE(e.name);
        const FixtureRecord& r = walk.named(e.name);
        CHECK(r.type == e.type);
        CHECK(r.image == e.image);
        CHECK(r.font == e.font);
        CHECK(r.marked == e.marked);
        CHECK(r.restricted == e.restricted);
    }

    SECTION("the chain: twelve levels under the clients' folder, one child each") {
        const FixtureRecord* node = &walk.named("Структура компании");
        CHECK(node->parent == 13);
        int levels = 1;
        for (;;) {
            const auto kids = walk.childrenOf(node->id);
            if (kids.empty()) break;
            REQUIRE(kids.size() == 1);
            node = kids[0];
            ++levels;
        }
        CHECK(levels == 12);
        CHECK(node->name == "Карточка смены");
        CHECK(node->type == 11);
        CHECK_FALSE(node->hasChildren);
    }

    SECTION("the start-up node's content names the manager's desk by item 151") {
        const double desk = walk.named("Рабочий стол менеджера").id;
        const std::vector<FixtureWireItem> content = fixtureWireItems(link.ask(10, walk.named("Открыть рабочий стол").id));
        REQUIRE(content.size() == 1);
        CHECK(content[0].tag == 151);
        CHECK(fixtureWireDouble(content[0]) == desk);
    }

    SECTION("the late form appears after the server announces its folder changed") {
        FixtureNoticeLog notices;
        const double forms = walk.named("Формы").id;
        const auto namesUnder = [&](double id) {
            std::vector<std::string> names;
            for (const FixtureRecord& r : link.children(id)) names.push_back(r.name);
            return names;
        };
        const std::vector<std::string> before = namesUnder(forms);
        CHECK(std::find(before.begin(), before.end(), "Анкета клиента") == before.end());
        CHECK(notices.stale.empty());
        link.metadata.addLateNodes();
        // The next answer of any code carries the notice.
        link.ask(1, 0);
        CHECK(notices.stale == std::vector<double>{forms});
        const std::vector<std::string> after = namesUnder(forms);
        REQUIRE(after.size() == before.size() + 1);
        CHECK(after.back() == "Анкета клиента");
        // Announced once.
        link.ask(1, 0);
        CHECK(notices.stale.size() == 1);
    }
}
