#include "gui/input_file_selection.h"

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "gui/file_dialog.h"
#include "gui/style_edit.h"

namespace gui {

bool inputFileExists(const char* path) {
    struct stat st;
    return path && *path && ::stat(path, &st) == 0;
}

InputFileSelection::InputFileSelection(Fl_Group* parent) : Group() {
    if (parent) parent->add(this);
    resize(x(), y(), w(), kHeight);
    _group = new InputGroup(this);
    _group->input().when(FL_WHEN_CHANGED);
    _group->input()._textAlign = 1;
    _group->input().callback(&InputFileSelection::onTextChanged, this);
    _group->setWidgetAlign(WIDGET_ALIGN_CLIENT);
    _button = new Button("...");
    add(_button);
    _button->resize(_button->x(), _button->y(), kButtonWidth, kHeight);
    _button->setWidgetAlign(WIDGET_ALIGN_RIGHT);
    _button->callback(&InputFileSelection::onButton, this);
    Fl_Group::current(nullptr);
}

InputFileSelection::~InputFileSelection() = default;

void InputFileSelection::onButton(Fl_Widget*, void* self) { static_cast<InputFileSelection*>(self)->chooseFile(); }
void InputFileSelection::onTextChanged(Fl_Widget*, void* self) {
    static_cast<InputFileSelection*>(self)->checkText();
}

void InputFileSelection::runChangeCallback() {
    if (_changeCallback) _changeCallback(this, _changeUserData);
}

void InputFileSelection::setEdgeColors(uint32_t edge, uint32_t focusEdge) {
    adt::SharedPtr<EditStyle> style = _group->ownEditStyle();
    style->_edgeColor = edge;
    style->_focusEdgeColor = focusEdge;
    _group->redraw();
}

bool InputFileSelection::extensionAllowed(const char* text) const {
    if (_extensions.IsEmpty()) return true;
    const std::string name(text);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string last = name.substr(dot + 1);
    const std::string list(_extensions.c_str(), size_t(_extensions.Length()));
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        if (list.compare(start, end - start, last) == 0 && end - start == last.size()) return true;
        start = end + 1;
    }
    return false;
}

void InputFileSelection::checkText() {
    const char* text = _group->input().value();
    if (*text && !inputFileExists(text)) {
        setEdgeColors(kBadEdgeColor, kBadEdgeColor);
        _group->setHintVisible(true);
        _group->tooltip("Данный файл не существует");
        _valid = false;
    } else if (extensionAllowed(text)) {
        setEdgeColors(kGoodEdgeColor, kGoodFocusEdgeColor);
        _group->setHintVisible(false);
        _valid = true;
    } else {
        setEdgeColors(kBadEdgeColor, kBadEdgeColor);
        _group->setHintVisible(true);
        _group->tooltip("Неправильный фармат файла");
        _valid = false;
    }
    runChangeCallback();
}

void InputFileSelection::chooseFile() {
    const std::string text = _group->input().value();
    const std::string start = inputFileExists(text.c_str()) ? text : std::string();
    std::vector<const char*> tips;
    for (const adt::LongString& name : _filterNames) tips.push_back(name.c_str());
    adt::LongString chosen;
    const nfdresult_t result =
        NFD_OpenDialogOrTestPath(_extensions.IsEmpty() ? nullptr : _extensions.c_str(), start.c_str(), nullptr,
                                 tips.empty() ? nullptr : tips.data(), int(tips.size()), chosen, nullptr, 1);
    if (result == NFD_CANCEL) return;
    if (result != NFD_OKAY) {
        adt::LogError(NFD_GetError());
        throw adt::Exception(NFD_GetError());
    }
    if (text != chosen.c_str()) {
        _group->input().copyValue(chosen.c_str(), chosen.Length());
        // As typing would: the new text gets its check and frame colours.
        checkText();
    }
    if (!*_group->input().value()) return;
    if (inputFileExists(_group->input().value())) {
        _valid = true;
    } else {
        _valid = false;
        labelcolor(FL_RED);
    }
    runChangeCallback();
}

}  // namespace gui
