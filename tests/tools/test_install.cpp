// Installation shortcuts: desktop entries on the desktop and in the
// applications menu for the client or the console, numbered or replaced,
// and every file accepted by desktop-file-validate.
#include <catch2/catch.hpp>

#include <unistd.h>

#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "adt/adt_file.h"
#include "platform/desktop_commands.h"
#include "platform/desktop_entry.h"
#include "sandbox_util.h"
#include "tools/install.h"

namespace {

const std::string kClient = "ОРВО-клиент (среда выполнения)";
const std::string kConsole = "ОРВО Консоль Менеджера Агентов";

struct InstallSandbox {
    InstallSandbox() : data("XDG_DATA_HOME", dir / "data"), desktop(dir / "Рабочий стол") {
        ::mkdir(desktop.c_str(), 0755);
        ::mkdir((dir / "data").c_str(), 0755);
        sandbox::writeText(dir / "user-dir", "#!/bin/sh\nprintf '%s\\n' '" + desktop + "'\n", 0755);
        platform::setDesktopCommand(platform::DesktopCommand::UserFolder, (dir / "user-dir").c_str());
    }
    ~InstallSandbox() {
        platform::setDesktopCommand(platform::DesktopCommand::UserFolder, nullptr);
        tools::setAmConsoleShortcuts(false);
    }

    sandbox::TempDir dir;
    sandbox::EnvGuard data;
    std::string desktop;
};

std::string executable() {
    char path[4096];
    adt::GetExecutablePath(path, sizeof path);
    return path;
}

std::vector<std::string> execOf(const std::string& file) {
    platform::DesktopEntry entry;
    REQUIRE(entry.load(file.c_str()));
    adt::Array<adt::LongString> argv;
    platform::ExecContext context{"", "", "", ""};
    REQUIRE(platform::expandExecLine(entry.value("Exec"), context, argv));
    std::vector<std::string> out;
    for (const adt::LongString& a : argv) out.emplace_back(a.c_str());
    // The empty target a line without field codes gets last.
    out.pop_back();
    return out;
}

std::string nameOf(const std::string& file) {
    platform::DesktopEntry entry;
    REQUIRE(entry.load(file.c_str()));
    return entry.value("Name").c_str();
}

void validate(const std::string& file) {
    if (!sandbox::havePeer("desktop-file-validate")) {
        if (sandbox::peersRequired()) FAIL("desktop-file-validate (desktop-file-utils) is missing");
        WARN("desktop-file-validate is missing: peer check skipped");
        return;
    }
    std::string command = "desktop-file-validate '" + file + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    REQUIRE(pipe);
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    INFO(out);
    CHECK(::pclose(pipe) == 0);
    CHECK(out.find("error") == std::string::npos);
}

}  // namespace

TEST_CASE("A desktop shortcut starts this program, numbered beside existing ones", "[tools][install]") {
    InstallSandbox s;
    CHECK_FALSE(tools::desktopShortcutExists());
    REQUIRE(tools::createDesktopShortcut(true, false) == 0);
    const std::string first = s.desktop + "/" + kClient + ".desktop";
    REQUIRE(sandbox::exists(first));
    CHECK(tools::desktopShortcutExists());
    CHECK(sandbox::modeOf(first) == 0755);
    CHECK(nameOf(first) == kClient);
    CHECK(execOf(first) == std::vector<std::string>{executable()});
    validate(first);

    sandbox::writeText(s.desktop + "/" + kClient + " (1).desktop", "taken");
    REQUIRE(tools::createDesktopShortcut(true, false) == 0);
    const std::string second = s.desktop + "/" + kClient + " (2).desktop";
    CHECK(sandbox::exists(second));
    validate(second);
    CHECK(sandbox::readText(s.desktop + "/" + kClient + " (1).desktop") == "taken");

    // Without a unique name the plain one is replaced.
    sandbox::writeText(first, "old");
    REQUIRE(tools::createDesktopShortcut(false, false) == 0);
    CHECK(nameOf(first) == kClient);
    CHECK_FALSE(sandbox::exists(s.desktop + "/" + kClient + " (3).desktop"));
}

TEST_CASE("The console's shortcut carries --amconsole; the menu entry lives in its own folder", "[tools][install]") {
    InstallSandbox s;
    tools::setAmConsoleShortcuts(true);
    CHECK(std::string(tools::shortcutCaption()) == kConsole);
    CHECK_FALSE(tools::startMenuShortcutExists());
    REQUIRE(tools::createStartMenuShortcut(true) == 0);
    const std::string entry = s.dir / "data/applications/orvo/" + kConsole + ".desktop";
    REQUIRE(sandbox::exists(entry));
    CHECK(sandbox::modeOf(entry) == 0644);
    CHECK(tools::startMenuShortcutExists());
    CHECK(execOf(entry) == std::vector<std::string>{executable(), "--amconsole"});
    CHECK(nameOf(entry) == kConsole);
    validate(entry);
    REQUIRE(tools::createStartMenuShortcut(true) == 0);
    CHECK(sandbox::exists(s.dir / "data/applications/orvo/" + kConsole + " (1).desktop"));

    tools::setAmConsoleShortcuts(false);
    CHECK_FALSE(tools::startMenuShortcutExists());
    REQUIRE(tools::createStartMenuShortcut(false) == 0);
    const std::string client = s.dir / "data/applications/orvo/" + kClient + ".desktop";
    CHECK(execOf(client) == std::vector<std::string>{executable()});
    validate(client);
}

TEST_CASE("gen-desktop writes the shortcut into the current folder", "[tools][install]") {
    InstallSandbox s;
    const std::string here = s.dir / "here";
    ::mkdir(here.c_str(), 0755);
    char old[4096];
    REQUIRE(::getcwd(old, sizeof old));
    REQUIRE(::chdir(here.c_str()) == 0);
    sandbox::writeText(here + "/" + kClient + ".desktop", "old");
    uint32_t rc = tools::createDesktopShortcut(true, true);
    REQUIRE(::chdir(old) == 0);
    CHECK(rc == 0);
    CHECK(nameOf(here + "/" + kClient + ".desktop") == kClient);
    validate(here + "/" + kClient + ".desktop");
    CHECK_FALSE(sandbox::exists(here + "/" + kClient + " (1).desktop"));
}

TEST_CASE("Missing folders give their result bits", "[tools][install]") {
    InstallSandbox s;
    SECTION("no desktop folder") {
        ::rmdir(s.desktop.c_str());
        CHECK(tools::createDesktopShortcut(true, false) == tools::InstallNoDesktopFolder);
        CHECK_FALSE(tools::desktopShortcutExists());
    }
    SECTION("no applications folder can be known") {
        sandbox::EnvGuard data("XDG_DATA_HOME", nullptr);
        sandbox::EnvGuard home("HOME", nullptr);
        CHECK(tools::createStartMenuShortcut(true) == tools::InstallNoProgramsFolder);
        CHECK_FALSE(tools::startMenuShortcutExists());
    }
    SECTION("the menu folder's name is taken by a file") {
        ::mkdir((s.dir / "data/applications").c_str(), 0755);
        sandbox::writeText(s.dir / "data/applications/orvo", "file");
        CHECK(tools::createStartMenuShortcut(true) == tools::InstallNoStartMenuFolder);
    }
    SECTION("a shortcut that cannot be written") {
        ::chmod(s.desktop.c_str(), 0500);
        if (::access(s.desktop.c_str(), W_OK) == 0) {
            // Root writes anyway: take the place with a folder instead.
            ::chmod(s.desktop.c_str(), 0755);
            ::mkdir((s.desktop + "/" + kClient + ".desktop").c_str(), 0755);
        }
        CHECK(tools::createDesktopShortcut(false, false) == tools::InstallSaveFailed);
        ::chmod(s.desktop.c_str(), 0755);
    }
}

TEST_CASE("Free shortcut numbers and the checks of their arguments", "[tools][install]") {
    sandbox::TempDir dir;
    const adt::LongString folder((dir.path() + "/").c_str());
    CHECK(tools::findSuitableNumberForNewFile("a", folder, ".desktop") == 0);
    sandbox::writeText(dir / "a.desktop", "");
    CHECK(tools::findSuitableNumberForNewFile("a", folder, ".desktop") == 1);
    sandbox::writeText(dir / "a (1).desktop", "");
    ::mkdir((dir / "a (2).desktop").c_str(), 0755);
    CHECK(tools::findSuitableNumberForNewFile("a", folder, ".desktop") == 3);
    CHECK(tools::findSuitableNumberForNewFile("a", folder, "") == 0);
    CHECK_THROWS_AS(tools::findSuitableNumberForNewFile("a", folder, "lnk"), adt::Exception);
    CHECK_THROWS_AS(tools::findSuitableNumberForNewFile("a", folder, "."), adt::Exception);
    CHECK_THROWS_AS(tools::findSuitableNumberForNewFile("a", dir.path().c_str(), ".lnk"), adt::Exception);
    CHECK_THROWS_AS(tools::findSuitableNumberForNewFile("", folder, ".lnk"), adt::Exception);
    CHECK(tools::checkIfDirectoryExists(dir.path().c_str()));
    CHECK_FALSE(tools::checkIfFileExists(dir.path().c_str()));
    CHECK(tools::checkIfFileExists((dir / "a.desktop").c_str()));
    CHECK_FALSE(tools::checkIfDirectoryExists((dir / "a.desktop").c_str()));
    CHECK_FALSE(tools::checkIfFileExists((dir / "missing").c_str()));
    CHECK_THROWS_AS(tools::checkIfFileExists(""), adt::Exception);
}
