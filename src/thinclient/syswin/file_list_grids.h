// The file dialog's two lists: the place list (named starting folders)
// and the file list (the entries of the listed folder, with marking in the
// several-files dialog and renaming in place). Both are one-column grids
// over data the dialog window owns; the window answers through
// FileListHost. UI thread only.
#pragma once

#include "gui/grid.h"
#include "syswin/file_list.h"

namespace gui::FileDialog {

// What the lists need of the dialog window.
class FileListHost {
public:
    virtual ~FileListHost() = default;
    virtual int dialogKind() const = 0;
    virtual adt::Array<FileItem>& listedFiles() = 0;
    virtual FileMarks& fileMarks() = 0;
    virtual const adt::Array<Place>& placeList() = 0;
    // The folder being listed and the deepest folder of the crumb trail.
    virtual const adt::LongString& currentFolder() const = 0;
    virtual const adt::LongString& shownFolder() const = 0;
    // The name to make current on the next refresh; emptied once used.
    virtual adt::LongString& pendingDefaultName() = 0;
    virtual void setNameText(const adt::LongString& text) = 0;
    // Opens a folder (relisting it when reload) and goes one crumb up.
    virtual void setFolder(const adt::LongString& path, bool reload) = 0;
    virtual void goUp() = 0;
    // Starts the acceptance of the name field's choice from its first step.
    virtual void startAcceptance() = 0;
};

// The listed entries of the dialog's current folder.
class FileGrid : public Grid {
public:
    static constexpr int kMarkIndicatorWidth = 18;
    static constexpr uint32_t kListFlags = kNoVertLines | kNoHorzLines | kNoHeader;

    explicit FileGrid(FileListHost* host);

    // Row count, the current row (the default name's row, else the first)
    // and the indicator width from the window's data.
    void refreshRows();
    // Marks or unmarks a file row of the several-files dialog and puts the
    // marked names into the name field.
    void toggleRowSelection(int row) override;
    SelectionState isRowSelected(int row) override;
    // Backspace goes one crumb up, Enter opens or accepts.
    int handle_key(int event) override;
    bool onDoubleClick() override;
    // Opens a folder row or accepts a file row.
    void openCurrentRow();
    void currentCellChanged() override;
    void indicatorClick(int row) override { toggleRowSelection(row); }
    void drawDataCell(const GridColumnRef& column, int state, int columnIndex, int row, int x, int y, int w,
                      int h) override;
    void drawIndicator(int row, int state, int x, int y, int w, int h) override;
    void calcRowHeight() override;
    void cellPressed(int column, int row, int x, int y, int w, int h) override;
    // Renaming in place.
    bool canShowEditor() override;
    void getEditText(adt::LongString& out) override;
    void setEditText(const adt::LongString& text) override;
    // Renames the current entry; false (with the deferred error queued)
    // when the move fails or the name is refused.
    bool commitEdit(const adt::LongString& text);

    GridColumnRef listColumn;

private:
    void updateIndicatorWidth();
    // The name field after a mark change.
    void showMarkedNames();

    FileListHost* _host;
};

// The named starting folders.
class PlaceGrid : public Grid {
public:
    explicit PlaceGrid(FileListHost* host);

    void refreshRows();
    // The widest title with the cell indent and the frame.
    int contentWidth();
    void currentCellChanged() override;
    void drawDataCell(const GridColumnRef& column, int state, int columnIndex, int row, int x, int y, int w,
                      int h) override;
    void calcRowHeight() override;

    GridColumnRef listColumn;

private:
    FileListHost* _host;
};

// The row height of both lists: an icon of size class 1 and the style's
// row spacing, or the font's line when that is taller.
int fileListRowHeight(Grid& grid);

}  // namespace gui::FileDialog
