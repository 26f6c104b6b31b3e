#include <algorithm>
#include <catch2/catch.hpp>
#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "sandbox_util.h"
#include "syswin/authorization_keys.h"
#include "syswin/launch_keys.h"
#include "test_helpers.h"

namespace {

std::vector<std::string> keyNames(gui::AuthorizationKeys& keys) {
    std::vector<std::string> names;
    for (const adt::LongString& name : keys.names()) names.push_back(str(name));
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST_CASE("A chosen key file is copied into the keys folder for the user alone", "[authkeys]") {
    sandbox::TempDir dir;
    sandbox::EnvGuard config{"XDG_CONFIG_HOME", dir.path() + "/config"};
    const std::string folder = dir.path() + "/config/orvo-client/keys";
    REQUIRE(str(gui::launchKeysFolder()) == folder);
    gui::AuthorizationKeys keys(gui::launchKeysFolder());
    CHECK(keys.names().isEmpty());

    sandbox::writeText(dir / "Иванов.ppk", "first", 0644);
    keys.add(adt::LongString((dir / "Иванов.ppk").c_str()));
    CHECK(sandbox::modeOf(folder) == 0700);
    CHECK(sandbox::modeOf(folder + "/Иванов.ppk") == 0600);
    CHECK(sandbox::readText(folder + "/Иванов.ppk") == "first");
    CHECK(keyNames(keys) == std::vector<std::string>{"Иванов"});

    SECTION("a key of the same name is replaced and listed once") {
        sandbox::writeText(dir / "Иванов.ppk", "second", 0644);
        keys.add(adt::LongString((dir / "Иванов.ppk").c_str()));
        CHECK(sandbox::readText(folder + "/Иванов.ppk") == "second");
        CHECK(keyNames(keys) == std::vector<std::string>{"Иванов"});
    }
    SECTION("a new key shows in the list read after the change") {
        sandbox::writeText(dir / "b.ppk", "b", 0644);
        CHECK(keyNames(keys).size() == 1);
        keys.add(adt::LongString((dir / "b.ppk").c_str()));
        CHECK(keyNames(keys) == std::vector<std::string>{"b", "Иванов"});
    }
    SECTION("a file that cannot be read changes nothing and names itself") {
        try {
            keys.add(adt::LongString((dir / "missing.ppk").c_str()));
            FAIL("no error");
        } catch (const adt::IOException& e) {
            CHECK_THAT(e.what(), Catch::Contains("\"" + (dir / "missing.ppk") + "\""));
        }
        CHECK(keyNames(keys) == std::vector<std::string>{"Иванов"});
    }
    SECTION("removing deletes the listed key only") {
        sandbox::writeText(dir / "config/orvo-client/keep.ppk", "outside", 0600);
        CHECK_THROWS(keys.remove(adt::LongString("../keep")));
        CHECK(sandbox::exists(dir / "config/orvo-client/keep.ppk"));
        CHECK_THROWS(keys.remove(adt::LongString("")));
        keys.remove(adt::LongString("Иванов"));
        CHECK_FALSE(sandbox::exists(folder + "/Иванов.ppk"));
        CHECK(keys.names().isEmpty());
    }
    SECTION("a key deleted behind the list's back is reported with its path") {
        CHECK(keys.contains(adt::LongString("Иванов")));
        ::unlink((folder + "/Иванов.ppk").c_str());
        try {
            keys.remove(adt::LongString("Иванов"));
            FAIL("no error");
        } catch (const adt::IOException& e) {
            CHECK_THAT(e.what(), Catch::Contains("\"" + folder + "/Иванов.ppk\""));
        }
    }
}

TEST_CASE("Without a client folder there are no keys and none can be added", "[authkeys]") {
    sandbox::TempDir dir;
    sandbox::EnvGuard config{"XDG_CONFIG_HOME", "relative"};
    sandbox::EnvGuard home{"HOME", nullptr};
    gui::AuthorizationKeys keys(gui::launchKeysFolder());
    CHECK(keys.names().isEmpty());
    sandbox::writeText(dir / "a.ppk", "a", 0644);
    CHECK_THROWS_AS(keys.add(adt::LongString((dir / "a.ppk").c_str())), adt::IOException);
}
