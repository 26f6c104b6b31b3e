// The three grids of the change history window: the changes of the record,
// the fields the selected change touched, and the values one field had.
// They hold no data: every cell text, icon and copy is asked from the
// window, and a finished column resize or a size change seen while drawing
// tells the window that its settings want saving.
#pragma once

#include <cstdint>
#include <string>

#include "gui/grid.h"

namespace gui {

class InlineHistory;

// What a history column shows; the ids of the columns.
enum HistoryColumnId : int32_t {
    kHistoryDate = 0,
    kHistoryUser = 1,
    kHistoryOperation = 2,
    kHistoryForm = 3,
    kHistoryTransaction = 4,
    kHistoryEvent = 5,
    kHistorySession = 6,
    kHistoryReplication = 7,
    kHistoryReplicaId = 8,
    kHistoryValue = 9,
    kHistoryChangedField = 10,
    kHistoryNewValue = 11,
};

// Which of the window's grids a text is asked for.
enum class HistoryGridKind : uint8_t { Records, ChangedFields, Values };

// What the three grids share: their window, cell drawing with the entry's
// icon, Ctrl+C copying the current cell and the settings notifications.
class HistoryGrid : public Grid {
public:
    HistoryGrid(InlineHistory* form, HistoryGridKind kind, uint32_t options);

    // Appends a column with its caption and id (automatic width, fixed
    // size mode).
    GridColumnRef addHistoryColumn(const char* caption, int32_t id);
    // The text of a visible column's cell; empty outside the data.
    adt::LongString cellText(int column, int row) const;
    HistoryGridKind kind() const { return _kind; }
    InlineHistory* form() const { return _form; }

    void drawDataCell(const GridColumnRef& column, int state, int columnIndex, int row, int x, int y, int w,
                      int h) override;
    int handle_key(int event) override;
    void columnResized(const GridColumnRef& column) override;

    // ICopyable: the current cell's text.
    bool can_copy() const override;
    bool has_selection() const override { return can_copy(); }
    std::string selected_text() const override;
    void copy_selection() override;

protected:
    // Whether the grid has rows to copy from.
    virtual bool hasCopyableData() const = 0;

    InlineHistory* _form;

private:
    HistoryGridKind _kind;
};

// The changes of the record.
class RecordHistoryGrid : public HistoryGrid {
public:
    RecordHistoryGrid(InlineHistory* form, bool extended);
    ~RecordHistoryGrid() override;

    bool drawCells(int x, int y, int w, int h) override;
    void currentCellChanged() override;
    void showCellTooltip(int column, int row, int x, int y, int w, int h) override;

    const adt::LongString& hintText() const { return _hintText; }

protected:
    bool hasCopyableData() const override;

private:
    int _lastHeight = -1;
    adt::LongString _hintText;
    int _hintLeft = 0, _hintTop = 0, _hintRight = 0, _hintBottom = 0;
};

// The fields the record grid's current change touched, with new values.
class ModFieldsGrid : public HistoryGrid {
public:
    explicit ModFieldsGrid(InlineHistory* form);

    bool drawCells(int x, int y, int w, int h) override;
    void currentCellChanged() override;
    bool onDoubleClick() override;

protected:
    bool hasCopyableData() const override;

private:
    int _lastWidth = -1;
};

// The values the value pane's field had.
class ValHistoryGrid : public HistoryGrid {
public:
    explicit ValHistoryGrid(InlineHistory* form);

protected:
    bool hasCopyableData() const override;
};

}  // namespace gui
