#include "loopback/loopback_metadata.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "loopback/loopback_icon_files.h"

namespace loopback {

namespace {

// Items on the wire, written and read by this server's own code ------------------

// Appends items: {tag, size} for sizes up to 240, else {255, tag, 32-bit
// little-endian size}; then the data.
class ItemWriter {
public:
    explicit ItemWriter(std::vector<uint8_t>& out) : _out(out) {}

    void raw(uint8_t tag, const void* data, size_t size) {
        if (size <= 240 && tag != 255) {
            _out.push_back(tag);
            _out.push_back(uint8_t(size));
        } else {
            _out.push_back(255);
            _out.push_back(tag);
            for (int i = 0; i < 4; ++i) _out.push_back(uint8_t(uint32_t(size) >> (8 * i)));
        }
        const uint8_t* p = static_cast<const uint8_t*>(data);
        _out.insert(_out.end(), p, p + size);
    }
    void bytes(uint8_t tag, const std::vector<uint8_t>& data) { raw(tag, data.data(), data.size()); }
    void empty(uint8_t tag) { raw(tag, nullptr, 0); }
    void byte(uint8_t tag, uint8_t value) { raw(tag, &value, 1); }
    void i32(uint8_t tag, int32_t value) { little(tag, uint64_t(uint32_t(value)), 4); }
    void u32(uint8_t tag, uint32_t value) { little(tag, value, 4); }
    void i64(uint8_t tag, int64_t value) { little(tag, uint64_t(value), 8); }
    void f64(uint8_t tag, double value) {
        uint64_t bits;
        std::memcpy(&bits, &value, 8);
        little(tag, bits, 8);
    }
    // The wire text: Windows-1251 when every character has a place there,
    // else the marker 0x07 0x0B and the UTF-8 bytes.
    void text(uint8_t tag, const std::string& utf8);

private:
    void little(uint8_t tag, uint64_t value, int n) {
        uint8_t b[8];
        for (int i = 0; i < n; ++i) b[i] = uint8_t(value >> (8 * i));
        raw(tag, b, size_t(n));
    }
    std::vector<uint8_t>& _out;
};

// Code points of Windows-1251 outside ASCII that the fixtures use: the
// Russian letters.
int cp1251Of(uint32_t cp) {
    if (cp < 0x80) return int(cp);
    if (cp >= 0x410 && cp <= 0x44F) return int(0xC0 + (cp - 0x410));
    if (cp == 0x401) return 0xA8;
    if (cp == 0x451) return 0xB8;
    return -1;
}

uint32_t unicodeOf1251(uint8_t b) {
    if (b < 0x80) return b;
    if (b >= 0xC0) return 0x410 + (b - 0xC0);
    if (b == 0xA8) return 0x401;
    if (b == 0xB8) return 0x451;
    return '?';
}

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// False for broken UTF-8.
bool decodeUtf8(const std::string& s, std::vector<uint32_t>& cps) {
    size_t i = 0;
    while (i < s.size()) {
        uint8_t b = uint8_t(s[i]);
        size_t n;
        uint32_t cp;
        if (b < 0x80) {
            n = 0;
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            n = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            n = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            n = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        if (s.size() - i <= n) return false;
        for (size_t k = 1; k <= n; ++k) cp = (cp << 6) | (uint8_t(s[i + k]) & 0x3F);
        cps.push_back(cp);
        i += n + 1;
    }
    return true;
}

void ItemWriter::text(uint8_t tag, const std::string& utf8) {
    std::vector<uint32_t> cps;
    std::vector<uint8_t> ansi;
    bool fits = decodeUtf8(utf8, cps);
    for (uint32_t cp : cps) {
        int b = cp1251Of(cp);
        if (b < 0) {
            fits = false;
            break;
        }
        ansi.push_back(uint8_t(b));
    }
    if (fits) {
        bytes(tag, ansi);
        return;
    }
    std::vector<uint8_t> marked{0x07, 0x0B};
    marked.insert(marked.end(), utf8.begin(), utf8.end());
    bytes(tag, marked);
}

struct WireItem {
    uint8_t tag = 0;
    std::vector<uint8_t> data;
};

// Splits a block into its items; false when an item runs past the end.
bool readItems(const std::vector<uint8_t>& block, std::vector<WireItem>& items) {
    size_t p = 0;
    while (p < block.size()) {
        WireItem item;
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

uint64_t little(const std::vector<uint8_t>& d, size_t n) {
    uint64_t v = 0;
    for (size_t i = 0; i < n && i < d.size(); ++i) v |= uint64_t(d[i]) << (8 * i);
    return v;
}

int32_t asI32(const WireItem& item) {
    return int32_t(uint32_t(little(item.data, 4)));
}

double asF64(const WireItem& item) {
    uint64_t bits = little(item.data, 8);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

// A wire text back to UTF-8.
std::string metadataWireText(const std::vector<uint8_t>& data) {
    if (data.size() >= 2 && data[0] == 0x07 && data[1] == 0x0B) return std::string(data.begin() + 2, data.end());
    std::string out;
    for (uint8_t b : data) appendUtf8(out, unicodeOf1251(b));
    return out;
}

const WireItem* findItem(const std::vector<WireItem>& items, uint8_t tag) {
    for (const WireItem& i : items)
        if (i.tag == tag) return &i;
    return nullptr;
}

// The fixture ---------------------------------------------------------------------------

std::vector<uint8_t> hexBytes(const std::string& hex, const std::string& where) {
    if (hex.size() % 2) throw std::runtime_error(where + ": odd hex digits");
    std::vector<uint8_t> out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        char* end = nullptr;
        std::string pair = hex.substr(i, 2);
        long v = std::strtol(pair.c_str(), &end, 16);
        if (!end || *end) throw std::runtime_error(where + ": bad hex \"" + pair + "\"");
        out.push_back(uint8_t(v));
    }
    return out;
}

// The bytes of a file that lies in the fixture's folder (or below it).
std::string fixtureFileBytes(const std::string& folder, const std::string& name, const std::string& where) {
    if (folder.empty()) throw std::runtime_error(where + ": files need the fixture's folder");
    const std::filesystem::path relative(name);
    bool inside = !name.empty() && relative.is_relative();
    for (const std::filesystem::path& part : relative) inside = inside && part != "..";
    if (!inside) throw std::runtime_error(where + ": \"" + name + "\" is not a file beside the fixture");
    std::ifstream in(std::filesystem::path(folder) / relative, std::ios::binary);
    if (!in) throw std::runtime_error(where + ": cannot read " + name);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// "text TEXT", "repeat COUNT CHAR", "hex HEX", "file NAME" or "icons ID...".
std::vector<uint8_t> bytesSpec(std::istringstream& in, const std::string& where, const std::string& folder) {
    std::string kind;
    in >> kind;
    std::string rest;
    std::getline(in >> std::ws, rest);
    if (kind == "text") return std::vector<uint8_t>(rest.begin(), rest.end());
    if (kind == "hex") return hexBytes(rest, where);
    if (kind == "file") {
        const std::string bytes = fixtureFileBytes(folder, rest, where);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    if (kind == "icons") {
        std::istringstream ids(rest);
        std::vector<std::pair<int32_t, std::string>> icons;
        std::string id;
        while (ids >> id) {
            const long number = std::strtol(id.c_str(), nullptr, 10);
            if (number <= 0 || std::to_string(number) != id)
                throw std::runtime_error(where + ": bad icon id \"" + id + "\"");
            icons.push_back({int32_t(number), fixtureFileBytes(folder, "icons/" + id + ".ico", where)});
        }
        return iconCollectionContent("icons " + rest, icons);
    }
    if (kind == "repeat") {
        std::istringstream r(rest);
        size_t count = 0;
        char c = 0;
        if (!(r >> count >> c)) throw std::runtime_error(where + ": repeat needs COUNT CHAR");
        return std::vector<uint8_t>(count, uint8_t(c));
    }
    throw std::runtime_error(where + ": unknown bytes \"" + kind + "\"");
}

double idOf(const std::string& word, const std::string& where) {
    char* end = nullptr;
    double v = std::strtod(word.c_str(), &end);
    if (word.empty() || !end || *end) throw std::runtime_error(where + ": bad number \"" + word + "\"");
    return v;
}

std::string restOf(std::istringstream& in) {
    std::string rest;
    std::getline(in >> std::ws, rest);
    return rest;
}

const char* const kKinds[] = {"bin", "trn", "cfg", "run", "dsl"};

std::string kindName(int32_t kind) {
    return kind >= 0 && kind < 5 ? kKinds[kind] : "bin";
}

}  // namespace

MetadataFixture parseMetadataFixture(const std::string& text, const std::string& name,
                                     const std::string& folder) {
    MetadataFixture f;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    FixtureNode* current = nullptr;
    while (std::getline(lines, line)) {
        ++number;
        std::string where = name + ":" + std::to_string(number);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        bool indented = first > 0;
        std::istringstream in(line.substr(first));
        std::string word;
        in >> word;
        if (indented) {
            if (!current) throw std::runtime_error(where + ": a node line must come first");
            FixtureNode& n = *current;
            std::string value;
            if (word == "image") {
                in >> value;
                n.hasImage = true;
                n.image = int32_t(idOf(value, where));
            } else if (word == "font") {
                in >> value;
                n.hasFont = true;
                n.font = int32_t(idOf(value, where));
            } else if (word == "size") {
                in >> value;
                n.hasSize = true;
                n.size = int32_t(idOf(value, where));
            } else if (word == "description") {
                n.description = restOf(in);
            } else if (word == "identifier") {
                n.identifier = restOf(in);
            } else if (word == "nested") {
                n.nested = restOf(in);
            } else if (word == "stale") {
                n.stale = true;
            } else if (word == "marked") {
                n.marked = true;
            } else if (word == "restricted") {
                n.restricted = true;
            } else if (word == "access-mask") {
                in >> value;
                n.hasAccessMask = true;
                n.accessMask = uint32_t(std::stoul(value, nullptr, 0));
            } else if (word == "late") {
                n.late = true;
            } else if (word == "acl" || word == "own-acl") {
                in >> value;
                std::vector<uint8_t> b = hexBytes(value, where);
                if (b.size() != 16) throw std::runtime_error(where + ": an access entry has 16 bytes");
                std::array<uint8_t, 16> entry;
                std::memcpy(entry.data(), b.data(), 16);
                (word == "acl" ? n.acl : n.ownAcl).push_back(entry);
            } else if (word == "content") {
                in >> value;
                n.contents[value] = bytesSpec(in, where, folder);
            } else if (word == "stamp") {
                in >> value;
                n.hasStamp = true;
                n.stamp = int64_t(idOf(value, where));
            } else if (word == "attribute") {
                in >> value;
                n.attributes.push_back({uint8_t(idOf(value, where)), bytesSpec(in, where, folder)});
            } else if (word == "groups") {
                while (in >> value) n.groups.push_back(idOf(value, where));
            } else if (word == "password") {
                in >> value;
                n.password = value == "yes";
            } else if (word == "ticket") {
                n.ticket = restOf(in);
            } else if (word == "refuse-ticket") {
                n.ticketRefusal = restOf(in);
            } else {
                throw std::runtime_error(where + ": unknown attribute \"" + word + "\"");
            }
            continue;
        }
        current = nullptr;
        if (word == "node") {
            std::string id, type, parent;
            in >> id >> type >> parent;
            FixtureNode n;
            n.id = idOf(id, where);
            n.type = int32_t(idOf(type, where));
            n.name = restOf(in);
            bool root = parent == "-";
            n.parent = root ? 0 : idOf(parent, where);
            if (f.nodes.count(n.id)) throw std::runtime_error(where + ": node " + id + " twice");
            current = &(f.nodes[n.id] = n);
            if (!root) f.children[n.parent].push_back({n.id, false, {}});
        } else if (word == "link") {
            std::string parent, target;
            in >> parent >> target;
            f.children[idOf(parent, where)].push_back({idOf(target, where), true, restOf(in)});
        } else if (word == "settings") {
            std::string item, value;
            in >> item;
            FixtureSettings& s = f.settings;
            if (item == "access") {
                in >> value;
                s.access = int32_t(idOf(value, where));
            } else if (item == "scale") {
                in >> value;
                s.hasScale = true;
                s.scale = idOf(value, where);
            } else if (item == "root") {
                in >> value;
                s.hasRoot = true;
                s.root = idOf(value, where);
            } else if (item == "types") {
                s.hasTypes = true;
                while (in >> value) s.types.push_back(int32_t(idOf(value, where)));
            } else {
                in >> value;
                s.flags.push_back({item, value == "1"});
            }
        } else if (word == "blob") {
            std::string code;
            in >> code;
            f.blobs[uint32_t(idOf(code, where))] = bytesSpec(in, where, folder);
        } else {
            throw std::runtime_error(where + ": unknown line \"" + word + "\"");
        }
    }
    for (const auto& [parent, list] : f.children) {
        if (!f.nodes.count(parent))
            throw std::runtime_error(name + ": children of the unknown node " + std::to_string(parent));
        for (const FixtureChild& c : list) {
            if (!f.nodes.count(c.id))
                throw std::runtime_error(name + ": a link to the unknown node " + std::to_string(c.id));
        }
    }
    return f;
}

MetadataFixture loadMetadataFixture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return parseMetadataFixture(text.str(), path, folder.empty() ? "." : folder);
}

uint32_t loopbackAdler32(const std::vector<uint8_t>& bytes) {
    uint32_t a = 1, b = 0;
    for (uint8_t c : bytes) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// The server ----------------------------------------------------------------------------------

MetadataServer::MetadataServer(MetadataFixture fixture) : _fixture(std::move(fixture)) {
    for (const auto& [id, node] : _fixture.nodes) _nextId = std::max(_nextId, id + 1);
    for (auto& [parent, list] : _fixture.children) {
        std::erase_if(list, [&](const FixtureChild& c) {
            const FixtureNode& n = _fixture.nodes.at(c.id);
            if (c.link || !n.late) return false;
            _lateNodes.push_back(n);
            return true;
        });
    }
}

void MetadataServer::addLateNodes() {
    std::lock_guard<std::mutex> g(_lock);
    for (const FixtureNode& n : _lateNodes) {
        _fixture.children[n.parent].push_back({n.id, false, {}});
        ItemWriter(_notice).f64(3, n.parent);
    }
    _lateNodes.clear();
}

void MetadataServer::install(LoopbackService& service) {
    static const uint32_t kCodes[] = {1,   2,   4,   5,   10,  11,  13,  70,  78,  81,  88,  103, 112,
                                      115, 137, 138, 200, 501, 534, 547, 554, 557, 558, 568, 572, 574};
    for (uint32_t code : kCodes) service.respond(code, [this](const RequestItem& r) { return answer(r); });
}

void installMetadata(LoopbackService& service, MetadataServer& server) {
    server.install(service);
}

void MetadataServer::setDamage(uint32_t rq, Damage damage) {
    std::lock_guard<std::mutex> g(_lock);
    _damage[rq] = damage;
}

void MetadataServer::setLegacySettings(bool legacy) {
    std::lock_guard<std::mutex> g(_lock);
    _legacySettings = legacy;
}

void MetadataServer::setServerTaskProgress(uint32_t partials, std::vector<uint8_t> items) {
    std::lock_guard<std::mutex> g(_lock);
    _taskPartials = partials;
    _taskProgress = std::move(items);
}

void MetadataServer::setContent(double id, const std::string& kind, std::vector<uint8_t> bytes) {
    std::lock_guard<std::mutex> g(_lock);
    _fixture.nodes.at(id).contents[kind] = std::move(bytes);
}

void MetadataServer::announceNodeChanged(double id) {
    std::lock_guard<std::mutex> g(_lock);
    ItemWriter(_notice).f64(3, id);
}

void MetadataServer::announceAllChanged() {
    std::lock_guard<std::mutex> g(_lock);
    ItemWriter(_notice).empty(5);
}

std::vector<RecordedRequest> MetadataServer::recorded() const {
    std::lock_guard<std::mutex> g(_lock);
    return _records;
}

std::vector<RecordedRequest> MetadataServer::recorded(uint32_t rq) const {
    std::lock_guard<std::mutex> g(_lock);
    std::vector<RecordedRequest> out;
    for (const RecordedRequest& r : _records)
        if (r.rq == rq) out.push_back(r);
    return out;
}

int MetadataServer::count(uint32_t rq) const {
    return int(recorded(rq).size());
}

void MetadataServer::clearRecords() {
    std::lock_guard<std::mutex> g(_lock);
    _records.clear();
}

void MetadataServer::setServerVersion(LoginConfig& login, uint32_t major, uint32_t minor, uint32_t build) {
    std::vector<uint8_t> data;
    for (uint32_t v : {major, minor, build, 0u})
        for (int i = 0; i < 4; ++i) data.push_back(uint8_t(v >> (8 * i)));
    for (ReceivedItem& item : login.sessionItems) {
        if (item.tag == 71) {
            item.data = data;
            return;
        }
    }
    login.sessionItems.push_back({71, data});
}

std::vector<uint8_t> MetadataServer::describe(double id) const {
    std::lock_guard<std::mutex> g(_lock);
    std::vector<uint8_t> out;
    auto it = _fixture.nodes.find(id);
    if (it != _fixture.nodes.end()) describeLocked(out, it->second, id, nullptr, false, Damage::None);
    return out;
}

void MetadataServer::describeLocked(std::vector<uint8_t>& out, const FixtureNode& n, double asId,
                                    const std::string* asName, bool asLink, Damage damage) const {
    ItemWriter w(out);
    w.f64(1, asId);
    if (damage == Damage::WrongSize) {
        const uint8_t three[3] = {uint8_t(n.type), 0, 0};
        w.raw(2, three, 3);
    } else {
        w.i32(2, asLink ? 2 : n.type);
    }
    w.f64(3, n.parent);
    w.text(4, asName ? *asName : n.name);
    if (n.hasImage) w.i32(9, n.image);
    if (n.hasFont) w.i32(8, n.font);
    if (n.hasSize) w.i32(6, n.size);
    if (!n.description.empty()) w.text(12, n.description);
    if (!n.identifier.empty()) w.text(13, n.identifier);
    if (asLink) w.f64(7, n.id);
    if (damage == Damage::ShortAcl) {
        std::vector<uint8_t> twenty(20, 0x5A);
        w.bytes(5, twenty);
    } else if (!n.acl.empty()) {
        std::vector<uint8_t> entries;
        for (const auto& e : n.acl) entries.insert(entries.end(), e.begin(), e.end());
        w.bytes(5, entries);
    }
    if (!n.ownAcl.empty()) {
        std::vector<uint8_t> entries;
        for (const auto& e : n.ownAcl) entries.insert(entries.end(), e.begin(), e.end());
        w.bytes(17, entries);
    }
    auto kids = _fixture.children.find(n.id);
    if (n.stale || (kids != _fixture.children.end() && !kids->second.empty())) w.empty(10);
    if (!n.nested.empty()) {
        std::vector<uint8_t> nested;
        ItemWriter(nested).text(1, n.nested);
        w.bytes(42, nested);
    }
    if (n.marked) w.byte(52, 1);
    if (n.restricted) w.empty(70);
    if (n.hasAccessMask) w.i32(18, int32_t(n.accessMask));
}

const std::vector<uint8_t>* MetadataServer::contentOf(const FixtureNode& node, const std::string& kind) const {
    auto it = node.contents.find(kind);
    return it == node.contents.end() ? nullptr : &it->second;
}

Reply MetadataServer::answer(const RequestItem& request) {
    std::lock_guard<std::mutex> g(_lock);
    _records.push_back({request.rq, request.nodeId, request.auxId, request.content, request.attachment});
    Reply reply = answerLocked(request);
    reply.noticeRecord = std::move(_notice);
    _notice.clear();
    auto d = _damage.find(request.rq);
    if (d != _damage.end() && d->second == Damage::Truncated && reply.action == Reply::Result &&
        reply.content.size() >= 3)
        reply.content.resize(reply.content.size() - 3);
    return reply;
}

Reply MetadataServer::answerLocked(const RequestItem& request) {
    Reply reply;
    reply.echo = false;
    // Codes whose parameters are the caller's own bytes (blobs, filters)
    // need not be items; the others find what they look for missing.
    std::vector<WireItem> params;
    if (!readItems(request.content, params)) params.clear();
    auto damageIt = _damage.find(request.rq);
    Damage damage = damageIt == _damage.end() ? Damage::None : damageIt->second;
    auto unknown = [&](double id) {
        Reply r;
        r.action = Reply::Error;
        std::ostringstream m;
        m << "loopback: no node " << id;
        r.message = m.str();
        return r;
    };
    ItemWriter w(reply.content);
    auto stampBlock = [&](const FixtureNode& n) {
        if (n.hasStamp) ItemWriter(reply.extraBlock).i64(3, n.stamp);
        for (const auto& [tag, data] : n.attributes) ItemWriter(reply.extraBlock).bytes(tag, data);
    };
    switch (request.rq) {
        case 1: {
            auto it = _fixture.nodes.find(request.nodeId);
            if (it == _fixture.nodes.end()) return unknown(request.nodeId);
            describeLocked(reply.content, it->second, it->second.id, nullptr, false, damage);
            return reply;
        }
        case 5: {
            if (!_fixture.nodes.count(request.nodeId)) return unknown(request.nodeId);
            std::vector<int32_t> filter;
            if (const WireItem* types = findItem(params, 3)) {
                for (size_t i = 0; i + 4 <= types->data.size(); i += 4) {
                    std::vector<uint8_t> four(types->data.begin() + long(i), types->data.begin() + long(i + 4));
                    filter.push_back(int32_t(uint32_t(little(four, 4))));
                }
            }
            auto kids = _fixture.children.find(request.nodeId);
            if (kids == _fixture.children.end()) return reply;
            for (const FixtureChild& c : kids->second) {
                const FixtureNode& n = _fixture.nodes.at(c.id);
                int32_t type = c.link ? 2 : n.type;
                bool wanted = filter.empty();
                for (int32_t t : filter) wanted = wanted || t == type;
                if (!wanted) continue;
                describeLocked(reply.content, n, n.id, c.link ? &c.linkName : nullptr, c.link, damage);
            }
            return reply;
        }
        case 2: {
            const WireItem* parent = findItem(params, 3);
            const WireItem* type = findItem(params, 2);
            const WireItem* name = findItem(params, 4);
            if (!parent || !type || !name || !_fixture.nodes.count(asF64(*parent))) {
                reply.action = Reply::Error;
                reply.message = "loopback: a new node needs items 3, 2 and 4 and a known parent";
                return reply;
            }
            FixtureNode n;
            n.id = _nextId++;
            n.type = asI32(*type);
            n.parent = asF64(*parent);
            n.name = metadataWireText(name->data);
            _fixture.nodes[n.id] = n;
            _fixture.children[n.parent].push_back({n.id, false, {}});
            w.f64(1, n.id);
            return reply;
        }
        case 4: {
            auto it = _fixture.nodes.find(request.nodeId);
            if (it == _fixture.nodes.end()) return unknown(request.nodeId);
            FixtureNode& n = it->second;
            for (const WireItem& i : params) {
                std::string utf8(i.data.begin(), i.data.end());
                if (i.tag == 4) n.name = utf8;
                if (i.tag == 13) n.identifier = utf8;
                if (i.tag == 12) n.description = utf8;
                if (i.tag == 9) {
                    n.hasImage = true;
                    n.image = asI32(i);
                }
            }
            return reply;
        }
        case 103: {
            auto it = _fixture.nodes.find(request.nodeId);
            if (it == _fixture.nodes.end()) return unknown(request.nodeId);
            const WireItem* kind = findItem(params, 1);
            if (kind && asI32(*kind) == 8) {
                w.byte(1, it->second.password ? 1 : 0);
            } else {
                for (double group : it->second.groups) w.f64(1, group);
            }
            return reply;
        }
        case 115: {
            const FixtureSettings& s = _fixture.settings;
            w.i32(38, s.access);
            auto flag = [&](const char* name) {
                for (const auto& [n, v] : s.flags)
                    if (n == name) return std::pair<bool, bool>(true, v);
                return std::pair<bool, bool>(false, false);
            };
            if (_legacySettings) {
                std::vector<uint8_t> rights;
                ItemWriter r(rights);
                auto setup = flag("setup");
                r.byte(2, setup.first ? setup.second : 1);
                if (s.hasTypes) r.raw(3, s.types.data(), s.types.size() * 4);
                if (flag("popup").second) r.empty(5);
                w.bytes(39, rights);
            } else {
                static const std::pair<const char*, uint8_t> kFlags[] = {
                    {"setup", 90},      {"popup", 95},         {"public-filters", 97},   {"zid", 99},
                    {"write-zid", 106}, {"upload-zid", 108}, {"data-history", 102}, {"metadata-history", 104},
                };
                for (const auto& [n, v] : s.flags) {
                    for (const auto& [name, tag] : kFlags)
                        if (n == name) w.byte(tag, v ? 1 : 0);
                }
                if (s.hasTypes) w.raw(93, s.types.data(), s.types.size() * 4);
            }
            if (s.hasScale) {
                std::vector<uint8_t> view;
                ItemWriter(view).f64(7, s.scale);
                w.bytes(42, view);
            }
            if (s.hasRoot) {
                std::vector<uint8_t> roots;
                ItemWriter r(roots);
                r.empty(1);
                r.f64(151, s.root);
                w.bytes(83, roots);
            }
            return reply;
        }
        case 10:
        case 13:
        case 572:
        case 574: {
            auto it = _fixture.nodes.find(request.nodeId);
            if (it == _fixture.nodes.end()) return unknown(request.nodeId);
            std::string kind = request.rq == 13 ? "trn" : request.rq == 574 ? "run" : request.rq == 572 ? "dsl" : "bin";
            if (request.rq == 10 && findItem(params, 6)) kind = "cfg";
            // Older servers answer run contents with code 10 too.
            const std::vector<uint8_t>* content = contentOf(it->second, kind);
            if (request.rq == 10 && kind == "bin") {
                if (const std::vector<uint8_t>* run = contentOf(it->second, "run")) content = run;
            }
            if (content) reply.content = *content;
            stampBlock(it->second);
            return reply;
        }
        case 88: {
            auto it = _fixture.nodes.find(request.nodeId);
            if (it == _fixture.nodes.end()) return unknown(request.nodeId);
            const WireItem* sum = findItem(params, 1);
            const WireItem* size = findItem(params, 4);
            const WireItem* kind = findItem(params, 7);
            const std::vector<uint8_t>* content = contentOf(it->second, kindName(kind ? asI32(*kind) : 0));
            std::vector<uint8_t> none;
            const std::vector<uint8_t>& now = content ? *content : none;
            bool same = sum && size && uint32_t(asI32(*size)) == now.size() &&
                        uint32_t(asI32(*sum)) == loopbackAdler32(now);
            if (!same) w.bytes(2, now);
            stampBlock(it->second);
            return reply;
        }
        case 554: {
            if (damage == Damage::PieceWithoutId) w.bytes(3, {1, 2, 3});
            // Entries: item 1 (kind), item 2 (trn), items 4 and 3, item 5 (id).
            int32_t kind = 0;
            bool trn = false;
            uint32_t value4 = 0, value3 = 0;
            for (const WireItem& i : params) {
                switch (i.tag) {
                    case 1:
                        kind = asI32(i);
                        trn = false;
                        break;
                    case 2:
                        trn = true;
                        break;
                    case 4:
                        value4 = uint32_t(asI32(i));
                        break;
                    case 3:
                        value3 = uint32_t(asI32(i));
                        break;
                    case 5: {
                        double id = asF64(i);
                        auto it = _fixture.nodes.find(id);
                        if (kind == 4) {
                            if (it == _fixture.nodes.end()) break;
                            std::vector<uint8_t> description;
                            describeLocked(description, it->second, id, nullptr, false, Damage::None);
                            w.f64(5, id);
                            w.bytes(6, description);
                            break;
                        }
                        w.f64(trn ? 9 : 1, id);
                        if (it == _fixture.nodes.end()) {
                            w.text(7, "Узел не найден");
                            std::ostringstream d;
                            d << "loopback: no node " << id;
                            w.text(8, d.str());
                            break;
                        }
                        const std::vector<uint8_t>* content = contentOf(it->second, trn ? "trn" : "run");
                        std::vector<uint8_t> none;
                        const std::vector<uint8_t>& now = content ? *content : none;
                        if (kind == 2 && value4 == now.size() && value3 == loopbackAdler32(now)) {
                            w.empty(2);
                            break;
                        }
                        if (it->second.hasStamp) w.i64(4, it->second.stamp);
                        w.bytes(3, now);
                        break;
                    }
                    default:
                        break;
                }
            }
            return reply;
        }
        case 11: {
            auto it = _fixture.nodes.find(request.nodeId);
            if (it == _fixture.nodes.end()) return unknown(request.nodeId);
            it->second.contents["bin"] = request.content;
            return reply;
        }
        case 137: {
            const WireItem* number = findItem(params, 1);
            auto it = _configurations.find({request.nodeId, number ? asI32(*number) : 0});
            if (it != _configurations.end()) reply.content = it->second;
            return reply;
        }
        case 138: {
            std::vector<WireItem> extra;
            int32_t number = 0;
            if (readItems(request.attachment, extra)) {
                if (const WireItem* n = findItem(extra, 1)) number = asI32(*n);
            }
            _configurations[{request.nodeId, number}] = request.content;
            return reply;
        }
        case 70:
        case 112:
            return reply;
        case 558: {
            const WireItem* node = findItem(params, 1);
            auto it = node ? _fixture.nodes.find(asF64(*node)) : _fixture.nodes.end();
            if (it == _fixture.nodes.end()) return unknown(node ? asF64(*node) : 0);
            if (!it->second.ticketRefusal.empty()) w.text(3, it->second.ticketRefusal);
            else w.text(4, it->second.ticket);
            return reply;
        }
        case 501:
            reply.partials = _taskPartials;
            reply.partialItems = _taskProgress;
            [[fallthrough]];
        default: {
            auto blob = _fixture.blobs.find(request.rq);
            if (blob != _fixture.blobs.end()) reply.content = blob->second;
            return reply;
        }
    }
}

}  // namespace loopback
