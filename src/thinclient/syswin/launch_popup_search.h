// Edit fields of the start screen's dialogs whose drop-down list filters
// itself while the user types (user names, servers, agents, keys): the
// field side, the dialog side that owns the one open list window, and the
// filtering list data. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "gui/dropdown_list.h"
#include "gui/inplace_list_text.h"
#include "gui/input_group.h"
#include "gui/style_window.h"

namespace gui {

class PopupSearchHostBase;

// A field as its dialog sees it.
class PopupSearchObject {
public:
    virtual ~PopupSearchObject() = default;
    // The list window for the field's list data, styled and anchored.
    virtual adt::UniquePtr<InplacePopupList> popupDialog(const adt::SharedPtr<WindowStyle>& style) = 0;
    // The field prepares for an open list.
    virtual void beginPopup() = 0;
    // The list window went away: the field returns to rest.
    virtual void endPopup() = 0;
    // The list's choice goes into the field before the window is deleted.
    virtual void finishPopup() = 0;
    // Whether a list may open now.
    virtual bool prefilter() = 0;
};

// A filtering list: the source items in their order, and what of them the
// list shows for the field's text.
class FilterListData : public TextInplaceListData {
public:
    // Flag bits of the persistent and working flags.
    enum FilterFlag : uint8_t { kShowAllOnce = 0x01, kNoTypedRowOnce = 0x02 };

    FilterListData(PopupSearchHostBase* host, adt::Array<adt::LongString> sources);

    // Shows the source items that contain the text (all of them when the
    // text is empty or "show all once" is pending), the text itself first
    // when no item equals it, then selects the exact match or closes an
    // auto-closing list that has nothing to show.
    void setFilter(const adt::LongString& text) override;
    // Whether the list disappears when nothing matches.
    virtual bool autoClose() = 0;
    // Some source item contains the text.
    bool anySourceContains(adt::StringView text) const;

    PopupSearchHostBase* _host;
    adt::Array<adt::LongString> _sources;
    uint8_t _persistentFlags = 0;
    uint8_t _workingFlags = 0;
};

// User names, servers and keys: the list closes when nothing matches.
class AutoCloseFilterListData : public FilterListData {
public:
    AutoCloseFilterListData(PopupSearchHostBase* host, const TextInplaceListData& list);
    bool autoClose() override { return true; }
};

// Agents: the list stays open while the dialog still wants the whole list.
class AgentsFilterListData : public FilterListData {
public:
    AgentsFilterListData(PopupSearchHostBase* host, adt::Array<adt::LongString> agents, bool showAll,
                         PopupSearchObject& field);
    bool autoClose() override;

    PopupSearchObject* _field;
};

// Item contains text: text starts at a character of item and matches it
// with A-Z, А-Я and Ё folded to small letters.
bool popupSearchContains(adt::StringView item, adt::StringView text);

// An input group whose list opens in a window its dialog owns.
class PopupInputBase : public InputGroup, public PopupSearchObject {
public:
    enum class State : uint8_t { Ready = 0, PopupActive = 1 };

    PopupInputBase(PopupSearchHostBase& host, Fl_Group* parent = nullptr);
    ~PopupInputBase() override;

    PopupSearchHostBase& host() const { return *_host; }
    State state() const { return _popupState; }
    // Moves between resting and showing a list; false when the state is
    // already the asked one or the dialog refused to show the list.
    bool state(State newState, bool filtered);
    // Opens the list, filtered by the field's text or (false) whole once.
    bool invokePopup(bool filtered);

    // Editing never opens the list while this is set.
    void setNoPopupOnEdit(bool on) { _noPopupOnEdit = on; }
    bool noPopupOnEdit() const { return _noPopupOnEdit; }

    const adt::SharedPtr<InplaceListData>& listData() const { return _listData; }
    bool hasListData() const { return bool(_listData); }
    void clearListData() { _listData = nullptr; }

    // Puts text into the field as a user's change: the field's callbacks
    // run.
    void putText(const adt::LongString& text);

    // Takes the inner input's callback over: a change runs the field's
    // callback first, then the input's own.
    void stealInputCallback();

    // PopupSearchObject
    adt::UniquePtr<InplacePopupList> popupDialog(const adt::SharedPtr<WindowStyle>& style) override;
    void beginPopup() override { setHintVisible(false); }
    void endPopup() override;
    void finishPopup() override;

    int handle(int event) override;

    // The list window's result: an accepted row goes into the field.
    static int onRowChosen(core::Callback* binding);

protected:
    // Whether finishPopup and the chosen row run the field's callbacks.
    virtual bool choiceRunsCallback() const { return true; }

    PopupSearchHostBase* _host;
    adt::SharedPtr<InplaceListData> _listData;

private:
    static void stolenInputCallback(Fl_Widget* widget, void* field);
    static void openListInputCallback(Fl_Widget* widget, void* field);
    void runFieldCallbacks();

    State _popupState = State::Ready;
    bool _noPopupOnEdit = false;
    bool _callbackStolen = false;
    Fl_Callback* _inputCallback = nullptr;
    void* _inputUserData = nullptr;
    // The grid of the open list window, while one is open.
    InplaceGrid* _openGrid = nullptr;
};

// A field whose list filters while the user types.
class PopupSearchInput : public PopupInputBase {
public:
    using PopupInputBase::PopupInputBase;

    // User names, servers, keys: an auto-closing copy of the list.
    void setListData(const TextInplaceListData& list);
    // Agents: the names moved in, whole on the first popup when showAll.
    void setListData(adt::Array<adt::LongString> agents, bool showAll);

    bool prefilter() override;
    // The input group reports that typing begins.
    bool notifyHook(int code) override;
    bool inputBeginEdit();
};

// A dialog that owns the one open list window of its fields.
class PopupSearchHostBase {
public:
    // _hostFlags bits.
    enum HostFlag : uint8_t { kUnfiltered = 0x01, kRowPending = 0x04 };

    PopupSearchHostBase() = default;
    PopupSearchHostBase(const PopupSearchHostBase&) = delete;
    PopupSearchHostBase& operator=(const PopupSearchHostBase&) = delete;
    virtual ~PopupSearchHostBase();

    // Shows the field's list; false when refused.
    virtual bool showPopup(PopupSearchObject& object, bool filtered) = 0;
    // Selects the row of the open list, or remembers it for the next one.
    virtual void selectRow(int row, bool flag);
    // Frees the window and forgets the field.
    virtual void closePopup();
    // Ends the open list as Escape does.
    virtual void abortPopup();
    virtual bool isListDataPostpone(PopupSearchObject& object) { return false; }
    // Alt+Down in the field; false lets the field handle the key.
    virtual bool invokePopupButtonClickEvent(PopupSearchObject& object) = 0;
    PopupSearchObject* currentPopupObject() const { return _popupObject; }
    virtual bool needResetFilterState(PopupSearchObject& object) { return true; }

    // The steps every dialog's showPopup shares: prefilter, record the
    // filter bit, prepare the field, make and show its window.
    bool openSearchPopup(PopupSearchObject& object, bool filtered, const adt::SharedPtr<WindowStyle>& style);
    // Installs and shows a new list window in place of an open one.
    void showSearchPopup(adt::UniquePtr<InplacePopupList> popup, PopupSearchHostBase* receiver,
                         PopupSearchObject& object);
    InplacePopupList* inplacePopup() const { return _inplacePopup.get(); }
    bool popupUnfiltered() const { return (_hostFlags & kUnfiltered) != 0; }
    uint8_t hostFlags() const { return _hostFlags; }

protected:
    // The field finishes and the window goes.
    void freeDialog();

    adt::UniquePtr<InplacePopupList> _inplacePopup;
    uint8_t _hostFlags = 0;
    int32_t _pendingRow = 0;
    PopupSearchObject* _popupObject = nullptr;

private:
    static void waitPopup(void* obj);
};

}  // namespace gui
