// An error during start-up reaches the outermost handler: it is logged and
// shown in one "ORVO" box, and the program ends with 1.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "app/application_main.h"
#include "app/shell_errors.h"
#include "app_test_util.h"
#include "log_capture.h"
#include "sandbox_util.h"

namespace {

std::vector<std::string> startupBoxes;

void recordStartupBox(const char* title, const char* text) {
    startupBoxes.push_back(std::string(title) + "|" + text);
}

}  // namespace

TEST_CASE("a start-up exception shows one ORVO box and gives 1", "[startup]") {
    StartupStateGuard guard;
    sandbox::TempDir home;
    sandbox::EnvGuard state("XDG_STATE_HOME", home / "state");
    sandbox::EnvGuard config("XDG_CONFIG_HOME", home / "config");
    startupBoxes.clear();
    app::setMessageBoxHandler(&recordStartupBox);
    LogCapture log;
    // A test folder longer than the path limit fails its assertion.
    ArgumentVector args({"--test-work-dir=/" + std::string(300, 'w')});
    const int code = app::programMain(args.argc(), args.argv());
    app::setMessageBoxHandler(nullptr);
    CHECK(code == 1);
    REQUIRE(startupBoxes.size() == 1);
    CHECK(startupBoxes[0].rfind("ORVO|", 0) == 0);
    CHECK(startupBoxes[0].find("size>=dest_len") != std::string::npos);
    CHECK(log.count("Callstack:") == 1);
    CHECK(log.count("Запуск приложения") == 1);
    CHECK(log.count("Завершение приложения") == 0);
}
