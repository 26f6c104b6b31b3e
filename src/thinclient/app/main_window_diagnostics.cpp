// The status button's menu of diagnostic commands, and those of its
// commands the main window runs itself: the request history saved to a
// ".rql" file (after the server's side of the trace for "Сохранение
// rql/sql"), the history cleared, this program registered as the one
// started by default, and the running script contexts described.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "adt/adt_log.h"
#include "app/main_window.h"
#include "app/request_file.h"
#include "app/server_trace_task.h"
#include "app/startup_settings.h"
#include "core/connection_seam.h"
#include "core/user_ui_settings.h"
#include "gui/fltk/Fl.h"
#include "gui/wait_tasks.h"
#include "js/duktape/duk_async.h"
#include "js/duktape/script_context.h"
#include "net/connection_setup.h"
#include "net/launch_helpers.h"
#include "net/request_trace.h"
#include "net/server_connection.h"
#include "syswin/message_dialogs.h"

namespace app {

namespace {

// Where the program started by default is recorded.
constexpr const char* kDefaultProgramKey = "Software\\Veldor\\Orvo\\re";
constexpr const char* kDefaultProgramValue = "default-path";
// What the wait window says while the server's trace is awaited.
constexpr const char* kServerTraceCaption = "Сохранение трассы запросов";
constexpr const char* kServerTraceText = "Получение трассы запросов с сервера ...";
// Script waits logged with their call stacks after "Диагностика".
constexpr int kTracedScriptWaits = 5;

enum class DiagnosticShown { Always, AccessLevel1, Shift };

// One entry of the menu: a command the main window runs, or the hook of a
// later subsystem; with neither the entry is disabled.
struct DiagnosticEntry {
    int id;
    const char* text;
    DiagnosticShown shown;
    void (*command)(MainWindow& window);
    void (**hook)();
};

const DiagnosticEntry kDiagnosticEntries[] = {
    {1, "Инспектор запросов", DiagnosticShown::AccessLevel1, nullptr, &MainWindowHooks::openRequestInspector},
    {2, "Сохранение rql/sql", DiagnosticShown::Always, [](MainWindow& w) { w.saveRequestsWithTrace(); },
     nullptr},
    {3, "Сохранение rql", DiagnosticShown::Always, [](MainWindow& w) { w.saveRequests(); }, nullptr},
    {4, "Очистить историю rql", DiagnosticShown::Always, [](MainWindow& w) { w.clearRequestHistory(); },
     nullptr},
    {5, "Состояние шрифтов", DiagnosticShown::Shift, nullptr, &MainWindowHooks::showFontMonitor},
    {6, "Регистрация для запуска по-умолчанию", DiagnosticShown::AccessLevel1,
     [](MainWindow& w) { w.registerAsDefault(); }, nullptr},
    {11, "Диагностика модели данных", DiagnosticShown::Shift, nullptr,
     &MainWindowHooks::showDatamodelDiagnostics},
    {999, "Диагностика", DiagnosticShown::Shift, [](MainWindow& w) { w.showScriptDiagnostics(); }, nullptr},
};

constexpr int kRegisterAsDefaultId = 6;

bool diagnosticEntryRuns(const DiagnosticEntry& e) {
    return e.command || (e.hook && *e.hook);
}

// The program's full path, absolute when it can be resolved.
adt::LongString defaultProgramPath() {
    adt::LongString path = programIdentity().executablePath;
    char absolute[PATH_MAX];
    if (!path.IsEmpty() && ::realpath(path.c_str(), absolute)) path = absolute;
    return path;
}

bool registeredAsDefault() {
    const adt::LongString path = defaultProgramPath();
    return !path.IsEmpty() && core::readRegistryString(kDefaultProgramKey, "", kDefaultProgramValue) == path;
}

bool traceSessionEstablished() {
    const net::ServerConnection* c = net::ServerConnection::current();
    return c && c->connectionState == net::CS_CONNECTED;
}

}  // namespace

void MainWindow::showDiagnosticMenu() {
    buildDiagnosticItems(Fl::event_state(FL_SHIFT) != 0);
    _diagnosticMenu.popupAt(_statusButton.x(), _statusButton.y(), _statusButton.w(), _statusButton.h(),
                            &_diagnosticItems[0]);
}

void MainWindow::buildDiagnosticItems(bool withShift) {
    const bool level1 = core::userUiSettings.accessLevel == 1;
    _diagnosticItems.clear();
    for (size_t i = 0; i < std::size(kDiagnosticEntries); ++i) {
        const DiagnosticEntry& e = kDiagnosticEntries[i];
        const bool shown = e.shown == DiagnosticShown::Always ||
                           (e.shown == DiagnosticShown::AccessLevel1 && level1) ||
                           (e.shown == DiagnosticShown::Shift && withShift);
        if (!shown) continue;
        gui::MenuItem& item = _diagnosticItems.add();
        item.id = e.id;
        item.text = e.text;
        item.tag = int32_t(i);
        if (diagnosticEntryRuns(e))
            item.handler = &MainWindow::runDiagnosticItem;
        else
            item.flags |= gui::MenuItem::Disabled;
        if (e.id == kRegisterAsDefaultId && registeredAsDefault()) item.flags |= gui::MenuItem::Checked;
    }
    _diagnosticItems.add(gui::MenuItem());
}

int MainWindow::runDiagnosticItem(core::Callback* binding) {
    const auto* item = reinterpret_cast<const gui::MenuItem*>(binding->argument);
    MainWindow* window = MainWindow::instance();
    if (!item || !window || item->tag < 0 || size_t(item->tag) >= std::size(kDiagnosticEntries)) return 0;
    const DiagnosticEntry& e = kDiagnosticEntries[item->tag];
    if (e.command)
        e.command(*window);
    else if (e.hook && *e.hook)
        (*e.hook)();
    return 1;
}

// ------------------------------------------------------------ request files

void MainWindow::saveRequests() {
    // Any save armed by a trace request is this one.
    Fl::remove_timeout(&MainWindow::saveRequestFileLater);
    saveRequestFile();
}

void MainWindow::saveRequestsWithTrace() {
    // A trace already on its way ends in its own save dialog.
    if (_serverTraceWait) return;
    net::RequestInspectorSlice slice;
    net::requestInspector().fillSlice(slice, false);
    std::vector<int32_t> ids;
    net::collectRequestIds(slice, ids);
    // Without a session there is no server side to ask for.
    if (ids.empty() || !traceSessionEstablished()) {
        saveRequests();
        return;
    }
    gui::WaitWindowDependencies& set = gui::processWaitWindowDependencies();
    gui::WWTasks& tasks = set.tasks();
    tasks.replaceIdle(gui::TraceFileTask::kTaskClass);
    adt::SharedPtr<core::Task> current = tasks.current();
    const bool idle = !current->isStarted() && current->taskClass() == gui::TraceFileTask::kTaskClass;
    _serverTraceWait = idle ? current : tasks.enter(0, gui::TraceFileTask::kTaskClass);
    _serverTraceWait->caption = kServerTraceCaption;
    _serverTraceWait->text = kServerTraceText;
    _serverTraceWait->start(0);
    // Submission steps the task at once: an at once failure arms the save.
    core::submitTask(new GetSrqlTask(ids, net::sessionId));
}

void MainWindow::storeServerTrace(const adt::MemoryBuffer* trace) {
    holdServerTrace(trace);
    Fl::remove_timeout(&MainWindow::saveRequestFileLater, this);
    Fl::add_timeout(0.0, &MainWindow::saveRequestFileLater, this);
}

void MainWindow::serverTraceFailed() {
    storeServerTrace(nullptr);
}

void MainWindow::saveRequestFileLater(void* data) {
    MainWindow* window = MainWindow::instance();
    if (!window || window != data) return;
    window->endServerTraceWait();
    window->saveRequestFile();
}

void MainWindow::endServerTraceWait() {
    adt::SharedPtr<core::Task> task = std::move(_serverTraceWait);
    _serverTraceWait = adt::SharedPtr<core::Task>();
    if (!task) return;
    gui::WaitWindowDependencies& set = gui::processWaitWindowDependencies();
    if (set.tasks().count() > 0 && set.tasks().current().get() == task.get())
        set.finishTask();
    else
        task->detach();
}

void MainWindow::saveRequestFile() {
    Fl::remove_timeout(&MainWindow::saveRequestFileLater, this);
    RequestFileOrigin origin;
    if (const net::ServerConnection* c = net::ServerConnection::current()) {
        origin.userName = c->userName;
        origin.serverAddress = c->addressText;
    }
    origin.databaseName = databaseName();
    origin.inspectorFolder = startupSettings().inspectorFolder;
    origin.programFolder = programIdentity().programFolder;
    saveRequestHistoryFile(origin);
}

void MainWindow::clearRequestHistory() {
    net::requestInspector().clearRecords();
}

// ------------------------------------------------------------ other commands

void MainWindow::registerAsDefault() {
    const adt::LongString path = defaultProgramPath();
    const int error = core::writeRegistryString(core::RegistryCurrentUser, kDefaultProgramKey, "",
                                                kDefaultProgramValue, path);
    if (error == 0) return;
    adt::StringBuffer line;
    line.Append("registerAsDefault: ").Append(std::strerror(error));
    adt::WriteLog(adt::LogWarning, line.c_str());
    gui::showError("Не удалось зарегистрировать программу для запуска по умолчанию", std::strerror(error));
}

void MainWindow::showScriptDiagnostics() {
    dukSetWaitTraceCountdown(kTracedScriptWaits);
    adt::StringBuffer text;
    int count = 0;
    for (ScriptContextExtension* e = ScriptContextExtension::activeListHead(); e; e = e->_nextActiveExt) {
        e->appendDescription(text);
        ++count;
    }
    if (!text.IsEmpty()) text.Append("\n");
    text.Append("total:").Append(count);
    gui::showMessage(text.c_str());
}

}  // namespace app
