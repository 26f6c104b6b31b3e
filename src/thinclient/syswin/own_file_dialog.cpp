#include "syswin/own_file_dialog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <exception>
#include <string>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "core/core_tasks.h"
#include "core/request_queue.h"
#include "gui/dropdown_list.h"
#include "gui/fltk/Fl.h"
#include "gui/gui_button.h"
#include "gui/gui_colors.h"
#include "gui/gui_label.h"
#include "gui/inplace_list_pick.h"
#include "gui/input_group.h"
#include "gui/layout_grid.h"
#include "gui/navigator.h"
#include "syswin/message_dialogs.h"
#include "syswin/own_file_dialog_filters.h"
#include "syswin/own_file_dialog_loop.h"

namespace gui::FileDialog {

namespace {

// The grid of the dialog: 7 columns, 8 rows (rows 3 and 4 unused).
constexpr int kDialogGridColumns = 7;
constexpr int kDialogGridRows = 8;
constexpr int kDialogCellSpacing = 5;
constexpr int kDialogMargin = 10;
constexpr int kDialogGapBeforeButtons = 10;
// Alignment value of the labels and the toolbar in their cells: right.
constexpr uint8_t kDialogAlignRight = 2;
// The loop's idle sleep.
constexpr uint32_t kDialogIdleSleepMs = 3;
// The path bar's height before it has crumbs.
constexpr int kDialogBarHeight = 26;
// Room after the widest place title, as the list draws it inside its
// right padding.
constexpr int kPlaceListTextRoom = 10;

const adt::Array<adt::LongString> kNoFilterTips;

adt::LongString dialogWorkingFolder() {
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof buffer)) return adt::LongString("/");
    return adt::LongString(buffer);
}

// The folder part of a path: "" without a "/", "/" for a name in the root.
adt::LongString parentOfDialogPath(const adt::LongString& path) {
    const char* slash = std::strrchr(path.c_str(), '/');
    if (!slash) return adt::LongString();
    if (slash == path.c_str()) return path.Length() > 1 ? adt::LongString("/") : adt::LongString();
    return adt::LongString(path.c_str(), int(slash - path.c_str()));
}

// The part after the last "/" or "\".
adt::LongString fileNamePartOf(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    return adt::LongString(name);
}

// A pattern as a name's extension: a trailing "*" dropped.
adt::LongString patternAsExtension(const adt::LongString& pattern) {
    if (pattern.Length() && pattern[pattern.Length() - 1] == '*')
        return adt::LongString(pattern.c_str(), pattern.Length() - 1);
    return pattern;
}

void setDialogInputText(InputGroup& field, const adt::LongString& text) {
    Input& input = field.input();
    input.copyValue(text.c_str(), text.Length());
    input.setPosition(text.Length());
    field.redraw();
}

AlignInfo& placeInDialogGrid(Fl_Widget* widget, int column, int row, int columnSpan, uint8_t hSizing,
                             uint8_t vSizing) {
    auto* alignable = dynamic_cast<Alignable*>(widget);
    ADT_ASSERT(alignable);
    AlignInfo* info = Alignable::newAlignInfo(*alignable);
    info->column = column;
    info->row = row;
    info->colSpan = columnSpan;
    info->hSizing = hSizing;
    info->vSizing = vSizing;
    return *info;
}

bool nameTaken(const adt::LongString& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

}  // namespace

// Paths ------------------------------------------------------------------------

adt::LongString absoluteFolderPath(const adt::LongString& path) {
    if (path.IsEmpty()) return path;
    return normalizeFolderPath(path, path[0] == '/' ? adt::LongString("/") : dialogWorkingFolder());
}

adt::LongString initialFolder() {
    adt::LongString path = absoluteFolderPath(lastChosenPath());
    while (!path.IsEmpty() && !isFolder(path)) path = parentOfDialogPath(path);
    return path.IsEmpty() ? absoluteFolderPath(".") : path;
}

// DialogState -------------------------------------------------------------------

DialogState::~DialogState() {
    if (window && (window->state() & (gui::Window::MODAL_DIALOG | gui::Window::MODAL_POPUP)))
        window->closeModal();
    window.reset();
}

void DialogState::setup(const char* filterList, const char* defaultPath, const char* defaultNameIn,
                        const adt::Array<adt::LongString>& tips, bool addAllFiles) {
    filters = buildFilters(filterList, tips, addAllFiles);
    const bool haveName = defaultNameIn && *defaultNameIn;
    if (defaultPath && *defaultPath)
        startFolder = absoluteFolderPath(adt::LongString(defaultPath));
    else if (haveName)
        startFolder = parentOfDialogPath(absoluteFolderPath(adt::LongString(defaultNameIn)));
    else
        startFolder = absoluteFolderPath(initialFolder());
    if (haveName) defaultName = fileNamePartOf(defaultNameIn);
}

void DialogState::preparePlaces() {
    places.clear();
    if (startFolder.IsEmpty()) startFolder = initialFolder();
    addDefaultPlaces(places, startFolder);
    for (Filter& filter : filters)
        for (adt::LongString& pattern : filter.patterns) pattern = normalizeExtension(pattern);
}

void DialogState::runModal() {
    if (Fl::quit_requested) return;
    ModalLoopShell& shell = modalLoopShell();
    while (window && window->result() == 0) {
        if (!shell.keepRunning()) break;
        Fl::frame_time = shell.frameTicks();
        const bool traffic = shell.processNetworkStep();
        const bool timers = Fl::run_timeouts();
        core::showDeferredErrors();
        bool painted = false, eventsHandled = false;
        shell.processFrame(painted, eventsHandled);
        if (!traffic && !timers && !painted && !eventsHandled && !core::requestsPending())
            shell.idleSleep(kDialogIdleSleepMs);
        if (Fl::quit_requested) break;
    }
}

void DialogState::collectSelectedPaths(adt::Array<adt::LongString>& out) {
    ADT_ASSERT(window);
    const adt::LongString& folder = window->acceptance().chosenFolder();
    for (const FileItem& item : window->fileMarks().items)
        if (item.kind == FileItem::File && item.marked) out.add(joinPath(folder, item.name));
}

// Window ---------------------------------------------------------------------------

Window::Window(const adt::LongString& caption, DialogState* state)
    : gui::Window(caption, kDialogWindowFlags), _state(state) {
    const int kind = _state->kind;
    // The first listing uses the default name up (the row it makes
    // current); the name field gets it afterwards.
    _defaultName = _state->defaultName;
    _content = new Group();
    _content->setWidgetAlign(WIDGET_ALIGN_CLIENT);

    _placeList = new PlaceGrid(this);
    _pathBar = new NavigatorGroup(this);
    _toolbar = new Navigator();
    _createFolderButton = new NavigatorButton(kCreateFolderText, kCreateFolderIcon);
    _createFolderButton->callback(&Window::createFolderPressed, this);
    _toolbar->add(_createFolderButton);
    _fileList = new FileGrid(this);
    _searchField = new InputGroup();
    _searchField->input().when(FL_WHEN_CHANGED);
    _searchField->input().callback(&Window::searchChanged, this);
    _nameLabel = new Label("Имя файла");
    _nameField = new InputGroup();
    _typeLabel = new Label("Тип файла");
    _typeField = new InputGroup();
    _typeField->setButtons(InputGroup::kArrow, 0);
    _typeField->input().type(Input::KindText | Input::TypeReadOnly);
    _typeField->btn1().callback(&Window::typeButtonPressed, this);
    _okButton = new Button(kind == SaveFile ? "Сохранить" : "Открыть");
    _okButton->callback(&Window::okPressed, this);
    _cancelButton = new Button("Отмена");
    _cancelButton->callback(
        [](Fl_Widget*, void* data) { static_cast<Window*>(data)->endModal(kResultCancel); }, this);
    buildLayout();

    // The filters' captions fill the type list.
    auto* typeData = new PickListData();
    _typeListData = adt::SharedPtr<PickListData>(typeData);
    for (const Filter& filter : _state->filters) {
        InplaceListItem& item = typeData->_items.add();
        item.text = filter.caption;
        item.value = int(typeData->_items.count()) - 1;
    }
    if (!_state->filters.isEmpty()) {
        // A caller's index past the list starts on the first filter, so the
        // type field never shows nothing.
        const unsigned* out = _state->filterIndexOut;
        const bool known = out && *out && *out <= _state->filters.count();
        selectFilter(known ? int(*out) - 1 : 0);
    }

    _placeList->refreshRows();
    _placeList->size(_placeList->contentWidth() + kPlaceListTextRoom, _placeList->h());
    _state->defaultName = _defaultName;
    if (!_state->places.isEmpty()) setFolder(_state->places[0].path, true);
    _state->defaultName = _defaultName;
    if (!_defaultName.IsEmpty()) putNameText(_defaultName);

    if (kind == ChooseFolder) {
        _nameField->input().type(Input::KindText | Input::TypeReadOnly);
        putNameText(currentFolder());
    } else if (kind == SaveFile) {
        _nameField->input().when(FL_WHEN_CHANGED);
        _nameField->input().callback(&Window::nameChanged, this);
    }
    if (!(_state->flags & kCreateFolderButton)) _toolbar->hide();
    if (_state->filters.isEmpty()) {
        _typeLabel->hide();
        _typeField->hide();
    }
}

Window::~Window() {
    _typeList.reset();
}

void Window::buildLayout() {
    auto* grid = new GridLayout();
    _layout = grid;
    grid->setGrid(kDialogGridColumns, kDialogGridRows, 1, 1);
    grid->setColumnStretch(2);
    grid->setRowStretch(2);
    grid->setRowGap(3, 0);
    grid->setRowGap(4, 0);
    grid->setRowGap(6, kDialogGapBeforeButtons);
    grid->setRowGap(7, 0);
    grid->columnSpacing = kDialogCellSpacing;
    grid->rowSpacing = kDialogCellSpacing;
    grid->marginLeft = kDialogMargin;
    grid->marginRight = kDialogMargin;
    grid->marginTop = 0;
    grid->marginBottom = kDialogMargin;
    // The content follows the window, not the other way round.
    grid->fitFlags = 0;
    _content->setLayout(grid);

    _nameField->autoHeight();
    _typeField->autoHeight();
    _searchField->autoHeight();
    _pathBar->size(_pathBar->w(), kDialogBarHeight);
    _toolbar->arrangeButtons();
    _toolbar->size(int(_toolbar->contentWidth), int(_toolbar->contentHeight));
    for (Label* label : {_nameLabel, _typeLabel}) {
        label->color(Colors::clNone);
        label->size(label->calcWidth(), label->calcHeight());
    }

    placeInDialogGrid(_pathBar, 0, 0, 6, 1, 0);
    placeInDialogGrid(_toolbar, 6, 0, 1, 0, 0).hAlign = kDialogAlignRight;
    placeInDialogGrid(_searchField, 0, 1, 7, 1, 0);
    placeInDialogGrid(_placeList, 0, 2, 1, 0, 1);
    placeInDialogGrid(_fileList, 1, 2, 6, 1, 1);
    placeInDialogGrid(_nameLabel, 0, 5, 1, 0, 0).hAlign = kDialogAlignRight;
    placeInDialogGrid(_nameField, 1, 5, 6, 1, 0);
    placeInDialogGrid(_typeLabel, 0, 6, 1, 0, 0).hAlign = kDialogAlignRight;
    placeInDialogGrid(_typeField, 1, 6, 6, 1, 0);
    placeInDialogGrid(_okButton, 3, 7, 2, 0, 0);
    placeInDialogGrid(_cancelButton, 5, 7, 2, 0, 0);
    _searchField->hide();

    for (Fl_Widget* w : std::initializer_list<Fl_Widget*>{_pathBar, _toolbar, _searchField, _placeList,
                                                          _fileList, _nameLabel, _nameField, _typeLabel,
                                                          _typeField, _okButton, _cancelButton})
        _content->add(w);
    add(_content);
}

void Window::calcSize(int& w, int& h) {
    // Measured with the file list at its preferred size; the next pass
    // lays it out in the window's own size again.
    _fileList->size(kMeasureListWidth, kMeasureListHeight);
    const int savedW = _content->w(), savedH = _content->h();
    _content->size(0, 0);
    _layout->layout(*_content);
    w = std::max(_layout->contentWidth, kMinContentWidth) + nonClientWidth();
    h = std::max(_layout->contentHeight, kMinContentHeight) + nonClientHeight();
    _content->size(savedW, savedH);
    _content->relayout(FL_LAYOUT_ALL);
}

int Window::handle(int event) {
    if (event == FL_KEYBOARD || event == FL_SHORTCUT) {
        const int key = Fl::event_key();
        const int mods = Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META);
        if (key == 'f' && mods == FL_ALT) {
            showSearchField();
            return 1;
        }
        if (key == FL_Escape) {
            // Escape never cancels the dialog; in the search field it ends
            // the search.
            if (Fl::focus() && _searchField->contains(Fl::focus())) hideSearchField();
            return 1;
        }
        if (key == FL_BackSpace && !mods) {
            _pathBar->goUp();
            return 1;
        }
        if ((key == FL_Enter || key == FL_KP_Enter) && !mods) {
            accept();
            return 1;
        }
    }
    return gui::Window::handle(event);
}

void Window::showSearchField() {
    _searchField->show();
    _content->relayout(FL_LAYOUT_ALL);
    _searchField->input().take_focus();
    redraw();
}

void Window::hideSearchField() {
    _fileList->take_focus();
    setDialogInputText(*_searchField, adt::LongString());
    _filter.searchText.Clear();
    reloadFiles();
    _searchField->hide();
    _content->relayout(FL_LAYOUT_ALL);
    redraw();
}

// Path bar -------------------------------------------------------------------------

void Window::setFolder(const adt::LongString& path, bool reload) {
    _pathBar->setFolder(path, reload);
}

void Window::updateCurrentFolder(int index) {
    _pathBar->updateCurrentFolder(index);
}

void Window::goUp() {
    _pathBar->goUp();
}

void Window::openDroplist(int index) {
    _pathBar->openDroplist(index);
}

const adt::LongString& Window::currentFolder() const {
    return _pathBar->currentFolder();
}

const adt::LongString& Window::shownFolder() const {
    return _pathBar->shownFolder();
}

// Lists and filters ---------------------------------------------------------------

void Window::reloadFiles() {
    const adt::LongString& folder = currentFolder();
    if (folder.IsEmpty())
        _files.clear();
    else
        listFolder(folder, _filter, _files, _state->kind == ChooseFolder, _marked);
    _fileList->refreshRows();
}

void Window::selectFilter(int index) {
    if (index < 0 || index >= int(_state->filters.count())) return;
    _filterIndex = index;
    if (_state->filterIndexOut) *_state->filterIndexOut = unsigned(index) + 1;
    const Filter& filter = _state->filters[size_t(index)];
    setDialogInputText(*_typeField, filter.caption);
    _filter.caption = filter.caption;
    _filter.patterns = filter.patterns;
    if (_state->kind == SaveFile) reloadFiles();
    // The several-files dialog's name field lists the marked files: no
    // single name to give an extension.
    if (filter.isAllFiles() || filter.patterns.isEmpty() || _state->kind == OpenSeveralFiles) return;
    const adt::LongString text = nameText();
    if (text.IsEmpty()) return;
    const char* dot = std::strrchr(text.c_str(), '.');
    const adt::LongString stem = dot ? adt::LongString(text.c_str(), int(dot - text.c_str())) : text;
    if (dot) {
        for (const adt::LongString& pattern : filter.patterns)
            if (pattern == dot) return;
    }
    adt::LongString renamed = stem;
    renamed += patternAsExtension(filter.patterns[0]);
    if (renamed != text) putNameText(renamed);
}

void Window::openTypeList() {
    if (_state->filters.isEmpty()) return;
    _typeListData->_currentIndex = _filterIndex;
    _typeListData->_chosenIndex = -1;
    _typeList.reset(new InplacePopupList(adt::SharedPtr<InplaceListData>(_typeListData.get()), nullptr));
    const int ax = _typeField->x(), ay = _typeField->y();
    _typeList->setAnchor(ax, ay, ax + _typeField->w(), ay + _typeField->h());
    _typeList->showModal(gui::Window::MODAL_POPUP, this, &Window::typeListClosed);
}

int Window::typeListClosed(core::Callback* binding) {
    auto* window = binding->receiverAs<Window>();
    if (!window) return 0;
    const int row = window->_typeListData->_chosenIndex;
    if (int(binding->argument) == 1 && row >= 0) {
        window->selectFilter(row);
        window->reloadFiles();
        const Filter& filter = window->_state->filters[size_t(window->_filterIndex)];
        if (window->_state->kind == SaveFile && filter.patterns.count() == 1) {
            const adt::LongString& pattern = filter.patterns[0];
            if (pattern.Length() && pattern[pattern.Length() - 1] != '*') {
                const adt::LongString text = window->nameText();
                const char* dot = std::strrchr(text.c_str(), '.');
                adt::LongString renamed = dot ? adt::LongString(text.c_str(), int(dot - text.c_str())) : text;
                renamed += pattern;
                if (!text.IsEmpty() && renamed != text) window->putNameText(renamed);
            }
        }
    }
    window->focusFileList();
    return 1;
}

void Window::onNameChanged(const adt::LongString& text) {
    const adt::Array<Filter>& filters = _state->filters;
    if (_state->kind != SaveFile || filters.count() == 1 || text.IsEmpty()) return;
    const char* dot = std::strrchr(text.c_str(), '.');
    if (!dot || dot == text.c_str() || dot[1] == 0) return;
    if (_filterIndex < int(filters.count())) {
        const Filter& selected = filters[size_t(_filterIndex)];
        if (!selected.isAllFiles() && selected.matches(text)) return;
    }
    for (uint32_t i = 0; i < filters.count(); ++i) {
        if (!filters[i].isAllFiles() && filters[i].matches(text)) {
            selectFilter(int(i));
            return;
        }
    }
}

void Window::createFolder() {
    setFolder(currentFolder(), false);
    adt::LongString name, path;
    bool found = false;
    for (int number = 0; number <= kMaxNewFolderNumber && !found; ++number) {
        name = kNewFolderName;
        if (number) name += (" " + std::to_string(number)).c_str();
        path = joinPath(shownFolder(), name);
        found = path.Length() <= kMaxFolderPathBytes && !nameTaken(path);
    }
    if (!found) throw adt::Exception(kNewFolderFailedText);
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) adt::ThrowPathError(path.c_str());
    reloadFiles();
    selectListedFile(name);
}

void Window::accept() {
    _acceptance.start();
}

// Callbacks -----------------------------------------------------------------------

void Window::searchChanged(Fl_Widget*, void* data) {
    auto* window = static_cast<Window*>(data);
    window->_filter.searchText = window->_searchField->input().value();
    window->reloadFiles();
}

void Window::nameChanged(Fl_Widget*, void* data) {
    auto* window = static_cast<Window*>(data);
    window->onNameChanged(window->nameText());
}

void Window::okPressed(Fl_Widget*, void* data) {
    static_cast<Window*>(data)->accept();
}

void Window::typeButtonPressed(Fl_Widget*, void* data) {
    static_cast<Window*>(data)->openTypeList();
}

void Window::createFolderPressed(Fl_Widget*, void* data) {
    try {
        static_cast<Window*>(data)->createFolder();
    } catch (const std::exception& e) {
        showError(e.what());
    }
}

// Hosts --------------------------------------------------------------------------------

int Window::dialogKind() const {
    return _state->kind;
}

uint32_t Window::dialogFlags() const {
    return _state->flags;
}

const adt::Array<Place>& Window::placeList() {
    return _state->places;
}

adt::LongString& Window::pendingDefaultName() {
    return _state->defaultName;
}

void Window::putNameText(const adt::LongString& text) {
    setDialogInputText(*_nameField, text);
}

void Window::setNameText(const adt::LongString& text) {
    putNameText(text);
}

adt::LongString Window::nameText() {
    const char* value = _nameField->input().value();
    return adt::LongString(value ? value : "");
}

void Window::clearNameText() {
    putNameText(adt::LongString());
    if (_state->kind == SaveFile) onNameChanged(adt::LongString());
}

adt::LongString Window::currentFileRowName() {
    const int row = _fileList->currentRow();
    if (row < 0 || row >= int(_files.count())) return adt::LongString();
    const FileItem& item = _files[size_t(row)];
    return item.kind == FileItem::File ? item.name : adt::LongString();
}

void Window::selectListedFile(const adt::LongString& name) {
    for (uint32_t i = 0; i < _files.count(); ++i) {
        if (_files[i].name == name) {
            _fileList->setCurrentRow(int(i));
            return;
        }
    }
}

void Window::focusFileList() {
    _fileList->take_focus();
}

void Window::focusDialog() {
    take_focus();
}

// The entry points' runner -----------------------------------------------------------

int OwnFileDialogRunner::runModal(FileDialogState& request) {
    using Mode = FileDialogState::Mode;
    DialogState state;
    int kind = OpenOneFile;
    uint32_t flags = 0;
    switch (request.mode) {
        case Mode::Open:
            kind = OpenOneFile;
            flags = kFileMustExist;
            break;
        case Mode::OpenMultiple:
            kind = OpenSeveralFiles;
            flags = kFileMustExist;
            break;
        case Mode::Save:
            kind = SaveFile;
            flags = kFolderMustExist | kAskOverwrite | kCreateFolderButton;
            state.filterIndexOut = request.fileTypeIndex;
            break;
        case Mode::Folder:
            kind = ChooseFolder;
            flags = kFolderMustExist;
            break;
    }
    const bool folder = kind == ChooseFolder;
    state.setup(folder ? nullptr : request.filterList.c_str(), request.defaultFolder.c_str(),
                request.defaultName.c_str(), folder ? kNoFilterTips : request.tips,
                !folder && request.allFiles);
    state.flags |= flags;
    state.kind = kind;
    state.preparePlaces();
    ADT_ASSERT(!state.window);
    state.window.reset(new Window(request.title, &state));
    state.window->showDialog(nullptr, nullptr);
    state.runModal();
    const int result = state.window->result();
    if (result != 1) return result;
    if (kind == OpenSeveralFiles)
        state.collectSelectedPaths(request.selected);
    else if (!lastChosenPath().IsEmpty())
        request.selected.add(lastChosenPath());
    return result;
}

void installOwnFileDialogWindow() {
    static OwnFileDialogRunner runner;
    installOwnFileDialog(&runner);
}

}  // namespace gui::FileDialog
