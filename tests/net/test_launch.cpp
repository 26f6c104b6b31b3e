// Launch helpers: stored settings in the user's settings file, the window
// placement, the launch settings with the older client's saved login, the
// Kerberos realm as the domain name, and the text of the last error.
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <catch2/catch.hpp>

#include <fstream>
#include <sstream>

#include "log_capture.h"
#include "net/launch_helpers.h"
#include "test_setup_util.h"
#include "test_helpers.h"

using namespace setuptest;

namespace {

bool g_shift = false;
bool shiftHeld() {
    return g_shift;
}

struct ShiftGuard {
    explicit ShiftGuard(bool held) {
        g_shift = held;
        core::setShiftKeyProbe(&shiftHeld);
    }
    ~ShiftGuard() { core::setShiftKeyProbe(nullptr); }
};

const char* kOld = "Software\\Veldor\\Orvo\\5.x";

void storeOldClientLogin() {
    using core::writeRegistryString;
    CHECK(writeRegistryString(0, kOld, "", "allow_reg_ini", "1") == 0);
    CHECK(writeRegistryString(0, kOld, "server", "name", "srv.example:5002") == 0);
    CHECK(writeRegistryString(0, kOld, "server", "win_user", "1") == 0);
    CHECK(writeRegistryString(0, kOld, "server", "active_directory", "0") == 0);
    CHECK(writeRegistryString(0, kOld, "database", "name", "sales") == 0);
    CHECK(writeRegistryString(0, kOld, "database", "user", "Иван") == 0);
    CHECK(writeRegistryString(0, kOld, "database", "password", "pw=1;\\x") == 0);
    CHECK(writeRegistryString(0, kOld, "database", "login", "1") == 0);
}

}  // namespace

TEST_CASE("Settings texts are stored in the user's private settings file", "[launch]") {
    SetupEnv env;
    std::string file = env.configFolder() + "/orvo-re/settings.ini";
    CHECK(str(core::settingsFilePath()) == file);
    CHECK(str(core::readRegistryString("Software\\A", "b", "v")).empty());

    std::string tricky = "line1\nline2\r\\end=[x]";
    CHECK(core::writeRegistryString(core::RegistryCurrentUser, "Software\\A", "b", "v", tricky.c_str()) == 0);
    CHECK(core::writeRegistryString(core::RegistryCurrentUser, "Software\\A", "", "v", "top") == 0);
    CHECK(core::writeRegistryString(core::RegistryCurrentUser, "Software\\A", "b", "V", "replaced") == 0);
    CHECK(str(core::readRegistryString("Software\\A", "b", "v")) == "replaced");
    CHECK(str(core::readRegistryString("software\\a", "", "V")) == "top");
    CHECK(core::writeRegistryString(core::RegistryCurrentUser, "Software\\A", "b", "w", tricky.c_str()) == 0);
    CHECK(str(core::readRegistryString("Software\\A", "b", "w")) == tricky);

    struct stat st;
    REQUIRE(::stat(file.c_str(), &st) == 0);
    CHECK((st.st_mode & 0777) == 0600);
    // Names that could not be read back are refused.
    CHECK(core::writeRegistryString(core::RegistryCurrentUser, "Software\\A", "", "a=b", "x") == EINVAL);
    CHECK(core::writeRegistryString(core::RegistryCurrentUser, "Soft]ware", "", "a", "x") == EINVAL);
    CHECK(core::writeRegistryString(7, "Software\\A", "", "a", "x") == EINVAL);
}

TEST_CASE("A stored text is cut to 1023 UTF-16 units", "[launch]") {
    SetupEnv env;
    std::string ascii(1500, 'a');
    core::writeRegistryString(0, "K", "", "ascii", ascii.c_str());
    CHECK(str(core::readRegistryString("K", "", "ascii")).size() == 1023);
    // A character outside the BMP counts twice and is never split.
    std::string wide;
    for (int i = 0; i < 600; ++i) wide += "\xF0\x9F\x98\x80";
    core::writeRegistryString(0, "K", "", "wide", wide.c_str());
    CHECK(str(core::readRegistryString("K", "", "wide")).size() == 511 * 4);
}

TEST_CASE("Placement values read as numbers with their defaults", "[launch]") {
    SetupEnv env;
    struct Case {
        const char* stored;
        int value;
        int size;
    } cases[] = {
        {"120", 120, 120}, {"-1", -1, 77}, {"640px", 640, 640},
        {"px640", 77, 77}, {"", 77, 77},   {"99999999999", 77, 77},
    };
    for (const Case& t : cases) {
        INFO(t.stored);
        core::writeRegistryString(0, "Software\\Veldor\\Orvo\\re\\window", "", "x", t.stored);
        CHECK(core::readPlacementValue("", "x", 77) == t.value);
        CHECK(core::readPlacementSize("", "x", 77) == t.size);
    }
    core::writePlacementValue("work", "w", 800);
    CHECK(str(core::readRegistryString("Software\\Veldor\\Orvo\\re\\window\\work", "", "w")) == "800");
    CHECK(core::readPlacementValue("work", "w", 0) == 800);
    CHECK(core::readPlacementValue("", "w", 5) == 5);
}

TEST_CASE("Launch settings take the older client's login and the placement", "[launch]") {
    SetupEnv env;
    storeOldClientLogin();
    core::writePlacementValue("", "style", 5);
    core::writePlacementValue("", "w", -1);
    core::writePlacementValue("", "x", -1);
    core::writePlacementValue("", "h", 600);
    core::writePlacementValue("", "display", 1);

    SECTION("without Shift") {
        core::loadLaunchSettings("");
        const core::LaunchSettings& s = core::launchSettings();
        CHECK(str(s.serverAddress) == "srv.example:5002");
        CHECK(s.windowsUserLogin);
        CHECK_FALSE(s.directoryLogin);
        CHECK(str(s.databaseName) == "sales");
        CHECK(str(s.relaunchDatabaseName) == "sales");
        CHECK(str(s.userName) == "Иван");
        CHECK(str(s.password) == "pw=1;\\x");
        CHECK_FALSE(s.loginWindow);
        CHECK(s.placement.style == 0);
        CHECK(s.placement.width == 1024);
        CHECK(s.placement.x == -1);
        CHECK(s.placement.height == 600);
        CHECK(s.placement.display == 1);
        CHECK(s.previousPlacement.height == 600);
        CHECK(s.previousPlacement.x == -1);
        CHECK(str(s.programFolder) == env.configFolder() + "/orvo-re");
        CHECK(str(s.keyFolder) == env.configFolder() + "/orvo-client/keys");
        CHECK_FALSE(s.osUserName.IsEmpty());
        CHECK_FALSE(s.computerName.IsEmpty());
    }
    SECTION("with Shift held, nothing stored is taken") {
        ShiftGuard shift(true);
        core::loadLaunchSettings("");
        const core::LaunchSettings& s = core::launchSettings();
        CHECK(s.serverAddress.IsEmpty());
        CHECK(s.password.IsEmpty());
        CHECK(s.loginWindow);
        CHECK(s.placement.height == 720);
        adt::LongString name = "kept";
        CHECK_FALSE(core::getWindowsUserName(name, true));
        CHECK(str(name) == "kept");
        CHECK(core::getWindowsUserName(name, false));
        CHECK(str(name) != "kept");
    }
    SECTION("a password in a file others can read is ignored") {
        std::string file = env.configFolder() + "/orvo-re/settings.ini";
        REQUIRE(::chmod(file.c_str(), 0644) == 0);
        LogCapture log;
        core::loadLaunchSettings("");
        CHECK(core::launchSettings().password.IsEmpty());
        CHECK(str(core::launchSettings().userName) == "Иван");
        CHECK(log.count("The saved password is ignored") == 1);
    }
}

TEST_CASE("The domain name is the Kerberos default realm", "[launch]") {
    SetupEnv env;
    std::string conf = env.configFolder() + "/krb5.conf";
    {
        std::ofstream out(conf);
        out << "[libdefaults]\n    default_realm = EXAMPLE.ORG\n";
    }
    const char* old = ::getenv("KRB5_CONFIG");
    std::string saved = old ? old : "";
    setEnv("KRB5_CONFIG", conf);
    core::loadLaunchSettings("");
    CHECK(str(core::launchSettings().domainName) == "EXAMPLE.ORG");
    if (old)
        setEnv("KRB5_CONFIG", saved);
    else
        ::unsetenv("KRB5_CONFIG");
}

TEST_CASE("The last error text ends with its number", "[launch]") {
    CHECK(str(core::lastErrorText(ENOENT)) == "No such file or directory(2)");
    errno = EACCES;
    CHECK(str(core::lastErrorText()) == "Permission denied(13)");
}
