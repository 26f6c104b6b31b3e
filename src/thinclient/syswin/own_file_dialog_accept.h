// The checks the file dialog runs when the user confirms a choice: the
// name field and the listed folder become a chosen path, which is checked
// against the dialog kind and flags; notices and the overwrite question
// are waited for without blocking (a zero-delay timeout steps the checks
// again), and only a choice that passes them all ends the dialog. UI
// thread only.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "syswin/file_list.h"

namespace gui {
class ConfirmDialog;
}

namespace gui::FileDialog {

// Dialog flags.
enum DialogFlags : uint32_t {
    kFolderMustExist = 0x10,
    kFileMustExist = 0x20,
    kAskOverwrite = 0x40,
    kCreateFolderButton = 0x200,
};

// The notices and the question, as shown.
constexpr const char* kSeparatorNoticeText = "Имя файла не должно содержать следующих знаков: / \\";
constexpr const char* kFileNotFolderText = "Выбранный элемент является файлом, а не папкой.";
constexpr const char* kNoticeButtonText = "Закрыть";
constexpr const char* kOverwriteButtonText = "Переписать";
constexpr const char* kOverwriteCancelText = "Отмена";

// The path of the last confirmed choice, for the entry points' results
// and the next dialog's start; kept for the process, never stored.
adt::LongString& lastChosenPath();

// The name typed: bytes up to 32 trimmed at both ends (whole UTF-8
// characters stay), and runs of "/" made one.
adt::LongString normalizedChosenName(const adt::LongString& text);
// name with the filter's first usable pattern as its extension (a
// trailing "*" of the pattern dropped; "*" itself adds nothing).
adt::LongString withFilterExtension(const adt::LongString& name, const Filter& filter);

// What the checks need of the dialog window.
class AcceptanceHost {
public:
    virtual ~AcceptanceHost() = default;
    virtual int dialogKind() const = 0;
    virtual uint32_t dialogFlags() const = 0;
    virtual const adt::LongString& dialogCaption() const = 0;
    virtual adt::LongString nameText() = 0;
    // Empties the name field, firing its change callback.
    virtual void clearNameText() = 0;
    // The file list's current row's name when it is a file, else empty.
    virtual adt::LongString currentFileRowName() = 0;
    virtual const Filter& selectedFilter() = 0;
    virtual const adt::LongString& listedFolder() = 0;
    virtual adt::Array<FileItem>& listedFiles() = 0;
    virtual void setFolder(const adt::LongString& path, bool reload) = 0;
    // Ends the dialog's modal run with result 1.
    virtual void finishChoice() = 0;
};

// The acceptance steps of one dialog window.
class FileAcceptance {
public:
    enum Step : int {
        ReadChoice = 0,
        CheckFolder = 1,
        CheckFiles = 2,
        AskOverwrite = 3,
        PassOn = 4,
        Finish = 5,
        Stopped = 6,
    };

    explicit FileAcceptance(AcceptanceHost* host);
    ~FileAcceptance();
    FileAcceptance(const FileAcceptance&) = delete;
    FileAcceptance& operator=(const FileAcceptance&) = delete;

    // Starts over from reading the choice (OK, Enter, a file row opened).
    void start();
    // Runs steps until one waits or the run stops; while one waits a
    // zero-delay timeout steps again.
    void stepAcceptance();

    int step() const { return _acceptStep; }
    const adt::LongString& chosenPath() const { return _chosenPath; }
    const adt::LongString& chosenFolder() const { return _chosenFolder; }
    ConfirmDialog* pendingMessage() { return _pendingMessage.get(); }
    // The text of the last notice or question shown.
    const adt::LongString& messageText() const { return _messageText; }

private:
    static void acceptTimeout(void* self);
    void readChosenPath();
    void checkChosenFolder();
    void checkChosenFiles();
    void askOverwrite();
    bool enterChosenFolder();
    // The pending message has an answer: the step becomes next and the
    // message goes. False while it is unanswered.
    bool takeAnswer(int next, int* result = nullptr);
    void showNotice(const adt::LongString& text);
    void showOverwriteQuestion(const adt::LongString& text);

    AcceptanceHost* _host;
    int _acceptStep = Stopped;
    adt::UniquePtr<ConfirmDialog> _pendingMessage;
    adt::LongString _messageText;
    adt::LongString _chosenPath;
    bool _chosenExists = false;
    adt::LongString _chosenFolder;
    bool _chosenFolderExists = false;
};

}  // namespace gui::FileDialog
