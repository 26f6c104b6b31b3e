#include "syswin/file_list_grids.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "adt/adt_file.h"
#include "adt/adt_log.h"
#include "core/core_tasks.h"
#include "core/icon_sizes.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/global_image_list.h"
#include "gui/style_check.h"
#include "gui/style_grid.h"
#include "gui/text_draw.h"
#include "gui/theme_settings.h"

namespace gui::FileDialog {

namespace {

// The icon size class of both lists' rows.
constexpr int kFileListIconClass = ImageSize24;
constexpr int kFileListIconGap = 4;

// Length of the valid UTF-8 sequence at p (at most end - p), 0 when none.
int validUtf8SequenceLength(const unsigned char* p, const unsigned char* end) {
    const unsigned c = *p;
    int length = 0;
    unsigned min = 0;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (end - p < length) return 0;
    unsigned code = c & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        code = (code << 6) | (p[i] & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// Names that would move the entry out of its folder or name no entry.
bool isRefusedNewName(const adt::LongString& text) {
    return int(std::strlen(text.c_str())) != text.Length() || std::strchr(text.c_str(), '/') || text == "." ||
           text == "..";
}

void drawFileListText(Grid& grid, const char* text, int x, int y, int w, int h) {
    if (w <= 0) return;
    fl_color(grid.labelcolor());
    drawText(text, x, y, w, h, TextAlignLeft | TextSkipClipped | TextClip, true);
}

}  // namespace

adt::LongString displayFileName(const adt::LongString& name) {
    const auto* p = reinterpret_cast<const unsigned char*>(name.c_str());
    const auto* end = p + name.Length();
    bool valid = true;
    for (const unsigned char* q = p; q < end;) {
        const int n = validUtf8SequenceLength(q, end);
        if (!n) {
            valid = false;
            break;
        }
        q += n;
    }
    if (valid) return name;
    adt::StringBuffer out;
    while (p < end) {
        const int n = validUtf8SequenceLength(p, end);
        if (n) {
            out.Append(reinterpret_cast<const char*>(p), n);
            p += n;
        } else {
            out.Append("\xEF\xBF\xBD");
            ++p;
        }
    }
    return adt::LongString(out);
}

int fileListRowHeight(Grid& grid) {
    fl_font(grid.labelfont(), grid.labelsize());
    const int icon = grid.zoomed(core::iconSizePixels(kFileListIconClass)) + grid.styleRowGap();
    return std::max(icon, fl_height() + grid.style()._cellPaddingV);
}

// FileGrid ------------------------------------------------------------------

FileGrid::FileGrid(FileListHost* host) : Grid(nullptr), _host(host) {
    listColumn = GridColumn::create();
    listColumn->flags |= GridColumn::kStretchable;
    listColumn->minWidth = 1;
    addColumn(listColumn);
    _flags = kListFlags;
    box(FL_FLAT_BOX);
    if (style()._color != kNone) color(Fl_Color(style()._color));
}

void FileGrid::updateIndicatorWidth() {
    _indicatorWidth = _host->dialogKind() == OpenSeveralFiles ? kMarkIndicatorWidth : 0;
}

void FileGrid::refreshRows() {
    const adt::Array<FileItem>& files = _host->listedFiles();
    endEdit(false);
    setRowCount(int(files.count()));
    int row = 0;
    adt::LongString& wanted = _host->pendingDefaultName();
    if (!wanted.IsEmpty()) {
        for (uint32_t i = 0; i < files.count(); ++i) {
            if (files[i].name == wanted) {
                row = int(i);
                break;
            }
        }
        wanted.Clear();
    }
    updateIndicatorWidth();
    _topRow = 0;
    rebuildColumns();
    relayout(kLayoutRecompute);
    if (rowCount() > 0) {
        _curRow = -1;
        setCurrentRow(row, 0);
    } else {
        _curRow = 0;
    }
    revalidateCurrent();
    redraw();
}

Grid::SelectionState FileGrid::isRowSelected(int row) {
    const adt::Array<FileItem>& files = _host->listedFiles();
    if (row >= 0 && row < int(files.count()) && files[size_t(row)].marked) return kSelected;
    return row == _curRow ? 1 : 0;
}

void FileGrid::toggleRowSelection(int row) {
    if (!_indicatorWidth) return;
    adt::Array<FileItem>& files = _host->listedFiles();
    if (row < 0 || row >= int(files.count())) return;
    FileItem& item = files[size_t(row)];
    if (item.kind != FileItem::File) return;
    adt::Array<FileItem>& marked = _host->fileMarks().items;
    item.marked = !item.marked;
    if (item.marked) {
        marked.add(item);
    } else {
        for (uint32_t i = 0; i < marked.count(); ++i) {
            if (marked[i].name == item.name) {
                marked.deleteAt(i);
                break;
            }
        }
    }
    showMarkedNames();
    invalidate();
    redraw();
}

void FileGrid::showMarkedNames() {
    adt::StringBuffer text;
    for (const FileItem& item : _host->fileMarks().items) {
        if (text.Length()) text.Append(", ");
        text.Append('"').Append(item.name).Append('"');
    }
    _host->setNameText(adt::LongString(text));
}

int FileGrid::handle_key(int event) {
    const int key = Fl::event_key();
    const bool plain = !(Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META));
    if (plain && key == FL_BackSpace) {
        _host->goUp();
        return 1;
    }
    if (plain && (key == FL_Enter || key == FL_KP_Enter)) {
        openCurrentRow();
        return 1;
    }
    return Grid::handle_key(event);
}

bool FileGrid::onDoubleClick() {
    int c, r;
    if (!cellAt(Fl::event_x(), Fl::event_y(), c, r) || r != _curRow) return false;
    openCurrentRow();
    return true;
}

void FileGrid::openCurrentRow() {
    const adt::Array<FileItem>& files = _host->listedFiles();
    if (_curRow < 0 || _curRow >= int(files.count())) return;
    const FileItem item = files[size_t(_curRow)];
    if (item.kind == FileItem::File) {
        currentCellChanged();
        _host->startAcceptance();
    } else {
        _host->setFolder(joinPath(_host->currentFolder(), item.name), true);
    }
}

void FileGrid::currentCellChanged() {
    const adt::Array<FileItem>& files = _host->listedFiles();
    if (_curRow < 0 || _curRow >= int(files.count())) return;
    const FileItem& item = files[size_t(_curRow)];
    const int kind = _host->dialogKind();
    if (kind == ChooseFolder) {
        _host->setNameText(joinPath(_host->currentFolder(), item.name));
    } else if ((kind == OpenOneFile || kind == SaveFile) && item.kind == FileItem::File) {
        _host->setNameText(item.name);
    }
}

void FileGrid::drawDataCell(const GridColumnRef&, int, int, int row, int cx, int cy, int cw, int ch) {
    const adt::Array<FileItem>& files = _host->listedFiles();
    if (row < 0 || row >= int(files.count())) return;
    const FileItem& item = files[size_t(row)];
    int left = cx + stylePadLeft();
    int width = cw - stylePadLeft() - stylePadRight();
    if (width <= 0 || ch <= 0) return;
    fl_push_clip(cx, cy, cw, ch);
    if (item.icon > 0) {
        const int side = core::iconSizePixels(kFileListIconClass);
        drawImageListIcon(item.icon, kFileListIconClass, left, cy + (ch - side) / 2);
        left += side + kFileListIconGap;
        width -= side + kFileListIconGap;
    }
    setGridFont();
    drawFileListText(*this, displayFileName(item.name).c_str(), left, cy, width, ch);
    fl_pop_clip();
}

void FileGrid::drawIndicator(int row, int state, int ix, int iy, int iw, int ih) {
    if (!_indicatorWidth) return;
    const adt::Array<FileItem>& files = _host->listedFiles();
    if (row < 0 || row >= int(files.count()) || files[size_t(row)].kind != FileItem::File) return;
    const CheckboxStyle& check = CheckboxStyle::instance();
    const int side = check._boxSize;
    uint32_t flags = RadioButtonStyle::kCheckActive;
    if (files[size_t(row)].marked) flags |= RadioButtonStyle::kCheckOn;
    check.draw(ix + (iw - side) / 2, iy + (ih - side) / 2, flags);
}

void FileGrid::calcRowHeight() {
    _rowHeight = fileListRowHeight(*this);
}

void FileGrid::cellPressed(int column, int row, int x, int y, int w, int h) {
    if (!(Fl::event_state() & (FL_SHIFT | FL_CTRL)) && !Fl::event_clicks()) currentCellChanged();
    Grid::cellPressed(column, row, x, y, w, h);
}

bool FileGrid::canShowEditor() {
    return _curRow >= 0 && _curRow < int(_host->listedFiles().count());
}

void FileGrid::getEditText(adt::LongString& out) {
    const adt::Array<FileItem>& files = _host->listedFiles();
    if (_curRow >= 0 && _curRow < int(files.count()))
        out = files[size_t(_curRow)].name;
    else
        out.Clear();
}

void FileGrid::setEditText(const adt::LongString& text) {
    commitEdit(text);
}

bool FileGrid::commitEdit(const adt::LongString& text) {
    adt::Array<FileItem>& files = _host->listedFiles();
    if (_curRow < 0 || _curRow >= int(files.count())) return false;
    const int row = _curRow;
    const adt::LongString old = files[size_t(row)].name;
    const bool isFile = files[size_t(row)].kind == FileItem::File;
    if (text.IsEmpty() ||
        adt::CompareNoCase(text.c_str(), text.Length(), old.c_str(), old.Length()) == 0)
        return true;
    adt::StringBuffer message;
    message.Append("Невозможно переименовать ").Append(isFile ? "файл" : "папку").Append(" \"").Append(old).Append(
        "\"");
    if (isRefusedNewName(text)) {
        core::deferErrorWithDetails(adt::LongString(message), adt::LongString("Недопустимое имя"));
        return false;
    }
    _host->setFolder(_host->currentFolder(), false);
    const adt::LongString& folder = _host->shownFolder();
    try {
        adt::Rename(joinPath(folder, old).c_str(), joinPath(folder, text).c_str());
    } catch (const std::exception& e) {
        adt::LogError(e.what());
        core::deferErrorWithDetails(adt::LongString(message), adt::LongString(e.what()));
        return false;
    }
    adt::Array<FileItem>& after = _host->listedFiles();
    if (row < int(after.count()) && after[size_t(row)].name == old) {
        after[size_t(row)].name = text;
        currentCellChanged();
    }
    invalidate();
    redraw();
    return true;
}

// PlaceGrid -----------------------------------------------------------------

PlaceGrid::PlaceGrid(FileListHost* host) : Grid(nullptr), _host(host) {
    listColumn = GridColumn::create();
    listColumn->flags |= GridColumn::kStretchable;
    listColumn->minWidth = 1;
    addColumn(listColumn);
    _flags = FileGrid::kListFlags;
    box(FL_FLAT_BOX);
    if (style()._color != kNone) color(Fl_Color(style()._color));
}

void PlaceGrid::refreshRows() {
    setRowCount(int(_host->placeList().count()));
    rebuildColumns();
    relayout(kLayoutRecompute);
    redraw();
}

int PlaceGrid::contentWidth() {
    setGridFont();
    int widest = 0;
    for (const Place& place : _host->placeList()) widest = std::max(widest, int(fl_width(place.title.c_str())));
    return widest + stylePadLeft() + 1 + 2 * Fl::box_dw(box());
}

void PlaceGrid::currentCellChanged() {
    const adt::Array<Place>& places = _host->placeList();
    if (_curRow < 0 || _curRow >= int(places.count())) return;
    const adt::LongString path = places[size_t(_curRow)].path;
    _host->setFolder(path, true);
}

void PlaceGrid::drawDataCell(const GridColumnRef&, int, int, int row, int cx, int cy, int cw, int ch) {
    const adt::Array<Place>& places = _host->placeList();
    if (row < 0 || row >= int(places.count())) return;
    setGridFont();
    drawFileListText(*this, places[size_t(row)].title.c_str(), cx + stylePadLeft(), cy,
                     cw - stylePadLeft() - stylePadRight(), ch);
}

void PlaceGrid::calcRowHeight() {
    _rowHeight = fileListRowHeight(*this);
}

}  // namespace gui::FileDialog
