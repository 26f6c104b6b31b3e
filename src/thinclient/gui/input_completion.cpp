// The edit field's completion from an in-place list: typing searches the
// list and completes to the found item, BackSpace edits the typed prefix,
// Enter and Escape accept or revert; and the list windows' hold on the
// field's callback.
#include <cstring>

#include "input_field.h"
#include "input_utf8.h"

namespace gui {

namespace {

// The text with its last character removed.
adt::LongString withoutLastChar(const adt::LongString& text) {
    const int n = text.Length();
    if (n == 0) return text;
    int cut = n - 1;
    while (cut > 0 && inputIsContinuation(text.c_str()[cut])) --cut;
    return adt::LongString(text.c_str(), cut);
}

}  // namespace

void Input::runCompletionCallback() {
    if (_completionCallback) _completionCallback(this, _completionUserData);
}

void Input::hookCallback(Fl_Callback* cb, void* userData) {
    if (!_callbackHooked) {
        _savedCallback = callback();
        _savedUserData = user_data();
        _callbackHooked = 1;
    }
    callback(cb, userData);
}

void Input::unhookCallback() {
    if (!_callbackHooked) return;
    callback(_savedCallback, _savedUserData);
    _savedCallback = nullptr;
    _savedUserData = nullptr;
    _callbackHooked = 0;
}

void Input::setListData(adt::SharedPtr<InplaceListData> list, const char* typed, int typedLen,
                        const adt::LongString& defaultText) {
    _listData = nullptr;
    _pendingText = adt::LongString();
    _typedText = adt::LongString();
    _completionText = adt::LongString();
    _listIndex = -1;
    if (!list) return;
    _listData = list;
    _listIndex = list->currentIndex();
    if (_owner) _listText = _owner->listTextHook();
    else if (_listIndex >= 0) _listText = list->itemText(_listIndex);
    else _listText = defaultText;
    if (typed && typedLen > 0) {
        const adt::LongString typedText(typed, typedLen);
        if (list->isFreeText()) {
            copyValue(typed, typedLen);
            setPosition(_size, _size);
            return;
        }
        adt::LongString found;
        const int match = list->search(typedText, _matchFlag, found);
        if (match >= 0) {
            _listIndex = match;
            _typedText = typedText;
            _completionText = found;
            copyValue(found.c_str(), found.Length());
            const int at = std::min(typedLen, _size);
            setPosition(at, at);
        } else if (_restrictToList) {
            _pendingText = typedText;
            _listIndex = -1;
            copyValue(_listText.c_str(), _listText.Length());
            setPosition(_size, 0);
        } else {
            _listIndex = match;
            copyValue(typed, typedLen);
            setPosition(_size, _size);
        }
        return;
    }
    copyValue(_listText.c_str(), _listText.Length());
    setPosition(_size, 0);
}

bool Input::applyListChoice() {
    if (!_listData) return false;
    const int choice = _listIndex == -2 ? -1 : _listIndex;
    _listData->setPendingIndex(choice);
    if (_listIndex == -2) return true;
    if (_listIndex == -1) return false;
    return _listIndex != _listData->currentIndex();
}

bool Input::completionKey() {
    if (_owner && (_owner->inputState() & (InputOwner::StateReadOnlyLook | InputOwner::StateNoCompletion)))
        return false;
    const int key = Fl::event_key();
    const int state = Fl::event_state();
    const int length = Fl::event_length();
    const char* typed = Fl::event_text();
    const bool commandKeys = (state & FL_COMMAND_KEYS) != 0;
    if (_owner && !_listData && length == 0 && key == FL_BackSpace && !_revertWhenEmptied &&
        _owner->clearOnBackspace()) {
        _typedText = adt::LongString();
        _listIndex = -2;
        copyValue("", 0);
        _owner->listClearedHook();
        return true;
    }
    if (_owner && !_listData && length > 0 && !commandKeys) return _owner->notifyHook(0);
    if (!_listData) return false;
    if (_listData->isFreeText()) {
        if (length > 0 && !commandKeys) return notifyOwner(0);
        return false;
    }
    const int selFrom = std::min(_position, _mark);
    if (length > 0) {
        if (_maximumSize > 0 && charCount(_value, selFrom) >= _maximumSize) return true;
        if (_pendingText.Length() == 0) _pendingText = adt::LongString(_value, selFrom);
        _pendingText.Append(typed, length);
        adt::LongString found;
        const int match = _listData->search(_pendingText, _matchFlag, found);
        if (match >= 0) {
            adt::LongString completion = found;
            if (!_matchFlag && _appendRest && found.Length() >= _pendingText.Length()) {
                completion = _pendingText;
                completion.Append(found.c_str() + _pendingText.Length(), found.Length() - _pendingText.Length());
            }
            _listIndex = match;
            _typedText = _pendingText;
            _pendingText = adt::LongString();
            _completionText = completion;
            copyValue(completion.c_str(), completion.Length());
            const int at = std::min(_typedText.Length(), _size);
            if (_completionMode == 1) setPosition(at, _size);
            else setPosition(at, at);
            runCompletionCallback();
        } else if (_restrictToList) {
            _listIndex = _listData->currentIndex();
            copyValue(_listText.c_str(), _listText.Length());
            setPosition(_size, _size);
            // The rejected typing stays in _pendingText, drawn in its place.
            redraw();
        } else {
            _listIndex = match;
            _typedText = adt::LongString();
            adt::LongString text = _pendingText;
            const int selTo = std::max(_position, _mark);
            text.Append(_value + selTo, _size - selTo);
            const int at = _pendingText.Length();
            _pendingText = adt::LongString();
            copyValue(text.c_str(), text.Length());
            setPosition(at, at);
        }
        return true;
    }
    if (key == FL_BackSpace && !(state & (FL_SHIFT | FL_CTRL | FL_ALT))) {
        if (_pendingText.Length() == 0 && _completionMode == 1) {
            const int deleted = deleteCharLeft();
            if (deleted) runCompletionCallback();
            return deleted != 0;
        }
        if (_pendingText.Length() == 0) _pendingText = adt::LongString(_value, selFrom);
        _pendingText = withoutLastChar(_pendingText);
        if (_pendingText.Length() == 0) {
            _typedText = adt::LongString();
            if (_revertWhenEmptied) {
                _listIndex = _listData->currentIndex();
                copyValue(_listText.c_str(), _listText.Length());
                setPosition(_size, 0);
            } else {
                _listIndex = -2;
                copyValue("", 0);
                if (_owner) _owner->listClearedHook();
            }
            redraw();
            return true;
        }
        adt::LongString found;
        const int match = _listData->search(_pendingText, _matchFlag, found);
        if (match >= 0) {
            if (!_completeAfterBackspace && _pendingText.Length() != found.Length()) {
                copyValue(_pendingText.c_str(), _pendingText.Length());
                setPosition(_size, _size);
                _typedText = _pendingText;
                _listIndex = -1;
                _completionText = adt::LongString();
                _pendingText = adt::LongString();
            } else {
                adt::LongString completion = found;
                if (!_matchFlag && _appendRest && found.Length() >= _pendingText.Length()) {
                    completion = _pendingText;
                    completion.Append(found.c_str() + _pendingText.Length(), found.Length() - _pendingText.Length());
                }
                _listIndex = match;
                _typedText = _pendingText;
                _pendingText = adt::LongString();
                _completionText = completion;
                copyValue(completion.c_str(), completion.Length());
                const int at = std::min(_typedText.Length(), _size);
                setPosition(at, at);
                runCompletionCallback();
            }
        } else if (_restrictToList) {
            _typedText = adt::LongString();
            _listIndex = _listData->currentIndex();
            copyValue(_listText.c_str(), _listText.Length());
            setPosition(_size, _size);
        } else {
            _typedText = adt::LongString();
            _listIndex = match;
            const int at = _pendingText.Length();
            copyValue(_pendingText.c_str(), _pendingText.Length());
            _pendingText = adt::LongString();
            setPosition(at, at);
        }
        redraw();
        return true;
    }
    if ((key == FL_Enter || key == FL_KP_Enter) && _restrictToList && _owner) {
        if (_pendingText.Length()) {
            copyValue(_listText.c_str(), _listText.Length());
            _listIndex = _listData->currentIndex();
        }
        _pendingText = adt::LongString();
        _typedText = adt::LongString();
        setPosition(0, 0);
        _owner->acceptHook();
        return true;
    }
    if (key == FL_Escape && _restrictToList) {
        _listIndex = _listData->currentIndex();
        copyValue(_listText.c_str(), _listText.Length());
        _pendingText = adt::LongString();
        _typedText = adt::LongString();
        setPosition(0, 0);
        redraw();
        return true;
    }
    return false;
}

}  // namespace gui
