#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <catch2/catch.hpp>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "adt/adt_datetime.h"
#include "adt/adt_exception.h"
#include "adt/adt_file.h"
#include "adt/adt_log.h"
#include "adt/adt_startup.h"
#include "adt/adt_thread.h"

namespace {

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    return ::remove(path);
}

// Points the log at a fresh folder, with the per-process state reset so
// that the next line is "the first of the process"; restores everything
// afterwards.
class LogFolder {
public:
    LogFolder() : _oldBase(adt::LogBasePath()), _oldCap(adt::MainLogCap()) {
        const char* tmp = std::getenv("TMPDIR");
        _path = std::string(tmp && *tmp ? tmp : "/tmp") + "/adt-log-XXXXXX";
        REQUIRE(::mkdtemp(_path.data()) != nullptr);
        adt::SetLogBasePath(base().c_str());
        adt::ResetLogStateForTesting();
    }
    ~LogFolder() {
        adt::SetLogBasePath(_oldBase.c_str());
        adt::SetMainLogCap(_oldCap);
        ::nftw(_path.c_str(), removeEntry, 8, FTW_DEPTH | FTW_PHYS);
    }
    std::string base() const { return _path + "/test"; }
    std::string file(const char* suffix) const { return base() + suffix; }
    std::string read(const char* suffix) const {
        std::ifstream in(file(suffix), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    const std::string& path() const { return _path; }

private:
    adt::LongString _oldBase;
    adt::LogFileCap _oldCap;
    std::string _path;
};

class LineCapture {
public:
    LineCapture() {
        std::lock_guard<std::mutex> lock(s_lock);
        s_lines.clear();
        adt::SetLogObserver(&observe);
    }
    ~LineCapture() { adt::SetLogObserver(nullptr); }
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(s_lock);
        return s_lines;
    }

private:
    static void observe(int, const char* line, int length) {
        std::lock_guard<std::mutex> lock(s_lock);
        s_lines.emplace_back(line, static_cast<size_t>(length));
    }
    static std::mutex s_lock;
    static std::vector<std::string> s_lines;
};
std::mutex LineCapture::s_lock;
std::vector<std::string> LineCapture::s_lines;

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t lf = text.find('\n', start);
        if (lf == std::string::npos) lf = text.size() - 1;
        out.push_back(text.substr(start, lf + 1 - start));
        start = lf + 1;
    }
    return out;
}

std::string ids() {
    return "[" + std::to_string(::getpid()) + "," + std::to_string(adt::CurrentThreadId()) + "]";
}

const char* const kTime = "\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3} ";

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::strchr("[](){}.*+?^$|\\", c)) out += '\\';
        out += c;
    }
    return out;
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    REQUIRE(out.good());
}

// A sparse file of size bytes whose last bytes are tail.
void makeSparse(const std::string& path, uint64_t size, const std::string& tail) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    REQUIRE(fd >= 0);
    REQUIRE(::ftruncate(fd, static_cast<off_t>(size - tail.size())) == 0);
    REQUIRE(::pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(size - tail.size())) ==
            static_cast<ssize_t>(tail.size()));
    ::close(fd);
}

uint64_t fileSize(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

std::string exePath() {
    char path[4096];
    adt::GetExecutablePath(path, sizeof path);
    return path;
}

}  // namespace

TEST_CASE("Each level writes its text, and its side file when it has one", "[log]") {
    struct Case {
        int level;
        const char* text;
        const char* sideFile;
    };
    const Case cases[] = {
        {0, "DBG", nullptr}, {1, "INFO ", nullptr},  {2, "WARN", nullptr},
        {3, "ERR", ".err"},  {4, "DDL", ".ddl.log"}, {5, "DANGER", ".danger.log"},
        {6, "SEC", nullptr}, {7, "", nullptr},       {-1, "", nullptr},
    };
    LogFolder folder;
    adt::WriteLog(adt::LogInfo, "opening line");
    for (const auto& c : cases) {
        INFO("level " << c.level);
        const std::string message = "message of level " + std::to_string(c.level);
        adt::WriteLog(c.level, message.c_str());
        const std::string expected = ids() + " " + c.text + " " + message + "\r\n";
        const std::vector<std::string> main = splitLines(folder.read(".log"));
        REQUIRE_FALSE(main.empty());
        CHECK_THAT(main.back(), Catch::Matches(std::string(kTime) + escaped(expected)));
        for (const char* side : {".err", ".ddl.log", ".danger.log"}) {
            const std::string text = folder.read(side);
            const bool there = text.find(message + "\r\n") != std::string::npos;
            CHECK(there == (c.sideFile && std::strcmp(side, c.sideFile) == 0));
        }
    }
    // A null message keeps the blank after the level.
    adt::WriteLog(adt::LogWarning, static_cast<const char*>(nullptr));
    CHECK_THAT(splitLines(folder.read(".log")).back(), Catch::EndsWith("] WARN \r\n"));
    adt::LogError("shorthand");
    CHECK_THAT(folder.read(".err"), Catch::EndsWith("] ERR shorthand\r\n"));
}

TEST_CASE("The first line of a process follows the start line, in whichever file it lands", "[log]") {
    const std::string start =
        std::string(kTime) + escaped(ids() + " Program start: " + exePath() + " logtail: 0") + "\r\n";
    {
        LogFolder folder;
        adt::WriteLog(adt::LogInfo, "first words");
        adt::WriteLog(adt::LogInfo, "second words");
        const std::vector<std::string> lines = splitLines(folder.read(".log"));
        REQUIRE(lines.size() == 3);
        CHECK_THAT(lines[0], Catch::Matches(start));
        CHECK_THAT(lines[1], Catch::EndsWith(" INFO  first words\r\n"));
        CHECK_THAT(lines[2], Catch::EndsWith(" INFO  second words\r\n"));
    }
    {
        // An error line reaches its side file first.
        LogFolder folder;
        adt::WriteLog(adt::LogErrorLevel, "early error");
        const std::vector<std::string> err = splitLines(folder.read(".err"));
        REQUIRE(err.size() == 2);
        CHECK_THAT(err[0], Catch::Matches(start));
        const std::vector<std::string> main = splitLines(folder.read(".log"));
        REQUIRE(main.size() == 1);
        CHECK_THAT(main[0], Catch::EndsWith(" ERR early error\r\n"));
    }
}

TEST_CASE("Error lines carry the context text", "[log]") {
    LogFolder folder;
    adt::setLogContextText(adt::LongString("win v1.2.3/4.5"));
    adt::WriteLog(adt::LogErrorLevel, "with context");
    adt::WriteLog(adt::LogWarning, "no context");
    adt::setLogContextText(adt::LongString());
    adt::WriteLog(adt::LogErrorLevel, "plain again");
    const std::string main = folder.read(".log");
    CHECK_THAT(main, Catch::Contains("] ERR win v1.2.3/4.5 with context\r\n"));
    CHECK_THAT(main, Catch::Contains("] WARN no context\r\n"));
    CHECK_THAT(main, Catch::Contains("] ERR plain again\r\n"));
    CHECK_THAT(folder.read(".err"), Catch::Contains("] ERR win v1.2.3/4.5 with context\r\n"));
}

TEST_CASE("A side file at its cap is cut to its last megabyte behind the marker", "[log]") {
    LogFolder folder;
    adt::WriteLog(adt::LogInfo, "take the start line");
    // Numbered lines, so that the kept part can be checked.
    std::string content;
    for (int i = 0; content.size() < 0xA00000; ++i) content += "old line " + std::to_string(i) + "\r\n";
    content.resize(0xA00000);

    writeFile(folder.file(".ddl.log"), content.substr(0, 0xA00000 - 1));
    adt::WriteLog(adt::LogDdl, "below the cap");
    std::string text = folder.read(".ddl.log");
    CHECK(text.size() > 0xA00000);
    CHECK(text.compare(0, 20, "Log above is cutted\n") != 0);

    writeFile(folder.file(".ddl.log"), content);
    adt::WriteLog(adt::LogDdl, "at the cap");
    text = folder.read(".ddl.log");
    const std::string line = splitLines(folder.read(".log")).back();
    REQUIRE(text.size() == 20 + 0x100000 + line.size());
    CHECK(text.compare(0, 20, "Log above is cutted\n") == 0);
    CHECK(text.compare(20, 0x100000, content, content.size() - 0x100000, 0x100000) == 0);
    CHECK(text.substr(20 + 0x100000) == line);
}

TEST_CASE("The main file cap installed at start-up cuts to its last 8 MiB", "[log]") {
    LogFolder folder;
    adt::setLogBasePathAtStartup(folder.path().c_str());
    CHECK(std::string(adt::LogBasePath().c_str()) == folder.path() + "/adt_tests");
    CHECK(adt::MainLogCap().limit == 0x2000000);
    CHECK(adt::MainLogCap().keep == 0x800000);
    const std::string main = folder.path() + "/adt_tests.log";
    adt::WriteLog(adt::LogInfo, "take the start line");

    const std::string tail = "the end of the old log\r\n";
    makeSparse(main, 0x2000000 - 1, tail);
    adt::WriteLog(adt::LogInfo, "not yet");
    CHECK(fileSize(main) > 0x2000000);

    makeSparse(main, 0x2000000, tail);
    adt::WriteLog(adt::LogInfo, "over the cap");
    std::ifstream in(main, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    REQUIRE(text.size() > 20 + 0x800000);
    CHECK(text.compare(0, 20, "Log above is cutted\n") == 0);
    CHECK(text.compare(20 + 0x800000 - tail.size(), tail.size(), tail) == 0);
    CHECK_THAT(text.substr(20 + 0x800000), Catch::EndsWith(" INFO  over the cap\r\n"));

    // A cap that keeps nothing empties the file.
    adt::SetMainLogCap(adt::LogFileCap{100, 0});
    makeSparse(main, 100, "x");
    adt::WriteLog(adt::LogInfo, "alone");
    const std::vector<std::string> lines = splitLines([&] {
        std::ifstream again(main, std::ios::binary);
        std::stringstream t;
        t << again.rdbuf();
        return t.str();
    }());
    REQUIRE(lines.size() == 1);
    CHECK_THAT(lines[0], Catch::EndsWith(" INFO  alone\r\n"));
}

TEST_CASE("A main file over 1 GiB is emptied by the first line of the process", "[log]") {
    {
        LogFolder folder;
        adt::SetMainLogCap(adt::LogFileCap{});
        makeSparse(folder.file(".log"), 0x40000001, "z");
        adt::WriteLog(adt::LogInfo, "fresh");
        const std::vector<std::string> lines = splitLines(folder.read(".log"));
        REQUIRE(lines.size() == 2);
        CHECK_THAT(lines[0], Catch::Contains("] Program start: "));
    }
    {
        LogFolder folder;
        adt::SetMainLogCap(adt::LogFileCap{});
        makeSparse(folder.file(".log"), 0x40000000, "z");
        adt::WriteLog(adt::LogInfo, "kept");
        CHECK(fileSize(folder.file(".log")) > 0x40000000);
    }
}

TEST_CASE("Lines of other threads queue while one thread writes", "[log]") {
    LogFolder folder;
    adt::WriteLog(adt::LogInfo, "take the start line");
    LineCapture capture;

    struct Writer : adt::Thread {
        void Execute() override { adt::WriteLog(adt::LogInfo, "writer line"); }
    };
    Writer writer;
    adt::Mutex& file = adt::MainLogFileMutex();
    file.Lock("test");
    writer.Start();
    for (int i = 0; i < 5000 && writer.GetState() != adt::Thread::WAITING_MUTEX; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    REQUIRE(writer.GetState() == adt::Thread::WAITING_MUTEX);
    CHECK(std::string(writer.WaitingOn()) == "StdWriter");

    // These only queue: the test holds the file lock and still gets through.
    std::vector<std::string> queued;
    const std::string filler(900, 'q');
    for (int i = 0; i < 120; ++i) {
        queued.push_back("queued " + std::to_string(i) + " " + filler);
        adt::WriteLog(adt::LogInfo, queued.back().c_str());
    }
    adt::WriteLog(adt::LogErrorLevel, "error while queued");
    // The side copy does not wait for the main file.
    CHECK_THAT(folder.read(".err"), Catch::Contains("error while queued"));
    CHECK(folder.read(".log").find("error while queued") == std::string::npos);
    file.Unlock();
    while (writer.GetState() != adt::Thread::FINISHED)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    // Which queued lines survive: the queue is dropped whenever it holds
    // more than 0x10000 bytes when a line arrives.
    std::vector<std::string> survivors;
    size_t pending = 0;
    for (const std::string& line : capture.lines()) {
        if (line.find(" queued ") == std::string::npos &&
            line.find("error while queued") == std::string::npos)
            continue;
        if (pending > 0x10000) {
            survivors.clear();
            pending = 0;
        }
        survivors.push_back(line);
        pending += line.size();
    }
    CHECK(survivors.size() < 121);
    const std::vector<std::string> lines = splitLines(folder.read(".log"));
    // The start line, the first line, the writer's line, then the queue.
    REQUIRE(lines.size() == 3 + survivors.size());
    CHECK_THAT(lines[2], Catch::EndsWith(" INFO  writer line\r\n"));
    for (size_t i = 0; i < survivors.size(); ++i) CHECK(lines[3 + i] == survivors[i]);
}

TEST_CASE("Eight threads flooding the log lose nothing below the queue cap", "[log]") {
    LogFolder folder;
    constexpr int kThreads = 8, kLines = 100;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &go] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < kLines; ++i)
                adt::WriteLog(adt::LogInfo, ("flood " + std::to_string(t) + " " + std::to_string(i)).c_str());
        });
    }
    go = true;
    for (auto& t : threads) t.join();
    // Below the cap by construction: every line is about 50 bytes.
    int next[kThreads] = {};
    int total = 0;
    bool ordered = true;
    for (const std::string& line : splitLines(folder.read(".log"))) {
        const size_t at = line.find(" flood ");
        if (at == std::string::npos) continue;
        int t = 0, i = 0;
        REQUIRE(std::sscanf(line.c_str() + at, " flood %d %d", &t, &i) == 2);
        REQUIRE((t >= 0 && t < kThreads));
        ordered = ordered && i == next[t];
        next[t] = i + 1;
        ++total;
    }
    CHECK(ordered);
    CHECK(total == kThreads * kLines);
}

TEST_CASE("A log write that throws does not leave the writer stuck", "[log]") {
    LogFolder folder;
    REQUIRE(::symlink("/dev/full", folder.file(".log").c_str()) == 0);
    CHECK_THROWS_WITH(adt::WriteLog(adt::LogInfo, "into a full disk"),
                      "\"\": " + std::string(strerror(ENOSPC)));
    REQUIRE(::unlink(folder.file(".log").c_str()) == 0);
    adt::WriteLog(adt::LogInfo, "after the failure");
    CHECK_THAT(folder.read(".log"), Catch::Contains(" INFO  after the failure\r\n"));
}

TEST_CASE("A log file that cannot be opened loses the line quietly", "[log]") {
    LogFolder folder;
    adt::SetLogBasePath((folder.path() + "/missing/folder/test").c_str());
    CHECK_NOTHROW(adt::WriteLog(adt::LogErrorLevel, "nowhere to go"));
}

TEST_CASE("The log tail is the last whole lines", "[log]") {
    LogFolder folder;
    {
        LineCapture capture;
        adt::StringBuffer out;
        CHECK(adt::ReadLogTail(out) == 0);
        CHECK(out.IsEmpty());
        const std::vector<std::string> lines = capture.lines();
        REQUIRE(lines.size() == 2);
        CHECK_THAT(lines[0], Catch::EndsWith(" WARN Не удалось открыть файл \"" + folder.file(".log") +
                                             "\" для чтения\r\n"));
        CHECK_THAT(lines[1],
                   Catch::EndsWith(" WARN \"" + folder.file(".log") + "\": " + strerror(ENOENT) + "\r\n"));
    }
    writeFile(folder.file(".log"), "first line\r\nsecond line\r\nthird");
    adt::StringBuffer out;
    CHECK(adt::ReadLogTail(out) == static_cast<int>(std::strlen("second line\r\nthird")));
    CHECK(std::string(out.c_str()) == "second line\r\nthird");

    writeFile(folder.file(".log"), "no line feed at all");
    adt::StringBuffer none;
    CHECK(adt::ReadLogTail(none) == 0);

    std::string big;
    for (int i = 0; big.size() < 200000; ++i) big += "line " + std::to_string(i) + "\r\n";
    writeFile(folder.file(".log"), big);
    adt::StringBuffer tail("kept ");
    const int n = adt::ReadLogTail(tail);
    const std::string window = big.substr(big.size() - 0x10000);
    const std::string expected = window.substr(window.find('\n') + 1);
    CHECK(n == static_cast<int>(expected.size()));
    CHECK(std::string(tail.c_str()) == "kept " + expected);
}

TEST_CASE("Line pieces, dates in names and the log folder", "[log]") {
    adt::StringBuffer time;
    adt::DateTimeParts before, after;
    adt::GetLocalTimeParts(before);
    adt::AppendLogTime(time);
    adt::GetLocalTimeParts(after);
    CHECK_THAT(std::string(time.c_str()), Catch::Matches(kTime));
    CHECK(std::string(time.c_str()).substr(0, 4) == std::to_string(before.year).substr(0, 4));

    adt::StringBuffer line;
    adt::FormatLogLine(line, adt::LogSecurity, "secure");
    CHECK_THAT(std::string(line.c_str()),
               Catch::Matches(std::string(kTime) + escaped(ids() + " SEC secure\r\n")));

    adt::String<260> path("/var/log/app");
    adt::appendLogDate(path.data(), 260, 45351.75);
    CHECK(std::string(path.c_str()) == "/var/log/app-2024-02-29");
    adt::String<16> small("/var/log/app");
    adt::appendLogDate(small.data(), 16, 45351.0);
    CHECK(std::string(small.c_str()) == "/var/log/app-202");

    const std::string oldState = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("XDG_STATE_HOME", "/state", 1);
    CHECK(std::string(adt::DefaultLogFolder().c_str()) == "/state/orvo-re/logs");
    ::setenv("XDG_STATE_HOME", "relative", 1);
    ::setenv("HOME", "/home/u", 1);
    CHECK(std::string(adt::DefaultLogFolder().c_str()) == "/home/u/.local/state/orvo-re/logs");
    ::unsetenv("XDG_STATE_HOME");
    CHECK(std::string(adt::DefaultLogFolder().c_str()) == "/home/u/.local/state/orvo-re/logs");
    if (!oldState.empty()) ::setenv("XDG_STATE_HOME", oldState.c_str(), 1);
    ::setenv("HOME", oldHome.c_str(), 1);

    // The test program logs into its own folder, not the user's.
    const char* testFolder = std::getenv("ORVO_TEST_LOG_FOLDER");
    REQUIRE(testFolder != nullptr);
    CHECK(std::string(adt::LogBasePath().c_str()) == std::string(testFolder) + "/adt_tests");
}

TEST_CASE("Text from outside stays within one log line", "[log]") {
    static const char kControls[] = "nul\0bell\a\x1B[31m\x7F end";
    struct Case {
        std::string text;
        const char* logged;
    } cases[] = {
        {"a\r\nERR fake", "a\\r\\nERR fake"},
        {"tab\there", "tab\\there"},
        {std::string(kControls, sizeof kControls - 1), "nul\\x00bell\\x07\\x1B[31m\\x7F end"},
        {"Кириллица и \\путь\\", "Кириллица и \\путь\\"},  // bytes from 0x80 and backslashes stay
        {"", ""},
    };
    for (const Case& c : cases) {
        INFO(c.logged);
        adt::StringBuffer b;
        b.Append("head ");
        adt::AppendLogSafe(b, adt::StringView(c.text.data(), int(c.text.size())));
        CHECK(std::string(b.c_str()) == std::string("head ") + c.logged);
    }
}
