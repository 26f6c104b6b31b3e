#include "gui/file_dialog.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "adt/adt_assert.h"
#include "adt/adt_log.h"

namespace gui {

const char* const kAllFilesTypeName = "Все файлы";
const char* const kAllFilesSpec = "*.*";
const char* const kNoFileDialogText = "Окно выбора файла недоступно";

namespace {

char g_nfdError[kNfdErrorBufferSize] = {};
OwnFileDialog* g_ownFileDialog = nullptr;
SystemFileChooser* g_systemFileChooser = nullptr;
int g_fileDialogSwitch = 0;
bool g_fileDialogSwitchSet = false;
bool g_testRun = false;
adt::LongString g_testFileFolder;
adt::LongString g_testFileName;

bool fileDialogTextEmpty(const char* text) { return !text || !*text; }

// Appends "*.ext" to a group's patterns, ";"-separated.
void appendExtensionToSpec(std::string& spec, const std::string& ext) {
    ADT_ASSERT_TEXT(kNfdSpecBufferSize - int(spec.size()) > int(ext.size()) + 3 + (spec.empty() ? 0 : 1),
                    "specBufLen > strlen(ext)+3");
    if (!spec.empty()) spec += ';';
    spec += "*.";
    spec += ext;
}

const char* fileDialogTitle(FileDialogState::Mode mode, const char* title) {
    switch (mode) {
    case FileDialogState::Mode::Open:
        return "Выбор файла";
    case FileDialogState::Mode::OpenMultiple:
        return "Выбор файлов";
    case FileDialogState::Mode::Save:
        return "Сохранение файла";
    case FileDialogState::Mode::Folder:
        return fileDialogTextEmpty(title) ? "Выбор папки" : title;
    }
    return "";
}

void checkTipCount(int tipCount) {
    ADT_ASSERT_TEXT(tipCount < NFD_TIPS_BUFFER && tipCount >= 0, "tipSize < NFD_TIPS_BUFFER && tipSize >= 0");
}

FileDialogState makeFileDialogState(FileDialogState::Mode mode, const char* filterList, const char* defaultPath,
                                    const char* defaultName, const char* const* tips, int tipCount, bool allFiles,
                                    const char* title = nullptr) {
    FileDialogState state;
    state.mode = mode;
    state.title = fileDialogTitle(mode, title);
    state.defaultFolder = defaultPath ? defaultPath : "";
    state.defaultName = defaultName ? defaultName : "";
    state.filterList = filterList ? filterList : "";
    state.types = fileDialogTypes(filterList, tips, tipCount, allFiles);
    for (int i = 0; tips && i < tipCount; ++i) state.tips.add(adt::LongString(tips[i] ? tips[i] : ""));
    state.allFiles = allFiles;
    return state;
}

// A bare file name (no "." in its last part) gets the default extension.
void addDefaultExtension(adt::LongString& path, const char* extension) {
    if (fileDialogTextEmpty(extension)) return;
    const std::string p(path.c_str(), size_t(path.Length()));
    const size_t slash = p.rfind('/');
    const std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    if (name.empty() || name.find('.') != std::string::npos) return;
    path = adt::LongString((p + "." + (extension[0] == '.' ? extension + 1 : extension)).c_str());
}

// The own dialog: 1 with the selection, 2 for any other modal result, 0
// only when no own dialog is installed.
nfdresult_t runOwnFileDialog(FileDialogState& state) {
    if (!g_ownFileDialog) {
        NFDi_StoreError(kNoFileDialogText);
        return NFD_ERROR;
    }
    const int modalResult = g_ownFileDialog->runModal(state);
    if (modalResult != 1 || !state.selected.count()) return NFD_CANCEL;
    return NFD_OKAY;
}

// The system chooser when one is installed and the switch asks for it,
// else the own dialog.
nfdresult_t runFileDialog(FileDialogState& state) {
    if (g_fileDialogSwitch == 0 && g_systemFileChooser) {
        const nfdresult_t result = g_systemFileChooser->choose(state);
        if (result == NFD_OKAY && state.selected.count()) return NFD_OKAY;
        if (result == NFD_CANCEL) return NFD_CANCEL;
        NFDi_StoreError(state.error.IsEmpty() || result == NFD_OKAY ? "File dialog box show failed."
                                                                   : state.error.c_str());
        return NFD_ERROR;
    }
    return runOwnFileDialog(state);
}

}  // namespace

adt::Array<FileDialogType> fileDialogTypes(const char* filterList, const char* const* tips, int tipCount,
                                           bool allFiles) {
    adt::Array<FileDialogType> types;
    if (fileDialogTextEmpty(filterList)) return types;
    int groupCount = 1;
    for (const char* p = filterList; *p && groupCount < NFD_TIPS_BUFFER; ++p)
        if (*p == ';') ++groupCount;
    ADT_ASSERT_TEXT(groupCount > 0, "filterCount");
    std::string ext, spec;
    int group = 0;
    for (const char* p = filterList;; ++p) {
        const char c = *p;
        if (c == ',' || c == ';' || c == 0) {
            appendExtensionToSpec(spec, ext);
            ext.clear();
            if (c != ',') {
                FileDialogType type;
                if (tips && group < tipCount && tips[group]) type.name = tips[group];
                type.spec = spec.c_str();
                types.add(std::move(type));
                spec.clear();
                if (++group >= groupCount) break;
            }
            if (c == 0) break;
        } else {
            ext += c;
        }
    }
    if (allFiles) {
        FileDialogType all;
        all.name = kAllFilesTypeName;
        all.spec = kAllFilesSpec;
        types.add(std::move(all));
    }
    return types;
}

void installOwnFileDialog(OwnFileDialog* dialog) { g_ownFileDialog = dialog; }
void installSystemFileChooser(SystemFileChooser* chooser) { g_systemFileChooser = chooser; }

void setFileDialogSwitch(int value) {
    if (g_fileDialogSwitchSet) return;
    g_fileDialogSwitch = value;
    g_fileDialogSwitchSet = true;
}
int fileDialogSwitch() { return g_fileDialogSwitch; }

void setTestRun(bool on) { g_testRun = on; }
bool testRun() { return g_testRun; }
void setTestFileFolder(adt::StringView folder) { g_testFileFolder = adt::LongString(folder); }

bool setTestFileName(adt::StringView name, adt::LongString* error) {
    if (!name.Length()) {
        if (error) *error = "The file path cannot be empty";
        return false;
    }
    g_testFileName = adt::LongString(name);
    return true;
}

bool testFilePath(adt::LongString& path) {
    if (g_testFileFolder.IsEmpty() || g_testFileName.IsEmpty()) return false;
    std::string name(g_testFileName.c_str(), size_t(g_testFileName.Length()));
    for (char& c : name)
        if (c == '\\') c = '/';
    // The name stays inside the test folder.
    if (name[0] == '/') return false;
    for (size_t start = 0; start <= name.size();) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    std::string full(g_testFileFolder.c_str(), size_t(g_testFileFolder.Length()));
    for (char& c : full)
        if (c == '\\') c = '/';
    if (full.back() != '/') full += '/';
    full += name;
    path = adt::LongString(full.c_str());
    return true;
}

void resetFileDialogsForTesting() {
    g_nfdError[0] = 0;
    g_ownFileDialog = nullptr;
    g_systemFileChooser = nullptr;
    g_fileDialogSwitch = 0;
    g_fileDialogSwitchSet = false;
    g_testRun = false;
    g_testFileFolder = adt::LongString();
    g_testFileName = adt::LongString();
}

}  // namespace gui

void NFDi_SafeStrncpy(char* dst, const char* src, size_t maxBytes) {
    ADT_ASSERT_TEXT(src, "src");
    const size_t len = std::min(std::strlen(src), maxBytes - 1);
    std::memcpy(dst, src, len);
    dst[len] = 0;
}

void NFDi_StoreError(const char* message) {
    NFDi_SafeStrncpy(gui::g_nfdError, message, sizeof gui::g_nfdError);
    if (std::strlen(message) >= sizeof gui::g_nfdError) adt::LogError(message);
}

const char* NFD_GetError() { return gui::g_nfdError; }

void NFDi_SplitFilterSpec(const char* text, adt::Array<adt::LongString>& out, bool splitAtComma) {
    if (!text) return;
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    const char* p = text;
    while (*p) {
        while (*p && (*p == ',' || *p == ':' || *p == ';' || blank(*p))) ++p;
        if (!*p) break;
        const char* start = p;
        while (*p && *p != ':' && *p != ';' && !(splitAtComma && *p == ',') && !blank(*p)) ++p;
        out.add(adt::LongString(start, int(p - start)));
    }
}

nfdresult_t NFD_OpenDialog(const char* filterList, const char* defaultPath, const char* defaultName,
                           const char* const* tips, int tipCount, adt::LongString& outPath, unsigned* outFileType,
                           int allFiles) {
    using gui::FileDialogState;
    gui::checkTipCount(tipCount);
    const bool own = gui::g_fileDialogSwitch != 0 || !gui::g_systemFileChooser;
    // The own dialog always offers all files; the system one as asked.
    FileDialogState state = gui::makeFileDialogState(FileDialogState::Mode::Open, filterList, defaultPath,
                                                     defaultName, tips, tipCount, own || allFiles);
    unsigned index = 0;
    if (!own) state.fileTypeIndex = &index;
    const nfdresult_t result = gui::runFileDialog(state);
    if (result != NFD_OKAY) return result;
    outPath = state.selected[0];
    if (!own && outFileType) *outFileType = index;
    return result;
}

nfdresult_t NFD_OpenDialogOrTestPath(const char* filterList, const char* defaultPath, const char* defaultName,
                                     const char* const* tips, int tipCount, adt::LongString& outPath,
                                     unsigned* outFileType, int allFiles) {
    if (!gui::testRun())
        return NFD_OpenDialog(filterList, defaultPath, defaultName, tips, tipCount, outPath, outFileType, allFiles);
    if (gui::g_testFileFolder.IsEmpty() || gui::g_testFileName.IsEmpty()) {
        adt::LogError("Test path is not specified");
        return NFD_ERROR;
    }
    adt::LongString path;
    struct stat st;
    // A refused name counts as a file that is not there.
    if (!gui::testFilePath(path) || ::stat(path.c_str(), &st) != 0) {
        adt::LogError("The file was not found");
        return NFD_ERROR;
    }
    outPath = path;
    return NFD_OKAY;
}

nfdresult_t NFD_OpenDialogMultiple(const char* filterList, const char* defaultPath, const char* defaultName,
                                   const char* const* tips, int tipCount, adt::Array<adt::LongString>& outPaths,
                                   int unused) {
    (void)unused;
    using gui::FileDialogState;
    gui::checkTipCount(tipCount);
    FileDialogState state = gui::makeFileDialogState(FileDialogState::Mode::OpenMultiple, filterList, defaultPath,
                                                     defaultName, tips, tipCount, true);
    const nfdresult_t result = gui::runFileDialog(state);
    if (result == NFD_OKAY) outPaths = std::move(state.selected);
    return result;
}

nfdresult_t NFD_SaveDialog(const char* filterList, const char* defaultPath, const char* defaultName,
                           const char* const* tips, int tipCount, adt::LongString& outPath, unsigned* fileType,
                           const char* defaultExtension, int allFiles) {
    using gui::FileDialogState;
    // The save dialog uses the first 127 tips.
    tipCount = std::clamp(tipCount, 0, NFD_TIPS_BUFFER - 1);
    const bool own = gui::g_fileDialogSwitch != 0 || !gui::g_systemFileChooser;
    FileDialogState state = gui::makeFileDialogState(FileDialogState::Mode::Save, filterList, defaultPath,
                                                     defaultName, tips, tipCount, allFiles != 0);
    state.defaultExtension = defaultExtension ? defaultExtension : "";
    state.fileTypeIndex = fileType;
    const nfdresult_t result = gui::runFileDialog(state);
    if (result != NFD_OKAY) return result;
    outPath = state.selected[0];
    if (!own) gui::addDefaultExtension(outPath, defaultExtension);
    return result;
}

nfdresult_t NFD_SelectFolderDialog(const char* defaultPath, const char* title, adt::LongString& outPath) {
    using gui::FileDialogState;
    FileDialogState state = gui::makeFileDialogState(FileDialogState::Mode::Folder, nullptr, defaultPath, nullptr,
                                                     nullptr, 0, false, title);
    const nfdresult_t result = gui::runFileDialog(state);
    if (result == NFD_OKAY) outPath = state.selected[0];
    return result;
}
