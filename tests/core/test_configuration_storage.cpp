// The configuration storage: the server backend's receivers, cache and
// requests, and the file backend's paths and files.
#include <catch2/catch.hpp>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <fstream>
#include <iterator>

#include "core/core_request_tasks.h"
#include "core/file_configuration_storage.h"
#include "core/file_utils.h"
#include "log_capture.h"
#include "test_settings_util.h"

using namespace settingstest;
using metatest::paramsOf;
using metatest::extraOf;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::vector<std::string> folderEntries(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* d = opendir(path.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    return names;
}

// A lower file size limit while it lives; SIGXFSZ is ignored meanwhile so
// that a write past the limit fails with EFBIG instead of ending the test.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &_saved);
        _oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit lower = _saved;
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &_saved);
        signal(SIGXFSZ, _oldHandler);
    }

private:
    rlimit _saved;
    sighandler_t _oldHandler;
};

// Sets an environment variable while it lives.
class EnvVar {
public:
    EnvVar(const char* name, const std::string& value) : _name(name) {
        const char* old = getenv(name);
        _had = old != nullptr;
        if (old) _old = old;
        setenv(name, value.c_str(), 1);
    }
    ~EnvVar() {
        if (_had) setenv(_name, _old.c_str(), 1);
        else unsetenv(_name);
    }

private:
    const char* _name;
    std::string _old;
    bool _had = false;
};

}  // namespace

TEST_CASE("The server backend registers each receiver once per blob and caches answers",
          "[configuration_storage]") {
    SettingsEnv env;
    RecordingReceiver a, b;
    core::ServerConfigurationStorage storage;

    storage.loadByNode(67, 5, &a);
    storage.loadByNode(67, 5, &a);
    CHECK(storage.pendingCount() == 1);
    CHECK(a.registrationCount == 1);
    CHECK(env.seam.running() == 1);
    core::RequestTask* first = env.seam.pending();
    CHECK(first->rq == 137);
    CHECK(first->nodeId == 5);
    CHECK(paramsOf(*first) == tagItem(1, leBytes<int32_t>(67)));

    // The same receiver for another node, and another receiver for the same
    // blob, each send a request of their own.
    storage.loadByNode(67, 6, &a);
    storage.loadByNode(67, 5, &b);
    CHECK(storage.pendingCount() == 3);
    CHECK(a.registrationCount == 2);
    CHECK(env.seam.running() == 3);

    // The first answer serves everybody waiting for (67, 5) at that moment.
    env.seam.complete(first, buffer("blob"));
    REQUIRE(a.calls.size() == 1);
    CHECK(a.calls[0].type == 67);
    CHECK(a.calls[0].nodeId == 5);
    CHECK(a.calls[0].key.empty());
    CHECK(a.calls[0].data == "blob");
    REQUIRE(b.calls.size() == 1);
    CHECK(b.registrationCount == 0);
    CHECK(a.registrationCount == 1);
    bool loaded = false;
    REQUIRE(storage.cachedBlob(67, 5, &loaded));
    CHECK(loaded);

    SECTION("a known blob answers at once, without a request") {
        int sent = env.seam.submitted;
        RecordingReceiver c;
        storage.loadByNode(67, 5, &c);
        CHECK(env.seam.submitted == sent);
        REQUIRE(c.calls.size() == 1);
        CHECK(c.calls[0].data == "blob");
        CHECK(c.registrationCount == 0);
    }
    SECTION("a save is sent and known at once, also to those waiting") {
        storage.saveByNode(67, 6, buffer("saved"));
        core::RequestTask* set = env.seam.pending(2);
        REQUIRE(set);
        CHECK(set->rq == 138);
        CHECK(set->nodeId == 6);
        CHECK(paramsOf(*set) == std::vector<uint8_t>{'s', 'a', 'v', 'e', 'd'});
        CHECK(extraOf(*set) == tagItem(1, leBytes<int32_t>(67)));
        REQUIRE(a.calls.size() == 2);
        CHECK(a.calls[1].nodeId == 6);
        CHECK(a.calls[1].data == "saved");
        RecordingReceiver c;
        int sent = env.seam.submitted;
        storage.loadByNode(67, 6, &c);
        CHECK(env.seam.submitted == sent);
        REQUIRE(c.calls.size() == 1);
        CHECK(c.calls[0].data == "saved");
    }
}

TEST_CASE("The server backend never calls a dead receiver and asks again after a failure",
          "[configuration_storage]") {
    SettingsEnv env;
    core::configurationStorage() = new core::ServerConfigurationStorage();
    auto& storage = static_cast<core::ServerConfigurationStorage&>(*core::configurationStorage());
    RecordingReceiver survivor;
    {
        RecordingReceiver gone;
        storage.loadByNode(103, 9, &gone);
        storage.loadByNode(103, 9, &survivor);
        CHECK(storage.pendingCount() == 2);
    }
    CHECK(storage.pendingCount() == 1);
    core::RequestTask* request = env.seam.pending();
    REQUIRE(request);
    SECTION("a failed request: an empty blob, the entry dropped, a new request next time") {
        env.seam.fail(request, "loopback: down");
        REQUIRE(survivor.calls.size() == 1);
        CHECK(survivor.calls[0].data.empty());
        CHECK(storage.cachedBlob(103, 9) == nullptr);
        int sent = env.seam.submitted;
        storage.loadByNode(103, 9, &survivor);
        CHECK(env.seam.submitted == sent + 1);
        CHECK(survivor.calls.size() == 1);
    }
    SECTION("the answer reaches the survivor only") {
        env.seam.complete(request, buffer("x"));
        REQUIRE(survivor.calls.size() == 1);
        CHECK(survivor.calls[0].data == "x");
    }
}

TEST_CASE("A receiver may detach others from inside its call", "[configuration_storage]") {
    SettingsEnv env;
    core::configurationStorage() = new core::ServerConfigurationStorage();
    auto& storage = static_cast<core::ServerConfigurationStorage&>(*core::configurationStorage());
    RecordingReceiver first, second, third;
    storage.loadByNode(51, 4, &first);
    storage.loadByNode(51, 4, &second);
    storage.loadByNode(51, 4, &third);
    storage.loadByNode(51, 8, &first);
    // The walk goes from the last registration: third is called first and
    // takes first and second off the list, one of them for another node too.
    third.onLoaded = [&] {
        storage.detachReceiver(&first);
        storage.detachReceiver(&second);
        // A load of the same blob from inside is not served by the delivery
        // under way: it waits for an answer of its own.
        storage.loadByNode(51, 4, &third);
    };
    env.seam.complete(env.seam.pending(), buffer("cfg"));
    CHECK(third.calls.size() == 1);
    CHECK(first.calls.empty());
    CHECK(second.calls.empty());
    CHECK(first.registrationCount == 0);
    CHECK(second.registrationCount == 0);
    // third's new load waits for an answer of its own.
    CHECK(third.registrationCount == 1);
    CHECK(storage.pendingCount() == 1);
}

TEST_CASE("Text keys have no place on the server; types stay below 112", "[configuration_storage]") {
    SettingsEnv env;
    RecordingReceiver r;
    core::ServerConfigurationStorage storage;
    CHECK_THROWS_WITH(storage.loadByKey(67, adt::LongString("k"), &r),
                      "Ошибка получения конфигурации: не применим строковый ключ конфигурации");
    CHECK_THROWS_WITH(storage.saveByKey(67, adt::LongString("k"), buffer("x")),
                      "Ошибка сохранения конфигурации: не применим строковый ключ конфигурации");
    CHECK_THROWS_WITH(storage.loadByNode(112, 1, &r), Catch::Contains("kConfigurationTypeCount"));
    CHECK(env.seam.submitted == 0);
}

TEST_CASE("The process-wide storage is made at start-up", "[configuration_storage]") {
    SettingsEnv env;
    CHECK_THROWS_WITH(core::configurationStorage()->detachReceiver(nullptr), Catch::Contains("_ptr"));
    LogCapture log;
    core::createConfigurationStorage(false, true);
    CHECK(dynamic_cast<core::ServerConfigurationStorage*>(core::configurationStorage().get()));
    CHECK(log.count("[verbose]configuration initialized") == 1);
    core::createConfigurationStorage(false, false);
    CHECK(log.count("[verbose]configuration initialized") == 1);
}

TEST_CASE("The file backend names files by type and the MD5 of the key", "[configuration_storage][files]") {
    SettingsEnv env;
    TempFolder folder;
    core::FileConfigurationStorage storage(adt::LongString(folder.path.c_str()), adt::LongString());
    const std::string nodeFile = folder.path + "/67/827ccb0eea8a706c4c34a16891f84e7b.conf";
    RecordingReceiver r;

    // A missing file answers at once with an empty blob.
    storage.loadByNode(67, 12345, &r);
    REQUIRE(r.calls.size() == 1);
    CHECK(r.calls[0].nodeId == 12345);
    CHECK(r.calls[0].key.empty());
    CHECK(r.calls[0].data.empty());
    CHECK(r.registrationCount == 0);

    storage.saveByNode(67, 12345, buffer("longer content"));
    CHECK(readFile(nodeFile) == "longer content");
    storage.saveByNode(67, 12345, buffer("short"));
    CHECK(readFile(nodeFile) == "short");
    storage.loadByNode(67, 12345, &r);
    CHECK(r.calls.back().data == "short");
    // Nothing but the blob is left beside it.
    CHECK(folderEntries(folder.path + "/67") == std::vector<std::string>{"827ccb0eea8a706c4c34a16891f84e7b.conf"});
    struct stat st;
    REQUIRE(::stat(nodeFile.c_str(), &st) == 0);
    CHECK((st.st_mode & 077) == 0);

    // Node 0 keys as "0"; text keys by their bytes.
    storage.saveByNode(104, 0, buffer("zero"));
    CHECK(readFile(folder.path + "/104/cfcd208495d565ef66e7dff9f98764da.conf") == "zero");
    storage.saveByKey(5, adt::LongString("abc"), buffer("k"));
    CHECK(readFile(folder.path + "/5/900150983cd24fb0d6963f7d28e17f72.conf") == "k");
    storage.loadByKey(5, adt::LongString("abc"), &r);
    CHECK(r.calls.back().nodeId == 0);
    CHECK(r.calls.back().key == "abc");
    CHECK(r.calls.back().data == "k");
}

TEST_CASE("A failed save leaves the old file whole", "[configuration_storage][files]") {
    SettingsEnv env;
    TempFolder folder;
    core::FileConfigurationStorage storage(adt::LongString(folder.path.c_str()), adt::LongString());
    const std::string file = folder.path + "/67/827ccb0eea8a706c4c34a16891f84e7b.conf";
    storage.saveByNode(67, 12345, buffer("old bytes"));
    SECTION("a write cut short by the file size limit throws and removes its temporary file") {
        std::string big(4096, 'n');
        {
            FileSizeLimit limit(100);
            CHECK_THROWS_AS(storage.saveByNode(67, 12345, buffer(big)), adt::IOException);
        }
        CHECK(readFile(file) == "old bytes");
        CHECK(folderEntries(folder.path + "/67").size() == 1);
    }
    SECTION("a type folder that is no folder skips the save quietly") {
        writeFile(folder.path + "/68", "a file");
        CHECK_NOTHROW(storage.saveByNode(68, 12345, buffer("new")));
        CHECK(readFile(folder.path + "/68") == "a file");
        RecordingReceiver r;
        storage.loadByNode(68, 12345, &r);
        CHECK(r.calls.back().data.empty());
    }
}

TEST_CASE("File paths are not held to 260 characters", "[configuration_storage][files]") {
    SettingsEnv env;
    TempFolder folder;
    std::string base = folder.path;
    while (base.size() < 300) base += "/configurations-folder";
    // The storage makes its base folder, not the parents of it.
    for (size_t at = folder.path.size() + 1; at < base.size(); ++at) {
        if (base[at] == '/') ::mkdir(base.substr(0, at).c_str(), 0700);
    }
    core::FileConfigurationStorage storage(adt::LongString(base.c_str()), adt::LongString());
    storage.saveByNode(67, 1, buffer("deep"));
    RecordingReceiver r;
    storage.loadByNode(67, 1, &r);
    CHECK(r.calls.back().data == "deep");

    SECTION("a path beyond PATH_MAX is logged and answers empty") {
        std::string huge = folder.path;
        while (huge.size() < 5000) huge += "/x";
        core::FileConfigurationStorage far(adt::LongString(huge.c_str()), adt::LongString());
        LogCapture log;
        far.saveByNode(67, 1, buffer("lost"));
        far.loadByNode(67, 1, &r);
        CHECK(r.calls.back().data.empty());
        CHECK(log.count("Слишком длинный путь к файлу конфигурации") == 2);
    }
}

TEST_CASE("The file backend falls back to the private temporary folder", "[configuration_storage][files]") {
    SettingsEnv env;
    TempFolder folder;
    // A configuration home that is a file: the configurations folder cannot
    // be made there.
    writeFile(folder.path + "/not-a-folder", "x");
    EnvVar config("XDG_CONFIG_HOME", folder.path + "/not-a-folder");
    ::mkdir((folder.path + "/tmp").c_str(), 0700);
    EnvVar tmp("TMPDIR", folder.path + "/tmp");
    tools::resetAppFoldersForTesting();
    core::FileConfigurationStorage storage;
    tools::resetAppFoldersForTesting();
    const std::string fallback =
        folder.path + "/tmp/orvo-re-" + std::to_string(::getuid()) + "/orvo-re-config/configurations";
    CHECK(std::string(storage.fallbackFolder().c_str()) == fallback);
    // Loads and saves both use it, so what is saved is found again.
    storage.saveByNode(109, 7, buffer("app"));
    RecordingReceiver r;
    storage.loadByNode(109, 7, &r);
    CHECK(r.calls.back().data == "app");
    CHECK(readFile(fallback + "/109/8f14e45fceea167a5a36dedd4bea2543.conf") == "app");
}
