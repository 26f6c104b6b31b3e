// The program's own file dialog: a modal in-app window that chooses one
// existing file, several existing files, a file name to save to, or a
// folder, over the place list, the path bar, the file list, the name and
// type fields. The file-choice entry points (gui/file_dialog.h) run it
// through OwnFileDialogRunner, which the shell installs; the run is a
// nested main loop (own_file_dialog_loop.h). UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "gui/file_dialog.h"
#include "gui/gui_window.h"
#include "syswin/file_list.h"
#include "syswin/file_list_grids.h"
#include "syswin/own_file_dialog_accept.h"
#include "syswin/path_navigator.h"

namespace gui {
class Button;
class InplacePopupList;
class InputGroup;
class Label;
class Navigator;
class NavigatorButton;
class PickListData;
class GridLayout;
}  // namespace gui

namespace gui::FileDialog {

class Window;

// The nearest existing folder of lastChosenPath (made absolute, cut at its
// last "/" until a folder remains); the working folder when none does.
adt::LongString initialFolder();
// path made absolute against the working folder, "." and ".." resolved
// without asking the file system; "" stays "".
adt::LongString absoluteFolderPath(const adt::LongString& path);

// One run of the dialog, from the entry point's set-up to its result.
class DialogState {
public:
    DialogState() = default;
    ~DialogState();
    DialogState(const DialogState&) = delete;
    DialogState& operator=(const DialogState&) = delete;

    // Filters from the list and the tips, the start folder and the file
    // name to propose (texts may be null).
    void setup(const char* filterList, const char* defaultPath, const char* defaultName,
               const adt::Array<adt::LongString>& tips, bool addAllFiles);
    // The default places, a start folder when none was found, and every
    // pattern in its ".ext" form.
    void preparePlaces();
    // The nested main loop until the window ends its modal run, the main
    // window closes or the application is asked to quit.
    void runModal();
    // The marked files of the several-files dialog as paths, in marking
    // order.
    void collectSelectedPaths(adt::Array<adt::LongString>& out);

    // The caller's filter index (1-based, 0 none): read once, then written
    // on every filter selection. May be null.
    unsigned* filterIndexOut = nullptr;
    adt::UniquePtr<Window> window;
    uint32_t flags = 0;
    adt::LongString startFolder;
    adt::LongString defaultName;
    adt::Array<Place> places;
    adt::Array<Filter> filters;
    int kind = OpenOneFile;
};

// The dialog window; see the file comment.
class Window : public gui::Window, public FileListHost, public PathNavigatorHost, public AcceptanceHost {
public:
    // Resizable, sized to its children, centred, with a close button.
    static constexpr uint32_t kDialogWindowFlags = 0x3C;
    // The file list's size when the preferred size is measured, and the
    // least preferred client size.
    static constexpr int kMeasureListWidth = 500;
    static constexpr int kMeasureListHeight = 300;
    static constexpr int kMinContentWidth = 600;
    static constexpr int kMinContentHeight = 400;
    static constexpr int kCreateFolderIcon = 1015;
    static constexpr const char* kCreateFolderText = "Создать папку";
    static constexpr const char* kNewFolderName = "Новая папка";
    static constexpr const char* kNewFolderFailedText = "Ошибка формирования имени новой папки";
    // The plain name and this many numbered ones are tried.
    static constexpr int kMaxNewFolderNumber = 1023;

    Window(const adt::LongString& caption, DialogState* state);
    ~Window() override;

    int handle(int event) override;
    void calcSize(int& w, int& h) override;

    // Path bar operations.
    void setFolder(const adt::LongString& path, bool reload) override;
    void updateCurrentFolder(int index);
    void goUp() override;
    void openDroplist(int index);

    // Lists the current folder (folders only for a folder dialog).
    void reloadFiles() override;
    // Selects filter index: its caption, patterns, the file name's
    // extension; ignored past the last filter.
    void selectFilter(int index);
    void openTypeList();
    // The save dialog's name field changed: the first filter the name's
    // extension matches becomes the selected one.
    void onNameChanged(const adt::LongString& text);
    // A new folder "Новая папка" (numbered when taken) in the listed
    // folder, made current. Throws with kNewFolderFailedText when every
    // name is taken and with the system's error when creating fails.
    void createFolder();
    // Starts the acceptance checks (OK button, Enter).
    void accept();

    // Widgets, for the shell's keys and tests.
    PlaceGrid& placeGrid() { return *_placeList; }
    FileGrid& fileGrid() { return *_fileList; }
    NavigatorGroup& pathBar() { return *_pathBar; }
    InputGroup& nameField() { return *_nameField; }
    InputGroup& typeField() { return *_typeField; }
    InputGroup& searchField() { return *_searchField; }
    Navigator& toolbar() { return *_toolbar; }
    NavigatorButton& createFolderButton() { return *_createFolderButton; }
    Button& okButton() { return *_okButton; }
    Button& cancelButton() { return *_cancelButton; }
    Label& nameLabel() { return *_nameLabel; }
    Label& typeLabel() { return *_typeLabel; }
    InplacePopupList* typeList() { return _typeList.get(); }
    PickListData& typeListData() { return *_typeListData; }
    FileAcceptance& acceptance() { return _acceptance; }
    int filterIndex() const { return _filterIndex; }
    const Filter& workingFilter() const { return _filter; }

    // FileListHost, PathNavigatorHost, AcceptanceHost.
    int dialogKind() const override;
    adt::Array<FileItem>& listedFiles() override { return _files; }
    FileMarks& fileMarks() override { return _marked; }
    const adt::Array<Place>& placeList() override;
    const adt::LongString& currentFolder() const override;
    const adt::LongString& shownFolder() const override;
    adt::LongString& pendingDefaultName() override;
    void setNameText(const adt::LongString& text) override;
    void startAcceptance() override { accept(); }
    const Filter& selectedFilter() override { return _filter; }
    void selectListedFile(const adt::LongString& name) override;
    void focusFileList() override;
    void focusDialog() override;
    uint32_t dialogFlags() const override;
    const adt::LongString& dialogCaption() const override { return caption(); }
    adt::LongString nameText() override;
    void clearNameText() override;
    adt::LongString currentFileRowName() override;
    const adt::LongString& listedFolder() override { return currentFolder(); }
    void finishChoice() override { endModal(1); }

private:
    static void searchChanged(Fl_Widget* field, void* window);
    static void nameChanged(Fl_Widget* field, void* window);
    static void okPressed(Fl_Widget* button, void* window);
    static void typeButtonPressed(Fl_Widget* button, void* window);
    static void createFolderPressed(Fl_Widget* button, void* window);
    static int typeListClosed(core::Callback* binding);
    void buildLayout();
    void showSearchField();
    void hideSearchField();
    // The name field's text replaced; the change callback does not run.
    void putNameText(const adt::LongString& text);

    DialogState* _state;
    Group* _content = nullptr;
    GridLayout* _layout = nullptr;
    PlaceGrid* _placeList = nullptr;
    NavigatorGroup* _pathBar = nullptr;
    Navigator* _toolbar = nullptr;
    NavigatorButton* _createFolderButton = nullptr;
    FileGrid* _fileList = nullptr;
    InputGroup* _searchField = nullptr;
    Label* _nameLabel = nullptr;
    InputGroup* _nameField = nullptr;
    Label* _typeLabel = nullptr;
    InputGroup* _typeField = nullptr;
    adt::UniquePtr<InplacePopupList> _typeList;
    adt::SharedPtr<PickListData> _typeListData;
    Button* _okButton = nullptr;
    Button* _cancelButton = nullptr;
    Filter _filter;
    adt::Array<FileItem> _files;
    FileMarks _marked;
    adt::LongString _defaultName;
    int _filterIndex = 0;
    FileAcceptance _acceptance{this};
};

// Runs the dialog for the file-choice entry points: one DialogState per
// call, set up from what the entry point was asked, its result copied
// back (lastChosenPath, or every marked file of the several-files dialog).
class OwnFileDialogRunner : public OwnFileDialog {
public:
    int runModal(FileDialogState& request) override;
};

// The process's runner, installed behind the entry points (the shell does
// this at start-up).
void installOwnFileDialogWindow();

}  // namespace gui::FileDialog
