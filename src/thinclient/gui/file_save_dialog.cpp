#include "gui/file_save_dialog.h"

#include "adt/adt_array.h"
#include "gui/file_dialog.h"

namespace gui {

core::SaveDialogResult FileSaveDialog::show(const core::SaveDialogRequest& request, adt::LongString& path,
                                            adt::LongString& error) {
    // The request's extension groups are already the dialogs' filter list;
    // its descriptions name the groups.
    adt::Array<const char*> tips;
    for (int i = 0; i < request.descriptionCount; ++i) tips.add(request.descriptions[i].c_str());
    const char* folder = request.startFolder.IsEmpty() ? nullptr : request.startFolder.c_str();
    const char* name = request.suggestedName.IsEmpty() ? nullptr : request.suggestedName.c_str();
    const char* filters = request.extensions.IsEmpty() ? nullptr : request.extensions.c_str();
    adt::LongString chosen;
    const nfdresult_t result = NFD_SaveDialog(filters, folder, name, tips.isEmpty() ? nullptr : tips.data(),
                                              int(tips.count()), chosen, nullptr, nullptr, 1);
    switch (result) {
        case NFD_OKAY:
            path = chosen;
            return core::SaveDialogOkay;
        case NFD_CANCEL:
            return core::SaveDialogCancel;
        default:
            error = NFD_GetError();
            if (error.IsEmpty()) error = kNoFileDialogText;
            return core::SaveDialogError;
    }
}

void installFileSaveDialog() {
    static FileSaveDialog dialog;
    core::setSaveDialog(&dialog);
}

}  // namespace gui
