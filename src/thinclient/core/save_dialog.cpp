#include "core/save_dialog.h"

namespace core {

namespace {

SaveDialog* g_saveDialog = nullptr;

}  // namespace

const char* const kNoSaveDialogText = "Окно выбора файла для сохранения недоступно";

void setSaveDialog(SaveDialog* dialog) {
    g_saveDialog = dialog;
}

SaveDialog* saveDialog() {
    return g_saveDialog;
}

SaveDialogResult showSaveDialog(const SaveDialogRequest& request, adt::LongString& path, adt::LongString& error) {
    if (!g_saveDialog) {
        error = kNoSaveDialogText;
        return SaveDialogError;
    }
    return g_saveDialog->show(request, path, error);
}

}  // namespace core
