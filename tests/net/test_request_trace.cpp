// The request inspector: its lists and trimming by count and memory, the
// hooks a real request calls against the loopback server, the requests whose
// secrets are never recorded, the description lines, and the ".rql" entries
// read back by our zip reader, a decoder of their own in this file, Python's
// zipfile and the independent decoder rql_peer.py beside this file.
#include <catch2/catch.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "common/zip.h"
#include "log_capture.h"
#include "net/request_secrets.h"
#include "net/request_trace.h"
#include "sandbox_util.h"
#include "test_helpers.h"
#include "test_lifecycle_util.h"
#include "test_paths.h"
#include "test_peers.h"

using namespace conntest;

namespace {

// Installs the inspector as the request hooks while the test runs.
class RqiHooksGuard {
public:
    explicit RqiHooksGuard(core::RequestInspectorHooks* hooks) : _saved(core::requestInspectorHooks()) {
        core::setRequestInspectorHooks(hooks);
    }
    ~RqiHooksGuard() { core::setRequestInspectorHooks(_saved); }
    RqiHooksGuard(const RqiHooksGuard&) = delete;
    RqiHooksGuard& operator=(const RqiHooksGuard&) = delete;

private:
    core::RequestInspectorHooks* _saved;
};

class RqiTickGuard {
public:
    explicit RqiTickGuard(uint32_t ticks) {
        g_clock = ticks;
        core::setTickSource(&testTicks);
    }
    ~RqiTickGuard() { core::setTickSource(nullptr); }
};

core::RequestInfo rqiInfo(uint32_t no, uint32_t rq) {
    core::RequestInfo info{};
    info.id = no;
    info.no = no;
    info.rq = rq;
    return info;
}

std::string rqiBytes(const adt::MemoryBuffer& b) {
    return std::string(b.Chars(), b.Size());
}

std::string rqiHex(const std::string& s) {
    return hex(s.data(), s.size());
}

adt::LongString rqiText(const std::string& s) {
    return adt::LongString(s.c_str());
}

std::vector<uint32_t> rqiHistoryIds(const net::RequestInspector& rqi) {
    net::RequestInspectorSlice slice;
    rqi.fillSlice(slice, false);
    std::vector<uint32_t> ids;
    for (const auto& r : slice.history) ids.push_back(r->id);
    return ids;
}

// One item of a tagged stream, read without the library's reader.
struct RqiItem {
    int tag;
    std::string data;
};

std::vector<RqiItem> rqiDecode(const std::string& b) {
    std::vector<RqiItem> items;
    size_t p = 0;
    while (p < b.size()) {
        REQUIRE(p + 2 <= b.size());
        int tag;
        uint32_t size;
        if (uint8_t(b[p]) == 0xFF) {
            REQUIRE(p + 6 <= b.size());
            tag = uint8_t(b[p + 1]);
            std::memcpy(&size, &b[p + 2], 4);
            p += 6;
        } else {
            tag = uint8_t(b[p]);
            size = uint8_t(b[p + 1]);
            p += 2;
        }
        REQUIRE(p + size <= b.size());
        items.push_back({tag, b.substr(p, size)});
        p += size;
    }
    return items;
}

template <class T>
T rqiValue(const RqiItem& item) {
    REQUIRE(item.data.size() == sizeof(T));
    T v;
    std::memcpy(&v, item.data.data(), sizeof v);
    return v;
}

std::vector<int> rqiTags(const std::vector<RqiItem>& items) {
    std::vector<int> tags;
    for (const auto& i : items) tags.push_back(i.tag);
    return tags;
}

}  // namespace

TEST_CASE("Defaults and the memory charge of a record", "[inspector]") {
    RqiTickGuard ticks(5000);
    net::RequestInspector rqi;
    CHECK(rqi.settings.maxRecords == 8096);
    CHECK(rqi.settings.maxMegabytes == 64);
    CHECK(rqi.settings.keepServerTrace);
    CHECK_FALSE(rqi.settings.recordParameters);
    CHECK(rqi.poolCount() == 10);

    rqi.addTraceNote(7.0, rqiText("abcd"));
    CHECK(rqi.historyCount() == 1);
    CHECK(rqi.historyCharge() == 248 + 4);

    adt::MemoryBuffer params;
    params.Assign("0123456789", 10);
    adt::LongString error = rqiText("ошибка");  // 12 bytes of UTF-8
    rqi.finishRecord(rqiInfo(50, 31), 1.0, &params, &error, nullptr, nullptr);
    CHECK(rqi.historyCharge() == 252 + 248 + 10 + 12);

    rqi.clearRecords();
    CHECK(rqi.historyCount() == 0);
    CHECK(rqi.historyCharge() == 0);
    // The finished record came from the pool; cleared records go back while
    // it holds no more than the limit.
    CHECK(rqi.poolCount() == 11);
}

TEST_CASE("Trimming by count: the oldest goes, to the pool or deleted by the pool's size", "[inspector]") {
    RqiTickGuard ticks(5000);
    struct Case {
        int maxRecords;
        int notes;
        int history;
        int pool;
    };
    // The pool starts with 10 items: an evicted item is deleted while the
    // pool holds more than the limit, and kept otherwise.
    const Case cases[] = {{1, 3, 1, 10}, {10, 13, 10, 11}, {20, 23, 20, 13}, {8096, 100, 100, 10}};
    for (const Case& c : cases) {
        DYNAMIC_SECTION("limit " << c.maxRecords) {
            net::RequestInspector rqi;
            rqi.settings.maxRecords = c.maxRecords;
            for (int i = 0; i < c.notes; ++i) rqi.addTraceNote(0, rqiText("n" + std::to_string(i)));
            CHECK(rqi.historyCount() == c.history);
            CHECK(rqi.poolCount() == c.pool);
            uint64_t charge = 0;
            for (int i = c.notes - c.history; i < c.notes; ++i) charge += 248 + 1 + std::to_string(i).size();
            CHECK(rqi.historyCharge() == charge);
            // Newest at the front.
            const auto ids = rqiHistoryIds(rqi);
            REQUIRE(ids.size() == size_t(c.history));
            for (size_t i = 1; i < ids.size(); ++i) CHECK(ids[i - 1] > ids[i]);
        }
    }
}

TEST_CASE("Trimming by memory: a note above the limit goes at once", "[inspector]") {
    RqiTickGuard ticks(5000);
    net::RequestInspector rqi;
    rqi.settings.maxMegabytes = 1;
    rqi.addTraceNote(0, rqiText("small"));
    REQUIRE(rqi.historyCount() == 1);

    // Two notes of 600 KB: the second pushes the first out.
    const std::string big(600 * 1024, 'x');
    rqi.addTraceNote(0, rqiText(big));
    rqi.addTraceNote(0, rqiText(big));
    CHECK(rqi.historyCount() == 1);
    CHECK(rqi.historyCharge() == 248 + big.size());

    // One note larger than the limit empties the history.
    rqi.addDataNote(0, rqiText(std::string(1048576, 'y')));
    CHECK(rqi.historyCount() == 0);
    CHECK(rqi.historyCharge() == 0);
    // A limit of 0 keeps nothing.
    rqi.settings.maxMegabytes = 0;
    rqi.addTraceNote(0, rqiText("a"));
    CHECK(rqi.historyCount() == 0);
}

TEST_CASE("Finishing twice refreshes the record and keeps the first parameter copy", "[inspector]") {
    RqiTickGuard ticks(5000);
    net::RequestInspector rqi;
    adt::MemoryBuffer first, second;
    first.Assign("first", 5);
    second.Assign("second", 6);
    adt::LongString note = rqiText("label"), log = rqiText("server log");
    rqi.finishRecord(rqiInfo(100, 31), 3.0, &first, nullptr, &note, &log);
    rqi.addTraceNote(0, rqiText("between"));
    core::RequestInfo again = rqiInfo(100, 31);
    again.recordCount = 9;
    rqi.finishRecord(again, 4.0, &second, nullptr, &note, nullptr);

    net::RequestInspectorSlice slice;
    rqi.fillSlice(slice, false);
    REQUIRE(slice.history.size() == 2);
    const auto& r = *slice.history[0];
    CHECK(r.no == 100);
    CHECK(r.nodeId == 4.0);
    CHECK(r.recordCount == 9);
    CHECK(rqiBytes(r.parameters) == "first");
    CHECK(str(r.note) == "label");
    CHECK(r.flags == (net::RequestInspecting::FlagParameters | net::RequestInspecting::FlagNote));

    // The first finish joined the label and the server's log with a line feed.
    net::RequestInspector other;
    other.finishRecord(rqiInfo(5, 31), 0, nullptr, nullptr, &note, &log);
    other.fillSlice(slice, false);
    CHECK(str(slice.history[0]->note) == "label\nserver log");

    // A request destroyed after it finished leaves its record alone.
    rqi.recordRequestDestroyed(99.0, rqiInfo(100, 31));
    rqi.fillSlice(slice, false);
    CHECK(slice.history.size() == 2);
    CHECK(slice.history[0]->nodeId == 4.0);
}

TEST_CASE("Slices: list kinds, flags and the order by id", "[inspector]") {
    RqiTickGuard ticks(5000);
    net::RequestInspector rqi;
    RqiHooksGuard hooks(&rqi);
    auto* created = new core::Request();
    created->rq = 31;
    auto* sent = new core::Request();
    sent->rq = 32;
    rqi.requestSent(*sent);
    adt::LongString error = rqiText("failed");
    core::RequestInfo failed = rqiInfo(1, 33);
    failed.carried7 = 1;
    rqi.finishRecord(failed, 0, nullptr, &error, nullptr, nullptr);

    net::RequestInspectorSlice slice;
    rqi.fillSlice(slice, true);
    REQUIRE(slice.created.size() == 1);
    REQUIRE(slice.sent.size() == 1);
    REQUIRE(slice.history.size() == 1);
    REQUIRE(slice.all.size() == 3);
    CHECK(slice.created[0]->listKind == 0);
    CHECK(slice.sent[0]->listKind == 1);
    CHECK(slice.history[0]->listKind == 2);
    CHECK(slice.history[0]->flags ==
          (net::RequestInspecting::FlagError | net::RequestInspecting::FlagCarried7 |
           net::RequestInspecting::FlagErrorText));
    CHECK(slice.all[0]->id > slice.all[1]->id);
    CHECK(slice.all[1]->id > slice.all[2]->id);

    // Destroyed before it finished: the record goes to the history.
    delete created;
    delete sent;
    CHECK(rqi.createdCount() == 0);
    CHECK(rqi.sentCount() == 0);
    CHECK(rqi.historyCount() == 3);
}

TEST_CASE("A request carrying a secret never leaves its parameters in a record", "[inspector]") {
    RqiTickGuard ticks(5000);
    net::RequestInspector rqi;
    rqi.settings.recordParameters = true;
    RqiHooksGuard hooks(&rqi);
    const char params[] = "password=hunter2";
    core::Request request;
    request.rq = 31;
    request.carriesSecret = true;
    request.params = reinterpret_cast<const uint8_t*>(params);
    request.paramsSize = sizeof params - 1;
    request.extraParams = request.params;
    request.extraParamsSize = request.paramsSize;
    rqi.requestSent(request);
    core::RequestInfo info;
    request.getInfo(info);
    adt::MemoryBuffer copy;
    copy.Assign(params, sizeof params - 1);
    rqi.finishRecord(info, 0, &copy, nullptr, nullptr, nullptr, false);
    request.state = core::COMPLETE;

    net::RequestInspectorSlice slice;
    rqi.fillSlice(slice, false);
    REQUIRE(slice.history.size() == 1);
    CHECK(slice.history[0]->parameters.IsEmpty());
    CHECK(slice.history[0]->secondBlock.IsEmpty());
}

TEST_CASE("Ids collected skip notes and request 112", "[inspector]") {
    RqiTickGuard ticks(5000);
    net::RequestInspector rqi;
    for (uint32_t rq : {31u, 112u, 9001u, 9002u, 9003u, 9004u, 40u})
        rqi.finishRecord(rqiInfo(1000 + rq, rq), 0, nullptr, nullptr, nullptr, nullptr);
    net::RequestInspectorSlice slice;
    rqi.fillSlice(slice, true);
    std::vector<int32_t> ids{-1};
    net::collectRequestIds(slice, ids);
    CHECK(ids == std::vector<int32_t>{-1, 9003 + 1000, 1040, 1031});
}

TEST_CASE("Durations for the grid", "[inspector]") {
    struct Case {
        uint32_t sendStarted, resultStarted, last, server, transfer;
    };
    const Case cases[] = {
        {100, 250, 400, 150, 150}, {0, 250, 400, 0, 0},           {100, 0, 400, 0, 0},
        {100, 250, 0, 0, 0},       {0xFFFFFFF0u, 10, 30, 26, 20},
    };
    for (const Case& c : cases) {
        net::RequestInspecting r;
        r.sendStartedAt = c.sendStarted;
        r.resultStartedAt = c.resultStarted;
        r.lastStepAt = c.last;
        CHECK(net::serverTime(r) == c.server);
        CHECK(net::transferTime(r) == c.transfer);
    }
}

TEST_CASE("The description line of a record", "[inspector]") {
    net::RequestInspector clock;
    // Tick 1000 is noon of 15 March 2023.
    clock.setClockBase(1000, 45000.5);
    struct Case {
        uint32_t listKind;
        uint32_t rq;
        double nodeId;
        const char* note;
        const char* expected;
    };
    const Case cases[] = {
        {2, 9001, 0, "form closed", " 77 trace 15.03.2023 12:00:01 form closed"},
        {0, 9002, 12.5, "x", "!77 trace 15.03.2023 12:00:01 x 12.5"},
        {1, 31, 0, "",
         "*77 rq: 31 15.03.2023 12:00:01 time: 250(150) ms  records: 4 f: 8 n: 9 dm: 1 2 3 crc: 5 6 traffic: "
         "100 "
         "2000"},
        {2, 31, 0, "label",
         " 77 rq: 31 15.03.2023 12:00:01 time: 250(150) ms  records: 4 f: 8 n: 9 dm: 1 2 3 crc: 5 "
         "6 traffic: 100 2000 note: label"},
    };
    for (const Case& c : cases) {
        net::RequestInspecting r;
        r.id = 77;
        r.listKind = c.listKind;
        r.rq = c.rq;
        r.nodeId = c.nodeId;
        r.note = c.note;
        r.createdAt = 2000;
        r.queuedAt = 2100;
        r.lastStepAt = 2250;
        r.recordCount = 4;
        r.formId = 8;
        r.filterId = 9;
        r.tableId = 10;
        r.dmId = 1;
        r.dsId = 2;
        r.uid = 3;
        r.crc1 = 5;
        r.crc2 = 6;
        r.sentBytes = 100;
        r.receivedBytes = 2000;
        adt::StringBuffer line;
        net::describeRecord(r, line, clock);
        CHECK(std::string(line.c_str()) == c.expected);
    }
    // The table id stands in for a missing filter id; a stamp of 0 gives 0 ms.
    net::RequestInspecting r;
    r.id = 3;
    r.rq = 5;
    r.tableId = 42;
    r.createdAt = 1000;
    adt::StringBuffer line;
    net::describeRecord(r, line, clock);
    CHECK(
        std::string(line.c_str()) ==
        " 3 rq: 5 15.03.2023 12:00:00 time: 0(0) ms  records: 0 f: 0 n: 42 dm: 0 0 0 crc: 0 0 traffic: 0 0");
}

TEST_CASE("Matching records are logged with the rql prefix", "[inspector]") {
    RqiTickGuard ticks(5000);
    net::RequestInspector rqi;
    core::RequestInfo form = rqiInfo(10, 31);
    form.formId = 55;
    rqi.finishRecord(form, 0, nullptr, nullptr, nullptr, nullptr);
    rqi.finishRecord(rqiInfo(11, 32), 55, nullptr, nullptr, nullptr, nullptr);
    rqi.finishRecord(rqiInfo(12, 33), 56, nullptr, nullptr, nullptr, nullptr);
    net::RequestInspectorSlice slice;
    rqi.fillSlice(slice, true);
    for (double node : {55.0, 0.0}) {
        LogCapture log;
        net::logMatchingRecords(slice, node, rqi);
        int lines = 0;
        for (const auto& l : log.lines()) lines += l.find("rql: ") != std::string::npos;
        CHECK(lines == (node == 0.0 ? 3 : 2));
    }
}

TEST_CASE("A real request walks created, sent and history", "[inspector]") {
    ConnEnv env;
    Peer peer;
    peer.service.reply(kEcho, loopback::Reply());

    struct Recording : net::RequestInspector {
        void requestCreated(core::Request& r) override {
            net::RequestInspector::requestCreated(r);
            if (r.rq == kEcho) steps.push_back("created " + std::to_string(createdCount()));
        }
        void requestSent(core::Request& r) override {
            net::RequestInspector::requestSent(r);
            if (r.rq == kEcho)
                steps.push_back("sent " + std::to_string(createdCount()) + std::to_string(sentCount()));
        }
        void requestFinished(core::Request& r, const core::RequestInfo& info, const adt::LongString* error,
                             const adt::LongString& log) override {
            net::RequestInspector::requestFinished(r, info, error, log);
            if (r.rq == kEcho) steps.push_back("finished " + std::to_string(sentCount()));
        }
        std::vector<std::string> steps;
    } rqi;
    rqi.settings.recordParameters = true;
    RqiHooksGuard hooks(&rqi);

    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));
    rqi.clearRecords();
    rqi.steps.clear();
    Collector collector;
    // The request is made before the hook sees its code: created counts here.
    const int createdBefore = rqi.createdCount();
    const uint32_t no = submit(conn, collector, kEcho, "inspect me")->no;
    CHECK(rqi.createdCount() == createdBefore + 1);
    REQUIRE(pump(conn, [&] { return collector.of(no) != nullptr; }));
    CHECK(rqi.steps == std::vector<std::string>{"sent 01", "finished 0"});

    net::RequestInspectorSlice slice;
    rqi.fillSlice(slice, true);
    const net::RequestInspecting* record = nullptr;
    for (const auto& r : slice.history)
        if (r->no == no) record = r.get();
    REQUIRE(record);
    CHECK(record->rq == kEcho);
    CHECK(record->listKind == 2);
    CHECK(rqiBytes(record->parameters) == "inspect me");
    CHECK(record->sentAt != 0);
    CHECK(record->lastStepAt >= record->sentAt);
    CHECK((record->flags & net::RequestInspecting::FlagError) == 0);
}

TEST_CASE("The trace entries: the data stream and the read-me, read back", "[inspector]") {
    RqiTickGuard ticks(5000);
    net::RequestInspector rqi;
    adt::MemoryBuffer params;
    params.Assign("\x01\x02\x03", 3);
    adt::LongString error = rqiText("Ошибка"), note = rqiText("метка");
    core::RequestInfo info = rqiInfo(20, 31);
    info.carried1 = 0x11111111;
    info.carried2 = 0x22222222;
    info.serverTime6 = 66;
    info.frameFinished = 36;
    info.error = 1;
    rqi.finishRecord(info, 2.5, &params, &error, &note, nullptr);
    rqi.addTraceNote(0, rqiText("trace"));

    net::TraceOrigin origin;
    origin.userName = rqiText("Алиса");
    origin.databaseName = rqiText("demo");
    origin.version[0] = 6;
    origin.version[1] = 1;
    origin.version[2] = 1111;

    adt::MemoryBuffer archive;
    {
        zip::ZipWriter writer(archive, adt::LongString(), false);
        writer.addEntry(".srql");
        writer.Write("saved", 5);
        net::storeTrace(writer, origin, rqi);
        writer.finish();
    }
    adt::MemoryBuffer copy;
    copy.Assign(archive.Data(), archive.Size());
    zip::ZipReader reader(copy, adt::LongString());
    REQUIRE(reader.count() == 3);
    adt::MemoryBuffer data, readme;
    reader.getContentByName(".data", data);
    reader.getContentByName(".readme.txt", readme);

    const auto items = rqiDecode(rqiBytes(data));
    REQUIRE(rqiTags(items) == std::vector<int>{1, 1, 2, 3});
    CHECK(rqiValue<uint32_t>(items[3]) == 5000);
    const auto note1 = rqiDecode(items[0].data);
    CHECK(rqiTags(note1) == std::vector<int>{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                             12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 37,
                                             38, 23, 25, 28, 29, 30, 31, 33, 34, 35, 36});
    CHECK(rqiValue<uint32_t>(note1[5]) == 9001);
    const auto rec = rqiDecode(items[1].data);
    CHECK(rqiTags(rec) == std::vector<int>{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                           13, 14, 15, 16, 17, 18, 19, 20, 21, 37, 38, 22,
                                           23, 25, 26, 27, 28, 29, 30, 31, 33, 34, 35, 36});
    std::map<int, std::string> byTag;
    for (const auto& i : rec) byTag[i.tag] = i.data;
    CHECK(rqiValue<uint32_t>(rec[0]) == 20);
    CHECK(rqiValue<double>(rec[4]) == 2.5);
    CHECK(rqiHex(byTag[37]) == "1111111122222222");
    CHECK(byTag[22].empty());
    CHECK(rqiValue<uint32_t>({25, byTag[25]}) == 2);
    CHECK(byTag[26] == "\x01\x02\x03");
    CHECK(byTag[27] == "\xCE\xF8\xE8\xE1\xEA\xE0");  // "Ошибка" in Windows-1251
    CHECK(byTag[28] == "\xEC\xE5\xF2\xEA\xE0");      // "метка"
    CHECK(rqiValue<uint32_t>({30, byTag[30]}) == 66);
    CHECK(rqiValue<uint32_t>({36, byTag[36]}) == 36);

    const std::string text1251 = rqiBytes(readme);
    CHECK(text1251.find("\r\n\xCF\xEE\xEB\xFC\xE7\xEE\xE2\xE0\xF2\xE5\xEB\xFC: \xC0\xEB\xE8\xF1\xE0\r\n") !=
          std::string::npos);  // "Пользователь: Алиса"
    CHECK(text1251.find("\r\n\xC1\xC4: demo\r\n") != std::string::npos);
    CHECK(text1251.find(": 6.1.1111\r\n") != std::string::npos);
    CHECK(text1251.size() > 18);
    CHECK(text1251.substr(text1251.size() - 5) == ": 2\r\n");
    CHECK(text1251[2] == '.');
    CHECK(text1251[5] == '.');
    CHECK(text1251[13] == ':');
    CHECK(text1251.find('\n') == 17);

    // Python's zipfile reads the same archive.
    if (std::system("python3 -c 'import zipfile' >/dev/null 2>&1") != 0) {
        ORVO_PEER_MISSING("python3");
        return;
    }
    char path[] = "/tmp/rqi-trace-XXXXXX";
    const int fd = ::mkstemp(path);
    REQUIRE(fd >= 0);
    REQUIRE(::write(fd, archive.Data(), archive.Size()) == ssize_t(archive.Size()));
    ::close(fd);
    const std::string out = std::string(path) + ".out";
    const std::string command =
        "python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); "
        "open(sys.argv[2],'wb').write(b'|'.join([n.encode() for n in z.namelist()]) + b'#' + "
        "z.read('.data') + z.read('.readme.txt'))\" " +
        std::string(path) + " " + out;
    const int rc = std::system(command.c_str());
    std::ifstream in(out, std::ios::binary);
    const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path);
    std::remove(out.c_str());
    REQUIRE(rc == 0);
    CHECK(got == ".srql|.data|.readme.txt#" + rqiBytes(data) + text1251);
}

TEST_CASE("An empty trace has only the trailing items and reports 0 requests", "[inspector]") {
    RqiTickGuard ticks(777);
    net::RequestInspector rqi;
    adt::MemoryBuffer archive;
    {
        zip::ZipWriter writer(archive, adt::LongString(), false);
        net::storeTrace(writer, net::TraceOrigin(), rqi);
        writer.finish();
    }
    zip::ZipReader reader(archive, adt::LongString());
    adt::MemoryBuffer data, readme;
    reader.getContentByName(".data", data);
    reader.getContentByName(".readme.txt", readme);
    const auto items = rqiDecode(rqiBytes(data));
    REQUIRE(rqiTags(items) == std::vector<int>{2, 3});
    CHECK(rqiValue<uint32_t>(items[1]) == 777);
    const double now = rqiValue<double>(items[0]);
    CHECK(now > 45000);
    const std::string text1251 = rqiBytes(readme);
    CHECK(text1251.substr(text1251.size() - 5) == ": 0\r\n");
    CHECK(text1251.find("\r\n\xC1\xC4: \r\n") != std::string::npos);
    CHECK(text1251.find(": 0.0.0\r\n") != std::string::npos);
}

TEST_CASE("A record is found again among thousands, also after the lookup table grew", "[inspector]") {
    RqiTickGuard ticks(5000);
    net::RequestInspector rqi;
    for (uint32_t n = 1; n <= 3000; ++n)
        rqi.finishRecord(rqiInfo(n, 31), 0, nullptr, nullptr, nullptr, nullptr);
    for (uint32_t n : {5u, 1024u, 2999u}) {
        core::RequestInfo again = rqiInfo(n, 31);
        again.recordCount = n;
        rqi.finishRecord(again, 0, nullptr, nullptr, nullptr, nullptr);
        CHECK(rqi.historyCount() == 3000);
        CHECK(rqiHistoryIds(rqi).front() == n);
    }
    // Trimmed records leave the table: finishing one again makes a new record.
    rqi.settings.maxRecords = 10;
    rqi.finishRecord(rqiInfo(3001, 31), 0, nullptr, nullptr, nullptr, nullptr);
    CHECK(rqi.historyCount() == 10);
    rqi.finishRecord(rqiInfo(7, 31), 0, nullptr, nullptr, nullptr, nullptr);
    CHECK(rqi.historyCount() == 10);
    const auto ids = rqiHistoryIds(rqi);
    CHECK(ids.front() == 7);
    CHECK(std::count(ids.begin(), ids.end(), 7u) == 1);
}

TEST_CASE("Which parameter blocks carry a secret", "[inspector]") {
    const std::vector<uint8_t> digest(32, 0xAB);
    std::vector<uint8_t> longLogins{0xFF, 45, 0x2C, 0x01, 0, 0};  // item 45 of 300 bytes
    longLogins.resize(longLogins.size() + 300, 'p');
    struct Case {
        const char* what;
        uint32_t rq;
        std::vector<uint8_t> block;
        bool secret;
    };
    const Case cases[] = {
        {"password change, whatever it holds", 106, tagItem(33, {'u'}), true},
        {"password change without parameters", 106, {}, true},
        {"user store with the SHA-256 digest", 4, joinBytes({tagItem(33, {'u'}), tagItem(115, digest)}),
         true},
        {"user store with the MD5 salt only", 4, joinBytes({tagItem(52, {0}), tagItem(31, {1, 2, 3})}), true},
        {"user store with database logins behind a long head", 4, joinBytes({tagItem(4, {'n'}), longLogins}),
         true},
        {"ordinary node modification", 4,
         joinBytes({tagItem(4, {'n', 'a'}), tagItem(12, {'d'}), tagItem(9, leBytes<int32_t>(3))}), false},
        // The digest's bytes inside another item are data, not a head.
        {"item data that looks like a secret head", 4, tagItem(12, {115, 1, 0}), false},
        {"node modification cut inside an item", 4, {4, 10, 'n'}, true},
        {"node modification cut inside a long head", 4, {0xFF, 4, 1}, true},
        {"node modification without parameters", 4, {}, false},
        {"the same item under another code", 31, tagItem(115, digest), false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        CHECK(net::parametersCarrySecret(c.rq, c.block.data(), c.block.size()) == c.secret);
    }
}

TEST_CASE("A request is known as secret by its code and items: marked, its parameters never copied",
          "[inspector]") {
    RqiTickGuard ticks(5000);
    const std::vector<uint8_t> userStore =
        joinBytes({tagItem(33, {'u'}), tagItem(115, std::vector<uint8_t>(32, 7))});
    const std::vector<uint8_t> plain = tagItem(4, {'n'});
    struct Case {
        uint32_t rq;
        const std::vector<uint8_t>* params;
        bool ownCopy;  // the request keeps its own parameter copy for the inspector
        bool secret;
    };
    const Case cases[] = {{106, &plain, false, true},
                          {106, &plain, true, true},
                          {4, &userStore, false, true},
                          {4, &userStore, true, true},
                          {4, &plain, false, false}};
    for (const Case& c : cases) {
        DYNAMIC_SECTION("code " << c.rq << (c.ownCopy ? " with its own copy" : "") << " params "
                                << c.params->size()) {
            net::RequestInspector rqi;
            rqi.settings.recordParameters = true;
            RqiHooksGuard hooks(&rqi);
            core::Request request;
            request.rq = c.rq;
            request.params = c.params->data();
            request.paramsSize = uint32_t(c.params->size());
            request.extraParams = request.params;
            request.extraParamsSize = request.paramsSize;
            if (c.ownCopy) request.inspectorData.Assign(c.params->data(), uint32_t(c.params->size()));
            rqi.requestSent(request);
            CHECK(request.carriesSecret == c.secret);

            net::RequestInspectorSlice slice;
            rqi.fillSlice(slice, false);
            REQUIRE(slice.sent.size() == 1);
            CHECK(slice.sent[0]->secret == c.secret);
            CHECK(slice.sent[0]->parameters.IsEmpty() == c.secret);

            core::RequestInfo info;
            request.getInfo(info);
            rqi.requestFinished(request, info, nullptr, adt::LongString());
            request.state = core::COMPLETE;
            rqi.fillSlice(slice, false);
            REQUIRE(slice.history.size() == 1);
            CHECK(slice.history[0]->secret == c.secret);
            CHECK(slice.history[0]->parameters.IsEmpty() == c.secret);
            CHECK(slice.history[0]->secondBlock.IsEmpty() == (c.secret || c.ownCopy));
            CHECK(((slice.history[0]->flags & net::RequestInspecting::FlagParameters) != 0) == !c.secret);
        }
    }
}

TEST_CASE("A secret given at the finish drops a parameter copy made earlier", "[inspector]") {
    RqiTickGuard ticks(5000);
    net::RequestInspector rqi;
    adt::MemoryBuffer params;
    params.Assign("digest", 6);
    rqi.finishRecord(rqiInfo(70, 31), 0, &params, nullptr, nullptr, nullptr);
    rqi.finishRecord(rqiInfo(70, 31), 0, &params, nullptr, nullptr, nullptr, true);
    net::RequestInspectorSlice slice;
    rqi.fillSlice(slice, false);
    REQUIRE(slice.history.size() == 1);
    CHECK(slice.history[0]->secret);
    CHECK(slice.history[0]->parameters.IsEmpty());
    CHECK(rqi.historyCharge() == 248);
}

TEST_CASE("The saved archive is the owner's alone and reads back in an independent decoder", "[inspector]") {
    RqiTickGuard ticks(4242);
    core::setSequenceCounter(1000);
    net::RequestInspector rqi;
    adt::MemoryBuffer params, second;
    params.Assign("\x01\x02", 2);
    adt::LongString error = rqiText("Сбой"), note = rqiText("метка");
    core::RequestInfo info = rqiInfo(20, 31);
    info.tableId = 1.5;
    info.filterId = -2.0;
    info.formId = 3.25;
    info.crc1 = 8;
    info.uid = 12;
    info.createdAt = 100;
    info.lastStepAt = 180;
    info.sentBytes = 0x100000000ull;
    info.receivedBytes = 7;
    info.recordCount = 21;
    info.carried1 = 1;
    info.carried2 = 2;
    info.carried4 = 4;
    info.carried6 = 23;
    info.carried7 = 1;
    info.serverTime7 = 31;
    info.frameCreated = 33;
    rqi.finishRecord(info, 2.5, &params, &error, &note, nullptr);
    rqi.addDataNote(9.0, rqiText("данные"));

    net::TraceOrigin origin;
    origin.userName = rqiText("Борис");
    origin.databaseName = rqiText("main");
    origin.version[0] = 6;
    origin.version[1] = 2;
    origin.version[2] = 40;
    adt::MemoryBuffer serverTrace;
    serverTrace.Assign("server side", 11);

    sandbox::TempDir dir;
    REQUIRE(!dir.path().empty());
    const std::string path = dir / "main_srv-2024-03-07-090503.rql";
    // A permissive umask must not open the file to others.
    const mode_t savedMask = ::umask(0);
    net::saveTraceArchive(path.c_str(), origin, &serverTrace, rqi);
    ::umask(savedMask);
    struct stat st {};
    REQUIRE(::stat(path.c_str(), &st) == 0);
    CHECK((st.st_mode & 07777) == 0600);
    // Saving again over the file keeps it private.
    ::chmod(path.c_str(), 0644);
    net::saveTraceArchive(path.c_str(), origin, nullptr, rqi);
    REQUIRE(::stat(path.c_str(), &st) == 0);
    CHECK((st.st_mode & 07777) == 0600);
    net::saveTraceArchive(path.c_str(), origin, &serverTrace, rqi);

    if (std::system("python3 -c 'import zipfile' >/dev/null 2>&1") != 0) {
        ORVO_PEER_MISSING("python3");
        return;
    }
    const std::string out = dir / "decoded.txt";
    const std::string command =
        "python3 '" + std::string(ORVO_TEST_DATA) + "/rql_peer.py' check '" + path + "' > '" + out + "' 2>&1";
    const int rc = std::system(command.c_str());
    std::ifstream in(out, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    INFO(command);
    REQUIRE(rc == 0);
    REQUIRE(lines.size() == 10);
    CHECK(lines[0] == "entries .srql|.data|.readme.txt");
    // Sorted by id: the note (drawn from the sequence) before request 20.
    CHECK(lines[1].rfind("record id=", 0) == 0);
    CHECK(lines[1].find(" rq=9004 ") != std::string::npos);
    CHECK(lines[1].find(" nodeId=9.0 ") != std::string::npos);
    CHECK(lines[1].find(" createdAt=4242 queuedAt=4242 ") != std::string::npos);
    CHECK(lines[1].find(" note=данные ") != std::string::npos);
    CHECK(lines[1].find("error=") == std::string::npos);
    CHECK(lines[2] ==
          "record id=20 tableId=1.5 filterId=-2.0 formId=3.25 nodeId=2.5 rq=31 no=20 crc1=8 crc2=0 dmId=0 "
          "dsId=0 "
          "uid=12 createdAt=100 queuedAt=0 sendStartedAt=0 sentAt=0 resultStartedAt=0 lastStepAt=180 "
          "sentBytes=4294967296 receivedBytes=7 recordCount=21 carried1+2=1,2 carried3+4=0,4 error=1 "
          "carried6=23 "
          "carried7=1 listKind=2 parameters=0102 errorText=Сбой note=метка serverTime5=0 serverTime6=0 "
          "serverTime7=31 frameCreated=33 frameQueued=0 frameFirstResult=0 frameFinished=0");
    CHECK(lines[3].rfind("now 4", 0) == 0);
    CHECK(lines[4] == "tick 4242");
    CHECK(lines[5].size() == std::string("readme 07.03.2024 09:05").size());
    CHECK(lines[5][9] == '.');
    CHECK(lines[5][12] == '.');
    CHECK(lines[5][20] == ':');
    CHECK(lines[6] == "readme Пользователь: Борис");
    CHECK(lines[7] == "readme БД: main");
    CHECK(lines[8] == "readme Версия тонкого клиента: 6.2.40");
    CHECK(lines[9] == "readme Количество запросов: 2");
}

TEST_CASE("The independent decoder refuses a stream out of the tabled order", "[inspector]") {
    if (std::system("python3 -c 'import zipfile' >/dev/null 2>&1") != 0) {
        ORVO_PEER_MISSING("python3");
        return;
    }
    // The decoder must not accept what the table forbids, or the test above
    // proves nothing: item 22 before item 37, and an end item.
    struct Case {
        const char* what;
        std::vector<uint8_t> record;
    };
    std::vector<uint8_t> base;
    for (uint8_t tag = 1; tag <= 21; ++tag) {
        const size_t size = (tag >= 2 && tag <= 5) || tag == 19 || tag == 20 ? 8 : 4;
        const auto item = tagItem(tag, std::vector<uint8_t>(size, 0));
        base.insert(base.end(), item.begin(), item.end());
    }
    std::vector<uint8_t> tail;
    for (uint8_t tag : {23, 25, 29, 30, 31, 33, 34, 35, 36}) {
        const auto item = tagItem(tag, std::vector<uint8_t>(4, 0));
        tail.insert(tail.end(), item.begin(), item.end());
    }
    const auto pairs =
        joinBytes({tagItem(37, std::vector<uint8_t>(8, 0)), tagItem(38, std::vector<uint8_t>(8, 0))});
    const Case cases[] = {
        {"in order", joinBytes({base, pairs, tail})},
        {"flag before the pairs", joinBytes({base, tagItem(22), pairs, tail})},
        {"an end item", joinBytes({base, pairs, tail, tagItem(0)})},
        {"a missing field", joinBytes({base, pairs})},
    };
    sandbox::TempDir dir;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        CAPTURE(c.what);
        adt::MemoryBuffer data;
        const auto stream = joinBytes({{0xFF, 1},
                                       leBytes<uint32_t>(uint32_t(c.record.size())),
                                       c.record,
                                       tagItem(2, std::vector<uint8_t>(8, 0)),
                                       tagItem(3, leBytes<uint32_t>(1))});
        data.Assign(stream.data(), uint32_t(stream.size()));
        adt::MemoryBuffer archive;
        {
            zip::ZipWriter writer(archive, adt::LongString(), false);
            writer.addEntry(".data");
            writer.Write(data.Data(), data.Size());
            writer.addEntry(".readme.txt");
            writer.Write("01.01.2024 00:00\r\n", 18);
            writer.finish();
        }
        const std::string path = dir / ("case" + std::to_string(i) + ".rql");
        std::ofstream(path, std::ios::binary).write(archive.Chars(), archive.Size());
        const std::string command =
            "python3 '" + std::string(ORVO_TEST_DATA) + "/rql_peer.py' check '" + path + "' >/dev/null 2>&1";
        const int rc = std::system(command.c_str());
        CHECK((rc == 0) == (i == 0));
    }
}
