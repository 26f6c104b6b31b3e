// The dialog a form grid or tree opens before it pastes table data from the
// clipboard: where the data comes from, which clipboard field or
// spreadsheet column feeds each destination field, and whether the rows are
// appended or replace the existing ones. It reads no clipboard and writes
// no record: the caller hands it the parsed clipboard description, shows it
// modal and, on result 1, takes the links back with getLinks.
//
// The window is long-lived: what the initialisation calls do not reset
// (the options, the radio choice, the links of the same tables) carries
// over to the next paste. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"
#include "clipboard_paste_grids.h"
#include "gui/gui_button.h"
#include "gui/gui_button_indicators.h"
#include "gui/gui_group.h"
#include "gui/gui_label.h"
#include "gui/gui_window.h"
#include "gui/splitter.h"

namespace dm {

// One link of the result: a source field id (records) or spreadsheet column
// (cells) and the destination field id it feeds.
struct ClipboardFieldLink {
    int32_t source = 0;
    int32_t destination = 0;
    bool operator==(const ClipboardFieldLink& o) const { return source == o.source && destination == o.destination; }
};

// The clipboard paste dialog; see the file comment.
class ClipboardPasteWindow : public gui::Window {
public:
    enum Mode : uint8_t { kRecordsMode = 0, kCellsMode = 1 };
    // Resizable, centred on first show, close button, kept on screen.
    static constexpr uint32_t kWindowFlags = 0x234;
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 420;
    static constexpr int kSourceLineHeight = 26;
    static constexpr int kBottomBarHeight = 50;
    static constexpr int kPaneWidth = 200;
    static constexpr int kGap = 10;
    static constexpr int kSideMargin = 5;
    // Past the source caption's text width.
    static constexpr int kNameGap = 15;

    ClipboardPasteWindow();
    ~ClipboardPasteWindow() override;

    // Records mode: rows copied from a table of this system.
    void initRecords(const ClipboardFieldList& srcFields, const adt::LongString& sourceName, double srcId,
                     double destId, const ClipboardFieldList& destFields, const adt::Array<int>& visibleIds);
    // Cells mode: a spreadsheet block; cells stay the caller's and must
    // live while the window shows them. Throws for blocks wider than ZZ.
    void initCells(const ClipboardCellList* cells, int rows, int cols, const adt::LongString& sourceName,
                   double destId, const ClipboardFieldList& destFields, const adt::Array<int>& visibleIds);
    // Links every destination to the source field of the same id when the
    // data comes from the table it goes to.
    void identifyFields();
    // The end of a drag from a left grid at (x, y) with the dragged source
    // index (-1 none): links the destination row under the point.
    void linkAtPoint(int x, int y, int source);
    // The result after OK; true when at least one link was produced.
    bool getLinks(adt::Array<ClipboardFieldLink>& links, bool& append, bool& stripBreaks) const;

    uint8_t mode() const { return _mode; }
    const ClipboardFieldList& sourceFields() const { return _srcFields; }
    const ClipboardFieldList& destinationFields() const { return _destFields; }

    FieldsListGrid& fieldsList() { return *_list; }
    FieldsLinksGrid& fieldLinks() { return *_links; }
    ExcelGrid& cellsGrid() { return *_cellsGrid; }
    FieldsLinksGridEx& cellLinks() { return *_cellLinks; }
    // The links grid of the current mode.
    FieldLinksGridBase& currentLinks();
    gui::Label& sourceName() { return *_sourceName; }
    gui::RadioButton& appendButton() { return *_append; }
    gui::RadioButton& replaceButton() { return *_replace; }
    gui::CheckButton& stripBreaksCheck() { return *_stripBreaks; }
    gui::CheckButton& showAllCheck() { return *_showAll; }
    gui::Button& okButton() { return *_ok; }
    gui::Button& cancelButton() { return *_cancel; }
    gui::Group& recordsPanel() { return *_recordsPanel; }
    gui::Group& cellsPanel() { return *_cellsPanel; }

    // "Показать все поля" as its click applies it.
    void showAllToggled();

    void layout() override;
    int handle(int event) override;

private:
    static void okClicked(Fl_Widget* button, void* window);
    static void cancelClicked(Fl_Widget* button, void* window);
    static void showAllClicked(Fl_Widget* check, void* window);
    void setSourceName(const adt::LongString& name);
    void showPanel(bool records);

    uint8_t _mode = kRecordsMode;
    double _srcId = 0;
    double _destId = 0;
    ClipboardFieldList _srcFields;
    ClipboardFieldList _destFields;
    adt::Array<int> _visibleIds;
    adt::LongString _sourceNameText{"неизвестный"};
    gui::Label* _sourceCaption = nullptr;
    gui::Label* _sourceName = nullptr;
    gui::RadioButton* _append = nullptr;
    gui::RadioButton* _replace = nullptr;
    gui::Button* _cancel = nullptr;
    gui::Button* _ok = nullptr;
    gui::CheckButton* _stripBreaks = nullptr;
    gui::CheckButton* _showAll = nullptr;
    gui::Group* _recordsPanel = nullptr;
    FieldsListGrid* _list = nullptr;
    gui::Splitter* _recordsSplitter = nullptr;
    FieldsLinksGrid* _links = nullptr;
    double _cellDestId = 0;
    ClipboardFieldList _cellDestFields;
    gui::Group* _cellsPanel = nullptr;
    ExcelGrid* _cellsGrid = nullptr;
    gui::Splitter* _cellsSplitter = nullptr;
    FieldsLinksGridEx* _cellLinks = nullptr;
};

}  // namespace dm
