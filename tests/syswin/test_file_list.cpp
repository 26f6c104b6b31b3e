// The file dialog's lists: which entries a folder lists and in what order,
// file-type patterns and the search text, icons, places, %VAR% expansion,
// the user's folders beside xdg-user-dir, marking and renaming in the
// file list.
#include <catch2/catch.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../sandbox_util.h"
#include "../test_peers.h"
#include "core/core_tasks.h"
#include "dialog_test_util.h"
#include "gui/inplace_edit.h"
#include "platform/user_dirs.h"
#include "syswin/file_list.h"
#include "syswin/file_list_grids.h"

using namespace gui::FileDialog;
using sandbox::EnvGuard;
using sandbox::TempDir;

namespace {

void makeFolder(const std::string& path) {
    REQUIRE(::mkdir(path.c_str(), 0755) == 0);
}

// What xdg-user-dir prints for the name, under the current environment.
std::string runUserDirPeer(const char* name) {
    const std::string command = std::string("/usr/bin/xdg-user-dir ") + name;
    FILE* pipe = ::popen(command.c_str(), "r");
    REQUIRE(pipe);
    std::string out;
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

std::vector<std::string> namesOf(const adt::Array<FileItem>& items) {
    std::vector<std::string> names;
    for (const FileItem& item : items) names.emplace_back(item.name.c_str());
    return names;
}

Filter filterOf(std::initializer_list<const char*> patterns, const char* search = "") {
    Filter filter;
    for (const char* p : patterns) filter.patterns.add(adt::LongString(p));
    filter.searchText = search;
    return filter;
}

std::vector<std::string> listed(const TempDir& dir, const Filter& filter, bool foldersOnly = false) {
    adt::Array<FileItem> out;
    FileMarks marks;
    listFolder(adt::LongString(dir.path().c_str()), filter, out, foldersOnly, marks);
    return namesOf(out);
}

// Empties the deferred-error queue before and after a test.
struct DeferredErrorsGuard {
    DeferredErrorsGuard() { core::clearDeferredErrors(); }
    ~DeferredErrorsGuard() { core::clearDeferredErrors(); }
};

// The window's side of the lists, kept in plain fields.
class FakeFileListHost : public FileListHost {
public:
    int kind = OpenOneFile;
    adt::Array<FileItem> files;
    FileMarks marks;
    adt::Array<Place> places;
    adt::LongString folder;
    adt::LongString defaultName;
    adt::LongString nameText;
    std::vector<std::string> opened;
    int upCount = 0;
    int acceptCount = 0;

    int dialogKind() const override { return kind; }
    adt::Array<FileItem>& listedFiles() override { return files; }
    FileMarks& fileMarks() override { return marks; }
    const adt::Array<Place>& placeList() override { return places; }
    const adt::LongString& currentFolder() const override { return folder; }
    const adt::LongString& shownFolder() const override { return folder; }
    adt::LongString& pendingDefaultName() override { return defaultName; }
    void setNameText(const adt::LongString& text) override { nameText = text; }
    void setFolder(const adt::LongString& path, bool reload) override {
        if (reload) opened.emplace_back(path.c_str());
    }
    void goUp() override { ++upCount; }
    void startAcceptance() override { ++acceptCount; }

    void relist() { listFolder(folder, Filter(), files, false, marks); }
};

}  // namespace

TEST_CASE("Folders come first, then files, each in byte order", "[file_list]") {
    TempDir dir;
    makeFolder(dir / "B");
    makeFolder(dir / "a");
    sandbox::writeText(dir / "c.txt", "");
    sandbox::writeText(dir / "A.txt", "");
    sandbox::writeText(dir / ".hidden", "");
    CHECK(listed(dir, Filter()) == std::vector<std::string>{"B", "a", ".hidden", "A.txt", "c.txt"});
    CHECK(listed(dir, Filter(), true) == std::vector<std::string>{"B", "a"});
}

TEST_CASE("Patterns filter files by extension, never folders", "[file_list]") {
    TempDir dir;
    makeFolder(dir / "sub.png");
    makeFolder(dir / "other");
    for (const char* name : {"a.xls", "a.xlsx", "a.xlsxb.bak", "PICTURE.PNG", "b.png.txt", "xls", "a."})
        sandbox::writeText(dir / name, "");
    CHECK(listed(dir, filterOf({".xls*"})) == std::vector<std::string>{"other", "sub.png", "a.xls", "a.xlsx"});
    CHECK(listed(dir, filterOf({".png"})) == std::vector<std::string>{"other", "sub.png", "PICTURE.PNG"});
    CHECK(listed(dir, filterOf({".png", ".bak"})) ==
          std::vector<std::string>{"other", "sub.png", "PICTURE.PNG", "a.xlsxb.bak"});
    CHECK(listed(dir, filterOf({"*"})).size() == 9);
}

TEST_CASE("Filter matching and the all-files test", "[file_list]") {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"*", "", true},          {"*", "anything", true},     {".xls*", "", false},
        {".xls*", "a.xls", true}, {".xls*", "a.xlsm", true},   {".xls*", "a.XLS", false},
        {".xls*", "a.", false},   {".xls*", "xls.a", false},   {".png", "PICTURE.PNG", true},
        {".png", "png", false},   {".схема", "план.СХЕМА", true}, {".txt", "a.txt.bak", false},
    };
    for (const Case& c : cases) {
        INFO(c.pattern << " " << c.name);
        CHECK(filterOf({c.pattern}).matches(c.name) == c.match);
    }
    CHECK(filterOf({"*"}).isAllFiles());
    CHECK_FALSE(filterOf({"*", ".png"}).isAllFiles());
    CHECK_FALSE(filterOf({".png"}).isAllFiles());
}

TEST_CASE("The search text is a case-sensitive substring that hides folders too", "[file_list]") {
    TempDir dir;
    makeFolder(dir / "xaby");
    makeFolder(dir / "other");
    for (const char* name : {"ab.txt", "AB.txt", "cab.png"}) sandbox::writeText(dir / name, "");
    CHECK(listed(dir, filterOf({}, "ab")) == std::vector<std::string>{"xaby", "ab.txt", "cab.png"});
    CHECK(listed(dir, filterOf({".txt"}, "ab")) == std::vector<std::string>{"xaby", "ab.txt"});
}

TEST_CASE("Icons come from the extension table, case-insensitively", "[file_list]") {
    const std::pair<const char*, int> cases[] = {
        {"PICTURE.PNG", 16}, {"a.jpeg", 16},     {"book.XLSX", 9082}, {"letter.Docx", 9081},
        {"lib.kellib", 4100}, {"план.СХЕМА", 26}, {"noext", 9101},     {"a.unknown", 9101},
        {"a.png.bak", 9101},
    };
    for (const auto& [name, icon] : cases) {
        INFO(name);
        CHECK(fileIconFor(name) == icon);
    }
    TempDir dir;
    makeFolder(dir / "f.png");
    sandbox::writeText(dir / "PICTURE.PNG", "");
    adt::Array<FileItem> out;
    FileMarks marks;
    listFolder(adt::LongString(dir.path().c_str()), Filter(), out, false, marks);
    REQUIRE(out.count() == 2);
    CHECK((out[0].kind == FileItem::Folder && out[0].icon == kFolderIcon));
    CHECK((out[1].kind == FileItem::File && out[1].icon == 16));
}

TEST_CASE("Links count as their targets; a missing folder lists nothing with a reason", "[file_list]") {
    TempDir dir;
    makeFolder(dir / "real");
    sandbox::writeText(dir / "file.txt", "");
    REQUIRE(::symlink((dir / "real").c_str(), (dir / "link").c_str()) == 0);
    REQUIRE(::symlink((dir / "file.txt").c_str(), (dir / "flink").c_str()) == 0);
    CHECK(listed(dir, Filter()) == std::vector<std::string>{"link", "real", "file.txt", "flink"});

    adt::Array<FileItem> out;
    out.add().name = "stale";
    FileMarks marks;
    adt::LongString error;
    listFolder(adt::LongString((dir / "missing").c_str()), Filter(), out, false, marks, &error);
    CHECK(out.isEmpty());
    CHECK(std::string(error.c_str()).find("Не удалось прочитать папку") == 0);
    listFolder(adt::LongString(dir.path().c_str()), Filter(), out, false, marks, &error);
    CHECK(error.IsEmpty());
}

TEST_CASE("Marks survive relisting their folder and are dropped for another", "[file_list]") {
    TempDir dir;
    makeFolder(dir / "sub");
    sandbox::writeText(dir / "a.txt", "");
    sandbox::writeText(dir / "b.txt", "");
    const adt::LongString path(dir.path().c_str());
    FileMarks marks;
    adt::Array<FileItem> out;
    listFolder(path, Filter(), out, false, marks);
    marks.items.add(out[2]);  // b.txt
    listFolder(path, filterOf({}, "txt"), out, false, marks);
    REQUIRE(out.count() == 2);
    CHECK_FALSE(out[0].marked);
    CHECK(out[1].marked);
    listFolder(adt::LongString((dir / "sub").c_str()), Filter(), out, false, marks);
    CHECK(marks.items.isEmpty());
    CHECK(marks.folder == adt::LongString((dir / "sub").c_str()));
}

TEST_CASE("Places: no empty paths, no repeats, the default places in order", "[file_list]") {
    adt::Array<Place> places;
    preparePlace(places, "Исходная папка", "/tmp");
    preparePlace(places, "Исходная папка", "/tmp");
    preparePlace(places, "Другая", "/tmp");
    preparePlace(places, "Пустая", "");
    REQUIRE(places.count() == 2);
    CHECK(places[1].title == "Другая");

    CHECK(defaultPlaceTitle(PlaceDocuments) == "Документы");
    CHECK(defaultPlaceTitle(PlaceDesktop) == "Рабочий стол");
    CHECK(defaultPlaceTitle(PlaceDownloads) == "Загрузки");
    CHECK_THROWS_WITH(defaultPlaceTitle(3), "String representation is not implemented for DefaultPlaceType 3");
    CHECK_THROWS_WITH(defaultPlacePath(-1), "String representation is not implemented for DefaultPlaceType -1");

    TempDir home;
    makeFolder(home / ".config");
    makeFolder(home / "Docs");
    makeFolder(home / "Desktop");
    sandbox::writeText(home / ".config/user-dirs.dirs",
                       "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_DOWNLOAD_DIR=\"$HOME/Missing\"\n");
    EnvGuard homeGuard("HOME", home.path());
    EnvGuard configGuard("XDG_CONFIG_HOME", nullptr);
    resetDefaultPlacePathsForTesting();
    adt::Array<Place> defaults;
    addDefaultPlaces(defaults, adt::LongString(home.path().c_str()));
    resetDefaultPlacePathsForTesting();
    REQUIRE(defaults.count() == 3);
    CHECK(defaults[0].title == "Исходная папка");
    CHECK(defaults[1].path == adt::LongString((home / "Docs").c_str()));
    CHECK(defaults[2].path == adt::LongString((home / "Desktop").c_str()));
}

TEST_CASE("The user's folders are read as xdg-user-dir reads them", "[file_list][peer]") {
    if (::access("/usr/bin/xdg-user-dir", X_OK) != 0) {
        ORVO_PEER_MISSING("xdg-user-dir (package xdg-user-dirs)");
        return;
    }
    TempDir home;
    makeFolder(home / ".config");
    sandbox::writeText(home / ".config/user-dirs.dirs",
                       "# comment\n"
                       "XDG_DESKTOP_DIR=\"$HOME/Стол\"\n"
                       "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n"
                       "  XDG_DOWNLOAD_DIR=\"$HOME/a\\\"b\"\n"
                       "XDG_DOCUMENTS_DIR=\"$HOME/later\"\n");
    EnvGuard homeGuard("HOME", home.path());
    EnvGuard configGuard("XDG_CONFIG_HOME", nullptr);
    for (const char* name : {"DESKTOP", "DOCUMENTS", "DOWNLOAD", "MUSIC"}) {
        INFO(name);
        const std::string peer = runUserDirPeer(name);
        CHECK(std::string(platform::userDirectory(name).c_str()) + "\n" == peer);
    }
}

TEST_CASE("The user-dirs reader takes only the two allowed forms", "[file_list]") {
    adt::LongString out;
    CHECK(platform::parseUserDirsEntry("XDG_X_DIR=\"$HOME/d\"", "X", "/h", out));
    CHECK(out == "/h/d");
    CHECK(platform::parseUserDirsEntry("XDG_X_DIR=\"$HOME\"", "X", "/h", out));
    CHECK(out == "/h");
    CHECK_FALSE(platform::parseUserDirsEntry("XDG_X_DIR=\"relative\"", "X", "/h", out));
    CHECK_FALSE(platform::parseUserDirsEntry("XDG_X_DIR=\"$HOMEx/d\"", "X", "/h", out));
    CHECK_FALSE(platform::parseUserDirsEntry("XDG_X_DIR=\"/unterminated", "X", "/h", out));
    CHECK_FALSE(platform::parseUserDirsEntry("XDG_XY_DIR=\"/a\"", "X", "/h", out));
    CHECK_FALSE(platform::parseUserDirsEntry("", "X", "/h", out));
}

TEST_CASE("%VAR% references expand, with the depth and total bounds", "[file_list]") {
    EnvGuard profile("USERPROFILE", "/home/u");
    EnvGuard odd("A(1)", "x");
    EnvGuard self("SELF", "%SELF%");
    EnvGuard doubling("DBL", "%DBL%%DBL%");
    EnvGuard unset("ORVO_UNSET_VAR", nullptr);
    const std::pair<const char*, const char*> cases[] = {
        {"%USERPROFILE%\\Documents", "/home/u\\Documents"},
        {"%A(1)%!", "x!"},
        {"100% sure", "100% sure"},
        {"50%", "50%"},
        {"%ORVO_UNSET_VAR%end", "end"},
        {"a%%b", "ab"},
        {"%SELF%", ""},
        {"", ""},
        {"%DBL%", ""},
    };
    for (const auto& [in, out] : cases) {
        INFO(in);
        CHECK(std::string(expandEnvironment(in).c_str()) == out);
    }
    CHECK(expandEnvironment("plain", kMaxEnvDepth).IsEmpty());
    CHECK(std::string(kEnvNameChars).size() == 22);
}

TEST_CASE("Names that are not UTF-8 draw with the replacement character", "[file_list]") {
    CHECK(displayFileName("plain") == "plain");
    CHECK(displayFileName("план") == "план");
    CHECK(displayFileName("a\xFF" "b") == "a\xEF\xBF\xBD" "b");
    CHECK(displayFileName("\xC3") == "\xEF\xBF\xBD");
    CHECK(displayFileName("\xED\xA0\x80") == "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_CASE("The file list marks files in the several-files dialog only", "[file_list][gui]") {
    guitest::DialogScene scene;
    TempDir dir;
    makeFolder(dir / "sub");
    sandbox::writeText(dir / "a.txt", "");
    sandbox::writeText(dir / "b.txt", "");
    FakeFileListHost host;
    host.folder = dir.path().c_str();
    host.relist();
    FileGrid grid(&host);

    host.kind = OpenOneFile;
    grid.refreshRows();
    grid.toggleRowSelection(1);
    CHECK_FALSE(host.files[1].marked);

    host.kind = OpenSeveralFiles;
    grid.refreshRows();
    CHECK(grid.indicatorWidth() == FileGrid::kMarkIndicatorWidth);
    grid.toggleRowSelection(0);  // a folder
    CHECK(host.marks.items.isEmpty());
    grid.toggleRowSelection(1);
    grid.toggleRowSelection(2);
    CHECK(host.nameText == "\"a.txt\", \"b.txt\"");
    CHECK(grid.isRowSelected(1) == gui::Grid::kSelected);
    grid.toggleRowSelection(1);
    CHECK(host.nameText == "\"b.txt\"");
    REQUIRE(host.marks.items.count() == 1);
    host.relist();
    CHECK(host.files[2].marked);
}

TEST_CASE("The file list's current row, keys and opening", "[file_list][gui]") {
    guitest::DialogScene scene;
    TempDir dir;
    makeFolder(dir / "sub");
    sandbox::writeText(dir / "a.txt", "");
    sandbox::writeText(dir / "b.txt", "");
    FakeFileListHost host;
    host.folder = dir.path().c_str();
    host.relist();
    FileGrid grid(&host);
    scene.top.add(grid);
    grid.resize(0, 0, 300, 200);

    host.kind = SaveFile;
    host.defaultName = "b.txt";
    grid.refreshRows();
    CHECK(grid.currentRow() == 2);
    CHECK(host.defaultName.IsEmpty());
    CHECK(host.nameText == "b.txt");

    grid.setCurrentRow(1);
    CHECK(host.nameText == "a.txt");
    grid.setCurrentRow(0);
    CHECK(host.nameText == "a.txt");  // folder rows leave the name alone

    guitest::setKey(FL_Enter);
    grid.handle_key(FL_KEYBOARD);
    REQUIRE(host.opened.size() == 1);
    CHECK(host.opened[0] == dir / "sub");

    grid.setCurrentRow(2);
    grid.openCurrentRow();
    CHECK(host.acceptCount == 1);

    guitest::setKey(FL_BackSpace);
    grid.handle_key(FL_KEYBOARD);
    CHECK(host.upCount == 1);
    guitest::setKey(FL_BackSpace, "", FL_SHIFT);
    grid.handle_key(FL_KEYBOARD);
    CHECK(host.upCount == 1);

    host.kind = ChooseFolder;
    grid.setCurrentRow(0);
    CHECK(host.nameText == adt::LongString((dir / "sub").c_str()));
    scene.top.remove(grid);
}

TEST_CASE("Renaming in place", "[file_list][gui]") {
    guitest::DialogScene scene;
    DeferredErrorsGuard errors;
    TempDir dir;
    makeFolder(dir / "sub");
    sandbox::writeText(dir / "report.txt", "data");
    sandbox::writeText(dir / "taken.txt", "other");
    FakeFileListHost host;
    host.folder = dir.path().c_str();
    host.relist();
    FileGrid grid(&host);
    grid.refreshRows();
    grid.setCurrentRow(1);
    REQUIRE(host.files[1].name == "report.txt");

    adt::LongString text;
    grid.getEditText(text);
    CHECK(text == "report.txt");

    CHECK(grid.commitEdit("REPORT.TXT"));
    CHECK(sandbox::exists(dir / "report.txt"));
    CHECK(core::deferredErrorCount() == 0);

    CHECK_FALSE(grid.commitEdit("taken.txt"));
    CHECK(host.files[1].name == "report.txt");
    CHECK(sandbox::readText(dir / "taken.txt") == "other");
    REQUIRE(core::deferredErrorCount() == 1);
    CHECK(core::deferredErrorAt(0).message == "Невозможно переименовать файл \"report.txt\"");

    for (const char* bad : {"../escaped.txt", "sub/in.txt", ".", ".."}) {
        INFO(bad);
        CHECK_FALSE(grid.commitEdit(bad));
        CHECK(sandbox::exists(dir / "report.txt"));
    }
    CHECK_FALSE(grid.commitEdit(adt::LongString("a\0b", 3)));
    CHECK(sandbox::exists(dir / "report.txt"));

    CHECK(grid.commitEdit("renamed.txt"));
    CHECK(sandbox::readText(dir / "renamed.txt") == "data");
    CHECK(host.files[1].name == "renamed.txt");
    CHECK(host.nameText == "renamed.txt");

    grid.setCurrentRow(0);
    core::clearDeferredErrors();
    CHECK_FALSE(grid.commitEdit("taken.txt"));
    REQUIRE(core::deferredErrorCount() == 1);
    CHECK(core::deferredErrorAt(0).message == "Невозможно переименовать папку \"sub\"");
}

TEST_CASE("Renaming through the grid's in-place editor", "[file_list][gui]") {
    guitest::DialogScene scene;
    DeferredErrorsGuard errors;
    TempDir dir;
    sandbox::writeText(dir / "old.txt", "data");
    FakeFileListHost host;
    host.folder = dir.path().c_str();
    host.relist();
    FileGrid grid(&host);
    scene.top.add(grid);
    grid.resize(0, 0, 300, 200);
    grid.refreshRows();
    scene.layout();

    grid.showEditor(nullptr, 0);
    REQUIRE(grid.editorShown());
    CHECK(grid.editor()->text() == "old.txt");
    grid.editor()->setText("new.txt");
    grid.endEdit(false);
    CHECK_FALSE(grid.editorShown());
    CHECK(sandbox::readText(dir / "new.txt") == "data");
    CHECK(host.files[0].name == "new.txt");
    CHECK(core::deferredErrorCount() == 0);
    scene.top.remove(grid);
}
