// The program's file choice: five entry points that show the system file
// chooser, the program's own file dialog window or, in a test run, hand
// back a configured test file. Results: 0 error (NFD_GetError tells why),
// 1 chosen, 2 cancelled. Paths are UTF-8.
//
// On this platform the system chooser is whatever the shell installs
// (installSystemFileChooser); without one every call goes to the program's
// own dialog, itself installed by the window that implements it. Without
// either, calls answer 0 with kNoFileDialogText.
//
// UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"

typedef int nfdresult_t;
enum : nfdresult_t { NFD_ERROR = 0, NFD_OKAY = 1, NFD_CANCEL = 2 };

// Tips past this count are not used.
constexpr int NFD_TIPS_BUFFER = 128;
// The last-error text keeps this many bytes with its terminator.
constexpr int kNfdErrorBufferSize = 1024;
// One filter group's pattern text holds at most this many bytes.
constexpr int kNfdSpecBufferSize = 1024;

nfdresult_t NFD_OpenDialog(const char* filterList, const char* defaultPath, const char* defaultName,
                           const char* const* tips, int tipCount, adt::LongString& outPath,
                           unsigned* outFileType, int allFiles);
// NFD_OpenDialog, or the test file in a test run.
nfdresult_t NFD_OpenDialogOrTestPath(const char* filterList, const char* defaultPath, const char* defaultName,
                                     const char* const* tips, int tipCount, adt::LongString& outPath,
                                     unsigned* outFileType, int allFiles);
nfdresult_t NFD_OpenDialogMultiple(const char* filterList, const char* defaultPath, const char* defaultName,
                                   const char* const* tips, int tipCount, adt::Array<adt::LongString>& outPaths,
                                   int unused);
// fileType is in and out: a non-zero value preselects that group (1-based).
nfdresult_t NFD_SaveDialog(const char* filterList, const char* defaultPath, const char* defaultName,
                           const char* const* tips, int tipCount, adt::LongString& outPath, unsigned* fileType,
                           const char* defaultExtension, int allFiles);
nfdresult_t NFD_SelectFolderDialog(const char* defaultPath, const char* title, adt::LongString& outPath);
const char* NFD_GetError();

// Stores the last-error text; one of 1,024 bytes or more is cut to 1,023
// and also logged.
void NFDi_StoreError(const char* message);
// Copies at most maxBytes - 1 bytes and terminates.
void NFDi_SafeStrncpy(char* dst, const char* src, size_t maxBytes);
// Splits a filter text at ",", ":", ";" and blanks (at "," only with
// splitAtComma) and appends the tokens to out.
void NFDi_SplitFilterSpec(const char* text, adt::Array<adt::LongString>& out, bool splitAtComma);

namespace gui {

// One file type a dialog offers: its name and patterns ("*.png;*.jpg").
struct FileDialogType {
    adt::LongString name;
    adt::LongString spec;
};

// The "all files" entry.
extern const char* const kAllFilesTypeName;  // "Все файлы"
extern const char* const kAllFilesSpec;      // "*.*"
extern const char* const kNoFileDialogText;

// The file types of a filter list ("png,jpg;pdf"): one per ";" group (at
// most 128), named by the tips, plus the all-files entry when asked. An
// empty list gives none at all.
adt::Array<FileDialogType> fileDialogTypes(const char* filterList, const char* const* tips, int tipCount,
                                           bool allFiles);

// What a file dialog is asked and what it answers.
struct FileDialogState {
    enum class Mode { Open, OpenMultiple, Save, Folder };

    Mode mode = Mode::Open;
    adt::LongString title;
    adt::LongString defaultFolder;
    adt::LongString defaultName;
    adt::LongString defaultExtension;  // save: added to a name without one
    adt::LongString filterList;
    adt::Array<FileDialogType> types;
    // The caller's captions of the filter groups as given (the own dialog
    // reads the list with them its own way), and whether an "all files"
    // entry follows the groups.
    adt::Array<adt::LongString> tips;
    bool allFiles = false;
    // Save only: the 1-based chosen type, in and out; may be null.
    unsigned* fileTypeIndex = nullptr;
    // Filled by the dialog: one path, or one per chosen file.
    adt::Array<adt::LongString> selected;
    // A system chooser's failure text.
    adt::LongString error;
};

// The program's own file dialog window.
class OwnFileDialog {
public:
    virtual ~OwnFileDialog() = default;
    // Shows the dialog modally and runs the main loop until it closes;
    // the window's modal result (1 chosen, with state.selected filled).
    virtual int runModal(FileDialogState& state) = 0;
};

// A system file chooser.
class SystemFileChooser {
public:
    virtual ~SystemFileChooser() = default;
    // 1 with state.selected (and the type index) filled, 2 cancelled, 0
    // with state.error.
    virtual nfdresult_t choose(FileDialogState& state) = 0;
};

// The system chooser of this platform: zenity, started without a shell
// with an argument vector built from the dialog's mode, title, start path
// and file types, so no text of the caller can change the command. Exit 0
// gives 1 with the absolute paths it printed, exit 1 gives 2, anything else
// (a failed start included) 0 with the reason in state.error. While it
// runs, the loop step (when set) is called about every 20 ms: the shell
// steps its main loop there with program input blocked.
class ZenityFileChooser : public SystemFileChooser {
public:
    using LoopStep = void (*)(void* data);
    // Most bytes of output taken from the chooser (a long multiple choice).
    static constexpr size_t kMaxOutputBytes = 1 << 20;
    static constexpr const char* kProgram = "zenity";

    explicit ZenityFileChooser(const char* program = kProgram) : _program(program) {}

    nfdresult_t choose(FileDialogState& state) override;
    void setLoopStep(LoopStep step, void* data) {
        _step = step;
        _stepData = data;
    }
    const adt::LongString& program() const { return _program; }

private:
    adt::LongString _program;
    LoopStep _step = nullptr;
    void* _stepData = nullptr;
};

// The chooser's argument vector, argv[0] included.
adt::Array<adt::LongString> zenityArguments(const FileDialogState& state, const char* program);
// Reads what the chooser printed on success: one absolute path, or with
// multiple one per line. False, with error set, for anything else (no
// path, a relative path, a NUL byte).
bool readZenityOutput(const char* data, size_t length, FileDialogState::Mode mode,
                      adt::Array<adt::LongString>& paths, adt::LongString& error);
// The 1-based index of the first type one of whose patterns matches the
// path's file name; 0 when none does.
unsigned fileTypeIndexOf(const adt::Array<FileDialogType>& types, const char* path);
// The program is found on PATH (or is a path to an executable file).
bool programOnPath(const char* program);
// The shell's start-up: installs a process-wide zenity chooser when zenity
// is on PATH (true), else leaves the system chooser unset (false).
bool installZenityChooserWhenPresent();

// Install (null removes); the caller keeps the object alive.
void installOwnFileDialog(OwnFileDialog* dialog);
void installSystemFileChooser(SystemFileChooser* chooser);

// The own-dialog switch from the command line: "nfd.os" gives 0 (system
// chooser), "nfd.ex" 1 (own dialog); only the first option given counts.
void setFileDialogSwitch(int value);
int fileDialogSwitch();

// Test-run settings. The flag comes from the command line's "run-test"
// only (never from a script: a script could read local files with it);
// the folder from "test-file-dir="; the name from test scripts.
void setTestRun(bool on);
bool testRun();
void setTestFileFolder(adt::StringView folder);
// False with the error text when the name is empty.
bool setTestFileName(adt::StringView name, adt::LongString* error = nullptr);

// The test file's path: folder + "/" + name with "\" read as "/"; false
// for a missing folder or name, an absolute name or one with a ".." part.
bool testFilePath(adt::LongString& path);

// Puts every setting above back to its start value (tests).
void resetFileDialogsForTesting();

}  // namespace gui
