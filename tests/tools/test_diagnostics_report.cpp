// The diagnostics report: its items in order with CR LF between them, the
// display section with LF alone, the memory figures read from the kernel's
// texts, and the save that writes the text, opens the folder, and on a
// cancelled dialog does neither.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "adt/adt_log.h"
#include "core/core_files.h"
#include "core/local_clock.h"
#include "core/save_dialog.h"
#include "log_capture.h"
#include "sandbox_util.h"
#include "test_helpers.h"
#include "tools/build_info.h"
#include "tools/diagnostics_report.h"

namespace {

// The labels of the report's main body, in the order it gives them.
const char* const kItemLabels[] = {
    "WorkingDir: ",      "Home: ",          "Platform: linux", "Architecture: x64", "FramePaintRate: 31",
    "FrameRate: 60",     "ViewPort: 800x600", "PixelWidth: 2",  "LC_NUMERIC: ",     "LC_TIME: ",
    "LC_ALL: ",          "ComputerName: host-1", "ComputerUserName: pat", "ComputerIP: 10.0.0.7",
    "ServerName: srv:5001", "AgentName: demo", "AgentVersion: 5.2.3000r7", "AgentPID: ",
    "TrafficOut: 1234 bytes", "TrafficIn: 5678 bytes", "InternalMemoryUsed: ", "PageFaultCount: ",
    "WorkingSetSize: ",  "PeakWorkingSetSize: ", "PagefileUsage: ", "SystemMemoryLoad: ",
    "SystemMemoryPhysicalAvailable: ", "SystemMemoryPhysicalTotal: ", "SystemMemoryPageFileAvailable: ",
    "SystemMemoryPageFile: ", "DemangledType: "};

void testFrame(tools::DiagnosticsFrame& f) {
    f.framePaintRate = 31;
    f.frameRate = 60;
    f.viewportWidth = 800;
    f.viewportHeight = 600;
    f.pixelWidth = 2;
}

void testConnection(tools::DiagnosticsConnection& c) {
    c.computerName = "host-1";
    c.computerUserName = "pat";
    c.computerIP = "10.0.0.7";
    c.serverName = "srv:5001";
    c.agentName = "demo";
    c.agentVersionKnown = true;
    c.agentVersion = core::ClientVersion{5, 2, 3000, 7, "r"};
    c.trafficOut = 1234;
    c.trafficIn = 5678;
}

struct SourcesScope {
    SourcesScope() {
        tools::DiagnosticsSources s;
        s.frame = &testFrame;
        s.connection = &testConnection;
        tools::setDiagnosticsSources(s);
    }
    ~SourcesScope() { tools::setDiagnosticsSources(tools::DiagnosticsSources()); }
};

// The lines of a text split at CR LF.
std::vector<std::string> crlfItems(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
        items.push_back(text.substr(start, at - start));
    items.push_back(text.substr(start));
    return items;
}

class AnsweringSaveDialog : public core::SaveDialog {
public:
    AnsweringSaveDialog() { core::setSaveDialog(this); }
    ~AnsweringSaveDialog() override { core::setSaveDialog(nullptr); }
    core::SaveDialogResult show(const core::SaveDialogRequest& request, adt::LongString& path,
                                adt::LongString&) override {
        ++shown;
        suggestedName = str(request.suggestedName);
        extensions = str(request.extensions);
        for (int i = 0; i < request.descriptionCount; ++i) descriptions.push_back(str(request.descriptions[i]));
        path = adt::LongString(answerPath.c_str());
        return answer;
    }
    core::SaveDialogResult answer = core::SaveDialogOkay;
    std::string answerPath;
    int shown = 0;
    std::string suggestedName;
    std::string extensions;
    std::vector<std::string> descriptions;
};

struct ClockScope {
    explicit ClockScope(const adt::DateTimeParts& parts) { core::setLocalClock(adt::DateTime(parts)); }
    ~ClockScope() { core::clearLocalClock(); }
};

adt::DateTimeParts may6() {
    adt::DateTimeParts p;
    p.year = 2024;
    p.month = 5;
    p.day = 6;
    p.hour = 9;
    p.minute = 30;
    p.second = 15;
    return p;
}

}  // namespace

TEST_CASE("The report gives its items in order, separated by CR LF", "[diagnostics]") {
    SourcesScope sources;
    sandbox::EnvGuard home("HOME", "/home/pat");
    adt::StringBuffer out;
    tools::diagnosticsReport(out);
    const std::string text(out.c_str(), size_t(out.Length()));
    REQUIRE(text.size() > 2);
    CHECK(text.substr(text.size() - 2) == "\r\n");

    const std::vector<std::string> items = crlfItems(text);
    REQUIRE(items.size() > 3);
    const std::string self = std::string("Self: orvo-re v 6.1111r16[") + std::to_string(::getpid()) + "] " +
                             tools::buildCommitId();
    CHECK(items[0] == self);
    CHECK(std::string(tools::buildCommitId()).size() == 40);
    CHECK(items[2] == "Home: /home/pat");
    // Every label once, in order; the display section hangs on the pixel
    // width's item with LF alone.
    size_t next = 1;
    for (const char* label : kItemLabels) {
        CAPTURE(label);
        bool found = false;
        for (; next < items.size() && !found; ++next) found = items[next].rfind(label, 0) == 0;
        CHECK(found);
    }
    const std::string pixelItem = [&] {
        for (const std::string& item : items)
            if (item.rfind("PixelWidth: ", 0) == 0) return item;
        return std::string();
    }();
    CHECK(pixelItem.rfind("PixelWidth: 2\n", 0) == 0);
    CHECK(text.find("Printer ") == std::string::npos);
    CHECK(text.find("DemangledType: class adt::StringBuffer") != std::string::npos);
}

TEST_CASE("Without HOME the home line is bare, and without sources the shell's lines are empty", "[diagnostics]") {
    sandbox::EnvGuard home("HOME", nullptr);
    adt::StringBuffer out;
    tools::diagnosticsReport(out);
    const std::vector<std::string> items = crlfItems(std::string(out.c_str(), size_t(out.Length())));
    REQUIRE(items.size() > 2);
    CHECK(items[2] == "Home: ");
    bool agentVersionBare = false, trafficZero = false;
    for (const std::string& item : items) {
        agentVersionBare |= item == "AgentVersion: ";
        trafficZero |= item == "TrafficIn: 0 bytes";
    }
    CHECK(agentVersionBare);
    CHECK(trafficZero);
}

TEST_CASE("The display section", "[diagnostics]") {
    tools::DisplayDescription two[2];
    two[0].name = "Left";
    two[0].width = 1920;
    two[0].height = 1080;
    two[0].refreshRate = 60;
    two[1].width = 1280;
    two[1].height = 1024;
    two[1].refreshRate = 75;
    two[1].dpiKnown = true;
    two[1].diagonalDpi = 96.5f;
    two[1].horizontalDpi = 96;
    two[1].verticalDpi = 97;
    const struct {
        int count;
        int current;
        const char* expected;
    } cases[] = {
        {0, -1, "\nNo display"},
        {-3, -1, "\nSDL_GetNumVideoDisplays error: -3"},
        {2, 1,
         "\nDisplays: 2"
         "\n-- Display 0 --\nDisplay name: Left\nDisplayMode: 1920x1080(60 Hz)"
         "\n-- Display 1 -- current\nDisplay name: Unknown\nDisplayMode: 1280x1024(75 Hz)"
         "\nDisplayDPI: diagonal 96.5, horizontal 96, vertical 97"},
    };
    for (const auto& c : cases) {
        CAPTURE(c.count);
        adt::StringBuffer out;
        tools::appendDisplaySection(out, c.count, c.current, two);
        CHECK(std::string(out.c_str()) == c.expected);
    }
}

TEST_CASE("The memory figures come from the kernel's texts", "[diagnostics]") {
    const char* status = "Name:\torvo-re\nVmHWM:\t  2048 kB\nVmRSS:\t  1024 kB\nVmSwap:\t     3 kB\n";
    const char* memoryInfo =
        "MemTotal:       1000 kB\nMemFree:  1 kB\nMemAvailable:    250 kB\nCommitLimit:   400 kB\n"
        "Committed_AS:   500 kB\n";
    adt::StringBuffer out;
    tools::appendSystemMemory(out, status, 77, memoryInfo);
    CHECK(std::string(out.c_str()) ==
          "\r\nPageFaultCount: 77"
          "\r\nWorkingSetSize: 1048576 bytes"
          "\r\nPeakWorkingSetSize: 2097152 bytes"
          "\r\nPagefileUsage: 3072 bytes"
          "\r\nSystemMemoryLoad: 75%"
          "\r\nSystemMemoryPhysicalAvailable: 256000 bytes"
          "\r\nSystemMemoryPhysicalTotal: 1024000 bytes"
          // More committed than the limit: nothing is left, never a wrap.
          "\r\nSystemMemoryPageFileAvailable: 0 bytes"
          "\r\nSystemMemoryPageFile: 409600 bytes");

    SECTION("an unreadable process status ends the section with a log line") {
        LogCapture log;
        adt::StringBuffer none;
        errno = ENOENT;
        tools::appendSystemMemory(none, nullptr, 1, memoryInfo);
        CHECK(std::string(none.c_str()).empty());
        CHECK(log.count("diagnostics process memory error: ") == 1);
    }
    SECTION("an unreadable memory summary keeps the process figures") {
        LogCapture log;
        adt::StringBuffer figures;
        tools::appendSystemMemory(figures, status, 1, nullptr);
        CHECK(std::string(figures.c_str()).find("PagefileUsage: 3072 bytes") != std::string::npos);
        CHECK(std::string(figures.c_str()).find("SystemMemory") == std::string::npos);
        CHECK(log.count("diagnostics global memory error: ") == 1);
    }
}

TEST_CASE("The report's file name comes from the local clock", "[diagnostics]") {
    CHECK(str(tools::diagnosticsFileName(adt::DateTime(may6()))) == "2024-05-06-093015_orvo-re_diagnostics.txt");
}

TEST_CASE("Saving writes the text and opens its folder; a cancel does neither", "[diagnostics]") {
    sandbox::TempDir dir;
    const std::string bin = dir / "bin";
    REQUIRE(::mkdir(bin.c_str(), 0700) == 0);
    // Every opening so far, each argument ended by a zero byte; the file
    // appears (whole) after the first.
    const std::string record = dir / "opened";
    sandbox::writeText(bin + "/xdg-open",
                       "#!/bin/sh\nprintf '%s\\0' \"$@\" >> '" + record + ".all'\ncp '" + record + ".all' '" +
                           record + ".tmp'\nmv '" + record + ".tmp' '" + record + "'\n",
                       0755);
    const char* oldPath = std::getenv("PATH");
    sandbox::EnvGuard path("PATH", bin + ":" + (oldPath ? oldPath : ""));
    ClockScope clock(may6());
    AnsweringSaveDialog dialog;
    const std::string text = "Self: orvo-re\r\nДиагностика\r\n";

    SECTION("saved") {
        dialog.answerPath = dir / "report";
        CHECK(tools::saveDiagnosticsReport(text.data(), text.size()));
        CHECK(dialog.suggestedName == "2024-05-06-093015_orvo-re_diagnostics.txt");
        CHECK(dialog.extensions == "txt");
        CHECK(dialog.descriptions == std::vector<std::string>{"Текстовый документ"});
        CHECK(sandbox::readText(dir / "report.txt") == text);
        REQUIRE(sandbox::waitForFile(record));
        CHECK(sandbox::readRecord(record) == std::vector<std::string>{dir.path()});
    }
    SECTION("cancelled") {
        dialog.answer = core::SaveDialogCancel;
        dialog.answerPath = dir / "report.txt";
        CHECK_FALSE(tools::saveDiagnosticsReport(text.data(), text.size()));
        CHECK(dialog.shown == 1);
        CHECK_FALSE(sandbox::exists(dir / "report.txt"));
        // The openings a later save leaves name its folder alone: the
        // cancel started none.
        REQUIRE(::mkdir((dir / "later").c_str(), 0700) == 0);
        dialog.answer = core::SaveDialogOkay;
        dialog.answerPath = dir / "later/report.txt";
        CHECK(tools::saveDiagnosticsReport(text.data(), text.size()));
        REQUIRE(sandbox::waitForFile(record));
        CHECK(sandbox::readRecord(record) == std::vector<std::string>{dir / "later"});
        CHECK_FALSE(sandbox::exists(dir / "report.txt"));
    }
    SECTION("a failing dialog writes nothing and names no file") {
        LogCapture log;
        dialog.answer = core::SaveDialogError;
        CHECK_FALSE(tools::saveDiagnosticsReport(text.data(), text.size()));
        CHECK(log.count("Не удалось открыть файл") == 0);
        CHECK_FALSE(sandbox::exists(record));
    }
    SECTION("a folder where no file can be made is logged and nothing opens") {
        LogCapture log;
        dialog.answerPath = dir / "missing/report.txt";
        CHECK_FALSE(tools::saveDiagnosticsReport(text.data(), text.size()));
        CHECK(log.count("Не удалось открыть файл \"" + dir / "missing/report.txt" +
                        "\" для записи. Попробуйте выбрать другой путь для сохранения.") == 1);
        CHECK_FALSE(sandbox::exists(record));
    }
}
