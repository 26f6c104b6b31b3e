// The main window's per-frame work: the frame pass, the status row, and
// the reaction to the server connection (login, lost link, forced
// disconnect, reconnection), with the work that follows a login.
#include <SDL2/SDL.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "adt/adt_log.h"
#include "adt/adt_memory.h"
#include "app/client_update_windows_install.h"
#include "app/main_loop.h"
#include "app/main_window.h"
#include "app/program_hooks.h"
#include "app/shell_connection.h"
#include "app/startup_settings.h"
#include "core/client_version.h"
#include "core/request_queue.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/gui_window.h"
#include "gui/modal_chain.h"
#include "net/client_update_check.h"
#include "net/client_update_process.h"
#include "net/server_connection.h"
#include "syswin/confirm_dialogs.h"
#include "syswin/message_dialogs.h"
#include "syswin/reconnect_window.h"

namespace app {

namespace {

// The connection's error codes the batch mode ends with.
constexpr int32_t kCodeProtocolVersion = 0x1010;
constexpr int32_t kCodeLoginRefused = 0x2020;
constexpr int32_t kCodeHostNotFound = 11001;

int batchExitCodeOf(int32_t code) {
    switch (code) {
    case kCodeProtocolVersion: return 9;
    case kCodeLoginRefused: return 10;
    case kCodeHostNotFound: return 8;
    default: return 1;
    }
}

// At least the delay between now and then, the tick wrapping either way.
bool frameTimePassed(uint32_t now, uint32_t then, uint32_t delay) {
    return now - then >= delay && then - now >= delay;
}

adt::SharedPtr<core::ClientUpdateProcess>& clientUpdateProcess() {
    static adt::SharedPtr<core::ClientUpdateProcess> process;
    return process;
}

}  // namespace

void MainWindow::process() {
    bool drawn = false, arrived = false;
    framePass()(drawn, arrived);
    painted = drawn;
    eventsHandled = arrived;

    if (Fl::quit_requested && !_exitInProgress) requestExit();
    updateStatusTexts();

    // The reconnect window's question keeps everything else waiting.
    if (_reconnectQuestion) {
        const int result = _reconnectQuestion->notifiedResult();
        if (result == 0) return;
        if (result == 1 || result == 6) {
            if (!_closeRequested) requestClose();
            if (net::ServerConnection* c = net::ServerConnection::current()) c->drain();
        }
        _reconnectQuestion.reset();
    }
    // An exit under way closes the reconnect window for good: showing it
    // again would keep the exit waiting for the server that went away.
    if (_reconnectWindow && !_reconnectWindow->visible() && !_exitInProgress && !_closeRequested) {
        // Closed by the user: shown again with the question over it.
        const bool ask = _reconnectWindow->result() == 2 && !_closeRequested;
        _reconnectWindow->showDialog(nullptr, nullptr);
        if (ask)
            _reconnectQuestion.reset(makeQuestion("ОРВО-клиент (среда выполнения)", "Закрыть приложение?", "Закрыть",
                                                  nullptr, gui::ConfirmDialogParams::kNoSecond, 0));
        relayout(FL_LAYOUT_ALL);
        redraw();
    }
    if (_adminDisconnectDialog && _adminDisconnectDialog->notifiedResult() != 0) onAdminDisconnectClosed();

    unsigned colour = kColourIdle;
    bool usable = true;
    bool busyThisFrame = false;
    if (!processConnection(colour, usable, busyThisFrame)) {
        _busy = busyThisFrame;
        updateBusyCursor();
        return;
    }

    _frameRateLabel.labelcolor(colour);
    if (usable) {
        _statusButton.activate();
        _statusButton.labelcolor(colour);
    } else {
        _statusButton.deactivate();
        _statusButton.labelcolor(0);
        net::ServerConnection* c = net::ServerConnection::current();
        if (_sessionEstablished && c) {
            if (frameTimePassed(Fl::frame_time, _stateChangedAt, kReconnectDelayMs)) {
                ++c->connectAttempts;
                ++net::stateChangeCount;
                _stateChangedAt = Fl::frame_time;
                net::onlineFlag = false;
                c->setState(net::CS_RECONNECT);
                relayout(FL_LAYOUT_ALL);
                redraw();
                if (!_reconnectWindow) showReconnectWindow();
            }
        } else if (!_sessionEstablished && !gui::Modality::top()) {
            processStartScreen();
        }
    }
    if (MainWindowHooks::testFrameworkFinished && startupSettings().guiTestRun && _sessionEstablished &&
        MainWindowHooks::testFrameworkFinished()) {
        requestExit();
        startupSettings().guiTestRun = false;
    }
    _busy = busyThisFrame;
    if (!busyThisFrame) _busySince = Fl::frame_time;
    gui::showAsyncErrors();
    updateBusyCursor();
}

void MainWindow::updateStatusTexts() {
    const MainLoopState& loop = mainLoopState();
    std::snprintf(_counterText, sizeof _counterText, "%.4d/%.4d |", int(loop.paintsPerSecond),
                  int(loop.framesPerSecond));
    char memory[128] = {};
    MemoryManager::usageText(memory);
    const bool scripts = MainWindowHooks::scriptsHaveWork && MainWindowHooks::scriptsHaveWork();
    std::snprintf(_trafficText, sizeof _trafficText, "|  %llu Kb/%lluKb | mem: %s |%s",
                  static_cast<unsigned long long>(net::bytesSent / 1024),
                  static_cast<unsigned long long>(net::bytesReceived / 1024), memory, scripts ? " js |" : "");
    std::snprintf(_requestText, sizeof _requestText, "%d/%d", int(core::finishedList().finishedSinceStart),
                  core::sendList().count() + core::waitList().count());

    // The row is laid out again only when a text's length changed: the
    // figures change every frame, their widths seldom.
    const size_t lengths[4] = {std::strlen(_counterText), std::strlen(_trafficText), std::strlen(_requestText),
                               size_t(_statusText.Length())};
    const bool statusChanged = std::strcmp(_statusLabel2.label() ? _statusLabel2.label() : "", _statusText.c_str()) != 0;
    bool relayoutNeeded = statusChanged;
    for (int i = 0; i < 4; ++i) {
        relayoutNeeded = relayoutNeeded || lengths[i] != _statusLengths[i];
        _statusLengths[i] = lengths[i];
    }
    _statusButton.label(_requestText);
    _frameRateLabel.label(_counterText);
    _statusLabel.label(_trafficText);
    if (statusChanged) _statusLabel2.copy_label(_statusText.IsEmpty() ? nullptr : _statusText.c_str());
    if (relayoutNeeded) {
        fl_font(labelfont(), labelsize());
        _statusButton.size(int(fl_width(_requestText) + 0.5) + _statusButton.nonClientWidth(), _statusButton.h());
        _statusBar.relayout(FL_LAYOUT_ALL);
    }
}

bool MainWindow::processConnection(unsigned& colour, bool& usable, bool& busyThisFrame) {
    const StartupSettings& s = startupSettings();
    net::ServerConnection* c = net::ServerConnection::current();
    if (s.helpMode) {
        colour = kColourIdle;
        return true;
    }
    if (!c || !c->isIterating()) {
        colour = kColourIdle;
        usable = false;
        return true;
    }
    if (MainWindowHooks::updateStartScreen && _startScreenShown) MainWindowHooks::updateStartScreen();
    switch (c->connectionState) {
    case net::CS_DISCONNECTED:
        colour = kColourIdle;
        usable = false;
        _statusButton.deactivate();
        if (_navigator.active()) _navigator.deactivate();
        if (c->isKilledByServer()) {
            // No reconnection however long the notice stays.
            _stateChangedAt = Fl::frame_time;
            if (!_adminDisconnectDialog) createAdminDisconnectNotice();
        }
        return true;
    case net::CS_CONNECTED: return processLoggedIn(colour, busyThisFrame);
    case net::CS_ERROR:
    case 7: {
        if (c->connectionState == 7) _sessionEstablished = false;
        colour = kColourFailed;
        usable = false;
        relayout(FL_LAYOUT_ALL);
        redraw();
        if (net::stateChangeCount != _lastStateCounter) {
            _stateChangedAt = Fl::frame_time;
            _lastStateCounter = net::stateChangeCount;
        }
        if (!_sessionEstablished) {
            c->stop();
            adt::LongString text, details;
            int32_t code = 0;
            c->getLastError(text, details, code);
            adt::WriteLog(adt::LogErrorLevel, text);
            adt::WriteLog(adt::LogErrorLevel, details);
            if (s.batchMode) {
                applicationExitCode() = batchExitCodeOf(code);
                showLoginError(text, details);
                requestClose();
            } else if (!MainWindowHooks::showStartScreen || !_startScreenShown) {
                // Without the start screen (a direct login of the command
                // line never shows it) nothing else would say why.
                showLoginError(text, details);
            }
        } else if (!_reconnectWindow) {
            showReconnectWindow();
        } else if (!_reconnectWindow->visible() && !_exitInProgress && !_closeRequested) {
            _reconnectWindow->showDialog(nullptr, nullptr);
        }
        return true;
    }
    default:
        colour = kColourIdle;
        return true;
    }
}

void MainWindow::showLoginError(const adt::LongString& text, const adt::LongString& details) {
    gui::showError(text.c_str(), details.IsEmpty() ? nullptr : details.c_str());
}

void MainWindow::showReconnectWindow() {
    auto* window = new gui::LoginStateWindow();
    window->setReconnectMode(true);
    _reconnectWindow.reset(window);
    _reconnectWindow->showDialog(nullptr, nullptr);
    relayout(FL_LAYOUT_ALL);
    redraw();
}

void MainWindow::createAdminDisconnectNotice() {
    _adminDisconnectDialog.reset(makeQuestion(
        "ОРВО-клиент (среда выполнения)", "Вы отключены от сервера администратором. Дальнейшая работа не возможна.",
        "Закрыть", nullptr, gui::ConfirmDialogParams::kFirstOnly, 0));
}

void MainWindow::onAdminDisconnectClosed() {
    if (_closeRequested) return;
    _closeRequested = true;
    _exitState = 1;
    _adminDisconnectDialog.reset();
    if (net::ServerConnection* c = net::ServerConnection::current()) c->drain();
}

void MainWindow::warnOldLaunchPanel() {
    _oldLaunchPanelWarned = true;
    adt::WriteLog(adt::LogWarning, "--old-launch-panel: the old login panel is no longer available; the start "
                                   "screen is used");
    // A batch run has nobody to tell.
    if (!startupSettings().batchMode) gui::showWarning(kOldLaunchPanelWarning);
}

void MainWindow::processStartScreen() {
    const StartupSettings& s = startupSettings();
    if (_startScreenShown || _directLoginStarted) return;
    // The warning comes first; the login goes on once it is closed.
    if (!s.newLaunchPanel && !_oldLaunchPanelWarned) {
        warnOldLaunchPanel();
        if (gui::Modality::top()) return;
    }
    const bool loginGiven = !s.interactiveLogin || !s.directConnectMarker.IsEmpty();
    if (loginGiven && s.serverAddress.IsEmpty()) {
        // Nothing to connect to: the login waits for the start screen.
        if (!_startScreenWarned)
            adt::WriteLog(adt::LogWarning, "the command line gave a login without a server address (-s)");
    } else if (loginGiven) {
        // The command line's login runs once; a failure shows its error.
        _directLoginStarted = true;
        startServerConnection();
        return;
    }
    if (MainWindowHooks::showStartScreen) {
        _startScreenShown = MainWindowHooks::showStartScreen(&_layer);
        return;
    }
    if (!_startScreenWarned) {
        _startScreenWarned = true;
        adt::WriteLog(adt::LogWarning, "no start screen in this build: give the login on the command line");
    }
}

bool MainWindow::processLoggedIn(unsigned& colour, bool& busyThisFrame) {
    net::ServerConnection* c = net::ServerConnection::current();
    const StartupSettings& s = startupSettings();
    if (net::stateChangeCount != _lastStateCounter) {
        _stateChangedAt = Fl::frame_time;
        const adt::LongString& database = c->databaseName;
        if (SDL_Window* sdl = Fl::sdl_window()) SDL_SetWindowTitle(sdl, database.c_str());
        _lastStateCounter = net::stateChangeCount;
        _infoTexts[0] = c->addressText;
        // The agent's version, when its prelude gave one.
        const uint32_t* n = net::serverVersion.numbers;
        char agentVersion[64] = {};
        if (n[0] || n[1] || n[2]) std::snprintf(agentVersion, sizeof agentVersion, "%u.%u.%u.%u", n[0], n[1], n[2], n[3]);
        adt::LongString agent;
        if (*agentVersion) agent.Append("/").Append(agentVersion);
        agent.Append("  бд: \"").Append(database).Append("\"");
        _infoTexts[4] = agent;
        adt::LongString line("connectToServer: client v");
        adt::AppendVersionText(line, core::programClientVersion());
        if (*agentVersion) line.Append(" agent v").Append(agentVersion);
        adt::WriteLog(adt::LogInfo, line);
        adt::LongString user(" ");
        user.Append(c->serverUserName.IsEmpty() ? c->userName : c->serverUserName);
        if (c->connectionNumber != 0) {
            char number[32];
            std::snprintf(number, sizeof number, " [%u]", c->connectionNumber);
            user.Append(number);
        }
        _infoTexts[5] = user;
        for (int i : {0, 4, 5}) _infoLabels[i].label(_infoTexts[i].c_str());
        _statusBar.relayout(FL_LAYOUT_ALL);
    }

    // Busy: the foreground window (top of the modal chain, else the
    // current tab) runs a script action, or forms are on their way.
    bool busyNow = false;
    if (!gui::Modality::top()) {
        if (ShellFormTab* form = formOfTab(_tabs.shownTab()))
            busyNow = form->isBusy();
        else
            busyNow = formsPending();
    }
    if (busyNow) {
        if (!_busy) _busySince = Fl::frame_time;
        busyThisFrame = true;
        colour = kColourBusy;
    } else {
        colour = kColourReady;
    }

    if (_reconnectWindow) {
        _reconnectWindow.reset();
        _reconnectQuestion.reset();
        relayout(FL_LAYOUT_ALL);
        redraw();
    }
    if (_startScreenShown) {
        if (MainWindowHooks::closeStartScreen) MainWindowHooks::closeStartScreen(c->databaseName);
        _startScreenShown = false;
    }

    adt::SharedPtr<core::ClientUpdateProcess>& update = clientUpdateProcess();
    if (!_sessionEstablished) {
        _sessionEstablished = true;
        // An update still under way when the link was lost goes on after
        // the new login: dropping it would leave its moves undone.
        if (!update && core::checkClientUpdate(c->clientUpdateInfo(), programIdentity().executablePath.c_str())) {
            shareLoginWithRelaunch();
            auto* process = new core::ClientUpdateProcess(programIdentity().executablePath.c_str());
            useLaunchPanelUpdateWindows(*process);
            update = adt::SharedPtr<core::ClientUpdateProcess>(process);
        }
    }
    if (update) {
        eventsHandled = true;
        if (update->process() == core::AsyncResult::Wait) return false;
        const bool relaunched = update->relaunched();
        update = adt::SharedPtr<core::ClientUpdateProcess>();
        if (relaunched) {
            // The new client runs: this one ends through the main loop's
            // close, which saves the window placement, closes the connection
            // and logs the end line.
            requestClose();
            return false;
        }
        if (c->updateFlags & 1) {
            // The server wants no session with an old client.
            deleteServerConnection();
            StartupSettings& settings = startupSettings();
            settings.serverAddress = "";
            settings.userName = "";
            _sessionEstablished = false;
            return false;
        }
    }

    if (!_initStarted) {
        _initStarted = true;
        _initProcess = adt::SharedPtr<InitializeProcess>(new InitializeProcess(0, this));
    }
    if (_initProcess) {
        if (_initProcess->process() == core::AsyncResult::Wait) return false;
        _initProcess = adt::SharedPtr<InitializeProcess>();
    }

    if (!_tabs.visible()) _tabs.show();
    if (!_startupTabsOpened) {
        _startupTabsOpened = true;
        openStartupTabs();
        // Whatever start-up left unwired shows in the log once the first
        // login has done its work, rather than as a feature that silently
        // does nothing.
        logUnsetProgramHooks();
    }
    updateNavigator();
    if (!_navigator.active()) _navigator.activate();
    if (!_pumpTimerArmed) {
        _pumpTimerArmed = true;
        Fl::add_timeout(kPumpPeriod, &MainWindow::messagePumpTick, this);
    }

    const int pages = _tabs.tabCount();
    if (pages == 1) {
        if (_lastTabCount == 0) {
            checkLastTabExit();
        } else if (!formsPending() && !scriptModulesRunning()) {
            _lastTabCount = 0;
            _initProcess = adt::SharedPtr<InitializeProcess>(new InitializeProcess(1, this));
        }
    } else if (pages > 1) {
        _lastTabCount = pages - 1;
    }
    (void)s;
    return true;
}

void MainWindow::openStartupTabs() {
    StartupSettings& s = startupSettings();
    if (s.traceTabAtStart && MainWindowHooks::makeTraceTab) {
        if (Fl_Widget* tab = MainWindowHooks::makeTraceTab()) {
            _tabs.addTab(tab, "Запуск трассы запросов", &MainWindow::tabClosed, 2151);
            _tabs.selectTab(tab);
        }
    } else if (launchRequest().nodeId != 0) {
        runLaunchRequest();
    } else if (_openQuickAccessAtStart || s.gotoNodeId != 0) {
        showQuickAccess();
        if (s.gotoNodeId != 0) {
            gotoNodeInQuickAccess(s.gotoNodeId);
            s.gotoNodeId = 0;
        }
    }
    if (MainWindowHooks::loadNotifications) MainWindowHooks::loadNotifications();
}

void MainWindow::updateNavigator() {
    Fl_Widget* current = _tabs.shownTab();
    if (current == _shownTab) return;
    _shownTab = current;
    const int before = _navigator.children();
    _navigator.detachChildren();
    if (before != _navigator.children()) {
        _navigator.arrangeButtons();
        const int height = std::max(kStatusBarHeight, _statusBar.h() + _navigator.h() - 1);
        const int layerH = h() - height;
        _layer.resize(0, 0, w(), layerH);
        _statusBar.resize(0, layerH, w(), height);
    }
}

}  // namespace app
