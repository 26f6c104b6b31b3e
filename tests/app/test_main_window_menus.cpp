// The main window's application menu and status button menu as the program
// builds them (the program's installer, a login to the loopback server):
// no entry is enabled without a command, and each command does its work —
// the About window with the server's update details and its diagnostics
// report, the shortcuts of the system integration, the wheel setting kept
// for the process, the launch file and the server, the ".rql" file with and
// without the server's trace (awaited under the trace-file task and its
// wait window), the history cleared, the default program recorded, the
// script contexts described.
#include <catch2/catch.hpp>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "adt/adt_tagged.h"
#include "app/app_system_settings.h"
#include "app/application_main.h"
#include "app/program_install.h"
#include "app/request_file.h"
#include "app/server_trace_task.h"
#include "common/zip.h"
#include "core/local_clock.h"
#include "core/save_dialog.h"
#include "core/user_ui_settings.h"
#include "gui/run_state.h"
#include "gui/wait_tasks.h"
#include "js/duktape/duk_async.h"
#include "log_capture.h"
#include "main_window_test_util.h"
#include "net/launch_helpers.h"
#include "net/request_trace.h"
#include "syswin/about_window.h"
#include "syswin/launch_configuration.h"
#include "syswin/launch_line_count_window.h"
#include "syswin/message_dialogs.h"
#include "syswin/wait_window.h"
#include "test_helpers.h"
#include "tools/install.h"

using mainwintest::MainWindowScene;

namespace {

// Runs an entry as the popup menu does: its handler with the entry.
int runMenuEntry(const gui::MenuItem& item, core::CallbackReceiver* owner = nullptr) {
    REQUIRE(item.handler);
    core::Callback binding;
    binding.bind(item.handlerReceiver ? item.handlerReceiver : owner, item.handler);
    return binding.fire(nullptr, reinterpret_cast<intptr_t>(&item));
}

// The entries of an item array and its submenus, by caption: those a user
// can choose that would do nothing, and those shown disabled.
struct MenuWalk {
    std::vector<std::string> inert;
    std::vector<std::string> disabled;
    std::vector<std::string> runnable;

    void walk(const gui::MenuItem* items) {
        for (const gui::MenuItem* item = items; item && !item->isTerminator(); ++item) {
            if (item->isDivider() || item->isHidden()) continue;
            const std::string caption = item->text;
            if (!item->isSelectable()) {
                disabled.push_back(caption);
                continue;
            }
            if (item->submenu) {
                const size_t before = runnable.size();
                walk(item->submenu);
                // A submenu with nothing to run is an entry that does nothing.
                if (runnable.size() == before) inert.push_back(caption);
                continue;
            }
            (item->handler ? runnable : inert).push_back(caption);
        }
    }
};

const gui::MenuItem* entryCalled(const adt::Array<gui::MenuItem>& items, const std::string& caption) {
    for (size_t i = 0; i < items.count() && !items[i].isTerminator(); ++i)
        if (items[i].text && caption == items[i].text) return &items[i];
    return nullptr;
}

// The save dialog of the core, answered by the test; the program's one is
// put back afterwards.
class AnsweringFileDialog : public core::SaveDialog {
public:
    AnsweringFileDialog() : _previous(core::saveDialog()) { core::setSaveDialog(this); }
    ~AnsweringFileDialog() override { core::setSaveDialog(_previous); }
    core::SaveDialogResult show(const core::SaveDialogRequest& request, adt::LongString& path,
                                adt::LongString&) override {
        ++shown;
        folder = str(request.startFolder);
        suggestedName = str(request.suggestedName);
        path = adt::LongString(answerPath.c_str());
        return answer;
    }
    core::SaveDialogResult answer = core::SaveDialogOkay;
    std::string answerPath;
    int shown = 0;
    std::string folder;
    std::string suggestedName;

private:
    core::SaveDialog* _previous;
};

// A private home: the launch file, the stored settings, the desktop and
// the applications folder live there; opening a folder only records it.
struct MenuHome {
    sandbox::TempDir dir;
    sandbox::EnvGuard home{"HOME", dir.path()};
    sandbox::EnvGuard config{"XDG_CONFIG_HOME", dir / "config"};
    sandbox::EnvGuard data{"XDG_DATA_HOME", dir / "data"};
    std::unique_ptr<sandbox::EnvGuard> path;
    adt::LongString savedProfile = gui::launchProfile();

    MenuHome() {
        for (const char* sub : {"config", "data", "bin"}) REQUIRE(::mkdir((dir / sub).c_str(), 0700) == 0);
        sandbox::writeText(dir / "bin/xdg-open", "#!/bin/sh\nexit 0\n", 0755);
        const char* old = std::getenv("PATH");
        path = std::make_unique<sandbox::EnvGuard>("PATH", dir / "bin" + ":" + (old ? old : ""));
        gui::setLaunchProfile(adt::LongString("default"));
    }
    ~MenuHome() {
        gui::setLaunchProfile(savedProfile);
        gui::runState().wheelLines = 1;
    }
};

// The main window of the program, logged in to the loopback server with
// the request inspector recording.
struct MenuScene {
    MenuHome home;
    conntest::ConnEnv env;
    conntest::Peer peer;
    std::unique_ptr<MainWindowScene> scene;

    MenuScene() {
        app::installProgramHooks();
        net::installRequestInspector();
        net::requestInspector().clearRecords();
        app::holdServerTrace(nullptr);
        scene = std::make_unique<MainWindowScene>(&peer);
        REQUIRE(scene->until([&] { return scene->loggedIn(); }));
        scene->step();
        REQUIRE(gui::Modality::top() == nullptr);
    }
    ~MenuScene() {
        app::holdServerTrace(nullptr);
        scene.reset();
        // Windows deleted when idle go with the timers that delete them.
        Fl::frame_time += 1;
        Fl::run_timeouts();
    }
    app::MainWindow& window() { return *scene->window; }
    gui::ChromeNaviButton& appMenu() { return window().tabs().tabLine().appMenuButton(); }
    // The application menu's entry of that caption, freshly built.
    const gui::MenuItem& appEntry(const std::string& caption) {
        appMenu().buildItems();
        const gui::MenuItem* item = entryCalled(appMenu().menuItems(), caption);
        REQUIRE(item);
        return *item;
    }
    const gui::MenuItem& statusEntry(const std::string& caption, bool shift = true) {
        window().buildDiagnosticItems(shift);
        const gui::MenuItem* item = entryCalled(window().diagnosticItems(), caption);
        REQUIRE(item);
        return *item;
    }
    void frames(int n = 3) {
        for (int i = 0; i < n; ++i) scene->step();
    }
};

struct AccessLevelScope {
    explicit AccessLevelScope(int level) : _saved(core::userUiSettings.accessLevel) {
        core::userUiSettings.accessLevel = level;
    }
    ~AccessLevelScope() { core::userUiSettings.accessLevel = _saved; }

private:
    int _saved;
};

// The entries of a ".rql" file by name, with their bytes.
std::map<std::string, std::string> rqlEntries(const std::string& path) {
    zip::ZipReader reader(adt::LongString(path.c_str()), adt::LongString());
    std::map<std::string, std::string> entries;
    for (int i = 0; i < reader.count(); ++i) {
        adt::MemoryBuffer bytes;
        reader.getContentEntry(i, bytes);
        entries[str(reader.entries[size_t(i)].name)] = std::string(bytes.Chars(), bytes.Size());
    }
    return entries;
}

std::string bytesOf(const adt::MemoryBuffer& b) {
    return std::string(b.Chars(), b.Size());
}

gui::WaitWindow* shownWaitWindow() {
    auto* w = dynamic_cast<gui::WaitWindow*>(gui::processWaitWindowDependencies().listener().window);
    return w && w->visible() ? w : nullptr;
}

}  // namespace

TEST_CASE("Main window menus: every entry runs a command or is shown disabled", "[main_window][menus]") {
    MenuScene s;
    AccessLevelScope level(1);

    s.appMenu().buildItems();
    MenuWalk application;
    application.walk(s.appMenu().menuItems().data());
    CHECK(application.inert.empty());
    CHECK(application.disabled.empty());
    const std::set<std::string> appRuns(application.runnable.begin(), application.runnable.end());
    for (const char* caption :
         {"О программе", "Добавить на рабочий стол", "Добавить в меню \"Пуск\"",
          "Изменить количество строк, прокручиваемое колёсиком мыши", "Закрыть приложение"})
        CHECK(appRuns.count(caption) == 1);

    // Every entry the status button can show: the Shift key held, interface
    // level 1. The commands of subsystems this program does not have yet
    // are disabled.
    s.window().buildDiagnosticItems(true);
    MenuWalk status;
    status.walk(s.window().diagnosticItems().data());
    CHECK(status.inert.empty());
    CHECK(status.disabled ==
          std::vector<std::string>{"Инспектор запросов", "Состояние шрифтов", "Диагностика модели данных"});
    CHECK(status.runnable == std::vector<std::string>{"Сохранение rql/sql", "Сохранение rql",
                                                      "Очистить историю rql",
                                                      "Регистрация для запуска по-умолчанию", "Диагностика"});

    SECTION("without the Shift key and at another level, only the save and clear entries") {
        AccessLevelScope other(0);
        s.window().buildDiagnosticItems(false);
        MenuWalk plain;
        plain.walk(s.window().diagnosticItems().data());
        CHECK(plain.disabled.empty());
        CHECK(plain.runnable ==
              std::vector<std::string>{"Сохранение rql/sql", "Сохранение rql", "Очистить историю rql"});
    }
    SECTION("a later subsystem's command enables its entry and runs") {
        static int opened = 0;
        opened = 0;
        struct HookScope {
            ~HookScope() { app::MainWindowHooks::openRequestInspector = nullptr; }
        } scope;
        app::MainWindowHooks::openRequestInspector = [] { ++opened; };
        const gui::MenuItem& inspector = s.statusEntry("Инспектор запросов");
        CHECK(inspector.isSelectable());
        runMenuEntry(inspector);
        CHECK(opened == 1);
    }
}

TEST_CASE("Main window menus: О программе opens the About window with the server's update details",
          "[main_window][menus]") {
    MenuScene s;
    struct Case {
        const char* name;
        bool answered;
        const char* header;  // what the info text starts with
        const char* second;  // found in the info text
    };
    const Case cases[] = {
        {"the update details answered", true,
         "Версия 6.2 доступна\r\nhttps://example.invalid/6.2\r\n\r\nКлиент:", "Обновите клиент"},
        {"the request failed", false, "Клиент:", nullptr},
    };
    for (const Case& c : cases) {
        DYNAMIC_SECTION(c.name) {
            if (c.answered) {
                adt::MemoryBuffer details;
                {
                    adt::TaggedBufferWriter w(details);
                    w.PutString(1, "Версия 6.2 доступна");
                    w.PutString(3, "https://example.invalid/6.2");
                    w.PutString(10, "Обновите клиент");
                }
                loopback::Reply reply;
                reply.echo = false;
                reply.content.assign(details.Data(), details.Data() + details.Size());
                s.peer.service.reply(78, reply);
            } else {
                loopback::Reply reply;
                reply.action = loopback::Reply::Error;
                s.peer.service.reply(78, reply);
            }
            runMenuEntry(s.appEntry("О программе"), &s.appMenu());
            REQUIRE(s.scene->until(
                [&] { return s.window().about().window() && s.window().about().window()->visible(); }));
            gui::AboutWindow& about = *s.window().about().window();
            CHECK(gui::Modality::top() == &about);
            const std::string info = str(about.infoText());
            CHECK(info.rfind(c.header, 0) == 0);
            if (c.second) CHECK(info.find(c.second) != std::string::npos);
            CHECK(info.find("Пользователь: alice") != std::string::npos);

            // Closing it deletes it; the menu opens a new one.
            about.closeButton().do_callback();
            s.frames();
            CHECK(s.window().about().window() == nullptr);
            CHECK(gui::Modality::top() == nullptr);
        }
    }
}

TEST_CASE("Main window menus: the About window's diagnostics report is written to the chosen file",
          "[main_window][menus]") {
    MenuScene s;
    runMenuEntry(s.appEntry("О программе"), &s.appMenu());
    REQUIRE(s.scene->until(
        [&] { return s.window().about().window() && s.window().about().window()->visible(); }));
    gui::AboutWindow& about = *s.window().about().window();
    about.diagnosticsButton().do_callback();
    AnsweringFileDialog dialog;
    dialog.answerPath = s.home.dir / "report";
    about.exportButton().do_callback();
    CHECK(dialog.shown == 1);
    CHECK(dialog.suggestedName.find("_orvo-re_diagnostics.txt") != std::string::npos);
    const std::string written = sandbox::readText(s.home.dir / "report.txt");
    CHECK(written == str(about.diagnosticsText()));
    CHECK(written.rfind(str(about.infoText()) + "\r\n\r\nSelf: orvo-re", 0) == 0);
    // The program's own dialog is back once the test's goes.
}

TEST_CASE("Main window menus: the system integration puts the shortcut on the desktop and into the menu",
          "[main_window][menus]") {
    MenuScene s;
    LogCapture log;
    struct Place {
        const char* entry;
        std::string folder;
        const char* success;
        const char* failure;
    };
    const Place places[] = {
        {"Добавить на рабочий стол", s.home.dir / "Desktop",
         "Создание ярлыка приложения на рабочем столе успешно",
         "Не удалось создать ярлык приложения на рабочем столе"},
        {"Добавить в меню \"Пуск\"", s.home.dir / "data/applications/orvo",
         "Создание ярлыка приложения в меню \"Пуск\" успешно",
         "Не удалось создать ярлык приложения в меню \"Пуск\""},
    };
    auto entryOf = [&](const char* caption) -> const gui::MenuItem& {
        const gui::MenuItem& integration = s.appEntry("Интеграция с системой");
        REQUIRE(integration.submenu);
        for (const gui::MenuItem* item = integration.submenu; !item->isTerminator(); ++item)
            if (std::string(item->text) == caption) return *item;
        FAIL("no entry " << caption);
        return integration;
    };
    auto topText = [] {
        auto* box = dynamic_cast<gui::QuestionDialog*>(gui::Modality::top());
        return box ? str(box->textView().value()) : std::string();
    };
    // The names in the folder, sorted.
    auto shortcuts = [](const std::string& folder) {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(folder.c_str())) {
            while (dirent* e = ::readdir(d))
                if (e->d_name[0] != '.') names.push_back(e->d_name);
            ::closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::string name = std::string(tools::kClientShortcutCaption);

    for (const Place& p : places) {
        DYNAMIC_SECTION(p.entry) {
            if (std::string(p.entry) == "Добавить на рабочий стол") {
                SECTION("without a desktop folder the failure is reported and logged") {
                    runMenuEntry(entryOf(p.entry), &s.appMenu());
                    CHECK(topText() == p.failure);
                    CHECK(str(gui::Modality::top()->caption()) == "Внимание");
                    CHECK(log.count(std::string(p.failure) + ": " +
                                    std::to_string(tools::InstallNoDesktopFolder)) == 1);
                    gui::Modality::top()->endModal(gui::kDialogResultOk);
                    s.frames();
                    return;
                }
                REQUIRE(::mkdir(p.folder.c_str(), 0700) == 0);
            }
            // None yet: made at once.
            runMenuEntry(entryOf(p.entry), &s.appMenu());
            CHECK(topText() == p.success);
            CHECK(str(gui::Modality::top()->caption()) == "Уведомление");
            CHECK(shortcuts(p.folder) == std::vector<std::string>{name + ".desktop"});
            gui::Modality::top()->endModal(gui::kDialogResultOk);
            s.frames();
            CHECK(gui::Modality::top() == nullptr);

            // There now: the user chooses.
            struct Answer {
                int result;
                std::vector<std::string> after;
                bool reported;
            };
            const Answer answers[] = {
                {gui::kDialogResultCancel, {name + ".desktop"}, false},
                {gui::kDialogResultNo, {name + ".desktop"}, true},
                {gui::kDialogResultOk, {name + " (1).desktop", name + ".desktop"}, true},
            };
            for (const Answer& a : answers) {
                CAPTURE(a.result);
                runMenuEntry(entryOf(p.entry), &s.appMenu());
                REQUIRE(topText() == (std::string(p.entry) == "Добавить на рабочий стол"
                                          ? "Ярлык на рабочем столе уже существует.\nЧто сделать?"
                                          : "Ярлык в меню \"Пуск\" уже существует.\nЧто сделать?"));
                CHECK(str(gui::Modality::top()->caption()) == "Подтверждение");
                gui::Modality::top()->endModal(a.result);
                CHECK(shortcuts(p.folder) == a.after);
                CHECK(topText() == (a.reported ? p.success : ""));
                if (a.reported) gui::Modality::top()->endModal(gui::kDialogResultOk);
                s.frames();
                CHECK(gui::Modality::top() == nullptr);
            }
        }
    }
}

TEST_CASE("Main window menus: the wheel setting changes the scrolled lines and keeps them",
          "[main_window][menus]") {
    MenuScene s;
    struct Case {
        const char* typed;
        int result;
        int32_t kept;  // the process-wide count afterwards
        bool stored;   // written to the launch file and the server
    };
    const Case cases[] = {
        {"5", 1, 5, true},
        {"1", 1, 1, false},  // unchanged: nothing stored
        {"7", 2, 1, false},  // closed without saving
        {"0", 1, 1, false},  // below 1 reads as 1, the current value
    };
    for (const Case& c : cases) {
        CAPTURE(c.typed, c.result);
        gui::runState().wheelLines = 1;
        ::unlink(str(gui::launchFolder()).c_str());
        const size_t saved = s.scene->services->metadata.recorded(138).size();
        runMenuEntry(s.appEntry("Изменить количество строк, прокручиваемое колёсиком мыши"), &s.appMenu());
        gui::LineCountScrollByMouseWheelSettingWindow* w = s.window().wheelLines().window();
        REQUIRE(w);
        CHECK(gui::Modality::top() == w);
        CHECK(std::string(w->panel().input().input().value()) == "1");
        w->panel().input().input().copyValue(c.typed, int(std::strlen(c.typed)));
        if (c.result == 1)
            w->panel().button().do_callback();
        else
            w->endModal(c.result);
        CHECK(s.window().wheelLines().window() == nullptr);
        CHECK(gui::lineCountScrolledByMouseWheel() == c.kept);
        s.scene->until([&] { return s.scene->services->metadata.recorded(138).size() > saved || !c.stored; });
        const auto records = s.scene->services->metadata.recorded(138);
        REQUIRE(records.size() == saved + (c.stored ? 1 : 0));
        if (c.stored) {
            const adt::MemoryBuffer record = app::buildSystemSettings(c.kept);
            const std::string params(records.back().params.begin(), records.back().params.end());
            CHECK(params.find(bytesOf(record)) != std::string::npos);
            // The launch file gives the count back to a new process.
            gui::runState().wheelLines = 1;
            gui::LaunchConfiguration reread;
            CHECK(gui::lineCountScrolledByMouseWheel() == c.kept);
        } else {
            CHECK_FALSE(sandbox::exists(str(gui::launchFolder())));
        }
        s.frames();
        CHECK(gui::Modality::top() == nullptr);
    }
}

TEST_CASE("Main window menus: the request history is saved as a .rql file", "[main_window][menus]") {
    MenuScene s;
    adt::DateTimeParts march7;
    march7.year = 2024;
    march7.month = 3;
    march7.day = 7;
    march7.hour = 9;
    march7.minute = 5;
    march7.second = 3;
    core::setLocalClock(adt::DateTime(march7));
    struct ClockReset {
        ~ClockReset() { core::clearLocalClock(); }
    } clockReset;
    AnsweringFileDialog dialog;
    dialog.answerPath = s.home.dir / "trace";
    const std::string file = s.home.dir / "trace.rql";
    const std::string proposed = "demo_" + s.peer.address() + "-2024-03-07-090503.rql";
    auto proposedSafe = [&] {
        std::string name = proposed;
        for (char& ch : name)
            if (ch == ':') ch = '_';
        return name;
    };
    // What the client sent as its trace request; the server answers with it.
    auto traceRequests = [&] {
        std::vector<loopback::RequestRecord> out;
        for (const loopback::RequestRecord& r : s.peer.service.requests())
            if (r.rq == app::GetSrqlTask::kRequestCode) out.push_back(r);
        return out;
    };

    SECTION("Сохранение rql: the file at once, the history without a server part") {
        runMenuEntry(s.statusEntry("Сохранение rql", false));
        CHECK(dialog.shown == 1);
        CHECK(dialog.suggestedName == proposedSafe());
        const auto entries = rqlEntries(file);
        CHECK(entries.count(".srql") == 0);
        CHECK(entries.count(".data") == 1);
        CHECK(entries.count(".readme.txt") == 1);
        struct stat st {};
        REQUIRE(::stat(file.c_str(), &st) == 0);
        CHECK((st.st_mode & 0777) == 0600);
        CHECK(traceRequests().empty());
    }
    SECTION("Сохранение rql/sql: the server's trace first, under the trace-file task's wait window") {
        loopback::Reply echo;  // the server's part: the request's own parameters
        s.peer.service.reply(app::GetSrqlTask::kRequestCode, echo);
        runMenuEntry(s.statusEntry("Сохранение rql/sql", false));
        // Nothing is saved yet; the wait shows as a trace-file task.
        CHECK(dialog.shown == 0);
        const adt::SharedPtr<core::Task> task = s.window().serverTraceWait();
        REQUIRE(task);
        CHECK(dynamic_cast<gui::TraceFileTask*>(task.get()) != nullptr);
        CHECK(task->taskClass() == 7);
        CHECK(task->iconId() == 2302);
        CHECK(task->isStarted());
        gui::WaitWindow* wait = shownWaitWindow();
        REQUIRE(wait);
        wait->layout();
        CHECK(str(wait->caption()) == "Сохранение трассы запросов");
        CHECK(str(wait->statusText()) == "Сохранение трассы запросов");
        // Choosing it again meanwhile asks nothing more.
        runMenuEntry(s.statusEntry("Сохранение rql/sql", false));

        REQUIRE(s.scene->until([&] { return dialog.shown > 0; }));
        CHECK(dialog.shown == 1);
        CHECK_FALSE(s.window().serverTraceWait());
        CHECK_FALSE(task->isStarted());
        CHECK(shownWaitWindow() == nullptr);
        REQUIRE(traceRequests().size() == 1);
        const auto entries = rqlEntries(file);
        REQUIRE(entries.count(".srql") == 1);
        // Its parameters: one id item per request of the history, then the
        // session; nothing but the trace's own request after the login.
        const std::string srql = entries.at(".srql");
        adt::TaggedBufferReader reader(srql.data(), uint32_t(srql.size()));
        std::vector<int> tags;
        while (uint8_t tag = reader.NextTag()) {
            tags.push_back(tag);
            if (tag == app::GetSrqlTask::kSessionTag)
                CHECK(reader.GetDouble() == net::sessionId);
            else
                reader.SkipTag();
        }
        REQUIRE(tags.size() >= 2);
        CHECK(tags.back() == 3);
        CHECK(std::count(tags.begin(), tags.end(), 1) == int(tags.size()) - 1);
        CHECK(entries.count(".data") == 1);
        CHECK(app::heldServerTrace() == nullptr);
    }
    SECTION("a failed trace request still leads to the file, without the server part") {
        loopback::Reply failure;
        failure.action = loopback::Reply::Error;
        s.peer.service.reply(app::GetSrqlTask::kRequestCode, failure);
        runMenuEntry(s.statusEntry("Сохранение rql/sql", false));
        REQUIRE(s.scene->until([&] { return dialog.shown > 0; }));
        CHECK(rqlEntries(file).count(".srql") == 0);
        CHECK(shownWaitWindow() == nullptr);
        CHECK(gui::Modality::top() == nullptr);
    }
    SECTION("a cancelled dialog keeps the server's trace for the next file") {
        loopback::Reply echo;
        s.peer.service.reply(app::GetSrqlTask::kRequestCode, echo);
        dialog.answer = core::SaveDialogCancel;
        runMenuEntry(s.statusEntry("Сохранение rql/sql", false));
        REQUIRE(s.scene->until([&] { return dialog.shown > 0; }));
        CHECK_FALSE(sandbox::exists(file));
        REQUIRE(app::heldServerTrace());
        const std::string held = bytesOf(*app::heldServerTrace());
        dialog.answer = core::SaveDialogOkay;
        runMenuEntry(s.statusEntry("Сохранение rql", false));
        CHECK(rqlEntries(file).at(".srql") == held);
        CHECK(app::heldServerTrace() == nullptr);
    }
    SECTION("Очистить историю rql empties the history") {
        REQUIRE(net::requestInspector().historyCount() > 0);
        runMenuEntry(s.statusEntry("Очистить историю rql", false));
        CHECK(net::requestInspector().historyCount() == 0);
    }
}

TEST_CASE("Main window menus: request file names and folders", "[main_window][menus]") {
    adt::DateTimeParts t;
    t.year = 987;
    t.month = 3;
    t.day = 7;
    t.hour = 9;
    t.minute = 5;
    t.second = 3;
    CHECK(str(app::requestFileName("main", "srv:5002", t)) == "main_srv:5002-987-03-07-090503.rql");
    t.year = 2024;
    t.month = 12;
    t.day = 31;
    t.hour = 23;
    t.minute = 59;
    t.second = 58;
    CHECK(str(app::requestFileName("main", "srv:5002", t)) == "main_srv:5002-2024-12-31-235958.rql");

    sandbox::TempDir dir;
    struct Case {
        std::string inspector, program, expected;
    };
    const Case cases[] = {
        {"", dir.path(), dir.path() + "/"},
        {dir.path() + "/", "/usr/bin", dir.path() + "/"},
        {dir / "missing", "/usr/bin", dir / "missing/"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.inspector, c.program);
        CHECK(str(app::requestFileFolder(c.inspector.c_str(), c.program.c_str())) == c.expected);
    }
}

TEST_CASE("Main window menus: the registration and the script diagnostics", "[main_window][menus]") {
    MenuScene s;
    AccessLevelScope level(1);
    app::setUpProgramIdentity();
    char self[4096] = {};
    REQUIRE(::realpath("/proc/self/exe", self));

    SECTION("Регистрация для запуска по-умолчанию records this program and is checked afterwards") {
        CHECK((s.statusEntry("Регистрация для запуска по-умолчанию").flags & gui::MenuItem::Checked) == 0);
        runMenuEntry(s.statusEntry("Регистрация для запуска по-умолчанию"));
        CHECK(str(core::readRegistryString("Software\\Veldor\\Orvo\\re", "", "default-path")) == self);
        CHECK((s.statusEntry("Регистрация для запуска по-умолчанию").flags & gui::MenuItem::Checked) != 0);
    }
    SECTION("Диагностика shows the script contexts, none here, and traces the next script waits") {
        dukSetWaitTraceCountdown(0);
        runMenuEntry(s.statusEntry("Диагностика"));
        auto* message = dynamic_cast<gui::MessageDialog*>(gui::Modality::top());
        REQUIRE(message);
        CHECK(str(message->caption()) == "Сообщение");
        CHECK(str(message->text()) == "total:0");
        CHECK(dukWaitTraceCountdown() == 5);
        dukSetWaitTraceCountdown(0);
        message->endModal(gui::kDialogResultOk);
        s.frames();
    }
}
