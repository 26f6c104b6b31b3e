// The shell's side of the client self-update: the password a relaunched
// client receives through an inherited pipe, the program's update windows
// as the update process sees them, and the session's login handed to the
// relaunch.
#include <catch2/catch.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "app/client_update_windows_install.h"
#include "app/shell_connection.h"
#include "app_test_util.h"
#include "core/update_files.h"
#include "dialog_test_util.h"
#include "net/client_relaunch.h"
#include "net/client_update_process.h"
#include "net/launch_helpers.h"
#include "syswin/client_update_dialog.h"
#include "syswin/confirm_dialogs.h"
#include "syswin/launch_connection_service.h"
#include "syswin/launch_update_windows.h"
#include "syswin/message_dialogs.h"
#include "test_helpers.h"

namespace {

using app::startupSettings;

// A pipe holding text, its write end closed; the read end is the caller's.
int pipeHolding(const std::string& text) {
    int ends[2];
    REQUIRE(::pipe2(ends, O_CLOEXEC) == 0);
    REQUIRE(::write(ends[1], text.data(), text.size()) == ssize_t(text.size()));
    ::close(ends[1]);
    return ends[0];
}

bool descriptorOpen(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

void parseOne(const std::string& argument) {
    ArgumentVector v({argument});
    app::parseArguments(v.argc(), v.argv());
}

}  // namespace

TEST_CASE("--password-fd= takes the password from the inherited pipe and closes it", "[update]") {
    StartupStateGuard guard;
    const int fd = pipeHolding("Secret-pw1");
    startupSettings().interactiveLogin = true;
    parseOne("--password-fd=" + std::to_string(fd));
    CHECK(str(startupSettings().password) == "Secret-pw1");
    CHECK_FALSE(startupSettings().interactiveLogin);
    CHECK_FALSE(descriptorOpen(fd));
}

TEST_CASE("--password-fd= names nothing else than a pipe above the standard three", "[update]") {
    StartupStateGuard guard;
    sandbox::TempDir dir;
    const std::string file = dir / "not-a-pipe";
    sandbox::writeText(file, "from a file");
    const int fileFd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    REQUIRE(fileFd > 2);
    const int oversized = pipeHolding(std::string(5000, 'p'));
    struct Case {
        std::string argument;
        const char* what;
    };
    const Case cases[] = {
        {"--password-fd=0", "standard input"},
        {"--password-fd=2", "standard error"},
        {"--password-fd=" + std::to_string(fileFd), "a file"},
        {"--password-fd=" + std::to_string(fileFd) + "x", "not a number"},
        {"--password-fd=", "no number"},
        {"--password-fd=99999999999", "out of range"},
        {"--password-fd=" + std::to_string(oversized), "more than a password"},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        startupSettings().password = "kept";
        startupSettings().interactiveLogin = true;
        parseOne(c.argument);
        CHECK(str(startupSettings().password) == "kept");
        CHECK(startupSettings().interactiveLogin);
    }
    CHECK(descriptorOpen(fileFd));
    ::close(fileFd);
    if (descriptorOpen(oversized)) ::close(oversized);
}

TEST_CASE("--updated and batch mode switch every update of the process off", "[update]") {
    struct Case {
        std::vector<std::string> args;
        bool allowed;
    };
    const Case cases[] = {
        {{"-shost"}, true},
        {{"--updated"}, false},
        {{"--updatedx"}, false},
        {{"--batch"}, false},
    };
    for (const Case& c : cases) {
        INFO(c.args[0]);
        StartupStateGuard guard;
        core::clientUpdateAllowed = true;
        ArgumentVector v(c.args);
        app::parseArguments(v.argc(), v.argv());
        app::applyNewVersionCheck();
        CHECK(core::clientUpdateAllowed == c.allowed);
        core::clientUpdateAllowed = true;
    }
}

TEST_CASE("The program's update windows: question, progress and error box", "[update]") {
    guitest::DialogScene scene;
    app::installClientUpdateWindows();
    core::ClientUpdateWindowFactory* maker = core::clientUpdateWindowFactory();
    REQUIRE(maker);

    SECTION("the question: two buttons, the first one agrees") {
        for (int button : {1, 2}) {
            std::unique_ptr<core::ClientUpdateWindow> question(
                maker->createConfirmDialog("Запуск ПО", "Обновить?", "Обновить", "Нет"));
            auto* dialog = dynamic_cast<gui::ConfirmDialog*>(gui::Modality::top());
            REQUIRE(dialog);
            CHECK(str(dialog->caption()) == "Запуск ПО");
            CHECK(std::string(dialog->firstButton().label()) == "Обновить");
            CHECK(std::string(dialog->secondButton().label()) == "Нет");
            CHECK_FALSE(dialog->hasCancel());
            CHECK(question->modalResult() == 0);
            (button == 1 ? dialog->firstButton() : dialog->secondButton()).do_callback();
            if (button == 1)
                CHECK(question->modalResult() == 1);
            else
                CHECK(question->modalResult() > 1);
        }
    }
    SECTION("the progress window passes stages and percent; Отмена cancels the update") {
        std::unique_ptr<core::ClientUpdateState> state(maker->createStateWindow());
        auto* dialog = dynamic_cast<core::ClientUpdateDialog*>(gui::Modality::top());
        REQUIRE(dialog);
        state->setStage(2);
        state->setPercent(40);
        CHECK(dialog->stage() == 2);
        CHECK(dialog->percent() == 40);
        CHECK(state->modalResult() == 0);
        dialog->cancelButton().do_callback();
        CHECK(state->modalResult() == core::kClientUpdateCancelled);
    }
    SECTION("the error box; a suppressed message gives none") {
        CHECK(maker->createErrorBox("silent", "details") == nullptr);
        std::unique_ptr<core::ClientUpdateWindow> box(
            maker->createErrorBox("Ошибка обновления клиента:  нет доступа к /opt/orvo", "details"));
        REQUIRE(box);
        auto* shown = dynamic_cast<gui::ErrorMessageBox*>(gui::Modality::top());
        REQUIRE(shown);
        CHECK(str(shown->caption()) == "Ошибка");
        CHECK(box->modalResult() == 0);
        shown->okButton().do_callback();
        CHECK(box->modalResult() != 0);
    }
    core::setClientUpdateWindowFactory(nullptr);
}

TEST_CASE("The new launch panel's own question and progress window", "[update]") {
    guitest::DialogScene scene;
    core::ClientUpdateProcess process("/opt/orvo/orvo-re");
    app::useLaunchPanelUpdateWindows(process);
    REQUIRE(process.confirmationWindowFactory);
    REQUIRE(process.stateWindowFactory);

    SECTION("the question: \"Отмена\" when the server requires the update, else \"Позже\"") {
        const adt::LongString cancel("Отмена");
        for (const adt::LongString* caption : {&cancel, static_cast<const adt::LongString*>(nullptr)}) {
            std::unique_ptr<core::ClientUpdateWindow> question(process.confirmationWindowFactory(caption));
            auto* window = dynamic_cast<gui::ConfirmUpdateWindow*>(gui::Modality::top());
            REQUIRE(window);
            CHECK(std::string(window->group().secondButton().label()) == (caption ? "Отмена" : "Позже"));
            CHECK(question->modalResult() == 0);
            window->group().updateButton().do_callback();
            CHECK(question->modalResult() == 1);
        }
    }
    SECTION("the progress window: percent shown, its button cancels the update") {
        std::unique_ptr<core::ClientUpdateState> state(process.stateWindowFactory());
        auto* window = dynamic_cast<gui::UpdateStateWindowV6*>(gui::Modality::top());
        REQUIRE(window);
        state->setPercent(40);
        CHECK(str(window->progressText()) == "40%");
        CHECK(state->modalResult() == 0);
        window->cancelButton().do_callback();
        CHECK(state->modalResult() == core::kClientUpdateCancelled);
    }
}

TEST_CASE("The relaunch starts the new client with this session's login", "[update]") {
    StartupStateGuard guard;
    const core::LaunchSettings saved = core::launchSettings();
    app::StartupSettings& s = startupSettings();
    s.serverAddress = "db.example:2020";
    s.databaseName = "demo";
    s.userName = "alice";
    s.password = "Secret-pw1";
    s.authorizedKeyName = "/home/alice/key";
    core::setProgramArguments(0, nullptr);
    const gui::LaunchLoginParameters savedLogin = gui::launchLoginParameters();
    // At start-up the start screen's login values are the command line's.
    app::publishStartupLogin();
    SECTION("logged in with the command line's values") {
        app::shareLoginWithRelaunch();
        core::RelaunchCommand c = core::buildRelaunchCommandLine("/opt/orvo");
        CHECK(c.arguments == std::vector<std::string>{"/opt/orvo/orvo-re", "-sdb.example", "-p2020", "-ndemo",
                                                      "-ualice", "--password-fd=3",
                                                      "--authorized-key=/home/alice/key", "--updated"});
        CHECK(c.password == "Secret-pw1");
    }
    SECTION("logged in through the start screen, whose attempt replaced them") {
        gui::LaunchLoginParameters& login = gui::launchLoginParameters();
        login.server = "other.example";
        login.agent = "sales";
        login.userName = "bob";
        login.password = "Other-pw2";
        login.authorizedKey = "";
        app::shareLoginWithRelaunch();
        core::RelaunchCommand c = core::buildRelaunchCommandLine("/opt/orvo");
        CHECK(c.arguments == std::vector<std::string>{"/opt/orvo/orvo-re", "-sother.example", "-nsales", "-ubob",
                                                      "--password-fd=3", "--updated"});
        CHECK(c.password == "Other-pw2");
    }
    gui::launchLoginParameters() = savedLogin;
    core::launchSettings() = saved;
}
