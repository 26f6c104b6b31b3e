// The data folders and the desktop folder as the desktop's helper names it.
#include <catch2/catch.hpp>

#include <string>

#include "platform/desktop_commands.h"
#include "platform/xdg_folders.h"
#include "sandbox_util.h"

namespace {

// Puts a program in a desktop command's place for the guard's life.
class CommandGuard {
public:
    CommandGuard(platform::DesktopCommand command, const std::string& program) : _command(command) {
        platform::setDesktopCommand(command, program.c_str());
    }
    ~CommandGuard() { platform::setDesktopCommand(_command, nullptr); }

private:
    platform::DesktopCommand _command;
};

std::string str(const adt::LongString& s) {
    return s.c_str();
}

}  // namespace

TEST_CASE("Data folders: the user's first, then the system's, absolute only", "[platform][xdg]") {
    {
        sandbox::EnvGuard home("XDG_DATA_HOME", "/home/u/.data/");
        sandbox::EnvGuard dirs("XDG_DATA_DIRS", "/opt/share:relative:/usr/share/:");
        auto folders = platform::dataFolders();
        REQUIRE(folders.count() == 3);
        CHECK(str(folders[0]) == "/home/u/.data/");
        CHECK(str(folders[1]) == "/opt/share");
        CHECK(str(folders[2]) == "/usr/share");
    }
    {
        sandbox::EnvGuard home("XDG_DATA_HOME", nullptr);
        sandbox::EnvGuard user("HOME", "/home/Пользователь");
        sandbox::EnvGuard dirs("XDG_DATA_DIRS", nullptr);
        CHECK(str(platform::dataHomeFolder()) == "/home/Пользователь/.local/share");
        auto folders = platform::dataFolders();
        REQUIRE(folders.count() == 3);
        CHECK(str(folders[1]) == "/usr/local/share");
        CHECK(str(folders[2]) == "/usr/share");
    }
}

TEST_CASE("The desktop folder comes from the helper, asked with DESKTOP", "[platform][xdg]") {
    sandbox::TempDir dir;
    SECTION("the helper's one line") {
        const std::string helper = dir / "user-dir";
        sandbox::writeText(helper,
                           "#!/bin/sh\n[ \"$1\" = DESKTOP ] || exit 2\nprintf '%s\\n' '" + dir.path() +
                               "/Рабочий стол'\n",
                           0755);
        CommandGuard guard(platform::DesktopCommand::UserFolder, helper);
        CHECK(str(platform::desktopFolder()) == dir.path() + "/Рабочий стол");
    }
    SECTION("a helper that fails, names no absolute path, or is missing") {
        const std::string helper = dir / "user-dir";
        sandbox::writeText(helper, "#!/bin/sh\necho relative/path\n", 0755);
        {
            CommandGuard guard(platform::DesktopCommand::UserFolder, helper);
            CHECK(platform::desktopFolder().IsEmpty());
        }
        sandbox::writeText(helper, "#!/bin/sh\necho /x; exit 1\n", 0755);
        {
            CommandGuard guard(platform::DesktopCommand::UserFolder, helper);
            CHECK(platform::desktopFolder().IsEmpty());
        }
        CommandGuard guard(platform::DesktopCommand::UserFolder, dir / "missing");
        CHECK(platform::desktopFolder().IsEmpty());
    }
    CHECK(std::string(platform::desktopCommand(platform::DesktopCommand::UserFolder)) == "xdg-user-dir");
    CHECK(std::string(platform::desktopCommand(platform::DesktopCommand::MailComposer)) == "xdg-email");
}
