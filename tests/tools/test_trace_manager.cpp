// The local file cache: where files land and under which keys, views made
// read-only or locked in turn, files in use left alone, and the traces
// that report an external program letting a file go and changing it.
#include <catch2/catch.hpp>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "adt/adt_memorybuffer.h"
#include "log_capture.h"
#include "platform/child_process.h"
#include "platform/file_use.h"
#include "trace_sandbox.h"
#include "test_helpers.h"

namespace {

using tools::TraceManager;

adt::MemoryBuffer bytes(const std::string& s) {
    adt::MemoryBuffer b;
    b.Assign(s.data(), static_cast<uint32_t>(s.size()));
    return b;
}

struct Save {
    std::string key;
    TraceManager::SaveResult result;
};

Save save(const std::string& content, const char* name, const char* extension, bool readOnly, const char* f1 = "",
          const char* f2 = "", const char* f3 = "", const char* verb = "", bool lock = false) {
    Save s;
    s.key = str(TraceManager::instance().saveAndOpen(bytes(content), name, extension, readOnly, f1, f2, f3, verb, lock,
                                                     s.result));
    return s;
}

// The injected millisecond clock of the settling rule.
uint64_t g_ticks = 0;
uint64_t ticks() {
    return g_ticks;
}

// A child that holds the file open until it is terminated.
struct Holder {
    explicit Holder(const std::string& path) : script("exec 3<\"$1\"; echo ready; exec sleep 60") {
        char* argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), script.data(),
                        const_cast<char*>("sh"), const_cast<char*>(path.c_str()), nullptr};
        platform::SpawnOptions o;
        o.program = "/bin/sh";
        o.argv = argv;
        o.capture = true;
        REQUIRE(child.start(o) == 0);
        pollfd p{child.outputPipe(), POLLIN, 0};
        REQUIRE(::poll(&p, 1, 10000) == 1);
        REQUIRE(child.isRunning());
    }
    void release() {
        child.terminate();
        pollfd p{child.pidfd(), POLLIN, 0};
        REQUIRE(::poll(&p, 1, 10000) == 1);
        CHECK_FALSE(child.isRunning());
    }
    std::string script;
    platform::ChildProcess child;
};

}  // namespace

TEST_CASE("Editable files get traces with keys 1, 2; views go to ro, read-only, without a key", "[tools][trace]") {
    TraceSandbox s;
    Save first = save("%PDF-1", "report", "pdf", false, "12", "345", "");
    CHECK(first.key == "1");
    const std::string path = s.cache() + "/12/345/report.pdf";
    CHECK(str(first.result.fullPath) == path);
    CHECK(first.result.errorText.IsEmpty());
    CHECK(sandbox::readText(path) == "%PDF-1");
    CHECK(s.opened() == path);
    REQUIRE(TraceManager::instance().find("1"));
    CHECK(str(TraceManager::instance().find("1")->path()) == path);

    Save second = save("%PDF-2", "report", "pdf", false, "12", "345", "");
    CHECK(second.key == "2");
    CHECK(sandbox::readText(path) == "%PDF-2");
    s.opened();

    Save view = save("%PDF-3", "report", "pdf", true, "12", "345", "");
    CHECK(view.key.empty());
    const std::string viewPath = s.cache() + "/12/345/ro/report.pdf";
    CHECK(str(view.result.fullPath) == viewPath);
    CHECK(sandbox::modeOf(viewPath) == 0400);
    CHECK(s.opened() == viewPath);
    // A second view of the name replaces the read-only first one.
    save("%PDF-4", "report", "pdf", true, "12", "345", "");
    CHECK(sandbox::readText(viewPath) == "%PDF-4");
    CHECK(s.opened() == viewPath);
    // The cache is private to the user.
    CHECK(sandbox::modeOf(s.cache()) == 0700);
}

TEST_CASE("Names and extensions are plain file names in the cache", "[tools][trace]") {
    TraceSandbox s;
    struct Case {
        const char* name;
        const char* extension;
        const char* folder;
        const char* relative;  // to the cache folder
    } cases[] = {
        {"letter.docx", "docx", "", "ro/letter.docx"},
        {"data", "", "", "ro/data.blob"},
        {"", "txt", "", "ro/temp.txt"},
        {"", ".csv", "", "ro/temp.csv"},
        {"sub\\report.pdf", "pdf", "", "ro/report.pdf"},
        {"../x", "pdf", "", "ro/x.pdf"},
        {"..", "../..", "", "ro/temp.blob"},
        {"a/b/../../отчёт", "pdf", "", "ro/отчёт.pdf"},
        {"y", "pdf", "../../../etc", "etc/ro/y.pdf"},
        {"z", "pdf", "..", "ro/z.pdf"},
    };
    for (const Case& c : cases) {
        INFO(c.name << " / " << c.extension << " / " << c.folder);
        Save r = save("x", c.name, c.extension, true, c.folder, "", "", TraceManager::kMailVerb);
        CHECK(str(r.result.fullPath) == s.cache() + "/" + c.relative);
        CHECK(sandbox::exists(str(r.result.fullPath)));
    }
    // Long names are cut on a character boundary to fit with the extension.
    std::string longName;
    for (int i = 0; i < 200; ++i) longName += "ж";
    Save r = save("x", longName.c_str(), "docx", true, "", "", "", TraceManager::kMailVerb);
    std::string file = str(r.result.fullPath).substr(str(r.result.fullPath).rfind('/') + 1);
    CHECK(file.size() <= 255);
    CHECK(file.substr(file.size() - 5) == ".docx");
    CHECK(file.substr(0, file.size() - 5).size() % 2 == 0);
    CHECK(sandbox::exists(str(r.result.fullPath)));
}

TEST_CASE("Locked views use the four slots in turn", "[tools][trace]") {
    TraceSandbox s;
    auto& m = TraceManager::instance();
    LogCapture log;
    std::string paths[5];
    for (int i = 0; i < 5; ++i) {
        Save r = save("view", ("v" + std::to_string(i)).c_str(), "txt", true, "", "", "", "", true);
        CHECK(r.key.empty());
        CHECK(r.result.errorText.IsEmpty());
        paths[i] = str(r.result.fullPath);
        CHECK(s.opened() == paths[i]);
        CHECK(sandbox::modeOf(paths[i]) == 0400);
    }
    CHECK(m.lockSlotOf(paths[0].c_str()) == -1);
    CHECK(m.lockSlotOf(paths[1].c_str()) == 2);
    CHECK(m.lockSlotOf(paths[2].c_str()) == 3);
    CHECK(m.lockSlotOf(paths[3].c_str()) == 0);
    CHECK(m.lockSlotOf(paths[4].c_str()) == 1);
    CHECK(log.count("try lock file \"" + paths[4] + "\"") == 1);
    // The first view's lock is gone; the others still keep writers away.
    CHECK_FALSE(TraceManager::isFileInUse(paths[0].c_str()));
    CHECK(TraceManager::isFileInUse(paths[2].c_str()));
    // Saving a locked view again reuses its slot.
    save("again", "v2", "txt", true, "", "", "", "", true);
    CHECK(sandbox::readText(paths[2]) == "again");
    CHECK(m.lockSlotOf(paths[2].c_str()) == 3);
    s.opened();
}

TEST_CASE("A file another program has open is not rewritten", "[tools][trace]") {
    TraceSandbox s;
    Save first = save("old", "busy", "txt", false);
    const std::string path = str(first.result.fullPath);
    s.opened();
    Holder holder(path);
    Save editable = save("new", "busy", "txt", false);
    CHECK(editable.key == "2");
    CHECK(sandbox::readText(path) == "old");
    CHECK(s.opened() == path);
    // As a view: opened as it is, no key, no rewrite.
    Save oldView = save("old view", "busy", "txt", true);
    const std::string viewPath = s.cache() + "/ro/busy.txt";
    CHECK(str(oldView.result.fullPath) == viewPath);
    s.opened();
    Holder viewHolder(viewPath);
    Save view = save("new", "busy", "txt", true);
    CHECK(view.key.empty());
    CHECK(sandbox::readText(viewPath) == "old view");
    CHECK(s.opened() == viewPath);
    holder.release();
    viewHolder.release();
}

TEST_CASE("A traced file settles for ten seconds after a program lets it go", "[tools][trace]") {
    TraceSandbox s;
    auto& m = TraceManager::instance();
    m.setTickSourceForTesting(ticks);
    g_ticks = 1000000;
    Save r = save("v1", "edit", "txt", false);
    const std::string path = str(r.result.fullPath);
    s.opened();
    bool inUse, changed, settling;
    CHECK_FALSE(m.checkFile("99", inUse, changed, settling));

    Holder editor(path);
    REQUIRE(m.checkFile(r.key.c_str(), inUse, changed, settling));
    CHECK(inUse);
    CHECK_FALSE(changed);
    CHECK_FALSE(settling);
    sandbox::writeText(path, "v2 longer");
    editor.release();

    REQUIRE(m.checkFile(r.key.c_str(), inUse, changed, settling));
    CHECK(inUse);
    CHECK(settling);
    CHECK(changed);
    g_ticks += TraceManager::kSettlingMs - 1;
    REQUIRE(m.checkFile(r.key.c_str(), inUse, changed, settling));
    CHECK(inUse);
    CHECK(settling);
    CHECK_FALSE(changed);
    g_ticks += 1;
    REQUIRE(m.checkFile(r.key.c_str(), inUse, changed, settling));
    CHECK_FALSE(inUse);
    CHECK_FALSE(settling);
    CHECK_FALSE(changed);

    adt::MemoryBuffer content;
    REQUIRE(m.getContentFile(r.key.c_str(), content));
    CHECK(std::string(content.Chars(), content.Size()) == "v2 longer");
    CHECK_FALSE(m.getContentFile("99", content));
}

TEST_CASE("Traced files are read back, opened again and removed", "[tools][trace]") {
    TraceSandbox s;
    auto& m = TraceManager::instance();
    Save r = save("content", "doc", "txt", false);
    const std::string path = str(r.result.fullPath);
    s.opened();
    ::chmod(path.c_str(), 0400);
    m.reopen(r.key.c_str());
    CHECK(sandbox::modeOf(path) & S_IWUSR);
    CHECK(s.opened() == path);
    m.reopen("unknown");

    CHECK(m.remove(r.key.c_str()));
    CHECK_FALSE(sandbox::exists(path));
    CHECK_FALSE(m.find(r.key.c_str()));
    CHECK_FALSE(m.remove(r.key.c_str()));

    Save gone = save("x", "gone", "txt", false);
    s.opened();
    ::unlink(str(gone.result.fullPath).c_str());
    LogCapture log;
    adt::MemoryBuffer content;
    CHECK_FALSE(m.getContentFile(gone.key.c_str(), content));
    CHECK(log.count("TraceManager::getContentFile - не удалось открыть файл для чтения " + str(gone.result.fullPath)) ==
          1);
    CHECK(m.remove(gone.key.c_str()));
    CHECK(log.count("ERR") >= 2);
}

TEST_CASE("Verbs: print without support, other verbs that fail, mailto that only saves", "[tools][trace]") {
    TraceSandbox s;
    Save print = save("x", "a", "pdf", true, "", "", "", "print");
    CHECK(print.result.printNotSupported);
    CHECK(print.result.errorText.IsEmpty());
    Save edit = save("x", "b", "pdf", true, "", "", "", "edit");
    CHECK_FALSE(edit.result.printNotSupported);
    CHECK(str(edit.result.errorText) ==
          "При открытии " + str(edit.result.fullPath) + " с действием edit возникла ошибка - 31");
    Save mail = save("x", "c", "pdf", true, "", "", "", "mailto");
    CHECK(mail.result.errorText.IsEmpty());
    CHECK(sandbox::exists(str(mail.result.fullPath)));
    CHECK(s.opened(300).empty());
}

TEST_CASE("A cache folder that cannot be made gives no key and no message", "[tools][trace]") {
    TraceSandbox s;
    const std::string base = s.dir / ("tmp/orvo-re-" + std::to_string(::getuid()));
    ::mkdir(base.c_str(), 0700);
    sandbox::writeText(base + "/VYR_CACHE", "a file in the folder's place");
    Save r = save("x", "a", "txt", false);
    CHECK(r.key.empty());
    CHECK(r.result.errorText.IsEmpty());
    CHECK(r.result.fullPath.IsEmpty());
}
