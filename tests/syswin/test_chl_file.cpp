// Change-history files: the archive we write (entry order, names, the
// readme's lines, ".ChlInfo" bytes) read back by Python's zipfile, files
// Python writes opened in file mode, the file name rules, and hostile
// archives refused with a clear error before anything is read from them.
#include <catch2/catch.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "history_fakes.h"
#include "loopback/loopback_history.h"
#include "sandbox_util.h"
#include "syswin/chl_file.h"
#include "syswin/history_data.h"
#include "test_helpers.h"
#include "test_peers.h"

namespace {

using historytest::field;

constexpr double kChlTable = 1001;
constexpr double kChlRecord = 7;
constexpr double kChlDate = 45000.5;

adt::MemoryBuffer chlBytes(const std::vector<uint8_t>& bytes) {
    adt::MemoryBuffer b;
    b.Assign(bytes.data(), uint32_t(bytes.size()));
    return b;
}

std::string chlRun(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char block[4096];
        size_t n;
        while ((n = std::fread(block, 1, sizeof block, p)) > 0) out.append(block, n);
        if (::pclose(p) != 0) out += "\nexit status not 0";
    }
    return out;
}

bool havePython() {
    return chlRun("python3 -c 'import zipfile' 2>&1 && echo ok") == "ok\n";
}

std::string chlPeer(const std::string& args) {
    return chlRun("python3 '" + std::string(ORVO_TEST_DATA) + "/chl_peer.py' " + args + " 2>&1");
}

void writeChlFixture(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

adt::MemoryBuffer readChlFixture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string bytes = s.str();
    adt::MemoryBuffer b;
    b.Assign(bytes.data(), uint32_t(bytes.size()));
    return b;
}

std::string sha256Of(const std::vector<uint8_t>& bytes, const sandbox::TempDir& dir) {
    const std::string path = dir.path() + "/digest.bin";
    writeChlFixture(path, bytes);
    std::string out = chlRun("sha256sum '" + path + "'");
    return out.substr(0, 64);
}

// A record with two changes of two fields, loaded as the server sent it.
struct ChlBench {
    ChlBench() {
        dm::TableDescriptor& t = descriptors.add(kChlTable);
        t.fields.add(field(5, "Имя", dm::FieldText));
        t.fields.add(field(6, "Цена", dm::FieldReal));
        t.fields.add(field(7, "Дата", dm::FieldDateTime));
        dm::setTableDescriptorCache(&descriptors);
        data.tableId = kChlTable;
        data.recordId = kChlRecord;
        data.fieldId = 6;
        data.currentFieldId = 6;
        data.sourceNumber = 3;
        data.extendedLevel = true;
        data.buildValHistories(t);

        changes.change(1, kChlDate, 0, {"Имя", "Цена"});
        changes.change(0, kChlDate - 1, 0, {"Цена"});
        names.value(1, kChlDate, 0).text("Пётр");
        prices.value(1, kChlDate, 0).decimal(12.5);
        prices.value(0, kChlDate - 1, 0).decimal(10);
        data.recordReply() = chlBytes(changes.bytes());
        data.valHistoryOf(5)->rawReply = chlBytes(names.bytes());
        data.valHistoryOf(6)->rawReply = chlBytes(prices.bytes());
    }
    ~ChlBench() { dm::setTableDescriptorCache(nullptr); }

    adt::MemoryBuffer written() {
        gui::ChlOrigin origin;
        origin.server = "localhost:5000";
        origin.database = "demo";
        origin.user = "alice";
        origin.clientVersion = "6.52.1";
        adt::DateTimeParts parts{};
        parts.year = 2024;
        parts.month = 2;
        parts.day = 29;
        parts.hour = 13;
        parts.minute = 5;
        adt::MemoryBuffer out;
        data.writeChl(out, origin, adt::DateTime(parts));
        return out;
    }

    historytest::FakeDescriptorCache descriptors;
    historytest::RecordingView view;
    gui::HistoryData data{view};
    loopback::HistoryReplyWriter changes, names, prices;
};

}  // namespace

TEST_CASE("The header entry holds table, record, field and source", "[chl]") {
    gui::ChlInfo info;
    info.tableId = 1001;
    info.recordId = 7;
    info.fieldId = 6;
    info.sourceNumber = 3;
    adt::MemoryBuffer bytes;
    gui::writeChlInfo(bytes, info);
    CHECK(hex(bytes.Data(), bytes.Size()) ==
          "0108" "0000000000488f40" "0208" "0000000000001c40" "0304" "06000000" "0404" "03000000");
    const gui::ChlInfo back = gui::readChlInfo(bytes);
    CHECK((back.tableId == 1001 && back.recordId == 7 && back.fieldId == 6 && back.sourceNumber == 3));
    CHECK(back.present);

    const gui::ChlInfo empty = gui::readChlInfo(adt::MemoryBuffer());
    CHECK((empty.tableId == -1.0 && empty.recordId == -1.0 && empty.fieldId == -1 && empty.sourceNumber == -1));
    CHECK_FALSE(empty.present);
    // Unknown items are skipped; a wrong size is an error.
    CHECK(gui::readChlInfo(chlBytes(joinBytes({tagItem(9, {1}), tagItem(3, leBytes(int32_t(4)))}))).fieldId == 4);
    CHECK_THROWS_AS(gui::readChlInfo(chlBytes(tagItem(1, leBytes(int32_t(4))))), adt::Exception);
}

TEST_CASE("File names of change-history files", "[chl]") {
    adt::DateTimeParts parts{};
    parts.year = 2024;
    parts.month = 3;
    parts.day = 5;
    parts.hour = 9;
    parts.minute = 7;
    CHECK(str(gui::proposedChlFileName(1001, 7, adt::DateTime(parts))) == "audit-2024-03-05 0907-1001-7.chl");
    const std::vector<std::pair<std::string, std::string>> targets = {
        {"/home/u/history", "/home/u/history.chl"},
        {"/home/u/history.CHL", "/home/u/history.CHL.chl"},
        {"/home/u/history.chl", "/home/u/history.chl"},
        {"/home/u/history.txt", "/home/u/history.txt.chl"},
        {"chl", "chl.chl"},
    };
    for (const auto& [chosen, target] : targets) CHECK(str(gui::chlTargetPath(chosen.c_str())) == target);
    CHECK(str(gui::chlFieldEntryName(12)) == "fields\\12.dat");
}

TEST_CASE("A written file holds the entries in their order, as Python reads them", "[chl][interop]") {
    ChlBench b;
    adt::MemoryBuffer archive = b.written();

    SECTION("our own reader") {
        gui::ChlArchive file(archive);
        REQUIRE(file.entryCount() == 5);
        const std::vector<std::string> names = {"readme.txt", ".ChlInfo", "history.dat", "fields\\5.dat",
                                                "fields\\6.dat"};
        for (int i = 0; i < 5; ++i) CHECK(str(file.entryName(i)) == names[size_t(i)]);
        adt::MemoryBuffer history;
        file.history(history);
        CHECK(history == chlBytes(b.changes.bytes()));
        adt::MemoryBuffer part;
        file.field(6, part);
        CHECK(part == chlBytes(b.prices.bytes()));
        CHECK_FALSE(file.hasField(7));
        const gui::ChlInfo info = file.info();
        CHECK((info.tableId == kChlTable && info.recordId == kChlRecord && info.fieldId == 6 &&
               info.sourceNumber == 3));
    }
    SECTION("Python's zipfile") {
        if (!havePython()) {
            ORVO_PEER_MISSING("python3 with zipfile");
            return;
        }
        sandbox::TempDir dir;
        const std::string path = dir.path() + "/audit.chl";
        gui::saveChlFile(path.c_str(), archive);
        std::string out = chlPeer("check '" + path + "'");
        std::vector<std::string> lines;
        std::stringstream in(out);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        REQUIRE(lines.size() == 15);
        CHECK(lines[0].rfind("entry readme.txt ", 0) == 0);
        CHECK(lines[1].rfind("entry .ChlInfo 32 ", 0) == 0);
        CHECK(lines[2] == "entry history.dat " + std::to_string(b.changes.bytes().size()) + " " +
                              sha256Of(b.changes.bytes(), dir));
        CHECK(lines[3] == "entry fields\\5.dat " + std::to_string(b.names.bytes().size()) + " " +
                              sha256Of(b.names.bytes(), dir));
        CHECK(lines[4] == "entry fields\\6.dat " + std::to_string(b.prices.bytes().size()) + " " +
                              sha256Of(b.prices.bytes(), dir));
        const std::vector<std::string> readme(lines.begin() + 5, lines.begin() + 12);
        CHECK(readme == std::vector<std::string>{
                            "readme Данные аудита [ID таблицы: 1001][ID записи: 7]",
                            "readme Создан 29.02.2024 13:05",
                            "readme Сервер: localhost:5000",
                            "readme База данных: demo",
                            "readme Пользователь: alice",
                            "readme Версия тонкого клиента: 6.52.1",
                            "readme Минимальная версия тонкого клиента для загрузки 6.49",
                        });
        CHECK(lines[12] == "readme-ends-with-line-end False");
        CHECK(lines[13] == "info-heads 1 8 2 8 3 4 4 4");
        CHECK(lines[14] == "info 1001.0 7.0 6 3");
    }
}

TEST_CASE("An opened file shows its histories in file mode", "[chl]") {
    ChlBench written;
    adt::MemoryBuffer archive = written.written();

    historytest::FakeDescriptorCache descriptors;
    dm::TableDescriptor& t = descriptors.add(kChlTable);
    t.fields.add(field(5, "Имя", dm::FieldText));
    t.fields.add(field(6, "Цена", dm::FieldReal));
    dm::setTableDescriptorCache(&descriptors);
    historytest::RecordingView view;
    gui::HistoryData opened(view);
    opened.extendedLevel = true;
    REQUIRE(opened.openChlBuffer(archive));
    CHECK(opened.fileMode);
    CHECK((opened.tableId == kChlTable && opened.recordId == kChlRecord && opened.fieldId == 6));
    CHECK(opened.loadedRecordId == kChlRecord);
    CHECK(opened.loadFileStep() == core::AsyncBool::True);
    REQUIRE(opened.records().count() == 2);
    CHECK(opened.records()[0].values.count() == 2);
    CHECK(str(opened.records()[0].values[0].text) == "Пётр");
    CHECK(str(opened.records()[0].values[1].text) == "12.5");
    CHECK(str(opened.records()[1].values[0].text) == "10");
    CHECK(opened.current()->desc->id == 6);
    // What the file holds can be written again unchanged.
    CHECK(opened.valHistoryOf(6)->rawReply == chlBytes(written.prices.bytes()));
    CHECK(opened.recordReply() == chlBytes(written.changes.bytes()));

    SECTION("a damaged file after it leaves what was shown") {
        gui::ChlInfo info;
        info.tableId = kChlTable;
        info.recordId = 99;
        adt::MemoryBuffer damaged;
        {
            gui::ChlWriter writer(damaged);
            writer.writeHeader("readme", info);
            writer.writeHistory(chlBytes(joinBytes({tagItem(3, leBytes(int32_t(1))), tagItem(4, {1, 2})})));
            writer.finish();
        }
        REQUIRE(opened.openChlBuffer(damaged));
        CHECK(opened.recordId == 99);
        CHECK_THROWS_AS(opened.loadFileStep(), adt::Exception);
        CHECK(opened.recordId == kChlRecord);
        CHECK(opened.records().count() == 2);
        CHECK(opened.valHistories().count() == 2);
        CHECK(opened.recordReply() == chlBytes(written.changes.bytes()));
        // A file of a table the server does not know: the same.
        info.tableId = 4242;
        adt::MemoryBuffer foreign;
        {
            gui::ChlWriter writer(foreign);
            writer.writeHeader("readme", info);
            writer.writeHistory(chlBytes(written.changes.bytes()));
            writer.finish();
        }
        REQUIRE(opened.openChlBuffer(foreign));
        CHECK(opened.loadFileStep() == core::AsyncBool::False);
        CHECK(opened.tableId == kChlTable);
        CHECK(opened.records().count() == 2);
    }
    SECTION("a table the server does not describe") {
        adt::MemoryBuffer again = written.written();
        dm::setTableDescriptorCache(&descriptors);
        descriptors.tables.clear();
        gui::HistoryData other(view);
        REQUIRE(other.openChlBuffer(again));
        CHECK(other.loadFileStep() == core::AsyncBool::False);
    }
    dm::setTableDescriptorCache(nullptr);
}

TEST_CASE("Files written by Python open or are refused clearly", "[chl][interop]") {
    if (!havePython()) {
        ORVO_PEER_MISSING("python3 with zipfile");
        return;
    }
    sandbox::TempDir dir;
    historytest::FakeDescriptorCache descriptors;
    dm::TableDescriptor& t = descriptors.add(kChlTable);
    t.fields.add(field(5, "Имя", dm::FieldText));
    dm::setTableDescriptorCache(&descriptors);
    historytest::RecordingView view;

    gui::ChlInfo info;
    info.tableId = kChlTable;
    info.recordId = kChlRecord;
    info.fieldId = 5;
    adt::MemoryBuffer infoBytes;
    gui::writeChlInfo(infoBytes, info);
    writeChlFixture(dir.path() + "/info", std::vector<uint8_t>(infoBytes.Data(), infoBytes.Data() + infoBytes.Size()));
    loopback::HistoryReplyWriter changes;
    changes.change(1, kChlDate, 0, {"Имя"});
    writeChlFixture(dir.path() + "/history", changes.bytes());
    writeChlFixture(dir.path() + "/empty", {});
    auto pack = [&](const std::string& name, const std::string& entries) {
        const std::string path = dir.path() + "/" + name;
        REQUIRE(chlPeer("pack '" + path + "' " + entries).empty());
        return readChlFixture(path);
    };
    const std::string d = "'" + dir.path();

    SECTION("with the fixed names it opens") {
        adt::MemoryBuffer file = pack("good.chl", "readme.txt " + d + "/empty' .ChlInfo " + d + "/info' history.dat " +
                                                      d + "/history'");
        gui::HistoryData data(view);
        REQUIRE(data.openChlBuffer(file));
        CHECK(data.loadFileStep() == core::AsyncBool::True);
        CHECK(data.records().count() == 1);
    }
    SECTION("without .ChlInfo it is not a change-history file, and nothing changes") {
        adt::MemoryBuffer file = pack("plain.chl", "history.dat " + d + "/history'");
        gui::HistoryData data(view);
        data.tableId = 5;
        CHECK_FALSE(data.openChlBuffer(file));
        CHECK_FALSE(data.fileMode);
        CHECK(data.tableId == 5);
    }
    SECTION("an empty history.dat gives an empty window") {
        adt::MemoryBuffer file = pack("empty.chl", ".ChlInfo " + d + "/info' history.dat " + d + "/empty'");
        gui::HistoryData data(view);
        REQUIRE(data.openChlBuffer(file));
        CHECK(data.loadFileStep() == core::AsyncBool::True);
        CHECK(data.records().isEmpty());
    }
    SECTION("no history.dat is the archive reader's missing-entry error") {
        adt::MemoryBuffer file = pack("nohistory.chl", ".ChlInfo " + d + "/info'");
        gui::HistoryData data(view);
        REQUIRE(data.openChlBuffer(file));
        CHECK_THROWS_WITH(data.loadFileStep(), "Не найден \"history.dat\" в архиве");
    }
    SECTION("names that would leave a folder refuse the archive") {
        for (const char* name : {"../history.dat", "/etc/history.dat", "C:history.dat", "fields\\..\\x.dat"}) {
            INFO(name);
            adt::MemoryBuffer file = pack("evil.chl", ".ChlInfo " + d + "/info' '" + std::string(name) + "' " + d +
                                                          "/history'");
            gui::HistoryData data(view);
            CHECK_THROWS_WITH(data.openChlBuffer(file), gui::kChlNotSupported);
            CHECK_FALSE(data.fileMode);
        }
    }
    SECTION("an entry that unpacks beyond 64 MiB") {
        const std::string path = dir.path() + "/bomb.chl";
        REQUIRE(chlPeer("bomb '" + path + "'").empty());
        adt::MemoryBuffer file = readChlFixture(path);
        CHECK(file.Size() < (1u << 20));
        gui::HistoryData data(view);
        CHECK_THROWS_WITH(data.openChlBuffer(file), Catch::Contains("больше 64 МБ"));
    }
    SECTION("more than 4096 entries") {
        const std::string path = dir.path() + "/many.chl";
        REQUIRE(chlPeer("many '" + path + "'").empty());
        adt::MemoryBuffer file = readChlFixture(path);
        gui::HistoryData data(view);
        CHECK_THROWS_WITH(data.openChlBuffer(file), Catch::Contains("больше 4096"));
    }
    dm::setTableDescriptorCache(nullptr);
}

TEST_CASE("Bytes that are no archive, or a cut one, are clear errors", "[chl]") {
    ChlBench b;
    adt::MemoryBuffer archive = b.written();
    historytest::RecordingView view;
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"cut in the central directory",
         std::vector<uint8_t>(archive.Data(), archive.Data() + archive.Size() - 30)},
        {"cut in the middle", std::vector<uint8_t>(archive.Data(), archive.Data() + archive.Size() / 2)},
    };
    for (const auto& [name, bytes] : cases) {
        INFO(name);
        adt::MemoryBuffer file = chlBytes(bytes);
        gui::HistoryData data(view);
        CHECK_THROWS_AS(data.openChlBuffer(file), adt::Exception);
        CHECK_FALSE(data.fileMode);
    }
    SECTION("a file beyond 128 MiB is refused before it is read") {
        adt::MemoryBuffer big;
        big.SetSize(uint32_t(gui::kChlMaxFileSize + 1));
        gui::HistoryData data(view);
        CHECK_THROWS_WITH(data.openChlBuffer(big), Catch::Contains("больше 128 МБ"));
    }
    SECTION("an empty buffer opens nothing") {
        adt::MemoryBuffer none;
        gui::HistoryData data(view);
        CHECK_FALSE(data.openChlBuffer(none));
    }
}

TEST_CASE("A change-history file is read whole from its path", "[chl]") {
    ChlBench b;
    sandbox::TempDir dir;
    const std::string path = dir.path() + "/saved.chl";
    adt::MemoryBuffer archive = b.written();
    gui::saveChlFile(path.c_str(), archive);
    adt::MemoryBuffer read;
    REQUIRE(gui::readChlFile(path.c_str(), read));
    CHECK(read == archive);
    // A file that cannot be opened is only logged.
    CHECK_FALSE(gui::readChlFile((dir.path() + "/missing.chl").c_str(), read));
}
