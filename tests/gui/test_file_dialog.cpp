// File choice entry points: file types from filter lists, the filter
// splitter, the last-error text, which dialog answers (system chooser,
// own dialog, none), what each is asked, and the test file of test runs.
#include <catch2/catch.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "gui/file_dialog.h"
#include "log_capture.h"
#include "sandbox_util.h"

namespace {

// Every file-dialog setting back to its start value around a test.
struct FileDialogScope {
    FileDialogScope() { gui::resetFileDialogsForTesting(); }
    ~FileDialogScope() { gui::resetFileDialogsForTesting(); }
};

// The own dialog as tests configure it: a modal result and a selection.
class PresetOwnDialog : public gui::OwnFileDialog {
public:
    int runModal(gui::FileDialogState& state) override {
        ++runs;
        title = state.title.c_str();
        mode = state.mode;
        typeCount = state.types.count();
        indexPointer = state.fileTypeIndex;
        if (modalResult == 1)
            for (const std::string& p : paths) state.selected.add(adt::LongString(p.c_str()));
        return modalResult;
    }
    int modalResult = 1;
    std::vector<std::string> paths{"/home/user/отчёт.pdf"};
    int runs = 0;
    std::string title;
    gui::FileDialogState::Mode mode = gui::FileDialogState::Mode::Open;
    int typeCount = -1;
    unsigned* indexPointer = nullptr;
};

// A system chooser answering as told.
class PresetChooser : public gui::SystemFileChooser {
public:
    nfdresult_t choose(gui::FileDialogState& state) override {
        ++runs;
        typeCount = state.types.count();
        if (result == NFD_OKAY) {
            state.selected.add(adt::LongString(path.c_str()));
            if (state.fileTypeIndex) *state.fileTypeIndex = chosenType;
        }
        if (result == NFD_ERROR) state.error = error.c_str();
        return result;
    }
    nfdresult_t result = NFD_OKAY;
    std::string path = "/tmp/report";
    std::string error;
    unsigned chosenType = 2;
    int runs = 0;
    int typeCount = -1;
};

std::string typesText(const adt::Array<gui::FileDialogType>& types) {
    std::string s;
    for (const gui::FileDialogType& t : types) s += std::string("[") + t.name.c_str() + "|" + t.spec.c_str() + "]";
    return s;
}

}  // namespace

TEST_CASE("Filter lists become named file types", "[file-dialog]") {
    const char* tips[] = {"Рисунки", "Документы PDF"};
    struct Case {
        const char* filters;
        int tipCount;
        bool allFiles;
        const char* types;
    };
    const Case cases[] = {
        {"png,jpg;pdf", 2, true, "[Рисунки|*.png;*.jpg][Документы PDF|*.pdf][Все файлы|*.*]"},
        {"png,jpg;pdf", 2, false, "[Рисунки|*.png;*.jpg][Документы PDF|*.pdf]"},
        {"png;", 2, false, "[Рисунки|*.png][Документы PDF|*.]"},
        {"png;pdf;txt", 1, false, "[Рисунки|*.png][|*.pdf][|*.txt]"},
        {"png, jpg", 0, false, "[|*.png;*. jpg]"},
        {",", 0, false, "[|*.;*.]"},
        {"", 2, true, ""},
        {nullptr, 2, true, ""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.filters ? c.filters : "(null)", c.tipCount, c.allFiles);
        CHECK(typesText(gui::fileDialogTypes(c.filters, tips, c.tipCount, c.allFiles)) == c.types);
    }
    // At most 128 groups are read.
    std::string many;
    for (int i = 0; i < 200; ++i) many += "x;";
    CHECK(gui::fileDialogTypes(many.c_str(), nullptr, 0, false).count() == 128);
}

TEST_CASE("Filter texts split into tokens", "[file-dialog]") {
    struct Case {
        const char* text;
        bool atComma;
        std::vector<std::string> tokens;
    };
    const std::vector<Case> cases = {
        {"*.png;*.jpg", false, {"*.png", "*.jpg"}},
        {"*.png,*.jpg", false, {"*.png,*.jpg"}},
        {"*.png,*.jpg", true, {"*.png", "*.jpg"}},
        {" ;;Рисунки: *.png \t*.bmp ", false, {"Рисунки", "*.png", "*.bmp"}},
        {",,,", true, {}},
        {"", true, {}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.text, c.atComma);
        adt::Array<adt::LongString> out;
        NFDi_SplitFilterSpec(c.text, out, c.atComma);
        std::vector<std::string> got;
        for (const adt::LongString& s : out) got.emplace_back(s.c_str());
        CHECK(got == c.tokens);
    }
    adt::Array<adt::LongString> none;
    NFDi_SplitFilterSpec(nullptr, none, true);
    CHECK(none.count() == 0);
}

TEST_CASE("The last-error text keeps 1,023 bytes and logs longer messages", "[file-dialog]") {
    FileDialogScope scope;
    LogCapture log;
    NFDi_StoreError("short");
    CHECK(std::string(NFD_GetError()) == "short");
    CHECK(log.lines().empty());
    const std::string longText(2000, 'x');
    NFDi_StoreError(longText.c_str());
    CHECK(std::string(NFD_GetError()) == longText.substr(0, 1023));
    CHECK(log.count(longText) == 1);
    // A later success leaves the text alone.
    PresetOwnDialog own;
    gui::installOwnFileDialog(&own);
    adt::LongString path;
    REQUIRE(NFD_OpenDialog("pdf", nullptr, nullptr, nullptr, 0, path, nullptr, 0) == NFD_OKAY);
    CHECK(std::string(NFD_GetError()) == longText.substr(0, 1023));
}

TEST_CASE("The own dialog: titles, results and what it is handed", "[file-dialog]") {
    FileDialogScope scope;
    PresetOwnDialog own;
    adt::LongString path("unchanged");
    SECTION("without an own dialog every call fails with a clear error") {
        CHECK(NFD_OpenDialog("pdf", nullptr, nullptr, nullptr, 0, path, nullptr, 1) == NFD_ERROR);
        CHECK(std::string(NFD_GetError()) == gui::kNoFileDialogText);
        CHECK(std::string(path.c_str()) == "unchanged");
    }
    gui::installOwnFileDialog(&own);
    SECTION("titles by mode") {
        using Mode = gui::FileDialogState::Mode;
        adt::Array<adt::LongString> paths;
        unsigned index = 0;
        CHECK(NFD_OpenDialog("pdf", nullptr, nullptr, nullptr, 0, path, &index, 0) == NFD_OKAY);
        CHECK((own.title == "Выбор файла" && own.mode == Mode::Open));
        CHECK(own.typeCount == 2);  // the own open dialog always offers all files
        CHECK(own.indexPointer == nullptr);
        CHECK(index == 0);
        CHECK(NFD_OpenDialogMultiple("pdf", nullptr, nullptr, nullptr, 0, paths, 0) == NFD_OKAY);
        CHECK((own.title == "Выбор файлов" && own.mode == Mode::OpenMultiple));
        CHECK(NFD_SaveDialog("pdf", nullptr, nullptr, nullptr, 0, path, &index, "pdf", 0) == NFD_OKAY);
        CHECK((own.title == "Сохранение файла" && own.mode == Mode::Save));
        CHECK(own.typeCount == 1);  // save adds all files only when asked
        CHECK(own.indexPointer == &index);
        CHECK(NFD_SelectFolderDialog(nullptr, nullptr, path) == NFD_OKAY);
        CHECK((own.title == "Выбор папки" && own.mode == Mode::Folder));
        CHECK(NFD_SelectFolderDialog(nullptr, "Куда сохранить", path) == NFD_OKAY);
        CHECK(own.title == "Куда сохранить");
    }
    SECTION("chosen paths come back") {
        own.paths = {"/a/один.txt", "/b/два.txt"};
        adt::Array<adt::LongString> paths;
        paths.add(adt::LongString("old"));
        REQUIRE(NFD_OpenDialogMultiple(nullptr, nullptr, nullptr, nullptr, 0, paths, 0) == NFD_OKAY);
        REQUIRE(paths.count() == 2);
        CHECK(std::string(paths[1].c_str()) == "/b/два.txt");
        REQUIRE(NFD_OpenDialog(nullptr, nullptr, nullptr, nullptr, 0, path, nullptr, 0) == NFD_OKAY);
        CHECK(std::string(path.c_str()) == "/a/один.txt");
    }
    SECTION("any other modal result is a cancel that keeps the out path") {
        for (int modal : {0, 2, 5}) {
            own.modalResult = modal;
            CHECK(NFD_OpenDialog("pdf", nullptr, nullptr, nullptr, 0, path, nullptr, 0) == NFD_CANCEL);
            CHECK(std::string(path.c_str()) == "unchanged");
        }
    }
}

TEST_CASE("Which dialog answers: the switch's first setting wins", "[file-dialog]") {
    FileDialogScope scope;
    PresetOwnDialog own;
    PresetChooser chooser;
    gui::installOwnFileDialog(&own);
    struct Case {
        std::vector<int> switches;
        bool chooserInstalled;
        bool systemUsed;
    };
    const std::vector<Case> cases = {
        {{}, true, true},       {{0}, true, true},  {{1, 0}, true, false},
        {{0, 1}, true, true},   {{}, false, false}, {{1}, true, false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.switches, c.chooserInstalled);
        gui::resetFileDialogsForTesting();
        gui::installOwnFileDialog(&own);
        gui::installSystemFileChooser(c.chooserInstalled ? &chooser : nullptr);
        for (int s : c.switches) gui::setFileDialogSwitch(s);
        own.runs = chooser.runs = 0;
        adt::LongString path;
        CHECK(NFD_SelectFolderDialog(nullptr, nullptr, path) == NFD_OKAY);
        CHECK(chooser.runs == (c.systemUsed ? 1 : 0));
        CHECK(own.runs == (c.systemUsed ? 0 : 1));
    }
}

TEST_CASE("The system chooser's answers", "[file-dialog]") {
    FileDialogScope scope;
    PresetChooser chooser;
    gui::installSystemFileChooser(&chooser);
    adt::LongString path("unchanged");
    unsigned index = 0;
    SECTION("open: the path and the chosen type; all files only when asked") {
        REQUIRE(NFD_OpenDialog("png;pdf", nullptr, nullptr, nullptr, 0, path, &index, 0) == NFD_OKAY);
        CHECK(std::string(path.c_str()) == "/tmp/report");
        CHECK(index == 2);
        CHECK(chooser.typeCount == 2);
        adt::Array<adt::LongString> paths;
        REQUIRE(NFD_OpenDialogMultiple("png;pdf", nullptr, nullptr, nullptr, 0, paths, 0) == NFD_OKAY);
        CHECK(chooser.typeCount == 3);
    }
    SECTION("save adds the default extension to a bare name only") {
        struct Case {
            const char* chosen;
            const char* ext;
            const char* saved;
        };
        const Case cases[] = {
            {"/tmp/report", "pdf", "/tmp/report.pdf"},  {"/tmp/report", ".pdf", "/tmp/report.pdf"},
            {"/tmp/report.txt", "pdf", "/tmp/report.txt"}, {"/tmp.d/report", "pdf", "/tmp.d/report.pdf"},
            {"/tmp/report", "", "/tmp/report"},
        };
        for (const Case& c : cases) {
            CAPTURE(c.chosen, c.ext);
            chooser.path = c.chosen;
            REQUIRE(NFD_SaveDialog("pdf", nullptr, "report", nullptr, 0, path, &index, c.ext, 1) == NFD_OKAY);
            CHECK(std::string(path.c_str()) == c.saved);
        }
    }
    SECTION("cancel keeps the out path; a failure fills the error") {
        chooser.result = NFD_CANCEL;
        CHECK(NFD_OpenDialog("pdf", nullptr, nullptr, nullptr, 0, path, &index, 1) == NFD_CANCEL);
        CHECK(std::string(path.c_str()) == "unchanged");
        chooser.result = NFD_ERROR;
        chooser.error = "";
        CHECK(NFD_OpenDialog("pdf", nullptr, nullptr, nullptr, 0, path, &index, 1) == NFD_ERROR);
        CHECK(std::string(NFD_GetError()) == "File dialog box show failed.");
        chooser.error = "Could not get file path for selected.";
        CHECK(NFD_OpenDialog("pdf", nullptr, nullptr, nullptr, 0, path, &index, 1) == NFD_ERROR);
        CHECK(std::string(NFD_GetError()) == "Could not get file path for selected.");
        CHECK(std::string(path.c_str()) == "unchanged");
    }
}

TEST_CASE("Too many tips fail the open dialogs' check", "[file-dialog]") {
    FileDialogScope scope;
    PresetOwnDialog own;
    gui::installOwnFileDialog(&own);
    adt::LongString path;
    CHECK_THROWS(NFD_OpenDialog("pdf", nullptr, nullptr, nullptr, 128, path, nullptr, 0));
    CHECK_THROWS(NFD_OpenDialog("pdf", nullptr, nullptr, nullptr, -1, path, nullptr, 0));
    CHECK(own.runs == 0);
}

TEST_CASE("The test file of a test run", "[file-dialog]") {
    FileDialogScope scope;
    sandbox::TempDir dir;
    const std::string folder = dir.path();
    std::ofstream(folder + "/данные.xml") << "<x/>";
    ::mkdir((folder + "/sub").c_str(), 0700);
    std::ofstream(folder + "/sub/file.txt") << "x";
    PresetOwnDialog own;
    gui::installOwnFileDialog(&own);
    adt::LongString error;
    CHECK_FALSE(gui::setTestFileName("", &error));
    CHECK(std::string(error.c_str()) == "The file path cannot be empty");

    SECTION("outside a test run the open dialog shows") {
        gui::setTestFileFolder(folder.c_str());
        gui::setTestFileName("данные.xml");
        adt::LongString path;
        CHECK(NFD_OpenDialogOrTestPath("xml", nullptr, nullptr, nullptr, 0, path, nullptr, 1) == NFD_OKAY);
        CHECK(own.runs == 1);
        CHECK(std::string(path.c_str()) == "/home/user/отчёт.pdf");
    }
    SECTION("in a test run no dialog shows") {
        gui::setTestRun(true);
        struct Case {
            std::string folder, name;
            nfdresult_t result;
            std::string path, logged;
        };
        const std::vector<Case> cases = {
            {folder, "данные.xml", NFD_OKAY, folder + "/данные.xml", ""},
            {folder + "/", "данные.xml", NFD_OKAY, folder + "/данные.xml", ""},
            {folder, "sub\\file.txt", NFD_OKAY, folder + "/sub/file.txt", ""},
            {folder, "sub", NFD_OKAY, folder + "/sub", ""},
            {folder, "нет.xml", NFD_ERROR, "", "The file was not found"},
            {folder, "sub/../данные.xml", NFD_ERROR, "", "The file was not found"},
            {folder, "..\\etc\\passwd", NFD_ERROR, "", "The file was not found"},
            {folder, "/etc/passwd", NFD_ERROR, "", "The file was not found"},
            {"", "данные.xml", NFD_ERROR, "", "Test path is not specified"},
            {folder, "", NFD_ERROR, "", "Test path is not specified"},
        };
        for (const Case& c : cases) {
            CAPTURE(c.folder, c.name);
            gui::resetFileDialogsForTesting();
            gui::installOwnFileDialog(&own);
            gui::setTestRun(true);
            gui::setTestFileFolder(c.folder.c_str());
            if (!c.name.empty()) gui::setTestFileName(c.name.c_str());
            NFDi_StoreError("before");
            LogCapture log;
            adt::LongString path("unchanged");
            CHECK(NFD_OpenDialogOrTestPath("xml", nullptr, nullptr, nullptr, 0, path, nullptr, 1) == c.result);
            CHECK(std::string(path.c_str()) == (c.result == NFD_OKAY ? c.path : "unchanged"));
            if (!c.logged.empty()) CHECK(log.count(c.logged) == 1);
            // The log only: the last-error text stays.
            CHECK(std::string(NFD_GetError()) == "before");
            CHECK(own.runs == 0);
        }
    }
}
