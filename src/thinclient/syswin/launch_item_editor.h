// The two modal windows that edit saved connections: the connection editor
// (user name, server, agent, authorization key and the two login options,
// with self-filtering lists from the login history, the saved connections,
// the keys folder and the server's own agent list) and the tile title
// editor. The items panel opens them, reads their results and stores the
// changes. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "gui/gui_button.h"
#include "gui/gui_button_indicators.h"
#include "gui/gui_label.h"
#include "gui/gui_window.h"
#include "gui/image_widget.h"
#include "gui/input_group.h"
#include "syswin/launch_agents_source.h"
#include "syswin/launch_item.h"
#include "syswin/launch_popup_search.h"

namespace gui {

class LaunchConfigItemPanel;
class LaunchItemsPanel;

// The connection editor; see the file comment.
class LaunchItemEditor : public Window, public LaunchAgentsReceiver, public PopupSearchHostBase {
public:
    // Window kind flags: close button, centred.
    static constexpr uint32_t kEditorFlags = CLOSE_BUTTON | CENTERED;
    // The layout's size; the window adds kMarginX on each side and
    // kMarginY above and below.
    static constexpr int kLayoutWidth = 330;
    static constexpr int kLayoutHeight = 513;
    static constexpr int kMarginX = 30;
    static constexpr int kMarginY = 10;

    // _editorFlags bits.
    enum EditorFlag : uint8_t {
        kAgentsLoaded = 0x01,
        kSaveOnly = 0x02,
        kLoadForced = 0x04,
        kResetFilterState = 0x08,
    };
    // Field numbers of the host's questions.
    enum FieldId : int { kUserNameField = 1, kServerField = 2, kKeyField = 3, kAgentField = 4 };

    // A field whose value is picked from its list: no typing filters it.
    class ListOnlyPopupSearchInput : public PopupInputBase {
    public:
        using PopupInputBase::PopupInputBase;
        void setListData(const adt::SharedPtr<TextInplaceListData>& list) { _listData = list; }
        bool prefilter() override { return true; }
        bool notifyHook(int code) override { return InputGroup::notifyHook(code); }

    protected:
        bool choiceRunsCallback() const override { return false; }
    };

    // Changing the connection of a tile: both buttons active.
    LaunchItemEditor(LaunchItemsPanel& panel, LaunchConfigItemPanel& source);
    // A new connection, or another try after a failed login (item must not
    // be null); the button rule decides the buttons.
    LaunchItemEditor(LaunchItemsPanel& panel, LaunchItemPtr&& item, LaunchConfigItemPanel* source = nullptr);
    ~LaunchItemEditor() override;

    // The item to store: the editor's item (a new one without), with the
    // four field texts, the source tile's title and the two options.
    LaunchItemPtr launchItem();

    bool saveOnly() const { return (_editorFlags & kSaveOnly) != 0; }
    uint8_t editorFlags() const { return _editorFlags; }
    bool agentsLoaded() const { return (_editorFlags & kAgentsLoaded) != 0; }
    bool agentsLoading() const { return _loadAgentsListTask && _loadAgentsListTask->loading(); }
    const adt::LongString& agentServer() const { return _agentServer; }
    LaunchConfigItemPanel* sourcePanel() const { return _sourcePanel; }

    PopupSearchInput& userName() { return *_userName; }
    PopupSearchInput& server() { return *_server; }
    PopupSearchInput& agent() { return *_agent; }
    ListOnlyPopupSearchInput& authorizedKey() { return *_authorizedKey; }
    CheckButton& loginWindowOption() { return *_loginWindowOption; }
    CheckButton& domainOption() { return *_domainOption; }
    Button& saveButton() { return *_saveButton; }
    Button& loginButton() { return *_loginButton; }

    // Both buttons active exactly when the user name and the server each
    // hold text or are inactive.
    void updateButtons();
    // The domain option changed.
    void onLoginAsCurrentUserChange();
    // The agent list: loaded for the server in the field, else loading.
    void agentInplacePopup(bool forced);
    // The drop-down buttons and Alt+Down of the fields.
    void userNamesInplacePopup();
    void serverInplacePopup();
    void authorizationKeyInplacePopup();
    void onAgentButton(bool shift);

    // LaunchAgentsReceiver
    void agentsLoaded(adt::Array<adt::LongString>&& agents) override;

    // PopupSearchHostBase
    bool showPopup(PopupSearchObject& object, bool filtered) override;
    bool isListDataPostpone(PopupSearchObject& object) override;
    bool invokePopupButtonClickEvent(PopupSearchObject& object) override;
    bool needResetFilterState(PopupSearchObject& object) override;

    void calcSize(int& w, int& h) override;
    void layout() override;
    int handle(int event) override;

protected:
    void draw() override;

private:
    void build(LaunchItemsPanel& panel);
    void fillFields(const LaunchItem& item);
    void setupPickList(LaunchItemsPanel& panel);
    // Forgets the loaded agents when the server text changed.
    void checkAgentServer();
    int fieldId(PopupSearchObject& object) const;
    void setEditorFlag(uint8_t bit, bool on) {
        _editorFlags = static_cast<uint8_t>(on ? (_editorFlags | bit) : (_editorFlags & ~bit));
    }
    static void onUserNameChanged(Fl_Widget*, void* editor);
    static void onServerChanged(Fl_Widget*, void* editor);
    static int onServerEditFinished(core::Callback* binding);
    static void onDomainToggled(Fl_Widget*, void* editor);
    static void onSaveButtonClick(Fl_Widget*, void* editor);
    static void onLoginButtonClick(Fl_Widget*, void* editor);
    static void onDropDownButton(Fl_Widget* button, void* editor);

    adt::SharedPtr<EditStyle> _editStyle;
    Image* _picture = nullptr;
    PopupSearchInput* _userName = nullptr;
    PopupSearchInput* _server = nullptr;
    PopupSearchInput* _agent = nullptr;
    ListOnlyPopupSearchInput* _authorizedKey = nullptr;
    CheckButton* _loginWindowOption = nullptr;
    CheckButton* _domainOption = nullptr;
    Button* _saveButton = nullptr;
    Button* _loginButton = nullptr;
    adt::UniquePtr<LaunchAgentsLoader> _loadAgentsListTask;
    adt::SharedPtr<WindowStyle> _popupWindowStyle;
    LaunchConfigItemPanel* _sourcePanel = nullptr;
    LaunchItemPtr _launchItem;
    uint8_t _editorFlags = 0;
    adt::LongString _agentServer;
    // The agent load was asked for by the drop-down button (or Alt+Down).
    bool _agentsByButton = false;
    // The running or last popup was asked for by the button.
    bool _popupByButton = false;
};

// The title editor of a connection tile.
class AgentNameEditor : public Window {
public:
    // Window kind flags: close button, centred, resizable.
    static constexpr uint32_t kTitleEditorFlags = CLOSE_BUTTON | CENTERED | RESIZABLE;
    static constexpr int kColumnWidth = 240;
    static constexpr int kMargin = 20;

    explicit AgentNameEditor(LaunchConfigItemPanel& tile);
    ~AgentNameEditor() override;

    // The title as typed; empty means the tile shows its agent.
    adt::LongString titleText() { return _title->input().currentText(); }
    InputGroup& titleInput() { return *_title; }
    CheckButton& defaultOption() { return *_default; }
    Button& saveButton() { return *_save; }
    LaunchConfigItemPanel& tile() const { return *_tile; }

    void calcSize(int& w, int& h) override;
    void layout() override;
    int handle(int event) override;

private:
    // The default option follows the title: on and inactive when empty.
    void followTitle();
    static void onTitleChanged(Fl_Widget*, void* editor);
    static void onDefaultToggled(Fl_Widget*, void* editor);
    static void onSave(Fl_Widget*, void* editor);

    LaunchConfigItemPanel* _tile;
    Label* _label = nullptr;
    InputGroup* _title = nullptr;
    CheckButton* _default = nullptr;
    Button* _save = nullptr;
};

}  // namespace gui
