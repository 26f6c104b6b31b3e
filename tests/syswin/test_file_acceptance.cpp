// The file dialog's acceptance: what each dialog kind chooses from the
// name field and the listed folder, the notices and the overwrite question
// (texts byte for byte), waiting for their answers through the timeout
// pass, and paths shown as resolved lexically.
#include <catch2/catch.hpp>

#include <sys/stat.h>

#include <string>

#include "../sandbox_util.h"
#include "dialog_test_util.h"
#include "syswin/confirm_dialogs.h"
#include "syswin/own_file_dialog_accept.h"

using namespace gui::FileDialog;
using sandbox::TempDir;

namespace {

// The window's side of the checks, kept in plain fields.
class FakeAcceptanceHost : public AcceptanceHost {
public:
    int kind = OpenOneFile;
    uint32_t flags = kFileMustExist;
    adt::LongString caption = "Выбор файла";
    adt::LongString name;
    adt::LongString currentRow;
    Filter filter;
    adt::LongString folder;
    adt::Array<FileItem> files;
    std::string openedFolder;
    int finished = 0;

    int dialogKind() const override { return kind; }
    uint32_t dialogFlags() const override { return flags; }
    const adt::LongString& dialogCaption() const override { return caption; }
    adt::LongString nameText() override { return name; }
    void clearNameText() override { name.Clear(); }
    adt::LongString currentFileRowName() override { return currentRow; }
    const Filter& selectedFilter() override { return filter; }
    const adt::LongString& listedFolder() override { return folder; }
    adt::Array<FileItem>& listedFiles() override { return files; }
    void setFolder(const adt::LongString& path, bool) override { openedFolder = path.c_str(); }
    void finishChoice() override { ++finished; }
};

// Restores the last chosen path.
struct LastChosenGuard {
    adt::LongString saved = lastChosenPath();
    ~LastChosenGuard() { lastChosenPath() = saved; }
};

struct AcceptScene {
    guitest::DialogScene scene;
    LastChosenGuard last;
    TempDir dir;
    FakeAcceptanceHost host;
    FileAcceptance accept{&host};

    AcceptScene() {
        ::mkdir((dir / "sub").c_str(), 0755);
        sandbox::writeText(dir / "report.txt", "r");
        sandbox::writeText(dir / "a.txt", "a");
        sandbox::writeText(dir / "b.txt", "b");
        host.folder = dir.path().c_str();
    }
    std::string chosen() const { return accept.chosenPath().c_str(); }
    std::string message() const { return accept.messageText().c_str(); }
    // Answers the open message with a button's result and lets the
    // timeout pass step the checks.
    void answer(int result) {
        REQUIRE(accept.pendingMessage());
        accept.pendingMessage()->endModal(result);
        scene.nextFrame();
    }
    void setFilter(const char* pattern) {
        host.filter.patterns.clear();
        host.filter.patterns.add(adt::LongString(pattern));
    }
};

}  // namespace

TEST_CASE("Chosen names are trimmed and their slashes collapsed", "[file_accept]") {
    CHECK(normalizedChosenName("  a.txt \t") == "a.txt");
    CHECK(normalizedChosenName("//tmp///x//") == "/tmp/x/");
    CHECK(normalizedChosenName(" \x01 ") == "");
    CHECK(normalizedChosenName(" план ") == "план");
    Filter f;
    CHECK(withFilterExtension("report", f) == "report");
    f.patterns.add(adt::LongString(".xls*"));
    CHECK(withFilterExtension("book", f) == "book.xls");
}

TEST_CASE("Open one file: rows, extensions, folders, absolute and missing paths", "[file_accept]") {
    AcceptScene s;
    SECTION("an empty name field takes the current file row") {
        s.host.currentRow = "a.txt";
        s.accept.start();
        CHECK(s.host.finished == 1);
        CHECK(s.chosen() == s.dir / "a.txt");
        CHECK(std::string(lastChosenPath().c_str()) == s.dir / "a.txt");
    }
    SECTION("nothing to choose does nothing") {
        s.accept.start();
        CHECK(s.accept.step() == FileAcceptance::Stopped);
        CHECK(s.host.finished == 0);
    }
    SECTION("the filter's extension completes the name") {
        s.setFilter(".txt");
        s.host.name = "report";
        s.accept.start();
        CHECK(s.chosen() == s.dir / "report.txt");
        CHECK(s.host.finished == 1);
    }
    SECTION("a sub-folder opens and the dialog stays") {
        s.host.name = "sub";
        s.accept.start();
        CHECK(s.host.openedFolder == s.dir / "sub");
        CHECK(s.host.name.IsEmpty());
        CHECK(s.host.finished == 0);
    }
    SECTION("an absolute path of an existing file, with . and .. in it") {
        s.host.folder = "/";
        s.host.name = adt::LongString((s.dir / "sub/../a.txt").c_str());
        s.accept.start();
        CHECK(s.chosen() == s.dir / "a.txt");
        CHECK(s.host.finished == 1);
    }
    SECTION("a missing name: the path notice with the full path; the dialog stays after Закрыть") {
        s.host.name = "missing.txt";
        s.accept.start();
        CHECK(s.message() == "Путь \"" + s.dir / "missing.txt" + "\" к файлу не существет или недоступен");
        CHECK(s.accept.step() == FileAcceptance::CheckFolder);
        CHECK(s.accept.pendingMessage()->caption() == "Выбор файла");
        s.answer(1);
        CHECK(s.accept.step() == FileAcceptance::Stopped);
        CHECK(s.accept.pendingMessage() == nullptr);
        CHECK(s.host.finished == 0);
    }
}

TEST_CASE("Save: separators, extensions and the overwrite question", "[file_accept]") {
    AcceptScene s;
    s.host.kind = SaveFile;
    s.host.flags = kFolderMustExist | kAskOverwrite;
    s.host.caption = "Сохранение файла";
    SECTION("a name with a separator that is no folder") {
        s.host.name = "x/y.txt";
        s.accept.start();
        CHECK(s.message() == "Имя файла не должно содержать следующих знаков: / \\");
        s.answer(1);
        CHECK(s.accept.step() == FileAcceptance::Stopped);
        CHECK(s.host.finished == 0);
    }
    SECTION("the filter's extension is added unless the name matches it") {
        s.setFilter(".png");
        s.host.name = "picture";
        s.accept.start();
        CHECK(s.chosen() == s.dir / "picture.png");
        s.host.name = "picture.PNG";
        s.accept.start();
        CHECK(s.chosen() == s.dir / "picture.PNG");
        s.setFilter("*");
        s.host.name = "picture";
        s.accept.start();
        CHECK(s.chosen() == s.dir / "picture");
        CHECK(s.host.finished == 3);
    }
    SECTION("an existing file: Переписать chooses it, Отмена keeps the dialog") {
        s.host.name = "report.txt";
        s.accept.start();
        CHECK(s.message() == "Файл \"" + s.dir / "report.txt" + "\" уже существует");
        CHECK(s.accept.step() == FileAcceptance::AskOverwrite);
        s.answer(2);
        CHECK(s.host.finished == 0);
        CHECK(s.accept.step() == FileAcceptance::Stopped);
        s.accept.start();
        s.answer(1);
        CHECK(s.host.finished == 1);
        CHECK(s.chosen() == s.dir / "report.txt");
    }
}

TEST_CASE("Open several: marked files, missing ones named", "[file_accept]") {
    AcceptScene s;
    s.host.kind = OpenSeveralFiles;
    s.host.name = "\"a.txt\", \"b.txt\"";
    auto mark = [&s](const char* name, bool marked) {
        FileItem& item = s.host.files.add();
        item.kind = FileItem::File;
        item.name = name;
        item.marked = marked;
    };
    SECTION("nothing marked: nothing happens") {
        mark("a.txt", false);
        s.accept.start();
        CHECK(s.accept.step() == FileAcceptance::Stopped);
        CHECK(s.host.finished == 0);
    }
    SECTION("two marked files") {
        mark("a.txt", true);
        mark("b.txt", true);
        s.accept.start();
        CHECK(s.host.finished == 1);
        CHECK(s.chosen() == s.dir / "b.txt");
    }
    SECTION("one of them deleted meanwhile, then two") {
        mark("a.txt", true);
        mark("gone.txt", true);
        s.accept.start();
        CHECK(s.message() == "Файл \"gone.txt\" не существует или не доступен");
        s.answer(1);
        CHECK(s.host.finished == 0);
        mark("lost.txt", true);
        s.accept.start();
        CHECK(s.message() == "Файлы \"gone.txt\", \"lost.txt\" не существуют или не доступны");
        s.answer(1);
        CHECK(s.host.finished == 0);
    }
}

TEST_CASE("Choose a folder: the listed folder, a file refused", "[file_accept]") {
    AcceptScene s;
    s.host.kind = ChooseFolder;
    s.host.flags = kFolderMustExist;
    s.host.caption = "Выбор папки";
    SECTION("the folder in the name field") {
        s.host.name = adt::LongString((s.dir / "sub").c_str());
        s.accept.start();
        CHECK(s.host.finished == 1);
        CHECK(s.chosen() == s.dir / "sub");
    }
    SECTION("a file") {
        s.host.name = adt::LongString((s.dir / "a.txt").c_str());
        s.accept.start();
        CHECK(s.message() == "Выбранный элемент является файлом, а не папкой.");
        s.answer(1);
        CHECK(s.host.finished == 0);
        CHECK(s.accept.step() == FileAcceptance::Stopped);
    }
    SECTION("a missing folder") {
        s.host.name = adt::LongString((s.dir / "nope").c_str());
        s.accept.start();
        CHECK(s.message() == "Путь \"" + s.dir / "nope" + "\" к файлу не существет или недоступен");
        s.answer(2);
        CHECK(s.host.finished == 0);
    }
}
