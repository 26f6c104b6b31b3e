// The change history window: building it, its two interface levels, the
// load steps that drive the history requests, going to another record,
// the view switch and the field chooser.
#include "syswin/history_window.h"

#include <cstdlib>
#include <cstring>

#include "adt/adt_log.h"
#include "core/user_ui_settings.h"
#include "gui/fltk/Fl.h"
#include "gui/gui_button_indicators.h"
#include "gui/gui_colors.h"
#include "gui/gui_group.h"
#include "gui/gui_label.h"
#include "gui/gui_mixins.h"
#include "gui/input_field.h"
#include "gui/dropdown_list.h"
#include "gui/inplace_list_text.h"
#include "gui/input_group.h"
#include "gui/navigator.h"
#include "gui/splitter.h"
#include "syswin/confirm_dialogs.h"

namespace gui {

namespace {

InlineHistory* s_historyWindow = nullptr;
WaitTaskProvider s_waitTaskProvider = nullptr;

constexpr const char kHistoryCaption[] = "Аудит записи";
constexpr const char kBadRowId[] = "Некорректно введен RowID!";
constexpr int kTopBarHeight = 28;
constexpr int kCentreHeight = 288;
constexpr int kValueHeaderHeight = 33;
constexpr int kFieldsGridWidth = 186;
// Message box flags: an OK button with the error icon.
constexpr uint32_t kErrorOkBox = 0x10;
// A RowID is a decimal number of at most this many digits.
constexpr size_t kRowIdDigits = 30;

// Runs silently when no wait window is installed.
class SilentWaitTask : public WaitTask {
public:
    void start(const adt::LongString&, const adt::LongString&, bool) override {}
    void appendLog(const adt::LongString&) override {}
    bool cancelled() const override { return false; }
    void end() override {}
};

SilentWaitTask& silentWaitTask() {
    static SilentWaitTask task;
    return task;
}

}  // namespace

WaitTask& providedWaitTask() {
    WaitTask* task = s_waitTaskProvider ? s_waitTaskProvider() : nullptr;
    return task ? *task : silentWaitTask();
}

namespace {

void dockHistoryChild(Fl_Widget* w, uint32_t side, int order) {
    if (auto* a = dynamic_cast<Alignable*>(w)) a->setWidgetAlign(side);
    for (int edge = 0; edge < 4; ++edge) w->margin(edge, order);
}

Group* historyGroup(uint32_t side, int order, int w, int h, int margins) {
    auto* g = new Group();
    g->size(w, h);
    g->setPadding(margins, margins);
    dockHistoryChild(g, side, order);
    return g;
}

// Labels draw no background of their own on the window's body.
Label* historyLabel(const char* text, int width) {
    auto* label = new Label(text);
    label->color(Colors::clNone);
    label->size(width, label->h());
    return label;
}

NavigatorButton* historyButton(Navigator& strip, const char* caption, int32_t icon, const char* tip,
                               Fl_Callback* callback, void* data) {
    auto* b = new NavigatorButton(caption, icon);
    b->copy_tooltip(tip);
    b->callback(callback, data);
    strip.add(b);
    return b;
}

void hideColumns(Grid& grid, bool hidden, int32_t fromId, int32_t toId) {
    for (uint32_t i = 0; i < grid.columns().count(); ++i) {
        GridColumn& c = *grid.columns()[i];
        if (c.id < fromId || c.id > toId) continue;
        if (hidden)
            c.flags &= ~GridColumn::kVisible;
        else
            c.flags |= GridColumn::kVisible;
    }
    grid.rebuildColumns();
    grid.relayout(Grid::kLayoutRecompute);
    grid.redraw();
}

}  // namespace

void setHistoryWaitTaskProvider(WaitTaskProvider provider) {
    s_waitTaskProvider = provider;
}

WaitTaskProvider historyWaitTaskProvider() {
    return s_waitTaskProvider;
}

InlineHistory* InlineHistory::current() {
    return s_historyWindow;
}

void InlineHistory::closeCurrent() {
    InlineHistory* w = s_historyWindow;
    s_historyWindow = nullptr;
    if (!w) return;
    w->closeModal();
    delete w;
}

InlineHistory::InlineHistory(const adt::LongString& caption) : Window(caption, kWindowFlags) {
    resize((workWidth() - kWidth) / 2, (workHeight() - kHeight) / 2, kWidth, kHeight);
    buildLayout();
    _config.load(kConfigurationType, nullptr, 1);
}

InlineHistory::~InlineHistory() {
    Fl::remove_timeout(loadStepLater, this);
    Fl::remove_timeout(reloadStepLater, this);
    Fl::remove_timeout(fileStepLater, this);
    Fl::remove_timeout(exportStepLater, this);
    Fl::remove_timeout(fieldStepLater, this);
    if (s_historyWindow == this) s_historyWindow = nullptr;
    if (_wait) _wait->end();
}

void InlineHistory::buildLayout() {
    _topBar = historyGroup(WIDGET_ALIGN_TOP, 1, kWidth, kTopBarHeight, 0);

    _fileStrip = new Navigator();
    dockHistoryChild(_fileStrip, WIDGET_ALIGN_LEFT, 1);
    _loadButton = historyButton(*_fileStrip, "Загрузить из файла", kLoadFileIcon, "Загрузить из файла", loadClicked,
                                this);
    _saveButton = historyButton(*_fileStrip, "Сохранить в файл", kSaveFileIcon, "Сохранить в файл", saveClicked, this);
    _fileStrip->arrangeButtons();
    _topBar->add(_fileStrip);

    _recordGroup = historyGroup(WIDGET_ALIGN_LEFT, 2, 325, kTopBarHeight, 4);
    auto* rowLabel = historyLabel("История изменений записи:", 180);
    dockHistoryChild(rowLabel, WIDGET_ALIGN_LEFT, 1);
    _recordGroup->add(rowLabel);
    _rowId = new InputGroup();
    _rowId->size(140, _rowId->h());
    _rowId->input().setAllowedChars("0123456789");
    _rowId->input().callback(rowIdChanged, this);
    _rowId->input().when(FL_WHEN_CHANGED);
    dockHistoryChild(_rowId, WIDGET_ALIGN_LEFT, 2);
    _recordGroup->add(_rowId);
    _topBar->add(_recordGroup);

    _goStrip = new Navigator();
    dockHistoryChild(_goStrip, WIDGET_ALIGN_LEFT, 3);
    _goButton = historyButton(*_goStrip, "Перейти", kGoIcon, "Перейти к записи с указанным RowID", goClicked, this);
    _goButton->deactivate();
    _goStrip->arrangeButtons();
    _topBar->add(_goStrip);

    _viewSwitch = historyGroup(WIDGET_ALIGN_LEFT, 4, 410, kTopBarHeight, 4);
    _simpleView = new RadioButton("Упрощенное представление");
    _simpleView->size(200, _simpleView->h());
    _simpleView->value(1);
    _simpleView->callback(viewClicked, this);
    dockHistoryChild(_simpleView, WIDGET_ALIGN_LEFT, 1);
    _fullView = new RadioButton("Расширенное представление");
    _fullView->size(200, _fullView->h());
    _fullView->callback(viewClicked, this);
    dockHistoryChild(_fullView, WIDGET_ALIGN_LEFT, 2);
    _viewSwitch->add(_simpleView);
    _viewSwitch->add(_fullView);
    _topBar->add(_viewSwitch);

    _currentGroup = historyGroup(WIDGET_ALIGN_LEFT, 5, 200, kTopBarHeight, 4);
    _currentText = adt::LongString("Текущая запись");
    _currentLabel = historyLabel(_currentText.c_str(), 180);
    dockHistoryChild(_currentLabel, WIDGET_ALIGN_LEFT, 1);
    _currentGroup->add(_currentLabel);
    _topBar->add(_currentGroup);
    add(_topBar);

    // The value pane goes before the centre so that the centre fills what
    // the pane and its splitter leave.
    _valuePane = historyGroup(WIDGET_ALIGN_BOTTOM, 1, kWidth, kHeight, 0);
    auto* valueHeader = historyGroup(WIDGET_ALIGN_TOP, 1, 800, kValueHeaderHeight, 4);
    auto* valueLabel = historyLabel("История изменений значения поля:", 250);
    dockHistoryChild(valueLabel, WIDGET_ALIGN_LEFT, 1);
    valueHeader->add(valueLabel);
    _fieldChooser = new InputGroup();
    _fieldChooser->size(500, _rowId->h());
    _fieldChooser->setButtons(InputGroup::kArrow, 0);
    _fieldChooser->btn1().callback(chooserClicked, this);
    dockHistoryChild(_fieldChooser, WIDGET_ALIGN_CLIENT, 2);
    valueHeader->add(_fieldChooser);
    _valuePane->add(valueHeader);
    _valueGrid = new ValHistoryGrid(this);
    dockHistoryChild(_valueGrid, WIDGET_ALIGN_CLIENT, 2);
    _valuePane->add(_valueGrid);
    add(_valuePane);
    _valueSplitter = new Splitter(this);
    _valueSplitter->setTarget(_valuePane);
    dockHistoryChild(_valueSplitter, WIDGET_ALIGN_BOTTOM, 2);

    _centre = historyGroup(WIDGET_ALIGN_CLIENT, 3, kWidth, kCentreHeight, 0);
    _fieldsGrid = new ModFieldsGrid(this);
    _fieldsGrid->size(kFieldsGridWidth, _fieldsGrid->h());
    dockHistoryChild(_fieldsGrid, WIDGET_ALIGN_RIGHT, 1);
    _centre->add(_fieldsGrid);
    _fieldsSplitter = new Splitter(_centre);
    _fieldsSplitter->setTarget(_fieldsGrid);
    dockHistoryChild(_fieldsSplitter, WIDGET_ALIGN_RIGHT, 2);
    _recordGrid = new RecordHistoryGrid(this, true);
    dockHistoryChild(_recordGrid, WIDGET_ALIGN_CLIENT, 3);
    _centre->add(_recordGrid);
    add(_centre);

    // The pane takes what the top bar, the centre and the splitter leave.
    const int paneHeight = kHeight - nonClientHeight() - kTopBarHeight - kCentreHeight - _valueSplitter->h();
    _valuePane->size(_valuePane->w(), paneHeight > 0 ? paneHeight : 0);
}

void InlineHistory::setSubject(double tableId, double recordId, int32_t fieldId, int32_t sourceNumber,
                               dm::RecordsSource* dataModel, const adt::LongString& columnText) {
    _data.tableId = tableId;
    _data.recordId = recordId;
    _data.fieldId = fieldId;
    _data.currentFieldId = fieldId;
    _data.sourceNumber = sourceNumber;
    _data.dataModel = dataModel;
    _columnText = columnText;
    _data.users().clear();
    _data.fileMode = false;
    _data.extendedLevel = core::userUiSettings.extendedInterface == 1;
    _historyAllowed = core::userUiSettings.viewDataHistory || _data.extendedLevel;
    applyLevel();
}

void InlineHistory::applyLevel() {
    const bool extended = _data.extendedLevel;
    if (!extended) {
        // The limited grid has its own four columns.
        _centre->remove(_recordGrid);
        delete _recordGrid;
        _recordGrid = new RecordHistoryGrid(this, false);
        dockHistoryChild(_recordGrid, WIDGET_ALIGN_CLIENT, 3);
        _centre->add(_recordGrid);
    }
    for (Fl_Widget* w : {static_cast<Fl_Widget*>(_fileStrip), static_cast<Fl_Widget*>(_viewSwitch),
                         static_cast<Fl_Widget*>(_valuePane), static_cast<Fl_Widget*>(_fieldsGrid),
                         static_cast<Fl_Widget*>(_fieldsSplitter), static_cast<Fl_Widget*>(_valueSplitter)}) {
        if (extended)
            w->show();
        else
            w->hide();
    }
    if (extended) {
        _currentGroup->hide();
        setSimplifiedView(true);
    } else {
        _currentGroup->show();
    }
    relayout(FL_LAYOUT_ALL);
}

void InlineHistory::showIn(Fl_Group* parent) {
    Window::showIn(parent);
    _recordGrid->take_focus();
    redraw();
}

void InlineHistory::draw() {
    Window::draw();
    saveSettingsIfDue();
}

// Loading ---------------------------------------------------------------------------------------

void InlineHistory::loadStepLater(void* window) {
    static_cast<InlineHistory*>(window)->loadStep();
}

void InlineHistory::loadStep() {
    if (_data.fileMode) return;
    adt::SharedPtr<dm::TableDescriptor> table;
    const core::AsyncBool described = _data.tableDescriptor(_data.tableId, table);
    if (described == core::AsyncBool::Wait) {
        Fl::add_timeout(0, loadStepLater, this);
        return;
    }
    if (described == core::AsyncBool::False) {
        _loadFailed = true;
        endWaitTask();
        return;
    }
    const core::AsyncBool prepared = prepareFields();
    if (prepared == core::AsyncBool::Wait) {
        Fl::add_timeout(0, loadStepLater, this);
        return;
    }
    if (!_config.isLoaded()) {
        Fl::add_timeout(0, loadStepLater, this);
        return;
    }
    const core::AsyncBool loaded = _data.getRecordHistory();
    if (loaded == core::AsyncBool::Wait) {
        Fl::add_timeout(0, loadStepLater, this);
        return;
    }
    if (loaded == core::AsyncBool::False) {
        // The server said no or nothing: what is shown stays.
        _loadFailed = true;
        endWaitTask();
        return;
    }
    if (_data.fillGrids() == core::AsyncBool::Wait) Fl::add_timeout(0, loadStepLater, this);
}

core::AsyncBool InlineHistory::prepareFields() {
    if (!_fieldCaptions.isEmpty() || !_data.valHistories().isEmpty()) {
        if (_data.loadValHistories() == core::AsyncBool::Wait) return core::AsyncBool::Wait;
        if (!_fieldCaptions.isEmpty()) return core::AsyncBool::True;
    }
    adt::SharedPtr<dm::TableDescriptor> shared;
    if (_data.tableDescriptor(_data.tableId, shared) != core::AsyncBool::True) return core::AsyncBool::Wait;
    // Link fields show their values in the linked display field's format.
    dm::TableDescriptor table = *shared;
    for (dm::FieldDescription& f : table.fields) {
        if (f.type != dm::FieldLink || f.linkTableId == 0) continue;
        adt::SharedPtr<dm::TableDescriptor> linked;
        const core::AsyncBool found = _data.tableDescriptor(f.linkTableId, linked);
        if (found == core::AsyncBool::Wait) return core::AsyncBool::Wait;
        if (found == core::AsyncBool::False) {
            endWaitTask();
            continue;
        }
        for (const dm::FieldDescription& d : linked->fields)
            if (d.id == f.displayFieldId) f.format = d.format;
    }
    if (_data.valHistories().isEmpty()) _data.buildValHistories(table);
    if (_data.loadValHistories() == core::AsyncBool::Wait) return core::AsyncBool::Wait;
    int current = -1;
    for (uint32_t i = 0; i < _data.valHistories().count(); ++i)
        if (_data.valHistories()[i].desc->id == _data.fieldId) current = int(i);
    setFieldList(current);
    if (current >= 0) _data.setCurrent(current);
    if (_data.extendedLevel) {
        _currentText = adt::LongString("Текущее поле: ");
        if (current >= 0) _currentText += _data.valHistories()[uint32_t(current)].desc->caption;
    } else {
        _currentText = adt::LongString("Текущий столбец: ");
        _currentText += _columnText;
    }
    _currentLabel->label(_currentText.c_str());
    _currentLabel->redraw();
    return core::AsyncBool::True;
}

void InlineHistory::setFieldList(int current) {
    _fieldCaptions.clear();
    for (const ValHistory& h : _data.valHistories()) _fieldCaptions.add(h.desc->caption);
    _fieldIndex = current;
    // A new list for a new table: the drop-down is made again over it.
    _fieldPopup.reset();
    _fieldList = new TextInplaceListData(_fieldCaptions);
    _fieldList->_currentIndex = current;
    const char* text = current >= 0 ? _fieldCaptions[uint32_t(current)].c_str() : "";
    _fieldChooser->input().copyValue(text, int(std::strlen(text)));
    _fieldChooser->redraw();
}

void InlineHistory::beginLoadWait() {
    if (_wait || _loadFailed || _data.gridsReady()) return;
    _wait = &providedWaitTask();
    _wait->start(adt::LongString("Загрузка данных"), adt::LongString("Осуществляется загрузка данных с сервера"), true);
}

// HistoryView -----------------------------------------------------------------------------------

void InlineHistory::setRowIdText(const adt::LongString& text) {
    _rowId->input().copyValue(text.c_str(), int(text.Length()));
    _goButton->activate();
    _rowId->redraw();
}

void InlineHistory::setRecordRowCount(int rows) {
    _recordGrid->setRowCount(rows);
    _recordGrid->relayout(Grid::kLayoutRows);
    _recordGrid->redraw();
}

void InlineHistory::setValueRowCount(int rows) {
    _valueGrid->setRowCount(rows);
    _valueGrid->relayout(Grid::kLayoutRows);
    _valueGrid->redraw();
}

void InlineHistory::makeRecordRowCurrent(int row) {
    _recordGrid->setCurrentRow(row);
    _recordGrid->currentCellChanged();
}

void InlineHistory::showNewValueColumn(bool shown) {
    hideColumns(*_fieldsGrid, !shown, kHistoryNewValue, kHistoryNewValue);
}

void InlineHistory::endWaitTask() {
    WaitTask* wait = _wait;
    _wait = nullptr;
    if (wait) wait->end();
}

// Commands --------------------------------------------------------------------------------------

void InlineHistory::rowIdChanged(Fl_Widget*, void* window) {
    auto* w = static_cast<InlineHistory*>(window);
    const char* text = w->_rowId->input().value();
    if (text && *text)
        w->_goButton->activate();
    else
        w->_goButton->deactivate();
}

void InlineHistory::goClicked(Fl_Widget*, void* window) {
    static_cast<InlineHistory*>(window)->goToRecord();
}

void InlineHistory::goToRecord() {
    const char* text = _rowId->input().value();
    const size_t length = text ? std::strlen(text) : 0;
    double id = 0;
    bool parsed = length > 0 && length <= kRowIdDigits;
    for (size_t i = 0; parsed && i < length; ++i) parsed = text[i] >= '0' && text[i] <= '9';
    if (parsed) id = std::strtod(text, nullptr);
    if (!parsed || id == 0) {
        createMessageBox(adt::LongString(kHistoryCaption), kBadRowId, kErrorOkBox, true)->showDialog(nullptr, nullptr);
        return;
    }
    if (id == _data.recordId) return;
    _data.recordId = id;
    _recordGrid->setRowCount(0);
    _fieldsGrid->setRowCount(0);
    _valueGrid->setRowCount(0);
    _data.forgetRecord();
    Fl::remove_timeout(reloadStepLater, this);
    _reloadStage = 0;
    reloadStepLater(this);
}

void InlineHistory::reloadStepLater(void* window) {
    if (static_cast<InlineHistory*>(window)->reloadStep() == core::AsyncBool::Wait)
        Fl::add_timeout(0, reloadStepLater, window);
}

core::AsyncBool InlineHistory::reloadStep() {
    if (_reloadStage == 0) {
        const core::AsyncBool records = _data.getRecordHistory();
        if (records != core::AsyncBool::True) return records;
        _reloadStage = 1;
    }
    if (_reloadStage == 1) {
        // Once answered, the all-fields step is not run again: the grids'
        // filling asks for single fields with the same request state.
        if (_data.loadValHistories() == core::AsyncBool::Wait) return core::AsyncBool::Wait;
        _reloadStage = 2;
    }
    if (_data.fillGrids() == core::AsyncBool::Wait) return core::AsyncBool::Wait;
    _reloadStage = 0;
    const auto& entries = _data.records();
    _recordGrid->setRowCount(int(entries.count()));
    const ValHistory* shown = _data.current();
    _valueGrid->setRowCount(shown ? int(shown->entries.count()) : 0);
    _fieldsGrid->setRowCount(entries.isEmpty() ? 0 : int(entries[0].changedFields.count()));
    redraw();
    return core::AsyncBool::True;
}

void InlineHistory::viewClicked(Fl_Widget* button, void* window) {
    auto* w = static_cast<InlineHistory*>(window);
    w->setSimplifiedView(button == w->_simpleView);
}

void InlineHistory::setSimplifiedView(bool simplified) {
    _simpleView->value(simplified ? 1 : 0);
    _fullView->value(simplified ? 0 : 1);
    if (_data.extendedLevel) hideColumns(*_recordGrid, simplified, kHistoryForm, kHistoryReplicaId);
}

void InlineHistory::chooserClicked(Fl_Widget*, void* window) {
    static_cast<InlineHistory*>(window)->openFieldList();
}

void InlineHistory::openFieldList() {
    if (!_fieldList || _fieldCaptions.isEmpty()) return;
    if (!_fieldPopup) _fieldPopup.reset(new InplacePopupList(_fieldList, nullptr));
    _fieldList->_currentIndex = _fieldIndex;
    _fieldPopup->setAnchor(_fieldChooser->x(), _fieldChooser->y(), _fieldChooser->x() + _fieldChooser->w(),
                           _fieldChooser->y() + _fieldChooser->h());
    _fieldPopup->showModal(Window::MODAL_POPUP, this, fieldPicked);
}

int InlineHistory::fieldPicked(core::Callback* binding) {
    auto* w = binding->receiverAs<InlineHistory>();
    if (!w) return 0;
    const int picked = w->_fieldList ? int(w->_fieldList->_chosenIndex) : -1;
    if (int(binding->argument) == 1 && picked >= 0) w->fieldChosen(picked);
    w->_fieldChooser->input().take_focus();
    return 0;
}

void InlineHistory::fieldChosen(int index) {
    if (index < 0 || uint32_t(index) >= _data.valHistories().count()) return;
    _fieldIndex = index;
    const char* text = _fieldCaptions[uint32_t(index)].c_str();
    _fieldChooser->input().copyValue(text, int(std::strlen(text)));
    _fieldChooser->redraw();
    const ValHistory& h = _data.valHistories()[uint32_t(index)];
    if (!h.desc) return;
    _pendingField = h.desc->id;
    Fl::remove_timeout(fieldStepLater, this);
    fieldStepLater(this);
}

void InlineHistory::fieldStepLater(void* window) {
    auto* w = static_cast<InlineHistory*>(window);
    w->_data.currentFieldId = w->_pendingField;
    if (w->_data.selectField(w->_pendingField) == core::AsyncBool::Wait) {
        Fl::add_timeout(0, fieldStepLater, window);
        return;
    }
    w->_valueGrid->redraw();
}

void InlineHistory::showChangedField(int row) {
    const auto& records = _data.records();
    const int entry = _recordGrid->currentRow();
    if (entry < 0 || uint32_t(entry) >= records.count()) return;
    const RecordHistoryEntry& e = records[uint32_t(entry)];
    if (row < 0 || uint32_t(row) >= e.changedFields.count()) return;
    for (uint32_t i = 0; i < _fieldCaptions.count(); ++i) {
        if (_fieldCaptions[i] == e.changedFields[uint32_t(row)]) {
            fieldChosen(int(i));
            return;
        }
    }
}

// Opening ---------------------------------------------------------------------------------------

void executeInlineHistory(double tableId, double recordId, int32_t fieldId, int32_t sourceNumber,
                          dm::RecordsSource* dataModel, const adt::LongString& columnText) {
    InlineHistory::closeCurrent();
    auto* window = new InlineHistory(adt::LongString(kHistoryCaption));
    s_historyWindow = window;
    window->setSubject(tableId, recordId, fieldId, sourceNumber, dataModel, columnText);
    window->loadStep();
    if (!window->historyAllowed()) {
        InlineHistory::closeCurrent();
        return;
    }
    window->showModal(Window::MODAL_DIALOG, nullptr, nullptr);
    window->beginLoadWait();
}

void executeInlineHistoryFile(adt::MemoryBuffer& file) {
    InlineHistory::closeCurrent();
    auto* window = new InlineHistory(adt::LongString(kHistoryCaption));
    s_historyWindow = window;
    // The user's interface level, as for a record; the file names the rest.
    window->setSubject(0, 0, 0, 0, nullptr, adt::LongString());
    window->openChlFile(file);
    if (!window->historyAllowed()) {
        InlineHistory::closeCurrent();
        return;
    }
    window->showModal(Window::MODAL_DIALOG, nullptr, nullptr);
}

}  // namespace gui
