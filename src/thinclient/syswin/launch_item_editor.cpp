// The connection editor and the tile title editor of the start screen.
#include "syswin/launch_item_editor.h"

#include <iterator>
#include <utility>

#include "adt/adt_assert.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/login_history.h"
#include "syswin/launch_items_panel.h"
#include "syswin/launch_keys.h"
#include "syswin/launch_pictures.h"
#include "syswin/launch_styles.h"
#include "syswin/launch_tiles.h"

namespace gui {

namespace {

constexpr int kEditorPictureSize = 128;
constexpr int kEditorFieldHeight = 30;
constexpr int kEditorCheckWidth = 240;
constexpr int kEditorButtonWidth = 120;
constexpr int kEditorButtonHeight = 40;

// Row heights and the room after each row, top to bottom.
struct EditorRow {
    int height;
    int after;
};
constexpr EditorRow kEditorRows[] = {
    {kEditorPictureSize, 50},   // picture
    {kEditorFieldHeight, 25},   // user name
    {kEditorFieldHeight, 25},   // server
    {kEditorFieldHeight, 25},   // agent
    {kEditorFieldHeight, 15},   // authorization key
    {kEditorFieldHeight, 10},   // login window option
    {kEditorFieldHeight, 15},   // domain option
    {kEditorButtonHeight, 0},   // buttons
};

void setupEditorField(InputGroup& field, const char* caption, const char* hint, const char* buttonTip,
                      const adt::SharedPtr<EditStyle>& style) {
    field.copy_label(caption);
    field.align(FL_ALIGN_TOP_LEFT);
    field.copy_tooltip(hint);
    field.input().setStyle(style);
    field.input().setHint(hint, true);
    field.setHintVisible(true);
    field.btn1().copy_tooltip(buttonTip);
}

void putEditorFieldText(InputGroup& field, const adt::LongString& text) {
    field.input().copyValue(text.c_str(), text.Length());
    field.input().setPosition(text.Length(), text.Length());
}

bool editorFieldHasText(InputGroup& field) { return field.input().size() > 0; }

void setEditorWidgetActive(Fl_Widget& widget, bool on) {
    if (on)
        widget.activate();
    else
        widget.deactivate();
}

bool editorShiftHeld() { return (Fl::event_state() & FL_SHIFT) != 0; }

}  // namespace

// --- Construction ----------------------------------------------------------------

LaunchItemEditor::LaunchItemEditor(LaunchItemsPanel& panel, LaunchConfigItemPanel& source)
    : Window(adt::LongString(), kEditorFlags), _sourcePanel(&source) {
    build(panel);
    fillFields(source.launchItem());
    setupPickList(panel);
    _saveButton->activate();
    _loginButton->activate();
}

LaunchItemEditor::LaunchItemEditor(LaunchItemsPanel& panel, LaunchItemPtr&& item, LaunchConfigItemPanel* source)
    : Window(adt::LongString(), kEditorFlags), _sourcePanel(source), _launchItem(std::move(item)) {
    ADT_ASSERT(_launchItem && "_launchItem");
    build(panel);
    fillFields(*_launchItem);
    setupPickList(panel);
    updateButtons();
}

LaunchItemEditor::~LaunchItemEditor() {
    _loadAgentsListTask.reset();
    closePopup();
}

void LaunchItemEditor::build(LaunchItemsPanel& panel) {
    setStyle(panel.windowStyle());
    if (!_editStyle) _editStyle = launchEditStyle();
    ADT_ASSERT(_editStyle && "_editStyle");
    _picture = new Image(launchPicture(LaunchPicture::Logo), nullptr);
    _picture->size(kEditorPictureSize, kEditorPictureSize);
    add(_picture);

    _userName = new PopupSearchInput(*this);
    setupEditorField(*_userName, "Имя пользователя", "Введите имя пользователя",
                     "Показать список имён пользователей", _editStyle);
    _server = new PopupSearchInput(*this);
    setupEditorField(*_server, "Сервер", "Введите наименование сервера для подключения",
                     "Показать список серверов", _editStyle);
    _agent = new PopupSearchInput(*this);
    setupEditorField(*_agent, "Агент", "Выберите/введите наименование агента (базы данных) для подключения",
                     "Показать список агентов", _editStyle);
    _authorizedKey = new ListOnlyPopupSearchInput(*this);
    setupEditorField(*_authorizedKey, "Ключ авторизации",
                     "Выберите ключ авторизации из списка подключённых к системе",
                     "Показать список ключей авторизации", _editStyle);
    _authorizedKey->setNoPopupOnEdit(true);
    for (InputGroup* field : {static_cast<InputGroup*>(_userName), static_cast<InputGroup*>(_server),
                              static_cast<InputGroup*>(_agent), static_cast<InputGroup*>(_authorizedKey)})
        add(field);

    _loginWindowOption = new CheckButton("Показывать окно ввода логина/пароля");
    _loginWindowOption->copy_tooltip("Отображать окно авторизации при последующих подключениях");
    _domainOption = new CheckButton("Доменная аутентификация");
    _domainOption->copy_tooltip("Вход в систему с помощью текущей учётной записи в операционной системе");
    _domainOption->callback(&LaunchItemEditor::onDomainToggled, this);
    add(_loginWindowOption);
    add(_domainOption);

    _saveButton = new Button("Сохранить");
    _saveButton->callback(&LaunchItemEditor::onSaveButtonClick, this);
    _loginButton = new Button("Войти");
    _loginButton->callback(&LaunchItemEditor::onLoginButtonClick, this);
    adt::SharedPtr<ButtonStyle> buttonStyle = launchButtonStyle();
    for (Button* b : {_saveButton, _loginButton}) {
        b->style(launchButtonLook(*buttonStyle));
        add(b);
    }
    resizeToPreferred();
}

void LaunchItemEditor::fillFields(const LaunchItem& item) {
    putEditorFieldText(*_userName, item.userName());
    putEditorFieldText(*_server, item.server());
    putEditorFieldText(*_agent, item.agent());
    putEditorFieldText(*_authorizedKey, item.authorizedKey());
    for (InputGroup* field : {static_cast<InputGroup*>(_userName), static_cast<InputGroup*>(_server),
                              static_cast<InputGroup*>(_agent), static_cast<InputGroup*>(_authorizedKey)})
        field->setHintVisible(!editorFieldHasText(*field));
    _loginWindowOption->value(item.showLoginWindow() ? 1 : 0);
    _domainOption->value(item.domainAuthentication() ? 1 : 0);
    if (item.domainAuthentication()) {
        _userName->deactivate();
        _authorizedKey->deactivate();
    }
}

void LaunchItemEditor::setupPickList(LaunchItemsPanel& panel) {
    LoginHistory history;
    history.load();
    LaunchConfiguration& saved = panel.launchConfiguration();

    // User names: the history's, then the saved connections' not yet there.
    TextInplaceListData users;
    for (uint32_t i = 0; i < history.users.count(); ++i) users._items.add(history.users[i]);
    for (uint32_t i = 0; i < saved.count(); ++i) {
        const adt::LongString name = saved[i]->userName();
        if (name.IsEmpty()) continue;
        bool known = false;
        for (uint32_t k = 0; k < users._items.count() && !known; ++k) known = users._items[k] == name;
        if (!known) users._items.add(name);
    }
    if (!users._items.isEmpty()) {
        _userName->setListData(users);
        _userName->setButtons(InputGroup::kArrow, 0);
        _userName->btn1().callback(&LaunchItemEditor::onDropDownButton, this);
    }

    // Servers: the history's, then the saved connections'.
    TextInplaceListData servers;
    for (uint32_t i = 0; i < history.servers.count(); ++i)
        if (!history.servers[i].server.IsEmpty()) servers._items.add(history.servers[i].server);
    for (uint32_t i = 0; i < saved.count(); ++i) {
        const adt::LongString text = saved[i]->server();
        if (text.IsEmpty()) continue;
        bool known = false;
        for (uint32_t k = 0; k < servers._items.count() && !known; ++k) known = servers._items[k] == text;
        if (!known) servers._items.add(text);
    }
    if (!servers._items.isEmpty()) {
        _server->setListData(servers);
        _server->setButtons(InputGroup::kArrow, 0);
        _server->btn1().callback(&LaunchItemEditor::onDropDownButton, this);
    }

    // Keys: the ".ppk" files of the keys folder; none hides the field.
    adt::SharedPtr<TextInplaceListData> keys = authorizationKeyList(launchKeysFolder());
    if (keys && !keys->_items.isEmpty()) {
        _authorizedKey->setListData(keys);
        _authorizedKey->setButtons(InputGroup::kArrow, 0);
        _authorizedKey->btn1().callback(&LaunchItemEditor::onDropDownButton, this);
    } else {
        _authorizedKey->hide();
    }

    // Agents: always a button; the list comes from the server.
    _agent->setButtons(InputGroup::kArrow, 0);
    _agent->btn1().callback(&LaunchItemEditor::onDropDownButton, this);

    _userName->callback(&LaunchItemEditor::onUserNameChanged, this);
    _userName->stealInputCallback();
    _server->callback(&LaunchItemEditor::onServerChanged, this);
    _server->stealInputCallback();
    _server->_editFinishedSignal.bind(this, &LaunchItemEditor::onServerEditFinished);
    _agentServer = _server->input().currentText();
}

// --- Results ---------------------------------------------------------------------

LaunchItemPtr LaunchItemEditor::launchItem() {
    if (!_launchItem) _launchItem = LaunchItemPtr(new LaunchItem());
    LaunchItem& item = *_launchItem;
    item.setUserName(_userName->input().currentText());
    item.setServer(_server->input().currentText());
    item.setAgent(_agent->input().currentText());
    item.setAuthorizedKey(_authorizedKey->input().currentText());
    if (_sourcePanel) item.setTitle(_sourcePanel->launchItem().title());
    item.setShowLoginWindow(_loginWindowOption->value() != 0);
    item.setDomainAuthentication(_domainOption->value() != 0);
    return _launchItem;
}

void LaunchItemEditor::onSaveButtonClick(Fl_Widget*, void* data) {
    auto* editor = static_cast<LaunchItemEditor*>(data);
    editor->setEditorFlag(kSaveOnly, true);
    editor->endModal(1);
}

void LaunchItemEditor::onLoginButtonClick(Fl_Widget*, void* data) {
    auto* editor = static_cast<LaunchItemEditor*>(data);
    editor->setEditorFlag(kSaveOnly, false);
    editor->endModal(1);
}

int LaunchItemEditor::handle(int event) {
    if ((event == FL_KEYBOARD || event == FL_SHORTCUT) && Fl::event_key() == FL_Escape &&
        !(Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT)) && !inplacePopup()) {
        endModal(kResultCancel);
        return 1;
    }
    return Window::handle(event);
}

// --- Buttons and options ---------------------------------------------------------

void LaunchItemEditor::updateButtons() {
    const bool userReady = editorFieldHasText(*_userName) || !_userName->active_r();
    const bool serverReady = editorFieldHasText(*_server) || !_server->active_r();
    const bool on = userReady && serverReady;
    for (Button* b : {_saveButton, _loginButton}) {
        if (on) {
            b->activate();
        } else {
            if (Fl::focus() == b) Fl::focus(nullptr);
            b->deactivate();
        }
    }
}

void LaunchItemEditor::onLoginAsCurrentUserChange() {
    const bool domain = _domainOption->value() != 0;
    setEditorWidgetActive(*_userName, !domain);
    setEditorWidgetActive(*_authorizedKey, !domain);
    updateButtons();
}

void LaunchItemEditor::onDomainToggled(Fl_Widget*, void* data) {
    auto* editor = static_cast<LaunchItemEditor*>(data);
    ADT_ASSERT(editor && "editor");
    editor->onLoginAsCurrentUserChange();
}

void LaunchItemEditor::onUserNameChanged(Fl_Widget*, void* data) {
    static_cast<LaunchItemEditor*>(data)->updateButtons();
}

void LaunchItemEditor::onServerChanged(Fl_Widget*, void* data) {
    auto* editor = static_cast<LaunchItemEditor*>(data);
    editor->checkAgentServer();
    editor->updateButtons();
}

int LaunchItemEditor::onServerEditFinished(core::Callback* binding) {
    auto* editor = binding->receiverAs<LaunchItemEditor>();
    if (!editor) return 0;
    // While the server field keeps the focus its own callback checks.
    if (Fl::focus() != &editor->_server->input()) editor->checkAgentServer();
    editor->updateButtons();
    return 0;
}

void LaunchItemEditor::checkAgentServer() {
    const adt::LongString text = _server->input().currentText();
    if (text != _agentServer) {
        setEditorFlag(kAgentsLoaded, false);
        _agentServer = text;
    }
}

// --- Drop-down lists -------------------------------------------------------------

void LaunchItemEditor::onDropDownButton(Fl_Widget* button, void* data) {
    auto* editor = static_cast<LaunchItemEditor*>(data);
    if (button == &editor->_userName->btn1())
        editor->userNamesInplacePopup();
    else if (button == &editor->_server->btn1())
        editor->serverInplacePopup();
    else if (button == &editor->_authorizedKey->btn1())
        editor->authorizationKeyInplacePopup();
    else if (button == &editor->_agent->btn1())
        editor->onAgentButton(editorShiftHeld());
}

void LaunchItemEditor::userNamesInplacePopup() {
    _popupByButton = true;
    const bool shown = _userName->invokePopup(false);
    ADT_ASSERT(shown && "_userName.invokePopup(false)");
}

void LaunchItemEditor::serverInplacePopup() {
    _popupByButton = true;
    const bool shown = _server->invokePopup(false);
    ADT_ASSERT(shown && "_server.invokePopup(false)");
}

void LaunchItemEditor::authorizationKeyInplacePopup() {
    _popupByButton = true;
    const bool shown = _authorizedKey->invokePopup(false);
    ADT_ASSERT(shown && "_authorizedKey.invokePopup(false)");
}

void LaunchItemEditor::onAgentButton(bool shift) {
    _popupByButton = true;
    setEditorFlag(kResetFilterState, true);
    agentInplacePopup(shift);
}

void LaunchItemEditor::agentInplacePopup(bool forced) {
    if (agentsLoaded()) {
        ADT_ASSERT(!agentsLoading() && "!agentsLoading()");
        checkAgentServer();
        if (agentsLoaded() && ((_editorFlags & kLoadForced) || !forced)) {
            if (_agent->hasListData()) {
                const bool shown = _agent->invokePopup(false);
                ADT_ASSERT(shown && "_agent.invokePopup(false)");
            }
            setEditorFlag(kResetFilterState, false);
            return;
        }
        setEditorFlag(kAgentsLoaded, false);
    }
    if (agentsLoading()) {
        if (!(forced && !(_editorFlags & kLoadForced))) return;
        _loadAgentsListTask->stopLoading();
    }
    _agent->input().take_focus();
    _agentsByButton = _popupByButton;
    setEditorFlag(kLoadForced, forced);
    _agentServer = _server->input().currentText();
    if (!_loadAgentsListTask) _loadAgentsListTask = makeLaunchAgentsLoader(*this);
    _loadAgentsListTask->startLoading(_agentServer, forced);
}

void LaunchItemEditor::agentsLoaded(adt::Array<adt::LongString>&& agents) {
    setEditorFlag(kAgentsLoaded, true);
    setEditorFlag(kResetFilterState, true);
    _agent->setListData(std::move(agents), _agentsByButton);
    if (Fl::focus() == &_agent->input()) {
        const bool byButton = _popupByButton;
        _agent->invokePopup(!byButton);
    }
}

int LaunchItemEditor::fieldId(PopupSearchObject& object) const {
    if (&object == static_cast<PopupSearchObject*>(_userName)) return kUserNameField;
    if (&object == static_cast<PopupSearchObject*>(_server)) return kServerField;
    if (&object == static_cast<PopupSearchObject*>(_authorizedKey)) return kKeyField;
    if (&object == static_cast<PopupSearchObject*>(_agent)) return kAgentField;
    ADT_ASSERT(!"field");
    return 0;
}

bool LaunchItemEditor::isListDataPostpone(PopupSearchObject& object) {
    return fieldId(object) == kAgentField && !agentsLoaded();
}

bool LaunchItemEditor::needResetFilterState(PopupSearchObject& object) {
    if (fieldId(object) != kAgentField) return true;
    ADT_ASSERT(agentsLoaded() && "agentsLoaded()");
    return (_editorFlags & kResetFilterState) != 0;
}

bool LaunchItemEditor::invokePopupButtonClickEvent(PopupSearchObject& object) {
    switch (fieldId(object)) {
    case kUserNameField:
        if (!_userName->hasListData()) return false;
        userNamesInplacePopup();
        return true;
    case kServerField:
        if (!_server->hasListData()) return false;
        serverInplacePopup();
        return true;
    case kKeyField:
        if (!_authorizedKey->hasListData()) return false;
        authorizationKeyInplacePopup();
        return true;
    default:
        break;
    }
    const bool shift = editorShiftHeld();
    if (agentsLoading() && !(shift && !_popupByButton)) return true;
    onAgentButton(shift);
    return true;
}

bool LaunchItemEditor::showPopup(PopupSearchObject& object, bool filtered) {
    const bool shift = editorShiftHeld();
    const bool unfilteredByButton = !filtered && _popupByButton;
    if (agentsLoading() && !unfilteredByButton && !(shift && !_popupByButton)) return false;
    _popupByButton = !filtered;
    if (fieldId(object) == kAgentField &&
        (!agentsLoaded() || (!filtered && !(_editorFlags & kLoadForced) && shift))) {
        agentInplacePopup(shift && !filtered);
        return false;
    }
    if (!_popupWindowStyle) _popupWindowStyle = launchPopupWindowStyle();
    const bool shown = openSearchPopup(object, filtered, _popupWindowStyle);
    if (shown) setEditorFlag(kResetFilterState, false);
    return shown;
}

// --- Layout ----------------------------------------------------------------------

void LaunchItemEditor::calcSize(int& w, int& h) {
    w = nonClientWidth() + kLayoutWidth + 2 * kMarginX;
    h = nonClientHeight() + kLayoutHeight + 2 * kMarginY;
}

void LaunchItemEditor::draw() {
    Window::draw();
    // The captions sit in the room above their fields.
    for (InputGroup* field : {static_cast<InputGroup*>(_userName), static_cast<InputGroup*>(_server),
                              static_cast<InputGroup*>(_agent), static_cast<InputGroup*>(_authorizedKey)}) {
        if (!field->visible() || !field->label()) continue;
        fl_font(field->labelfont(), field->labelsize());
        fl_color(field->active_r() ? Fl_Color(LaunchColors::symbol) : Fl_Color(LaunchColors::hintText));
        fl_draw(field->label(), field->x() + 2, field->y() - fl_descent() - 3);
    }
}

void LaunchItemEditor::layout() {
    Window::layout();
    const int left = x() + clientLeft() + kMarginX;
    int top = y() + clientTop() + kMarginY;
    Fl_Widget* rows[] = {_picture, _userName, _server, _agent, _authorizedKey, _loginWindowOption, _domainOption};
    for (size_t i = 0; i < std::size(rows); ++i) {
        const EditorRow& row = kEditorRows[i];
        int width = kLayoutWidth;
        int rowLeft = left;
        if (rows[i] == _picture) {
            width = kEditorPictureSize;
            rowLeft = left + (kLayoutWidth - kEditorPictureSize) / 2;
        } else if (rows[i] == _loginWindowOption || rows[i] == _domainOption) {
            width = kEditorCheckWidth;
        }
        rows[i]->resize(rowLeft, top, width, row.height);
        top += row.height + row.after;
    }
    _saveButton->resize(left, top, kEditorButtonWidth, kEditorButtonHeight);
    _loginButton->resize(left + kLayoutWidth - kEditorButtonWidth, top, kEditorButtonWidth, kEditorButtonHeight);
}

// --- Title editor ----------------------------------------------------------------

AgentNameEditor::AgentNameEditor(LaunchConfigItemPanel& tile)
    : Window(adt::LongString(), kTitleEditorFlags), _tile(&tile) {
    setStyle(launchWindowStyle());
    adt::SharedPtr<EditStyle> editStyle = launchEditStyle();
    adt::SharedPtr<LabelStyle> labelStyle(new LabelStyle(LabelStyle::instance()));
    labelStyle->_font = editStyle->_font;
    labelStyle->_fontSize = 18;
    _label = new Label("Изменить заголовок");
    _label->setStyle(labelStyle);
    _label->labelfont(labelStyle->_font);
    _label->labelsize(18);
    add(_label);
    _title = new InputGroup();
    _title->input().setStyle(editStyle);
    const LaunchItem& item = tile.launchItem();
    _title->copy_tooltip(item.agent().c_str());
    putEditorFieldText(*_title, item.title());
    _title->input().callback(&AgentNameEditor::onTitleChanged, this);
    add(_title);
    _default = new CheckButton("По умолчанию");
    _default->callback(&AgentNameEditor::onDefaultToggled, this);
    add(_default);
    _save = new Button("Сохранить");
    _save->style(launchButtonLook(*launchButtonStyle()));
    _save->callback(&AgentNameEditor::onSave, this);
    add(_save);
    followTitle();
    resizeToPreferred();
}

AgentNameEditor::~AgentNameEditor() = default;

void AgentNameEditor::followTitle() {
    const bool empty = _title->input().size() == 0;
    _default->value(empty ? 1 : 0);
    setEditorWidgetActive(*_default, !empty);
}

void AgentNameEditor::onTitleChanged(Fl_Widget*, void* data) { static_cast<AgentNameEditor*>(data)->followTitle(); }

void AgentNameEditor::onDefaultToggled(Fl_Widget*, void* data) {
    auto* editor = static_cast<AgentNameEditor*>(data);
    if (editor->_title->input().size() > 0) editor->_title->input().copyValue("", 0);
    editor->followTitle();
}

void AgentNameEditor::onSave(Fl_Widget*, void* data) { static_cast<AgentNameEditor*>(data)->endModal(1); }

int AgentNameEditor::handle(int event) {
    if (event == FL_KEYBOARD || event == FL_SHORTCUT) {
        const int key = Fl::event_key();
        const bool modified = (Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT)) != 0;
        if ((key == FL_Enter || key == FL_KP_Enter) && !modified) {
            endModal(1);
            return 1;
        }
        if (key == FL_Escape && !modified) {
            endModal(kResultCancel);
            return 1;
        }
    }
    return Window::handle(event);
}

void AgentNameEditor::calcSize(int& w, int& h) {
    w = nonClientWidth() + kColumnWidth + 2 * kMargin;
    h = nonClientHeight() + 18 + 50 + 30 + 15 + 30 + 25 + 40 + 2 * kMargin;
}

void AgentNameEditor::layout() {
    Window::layout();
    const int left = x() + clientLeft() + kMargin;
    int top = y() + clientTop() + kMargin;
    _label->resize(left, top, kColumnWidth, 18);
    top += 18 + 50;
    _title->resize(left, top, kColumnWidth, 30);
    top += 30 + 15;
    _default->resize(left, top, kColumnWidth, 30);
    top += 30 + 25;
    _save->resize(left, top, kColumnWidth, 40);
}

}  // namespace gui
