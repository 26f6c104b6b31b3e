// The per-user folders and the small file helpers.
#include <catch2/catch.hpp>

#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "adt/adt_exception.h"
#include "core/file_utils.h"

namespace {

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    return ::remove(path);
}

// A private sandbox with its own XDG folders and TMPDIR; restores the
// environment and forgets the computed folders when it goes.
class Sandbox {
public:
    Sandbox() {
        char pattern[] = "/tmp/orvo_folders_XXXXXX";
        REQUIRE(mkdtemp(pattern));
        root = pattern;
        save("XDG_CONFIG_HOME", _config);
        save("XDG_CACHE_HOME", _cache);
        save("TMPDIR", _tmp);
        save("HOME", _home);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
        setenv("TMPDIR", (root + "/tmp").c_str(), 1);
        setenv("HOME", (root + "/home").c_str(), 1);
        ::mkdir((root + "/tmp").c_str(), 0755);
        tools::resetAppFoldersForTesting();
    }
    ~Sandbox() {
        restore("XDG_CONFIG_HOME", _config);
        restore("XDG_CACHE_HOME", _cache);
        restore("TMPDIR", _tmp);
        restore("HOME", _home);
        tools::resetAppFoldersForTesting();
        nftw(root.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    std::string userTemp() const { return root + "/tmp/orvo-re-" + std::to_string(getuid()); }

    std::string root;

private:
    struct Saved {
        bool set = false;
        std::string value;
    };
    static void save(const char* name, Saved& s) {
        const char* v = getenv(name);
        s.set = v != nullptr;
        if (v) s.value = v;
    }
    static void restore(const char* name, const Saved& s) {
        if (s.set)
            setenv(name, s.value.c_str(), 1);
        else
            unsetenv(name);
    }
    Saved _config, _cache, _tmp, _home;
};

bool isDir(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string folder(tools::FolderHint hint, bool* existsOut = nullptr) {
    adt::LongString path;
    bool exists = false;
    tools::getAppFolder(path, hint, exists);
    if (existsOut) *existsOut = exists;
    return path.c_str();
}

}  // namespace

TEST_CASE("folders map to the XDG folders and are created", "[core][folders]") {
    Sandbox box;
    tools::setAppFolderProfile("test");
    struct Case {
        tools::FolderHint hint;
        std::string expected;
    } cases[] = {
        {tools::FolderReport, box.root + "/cache/orvo-re/report"},
        {tools::FolderBlobs, box.root + "/cache/orvo-re/blobs"},
        {tools::FolderConfigurations, box.root + "/config/orvo-re/configurations"},
        {tools::FolderNodeContent, box.root + "/cache/orvo-re/node-content"},
        {tools::FolderEmailTemp, box.userTemp() + "/orvo-re-cache/email-temp"},
        {tools::FolderConsoleConfigurations, box.root + "/config/amconsole/configurations"},
        {tools::FolderSchemes, box.root + "/cache/orvo-re/schemes"},
        {tools::FolderLocalConf, box.root + "/config/orvo-re/local-conf/test"},
    };
    for (const Case& c : cases) {
        bool exists = false;
        CHECK(folder(c.hint, &exists) == c.expected);
        CHECK(exists);
        CHECK(isDir(c.expected));
    }
    struct stat st;
    REQUIRE(::stat(box.userTemp().c_str(), &st) == 0);
    CHECK((st.st_mode & 0777) == 0700);
    REQUIRE(::stat((box.root + "/config/orvo-re").c_str(), &st) == 0);
    CHECK((st.st_mode & 077) == 0);

    CHECK(std::string(tools::folderTypeName(tools::FolderBlobs).name) == "blobs");
    CHECK(std::string(tools::folderTypeName(tools::FolderLocalConf).suffix) == "-config");
    CHECK_THROWS_AS(tools::folderTypeName(static_cast<tools::FolderHint>(8)), adt::Exception);
}

TEST_CASE("a folder is computed once; the second call does not look at the disk", "[core][folders]") {
    Sandbox box;
    std::string first = folder(tools::FolderReport);
    REQUIRE(isDir(first));
    ::rmdir(first.c_str());
    bool exists = false;
    CHECK(folder(tools::FolderReport, &exists) == first);
    CHECK(exists);
    CHECK_FALSE(isDir(first));
}

TEST_CASE("without a home folder the private temporary folder is used", "[core][folders]") {
    Sandbox box;
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_CACHE_HOME");
    unsetenv("HOME");
    CHECK(folder(tools::FolderConfigurations) == box.userTemp() + "/orvo-re-config/configurations");
    CHECK(folder(tools::FolderConsoleConfigurations) == box.userTemp() + "/amconsole-config/configurations");
    CHECK(folder(tools::FolderReport) == box.userTemp() + "/orvo-re-cache/report");
    // HOME alone gives the XDG defaults.
    tools::resetAppFoldersForTesting();
    setenv("HOME", (box.root + "/home").c_str(), 1);
    CHECK(folder(tools::FolderConfigurations) == box.root + "/home/.config/orvo-re/configurations");
    CHECK(folder(tools::FolderSchemes) == box.root + "/home/.cache/orvo-re/schemes");
}

TEST_CASE("a temporary folder that is not ours, or a profile that is a path, is refused", "[core][folders]") {
    Sandbox box;
    SECTION("a link in place of the private folder") {
        ::mkdir((box.root + "/elsewhere").c_str(), 0700);
        REQUIRE(::symlink((box.root + "/elsewhere").c_str(), box.userTemp().c_str()) == 0);
        bool exists = true;
        CHECK(folder(tools::FolderEmailTemp, &exists).empty());
        CHECK_FALSE(exists);
    }
    SECTION("a profile naming another folder") {
        tools::setAppFolderProfile("../../escape");
        bool exists = true;
        CHECK(folder(tools::FolderLocalConf, &exists).empty());
        CHECK_FALSE(exists);
        CHECK_FALSE(isDir(box.root + "/config/escape"));
    }
    SECTION("a private folder left open to others is closed") {
        ::mkdir(box.userTemp().c_str(), 0777);
        ::chmod(box.userTemp().c_str(), 0777);
        CHECK_FALSE(folder(tools::FolderEmailTemp).empty());
        struct stat st;
        REQUIRE(::stat(box.userTemp().c_str(), &st) == 0);
        CHECK((st.st_mode & 0777) == 0700);
    }
}

TEST_CASE("replaceFile, isPlainFile and the certificate folder", "[core][folders]") {
    Sandbox box;
    std::string file = box.root + "/data.bin";
    adt::MemoryBuffer bytes;
    bytes.Assign("first content", 13);
    tools::replaceFile(file.c_str(), bytes);
    bytes.Assign("new", 3);
    tools::replaceFile(file.c_str(), bytes);
    std::ifstream in(file, std::ios::binary);
    CHECK(std::string(std::istreambuf_iterator<char>(in), {}) == "new");

    CHECK(tools::isPlainFile(file.c_str()));
    CHECK_FALSE(tools::isPlainFile(box.root.c_str()));
    CHECK_FALSE(tools::isPlainFile((box.root + "/missing").c_str()));
    CHECK_THROWS_AS(tools::replaceFile((box.root + "/no/such/dir/file").c_str(), bytes), adt::Exception);

    std::string program = box.root + "/program";
    ::mkdir(program.c_str(), 0700);
    CHECK_FALSE(tools::hasCertificatesIn(program.c_str()));
    ::mkdir((program + "/cert").c_str(), 0700);
    ::mkdir((program + "/cert/sub").c_str(), 0700);
    CHECK_FALSE(tools::hasCertificatesIn(program.c_str()));
    std::ofstream((program + "/cert/root.pem")) << "x";
    CHECK(tools::hasCertificatesIn(program.c_str()));
    CHECK(tools::hasCertificatesIn((program + "/").c_str()));
}
