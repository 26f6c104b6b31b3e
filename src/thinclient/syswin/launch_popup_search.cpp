// The filtering drop-down lists of the start screen's dialogs.
#include "syswin/launch_popup_search.h"

#include <algorithm>
#include <utility>

#include "adt/adt_assert.h"
#include "gui/fltk/Fl.h"
#include "syswin/launch_items_panel.h"

namespace gui {

bool popupSearchContains(adt::StringView item, adt::StringView text) {
    return launchSearchMatches(item, text);
}

// --- Filter list data -------------------------------------------------------

FilterListData::FilterListData(PopupSearchHostBase* host, adt::Array<adt::LongString> sources)
    : _host(host), _sources(std::move(sources)) {
    _items = _sources;
    _filterDirty = true;
}

bool FilterListData::anySourceContains(adt::StringView text) const {
    for (uint32_t i = 0; i < _sources.count(); ++i)
        if (popupSearchContains(_sources[i], text)) return true;
    return false;
}

void FilterListData::setFilter(const adt::LongString& text) {
    // The shown rows are _items themselves; the base's own filter stays off.
    _filter = adt::LongString();
    if (text.IsEmpty()) {
        _items = _sources;
        _filterDirty = true;
        ++_version;
        return;
    }
    const bool showAll = (_workingFlags & kShowAllOnce) != 0;
    _workingFlags &= uint8_t(~kShowAllOnce);
    adt::Array<adt::LongString> shown;
    int exact = -1;
    for (uint32_t i = 0; i < _sources.count(); ++i) {
        const adt::LongString& item = _sources[i];
        if (!showAll && !popupSearchContains(item, text)) continue;
        if (exact < 0 && item == text) exact = int(shown.count());
        shown.add(item);
    }
    const bool closes = autoClose();
    if (exact < 0 && (!closes || !shown.isEmpty())) {
        if (_workingFlags & kNoTypedRowOnce)
            _workingFlags &= uint8_t(~kNoTypedRowOnce);
        else
            shown.insert(0, text);
    }
    const bool empty = shown.isEmpty();
    _items = std::move(shown);
    _filterDirty = true;
    ++_version;
    if (!_host) return;
    if (!empty || !closes)
        _host->selectRow(exact < 0 ? 0 : exact, true);
    else
        _host->abortPopup();
}

AutoCloseFilterListData::AutoCloseFilterListData(PopupSearchHostBase* host, const TextInplaceListData& list)
    : FilterListData(host, list._items) {}

AgentsFilterListData::AgentsFilterListData(PopupSearchHostBase* host, adt::Array<adt::LongString> agents,
                                           bool showAll, PopupSearchObject& field)
    : FilterListData(host, std::move(agents)), _field(&field) {
    _persistentFlags = showAll ? kShowAllOnce : 0;
    if (!autoClose()) _persistentFlags |= kNoTypedRowOnce;
    _workingFlags = _persistentFlags;
}

bool AgentsFilterListData::autoClose() {
    return !(_host && _host->needResetFilterState(*_field));
}

// --- The field --------------------------------------------------------------

PopupInputBase::PopupInputBase(PopupSearchHostBase& host, Fl_Group* parent) : InputGroup(parent), _host(&host) {}

// The dialog (the host) owns its fields and outlives none of them: the
// host's own destructor drops an open list first.
PopupInputBase::~PopupInputBase() = default;

bool PopupInputBase::state(State newState, bool filtered) {
    if (newState == _popupState) return false;
    switch (newState) {
    case State::PopupActive:
        if (!_host->showPopup(*this, filtered)) return false;
        _popupState = State::PopupActive;
        return true;
    case State::Ready:
        _popupState = State::Ready;
        if (_host->currentPopupObject() == this) _host->closePopup();
        setHintVisible(true);
        return true;
    }
    ADT_ASSERT(!"state");
    return false;
}

bool PopupInputBase::invokePopup(bool filtered) {
    if (auto* filter = dynamic_cast<FilterListData*>(_listData.get())) {
        if (filtered)
            filter->_persistentFlags &= uint8_t(~FilterListData::kShowAllOnce);
        else
            filter->_persistentFlags |= FilterListData::kShowAllOnce;
    }
    return state(State::PopupActive, filtered);
}

void PopupInputBase::endPopup() {
    const bool ended = state(State::Ready, false);
    ADT_ASSERT(ended && "state(State::Ready, false)");
    _openGrid = nullptr;
}

void PopupInputBase::finishPopup() {
    ADT_ASSERT(_listData && "listData");
    const int row = _listData->_chosenIndex;
    if (row < 0 || row >= _listData->count()) return;
    adt::LongString text;
    _listData->text(row, text);
    if (text != input().currentText()) putText(text);
}

void PopupInputBase::putText(const adt::LongString& text) {
    input().copyValue(text.c_str(), text.Length());
    input().setPosition(text.Length(), text.Length());
    if (choiceRunsCallback()) runFieldCallbacks();
}

void PopupInputBase::runFieldCallbacks() {
    if (_callbackStolen) {
        stolenInputCallback(&input(), this);
        return;
    }
    Fl_Widget_Tracker alive(this);
    if (callback() != Fl_Widget::default_callback) do_callback();
    if (alive.deleted()) return;
    input().do_callback();
}

adt::UniquePtr<InplacePopupList> PopupInputBase::popupDialog(const adt::SharedPtr<WindowStyle>& style) {
    ADT_ASSERT(hasListData());
    adt::UniquePtr<InplacePopupList> popup(new InplacePopupList(_listData, &input()));
    popup->setStyle(style);
    const int radius = style ? int(style->_radius) : 0;
    popup->setAnchor(x(), y(), x() + w() - 2 * radius - 5, y() + h());
    _openGrid = &popup->grid();
    // The grid took the input's callback to filter; the field's own
    // callbacks keep running behind it.
    if (_callbackStolen) input().hookCallback(&PopupInputBase::openListInputCallback, this);
    return popup;
}

void PopupInputBase::openListInputCallback(Fl_Widget*, void* data) {
    auto* field = static_cast<PopupInputBase*>(data);
    Fl_Widget_Tracker alive(field);
    if (field->_openGrid) field->_openGrid->filterChanged();
    if (!alive.deleted()) stolenInputCallback(&field->input(), field);
}

int PopupInputBase::onRowChosen(core::Callback* binding) {
    auto* field = binding->receiverAs<PopupInputBase>();
    ADT_ASSERT(binding->receiver && field);
    if (int(binding->argument) != 1 || !field->_listData) return 0;
    const int row = field->_listData->_chosenIndex;
    if (row < 0 || row >= field->_listData->count()) return 0;
    adt::LongString text;
    field->_listData->text(row, text);
    if (text != field->input().currentText()) field->putText(text);
    return 0;
}

void PopupInputBase::stealInputCallback() {
    if (_callbackStolen) return;
    Input& in = input();
    _inputCallback = in.callback();
    _inputUserData = in.user_data();
    in.callback(&PopupInputBase::stolenInputCallback, this);
    _callbackStolen = true;
}

void PopupInputBase::stolenInputCallback(Fl_Widget*, void* data) {
    auto* field = static_cast<PopupInputBase*>(data);
    Fl_Widget_Tracker alive(field);
    if (field->callback() != Fl_Widget::default_callback) {
        field->do_callback();
        if (alive.deleted()) return;
        field->clear_changed();
    }
    if (field->_inputCallback && field->_inputCallback != Fl_Widget::default_callback)
        field->_inputCallback(&field->input(), field->_inputUserData);
}

int PopupInputBase::handle(int event) {
    if (Fl::focus() == &input()) {
        if (event == FL_KEYBOARD && Fl::event_key() == FL_Down && (Fl::event_state() & FL_ALT)) {
            if (_host->invokePopupButtonClickEvent(*this)) return 1;
        } else if (event == FL_KEYUP && Fl::event_key() == FL_BackSpace) {
            if (input().size() > 0) invokePopup(true);
            return 1;
        }
    }
    return InputGroup::handle(event);
}

// --- The filtering field ----------------------------------------------------

void PopupSearchInput::setListData(const TextInplaceListData& list) {
    _listData = new AutoCloseFilterListData(_host, list);
}

void PopupSearchInput::setListData(adt::Array<adt::LongString> agents, bool showAll) {
    _listData = new AgentsFilterListData(_host, std::move(agents), showAll, *this);
}

bool PopupSearchInput::prefilter() {
    if (_host->isListDataPostpone(*this) || !_listData) return false;
    auto* filter = dynamic_cast<FilterListData*>(_listData.get());
    ADT_ASSERT(filter && "filterListData.castFrom(listData)");
    if (_host->needResetFilterState(*this)) filter->_workingFlags = filter->_persistentFlags;
    if (filter->_persistentFlags & FilterListData::kShowAllOnce) return true;
    adt::LongString text = input().currentText();
    if (Fl::event() == FL_KEYBOARD && Fl::event_length() > 0) text.Append(Fl::event_text(), Fl::event_length());
    if (!text.IsEmpty() && filter->autoClose()) return filter->anySourceContains(text);
    return true;
}

bool PopupSearchInput::notifyHook(int code) {
    if (code != 0) return InputGroup::notifyHook(code);
    inputBeginEdit();
    // Typing alone reports no change; the list filters and the dialog
    // checks its buttons on every typed character, so the field inserts it
    // as a reported change.
    Input& in = input();
    const int length = Fl::event_length();
    if (!in.editable() || length <= 0) return false;
    const int from = std::min(in.position(), in.mark());
    const int to = std::max(in.position(), in.mark());
    in.replace(from, to, Fl::event_text(), length, true);
    return true;
}

bool PopupSearchInput::inputBeginEdit() {
    if (noPopupOnEdit()) return false;
    if (_host->currentPopupObject() != this)
        invokePopup(true);
    else
        ADT_ASSERT(state() == State::PopupActive && "state() == State::PopupActive");
    return false;
}

// --- The host ---------------------------------------------------------------

PopupSearchHostBase::~PopupSearchHostBase() {
    Fl::remove_timeout(&PopupSearchHostBase::waitPopup, this);
    _popupObject = nullptr;
    _inplacePopup.reset();
}

bool PopupSearchHostBase::openSearchPopup(PopupSearchObject& object, bool filtered,
                                          const adt::SharedPtr<WindowStyle>& style) {
    if (!object.prefilter()) return false;
    _hostFlags = uint8_t(filtered ? (_hostFlags & ~kUnfiltered) : (_hostFlags | kUnfiltered));
    object.beginPopup();
    showSearchPopup(object.popupDialog(style), this, object);
    return true;
}

void PopupSearchHostBase::showSearchPopup(adt::UniquePtr<InplacePopupList> popup, PopupSearchHostBase* receiver,
                                          PopupSearchObject& object) {
    ADT_ASSERT(receiver == this);
    if (_inplacePopup) {
        if (_popupObject && _popupObject != &object)
            _popupObject->endPopup();
        else
            freeDialog();
    }
    ADT_ASSERT(popup && "inplacePopup");
    _inplacePopup = std::move(popup);
    _popupObject = &object;
    auto* field = dynamic_cast<core::CallbackReceiver*>(&object);
    _inplacePopup->showModal(Window::MODAL_POPUP, field, field ? &PopupInputBase::onRowChosen : nullptr);
    if (_hostFlags & kRowPending) {
        _hostFlags &= uint8_t(~kRowPending);
        selectRow(_pendingRow, true);
    }
    if (_inplacePopup->visible()) {
        Fl::add_timeout(0.0, &PopupSearchHostBase::waitPopup, this);
    } else {
        object.endPopup();
    }
}

void PopupSearchHostBase::waitPopup(void* obj) {
    ADT_ASSERT(obj && "obj");
    auto* host = static_cast<PopupSearchHostBase*>(obj);
    if (!host->_inplacePopup || !host->_inplacePopup->visible()) {
        if (host->_popupObject)
            host->_popupObject->endPopup();
        else if (host->_inplacePopup)
            host->freeDialog();
        return;
    }
    Fl::repeat_timeout(0.0, &PopupSearchHostBase::waitPopup, obj);
}

void PopupSearchHostBase::selectRow(int row, bool) {
    if (_inplacePopup) {
        InplaceGrid& grid = _inplacePopup->grid();
        grid.setRowCount(grid.list->count());
        if (row >= 0 && row < grid.rowCount()) grid.setCurrentRow(row);
        grid.list->_highlightIndex = row;
        return;
    }
    _hostFlags |= kRowPending;
    _pendingRow = row;
}

void PopupSearchHostBase::closePopup() {
    if (_inplacePopup) freeDialog();
    _popupObject = nullptr;
}

void PopupSearchHostBase::freeDialog() {
    ADT_ASSERT(_inplacePopup && "inplacePopup");
    Fl::remove_timeout(&PopupSearchHostBase::waitPopup, this);
    if (_popupObject) _popupObject->finishPopup();
    adt::UniquePtr<InplacePopupList> window(std::move(_inplacePopup));
    if (window->modality().linked()) window->closeModal();
    window.reset();
}

void PopupSearchHostBase::abortPopup() {
    // The first filter pass runs while the window is being made: nothing
    // to end yet.
    if (!_inplacePopup) return;
    _inplacePopup->grid().list->_chosenIndex = -1;
    _inplacePopup->endModal(Window::kResultCancel);
    // Off the top of the modal stack the window only records the result.
    if (_inplacePopup && _inplacePopup->visible()) _inplacePopup->hide();
}

}  // namespace gui
