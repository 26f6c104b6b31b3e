// The file dialog's path bar: a trail of crumb buttons, one per folder
// from the root down to the deepest folder shown, each followed by an
// arrow that drops down that folder's sub-folders (the first arrow drops
// down the root and the mount points); behind the crumbs an input where a
// path can be typed or pasted. The bar also keeps the dialog's two folder
// texts: the deepest folder of the trail and the folder being listed.
// UI thread only.
#pragma once

#include <climits>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/core_callback.h"
#include "gui/gui_group.h"
#include "gui/input_field.h"
#include "gui/navigator.h"
#include "gui/offset_group.h"
#include "syswin/file_list.h"

namespace gui {
class ConfirmDialog;
class InplacePopupList;
class PickListData;
}  // namespace gui

namespace gui::FileDialog {

// What the path bar needs of the dialog window.
class PathNavigatorHost {
public:
    virtual ~PathNavigatorHost() = default;
    virtual int dialogKind() const = 0;
    // The selected filter with the search text, for the drop lists.
    virtual const Filter& selectedFilter() = 0;
    virtual FileMarks& fileMarks() = 0;
    virtual adt::Array<FileItem>& listedFiles() = 0;
    virtual void setNameText(const adt::LongString& text) = 0;
    // Lists the bar's current folder into the file list.
    virtual void reloadFiles() = 0;
    // Makes the listed file of that exact name current, as a click would.
    virtual void selectListedFile(const adt::LongString& name) = 0;
    virtual void focusFileList() = 0;
    // Gives the focus to the dialog window itself.
    virtual void focusDialog() = 0;
};

// Paths of at most this many bytes are shown and listed.
constexpr int kMaxFolderPathBytes = PATH_MAX;

// The path with "//" collapsed, "." and ".." resolved without asking the
// file system (".." at the root stays at the root) and no trailing "/"
// except for the root itself. A relative path is taken relative to base.
adt::LongString normalizeFolderPath(const adt::LongString& path, const adt::LongString& base);
// The components of a path: "/" for the root, then each folder name.
adt::Array<adt::LongString> folderComponents(const adt::LongString& path);
bool isFolder(const adt::LongString& path);
bool isFile(const adt::LongString& path);

// The path bar; see the file comment.
class NavigatorGroup : public Group {
public:
    // The input's room at the bar's right end that crumbs never cover.
    static constexpr int kMinInputWidth = 75;
    // Arrow buttons point right, and down while their list is open.
    static constexpr uint32_t kArrowRight = 2;
    static constexpr uint32_t kArrowDown = 3;
    static constexpr const char* kPathNotFoundText = "Не удалось найти файл / папку по указанному пути.";
    static constexpr const char* kUnknownKindText = "Ошибка, неизвестный тип файлового диалога";

    // The input behind the crumbs.
    class NavigatorInput : public Input {
    public:
        explicit NavigatorInput(NavigatorGroup& bar);
        int handle(int event) override;
        // Opens the typed folder, or the folder of a typed file with the
        // file selected; a path that names nothing gives the message box.
        void goToTypedPath();
        void focusWindow();

    private:
        NavigatorGroup& _bar;
    };

    explicit NavigatorGroup(PathNavigatorHost* host);
    ~NavigatorGroup() override;

    // Shows path as the new trail and current folder (nothing for an
    // empty path or one equal to both folders).
    void setFolder(const adt::LongString& path, bool reload);
    // Lists the folder of crumbs 0 .. index - 1, keeping the trail.
    void updateCurrentFolder(int index);
    // One crumb up.
    void goUp();
    // Opens the drop list of the arrow at index.
    void openDroplist(int index);
    // The sub-folders of path, or the drives for an empty path.
    void subFolders(const adt::LongString& path, adt::Array<adt::LongString>& out);
    // The drop list's row was chosen (-1: none).
    void onDropListChosen(int row);
    // The path of crumbs 0 .. last.
    adt::LongString crumbPath(int last) const;

    const adt::LongString& shownFolder() const { return _shownFolder; }
    const adt::LongString& currentFolder() const { return _currentFolder; }
    int crumbCount() const { return int(_crumbs.count()); }
    NavigatorButton& crumb(int index) { return *_crumbs[size_t(index)]; }
    // The crumb with the current flag, -1 when none.
    int currentCrumb() const { return _current; }
    int openArrow() const { return _openArrow; }
    NavigatorInput& input() { return *_input; }
    Navigator& crumbStrip() { return *_crumbStrip; }
    OffsetGroup& offsetGroup() { return *_offset; }
    InplacePopupList* dropList() { return _dropList.get(); }
    ConfirmDialog* notice() { return _notice.get(); }
    const adt::Array<FileItem>& dropListEntries() const { return _subFolders; }

    void layout() override;
    int handle(int event) override;

private:
    static void onCrumbPressed(Fl_Widget* button, void* data);
    static void onArrowPressed(Fl_Widget* button, void* data);
    static int dropListClosed(core::Callback* binding);
    void setCurrentCrumb(int index);
    void rearrange();
    void showPathNotFound();

    PathNavigatorHost* _host;
    Navigator* _crumbStrip = nullptr;
    OffsetGroup* _offset = nullptr;
    NavigatorInput* _input = nullptr;
    adt::Array<NavigatorButton*> _crumbs;  // children of the strip
    int _current = -1;
    int _openArrow = -1;
    adt::LongString _shownFolder;
    adt::LongString _currentFolder;
    adt::LongString _dropListBase;
    adt::Array<FileItem> _subFolders;
    adt::SharedPtr<PickListData> _dropData;
    adt::UniquePtr<InplacePopupList> _dropList;
    adt::UniquePtr<ConfirmDialog> _notice;
};

}  // namespace gui::FileDialog
