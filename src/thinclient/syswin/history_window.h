// The "Аудит записи" window: the change history of one record of a server
// table. A top bar with the file buttons, the RowID to show and the view
// switch; the record grid with the changed-fields grid beside it; below
// them the value pane with its field chooser and value grid. The data and
// its requests live in HistoryData; the window drives its steps from
// zero-delay timeouts, shows the outcome and keeps column widths and
// splitter positions in the user's configuration ".история изменения
// данных". There is one such window per process: opening a new one
// deletes the previous one. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/configuration.h"
#include "core/core_callback.h"
#include "gui/gui_window.h"
#include "syswin/history_data.h"
#include "syswin/history_grids.h"
#include "syswin/wait_task.h"

class Fl_Widget;

namespace gui {

class Group;
class InplacePopupList;
class InputGroup;
class TextInplaceListData;
class Label;
class Navigator;
class NavigatorButton;
class RadioButton;
class Splitter;

// Where the history window's long work reports while it runs; the wait
// window installs one, and without it the work runs silently.
using WaitTaskProvider = WaitTask* (*)();
void setHistoryWaitTaskProvider(WaitTaskProvider provider);
WaitTaskProvider historyWaitTaskProvider();
// The installed provider's new task, or one that runs silently.
WaitTask& providedWaitTask();

// The connection's server address, database and user name for the
// change-history file's "readme.txt"; the session installs it. Without one
// those lines stay empty (the program's version is always filled).
using ChlOriginProvider = ChlOrigin (*)();
void setChlOriginProvider(ChlOriginProvider provider);
ChlOriginProvider chlOriginProvider();

// The record change history window.
class InlineHistory : public Window, public HistoryView, public ChlExportHost {
public:
    static constexpr int kWidth = 880;
    static constexpr int kHeight = 600;
    static constexpr uint32_t kWindowFlags = 0xA30;
    static constexpr int32_t kConfigurationType = 92;
    static constexpr uint32_t kSaveIntervalMs = 5000;
    // Icons of the file buttons and of "Перейти".
    static constexpr int32_t kLoadFileIcon = 403;
    static constexpr int32_t kSaveFileIcon = 117;
    static constexpr int32_t kGoIcon = 113;

    explicit InlineHistory(const adt::LongString& caption);
    ~InlineHistory() override;

    // The one open history window, or null.
    static InlineHistory* current();
    // Deletes the open history window (the process's end, tests).
    static void closeCurrent();

    // Sets the record and caller; the interface level and the history
    // permission come from the user's interface settings.
    void setSubject(double tableId, double recordId, int32_t fieldId, int32_t sourceNumber,
                    dm::RecordsSource* dataModel, const adt::LongString& columnText);
    // One load step; re-arms itself while it waits.
    void loadStep();
    // Opens a change-history file the caller read (taken over): the
    // window's button and a file dropped on the metadata tree.
    void openChlFile(adt::MemoryBuffer& file);

    // Window
    void showIn(Fl_Group* parent) override;
    void draw() override;

    // HistoryView
    void setRowIdText(const adt::LongString& text) override;
    void setRecordRowCount(int rows) override;
    void setValueRowCount(int rows) override;
    void makeRecordRowCurrent(int row) override;
    void showNewValueColumn(bool shown) override;
    void endWaitTask() override;
    void applySettings() override;

    // ChlExportHost
    bool askSavePath(const adt::LongString& proposed, adt::LongString& chosen) override;
    WaitTask& waitTask() override;
    ChlOrigin origin() override;

    // Cell texts of the grids by column id and row (empty outside the data).
    adt::LongString recordCellText(int32_t columnId, int row);
    adt::LongString changedFieldText(int32_t columnId, int row);
    adt::LongString valueCellText(int32_t columnId, int row);
    // The icon of an icon cell, or -1 when the cell shows none.
    int32_t cellIcon(HistoryGridKind grid, int32_t columnId, int row);
    // Shows the field a changed-fields row names in the value pane.
    void showChangedField(int row);
    // The settings want saving: a column was resized, a pane changed size.
    void markSettingsDirty() { ++_dirty; }
    // The field chooser's pick (its change notification).
    void fieldChosen(int index);
    // "Перейти" with the RowID text.
    void goToRecord();
    // The view switch: the simplified view hides the columns from "Форма"
    // to "ID Реплики".
    void setSimplifiedView(bool simplified);
    // Writes the settings now when they are due (after every drawing).
    void saveSettingsIfDue();
    // Starts the wait window's task of the first load, unless the load
    // has already ended.
    void beginLoadWait();

    HistoryData& data() { return _data; }
    bool extendedLevel() const { return _data.extendedLevel; }
    bool historyAllowed() const { return _historyAllowed; }
    int dirtyCount() const { return _dirty; }
    bool settingsApplied() const { return _settingsApplied; }
    core::Configuration& configuration() { return _config; }
    RecordHistoryGrid& recordGrid() { return *_recordGrid; }
    ModFieldsGrid& fieldsGrid() { return *_fieldsGrid; }
    ValHistoryGrid& valueGrid() { return *_valueGrid; }
    InputGroup& rowIdInput() { return *_rowId; }
    InputGroup& fieldChooser() { return *_fieldChooser; }
    NavigatorButton& goButton() { return *_goButton; }
    NavigatorButton& loadButton() { return *_loadButton; }
    NavigatorButton& saveButton() { return *_saveButton; }
    Label& currentLabel() { return *_currentLabel; }
    Group& currentGroup() { return *_currentGroup; }
    Group& valuePane() { return *_valuePane; }
    Navigator& fileButtons() { return *_fileStrip; }
    Group& viewSwitch() { return *_viewSwitch; }
    const adt::Array<adt::LongString>& fieldCaptions() const { return _fieldCaptions; }
    int currentFieldIndex() const { return _fieldIndex; }
    // The field chooser's drop-down, null before its first opening.
    InplacePopupList* fieldPopup() { return _fieldPopup.get(); }
    // The field chooser's button: opens the drop-down over the fields.
    void openFieldList();

private:
    void buildLayout();
    // Shows or hides what only the extended level has.
    void applyLevel();
    // The field list and value histories of the table (step 5).
    core::AsyncBool prepareFields();
    core::AsyncBool reloadStep();
    core::AsyncBool fileLoadStep();
    void enterFileMode();
    void setFieldList(int current);
    void saveSettings();
    void readWidths(const char* key, Grid& grid);
    void writeWidths(const char* key, Grid& grid);
    void readSplitter(const char* key, Splitter& splitter);
    void writeSplitter(const char* key, Splitter& splitter);
    int32_t userIconOrNone(double id, const adt::LongString& name, bool pending, int32_t icon) const;

    static void loadStepLater(void* window);
    static void reloadStepLater(void* window);
    static void fileStepLater(void* window);
    static void exportStepLater(void* window);
    static void fieldStepLater(void* window);
    static void goClicked(Fl_Widget*, void* window);
    static void loadClicked(Fl_Widget*, void* window);
    static void saveClicked(Fl_Widget*, void* window);
    static void viewClicked(Fl_Widget* button, void* window);
    static void rowIdChanged(Fl_Widget*, void* window);
    static void chooserClicked(Fl_Widget*, void* window);
    static int fieldPicked(core::Callback* binding);

    HistoryData _data{*this};
    core::Configuration _config;
    adt::Array<adt::LongString> _fieldCaptions;
    // The chooser's list and its drop-down, made once and kept.
    adt::SharedPtr<TextInplaceListData> _fieldList;
    adt::UniquePtr<InplacePopupList> _fieldPopup;
    int _fieldIndex = -1;
    int32_t _pendingField = 0;
    adt::LongString _columnText;
    bool _historyAllowed = false;
    bool _loadFailed = false;
    // Where "Перейти" goes on: 0 the record, 1 the values, 2 the grids.
    int _reloadStage = 0;
    int _dirty = 0;
    uint32_t _lastSave = 0;
    bool _settingsApplied = false;
    WaitTask* _wait = nullptr;

    Group* _topBar = nullptr;
    Navigator* _fileStrip = nullptr;
    NavigatorButton* _loadButton = nullptr;
    NavigatorButton* _saveButton = nullptr;
    Group* _recordGroup = nullptr;
    InputGroup* _rowId = nullptr;
    Navigator* _goStrip = nullptr;
    NavigatorButton* _goButton = nullptr;
    Group* _viewSwitch = nullptr;
    RadioButton* _simpleView = nullptr;
    RadioButton* _fullView = nullptr;
    Group* _currentGroup = nullptr;
    Label* _currentLabel = nullptr;
    adt::LongString _currentText;
    Group* _centre = nullptr;
    RecordHistoryGrid* _recordGrid = nullptr;
    ModFieldsGrid* _fieldsGrid = nullptr;
    Splitter* _fieldsSplitter = nullptr;
    Group* _valuePane = nullptr;
    Splitter* _valueSplitter = nullptr;
    InputGroup* _fieldChooser = nullptr;
    ValHistoryGrid* _valueGrid = nullptr;
};

// Opens the history window for one record of a table: the field of the
// calling column, the caller's data source number (kept for files), its
// data model (may be null) and its text for the column.
void executeInlineHistory(double tableId, double recordId, int32_t fieldId, int32_t sourceNumber,
                          dm::RecordsSource* dataModel, const adt::LongString& columnText);

// Opens a change-history file's bytes in the history window, which stays
// the process's one history window; nothing shows when the file cannot be
// read (the window says why).
void executeInlineHistoryFile(adt::MemoryBuffer& file);

}  // namespace gui
