#include "syswin/path_navigator.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "adt/adt_assert.h"
#include "gui/dropdown_list.h"
#include "gui/fltk/Fl.h"
#include "gui/inplace_list_pick.h"
#include "syswin/confirm_dialogs.h"
#include "syswin/message_dialogs.h"

namespace gui::FileDialog {

namespace {

// Drop list geometry: pixels per byte of the longest name, and the least.
constexpr int kDropListPixelsPerByte = 10;
constexpr int kDropListMinWidth = 30;
// Message-box flags of the path notice: OK with the warning icon.
constexpr uint32_t kPathNoticeFlags = 0x30;

bool statIsKind(const adt::LongString& path, mode_t kind) {
    struct stat st;
    return !path.IsEmpty() && ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

bool isFolderCrumb(int index) {
    return index % 2 == 1;
}

}  // namespace

bool isFolder(const adt::LongString& path) {
    return statIsKind(path, S_IFDIR);
}

bool isFile(const adt::LongString& path) {
    return statIsKind(path, S_IFREG);
}

adt::LongString normalizeFolderPath(const adt::LongString& path, const adt::LongString& base) {
    adt::LongString whole = path;
    if (!path.IsEmpty() && path[0] != '/') whole = joinPath(base, path);
    adt::Array<adt::StringView> parts;
    const char* p = whole.c_str();
    while (*p) {
        while (*p == '/') ++p;
        const char* start = p;
        while (*p && *p != '/') ++p;
        const adt::StringView part(start, int(p - start));
        if (part.Length() == 0 || (part.Length() == 1 && start[0] == '.')) continue;
        if (part.Length() == 2 && start[0] == '.' && start[1] == '.') {
            if (!parts.isEmpty()) parts.deleteAt(parts.count() - 1);
            continue;
        }
        parts.add(part);
    }
    if (whole.IsEmpty() || whole[0] != '/') {
        // Only a relative path with a relative (or empty) base lands here.
        adt::LongString out;
        for (const adt::StringView& part : parts) {
            if (!out.IsEmpty()) out += "/";
            out += part;
        }
        return out;
    }
    adt::LongString out("/");
    for (uint32_t i = 0; i < parts.count(); ++i) {
        if (i) out += "/";
        out += parts[i];
    }
    return out;
}

adt::Array<adt::LongString> folderComponents(const adt::LongString& path) {
    adt::Array<adt::LongString> out;
    const char* p = path.c_str();
    if (*p == '/') out.add(adt::LongString("/"));
    while (*p) {
        while (*p == '/') ++p;
        const char* start = p;
        while (*p && *p != '/') ++p;
        if (p > start) out.add(adt::LongString(start, int(p - start)));
    }
    return out;
}

// NavigatorInput ---------------------------------------------------------------

NavigatorGroup::NavigatorInput::NavigatorInput(NavigatorGroup& bar) : _bar(bar) {}

int NavigatorGroup::NavigatorInput::handle(int event) {
    switch (event) {
        case FL_FOCUS: {
            _bar._offset->clear_visible();
            _bar._offset->deactivate();
            const adt::LongString& shown = _bar._shownFolder;
            copyValue(shown.c_str(), shown.Length());
            break;
        }
        case FL_UNFOCUS:
            copyValue("", 0);
            _bar._offset->set_visible();
            _bar._offset->activate();
            _bar.redraw();
            break;
        case FL_KEYDOWN:
        case FL_SHORTCUT: {
            const int key = Fl::event_key();
            if (key == FL_Enter || key == FL_KP_Enter) {
                goToTypedPath();
                focusWindow();
                return 1;
            }
            if (key == FL_Escape) {
                focusWindow();
                return 1;
            }
            break;
        }
        default:
            break;
    }
    return Input::handle(event);
}

void NavigatorGroup::NavigatorInput::focusWindow() {
    _bar._host->focusDialog();
}

void NavigatorGroup::NavigatorInput::goToTypedPath() {
    adt::LongString text(value() ? value() : "");
    if (text.Length() >= 2 && text[0] == '"' && text[text.Length() - 1] == '"')
        text = adt::LongString(text.c_str() + 1, text.Length() - 2);
    // Typed text is outside input: a NUL or control byte names nothing.
    bool plain = !text.IsEmpty() && text.Length() <= kMaxFolderPathBytes;
    for (int i = 0; plain && i < text.Length(); ++i) plain = uint8_t(text[i]) >= 0x20 && text[i] != 0x7F;
    const adt::LongString path = plain ? normalizeFolderPath(text, _bar._currentFolder) : adt::LongString();
    if (plain && isFolder(path)) {
        _bar.setFolder(path, true);
        copyValue("", 0);
        return;
    }
    if (plain && isFile(path)) {
        const char* slash = std::strrchr(path.c_str(), '/');
        if (slash) {
            const adt::LongString folder =
                slash == path.c_str() ? adt::LongString("/") : adt::LongString(path.c_str(), int(slash - path.c_str()));
            const adt::LongString name(slash + 1);
            const int kind = _bar._host->dialogKind();
            if (kind == ChooseFolder) {
                _bar.setFolder(folder, true);
            } else if (kind == OpenOneFile || kind == OpenSeveralFiles || kind == SaveFile) {
                _bar.setFolder(folder, true);
                _bar._host->selectListedFile(name);
            } else {
                showError(kUnknownKindText);
            }
            copyValue("", 0);
            return;
        }
    }
    _bar.showPathNotFound();
}

// NavigatorGroup -----------------------------------------------------------------

NavigatorGroup::NavigatorGroup(PathNavigatorHost* host) : _host(host) {
    _input = new NavigatorInput(*this);
    add(_input);
    _offset = new OffsetGroup();
    _crumbStrip = new Navigator();
    _offset->add(_crumbStrip);
    add(_offset);
}

NavigatorGroup::~NavigatorGroup() {
    _dropList.reset();
}

adt::LongString NavigatorGroup::crumbPath(int last) const {
    adt::LongString path;
    for (int i = 0; i <= last && i < int(_crumbs.count()); ++i) {
        const char* text = isFolderCrumb(i) ? _crumbs[size_t(i)]->captionText() : "";
        if (i == 0) continue;  // the first arrow stands before the root
        if (!path.IsEmpty() && path[path.Length() - 1] != '/') path += "/";
        path += text;
    }
    return path;
}

void NavigatorGroup::setCurrentCrumb(int index) {
    for (int i = 0; i < int(_crumbs.count()); ++i) _crumbs[size_t(i)]->setState(NavigatorButton::kDown, i == index);
    _current = index;
}

void NavigatorGroup::setFolder(const adt::LongString& requested, bool reload) {
    if (requested.IsEmpty() || requested.Length() > kMaxFolderPathBytes) return;
    const adt::LongString path = normalizeFolderPath(requested, _currentFolder);
    if (path.IsEmpty()) return;
    if (path == _shownFolder && path == _currentFolder) return;
    _shownFolder = path;
    _currentFolder = path;
    if (_host->dialogKind() == ChooseFolder) _host->setNameText(_currentFolder);
    const adt::Array<adt::LongString> parts = folderComponents(_shownFolder);
    const size_t wanted = 2 * parts.count() + 1;
    while (_crumbs.count() > wanted) {
        NavigatorButton* surplus = _crumbs[_crumbs.count() - 1];
        _crumbs.deleteAt(_crumbs.count() - 1);
        _crumbStrip->remove(surplus);
        delete surplus;
    }
    while (_crumbs.count() < wanted) {
        const int index = int(_crumbs.count());
        auto* button = new NavigatorButton();
        if (isFolderCrumb(index)) {
            button->callback(&NavigatorGroup::onCrumbPressed, this);
        } else {
            button->arrowKind = kArrowRight;
            button->callback(&NavigatorGroup::onArrowPressed, this);
        }
        _crumbs.add(button);
        _crumbStrip->add(button);
    }
    for (uint32_t k = 0; k < parts.count(); ++k) _crumbs[2 * k + 1]->setCaption(parts[k].c_str());
    for (NavigatorButton* button : _crumbs) {
        if (button->arrowKind) button->arrowKind = kArrowRight;
    }
    _openArrow = -1;
    setCurrentCrumb(int(wanted) - 2);
    if (reload) _host->reloadFiles();
    rearrange();
}

void NavigatorGroup::updateCurrentFolder(int index) {
    ADT_ASSERT_TEXT(index >= 1 && index <= int(_crumbs.count()), "currentButton");
    _currentFolder = crumbPath(index - 1);
    setCurrentCrumb(index - 1);
    _host->reloadFiles();
    if (_host->dialogKind() == ChooseFolder) _host->setNameText(_currentFolder);
    rearrange();
}

void NavigatorGroup::goUp() {
    if (_current <= 0) return;
    const int target = _current - 1;
    _currentFolder = crumbPath(target);
    setCurrentCrumb(target);
    _host->reloadFiles();
    if (_host->dialogKind() == ChooseFolder) _host->setNameText(_currentFolder);
    rearrange();
}

void NavigatorGroup::subFolders(const adt::LongString& path, adt::Array<adt::LongString>& out) {
    out.clear();
    if (path.IsEmpty())
        listDrives(_subFolders);
    else
        listFolder(path, _host->selectedFilter(), _subFolders, true, _host->fileMarks());
    for (const FileItem& item : _subFolders) out.add(item.name);
}

void NavigatorGroup::openDroplist(int index) {
    ADT_ASSERT_TEXT(index >= 0 && index < int(_crumbs.count()) && !isFolderCrumb(index), "currentButton");
    for (NavigatorButton* button : _crumbs) {
        if (button->arrowKind) button->arrowKind = kArrowRight;
    }
    const adt::LongString base = crumbPath(index);
    adt::Array<adt::LongString> names;
    subFolders(base, names);
    auto* data = new PickListData();
    _dropData = adt::SharedPtr<PickListData>(data);
    int longest = 0;
    for (const adt::LongString& name : names) {
        InplaceListItem& item = data->_items.add();
        item.text = displayFileName(name);
        item.value = int(data->_items.count()) - 1;
        longest = std::max(longest, name.Length());
    }
    _dropListBase = base;
    setCurrentCrumb(index);
    _openArrow = index;
    _crumbs[size_t(index)]->arrowKind = kArrowDown;
    redraw();
    _dropList.reset();
    if (names.isEmpty()) return;
    const int width = std::max(kDropListMinWidth, kDropListPixelsPerByte * longest);
    NavigatorButton& arrow = *_crumbs[size_t(index)];
    const int left = arrow.x(), top = arrow.y() + arrow.h();
    _dropList.reset(new InplacePopupList(adt::SharedPtr<InplaceListData>(_dropData), nullptr));
    _dropList->setAnchor(left, top, left + width, top + _input->h());
    _dropList->showModal(Window::MODAL_POPUP, this, &NavigatorGroup::dropListClosed);
}

int NavigatorGroup::dropListClosed(core::Callback* binding) {
    auto* bar = binding->receiverAs<NavigatorGroup>();
    if (!bar || !bar->_dropData) return 0;
    const int chosen = bar->_dropList && bar->_dropList->result() == 1 ? bar->_dropData->_chosenIndex : -1;
    bar->onDropListChosen(chosen);
    return 1;
}

void NavigatorGroup::onDropListChosen(int row) {
    if (_openArrow >= 0 && _openArrow < int(_crumbs.count())) _crumbs[size_t(_openArrow)]->arrowKind = kArrowRight;
    _openArrow = -1;
    if (row < 0) {
        // Cancelled: the crumb of the listed folder is current again.
        setCurrentCrumb(_current);
        redraw();
        return;
    }
    adt::LongString folder = _dropListBase;
    adt::Array<FileItem>& files = _host->listedFiles();
    if (_dropListBase.IsEmpty())
        listDrives(files);
    else
        listFolder(_dropListBase, _host->selectedFilter(), files, true, _host->fileMarks());
    if (row < int(files.count())) folder = _dropListBase.IsEmpty() ? files[size_t(row)].name
                                                                   : joinPath(_dropListBase, files[size_t(row)].name);
    _currentFolder = adt::LongString();
    _shownFolder = adt::LongString();
    setFolder(folder.IsEmpty() ? adt::LongString("/") : folder, true);
}

void NavigatorGroup::onCrumbPressed(Fl_Widget* button, void* data) {
    auto* bar = static_cast<NavigatorGroup*>(data);
    for (uint32_t i = 0; i < bar->_crumbs.count(); ++i) {
        if (bar->_crumbs[i] == button) {
            bar->updateCurrentFolder(int(i) + 1);
            bar->_host->focusFileList();
            return;
        }
    }
}

void NavigatorGroup::onArrowPressed(Fl_Widget* button, void* data) {
    auto* bar = static_cast<NavigatorGroup*>(data);
    for (uint32_t i = 0; i < bar->_crumbs.count(); ++i) {
        if (bar->_crumbs[i] == button) {
            bar->openDroplist(int(i));
            return;
        }
    }
}

void NavigatorGroup::showPathNotFound() {
    _notice.reset(createMessageBox("Ошибка", kPathNotFoundText, kPathNoticeFlags, true));
}

void NavigatorGroup::rearrange() {
    _crumbStrip->arrangeButtons();
    relayout(FL_LAYOUT_ALL);
    redraw();
}

void NavigatorGroup::layout() {
    _crumbStrip->arrangeButtons();
    const int stripW = _crumbStrip->contentWidth;
    // The bar is as high as its crumbs; before it has any, as given.
    const int barH = _crumbStrip->contentHeight > 0 ? int(_crumbStrip->contentHeight) : h();
    _input->resize(x(), y(), w(), barH);
    const int room = w() - std::max(kMinInputWidth, w() - stripW);
    _offset->resize(x(), y(), std::max(room, 0), barH);
    _crumbStrip->resize(_crumbStrip->x(), y(), stripW, barH);
    _crumbStrip->arrangeButtons();
    _offset->relayout(FL_LAYOUT_ALL);
    _offset->layout();
    Group::layout();
}

int NavigatorGroup::handle(int event) {
    const bool ctrlL = (event == FL_KEYDOWN || event == FL_SHORTCUT) && Fl::event_key() == 'l' &&
                       (Fl::event_state() & (FL_CTRL | FL_ALT | FL_SHIFT | FL_META)) == FL_CTRL;
    if ((event == FL_PUSH && Fl::event_button() == 3) || ctrlL) {
        _input->take_focus();
        return 1;
    }
    return Group::handle(event);
}

}  // namespace gui::FileDialog
