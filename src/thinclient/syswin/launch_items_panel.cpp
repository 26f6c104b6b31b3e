#include "syswin/launch_items_panel.h"

#include <memory>

#include "adt/adt_assert.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Tooltip.h"
#include "gui/gui_window.h"
#include "gui/layout_horz.h"
#include "gui/tooltip_box.h"
#include "syswin/launch_panel.h"
#include "syswin/launch_panel_host.h"

namespace gui {

namespace {

// The tooltip look in force (the theme's before the first tip), with
// rounded corners.
std::shared_ptr<gui::toolkit::TooltipWindowStyle> launchRoundTooltipStyle() {
    const std::shared_ptr<gui::toolkit::TooltipWindowStyle> current =
        Fl_Tooltip::view() ? Fl_Tooltip::view()->style() : Fl_TooltipBox::themeStyle();
    auto copy = std::make_shared<gui::toolkit::TooltipWindowStyle>(*current);
    copy->radius = 3;
    return copy;
}

}  // namespace

LaunchItemsPanel::LaunchItemsPanel(LaunchPanel& owner) : _launchPanel(&owner) {
    _contextMenu.windowStyle = launchWindowStyle();
    _systemItemPanel.reset(new LaunchSystemItemPanel(*this));
    LaunchSystemItemPanel& addTile = *_systemItemPanel;
    addTile.resize(0, 0, LaunchItemPanel::kTileWidth, LaunchItemPanel::kTileHeight);
    addTile.setStyle(panelStyle());
    const adt::SharedPtr<LabelStyle> labels = labelStyle();
    addTile.label().labelfont(labels->_font);
    addTile.label().labelsize(labels->_fontSize);
    addTile.label().labelcolor(Fl_Color(labels->_textColor));

    auto* flow = new HorzLayout();
    flow->columnSpacing = kTileSpacing;
    flow->rowSpacing = kRowSpacing;
    flow->defaultHAlign = 1;
    flow->defaultVAlign = 3;
    flow->fitFlags = Layout::kFitHeight;
    setLayout(flow);

    add(&addTile);
    addTile._clickSignal.bind(this, onSystemTileClicked);

    LaunchConfiguration& configuration = launchConfiguration();
    for (uint32_t i = 0; i < configuration.count(); ++i) addConnectionTile(configuration[i]);

    Fl_Tooltip::set_window_style(launchRoundTooltipStyle());
    _tooltipStyleReplaced = true;
}

LaunchItemsPanel::~LaunchItemsPanel() {
    Fl::remove_timeout(waitLogin, this);
    Fl::remove_timeout(waitDialog, this);
    Fl::remove_timeout(setAuthorizationKeyLater, this);
    Fl::remove_timeout(watchSettingsMenu, this);
    if (_contextMenu.onItemSelected.receiver == this) _contextMenu.onItemSelected.reset();
    _settingsMenuTile = nullptr;
    _draggedPanel = _dropTarget = nullptr;
    if (_systemItemPanel && _systemItemPanel->parent() == this) remove(*_systemItemPanel);
    _systemItemPanel.reset();
    _sourcePanel = nullptr;
    if (_dialog) {
        // The dialog's answer must not act on a panel that is going.
        _dialog->resultCallback().reset();
        _dialog->closeModal();
    }
    clear();
    if (_tooltipStyleReplaced) Fl_Tooltip::set_window_style(nullptr);
    _launchConfiguration.reset();
    _dragImage.reset();
    _launchItem.reset();
    _dialog.reset();
}

LaunchConfiguration& LaunchItemsPanel::launchConfiguration() {
    if (!_launchConfiguration) {
        _launchConfiguration.reset(new LaunchConfiguration());
        _launchConfiguration->setSaveOnDestroy();
    }
    return *_launchConfiguration;
}

adt::SharedPtr<LaunchPanelStyle> LaunchItemsPanel::panelStyle() {
    if (!_panelStyle) {
        adt::SharedPtr<LaunchPanelStyle> style(new LaunchPanelStyle());
        style->_color = kWhite;
        style->_edgeColor = Colors::clNone;
        style->_radius = 10;
        _panelStyle = style;
    }
    return _panelStyle;
}

adt::SharedPtr<WindowStyle> LaunchItemsPanel::windowStyle() {
    if (!_windowStyle) _windowStyle = launchWindowStyle();
    return _windowStyle;
}

adt::SharedPtr<LabelStyle> LaunchItemsPanel::labelStyle() {
    if (!_labelStyle) {
        adt::SharedPtr<LabelStyle> style(new LabelStyle(LabelStyle::instance()));
        style->_fontSize = 11;
        _labelStyle = style;
    }
    return _labelStyle;
}

LaunchItemPanel* LaunchItemsPanel::tileAt(int index) const {
    if (index < 0 || index >= children()) return nullptr;
    return dynamic_cast<LaunchItemPanel*>(child(index));
}

LaunchConfigItemPanel* LaunchItemsPanel::connectionTileAt(int index) const {
    if (index < 1 || index >= children()) return nullptr;
    return dynamic_cast<LaunchConfigItemPanel*>(child(index));
}

int LaunchItemsPanel::indexOfTile(const LaunchItemPanel* tile) const {
    return tile ? find(tile) : -1;
}

LaunchConfigItemPanel& LaunchItemsPanel::appendConnection(const LaunchItemPtr& item) {
    launchConfiguration().add(item);
    launchConfiguration().setChanged();
    LaunchConfigItemPanel& tile = addConnectionTile(item);
    relayout(FL_LAYOUT_ALL);
    return tile;
}

LaunchConfigItemPanel& LaunchItemsPanel::addConnectionTile(const LaunchItemPtr& item) {
    LaunchConfigItemPanel& tile = *new LaunchConfigItemPanel(item, *this, &_contextMenu);
    tile.resize(0, 0, LaunchItemPanel::kTileWidth, LaunchItemPanel::kTileHeight);
    tile.setStyle(panelStyle());
    tile.setLabelStyle(labelStyle());
    tile._clickSignal.bind(this, onTileClicked);
    tile._editSignal.bind(this, onEditSignal);
    tile._renameSignal.bind(this, onRenameSignal);
    tile._cloneSignal.bind(this, onCloneSignal);
    tile._deleteSignal.bind(this, onDeleteSignal);
    tile._toggleLoginWindowSignal.bind(this, onToggleSignal);
    add(&tile);
    return tile;
}

// --- Selection -----------------------------------------------------------

bool LaunchItemsPanel::sourcePanel(LaunchItemPanel* tile) {
    if (tile == _sourcePanel) return true;
    if (connecting() || _dialog) return false;
    if (LaunchItemPanel* old = _sourcePanel) {
        const int answer = old->handle(FL_LEAVE);
        if (answer == 0 || answer == 2) return false;
        _sourcePanel = nullptr;
        old->updateContextButton();
        old->redraw();
    }
    _sourcePanel = tile;
    if (!tile) return true;
    const int answer = tile->handle(FL_ENTER);
    if (answer == 0 || answer == 2) return false;
    tile->updateContextButton();
    tile->redraw();
    return true;
}

void LaunchItemsPanel::selectOrRaise(LaunchItemPanel* tile, const char* expression) {
    if (!sourcePanel(tile)) adt::RaiseExpressionCheck(expression, __FILE__, __LINE__, __PRETTY_FUNCTION__);
}

void LaunchItemsPanel::useLastLoginLaunchItem() {
    ADT_ASSERT_TEXT(children() > 0, "childCount");
    LaunchConfiguration& configuration = launchConfiguration();
    const LaunchItemPtr last = configuration.lastLoginItem();
    if (configuration.count() && last) {
        for (int i = 1; i < children(); ++i) {
            auto* tile = dynamic_cast<LaunchConfigItemPanel*>(child(i));
            ADT_ASSERT_TEXT(tile, "obj && dynamic_cast<DestType*>(obj)");
            if (tile->launchItemPtr().get() == last.get()) {
                _launchPanel->setLaunchPanelFlag(LaunchPanel::kScrollToSelection, true);
                selectOrRaise(tile, "sourcePanel(&config)");
                return;
            }
        }
        return;
    }
    handleControlKey(Left, true);
}

// --- Dialogs -------------------------------------------------------------

void LaunchItemsPanel::showModalDialog(Window* dialog, core::Callback::Function closeCallback,
                                       WaitFunction waitFunction) {
    ADT_ASSERT_TEXT(dialog && !_dialog && waitFunction, "dialog && !_dialog && waitFunction");
    _dialog.reset(dialog);
    dialog->showDialog(this, closeCallback);
    _waitFunction = waitFunction;
    waitFunction(this);
    _launchPanel->deactivate();
}

void LaunchItemsPanel::freeDialog() {
    ADT_ASSERT_TEXT(!_dialog || !_dialog->visible(), "!_dialog || !_dialog->visible()");
    _dialog.reset();
}

void LaunchItemsPanel::waitLogin(void* data) {
    auto* panel = static_cast<LaunchItemsPanel*>(data);
    LaunchPanelHost* host = launchPanelHost();
    if ((panel->_dialog && panel->_dialog->visible()) || (host && host->connectionActive())) {
        Fl::repeat_timeout(0, waitLogin, data);
        return;
    }
    panel->_launchPanel->activate();
}

void LaunchItemsPanel::waitDialog(void* data) {
    auto* panel = static_cast<LaunchItemsPanel*>(data);
    if (panel->_sourcePanel && panel->_dialog && panel->_dialog->result() == 0) {
        Fl::repeat_timeout(0, waitDialog, data);
        return;
    }
    panel->_launchPanel->activate();
}

void LaunchItemsPanel::noteDialogClosed() {
    setItemsFlag(kDialogClosed, true);
    _launchPanel->setLaunchPanelFlag(LaunchPanel::kMouseLock, true);
}

// --- Actions -------------------------------------------------------------

void LaunchItemsPanel::connect(LaunchConfigItemPanel& tile) {
    if (LaunchPanelHost* host = launchPanelHost()) host->connect(*this, tile);
}

void LaunchItemsPanel::changeConnection(LaunchConfigItemPanel& tile) {
    if (LaunchPanelHost* host = launchPanelHost()) host->changeConnection(*this, tile);
}

void LaunchItemsPanel::newConnection() {
    if (LaunchPanelHost* host = launchPanelHost()) host->newConnection(*this);
}

bool LaunchItemsPanel::connectWithStartupParameters() {
    LaunchPanelHost* host = launchPanelHost();
    return host && host->connectWithStartupParameters(*this);
}

void LaunchItemsPanel::doSettingsPopup(int x, int y) {
    if (LaunchPanelHost* host = launchPanelHost()) host->doSettingsPopup(*this, x, y);
}

void LaunchItemsPanel::changeAgentName(LaunchConfigItemPanel& tile) {
    selectOrRaise(&tile, "sourcePanel(&panel)");
    freeDialog();
    LaunchPanelHost* host = launchPanelHost();
    Window* editor = host ? host->createTitleEditor(*this, tile) : nullptr;
    if (editor) showModalDialog(editor, onTitleEditorClosed, waitDialog);
}

int LaunchItemsPanel::onTitleEditorClosed(core::Callback* signal) {
    ADT_ASSERT_TEXT(signal->receiver, "signal.receiver()");
    auto* panel = signal->receiverAs<LaunchItemsPanel>();
    ADT_ASSERT_TEXT(panel && panel->dialog(), "panel.dialog()");
    panel->noteDialogClosed();
    Window& editor = *panel->_dialog;
    LaunchPanelHost* host = launchPanelHost();
    if (editor.result() == 1 && !panel->connecting() && host) {
        auto* tile = dynamic_cast<LaunchConfigItemPanel*>(panel->_sourcePanel);
        ADT_ASSERT_TEXT(tile, "panel.sourcePanel() && &agentNameDialog.configPanel() == panel.sourcePanel()");
        tile->setTitle(host->titleEditorText(editor));
    }
    panel->freeDialog();
    return 1;
}

bool LaunchItemsPanel::changeAskPasswordState(LaunchConfigItemPanel& tile) {
    selectOrRaise(&tile, "sourcePanel(&panel)");
    LaunchItem& item = tile.launchItem();
    const bool previous = item.showLoginWindow();
    item.setShowLoginWindow(!previous);
    return previous;
}

void LaunchItemsPanel::askDeleteConnection(LaunchConfigItemPanel& tile) {
    selectOrRaise(&tile, "sourcePanel(&panel)");
    freeDialog();
    LaunchPanelHost* host = launchPanelHost();
    Window* question = host ? host->createDeleteQuestion(*this, tile) : nullptr;
    if (question) showModalDialog(question, onDeleteQuestionClosed, waitDialog);
}

int LaunchItemsPanel::onDeleteQuestionClosed(core::Callback* signal) {
    ADT_ASSERT_TEXT(signal->receiver, "signal.receiver()");
    auto* panel = signal->receiverAs<LaunchItemsPanel>();
    ADT_ASSERT_TEXT(panel && panel->dialog(), "panel.dialog()");
    panel->noteDialogClosed();
    if (panel->_dialog->result() == 1) {
        panel->freeDialog();
        auto* tile = dynamic_cast<LaunchConfigItemPanel*>(panel->_sourcePanel);
        ADT_ASSERT_TEXT(tile, "panel.sourcePanel()");
        panel->deleteConnection(*tile);
    }
    panel->freeDialog();
    return 1;
}

void LaunchItemsPanel::deleteConnection(LaunchConfigItemPanel& tile) {
    ADT_ASSERT_TEXT(_sourcePanel == &tile && children() > 0, "sourcePanel() == &panel && children() > 0");
    if (connecting()) return;
    setItemsFlag(kReselection, true);
    const bool left = sourcePanel(nullptr);
    setItemsFlag(kReselection, false);
    if (!left) adt::RaiseExpressionCheck("sourcePanel(nullptr)", __FILE__, __LINE__, __PRETTY_FUNCTION__);

    LaunchConfiguration& configuration = launchConfiguration();
    size_t index = configuration.count();
    for (size_t i = 0; i < configuration.count(); ++i)
        if (configuration[i].get() == tile.launchItemPtr().get()) index = i;
    ADT_ASSERT_TEXT(configuration.validIndex(index), "configuration.validIndex(index)");
    configuration.removeAt(index);
    configuration.setChanged();

    const int panelIndex = find(&tile);
    ADT_ASSERT_TEXT(panelIndex < children(), "panelIndex < children()");
    if (_draggedPanel == &tile) _draggedPanel = nullptr;
    if (_settingsMenuTile == &tile) _settingsMenuTile = nullptr;
    if (_dropTarget == &tile) _dropTarget = nullptr;
    remove(tile);
    delete &tile;

    const int next = std::min(panelIndex, children() - 1);
    setItemsFlag(kDeleting, true);
    const bool selected = sourcePanel(tileAt(next));
    setItemsFlag(kDeleting, false);
    if (!selected)
        adt::RaiseExpressionCheck("sourcePanel(&safe_cast<LaunchItemPanel>(child(panelIndex)))", __FILE__, __LINE__,
                                  __PRETTY_FUNCTION__);
    relayout(FL_LAYOUT_ALL);
    _launchPanel->relayout(FL_LAYOUT_CHILD);
}

void LaunchItemsPanel::cloneConnection(LaunchConfigItemPanel& source) {
    setItemsFlag(kReselection, true);
    const bool left = sourcePanel(nullptr);
    setItemsFlag(kReselection, false);
    if (!left) adt::RaiseExpressionCheck("this->sourcePanel(nullptr)", __FILE__, __LINE__, __PRETTY_FUNCTION__);

    const LaunchItem& from = source.launchItem();
    LaunchItemPtr copy(new LaunchItem());
    copy->setFlags(from.flags());
    copy->setUserName(from.userName());
    copy->setServer(from.server());
    copy->setAgent(from.agent());
    copy->setTitle(from.title());
    copy->setAuthorizedKey(from.authorizedKey());
    copy->setIcon(from.icon());
    _launchItem = copy;
    setItemsFlag(kEditing, true);

    LaunchConfigItemPanel& clonePanel = appendConnection(copy);
    setItemsFlag(kEditing, false);
    _launchItem.reset();
    LaunchConfiguration& configuration = launchConfiguration();
    ADT_ASSERT_TEXT(children() > 2 && configuration.validIndex(children() - 2) && configuration.count() &&
                        configuration[configuration.count() - 1].get() == clonePanel.launchItemPtr().get(),
                    "children() > 2 && launchConfiguration().validIndex(children() - 2) && "
                    "launchConfiguration().end() - 1 && *(launchConfiguration().end() - 1) == "
                    "clonePanel.launchItemPtr()");
    const int sourceIndex = find(&source);
    moveTile(children() - 1, sourceIndex + 1);
    selectOrRaise(&clonePanel, "this->sourcePanel(&clonePanel)");
    _launchPanel->setLaunchPanelFlag(LaunchPanel::kScrollToSelection, true);
    _launchPanel->relayout(FL_LAYOUT_CHILD);
}

void LaunchItemsPanel::moveTile(int from, int to) {
    if (from == to || from < 1 || to < 1 || from >= children() || to >= children()) return;
    Fl_Widget* tile = child(from);
    insert(*tile, to > from ? to + 1 : to);
    LaunchConfiguration& configuration = launchConfiguration();
    configuration.moveItem(size_t(to - 1), size_t(from - 1));
    configuration.setChanged();
    relayout(FL_LAYOUT_ALL);
}

// --- Signals of the tiles ------------------------------------------------

int LaunchItemsPanel::onTileClicked(core::Callback* signal) {
    auto* panel = signal->receiverAs<LaunchItemsPanel>();
    auto* tile = dynamic_cast<LaunchConfigItemPanel*>(signal->sender);
    if (panel && tile) panel->connect(*tile);
    return 1;
}

int LaunchItemsPanel::onSystemTileClicked(core::Callback* signal) {
    if (auto* panel = signal->receiverAs<LaunchItemsPanel>()) panel->newConnection();
    return 1;
}

int LaunchItemsPanel::onEditSignal(core::Callback* signal) {
    auto* panel = signal->receiverAs<LaunchItemsPanel>();
    auto* tile = dynamic_cast<LaunchConfigItemPanel*>(signal->sender);
    if (panel && tile) panel->changeConnection(*tile);
    return 1;
}

int LaunchItemsPanel::onRenameSignal(core::Callback* signal) {
    auto* panel = signal->receiverAs<LaunchItemsPanel>();
    auto* tile = dynamic_cast<LaunchConfigItemPanel*>(signal->sender);
    if (panel && tile) panel->changeAgentName(*tile);
    return 1;
}

int LaunchItemsPanel::onCloneSignal(core::Callback* signal) {
    auto* panel = signal->receiverAs<LaunchItemsPanel>();
    auto* tile = dynamic_cast<LaunchConfigItemPanel*>(signal->sender);
    if (panel && tile) panel->cloneConnection(*tile);
    return 1;
}

int LaunchItemsPanel::onDeleteSignal(core::Callback* signal) {
    auto* panel = signal->receiverAs<LaunchItemsPanel>();
    auto* tile = dynamic_cast<LaunchConfigItemPanel*>(signal->sender);
    if (panel && tile) panel->askDeleteConnection(*tile);
    return 1;
}

int LaunchItemsPanel::onToggleSignal(core::Callback* signal) {
    auto* panel = signal->receiverAs<LaunchItemsPanel>();
    auto* tile = dynamic_cast<LaunchConfigItemPanel*>(signal->sender);
    if (panel && tile) panel->changeAskPasswordState(*tile);
    return 1;
}

}  // namespace gui
