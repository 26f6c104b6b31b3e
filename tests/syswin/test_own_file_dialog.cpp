// The program's own file dialog: the filter list read from the entry
// points' syntax, where a run starts, the window driven through its keys
// and clicks into a choice or a cancel over a temporary folder (also
// through the entry points and the nested loop), filters and the name
// field, new folders, and golden pictures of every dialog kind, the type
// list open and the not-found notice.
#include <catch2/catch.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "../sandbox_util.h"
#include "dialog_test_util.h"
#include "gui/dropdown_list.h"
#include "gui/gui_button.h"
#include "gui/gui_label.h"
#include "gui/inplace_list_pick.h"
#include "gui/input_group.h"
#include "harness/golden.h"
#include "syswin/confirm_dialogs.h"
#include "syswin/own_file_dialog.h"
#include "syswin/own_file_dialog_filters.h"
#include "syswin/own_file_dialog_loop.h"

using namespace gui::FileDialog;
using sandbox::EnvGuard;
using sandbox::TempDir;

namespace {

// The test window holds 512 x 384 at scale 2: the dialog is resized below
// its preferred size, as a user may.
constexpr int kGoldenSceneW = 512;
constexpr int kGoldenSceneH = 384;

std::vector<std::string> captionsOf(const adt::Array<Filter>& filters) {
    std::vector<std::string> out;
    for (const Filter& f : filters) out.emplace_back(f.caption.c_str());
    return out;
}

std::vector<std::string> patternsOf(const Filter& filter) {
    std::vector<std::string> out;
    for (const adt::LongString& p : filter.patterns) out.emplace_back(p.c_str());
    return out;
}

adt::Array<adt::LongString> tipsOf(std::initializer_list<const char*> tips) {
    adt::Array<adt::LongString> out;
    for (const char* t : tips) out.add(adt::LongString(t));
    return out;
}

// Restores the last chosen path.
struct LastChosenScope {
    adt::LongString saved = lastChosenPath();
    ~LastChosenScope() { lastChosenPath() = saved; }
};

// Restores the working folder.
struct WorkingFolderScope {
    std::string saved;
    WorkingFolderScope() {
        char buffer[PATH_MAX];
        REQUIRE(::getcwd(buffer, sizeof buffer));
        saved = buffer;
    }
    ~WorkingFolderScope() { (void)::chdir(saved.c_str()); }
};

// A home of its own (no known folders) so the place list is the start
// folder alone.
struct PlacesScope {
    TempDir home;
    EnvGuard homeGuard{"HOME", home.path()};
    EnvGuard configGuard{"XDG_CONFIG_HOME", nullptr};
    PlacesScope() { resetDefaultPlacePathsForTesting(); }
    ~PlacesScope() { resetDefaultPlacePathsForTesting(); }
};

// A shell for the nested loop whose frames run a script: each frame calls
// the next step, and the frame after the last asks the application to quit.
class ScriptedLoopShell : public ModalLoopShell {
public:
    std::vector<std::function<void()>> steps;
    size_t next = 0;
    uint32_t ticks = 1000;
    int frames = 0;
    int sleeps = 0;
    std::vector<int> sleptInFrames;
    std::vector<std::string> stages;
    bool running = true;

    bool keepRunning() override { return running; }
    uint32_t frameTicks() override { return ticks += 2; }
    bool processNetworkStep() override {
        stages.emplace_back("network");
        return false;
    }
    void processFrame(bool& painted, bool& eventsHandled) override {
        stages.emplace_back("frame");
        ++frames;
        painted = eventsHandled = false;
        if (next < steps.size()) {
            steps[next++]();
            eventsHandled = true;
        } else {
            Fl::quit_requested = true;
        }
    }
    void idleSleep(uint32_t) override {
        ++sleeps;
        sleptInFrames.push_back(frames);
    }
};

struct LoopShellScope {
    ScriptedLoopShell shell;
    LoopShellScope() { installModalLoopShell(&shell); }
    ~LoopShellScope() {
        installModalLoopShell(nullptr);
        Fl::quit_requested = false;
    }
};

// A key through the toolkit's dispatch: the focused widget first, then its
// parents, then the shortcut pass.
void pressKey(Fl_Window& top, int key, const char* text = "", int state = 0) {
    guitest::setKey(key, text, state);
    Fl::handle(FL_KEYBOARD, &top);
}

// A left click at the middle of a widget.
void clickOn(Fl_Window& top, Fl_Widget& widget) {
    const int x = widget.x() + widget.w() / 2, y = widget.y() + widget.h() / 2;
    guitest::setPointer(x, y);
    Fl::e_keysym = FL_Button + 1;
    Fl::e_state = FL_BUTTON1;
    Fl::e_clicks = 0;
    Fl::handle(FL_MOVE, &top);
    Fl::handle(FL_PUSH, &top);
    Fl::e_state = 0;
    Fl::handle(FL_RELEASE, &top);
}

// Types text into the name field as the keyboard would (changes reported).
void typeName(Window& window, const char* text) {
    gui::Input& input = window.nameField().input();
    input.replace(0, input.size(), text, 0, true);
}

std::string nameOf(Window& window) {
    return window.nameText().c_str();
}

// One dialog run set up as the entry points do, shown in the scene.
struct DialogRun {
    DialogState state;

    DialogRun(int kind, const std::string& folder, const char* filterList = nullptr,
              const char* name = nullptr, std::initializer_list<const char*> tips = {}, bool allFiles = true,
              unsigned* filterIndex = nullptr) {
        static const uint32_t kFlags[] = {kFileMustExist, kFileMustExist,
                                          kFolderMustExist | kAskOverwrite | kCreateFolderButton,
                                          kFolderMustExist};
        static const char* const kCaptions[] = {"Выбор файла", "Выбор файлов", "Сохранение файла",
                                                "Выбор папки"};
        state.filterIndexOut = filterIndex;
        state.setup(filterList, folder.c_str(), name, tipsOf(tips), allFiles);
        state.flags |= kFlags[kind];
        state.kind = kind;
        state.preparePlaces();
        state.window.reset(new Window(kCaptions[kind], &state));
        state.window->showDialog(nullptr, nullptr);
        settle();
    }
    Window& window() { return *state.window; }
    // Lays the window out as the frames would until it settles.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            window().layout();
            guitest::DialogScene::nextFrame();
        }
    }
    std::vector<std::string> listed() {
        std::vector<std::string> out;
        for (const FileItem& item : window().listedFiles()) out.emplace_back(item.name.c_str());
        return out;
    }
};

// A folder with the files and sub-folders the tests choose among.
struct FolderScene {
    guitest::DialogScene scene;
    PlacesScope places;
    LastChosenScope last;
    TempDir dir;

    FolderScene() {
        ::mkdir((dir / "B").c_str(), 0755);
        ::mkdir((dir / "a").c_str(), 0755);
        sandbox::writeText(dir / "c.txt", "c");
        sandbox::writeText(dir / "A.txt", "A");
        sandbox::writeText(dir / "photo.png", "p");
    }
    std::string path(const char* name) const { return dir / name; }
};

}  // namespace

TEST_CASE("Filter lists: groups, captions, tips and the all-files filter", "[own_file_dialog]") {
    const struct {
        const char* list;
        std::initializer_list<const char*> tips;
        bool allFiles;
        std::vector<std::string> captions;
        std::vector<std::vector<std::string>> patterns;
    } cases[] = {
        {"png,jpg;pdf",
         {},
         true,
         {"Файлы *.png, *.jpg", "Файлы *.pdf", "Все файлы (*.*)"},
         {{"png", "jpg"}, {"pdf"}, {"*"}}},
        {"png,jpg;pdf", {}, false, {"Файлы *.png, *.jpg", "Файлы *.pdf"}, {{"png", "jpg"}, {"pdf"}}},
        // Colons and blanks separate groups; empty tokens and leading
        // separators, commas included, are skipped.
        {";,png;;:pdf  jpg,",
         {},
         false,
         {"Файлы *.png", "Файлы *.pdf", "Файлы *.jpg"},
         {{"png"}, {"pdf"}, {"jpg"}}},
        // One tip takes every extension of the list.
        {"png,jpg;pdf", {"Картинки"}, false, {"Картинки"}, {{"png", "jpg", "pdf"}}},
        // Two tips for three groups: the third group is dropped.
        {"png;jpg;pdf", {"P", "J"}, true, {"P", "J", "Все файлы (*.*)"}, {{"png"}, {"jpg"}, {"*"}}},
        // Three tips for two groups: the third tip is unused.
        {"png;jpg", {"P", "J", "X"}, false, {"P", "J"}, {{"png"}, {"jpg"}}},
        // An empty tip keeps the generated caption.
        {"png;jpg", {"", "J"}, false, {"Файлы *.png", "J"}, {{"png"}, {"jpg"}}},
        {"", {}, false, {}, {}},
        {nullptr, {}, true, {"Все файлы (*.*)"}, {{"*"}}},
    };
    for (const auto& c : cases) {
        INFO(std::string(c.list ? c.list : "(null)") << " tips " << c.tips.size());
        const adt::Array<Filter> filters = buildFilters(c.list, tipsOf(c.tips), c.allFiles);
        CHECK(captionsOf(filters) == c.captions);
        REQUIRE(filters.count() == c.patterns.size());
        for (uint32_t i = 0; i < filters.count(); ++i) CHECK(patternsOf(filters[i]) == c.patterns[i]);
    }
    const struct {
        const char* in;
        const char* out;
    } extensions[] = {{"png", ".png"}, {".png", ".png"}, {"*", "*"}, {"", ""}, {"xls*", ".xls*"}};
    for (const auto& e : extensions) CHECK(std::string(normalizeExtension(e.in).c_str()) == e.out);
}

TEST_CASE("Where a run starts: default path, default name, last choice, working folder",
          "[own_file_dialog]") {
    LastChosenScope last;
    WorkingFolderScope cwd;
    TempDir dir;
    ::mkdir((dir / "sub").c_str(), 0755);
    REQUIRE(::chdir(dir.path().c_str()) == 0);

    SECTION("a default name with a folder part and no default path") {
        DialogState state;
        state.setup(nullptr, nullptr, "sub/report.txt", {}, true);
        CHECK(std::string(state.startFolder.c_str()) == dir / "sub");
        CHECK(state.defaultName == "report.txt");
    }
    SECTION("a default path wins over the name's folder") {
        DialogState state;
        state.setup(nullptr, (dir / "sub").c_str(), "/elsewhere/x.txt", {}, true);
        CHECK(std::string(state.startFolder.c_str()) == dir / "sub");
        CHECK(state.defaultName == "x.txt");
    }
    SECTION("a deleted last choice starts in its nearest existing ancestor") {
        lastChosenPath() = (dir / "sub/gone/deeper/file.txt").c_str();
        DialogState state;
        state.setup(nullptr, nullptr, nullptr, {}, true);
        CHECK(std::string(state.startFolder.c_str()) == dir / "sub");
        CHECK(state.defaultName.IsEmpty());
    }
    SECTION("without a last choice the working folder") {
        lastChosenPath() = "";
        CHECK(std::string(initialFolder().c_str()) == dir.path());
    }
    SECTION("a relative last choice is taken in the working folder") {
        lastChosenPath() = "sub/missing.txt";
        CHECK(std::string(initialFolder().c_str()) == dir / "sub");
    }
}

TEST_CASE("Open: the listing, Enter on a typed name, the OK and cancel buttons", "[own_file_dialog]") {
    FolderScene s;
    DialogRun run(OpenOneFile, s.dir.path(), "png;txt", nullptr, {}, true);
    Window& w = run.window();
    // The first filter lists folders and pictures only, folders first.
    CHECK(run.listed() == std::vector<std::string>{"B", "a", "photo.png"});
    CHECK(w.typeField().input().value() == std::string("Файлы *.png"));
    CHECK(std::string(w.okButton().label()) == "Открыть");
    CHECK(!w.toolbar().visible());

    SECTION("Enter with a typed name chooses it") {
        typeName(w, "c.txt");
        w.nameField().input().take_focus();
        pressKey(s.scene.top, FL_Enter);
        CHECK(w.result() == 1);
        CHECK(std::string(lastChosenPath().c_str()) == s.path("c.txt"));
    }
    SECTION("a click on OK with a folder's name opens it and the dialog stays") {
        typeName(w, "B");
        clickOn(s.scene.top, w.okButton());
        CHECK(w.result() == 0);
        CHECK(std::string(w.currentFolder().c_str()) == s.path("B"));
        CHECK(nameOf(w).empty());
    }
    SECTION("a missing file: the notice, and the dialog stays after it") {
        typeName(w, "nothing.png");
        clickOn(s.scene.top, w.okButton());
        REQUIRE(w.acceptance().pendingMessage());
        CHECK(std::string(w.acceptance().messageText().c_str()) ==
              "Путь \"" + s.path("nothing.png") + "\" к файлу не существет или недоступен");
        w.acceptance().pendingMessage()->endModal(1);
        s.scene.nextFrame();
        CHECK(w.result() == 0);
    }
    SECTION("the cancel button ends with 2") {
        clickOn(s.scene.top, w.cancelButton());
        CHECK(w.result() == 2);
    }
    SECTION("Escape outside the search field does nothing; Alt+F searches, Escape ends the search") {
        w.fileGrid().take_focus();
        pressKey(s.scene.top, FL_Escape);
        CHECK(w.result() == 0);
        CHECK(w.visible());
        pressKey(s.scene.top, 'f', "f", FL_ALT);
        REQUIRE(w.searchField().visible());
        CHECK(Fl::focus() == &w.searchField().input());
        gui::Input& search = w.searchField().input();
        search.replace(0, search.size(), "B", 0, true);
        CHECK(run.listed() == std::vector<std::string>{"B"});
        pressKey(s.scene.top, FL_Escape);
        CHECK(!w.searchField().visible());
        CHECK(w.workingFilter().searchText.IsEmpty());
        CHECK(run.listed() == std::vector<std::string>{"B", "a", "photo.png"});
        CHECK(w.result() == 0);
    }
    SECTION("Backspace in the empty name field stays in the folder") {
        w.nameField().input().take_focus();
        const int before = w.pathBar().currentCrumb();
        pressKey(s.scene.top, FL_BackSpace);
        CHECK(w.pathBar().currentCrumb() == before);
    }
    SECTION("Backspace outside an edit goes one crumb up") {
        w.fileGrid().take_focus();
        const int before = w.pathBar().currentCrumb();
        pressKey(s.scene.top, FL_BackSpace);
        CHECK(w.pathBar().currentCrumb() == before - 1);
        const std::string parent = s.dir.path().substr(0, s.dir.path().rfind('/'));
        CHECK(std::string(w.currentFolder().c_str()) == parent + "/");
        CHECK(std::string(w.shownFolder().c_str()) == s.dir.path());
    }
}

TEST_CASE("A filter index past the list starts on the first filter", "[own_file_dialog]") {
    FolderScene s;
    unsigned filterIndex = 9;
    DialogRun run(SaveFile, s.dir.path(), "png;txt", nullptr, {}, false, &filterIndex);
    CHECK(run.window().filterIndex() == 0);
    CHECK(filterIndex == 1);
    CHECK(run.window().typeField().input().value() == std::string("Файлы *.png"));
}

TEST_CASE("The default name's row starts current and the name field shows the name", "[own_file_dialog]") {
    FolderScene s;
    DialogRun run(SaveFile, s.dir.path(), "txt", (s.dir / "c.txt").c_str(), {}, true);
    Window& w = run.window();
    REQUIRE(run.listed() == std::vector<std::string>{"B", "a", "A.txt", "c.txt"});
    CHECK(w.fileGrid().currentRow() == 3);
    CHECK(nameOf(w) == "c.txt");
}

TEST_CASE("Open several files: the marked files come back in marking order", "[own_file_dialog]") {
    FolderScene s;
    DialogRun run(OpenSeveralFiles, s.dir.path(), nullptr, nullptr, {}, true);
    Window& w = run.window();
    REQUIRE(run.listed() == std::vector<std::string>{"B", "a", "A.txt", "c.txt", "photo.png"});
    w.fileGrid().toggleRowSelection(3);
    w.fileGrid().toggleRowSelection(2);
    // Folders cannot be marked.
    w.fileGrid().toggleRowSelection(0);
    CHECK(nameOf(w) == "\"c.txt\", \"A.txt\"");
    clickOn(s.scene.top, w.okButton());
    REQUIRE(w.result() == 1);
    adt::Array<adt::LongString> paths;
    run.state.collectSelectedPaths(paths);
    REQUIRE(paths.count() == 2);
    CHECK(std::string(paths[0].c_str()) == s.path("c.txt"));
    CHECK(std::string(paths[1].c_str()) == s.path("A.txt"));
}

TEST_CASE("Save: filters and the name field follow each other", "[own_file_dialog]") {
    FolderScene s;
    unsigned filterIndex = 2;
    DialogRun run(SaveFile, s.dir.path(), "png;txt;jpg", "report.doc", {}, true, &filterIndex);
    Window& w = run.window();
    CHECK(std::string(w.okButton().label()) == "Сохранить");
    CHECK(w.toolbar().visible());
    // The caller's index 2 picks the second filter.
    CHECK(w.filterIndex() == 1);
    CHECK(w.typeField().input().value() == std::string("Файлы *.txt"));
    CHECK(run.listed() == std::vector<std::string>{"B", "a", "A.txt", "c.txt"});
    CHECK(nameOf(w) == "report.doc");
    // The default name's row would be current; report.doc is not listed.
    CHECK(w.fileGrid().currentRow() == 0);

    SECTION("choosing a filter gives the name its extension and writes the index back") {
        w.selectFilter(0);
        CHECK(filterIndex == 1);
        CHECK(nameOf(w) == "report.png");
        typeName(w, "report");
        w.selectFilter(1);
        CHECK(nameOf(w) == "report.txt");
        // The all-files filter leaves the name alone.
        w.selectFilter(3);
        CHECK(filterIndex == 4);
        CHECK(nameOf(w) == "report.txt");
        // Past the last filter nothing happens.
        w.selectFilter(4);
        CHECK(filterIndex == 4);
    }
    SECTION("typing a name with another filter's extension selects that filter") {
        typeName(w, "a.jpg");
        CHECK(w.filterIndex() == 2);
        CHECK(filterIndex == 3);
        CHECK(nameOf(w) == "a.jpg");
        // An extension no filter has leaves the selection.
        typeName(w, "a.bmp");
        CHECK(w.filterIndex() == 2);
        typeName(w, ".png");
        CHECK(w.filterIndex() == 2);
    }
    SECTION("the type list chooses a filter by its row") {
        clickOn(s.scene.top, w.typeField().btn1());
        gui::InplacePopupList* list = w.typeList();
        REQUIRE(list);
        CHECK(gui::Modality::top() == list);
        gui::PickListData& data = w.typeListData();
        REQUIRE(data.count() == 4);
        data._chosenIndex = 2;
        list->endModal(1);
        CHECK(w.filterIndex() == 2);
        CHECK(nameOf(w) == "report.jpg");
        CHECK(Fl::focus() == &w.fileGrid());
    }
    SECTION("an existing file asks before it is overwritten") {
        typeName(w, "c.txt");
        pressKey(s.scene.top, FL_Enter);
        REQUIRE(w.acceptance().pendingMessage());
        CHECK(std::string(w.acceptance().messageText().c_str()) ==
              "Файл \"" + s.path("c.txt") + "\" уже существует");
        w.acceptance().pendingMessage()->endModal(1);
        s.scene.nextFrame();
        CHECK(w.result() == 1);
        CHECK(std::string(lastChosenPath().c_str()) == s.path("c.txt"));
    }
}

TEST_CASE("New folders: the plain name, then numbers, then an error", "[own_file_dialog]") {
    FolderScene s;
    DialogRun run(SaveFile, s.dir.path(), "txt", nullptr, {}, true);
    Window& w = run.window();

    SECTION("the button makes \"Новая папка\", then \"Новая папка 1\", each made current") {
        clickOn(s.scene.top, w.createFolderButton());
        struct stat st;
        CHECK(::stat(s.path("Новая папка").c_str(), &st) == 0);
        const int row = w.fileGrid().currentRow();
        REQUIRE(row >= 0);
        CHECK(std::string(w.listedFiles()[size_t(row)].name.c_str()) == "Новая папка");
        w.createFolder();
        CHECK(::stat(s.path("Новая папка 1").c_str(), &st) == 0);
        CHECK(std::string(w.listedFiles()[size_t(w.fileGrid().currentRow())].name.c_str()) ==
              "Новая папка 1");
    }
    SECTION("a file or a dangling link holding the name counts as taken") {
        sandbox::writeText(s.path("Новая папка"), "");
        REQUIRE(::symlink("/nonexistent/target", s.path("Новая папка 1").c_str()) == 0);
        w.createFolder();
        struct stat st;
        CHECK(::stat(s.path("Новая папка 2").c_str(), &st) == 0);
        CHECK(S_ISDIR(st.st_mode));
    }
    SECTION("made in the listed folder when the trail goes deeper") {
        ::mkdir(s.path("B/inner").c_str(), 0755);
        w.setFolder(adt::LongString(s.path("B/inner").c_str()), true);
        // The crumbs end ..., "B", arrow, "inner", arrow: list up to "B".
        w.updateCurrentFolder(w.pathBar().crumbCount() - 3);
        REQUIRE(std::string(w.currentFolder().c_str()) == s.path("B"));
        w.createFolder();
        struct stat st;
        CHECK(::stat(s.path("B/Новая папка").c_str(), &st) == 0);
        CHECK(std::string(w.shownFolder().c_str()) == s.path("B"));
    }
    SECTION("every name up to 1023 taken: the error, and nothing is made") {
        ::mkdir(s.path("Новая папка").c_str(), 0755);
        for (int i = 1; i <= Window::kMaxNewFolderNumber; ++i)
            REQUIRE(::mkdir((s.dir / ("Новая папка " + std::to_string(i))).c_str(), 0755) == 0);
        CHECK_THROWS_WITH(w.createFolder(), Window::kNewFolderFailedText);
        struct stat st;
        CHECK(::stat(s.path("Новая папка 1024").c_str(), &st) != 0);
    }
    SECTION("a folder that cannot be written: the system's error") {
        if (::geteuid() == 0)
            SUCCEED("root writes anywhere");
        else {
            ::chmod(s.dir.path().c_str(), 0555);
            CHECK_THROWS(w.createFolder());
            ::chmod(s.dir.path().c_str(), 0755);
        }
    }
}

TEST_CASE("Choose a folder: the name field shows the listed folder, files are not listed",
          "[own_file_dialog]") {
    FolderScene s;
    DialogRun run(ChooseFolder, s.dir.path(), nullptr, nullptr, {}, false);
    Window& w = run.window();
    CHECK(run.listed() == std::vector<std::string>{"B", "a"});
    CHECK(nameOf(w) == s.dir.path());
    CHECK(w.nameField().input().readonly());
    CHECK(!w.typeField().visible());
    CHECK(!w.typeLabel().visible());
    clickOn(s.scene.top, w.okButton());
    CHECK(w.result() == 1);
    CHECK(std::string(lastChosenPath().c_str()) == s.dir.path());
}

TEST_CASE("The entry points run the dialog through the nested loop", "[own_file_dialog]") {
    FolderScene s;
    LoopShellScope loop;
    OwnFileDialogRunner runner;
    gui::installOwnFileDialog(&runner);
    gui::setFileDialogSwitch(1);
    struct Reset {
        ~Reset() { gui::resetFileDialogsForTesting(); }
    } reset;
    const auto top = []() { return dynamic_cast<Window*>(gui::Modality::top()); };

    SECTION("open: a typed name and a click on OK") {
        loop.shell.steps = {[&] { REQUIRE(top()); },
                            [&] {
                                top()->layout();
                                typeName(*top(), "c.txt");
                            },
                            [&] { clickOn(s.scene.top, top()->okButton()); }};
        adt::LongString out;
        CHECK(NFD_OpenDialog("txt", s.dir.path().c_str(), nullptr, nullptr, 0, out, nullptr, 0) == NFD_OKAY);
        CHECK(std::string(out.c_str()) == s.path("c.txt"));
        CHECK(gui::Modality::top() == nullptr);
    }
    SECTION("several files: the marked files in marking order") {
        loop.shell.steps = {[&] {
                                top()->layout();
                                top()->fileGrid().toggleRowSelection(3);
                                top()->fileGrid().toggleRowSelection(2);
                            },
                            [&] { pressKey(s.scene.top, FL_Enter); }};
        adt::Array<adt::LongString> out;
        CHECK(NFD_OpenDialogMultiple(nullptr, s.dir.path().c_str(), nullptr, nullptr, 0, out, 0) == NFD_OKAY);
        REQUIRE(out.count() == 2);
        CHECK(std::string(out[0].c_str()) == s.path("c.txt"));
        CHECK(std::string(out[1].c_str()) == s.path("A.txt"));
    }
    SECTION("save: the chosen filter comes back through the file type") {
        loop.shell.steps = {[&] {
                                top()->layout();
                                typeName(*top(), "new.png");
                            },
                            [&] { pressKey(s.scene.top, FL_Enter); }};
        adt::LongString out;
        unsigned type = 2;
        const char* tips[] = {"Текст", "Картинки"};
        CHECK(NFD_SaveDialog("txt;png", s.dir.path().c_str(), "x.txt", tips, 2, out, &type, nullptr, 1) ==
              NFD_OKAY);
        CHECK(std::string(out.c_str()) == s.path("new.png"));
        CHECK(type == 2);
    }
    SECTION("folder: the caller's title, and cancel") {
        loop.shell.steps = {[&] {
            REQUIRE(top());
            CHECK(top()->caption() == "Куда");
            top()->layout();
            clickOn(s.scene.top, top()->cancelButton());
        }};
        adt::LongString out;
        CHECK(NFD_SelectFolderDialog(s.dir.path().c_str(), "Куда", out) == NFD_CANCEL);
        CHECK(out.IsEmpty());
    }
    SECTION("the application asked to quit: the run ends as cancelled") {
        loop.shell.steps = {[&] { REQUIRE(top()); }};
        adt::LongString out;
        CHECK(NFD_OpenDialog(nullptr, s.dir.path().c_str(), nullptr, nullptr, 0, out, nullptr, 0) ==
              NFD_CANCEL);
        CHECK(gui::Modality::top() == nullptr);
    }
    SECTION("the main window closed: the run ends as cancelled") {
        loop.shell.steps = {[&] { loop.shell.running = false; }};
        adt::LongString out;
        CHECK(NFD_SelectFolderDialog(s.dir.path().c_str(), nullptr, out) == NFD_CANCEL);
        CHECK(loop.shell.frames == 1);
    }
    SECTION("each iteration: network, timeouts, then the frame") {
        static std::vector<std::string>* stages = nullptr;
        stages = &loop.shell.stages;
        loop.shell.steps = {[] { Fl::add_timeout(0.0, [](void*) { stages->emplace_back("timeout"); }); },
                            [] {}};
        adt::LongString out;
        NFD_OpenDialog(nullptr, s.dir.path().c_str(), nullptr, nullptr, 0, out, nullptr, 0);
        // A timeout added during a pass joins the list at its end and runs
        // in the second pass after.
        const std::vector<std::string> expected{"network", "frame",   "network", "frame",
                                                "network", "timeout", "frame"};
        CHECK(loop.shell.stages == expected);
        stages = nullptr;
    }
    SECTION("an idle frame sleeps, a busy one does not") {
        loop.shell.steps = {[] {}, [] {}};
        adt::LongString out;
        NFD_OpenDialog(nullptr, s.dir.path().c_str(), nullptr, nullptr, 0, out, nullptr, 0);
        // The scripted frames handled events: no sleep after them.
        CHECK(loop.shell.frames == 3);
        for (int frame : loop.shell.sleptInFrames) CHECK(frame == 3);
    }
}

TEST_CASE("The open and save dialogs as drawn", "[golden][own_file_dialog]") {
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        guitest::DialogScene scene(kGoldenSceneW, kGoldenSceneH, scale);
        PlacesScope places;
        LastChosenScope last;
        // The trail shows "/", "tmp" and the folder renamed below.
        EnvGuard tmpGuard("TMPDIR", "/tmp");
        TempDir dir;
        ::mkdir((dir / "Архив").c_str(), 0755);
        sandbox::writeText(dir / "book.xlsx", "b");
        sandbox::writeText(dir / "picture.png", "p");
        sandbox::writeText(dir / "report.txt", "r");
        for (int kind : {OpenOneFile, SaveFile}) {
            CAPTURE(kind);
            DialogRun run(kind, dir.path(), "txt;png", kind == SaveFile ? "report.txt" : nullptr,
                          {"Текстовые файлы", "Картинки"}, true);
            Window& w = run.window();
            // The temporary folder's name differs from run to run: the
            // trail shows a fixed one.
            w.pathBar().crumb(w.pathBar().crumbCount() - 2).setCaption("Документы");
            w.setState(gui::Window::CHANGED_BY_USER | gui::Window::PLACED);
            w.resize(6, 6, kGoldenSceneW - 12, kGoldenSceneH - 12);
            run.settle();
            const std::string png = scene.draw(0, 0, kGoldenSceneW, kGoldenSceneH);
            const std::string name = kind == SaveFile ? "file_dialog_save_" : "file_dialog_open_";
            CHECK(guitest::compareGolden(guitest::goldenDir(), name + std::to_string(scale), png) == "");
        }
    }
}

TEST_CASE("The several-files and folder dialogs, the type list and the notice as drawn",
          "[golden][own_file_dialog]") {
    const struct {
        const char* golden;
        int kind;
        const char* filterList;
        std::initializer_list<const char*> tips;
        // What the user did before the picture is taken.
        std::function<void(Window&)> act;
    } cases[] = {
        {"file_dialog_several_",
         OpenSeveralFiles,
         nullptr,
         {},
         [](Window& w) {
             // The rows are "Архив", "Отчёты", book.xlsx, picture.png, report.txt.
             w.fileGrid().toggleRowSelection(4);
             w.fileGrid().toggleRowSelection(2);
             CHECK(nameOf(w) == "\"report.txt\", \"book.xlsx\"");
         }},
        {"file_dialog_folder_", ChooseFolder, nullptr, {},
         [](Window& w) {
             // The name field shows the listed folder: the fixed one of the
             // trail.
             w.setNameText(adt::LongString("/tmp/Документы"));
         }},
        {"file_dialog_type_list_", OpenOneFile, "txt;png", {"Текстовые файлы", "Картинки"},
         [](Window& w) {
             w.openTypeList();
             REQUIRE(w.typeList());
             CHECK(w.typeListData().count() == 3);
         }},
        {"file_dialog_notice_", ChooseFolder, nullptr, {},
         [](Window& w) {
             w.setNameText(adt::LongString("/Документы/Отчёты"));
             w.accept();
             REQUIRE(w.acceptance().pendingMessage());
             CHECK(std::string(w.acceptance().messageText().c_str()) ==
                   "Путь \"/Документы/Отчёты\" к файлу не существет или недоступен");
         }},
    };
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        guitest::DialogScene scene(kGoldenSceneW, kGoldenSceneH, scale);
        PlacesScope places;
        LastChosenScope last;
        // The trail shows "/", "tmp" and the folder renamed below.
        EnvGuard tmpGuard("TMPDIR", "/tmp");
        TempDir dir;
        ::mkdir((dir / "Архив").c_str(), 0755);
        ::mkdir((dir / "Отчёты").c_str(), 0755);
        sandbox::writeText(dir / "book.xlsx", "b");
        sandbox::writeText(dir / "picture.png", "p");
        sandbox::writeText(dir / "report.txt", "r");
        for (const auto& c : cases) {
            CAPTURE(c.golden);
            DialogRun run(c.kind, dir.path(), c.filterList, nullptr, c.tips, c.kind != ChooseFolder);
            Window& w = run.window();
            w.pathBar().crumb(w.pathBar().crumbCount() - 2).setCaption("Документы");
            w.setState(gui::Window::CHANGED_BY_USER | gui::Window::PLACED);
            w.resize(6, 6, kGoldenSceneW - 12, kGoldenSceneH - 12);
            run.settle();
            c.act(w);
            run.settle();
            const std::string png = scene.draw(0, 0, kGoldenSceneW, kGoldenSceneH);
            CHECK(guitest::compareGolden(guitest::goldenDir(), c.golden + std::to_string(scale), png) == "");
            while (gui::Window* t = gui::Modality::top()) {
                if (t == &w) break;
                t->closeModal();
            }
        }
    }
}
