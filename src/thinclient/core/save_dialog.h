// The native save dialog as the core asks for it. The dialog is a window of
// the widget library, which lives above the core: the library installs its
// dialog at start-up, and without one every request answers with an error.
//
// UI thread only.
#pragma once

#include "adt/adt_strings.h"

namespace core {

// What a save dialog answers.
enum SaveDialogResult : int {
    SaveDialogError = 0,
    SaveDialogOkay = 1,
    SaveDialogCancel = 2,
};

// Most descriptions a dialog takes.
constexpr int kMaxSaveDialogDescriptions = 128;

struct SaveDialogRequest {
    // The folder to start in; empty for the dialog's own choice.
    adt::LongString startFolder;
    // Extension groups separated by ";", the extensions of a group by ",".
    adt::LongString extensions;
    adt::LongString suggestedName;
    // One per extension group ("Текстовый документ *.txt").
    const adt::LongString* descriptions = nullptr;
    int descriptionCount = 0;
};

class SaveDialog {
public:
    virtual ~SaveDialog() = default;
    // SaveDialogOkay fills path (UTF-8), SaveDialogError fills error.
    virtual SaveDialogResult show(const SaveDialogRequest& request, adt::LongString& path,
                                  adt::LongString& error) = 0;
};

// Installs the dialog (null removes it); the caller keeps it alive.
void setSaveDialog(SaveDialog* dialog);
SaveDialog* saveDialog();

// Shows the installed dialog; without one the answer is SaveDialogError
// with kNoSaveDialogText.
SaveDialogResult showSaveDialog(const SaveDialogRequest& request, adt::LongString& path, adt::LongString& error);

extern const char* const kNoSaveDialogText;

}  // namespace core
