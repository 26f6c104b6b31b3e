// The main window's construction and end, geometry, cursor, status-bar
// switch, diagnostic menu, drawing and exit procedure.
#include "app/main_window.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "adt/adt_assert.h"
#include "app/startup_settings.h"
#include "app/system_integration.h"
#include "app/termination_signals.h"
#include "core/client_version.h"
#include "core/core_clipboard.h"
#include "core/modal_action.h"
#include "core/request_queue.h"
#include "core/user_ui_settings.h"
#include "gui/dock_window.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Layout_Switches.h"
#include "gui/fltk/fl_draw.h"
#include "gui/gui_window.h"
#include "gui/modal_chain.h"
#include "gui/style_panel.h"
#include "net/client_platform.h"
#include "net/server_connection.h"
#include "syswin/confirm_dialogs.h"
#include "app/main_window_quick_access.h"

namespace app {

namespace {

MainWindow* g_mainWindow = nullptr;
MainWindow::FramePass g_framePass = nullptr;

bool presentToolkitFrame(bool& drawn, bool& eventsArrived) {
    return Fl::present_frame(drawn, eventsArrived);
}

// The window flags of in-app windows that stay where they are.
constexpr uint32_t kKeepPlaceFlag = 0x8000;
constexpr uint32_t kAutoClosableFlag = 0x1000;
// The overlay markers of GUI-test runs.
constexpr Fl_Color kTestTargetColour = 88;
constexpr Fl_Color kTestClickColour = 216;
constexpr int kLoaderW = 306;
constexpr int kLoaderH = 372;

void drawTestMarker(int x, int y, Fl_Color colour) {
    if (x == -1 || y == -1) return;
    fl_color(colour);
    for (int side : {7, 9, 15, 17}) fl_rect(x - side / 2, y - side / 2, side, side);
}

}  // namespace

gui::ConfirmDialog* MainWindow::makeQuestion(const char* caption, const char* text, const char* first,
                                             const char* second, int buttonSet, int defaultButton) {
    gui::ConfirmDialogParams p;
    p.caption = caption;
    p.text = text;
    p.firstText = first;
    if (second) {
        p.secondText = second;
        p.hasSecondText = true;
    }
    p.icon = gui::ALERT_QUESTION;
    p.buttonSet = buttonSet;
    p.defaultButton = defaultButton;
    auto* dialog = new gui::ConfirmDialog(p);
    dialog->setModal(true);
    return dialog;
}

namespace {

bool isAutoClosable(gui::Window& w) {
    return (w.windowFlags() & kAutoClosableFlag) != 0;
}

// Closes an auto-closable window with result 2.
void closeAutoClosable(gui::Window& w) {
    w.endModal(2);
    if (gui::Modality::top() == &w) w.closeModal();
}

}  // namespace

MainWindow* MainWindow::instance() {
    return g_mainWindow;
}

void MainWindow::setFramePass(FramePass pass) {
    g_framePass = pass;
}

MainWindow::FramePass MainWindow::framePass() {
    return g_framePass ? g_framePass : &presentToolkitFrame;
}

bool MainWindow::scriptModulesRunning() const {
    return MainWindowHooks::scriptModulesRunning && MainWindowHooks::scriptModulesRunning();
}

void MainWindow::requestCloseAfterRefusal() {
    _closeRequested = true;
    if (_exitState != 1) _exitState = 1;
}

MainWindow::MainWindow() : Fl_Window(0, 0, 0, 0) {
    Fl_Group::current(nullptr);
    ADT_ASSERT(g_mainWindow == nullptr);
    _overFrameHost = adt::SharedPtr<gui::OverFrameHost>(new gui::OverFrameHost());
    _layer.setHost(this);

    add(_layer);
    _layer.add(&_tabs);
    add(_statusBar);
    buildStatusRow();

    g_mainWindow = this;
    gui::setMainWindowServices(this);
    gui::setTreeWindowShell(this);
    tools::setNodeOpeners(this);
    gui::setTopFormHost(this);
    gui::DockWindow::setOverFrameHost(_overFrameHost);

    const StartupSettings& s = startupSettings();
    const int scale = Fl::pixel_scale > 0 ? Fl::pixel_scale : 1;
    const int w = Fl::window_pixel_w > 0 ? Fl::window_pixel_w / scale : s.windowWidth;
    const int h = Fl::window_pixel_h > 0 ? Fl::window_pixel_h / scale : s.windowHeight;
    resize(0, 0, w, h);
    show();
    damage(FL_DAMAGE_ALL);
    layout();
    core::Clipboard::registerFormats();
}

void MainWindow::buildStatusRow() {
    const StartupSettings& s = startupSettings();
    _statusBar.add(&_frameRateLabel);
    if (!s.helpMode) _statusBar.add(&_statusButton);
    _statusBar.add(&_statusLabel);
    _statusBar.add(&_navigator);
    _navigator.resize(_navigator.x(), _navigator.y(), 0, 0);
    _statusBar.add(&_statusLabel2);
    for (gui::Label& l : _infoLabels) _statusBar.add(&l);

    _statusBar.box(FL_FLAT_BOX);
    _statusBar.setPadding(2, 2);
    auto dock = [](Fl_Widget& w, uint32_t side, int order) {
        if (auto* a = dynamic_cast<gui::Alignable*>(&w)) a->setWidgetAlign(side);
        for (int edge = 0; edge < 4; ++edge) w.margin(edge, order);
    };
    dock(_statusButton, gui::WIDGET_ALIGN_LEFT, 2);
    _statusButton.callback(&MainWindow::statusButtonClicked, this);
    dock(_frameRateLabel, gui::WIDGET_ALIGN_LEFT, 1);
    dock(_statusLabel, gui::WIDGET_ALIGN_LEFT, 3);
    dock(_navigator, gui::WIDGET_ALIGN_LEFT, 4);
    dock(_statusLabel2, gui::WIDGET_ALIGN_LEFT, 5);
    for (int i = 0; i < kInfoLabelCount; ++i) dock(_infoLabels[i], gui::WIDGET_ALIGN_RIGHT, kInfoLabelCount - i);
    _tabs.setWidgetAlign(gui::WIDGET_ALIGN_CLIENT);
    _statusLabel.align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
    _statusLabel2.align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
    _frameRateLabel.align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
    for (gui::Label& l : _infoLabels) l.align(FL_ALIGN_INSIDE | FL_ALIGN_RIGHT);

    adt::Array<Fl_Widget*>& order = _statusBar.priorityList();
    order.add(&_infoLabels[1]);
    if (!s.helpMode) order.add(&_statusButton);
    order.add(&_frameRateLabel);
    order.add(&_statusLabel);
    order.add(&_navigator);
    order.add(&_infoLabels[2]);
    order.add(&_infoLabels[0]);
    order.add(&_infoLabels[4]);
    order.add(&_infoLabels[5]);
    order.add(&_infoLabels[3]);
    order.add(&_statusLabel2);
    _statusBar.resize(_statusBar.x(), _statusBar.y(), _statusBar.w(), kStatusBarHeight);

    fl_font(labelfont(), labelsize());
    const int counterW = int(fl_width("0000/0000 |") + 0.5) + _frameRateLabel.nonClientWidth();
    _frameRateLabel.size(counterW, kStatusBarHeight - 4);

    const adt::SharedPtr<gui::LabelStyle> style = gui::LabelStyle::sharedInstance();
    for (int i : {1, 2, 3}) _infoLabels[i].setStyle(style);

    _infoTexts[0] = "";
    adt::LongString version(" v");
    adt::AppendVersionText(version, core::programClientVersion());
    _infoTexts[1] = version;
    _infoTexts[2] = net::kClientPlatform;
    char pid[32];
    std::snprintf(pid, sizeof pid, "[%lu]", static_cast<unsigned long>(::getpid()));
    _infoTexts[3] = pid;
    const net::ServerConnection* c = net::ServerConnection::current();
    if (c && c->connectionNumber != 0) {
        char number[32];
        std::snprintf(number, sizeof number, "[%u]", c->connectionNumber);
        _infoTexts[5] = number;
    }
    for (int i = 0; i < kInfoLabelCount; ++i) {
        _infoLabels[i].label(_infoTexts[i].c_str());
        _infoLabels[i].setLabelFlags(gui::Label::kAutoSize);
        // Neighbouring figures stay apart.
        _infoLabels[i].setPadding(4, 2);
    }
    _statusLabel2.setLabelFlags(gui::Label::kAutoSize);
    // The memory figure reports the heap: each of its values kept in the
    // text cache would change the next one, and the row, blitted while it
    // stays the same, would be drawn afresh every frame.
    _statusLabel.setLabelFlags(gui::Label::kAutoSize | gui::Label::kTransientText);
    _statusLabel.label(_trafficText);
    _frameRateLabel.label(_counterText);
    _statusButton.label(_requestText);
}

MainWindow::~MainWindow() {
    // Widgets going away move the focus: no event reaches this window's
    // handler once its members start to go.
    _destroying = true;
    _closeRequested = true;
    Fl::remove_timeout(nullptr, this);
    endServerTraceWait();
    if (Fl::focus()) Fl::focus(nullptr);
    Fl::belowmouse(nullptr);
    if (_overFrameHost) _overFrameHost->detachAll();
    gui::DockWindow::setOverFrameHost(adt::SharedPtr<gui::OverFrameHost>());
    _adminDisconnectDialog.reset();
    _reconnectQuestion.reset();
    _reconnectWindow.reset();
    _initProcess = adt::SharedPtr<InitializeProcess>();
    // Forms own their pages; the queued ones are among the forms.
    _pendingTopForm = nullptr;
    _pendingTopForms.clear();
    _pendingDialog.reset();
    for (size_t i = 0; i < _topForms.count(); ++i) {
        _tabs.removeTab(_topForms[i]->tabWidget());
        delete _topForms[i];
    }
    _topForms.clear();
    // Tab pages are the strip's children: they go with it, the members
    // that are children are taken out first.
    if (_metadataTree) {
        _tabs.removeTab(_metadataTree);
        deleteQuickAccessTree(_metadataTree);
        _metadataTree = nullptr;
    }
    while (_tabs.tabCount() > 0) _tabs.closeTabAt(0);
    _statusBar.detachChildren();
    _layer.detachChildren();
    // In-app windows still open belong to their owners.
    while (children() > 0) remove(0);
    if (tools::nodeOpeners() == this) tools::setNodeOpeners(nullptr);
    if (gui::topFormHost() == this) gui::setTopFormHost(nullptr);
    if (gui::treeWindowShell() == this) gui::setTreeWindowShell(nullptr);
    if (gui::mainWindowServices() == this) gui::setMainWindowServices(nullptr);
    if (g_mainWindow == this) g_mainWindow = nullptr;
}

bool MainWindow::isRunning() {
    return !_closeRequested || (_exitState != 1 && core::requestsPending());
}

void MainWindow::requestClose() {
    _closeRequested = true;
    _exitState = 1;
}

void requestMainWindowClose() {
    if (MainWindow* w = MainWindow::instance()) w->markCloseRequested();
}

std::unique_ptr<MainLoopWindow> makeMainWindow() {
    return std::make_unique<MainWindow>();
}

void MainWindow::setStatusText(const char* text) {
    _statusText = text ? text : "";
}

void MainWindow::setStatusBarVisible(bool visible) {
    if (_statusBar.visible() == visible) return;
    visible ? _statusBar.show() : _statusBar.hide();
    resize(x(), y(), w(), h());
}

void MainWindow::attachOverFrame(adt::SharedPtr<gui::OverFrame> frame) {
    if (!frame || !_overFrameHost) return;
    _overFrameHost->registerFrame(frame.get());
}

adt::LongString MainWindow::applicationTitle() const {
    return startupSettings().databaseName;
}

adt::LongString MainWindow::databaseName() const {
    const net::ServerConnection* c = net::ServerConnection::current();
    if (c && !c->databaseName.IsEmpty()) return c->databaseName;
    return startupSettings().databaseName;
}

// ------------------------------------------------------------ geometry

void MainWindow::layout() {
    const uchar d = layout_damage();
    if (d < 4)
        layout_damage(0);
    else
        Fl_Window::layout();
    _tabs.layout();
    _layer.relayout(uchar(d & 0x20));
    _layer.layout();
    if ((d & 0x20) && Fl::focus()) {
        gui::ScrollRequest r;
        Fl_Widget* f = Fl::focus();
        r.x = f->x(), r.y = f->y(), r.w = f->w(), r.h = f->h();
        gui::passRequestUp(f, r);
    }
}

void MainWindow::resize(int x, int y, int w, int h) {
    const bool sizeChanged = w != this->w() || h != this->h();
    Fl_Window::resize(x, y, w, h);
    if (sizeChanged) {
        // Popups close; dialogs wholly outside the new area come back in.
        while (gui::Window* top = gui::Modality::top()) {
            if (!isAutoClosable(*top)) break;
            closeAutoClosable(*top);
        }
        const int ix = x + 20, iy = y + 20, iw = w - 40, ih = h - 40;
        for (int i = 0; i < children(); ++i) {
            auto* win = dynamic_cast<gui::Window*>(child(i));
            if (!win || (win->windowFlags() & kKeepPlaceFlag)) continue;
            const bool outside = win->x() >= ix + iw || win->y() >= iy + ih || win->x() + win->w() <= ix ||
                                 win->y() + win->h() <= iy;
            if (!outside) continue;
            int nx = win->x(), ny = win->y();
            if (nx >= ix + iw) nx = std::max(0, w - win->w());
            if (ny >= iy + ih) ny = std::max(0, h - win->h());
            win->position(nx, ny);
        }
    }
    const int layerH = _statusBar.visible() ? h - _statusBar.h() : h;
    if (SDL_Window* sdl = Fl::sdl_window()) {
        SDL_Rect bounds;
        const int display = SDL_GetWindowDisplayIndex(sdl);
        if (display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0) {
            if (bounds.w < bounds.h)
                _largestPortraitW = std::max(_largestPortraitW, w), _largestPortraitH = std::max(_largestPortraitH, layerH);
            else
                _largestLandscapeW = std::max(_largestLandscapeW, w),
                _largestLandscapeH = std::max(_largestLandscapeH, layerH);
        }
    }
    _layer.resize(x, y, w, layerH);
    _statusBar.resize(x, y + layerH, w, _statusBar.h());
    _statusBar.relayout(FL_LAYOUT_ALL);
    relayout(0x20);
    for (size_t i = 0; i < _resizeListeners.count(); ++i) _resizeListeners[i]->mainWindowResized(w, h);
    _lastWidth = w;
    _lastHeight = h;
}

void MainWindow::addResizeListener(MainWindowResizeListener* listener) {
    for (size_t i = 0; i < _resizeListeners.count(); ++i)
        if (_resizeListeners[i] == listener) return;
    _resizeListeners.add(listener);
}

void MainWindow::removeResizeListener(MainWindowResizeListener* listener) {
    for (size_t i = 0; i < _resizeListeners.count(); ++i)
        if (_resizeListeners[i] == listener) {
            _resizeListeners.deleteAt(i);
            return;
        }
}

// ------------------------------------------------------------ cursor

void MainWindow::cursor(int kind) {
    _requestedCursor = kind;
    updateBusyCursor();
}

void MainWindow::updateBusyCursor() {
    int kind = _requestedCursor;
    if (_busy && Fl::frame_time - _busySince > kBusyCursorDelayMs) {
        kind = FL_CURSOR_WAIT;
    } else if (adt::SharedPtr<core::ModalAction> action = core::ModalAction::current()) {
        if (action->state == core::ModalAction::Running &&
            ((action->flags & core::ModalAction::showAtOnce) || action->duration() > kBusyCursorDelayMs))
            kind = FL_CURSOR_WAIT;
    }
    if (kind == _currentCursor && Fl::pixel_scale == _cursorScale) return;
    _currentCursor = kind;
    _cursorScale = Fl::pixel_scale;
    if (shown()) Fl_Window::cursor(kind);
}

// ------------------------------------------------------------ drawing

void MainWindow::draw() {
    draw_box(box(), 0, 0, w(), h(), color());
    draw_children();
    _layer.drawScrollBars(_layer.scrollSize(), _layer.x() + _layer.w(), _layer.y() + _layer.h());
    _statusBar.drawBuffered();
    if (_overFrameHost)
        for (size_t i = 0; i < _overFrameHost->frames.count(); ++i) _overFrameHost->frames[i]->draw();
    if (startupSettings().guiTestRun) drawTestMarker(testClickX, testClickY, kTestClickColour);
    (void)kTestTargetColour;
    if (Fl_Layout_Switches::debug) {
        fl_color(FL_RED);
        const int px = Fl::event_x(), py = Fl::event_y();
        fl_line(px - 10, py, px + 10, py);
        fl_line(px, py - 10, px, py + 10);
    }
    (void)kLoaderW, (void)kLoaderH;
}

// ------------------------------------------------------------ diagnostic menu

void MainWindow::statusButtonClicked(Fl_Widget*, void* data) {
    static_cast<MainWindow*>(data)->showDiagnosticMenu();
}

gui::MenuItem* MainWindow::systemIntegrationMenu() {
    return app::systemIntegrationMenu();
}

// ------------------------------------------------------------ exit

void MainWindow::requestExitLater(void* data) {
    if (MainWindow* w = MainWindow::instance(); w && w == data) w->requestExit();
}

void MainWindow::requestExit() {
    auto retry = [this] { Fl::add_timeout(0.0, &MainWindow::requestExitLater, this); };
    auto cancel = [this] {
        _exitInProgress = false;
        Fl::quit_requested = false;
        _exitConfirmState = 3;
    };
    _exitInProgress = true;
    while (_pendingTopForms.count() > 0) {
        ShellFormTab* queued = _pendingTopForms[0];
        _pendingTopForms.deleteAt(0);
        deleteFormTab(queued);
    }

    if (_pendingDialog) {
        if (!_pendingDialog->isClosing()) {
            _pendingDialog->requestClose();
            if (_pendingDialog && !_pendingDialog->isClosing()) return cancel();
        }
        return retry();
    }
    if (gui::Window* top = gui::Modality::top(); top && top != _exitConfirmDialog.get()) {
        // A termination signal cannot wait for the user: every window is
        // closed as its close button would.
        if (isAutoClosable(*top) || terminationSignalled()) closeAutoClosable(*top);
        return retry();
    }
    if (_pendingTopForm) {
        if (_pendingTopForm->isClosing()) return retry();
        _pendingTopForm->requestClose();
        if (_pendingTopForm) return _pendingTopForm->isClosing() ? retry() : cancel();
    }
    if (_lastTabCount > 0 && _tabs.tabCount() > 1 && _exitConfirmState != 0 && !terminationSignalled()) {
        if (_exitConfirmDialog) {
            const int result = _exitConfirmDialog->notifiedResult();
            if (result == 1 || result == 6) {
                _exitConfirmDialog.reset();
                _exitConfirmState = 0;
            } else if (result == 2 || result == 7 || result == 8) {
                _exitConfirmDialog.reset();
                return cancel();
            } else {
                _exitConfirmState = 2;
                return retry();
            }
        } else {
            _exitConfirmDialog.reset(makeQuestion("Закрытие программы",
                                                       "Подтвердите выход из программы. Все вкладки будут закрыты.",
                                                       "Да", "Нет", gui::ConfirmDialogParams::kNoCancel, 2));
            _exitConfirmState = 2;
            return retry();
        }
    }
    if (!closeTabsStep()) return;
    if (_metadataTree) {
        _tabs.removeTab(_metadataTree);
        deleteQuickAccessTree(_metadataTree);
        _metadataTree = nullptr;
    }
    _closeRequested = true;
    _exitState = 1;
    Fl::frames_enabled = false;
    _exitConfirmState = 3;
    // Without the server the outstanding requests never end: they fail now,
    // as when the user closes the program from the reconnect question.
    if (net::ServerConnection* c = net::ServerConnection::current(); c && !net::onlineFlag) c->drain();
}

// Closes the form tabs and cached tabs first to last; false when the
// procedure waits (retry armed) or was cancelled.
bool MainWindow::closeTabsStep() {
    auto retry = [this] {
        Fl::add_timeout(0.0, &MainWindow::requestExitLater, this);
        return false;
    };
    auto cancel = [this] {
        _exitInProgress = false;
        Fl::quit_requested = false;
        _exitConfirmState = 3;
        return false;
    };
    gui::CachedTabs& cached = gui::cachedTabs();
    while (cached.count() > 0) {
        gui::CachedTab* first = cached.at(0);
        auto* closable = dynamic_cast<gui::GenericCachedTab*>(first);
        if (closable && closable->isClosing()) return retry();
        first->close();
        if (cached.count() > 0 && cached.at(0) == first) {
            if (closable && closable->isClosing()) return retry();
            return cancel();
        }
    }
    while (_topForms.count() > 0) {
        ShellFormTab* form = _topForms[0];
        if (form->isClosing()) return retry();
        form->requestClose();
        if (_topForms.count() > 0 && _topForms[0] == form) return form->isClosing() ? retry() : cancel();
    }
    return true;
}

}  // namespace app
