// The file side of the client self-update: version texts, the update's
// folders, which installations may be replaced, emptying and preparing
// folders, the logged moves and their undo, the entry plan that refuses
// hostile package names, and the update lock.
#include <catch2/catch.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/zip.h"
#include "core/client_update_lock.h"
#include "core/client_version.h"
#include "core/request.h"
#include "core/update_files.h"
#include "core/update_package.h"
#include "core/update_unpack.h"
#include "log_capture.h"
#include "sandbox_util.h"
#include "test_helpers.h"

namespace {

// Restores the process-wide update flag and lock.
struct UpdateFlagGuard {
    UpdateFlagGuard() { core::clientUpdateAllowed = true; }
    ~UpdateFlagGuard() {
        core::clientUpdateAllowed = true;
        core::releaseClientUpdateLock();
    }
};

// A clock the test moves by hand.
struct ManualTicks {
    static uint32_t& now() {
        static uint32_t value = 0;
        return value;
    }
    static uint32_t read() { return now(); }
    // Every reading advances the clock by this much.
    static uint32_t& stride() {
        static uint32_t value = 0;
        return value;
    }
    static uint32_t readAndAdvance() { return now() += stride(); }
    explicit ManualTicks(uint32_t strideMs = 0) {
        now() = 1000;
        stride() = strideMs;
        core::setTickSource(strideMs ? &readAndAdvance : &read);
    }
    ~ManualTicks() { core::setTickSource(nullptr); }
};

zip::ZipEntry planEntry(const std::string& name, uint64_t size = 10, uint32_t unixMode = 0) {
    zip::ZipEntry e;
    e.name = adt::LongString(name.data(), int(name.size()));
    e.uncompressedSize = size;
    if (unixMode) {
        e.madeBy = (3 << 8) | 20;
        e.externalAttributes = unixMode << 16;
    }
    return e;
}

std::string versionText(const core::ClientVersion& v) {
    adt::LongString text;
    adt::AppendVersionText(text, v);
    return str(text);
}

// An installed client: the program, its settings and a library folder.
void makeInstalledClient(const std::string& folder) {
    REQUIRE(core::createFolderPath(folder + "/lib"));
    sandbox::writeText(folder + "/orvo-re", "old program", 0755);
    sandbox::writeText(folder + "/settings", "old settings");
    sandbox::writeText(folder + "/lib/x.so", "old library");
}

}  // namespace

TEST_CASE("Version texts and their order", "[update]") {
    CHECK(versionText(core::programClientVersion()) == "6.1111r16");
    CHECK(versionText({6, 0, 1112, 3, "r"}) == "6.1112r3");
    CHECK(versionText({0, 0, 7, 1, ""}) == "0.0.7");
    CHECK(versionText({5, 2, 3100, 9, ""}) == "5.2.3100");

    struct Case {
        core::ClientVersion a, b;
        int sign;
    };
    const Case cases[] = {
        {{6, 0, 1111, 16, "r"}, {6, 0, 1111, 16, "r"}, 0},
        {{6, 0, 1111, 16, "r"}, {6, 0, 1112, 3, "r"}, -1},
        {{6, 0, 1111, 16, "r"}, {6, 0, 1111, 17, "r"}, -1},
        {{-1, 0, 0, 0, ""}, {0, 0, 0, 0, ""}, -1},
        {{6, 0, 1111, 16, "r"}, {6, 0, 1111, 16, "rc"}, -1},
        {{6, 0, 1111, 16, "r"}, {6, 0, 1111, 16, "\xD0"}, -1},
        {{7, 0, 0, 0, ""}, {6, 9, 9999, 99, "z"}, 1},
    };
    for (const Case& c : cases) {
        int got = core::compareClientVersions(c.a, c.b);
        CHECK((got > 0) - (got < 0) == c.sign);
        int back = core::compareClientVersions(c.b, c.a);
        CHECK((back > 0) - (back < 0) == -c.sign);
    }
}

TEST_CASE("The folders of one update", "[update]") {
    core::UpdateFolders f;
    REQUIRE(core::computeUpdateFolders("/opt/orvo/orvo-re", {6, 0, 1112, 3, "r"}, f));
    CHECK(f.client == "/opt/orvo");
    CHECK(f.update == "/opt/orvo/autoupdate");
    CHECK(f.backup == "/opt/orvo/autoupdate/backup");
    CHECK(f.unpack == "/opt/orvo/autoupdate/6.1112r3");

    // A path the system cannot hold is refused, never cut to one that names
    // another folder.
    std::string deep = "/" + std::string(PATH_MAX - 16, 'd') + "/orvo-re";
    CHECK_FALSE(core::computeUpdateFolders(deep, {6, 0, 1112, 3, "r"}, f));
    CHECK(f.unpack.empty());
    CHECK_FALSE(core::computeUpdateFolders("orvo-re", {6, 0, 1112, 3, "r"}, f));
}

TEST_CASE("Which installations may be replaced", "[update]") {
    UpdateFlagGuard guard;
    sandbox::TempDir dir;
    const std::string program = dir / "orvo-re";
    sandbox::writeText(program, "program", 0755);

    SECTION("a writable local folder without markers") {
        core::checkUpdateFolder(program);
        CHECK(core::clientUpdateAllowed);
    }
    SECTION("every marker, as a file or a folder, forbids it") {
        for (const char* marker : core::kUpdateMarkerNames) {
            for (bool folder : {false, true}) {
                core::clientUpdateAllowed = true;
                const std::string path = dir / marker;
                if (folder)
                    REQUIRE(::mkdir(path.c_str(), 0755) == 0);
                else
                    sandbox::writeText(path, "");
                core::checkUpdateFolder(program);
                CHECK_FALSE(core::clientUpdateAllowed);
                ::remove(path.c_str());
            }
        }
    }
    SECTION("a relative or missing program") {
        core::checkUpdateFolder("orvo-re");
        CHECK_FALSE(core::clientUpdateAllowed);
        core::clientUpdateAllowed = true;
        core::checkUpdateFolder(dir / "missing");
        CHECK_FALSE(core::clientUpdateAllowed);
    }
    SECTION("a read-only program") {
        // The superuser may write any file: the check cannot refuse there.
        if (::geteuid() == 0) return;
        ::chmod(program.c_str(), 0555);
        core::checkUpdateFolder(program);
        CHECK_FALSE(core::clientUpdateAllowed);
    }
    SECTION("once cleared, the flag stays cleared") {
        core::clientUpdateAllowed = false;
        core::checkUpdateFolder(program);
        CHECK_FALSE(core::clientUpdateAllowed);
    }
}

TEST_CASE("Emptying a folder removes links, never what they point to", "[update]") {
    sandbox::TempDir dir;
    const std::string outside = dir / "outside";
    REQUIRE(core::createFolderPath(outside + "/kept"));
    sandbox::writeText(outside + "/kept/precious", "keep me");
    const std::string target = dir / "a/b/c";
    REQUIRE(core::createFolderPath(target + "/deeper"));
    sandbox::writeText(target + "/file", "x");
    sandbox::writeText(target + "/deeper/file", "y");
    REQUIRE(::symlink(outside.c_str(), (target + "/link").c_str()) == 0);

    CHECK(core::deleteFolderContents(dir / "a"));
    CHECK(sandbox::exists(dir / "a"));
    CHECK_FALSE(sandbox::exists(dir / "a/b"));
    CHECK(sandbox::readText(outside + "/kept/precious") == "keep me");
    CHECK(core::deleteFolderContents(dir / "never-made"));
    // A file in the folder's place cannot be emptied as a folder.
    sandbox::writeText(dir / "plain", "x");
    CHECK_FALSE(core::deleteFolderContents(dir / "plain"));
}

TEST_CASE("Preparing an empty folder", "[update]") {
    sandbox::TempDir dir;
    std::string path = dir / "backup";

    SECTION("made when missing, emptied when full") {
        ManualTicks ticks;
        CHECK(core::prepareEmptyFolder(path, 0) == core::PrepareReady);
        CHECK(path == dir / "backup");
        sandbox::writeText(path + "/old", "x");
        CHECK(core::prepareEmptyFolder(path, 0) == core::PrepareReady);
        CHECK_FALSE(sandbox::exists(path + "/old"));
    }
    SECTION("a folder that cannot be emptied gives way to a numbered one") {
        ManualTicks ticks;
        sandbox::writeText(path, "a file in the way");
        sandbox::writeText(dir / "backup-0", "also in the way");
        CHECK(core::prepareEmptyFolder(path, 0) == core::PrepareReady);
        CHECK(path == dir / "backup-1");
        CHECK(sandbox::exists(dir / "backup-1"));
    }
    SECTION("number 100 is never used") {
        ManualTicks ticks;
        sandbox::writeText(path, "in the way");
        sandbox::writeText(dir / "backup-99", "in the way");
        CHECK(core::prepareEmptyFolder(path, 99) == core::PrepareFailed);
        CHECK_FALSE(sandbox::exists(dir / "backup-100"));
        CHECK(path == dir / "backup");
    }
    SECTION("after 50 ms the frame is given back") {
        ManualTicks ticks(30);
        sandbox::writeText(path, "in the way");
        for (int i = 0; i < 3; ++i) sandbox::writeText(dir / ("backup-" + std::to_string(i)), "in the way");
        CHECK(core::prepareEmptyFolder(path, 0) == core::PrepareOutOfTime);
        CHECK(path == dir / "backup");
    }
}

TEST_CASE("Moves are logged and undone in reverse order", "[update]") {
    sandbox::TempDir dir;
    const std::string client = dir / "client";
    const std::string backup = dir / "backup";
    const std::string unpack = dir / "unpack";
    makeInstalledClient(client);
    REQUIRE(core::createFolderPath(backup));
    REQUIRE(core::createFolderPath(unpack + "/lib"));
    sandbox::writeText(unpack + "/orvo-re", "new program");
    sandbox::writeText(unpack + "/lib/x.so", "new library");

    core::UpdateMoveLog log;
    for (const char* name : {"orvo-re", "settings", "lib"})
        REQUIRE(core::moveFileLogged(name, client, backup, log));
    REQUIRE(core::moveFileLogged("orvo-re", unpack, client, log));
    REQUIRE(core::moveFileLogged("lib", unpack, client, log));
    CHECK(log.count() == 5);
    CHECK(sandbox::readText(client + "/lib/x.so") == "new library");
    CHECK(sandbox::readText(backup + "/settings") == "old settings");
    // A missing name fails and is not logged.
    CHECK_FALSE(core::moveFileLogged("missing", client, backup, log));
    CHECK(log.count() == 5);

    core::rollbackUpdateMoves(log);
    CHECK(log.count() == 0);
    CHECK(sandbox::readText(client + "/orvo-re") == "old program");
    CHECK(sandbox::readText(client + "/settings") == "old settings");
    CHECK(sandbox::readText(client + "/lib/x.so") == "old library");
    CHECK(sandbox::readText(unpack + "/orvo-re") == "new program");
    CHECK(sandbox::readText(unpack + "/lib/x.so") == "new library");

    // A file in the target's place is replaced; a non-empty folder is not.
    sandbox::writeText(backup + "/settings", "stale");
    CHECK(core::moveFile("settings", client, backup));
    CHECK(sandbox::readText(backup + "/settings") == "old settings");
    REQUIRE(core::createFolderPath(backup + "/orvo-re/inside"));
    CHECK_FALSE(core::moveFile("orvo-re", client, backup));
    CHECK(sandbox::readText(client + "/orvo-re") == "old program");
}

TEST_CASE("The package plan refuses hostile entries before anything is written", "[update]") {
    struct Case {
        zip::ZipEntry entry;
        const char* why;
    };
    std::string nul("a\0b", 3);
    const Case refused[] = {
        {planEntry("../x"), "bad path part"},
        {planEntry("lib/../../x"), "bad path part"},
        {planEntry("lib\\..\\..\\x"), "bad path part"},
        {planEntry("/etc/x"), "absolute name"},
        {planEntry("\\etc\\x"), "absolute name"},
        {planEntry("C:\\x"), "absolute name"},
        {planEntry(nul), "NUL in the name"},
        {planEntry("lib//x"), "bad path part"},
        {planEntry("./x"), "bad path part"},
        {planEntry(""), "empty name"},
        {planEntry("lib/link", 11, 0120777), "symbolic link"},
        {planEntry("fifo", 0, 0010644), "special file"},
        {planEntry("big", core::kUpdateEntrySizeLimit + 1), "entry too large"},
        {planEntry("autoupdate/x"), "reserved name"},
        {planEntry(std::string(NAME_MAX + 1, 'n')), "path part too long"},
    };
    for (const Case& c : refused) {
        adt::Array<zip::ZipEntry> entries;
        entries.add() = planEntry("orvo-re");
        entries.add() = c.entry;
        core::UpdatePlan plan;
        std::string error;
        INFO(str(c.entry.name));
        CHECK_FALSE(core::planUpdatePackage(entries, 20, plan, error));
        CHECK(error.find(c.why) != std::string::npos);
    }

    // Many entries just under the bound each still exceed the whole bound.
    adt::Array<zip::ZipEntry> many;
    for (int i = 0; i < 5; ++i)
        many.add() = planEntry("part" + std::to_string(i), core::kUpdateEntrySizeLimit);
    core::UpdatePlan plan;
    std::string error;
    CHECK_FALSE(core::planUpdatePackage(many, 20, plan, error));
    CHECK(error.find("package too large") != std::string::npos);

    // The whole path counts against the system's limit.
    adt::Array<zip::ZipEntry> deep;
    deep.add() = planEntry("x/y");
    CHECK(core::planUpdatePackage(deep, core::kUpdatePathLimit - 4, plan, error));
    CHECK_FALSE(core::planUpdatePackage(deep, core::kUpdatePathLimit - 3, plan, error));
}

TEST_CASE("The package plan: top-level names once, modes never beyond 0755", "[update]") {
    adt::Array<zip::ZipEntry> entries;
    entries.add() = planEntry("orvo-re", 100, 0104777);
    entries.add() = planEntry("lib/");
    entries.add() = planEntry("lib/x.dll");
    entries.add() = planEntry("lib\\y.dll");
    entries.add() = planEntry("lib/sub/z.dll");
    entries.add() = planEntry("settings", 5, 0100666);
    entries.add() = planEntry("doc\\readme.txt");
    core::UpdatePlan plan;
    std::string error;
    REQUIRE(core::planUpdatePackage(entries, 20, plan, error));
    std::vector<std::string> names;
    for (uint32_t i = 0; i < plan.topLevelNames.count(); ++i) names.push_back(str(plan.topLevelNames[i]));
    CHECK(names == std::vector<std::string>{"orvo-re", "lib", "settings", "doc"});
    REQUIRE(plan.entries.size() == 7);
    CHECK(plan.entries[0].mode == 0755);
    CHECK(plan.entries[1].folder);
    CHECK(plan.entries[1].path == "lib");
    CHECK(plan.entries[3].path == "lib/y.dll");
    CHECK(plan.entries[5].mode == 0644);
    CHECK(plan.entries[6].path == "doc/readme.txt");
    CHECK(plan.entries[6].mode == 0644);
}

TEST_CASE("The update lock is held by one client per program file", "[update]") {
    UpdateFlagGuard guard;
    sandbox::TempDir runtime;
    sandbox::EnvGuard env("XDG_RUNTIME_DIR", runtime.path());
    ::chmod(runtime.path().c_str(), 0700);
    core::releaseClientUpdateLock();

    // Case kept: the path is hashed as it is, and the hash is the rotate
    // and XOR of its bytes.
    CHECK(core::clientUpdateLockName("/opt/orvo/orvo-re") == "orvo-re:1531031172");
    CHECK(core::clientUpdateLockName("/opt/Orvo/orvo-re") != "orvo-re:1531031172");
    const std::string lockFile = runtime / "orvo-re:1531031172";

    SECTION("the first client takes it; a second process finds it taken") {
        LogCapture log;
        core::lockClientUpdate("/opt/orvo/orvo-re");
        CHECK(core::clientUpdateAllowed);
        CHECK(log.count("running another client") == 0);
        REQUIRE(sandbox::exists(lockFile));
        if (sandbox::havePeer("flock")) {
            const std::string probe = "flock -n '" + lockFile + "' true";
            CHECK(std::system(probe.c_str()) != 0);
        } else {
            CHECK_FALSE(sandbox::peersRequired());
        }
    }
    SECTION("a client that finds it taken never updates") {
        int other = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        REQUIRE(other >= 0);
        REQUIRE(::flock(other, LOCK_EX | LOCK_NB) == 0);
        LogCapture log;
        core::lockClientUpdate("/opt/orvo/orvo-re");
        CHECK_FALSE(core::clientUpdateAllowed);
        CHECK(log.count("update client: running another client, the update will not be executed") == 1);
        ::close(other);
    }
    SECTION("without a runtime folder no update can be guarded") {
        sandbox::EnvGuard none("XDG_RUNTIME_DIR", nullptr);
        core::lockClientUpdate("/opt/orvo/orvo-re");
        CHECK_FALSE(core::clientUpdateAllowed);
    }
}

TEST_CASE("Unpacking in time slices, never through a planted link", "[update]") {
    adt::MemoryBuffer archive;
    {
        zip::ZipWriter writer(archive, adt::LongString(), true);
        for (const char* name : {"orvo-re", "lib/", "lib/x.so", "lib/y.so", "settings"}) {
            writer.addEntry(name, 1.0);
            if (name[std::strlen(name) - 1] != '/') writer.Write(name, uint32_t(std::strlen(name)));
        }
        writer.finish();
    }
    zip::ZipReader reader(archive, adt::LongString());
    core::UpdatePlan plan;
    std::string error;
    REQUIRE(core::planUpdatePackage(reader.entries, 40, plan, error));
    sandbox::TempDir dir;

    SECTION("each slice ends once its time is up") {
        ManualTicks ticks(30);
        core::UpdateUnpacker unpacker(reader, plan, dir.path());
        CHECK(unpacker.step(50) == core::UpdateUnpacker::UnpackMore);
        CHECK(unpacker.written() == 2);
        CHECK(unpacker.step(50) == core::UpdateUnpacker::UnpackMore);
        CHECK(unpacker.step(50) == core::UpdateUnpacker::UnpackDone);
        CHECK(sandbox::readText(dir / "lib/y.so") == "lib/y.so");
        CHECK(sandbox::readText(dir / "settings") == "settings");
    }
    SECTION("a link where a file goes stops the unpacking") {
        ManualTicks ticks;
        sandbox::TempDir outside;
        sandbox::writeText(outside / "victim", "untouched");
        REQUIRE(::symlink((outside / "victim").c_str(), (dir / "settings").c_str()) == 0);
        core::UpdateUnpacker unpacker(reader, plan, dir.path());
        CHECK(unpacker.step(50) == core::UpdateUnpacker::UnpackFailed);
        CHECK(unpacker.failedPath() == dir / "settings");
        CHECK(sandbox::readText(outside / "victim") == "untouched");
    }
}
