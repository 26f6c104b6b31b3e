#include "syswin/own_file_dialog_accept.h"

#include <sys/stat.h>

#include <cstring>

#include "gui/fltk/Fl.h"
#include "syswin/confirm_dialogs.h"
#include "syswin/path_navigator.h"

namespace gui::FileDialog {

namespace {

// Button layouts of the messages: the first button alone, or the first
// two without a cancel button.
constexpr int kNoticeButtons = ConfirmDialogParams::kFirstOnly;
constexpr int kQuestionButtons = ConfirmDialogParams::kNoCancel;

bool pathExists(const adt::LongString& path) {
    struct stat st;
    return !path.IsEmpty() && ::stat(path.c_str(), &st) == 0;
}

adt::LongString quotedNotice(const char* before, const adt::LongString& subject, const char* after) {
    adt::StringBuffer text;
    text.Append(before).Append('"').Append(subject).Append('"').Append(after);
    return adt::LongString(text);
}

// The chosen path as the user sees it: "//" collapsed, "." and ".."
// resolved without asking the file system.
adt::LongString lexicalPath(const adt::LongString& path) {
    return path.IsEmpty() ? path : normalizeFolderPath(path, adt::LongString("/"));
}

}  // namespace

adt::LongString& lastChosenPath() {
    static adt::LongString path;
    return path;
}

adt::LongString normalizedChosenName(const adt::LongString& text) {
    const char* begin = text.c_str();
    const char* end = begin + std::strlen(begin);
    while (begin < end && uint8_t(*begin) <= 32) ++begin;
    while (end > begin && uint8_t(end[-1]) <= 32) --end;
    adt::StringBuffer out;
    for (const char* p = begin; p < end; ++p) {
        if (*p == '/' && out.Length() && out.c_str()[out.Length() - 1] == '/') continue;
        out.Append(*p);
    }
    return adt::LongString(out);
}

adt::LongString withFilterExtension(const adt::LongString& name, const Filter& filter) {
    if (filter.patterns.isEmpty()) return name;
    adt::LongString pattern = filter.patterns[0];
    if (pattern.Length() && pattern[pattern.Length() - 1] == '*')
        pattern = adt::LongString(pattern.c_str(), pattern.Length() - 1);
    adt::LongString out = name;
    out += pattern;
    return out;
}

FileAcceptance::FileAcceptance(AcceptanceHost* host) : _host(host) {}

FileAcceptance::~FileAcceptance() {
    Fl::remove_timeout(&FileAcceptance::acceptTimeout, this);
}

void FileAcceptance::start() {
    _acceptStep = ReadChoice;
    stepAcceptance();
}

void FileAcceptance::acceptTimeout(void* self) {
    static_cast<FileAcceptance*>(self)->stepAcceptance();
}

void FileAcceptance::stepAcceptance() {
    if (_acceptStep == Stopped) return;
    for (;;) {
        const int before = _acceptStep;
        switch (_acceptStep) {
            case ReadChoice:
                readChosenPath();
                break;
            case CheckFolder:
                checkChosenFolder();
                break;
            case CheckFiles:
                checkChosenFiles();
                break;
            case AskOverwrite:
                askOverwrite();
                break;
            case PassOn:
                _acceptStep = Finish;
                break;
            case Finish:
                _acceptStep = Stopped;
                lastChosenPath() = _chosenPath;
                _host->finishChoice();
                break;
            default:
                break;
        }
        if (_acceptStep == before || _acceptStep == Stopped) break;
    }
    if (_acceptStep != Stopped) Fl::add_timeout(0.0, &FileAcceptance::acceptTimeout, this);
}

bool FileAcceptance::takeAnswer(int next, int* result) {
    const int answer = _pendingMessage->result();
    if (!answer) return false;
    if (result) *result = answer;
    _pendingMessage.reset();
    _acceptStep = next;
    return true;
}

void FileAcceptance::showNotice(const adt::LongString& text) {
    ConfirmDialogParams p;
    p.caption = _host->dialogCaption();
    p.text = text;
    _messageText = text;
    p.firstText = kNoticeButtonText;
    p.icon = ALERT_WARNING;
    p.buttonSet = kNoticeButtons;
    _pendingMessage.reset();
    _pendingMessage.reset(new ConfirmDialog(p));
    _pendingMessage->setModal(true);
}

void FileAcceptance::showOverwriteQuestion(const adt::LongString& text) {
    ConfirmDialogParams p;
    p.caption = _host->dialogCaption();
    p.text = text;
    _messageText = text;
    p.firstText = kOverwriteButtonText;
    p.secondText = kOverwriteCancelText;
    p.hasSecondText = true;
    p.icon = ALERT_WARNING;
    p.buttonSet = kQuestionButtons;
    _pendingMessage.reset();
    _pendingMessage.reset(new ConfirmDialog(p));
    _pendingMessage->setModal(true);
}

bool FileAcceptance::enterChosenFolder() {
    if (!isFolder(_chosenPath)) return false;
    _host->clearNameText();
    _host->setFolder(_chosenPath, true);
    _acceptStep = Stopped;
    return true;
}

void FileAcceptance::readChosenPath() {
    if (_pendingMessage) {
        takeAnswer(Stopped);
        return;
    }
    _acceptStep = ReadChoice;
    adt::LongString text = _host->nameText();
    if (text.IsEmpty()) text = _host->currentFileRowName();
    const adt::LongString name = normalizedChosenName(text);
    if (name.IsEmpty()) {
        _acceptStep = Stopped;
        return;
    }
    const adt::LongString& folder = _host->listedFolder();
    const Filter& filter = _host->selectedFilter();
    const bool absolute = name[0] == '/';
    switch (_host->dialogKind()) {
        case OpenOneFile: {
            // A relative name is always taken in the listed folder, never
            // in the process's working folder.
            adt::LongString path = absolute ? lexicalPath(name) : adt::LongString();
            bool decided = false;
            if (absolute) {
                const adt::LongString withExt = withFilterExtension(path, filter);
                if (isFile(path)) {
                    _chosenPath = path;
                    decided = true;
                } else if (isFile(withExt)) {
                    _chosenPath = withExt;
                    decided = true;
                } else if (isFolder(path)) {
                    _chosenPath = path;
                    if (enterChosenFolder()) return;
                }
            }
            if (!decided) {
                path = lexicalPath(joinPath(folder, name));
                const adt::LongString withExt = withFilterExtension(path, filter);
                if (isFile(path)) {
                    _chosenPath = path;
                } else if (isFile(withExt)) {
                    _chosenPath = withExt;
                } else {
                    _chosenPath = path;
                    if (enterChosenFolder()) return;
                }
            }
            _chosenFolder = _chosenPath;
            break;
        }
        case OpenSeveralFiles:
            _chosenFolder = folder;
            _chosenFolderExists = pathExists(_chosenFolder);
            _chosenExists = false;
            _acceptStep = CheckFolder;
            return;
        case SaveFile: {
            const adt::LongString path = absolute ? lexicalPath(name) : lexicalPath(joinPath(folder, name));
            if (isFolder(path)) {
                _chosenPath = path;
                if (enterChosenFolder()) return;
            }
            if (std::strchr(name.c_str(), '/')) {
                showNotice(kSeparatorNoticeText);
                return;
            }
            _chosenFolder = folder;
            _chosenPath = lexicalPath(joinPath(folder, name));
            if (!filter.patterns.isEmpty() && !filter.matches(name))
                _chosenPath = withFilterExtension(_chosenPath, filter);
            if (enterChosenFolder()) return;
            break;
        }
        case ChooseFolder:
            _chosenPath = _chosenFolder = lexicalPath(absolute ? name : joinPath(folder, name));
            if (isFile(_chosenPath)) {
                showNotice(kFileNotFolderText);
                return;
            }
            _chosenExists = _chosenFolderExists = pathExists(_chosenPath);
            _acceptStep = CheckFolder;
            return;
        default:
            _acceptStep = Stopped;
            return;
    }
    _acceptStep = CheckFolder;
    _chosenFolderExists = pathExists(_chosenFolder);
    _chosenExists = pathExists(_chosenPath);
}

void FileAcceptance::checkChosenFolder() {
    if (_pendingMessage) {
        takeAnswer(Stopped);
        return;
    }
    const int kind = _host->dialogKind();
    if (_chosenFolderExists ||
        ((kind == SaveFile || kind == ChooseFolder) && !(_host->dialogFlags() & (kFolderMustExist | kFileMustExist)))) {
        _acceptStep = CheckFiles;
        return;
    }
    showNotice(quotedNotice("Путь ", _chosenFolder, " к файлу не существет или недоступен"));
}

void FileAcceptance::checkChosenFiles() {
    if (_pendingMessage) {
        takeAnswer(Stopped);
        return;
    }
    const int kind = _host->dialogKind();
    if (_chosenExists) {
        _acceptStep = kind == SaveFile && (_host->dialogFlags() & kAskOverwrite) ? AskOverwrite : PassOn;
        return;
    }
    if (kind == OpenSeveralFiles) {
        _chosenExists = true;
        int found = 0;
        int missingCount = 0;
        adt::StringBuffer missing;
        for (const FileItem& item : _host->listedFiles()) {
            if (item.kind != FileItem::File || !item.marked) continue;
            const adt::LongString path = joinPath(_chosenFolder, item.name);
            if (pathExists(path)) {
                ++found;
                _chosenPath = path;
            } else {
                if (missingCount++) missing.Append(", ");
                missing.Append('"').Append(item.name).Append('"');
            }
        }
        if (missingCount) {
            adt::StringBuffer text;
            if (missingCount == 1)
                text.Append("Файл ").Append(missing).Append(" не существует или не доступен");
            else
                text.Append("Файлы ").Append(missing).Append(" не существуют или не доступны");
            showNotice(adt::LongString(text));
            return;
        }
        _acceptStep = found ? Finish : Stopped;
        return;
    }
    if (kind == ChooseFolder) {
        _acceptStep = PassOn;
        return;
    }
    if (_host->dialogFlags() & kFileMustExist) {
        showNotice(quotedNotice("Файл ", _chosenPath, " не существует или не доступен"));
        return;
    }
    _acceptStep = PassOn;
}

void FileAcceptance::askOverwrite() {
    if (_pendingMessage) {
        int answer = 0;
        if (takeAnswer(Stopped, &answer) && answer == 1) _acceptStep = PassOn;
        return;
    }
    if (_host->dialogKind() == SaveFile && (_host->dialogFlags() & kAskOverwrite) && _chosenExists) {
        showOverwriteQuestion(quotedNotice("Файл ", _chosenPath, " уже существует"));
        return;
    }
    _acceptStep = PassOn;
}

}  // namespace gui::FileDialog
