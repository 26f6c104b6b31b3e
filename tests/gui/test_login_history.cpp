// The login history: its lists in memory, the ".login" file it reads and
// writes, and what a damaged file leaves.
#include <dirent.h>
#include <sys/stat.h>

#include <catch2/catch.hpp>
#include <string>
#include <vector>

#include "adt/adt_tagged.h"
#include "gui/login_history.h"
#include "log_capture.h"
#include "sandbox_util.h"
#include "test_helpers.h"

namespace {

std::vector<std::string> historyUsers(const gui::LoginHistory& h) {
    std::vector<std::string> out;
    for (const adt::LongString& u : h.users) out.push_back(str(u));
    return out;
}

std::vector<std::string> historyServers(const gui::LoginHistory& h) {
    std::vector<std::string> out;
    for (const gui::LoginServerHistory& s : h.servers) out.push_back(str(s.server) + "/" + str(s.database));
    return out;
}

std::vector<uint8_t> historyFileBytes(const std::string& path) {
    const std::string text = sandbox::readText(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

void writeHistoryBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    sandbox::writeText(path, std::string(bytes.begin(), bytes.end()));
}

// The names in a folder, "." and ".." left out.
std::vector<std::string> historyFolderNames(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(path.c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(d);
    }
    return names;
}

std::vector<uint8_t> historyTextBytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The history path follows the environment of the test, and is worked out
// again after it.
struct HistoryPathGuard {
    HistoryPathGuard() { gui::resetLoginHistoryPathForTesting(); }
    ~HistoryPathGuard() { gui::resetLoginHistoryPathForTesting(); }
};

}  // namespace

TEST_CASE("login history: the 65th user and the 17th server drop the oldest", "[login_history]") {
    gui::LoginHistory h;
    for (int i = 1; i <= 65; ++i) h.addUser(adt::LongString(("user" + std::to_string(i)).c_str()));
    REQUIRE(h.users.count() == 64);
    CHECK(str(h.users[0]) == "user65");
    CHECK(str(h.users[63]) == "user2");
    CHECK(h.findUser("user1") == -1);

    for (int i = 1; i <= 17; ++i) h.addServer(adt::LongString(("srv" + std::to_string(i)).c_str()), "db");
    REQUIRE(h.servers.count() == 16);
    CHECK(str(h.servers[0].server) == "srv17");
    CHECK(str(h.servers[15].server) == "srv2");
}

TEST_CASE("login history: a known name moves to the front, a known server takes the new database",
          "[login_history]") {
    gui::LoginHistory h;
    h.addUser("anna");
    h.addUser("boris");
    h.addUser("");
    h.addUser("anna");
    h.addUser("Anna");  // matched byte for byte: another user
    CHECK(historyUsers(h) == std::vector<std::string>{"Anna", "anna", "boris"});

    h.addServer("host-a:5001", "one");
    h.addServer("host-b", "two");
    h.addServer("", "ignored");
    h.addServer("host-a:5001", "three");
    CHECK(historyServers(h) == std::vector<std::string>{"host-a:5001/three", "host-b/two"});
}

TEST_CASE("login history: the file round-trips in the wire form, private and replaced", "[login_history]") {
    sandbox::TempDir dir;
    sandbox::EnvGuard config("XDG_CONFIG_HOME", dir.path());
    HistoryPathGuard pathGuard;
    const std::string expectedPath = dir / "orvo-client/.login";
    REQUIRE(str(gui::loginHistoryPath()) == expectedPath);

    gui::LoginHistory h;
    h.key = "ключ";
    h.addUser("old");
    h.addServer("old-host", "olddb");
    h.store("Иванов", "host:1234/name", "база");

    struct stat info {};
    REQUIRE(::stat(expectedPath.c_str(), &info) == 0);
    CHECK((info.st_mode & 0777) == 0600);

    // Key, users, then each server with its database, most recent first.
    // Russian names travel in the wire form (the UTF-8 marker form), so
    // nothing the code page lacks is lost.
    const std::vector<uint8_t> bytes = historyFileBytes(expectedPath);
    adt::TaggedBufferReader reader(bytes.data(), uint32_t(bytes.size()));
    std::vector<int> tags;
    while (uint8_t tag = reader.NextTag()) {
        tags.push_back(tag);
        reader.SkipTag();
    }
    CHECK(tags == std::vector<int>{4, 1, 1, 2, 3, 2, 3});

    gui::LoginHistory again;
    again.load();
    CHECK(str(again.key) == "ключ");
    CHECK(historyUsers(again) == std::vector<std::string>{"Иванов", "old"});
    CHECK(historyServers(again) == std::vector<std::string>{"host:1234/name/база", "old-host/olddb"});

    // Writing again replaces the file whole (no leftover temporary files).
    again.key = adt::LongString();
    again.save();
    const std::vector<uint8_t> second = historyFileBytes(expectedPath);
    CHECK(second.size() < bytes.size());
    CHECK(second[0] == 1);  // an empty key writes no tag 4
    CHECK(historyFolderNames(dir / "orvo-client") == std::vector<std::string>{".login"});
}

TEST_CASE("login history: reading cleans names and ignores a database without a server", "[login_history]") {
    sandbox::TempDir dir;
    const std::string path = dir / ".login";
    // In the wire form's UTF-8 marker form: "ж", 9 x, CR, LF, 300 x.
    const std::string longName = "\x07\x0B" "ж" + std::string(9, 'x') + "\r\n" + std::string(300, 'x');
    const std::vector<uint8_t> longItem =
        joinBytes({{0xFF, 1}, leBytes<uint32_t>(uint32_t(longName.size())), historyTextBytes(longName)});
    writeHistoryBytes(path, joinBytes({
                         tagItem(3, historyTextBytes("orphan")),
                         longItem,
                         tagItem(9, historyTextBytes("unknown")),
                         tagItem(2, historyTextBytes("srv")),
                         tagItem(1, historyTextBytes("second")),
                         tagItem(3, historyTextBytes("db")),
                     }));
    gui::LoginHistory h;
    h.loadFrom(path.c_str());
    REQUIRE(h.users.count() == 2);
    // 256 characters kept, of which CR and LF are dropped.
    CHECK(str(h.users[0]) == "ж" + std::string(9 + 244, 'x'));
    CHECK(str(h.users[1]) == "second");
    CHECK(historyServers(h) == std::vector<std::string>{"srv/db"});
}

TEST_CASE("login history: a damaged or missing file keeps what was read", "[login_history]") {
    sandbox::TempDir dir;
    const std::string path = dir / ".login";
    struct Case {
        const char* name;
        std::vector<uint8_t> tail;
    };
    const Case cases[] = {
        {"item cut short", {1, 10, 'a', 'b'}},
        {"long head cut short", {0xFF, 1, 0}},
        {"size beyond the file", joinBytes({{0xFF, 2}, leBytes<uint32_t>(0x7FFFFFFF)})},
    };
    for (const Case& c : cases) {
        SECTION(c.name) {
            writeHistoryBytes(path, joinBytes({tagItem(1, historyTextBytes("kept")), tagItem(2, historyTextBytes("srv")), c.tail}));
            LogCapture log;
            gui::LoginHistory h;
            h.addUser("before");
            h.loadFrom(path.c_str());
            CHECK(historyUsers(h) == std::vector<std::string>{"before", "kept"});
            CHECK(historyServers(h) == std::vector<std::string>{"srv/"});
            CHECK(log.count("Failed load login history") == 1);
        }
    }
    SECTION("missing file") {
        LogCapture log;
        gui::LoginHistory h;
        h.addUser("before");
        h.loadFrom((dir / "absent").c_str());
        CHECK(historyUsers(h) == std::vector<std::string>{"before"});
        CHECK(log.count("login history") == 0);
    }
}

TEST_CASE("login history: a file with more entries than the lists hold keeps the most recent",
          "[login_history]") {
    sandbox::TempDir dir;
    const std::string path = dir / ".login";
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 70; ++i) {
        const auto item = tagItem(1, historyTextBytes("u" + std::to_string(i)));
        bytes.insert(bytes.end(), item.begin(), item.end());
    }
    for (int i = 0; i < 20; ++i) {
        const auto item = joinBytes({tagItem(2, historyTextBytes("s" + std::to_string(i))), tagItem(3, historyTextBytes("d"))});
        bytes.insert(bytes.end(), item.begin(), item.end());
    }
    writeHistoryBytes(path, bytes);
    gui::LoginHistory h;
    h.loadFrom(path.c_str());
    REQUIRE(h.users.count() == 64);
    CHECK(str(h.users[63]) == "u63");
    REQUIRE(h.servers.count() == 16);
    CHECK(str(h.servers[15].server) == "s15");
}

TEST_CASE("login history: a folder that cannot be written logs and throws nothing", "[login_history]") {
    sandbox::TempDir dir;
    sandbox::writeText(dir / "file", "x");
    LogCapture log;
    gui::LoginHistory h;
    h.addUser("u");
    const std::string path = dir / "file/.login";
    h.saveTo(path.c_str());
    CHECK(log.count("Failed store login history") == 1);
}
