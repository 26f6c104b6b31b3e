// The history window's change-history files: "Сохранить в файл" runs the
// export steps, "Загрузить из файла" opens a file and shows it instead of
// asking the server; the metadata tree opens dropped files the same way.
#include "adt/adt_log.h"
#include "core/client_version.h"
#include "gui/fltk/Fl.h"
#include "gui/file_dialog.h"
#include "gui/input_field.h"
#include "gui/input_group.h"
#include "gui/navigator.h"
#include "syswin/chl_file.h"
#include "syswin/confirm_dialogs.h"
#include "syswin/history_window.h"

namespace gui {

namespace {

ChlOriginProvider s_chlOriginProvider = nullptr;

constexpr const char kChlDialogExtension[] = "chl";
// Message box flags: an OK button with the warning icon.
constexpr uint32_t kWarningOkBox = 0x30;

void showChlWarning(const char* text) {
    createMessageBox(adt::LongString("Аудит записи"), text, kWarningOkBox, true)->showDialog(nullptr, nullptr);
}

}  // namespace

void setChlOriginProvider(ChlOriginProvider provider) {
    s_chlOriginProvider = provider;
}

ChlOriginProvider chlOriginProvider() {
    return s_chlOriginProvider;
}

ChlOrigin InlineHistory::origin() {
    ChlOrigin o = s_chlOriginProvider ? s_chlOriginProvider() : ChlOrigin();
    o.clientVersion = adt::LongString();
    adt::AppendVersionText(o.clientVersion, core::programClientVersion());
    return o;
}

bool InlineHistory::askSavePath(const adt::LongString& proposed, adt::LongString& chosen) {
    unsigned fileType = 0;
    return NFD_SaveDialog(kChlFilter, nullptr, proposed.c_str(), nullptr, 0, chosen, &fileType, kChlDialogExtension,
                          0) == NFD_OKAY;
}

WaitTask& InlineHistory::waitTask() {
    // The export keeps its own reference and ends the task itself.
    return providedWaitTask();
}

void InlineHistory::saveClicked(Fl_Widget*, void* window) {
    exportStepLater(window);
}

void InlineHistory::exportStepLater(void* window) {
    auto* w = static_cast<InlineHistory*>(window);
    if (w->_data.exportStep(*w, adt::DateTime::Now()) == core::AsyncBool::Wait)
        Fl::add_timeout(0, exportStepLater, window);
}

void InlineHistory::loadClicked(Fl_Widget*, void* window) {
    auto* w = static_cast<InlineHistory*>(window);
    adt::LongString path;
    unsigned fileType = 0;
    const nfdresult_t result =
        NFD_OpenDialogOrTestPath(kChlFilter, nullptr, nullptr, nullptr, 0, path, &fileType, 0);
    if (result == NFD_CANCEL) return;
    if (result != NFD_OKAY) {
        const char* error = NFD_GetError();
        adt::WriteLog(adt::LogErrorLevel, error ? error : "");
        throw adt::Exception(error ? error : "");
    }
    adt::MemoryBuffer file;
    if (!readChlFile(path, file)) return;
    w->openChlFile(file);
}

void InlineHistory::openChlFile(adt::MemoryBuffer& file) {
    if (file.IsEmpty()) return;
    if (!_data.openChlBuffer(file)) {
        showChlWarning(kChlNotSupported);
        return;
    }
    enterFileMode();
    Fl::remove_timeout(loadStepLater, this);
    Fl::remove_timeout(reloadStepLater, this);
    Fl::remove_timeout(fileStepLater, this);
    fileStepLater(this);
}

void InlineHistory::enterFileMode() {
    _rowId->input().type(_rowId->input().type() | Input::TypeReadOnly);
    _goButton->deactivate();
    _loadButton->deactivate();
    _saveButton->deactivate();
    _historyAllowed = true;
    _fieldCaptions.clear();
    _fieldIndex = -1;
}

void InlineHistory::fileStepLater(void* window) {
    auto* w = static_cast<InlineHistory*>(window);
    if (w->fileLoadStep() == core::AsyncBool::Wait) Fl::add_timeout(0, fileStepLater, window);
}

core::AsyncBool InlineHistory::fileLoadStep() {
    if (!_config.isLoaded()) return core::AsyncBool::Wait;
    const core::AsyncBool loaded = _data.loadFileStep();
    if (loaded == core::AsyncBool::Wait) return loaded;
    if (loaded == core::AsyncBool::False) {
        showChlWarning(kChlWrongDatabase);
        return loaded;
    }
    // The file's record, as after a record history read from the server.
    adt::StringBuffer rowId;
    rowId.Append(_data.recordId);
    _rowId->input().copyValue(rowId.c_str(), rowId.Length());
    int current = -1;
    for (uint32_t i = 0; i < _data.valHistories().count(); ++i)
        if (_data.valHistories()[i].desc->id == _data.currentFieldId) current = int(i);
    setFieldList(current);
    _currentText = adt::LongString("Текущее поле: ");
    if (current >= 0) _currentText += _data.valHistories()[uint32_t(current)].desc->caption;
    _currentLabel->label(_currentText.c_str());
    redraw();
    return loaded;
}

}  // namespace gui
