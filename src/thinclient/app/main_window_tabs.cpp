// What opens in the main window's tabs (the quick-access tree, forms,
// nodes and the rest through their openers), the rule that ends the
// program with its last tab, the window's event routing and full screen.
#include <SDL2/SDL.h>

#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "app/main_window.h"
#include "app/startup_settings.h"
#include "core/core_request_tasks.h"
#include "core/node_types.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Layout_Switches.h"
#include "gui/gui_window.h"
#include "gui/modal_chain.h"
#include "gui/tab_window.h"
#include "net/server_connection.h"
#include "syswin/message_dialogs.h"
#include "app/main_window_quick_access.h"
#include "tools/content_launcher_tasks.h"
#include "tools/object_launcher_task.h"
#include "tools/startup_tasks.h"

namespace app {

namespace {

constexpr int kKeyF11 = 0xFFC8;
// SDL's full-screen flags (desktop full screen includes the plain one).
constexpr uint32_t kFullScreenMask = 0x1001;
constexpr int kEventKeyDown = 8;
constexpr int kEventUnfocus = 7;
constexpr int kEventDrag = 5;
constexpr int kEventHide = 15;
constexpr int kEventShow = 16;

// Queues the task on the connection; one whose first step already
// finishes is deleted instead. Without a connection nothing is made.
void queueLauncherTask(core::NetTask* task) {
    net::ServerConnection* c = net::ServerConnection::current();
    if (!c) {
        delete task;
        return;
    }
    c->addTask(task);
}

[[noreturn]] void unhandledFullScreenValue() {
    throw adt::Exception("unhandled value");
}

}  // namespace

// ------------------------------------------------------------ the quick-access tab

void MainWindow::createQuickAccess() {
    if (_metadataTree) return;
    relayout(FL_LAYOUT_ALL);
    _layer.relayout(FL_LAYOUT_ALL);
    _tabs.relayout(FL_LAYOUT_ALL);
    _metadataTree = makeQuickAccessTree();
    const adt::LongString caption = databaseName();
    _tabs.addTab(_metadataTree, caption.c_str(), nullptr, 0);
    // The strip's home tab: first, and without a close button.
    _tabs.makeHomeTab(_metadataTree, true);
    _tabs.layout();
    relayout(FL_LAYOUT_ALL);
}

void MainWindow::showQuickAccess() {
    if (!_metadataTree) createQuickAccess();
    _tabs.selectTab(_metadataTree);
}

void MainWindow::gotoNodeInQuickAccess(double nodeId) {
    if (nodeId == 0) return;
    showQuickAccess();
    if (_metadataTree) quickAccessGotoNode(_metadataTree, nodeId);
}

// ------------------------------------------------------------ nodes and forms

ShellFormTab* MainWindow::formOfTab(const Fl_Widget* tab) const {
    if (!tab) return nullptr;
    for (size_t i = 0; i < _topForms.count(); ++i)
        if (_topForms[i]->tabWidget() == tab) return _topForms[i];
    return nullptr;
}

bool MainWindow::findTab(double nodeId, double recordId, int32_t kind) {
    if (kind == core::NODE_FORM) {
        for (size_t i = 0; i < _topForms.count(); ++i) {
            ShellFormTab* form = _topForms[i];
            if (form->nodeId() == nodeId && form->recordId() == recordId)
                return _tabs.selectTab(form->tabWidget());
        }
        return false;
    }
    if (gui::CachedTab* tab = gui::cachedTabs().find(nodeId)) return _tabs.selectTab(tab->tabWindow());
    return false;
}

void MainWindow::openNode(double nodeId, int32_t mode) {
    if (findTab(nodeId, 0, core::NODE_FORM)) return;
    if (gui::CachedTab* tab = gui::cachedTabs().find(nodeId)) {
        _tabs.selectTab(tab->tabWindow());
        return;
    }
    if (nodeId == 0) return;
    queueLauncherTask(new tools::ObjectLauncherTask(nodeId, mode));
}

bool MainWindow::openObject(const core::NodeInfo& node, const adt::LongString& name, const adt::MemoryBuffer& params,
                            bool noReuse, const adt::LongString& windowKey) {
    if (!net::ServerConnection::current()) return false;
    if (node.type == core::NODE_FORM) {
        if (!noReuse) {
            for (size_t i = 0; i < _topForms.count(); ++i) {
                ShellFormTab* form = _topForms[i];
                const bool same = windowKey.IsEmpty() ? form->nodeId() == node.id : form->windowKey() == windowKey;
                if (!same || !form->isReady() || form->isClosing()) continue;
                // The form tab has no hand-over of new parameters: it is
                // shown as it is, and nothing is retried.
                _tabs.selectTab(form->tabWidget());
                return false;
            }
        }
        queueLauncherTask(new tools::FormLauncherTask(node, name, params, windowKey));
        return false;
    }
    if (node.type == core::NODE_SCRIPT_DATA) queueLauncherTask(new tools::ScriptModuleLauncherTask(node, name, params));
    return false;
}

bool MainWindow::activateOpenTab(double nodeId, double key, int32_t nodeType) {
    if (nodeType == core::NODE_FORM) {
        for (size_t i = 0; i < _topForms.count(); ++i) {
            ShellFormTab* form = _topForms[i];
            if (form->nodeId() == nodeId && form->recordId() == key) return _tabs.selectTab(form->tabWidget());
        }
        return false;
    }
    return findTab(nodeId, key, nodeType);
}

double MainWindow::pendingStartNodeId() {
    return launchRequest().nodeId;
}

ShellFormTab* MainWindow::openFormTab(ShellFormTab* form) {
    if (!form) return nullptr;
    if (_pendingDialog) {
        // Nothing opens while a dialog form loads.
        delete form;
        return nullptr;
    }
    if (form->dialogWindow()) {
        if (form->activationRequested()) {
            gui::showError("Активация модальных форм не поддерживается");
            delete form;
            return nullptr;
        }
        _pendingDialog.reset(form);
        processPendingDialog();
        return nullptr;
    }
    _topForms.add(form);
    if (!_pendingTopForm)
        _pendingTopForm = form;
    else
        _pendingTopForms.add(form);
    processPendingForms();
    return form;
}

void MainWindow::addFormTab(ShellFormTab* form) {
    const adt::LongString caption = form->caption();
    _tabs.addTab(form->tabWidget(), caption.c_str(), &MainWindow::tabClosed, form->iconId());
    _tabs.selectTab(form->tabWidget());
    relayout(FL_LAYOUT_ALL);
    redraw();
}

void MainWindow::deleteFormTab(ShellFormTab* form) {
    for (size_t i = 0; i < _topForms.count(); ++i)
        if (_topForms[i] == form) {
            _topForms.deleteAt(i);
            break;
        }
    delete form;
}

void MainWindow::processPendingFormsLater(void* data) {
    if (MainWindow* w = MainWindow::instance(); w && w == data) w->processPendingForms();
}

void MainWindow::processPendingDialogLater(void* data) {
    if (MainWindow* w = MainWindow::instance(); w && w == data) w->processPendingDialog();
}

void MainWindow::processPendingForms() {
    if (ShellFormTab* pending = _pendingTopForm) {
        if (!pending->isReady() && !pending->isFailed()) {
            // Forms queued behind it that are ready go ahead of it.
            for (size_t i = _pendingTopForms.count(); i-- > 0;) {
                ShellFormTab* queued = _pendingTopForms[i];
                if (queued->isFailed()) {
                    _pendingTopForms.deleteAt(i);
                    deleteFormTab(queued);
                } else if (queued->isReady()) {
                    _pendingTopForms.deleteAt(i);
                    if (queued->isClosed())
                        deleteFormTab(queued);
                    else
                        addFormTab(queued);
                }
            }
            Fl::add_timeout(0.0, &MainWindow::processPendingFormsLater, this);
            return;
        }
        _pendingTopForm = nullptr;
        if (pending->isFailed() || pending->isClosed())
            deleteFormTab(pending);
        else
            addFormTab(pending);
    }
    if (!_pendingTopForm && _pendingTopForms.count() > 0) {
        _pendingTopForm = _pendingTopForms[0];
        _pendingTopForms.deleteAt(0);
        Fl::add_timeout(0.0, &MainWindow::processPendingFormsLater, this);
    }
}

void MainWindow::processPendingDialog() {
    if (!_pendingDialog) return;
    if (_pendingDialog->isFailed()) {
        _pendingDialog.reset();
        return;
    }
    if (!_pendingDialog->isReady()) {
        Fl::add_timeout(0.0, &MainWindow::processPendingDialogLater, this);
        return;
    }
    // The form's window owns it from here on.
    ShellFormTab* form = _pendingDialog.release();
    if (gui::Window* dialog = form->dialogWindow()) dialog->showDialog(nullptr, nullptr);
}

void MainWindow::runLaunchRequest() {
    LaunchRequest request = std::move(launchRequest());
    launchRequest() = LaunchRequest();
    if (net::ServerConnection* c = net::ServerConnection::current())
        c->addTask(new core::RegisterAuditEventTask(nullptr, 1, adt::LongString(), request.nodeId, 0));
    if (!request.newNode) {
        for (size_t i = 0; i < _topForms.count(); ++i) {
            ShellFormTab* form = _topForms[i];
            if (form->nodeId() == request.nodeId && form->windowKey() == request.windowKey) {
                _tabs.selectTab(form->tabWidget());
                return;
            }
        }
    }
    auto* task = new tools::ObjectLauncherTask(request.nodeId);
    if (!request.windowKey.IsEmpty()) task->windowKey = request.windowKey;
    queueLauncherTask(task);
}

void MainWindow::tabClosed(Fl_Widget*, void* data) {
    MainWindow* w = MainWindow::instance();
    auto* tab = static_cast<Fl_Widget*>(data);
    if (!w || !tab) return;
    if (ShellFormTab* form = w->formOfTab(tab)) {
        form->requestClose();
        return;
    }
    gui::CachedTabs& cached = gui::cachedTabs();
    for (size_t i = 0; i < cached.count(); ++i)
        if (cached.at(i)->tabWindow() == tab) {
            cached.at(i)->close();
            return;
        }
    // A plain tab (trace, debug) goes at once.
    w->_tabs.removeTab(tab);
    delete tab;
    w->onTabRemoved(nullptr);
}

void MainWindow::onTabRemoved(Fl_Widget* tab) {
    if (tab) {
        ShellFormTab* form = formOfTab(tab);
        if (_pendingTopForm && _pendingTopForm->tabWidget() == tab) _pendingTopForm = nullptr;
        if (_pendingDialog && _pendingDialog->tabWidget() == tab) _pendingDialog.release();
        for (size_t i = _pendingTopForms.count(); i-- > 0;)
            if (_pendingTopForms[i]->tabWidget() == tab) _pendingTopForms.deleteAt(i);
        _tabs.removeTab(tab);
        // The window owns its forms: a closed one goes with its page.
        if (form) deleteFormTab(form);
    }
    Fl::add_timeout(0.0, &MainWindow::checkLastTabExitLater, this);
    relayout(FL_LAYOUT_ALL);
    redraw();
}

adt::LongString MainWindow::tabCaption(gui::TabWindow& tab) {
    return _tabs.tabCaption(&tab);
}

void MainWindow::setTabCaption(gui::TabWindow& tab, const adt::LongString& caption) {
    _tabs.setTabCaption(&tab, caption.c_str());
}

void MainWindow::onTabRemoved(gui::TabWindow& tab) {
    Fl_Widget* widget = &tab;
    if (_pendingTopForm && _pendingTopForm->tabWidget() == widget) _pendingTopForm = nullptr;
    if (_pendingDialog && _pendingDialog->tabWidget() == widget) _pendingDialog.release();
    for (size_t i = _pendingTopForms.count(); i-- > 0;)
        if (_pendingTopForms[i]->tabWidget() == widget) _pendingTopForms.deleteAt(i);
    // The form's object is the one going away: it is forgotten, not deleted.
    for (size_t i = _topForms.count(); i-- > 0;)
        if (_topForms[i]->tabWidget() == widget) _topForms.deleteAt(i);
    _tabs.removeTab(widget);
    Fl::add_timeout(0.0, &MainWindow::checkLastTabExitLater, this);
    relayout(FL_LAYOUT_ALL);
    redraw();
}

void MainWindow::freeTab(gui::TabWindow& tab) {
    _tabs.removeTab(&tab);
    Fl::add_timeout(0.0, &MainWindow::deleteFreedTab, &tab);
    relayout(FL_LAYOUT_ALL);
    redraw();
}

void MainWindow::deleteFreedTab(void* tab) {
    delete static_cast<gui::TabWindow*>(tab);
}

void MainWindow::checkLastTabExitLater(void* data) {
    if (MainWindow* w = MainWindow::instance(); w && w == data) w->checkLastTabExit();
}

void MainWindow::checkLastTabExit() {
    if (startupSettings().helpMode) return requestExit();
    net::ServerConnection* c = net::ServerConnection::current();
    if (scriptModulesRunning() || _tabs.tabCount() > 0 || tools::startupTaskCount > 0 || launchRequest().nodeId != 0 ||
        (c && !c->tasks.isEmpty()))
        return;
    if (formsPending()) {
        Fl::add_timeout(0.0, &MainWindow::checkLastTabExitLater, this);
        return;
    }
    requestExit();
}

// ------------------------------------------------------------ the rest of the openers

void MainWindow::openForm(forms::CreateFormParams& params, adt::TaggedReader& description, int64_t attribute3) {
    if (_pendingDialog) return;
    if (!MainWindowHooks::makeFormTab) {
        tools::showLaunchError("Формы не поддерживаются этой сборкой");
        return;
    }
    openFormTab(MainWindowHooks::makeFormTab(params, description, attribute3));
}

namespace {

tools::NodeOpeners* contentOpenersOrReport() {
    if (tools::NodeOpeners* openers = MainWindowHooks::contentOpeners) return openers;
    tools::showLaunchError("Открытие этого объекта не поддерживается этой сборкой");
    return nullptr;
}

}  // namespace

void MainWindow::openDebugForm(forms::CreateFormParams& params, adt::TaggedReader& description) {
    if (tools::NodeOpeners* o = contentOpenersOrReport()) o->openDebugForm(params, description);
}

void MainWindow::runScriptModule(forms::CreateScriptModuleParams& params, const adt::MemoryBuffer& content,
                                 int64_t attribute3) {
    if (tools::NodeOpeners* o = contentOpenersOrReport()) o->runScriptModule(params, content, attribute3);
}

void MainWindow::executeServerModule(forms::CreateScriptModuleParams& params, const adt::MemoryBuffer& content,
                                     int64_t attribute3, bool flag) {
    if (tools::NodeOpeners* o = contentOpenersOrReport()) o->executeServerModule(params, content, attribute3, flag);
}

tools::StartupReportLauncher* MainWindow::createReportLauncher(const adt::LongString& caption) {
    tools::NodeOpeners* o = contentOpenersOrReport();
    return o ? o->createReportLauncher(caption) : nullptr;
}

tools::LaunchedService* MainWindow::createAccountEditorLoader(const core::NodeInfo& node, int32_t mode) {
    tools::NodeOpeners* o = contentOpenersOrReport();
    return o ? o->createAccountEditorLoader(node, mode) : nullptr;
}

tools::LaunchedService* MainWindow::createExternalApp(double nodeId) {
    tools::NodeOpeners* o = contentOpenersOrReport();
    return o ? o->createExternalApp(nodeId) : nullptr;
}

void MainWindow::openDocument(const adt::LongString& name, int32_t icon, bool editorMode, int32_t extra,
                              double nodeId) {
    if (gui::CachedTab* tab = gui::cachedTabs().find(nodeId)) {
        _tabs.selectTab(tab->tabWindow());
        return;
    }
    if (tools::NodeOpeners* o = contentOpenersOrReport()) o->openDocument(name, icon, editorMode, extra, nodeId);
}

void MainWindow::openScheme(const adt::LongString& name, int32_t icon, bool readOnly, double nodeId) {
    if (gui::CachedTab* tab = gui::cachedTabs().find(nodeId)) {
        _tabs.selectTab(tab->tabWindow());
        return;
    }
    if (tools::NodeOpeners* o = contentOpenersOrReport()) o->openScheme(name, icon, readOnly, nodeId);
}

void MainWindow::openShapeLibrary(double nodeId, const adt::LongString& name, int32_t icon, int32_t action) {
    if (gui::CachedTab* tab = gui::cachedTabs().find(nodeId)) {
        _tabs.selectTab(tab->tabWindow());
        return;
    }
    if (tools::NodeOpeners* o = contentOpenersOrReport()) o->openShapeLibrary(nodeId, name, icon, action);
}

void MainWindow::openExternalFiles(double nodeId) {
    if (tools::NodeOpeners* o = contentOpenersOrReport()) o->openExternalFiles(nodeId);
}

void MainWindow::editNode(double id, int32_t type) {
    if (tools::NodeOpeners* o = contentOpenersOrReport()) o->openScheme(adt::LongString(), 0, false, id), (void)type;
}

bool MainWindow::isBusy() const {
    return _busy || formsPending();
}

// ------------------------------------------------------------ events and full screen

int MainWindow::handleScrollEvent(int event) {
    // The layer passes what its bars do not use up to its ancestors, this
    // window among them.
    if (_inScrollEvent) return 0;
    _inScrollEvent = true;
    const int used = _layer.handleScrollBars(_layer.scrollSize(), event);
    _inScrollEvent = false;
    return used;
}

int MainWindow::handle(int event) {
    if (_destroying) return 0;
    if (event == kEventUnfocus && Fl::pushed()) Fl::pushed(nullptr);
    if (_inDragHandling) return 0;
    struct DragGuard {
        bool& flag;
        bool set;
        ~DragGuard() {
            if (set) flag = false;
        }
    } guard{_inDragHandling, event == kEventDrag};
    if (event == kEventDrag) _inDragHandling = true;

    if (event == kEventKeyDown) {
        const int state = Fl::event_state();
        const bool alt = state & FL_ALT, shift = state & FL_SHIFT, ctrl = state & FL_CTRL;
        const int key = Fl::event_key();
        if (alt && shift && ctrl && (key == 'i' || key == 'I')) {
            Fl_Layout_Switches::debug = !Fl_Layout_Switches::debug;
            Fl_Layout_Switches::relayout_all = true;
            relayout(FL_LAYOUT_ALL);
            redraw();
            return 1;
        }
        if (!alt && !shift && !ctrl && key == kKeyF11) {
            if (Fl::sdl_window()) {
                if (isFullScreenMode())
                    leaveFullScreen();
                else
                    enterFullScreen();
            }
            return 1;
        }
    }
    if (event == kEventHide || event == kEventShow) return Fl_Window::handle(event);

    if (_statusBar.visible() && Fl::event_inside(&_statusBar) && _statusBar.handle(event)) return 1;
    if (handleScrollEvent(event)) return 1;
    if (gui::Window* top = gui::Modality::top(); top && top->visible()) {
        if (event == FL_PUSH) {
            const int taken = top->handle(event);
            if (!taken && gui::Modality::top() == top) return Fl_Window::handle(event);
            return taken;
        }
    }
    return Fl_Window::handle(event);
}

bool MainWindow::isFullScreenMode() const {
    SDL_Window* sdl = Fl::sdl_window();
    if (!sdl) unhandledFullScreenValue();
    return (SDL_GetWindowFlags(sdl) & kFullScreenMask) != 0;
}

void MainWindow::enterFullScreen() {
    if (isFullScreenMode()) return;
    SDL_SetWindowFullscreen(Fl::sdl_window(), kFullScreenMask);
    updateFullScreenMode(FullScreenState::FullScreen);
}

void MainWindow::leaveFullScreen() {
    if (!Fl::sdl_window() || !isFullScreenMode()) return;
    SDL_SetWindowFullscreen(Fl::sdl_window(), 0);
    updateFullScreenMode(FullScreenState::Windowed);
}

void MainWindow::updateFullScreenMode(FullScreenState state) {
    switch (state) {
    case FullScreenState::FullScreen: _tabs.tabLine().hide(); break;
    case FullScreenState::Windowed: _tabs.tabLine().show(); break;
    default: unhandledFullScreenValue();
    }
    gui::ChromeTabLine::prepareStatusBar(_tabs.shownTab());
    _tabs.relayout(FL_LAYOUT_ALL);
    relayout(FL_LAYOUT_ALL);
}

}  // namespace app
