// The one main window of the program: it fills the SDL window, hosts the
// tab strip with the quick-access tab and every opened form, the status
// row at the bottom and the in-app windows, follows the server connection
// each frame (login, lost link, forced disconnect, reconnection), opens
// what the rest of the program asks for in tabs, and asks before the
// program ends. UI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "adt/adt_array.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "app/about_command.h"
#include "app/app_init_process.h"
#include "app/main_loop_window.h"
#include "app/main_window_hooks.h"
#include "app/main_window_layers.h"
#include "app/wheel_lines_command.h"
#include "core/node_info.h"
#include "core/wait_tasks_task.h"
#include "gui/chrome_tabs.h"
#include "gui/chrome_tabs_hooks.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/gui_button.h"
#include "gui/gui_label.h"
#include "gui/gui_scroll_delegates.h"
#include "gui/navigator.h"
#include "gui/offset_group_overlay.h"
#include "gui/popup_menu.h"
#include "gui/top_form_services.h"
#include "syswin/tree_window_shell.h"
#include "tools/node_openers.h"

namespace gui {
class ConfirmDialog;
class Window;
}  // namespace gui

namespace app {

// Told after every resize of the main window.
class MainWindowResizeListener {
public:
    virtual ~MainWindowResizeListener() = default;
    virtual void mainWindowResized(int w, int h) = 0;
};

// Full-screen states of updateFullScreenMode.
enum class FullScreenState : int { FullScreen = 1, Windowed = 2 };

// The main window; see the file comment.
class MainWindow : public Fl_Window,
                   public MainLoopWindow,
                   public gui::MainWindowServices,
                   public gui::TreeWindowShell,
                   public gui::ScrollableDelegate,
                   public tools::NodeOpeners,
                   public gui::TopFormHost,
                   public InitializeProcessHost {
public:
    static constexpr int kStatusBarHeight = 20;
    static constexpr uint32_t kBusyCursorDelayMs = 300;
    static constexpr uint32_t kReconnectDelayMs = 2000;
    static constexpr double kPumpPeriod = 0.5;
    static constexpr int kInfoLabelCount = 6;
    // Connection colours of the status row.
    static constexpr unsigned kColourIdle = 47;
    static constexpr unsigned kColourReady = 37;
    static constexpr unsigned kColourFailed = 88;
    static constexpr unsigned kColourBusy = 0x80000000;
    // What --old-launch-panel is told before the start screen shows.
    static constexpr const char* kOldLaunchPanelWarning =
        "Старая панель входа больше недоступна. Вход выполняется через новый экран запуска.";

    MainWindow();
    ~MainWindow() override;

    // The process-wide main window, or null.
    static MainWindow* instance();

    // MainLoopWindow
    bool isRunning() override;
    void process() override;
    void requestClose() override;
    bool closeRequested() const override { return _closeRequested; }
    // Only the close request: outstanding requests are still awaited.
    void markCloseRequested() { _closeRequested = true; }

    // The exit procedure: callable again until it finishes.
    void requestExit();
    bool exitInProgress() const { return _exitInProgress; }
    int exitConfirmState() const { return _exitConfirmState; }
    gui::ConfirmDialog* exitConfirmDialog() const { return _exitConfirmDialog.get(); }
    gui::ConfirmDialog* adminDisconnectDialog() const { return _adminDisconnectDialog.get(); }
    gui::Window* reconnectWindow() const { return _reconnectWindow.get(); }
    gui::ConfirmDialog* reconnectQuestion() const { return _reconnectQuestion.get(); }
    void onAdminDisconnectClosed();

    // forms::StatusBar: the text shown in the second status label.
    void setStatusText(const char* text);
    // Cursor slot: the kind asked for, shown unless the window is busy.
    void cursor(int kind) override;
    void updateBusyCursor();
    int currentCursor() const { return _currentCursor; }
    void attachOverFrame(adt::SharedPtr<gui::OverFrame> frame);
    adt::SharedPtr<gui::OverFrameHost> overFrameHost() const { return _overFrameHost; }

    // The application menu's About window and wheel setting.
    AboutCommand& about() { return _about; }
    WheelLinesCommand& wheelLines() { return _wheelLines; }

    // The status button's menu: its entries for the Shift key's state (the
    // shown ones; those without a command disabled), then the commands.
    void buildDiagnosticItems(bool withShift);
    const adt::Array<gui::MenuItem>& diagnosticItems() const { return _diagnosticItems; }
    // "Сохранение rql": the save dialog at once.
    void saveRequests();
    // "Сохранение rql/sql": the server's side of the trace is asked for
    // first (a trace-file task shows the wait), then the file is saved.
    void saveRequestsWithTrace();
    void clearRequestHistory();
    // Records this program as the one started by default.
    void registerAsDefault();
    // The running script contexts in a message window; the next five
    // script waits are logged with their call stacks.
    void showScriptDiagnostics();
    // The server's answer (null: none) held for the file, and the save
    // dialog armed for the next timer pass; a failed request lets the file
    // be written without it.
    void storeServerTrace(const adt::MemoryBuffer* trace);
    void serverTraceFailed();
    // The task shown while the server's trace is awaited; empty otherwise.
    const adt::SharedPtr<core::Task>& serverTraceWait() const { return _serverTraceWait; }

    // Tabs.
    gui::ChromeTabs& tabs() { return _tabs; }
    MainWindowLayer& layer() { return _layer; }
    DoubleGroup& statusBar() { return _statusBar; }
    gui::Label& statusLabel() { return _statusLabel; }
    gui::Label& statusLabel2() { return _statusLabel2; }
    gui::Label& frameRateLabel() { return _frameRateLabel; }
    gui::Label& infoLabel(int index) { return _infoLabels[index]; }
    gui::Button& statusButton() { return _statusButton; }
    Fl_Group* quickAccess() const { return _metadataTree; }
    bool sessionEstablished() const { return _sessionEstablished; }
    bool busy() const { return _busy; }

    void showQuickAccess();
    void gotoNodeInQuickAccess(double nodeId);
    // Selects the open tab of the node, else queues its launcher task.
    void openNode(double nodeId, int32_t mode) override;
    // A form (kind 11) or script module (kind 24) from its description with
    // a name and a parameter stream; an open form tab of the window key (or,
    // without a key, of the node) is selected unless noReuse. True when an
    // existing tab was found that did not take the parameters.
    bool openObject(const core::NodeInfo& node, const adt::LongString& name, const adt::MemoryBuffer& params,
                    bool noReuse, const adt::LongString& windowKey);
    // kind 11: the form with both ids; otherwise the cached tab of the node.
    bool findTab(double nodeId, double recordId, int32_t kind);
    // Takes over a loading form: it becomes a tab once ready; null (and
    // nothing opened) while a dialog form loads.
    ShellFormTab* openFormTab(ShellFormTab* form);
    void processPendingForms();
    void processPendingDialog();
    bool formsPending() const { return _pendingTopForm || _pendingDialog || _pendingTopForms.count() > 0; }
    void runLaunchRequest();
    void onTabRemoved(Fl_Widget* tab);
    void checkLastTabExit();

    // gui::TopFormHost: a top form's tab in the strip.
    adt::LongString tabCaption(gui::TabWindow& tab) override;
    void setTabCaption(gui::TabWindow& tab, const adt::LongString& caption) override;
    // The tab is being destroyed: the window forgets it without deleting it.
    void onTabRemoved(gui::TabWindow& tab) override;
    // A tab no container of its own holds: out of the strip, deleted once
    // the call that asked for it has returned.
    void freeTab(gui::TabWindow& tab) override;
    void addResizeListener(MainWindowResizeListener* listener);
    void removeResizeListener(MainWindowResizeListener* listener);

    // Full screen.
    bool isFullScreenMode() const;
    void enterFullScreen();
    void updateFullScreenMode(FullScreenState state);

    // gui::MainWindowServices
    bool statusBarVisible() const override { return _statusBar.visible(); }
    void setStatusBarVisible(bool visible) override;
    void leaveFullScreen() override;
    adt::LongString applicationTitle() const override;
    Fl_Callback* tabCloseAction() const override { return &MainWindow::tabClosed; }
    void gotoNode(double nodeId) override { gotoNodeInQuickAccess(nodeId); }
    void closeApplication() override { requestExit(); }
    bool closing() const override { return _exitInProgress || _closeRequested; }
    bool offersAbout() const override { return true; }
    void showAbout() override { _about.open(); }
    gui::MenuItem* systemIntegrationMenu() override;
    bool offersWheelLinesSetting() const override { return true; }
    void showWheelLinesSetting() override { _wheelLines.open(); }
    Fl_Group* frame() const override { return const_cast<MainWindowLayer*>(&_layer); }

    // gui::TreeWindowShell
    void editNode(double id, int32_t type) override;
    bool isBusy() const override;
    void setCursor(int kind) override { cursor(kind); }
    adt::LongString databaseName() const override;

    // gui::ScrollableDelegate: the layer's scroll bars.
    int handleScrollEvent(int event) override;

    // tools::NodeOpeners
    bool hasMainWindow() override { return true; }
    bool isMetadataTreeTabOpen() override { return _metadataTree != nullptr; }
    double pendingStartNodeId() override;
    void resetStartupChoice() override { _startupTabsOpened = false; }
    bool activateOpenTab(double nodeId, double key, int32_t nodeType) override;
    void openForm(forms::CreateFormParams& params, adt::TaggedReader& description, int64_t attribute3) override;
    void openDebugForm(forms::CreateFormParams& params, adt::TaggedReader& description) override;
    void runScriptModule(forms::CreateScriptModuleParams& params, const adt::MemoryBuffer& content,
                         int64_t attribute3) override;
    void executeServerModule(forms::CreateScriptModuleParams& params, const adt::MemoryBuffer& content,
                             int64_t attribute3, bool flag) override;
    tools::StartupReportLauncher* createReportLauncher(const adt::LongString& caption) override;
    tools::LaunchedService* createAccountEditorLoader(const core::NodeInfo& node, int32_t mode) override;
    tools::LaunchedService* createExternalApp(double nodeId) override;
    void openDocument(const adt::LongString& name, int32_t icon, bool editorMode, int32_t extra,
                      double nodeId) override;
    void openScheme(const adt::LongString& name, int32_t icon, bool readOnly, double nodeId) override;
    void openShapeLibrary(double nodeId, const adt::LongString& name, int32_t icon, int32_t action) override;
    void openExternalFiles(double nodeId) override;

    // InitializeProcessHost
    bool fontsRequested() const override { return _fontsRequested; }
    void setFontsRequested() override { _fontsRequested = true; }
    void requestCloseAfterRefusal() override;
    bool scriptModulesRunning() const override;
    InitializeProcess* initializeProcess() const { return _initProcess.get(); }

    // Toolkit operations
    void layout() override;
    void resize(int x, int y, int w, int h) override;
    int handle(int event) override;

    // The frame pass the window runs (the toolkit's present by default);
    // tests and the benchmark put their own in.
    using FramePass = bool (*)(bool& drawn, bool& eventsArrived);
    static void setFramePass(FramePass pass);

protected:
    void draw() override;

private:
    friend class MainWindowTestAccess;

    static void tabClosed(Fl_Widget* tab, void* data);
    static void statusButtonClicked(Fl_Widget* button, void* data);
    static void requestExitLater(void* data);
    static void checkLastTabExitLater(void* data);
    static void deleteFreedTab(void* tab);
    static void processPendingFormsLater(void* data);
    static void processPendingDialogLater(void* data);
    static void messagePumpTick(void* data);
    static void showLoginError(const adt::LongString& text, const adt::LongString& details);
    static void saveRequestFileLater(void* window);
    static int runDiagnosticItem(core::Callback* binding);

    void buildStatusRow();
    void showDiagnosticMenu();
    // The save step of both save commands.
    void saveRequestFile();
    void endServerTraceWait();
    // Once: --old-launch-panel asked for the login panel this program no
    // longer has.
    void warnOldLaunchPanel();
    void updateStatusTexts();
    // The connection part of the frame; false when the frame ends early.
    bool processConnection(unsigned& colour, bool& usable, bool& busyThisFrame);
    bool processLoggedIn(unsigned& colour, bool& busyThisFrame);
    void processStartScreen();
    static FramePass framePass();
    // A modal question of the shell, shown at once.
    static gui::ConfirmDialog* makeQuestion(const char* caption, const char* text, const char* first,
                                            const char* second, int buttonSet, int defaultButton);

    void showReconnectWindow();
    void onReconnectWindowResult(int result);
    void createAdminDisconnectNotice();
    void createQuickAccess();
    void openStartupTabs();
    void updateNavigator();
    void addFormTab(ShellFormTab* form);
    void deleteFormTab(ShellFormTab* form);
    ShellFormTab* formOfTab(const Fl_Widget* tab) const;
    void closeEverything();
    bool closeTabsStep();
    void runMessagePump();

    int _exitConfirmState = 3;
    std::unique_ptr<gui::ConfirmDialog> _exitConfirmDialog;
    int _requestedCursor = FL_CURSOR_ARROW;
    int _currentCursor = 0;
    int _cursorScale = 0;
    adt::Array<ShellFormTab*> _topForms;
    MainWindowLayer _layer;
    DoubleGroup _statusBar;
    gui::Label _statusLabel;
    gui::Label _statusLabel2;
    gui::Label _frameRateLabel;
    gui::Navigator _navigator;
    Fl_Widget* _shownTab = nullptr;
    gui::Label _infoLabels[kInfoLabelCount];
    gui::Button _statusButton;
    gui::ChromeTabs _tabs;
    bool _closeRequested = false;
    int _exitState = 0;
    bool _exitInProgress = false;
    bool _busy = false;
    uint32_t _busySince = 0;
    adt::SharedPtr<InitializeProcess> _initProcess;
    bool _fontsRequested = false;
    int _lastTabCount = 0;
    bool _initStarted = false;
    bool _startupTabsOpened = false;
    int _lastWidth = 0;
    int _lastHeight = 0;
    bool _pumpTimerArmed = false;
    adt::LongString _statusText;
    std::unique_ptr<gui::Window> _reconnectWindow;
    std::unique_ptr<gui::ConfirmDialog> _reconnectQuestion;
    bool _startScreenShown = false;
    bool _directLoginStarted = false;
    bool _startScreenWarned = false;
    bool _sessionEstablished = false;
    // The quick-access tab (the metadata tree window).
    Fl_Group* _metadataTree = nullptr;
    bool _openQuickAccessAtStart = true;
    uint32_t _lastStateCounter = 0;
    uint32_t _stateChangedAt = 0;
    gui::PopupMenu _diagnosticMenu;
    adt::Array<gui::MenuItem> _diagnosticItems;
    adt::SharedPtr<core::Task> _serverTraceWait;
    AboutCommand _about;
    WheelLinesCommand _wheelLines;
    bool _oldLaunchPanelWarned = false;
    std::unique_ptr<gui::ConfirmDialog> _adminDisconnectDialog;
    adt::SharedPtr<gui::OverFrameHost> _overFrameHost;
    // The form loading first; it is one of _topForms, which own them.
    ShellFormTab* _pendingTopForm = nullptr;
    std::unique_ptr<ShellFormTab> _pendingDialog;
    adt::Array<ShellFormTab*> _pendingTopForms;
    adt::Array<MainWindowResizeListener*> _resizeListeners;
    bool _inDragHandling = false;
    bool _inScrollEvent = false;
    bool _destroying = false;
    // Portrait and landscape sizes seen.
    int _largestPortraitW = 0, _largestPortraitH = 0, _largestLandscapeW = 0, _largestLandscapeH = 0;
    // The status texts the labels point at.
    char _counterText[64] = {};
    char _trafficText[192] = {};
    char _requestText[64] = {};
    // The lengths the row was last laid out with.
    size_t _statusLengths[4] = {};
    adt::LongString _infoTexts[kInfoLabelCount];
};

// Sets the close request of the main window when one exists (the exit is
// then not confirmed: outstanding requests are still awaited).
void requestMainWindowClose();

// The factory applicationMain and the main loop make the window with.
std::unique_ptr<MainLoopWindow> makeMainWindow();

}  // namespace app
