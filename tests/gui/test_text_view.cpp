// The image control's text view: the menu's items for writable and
// read-only owners, copy, clear, saving through the save dialog (filter,
// replacement of an existing file, failures) and importing a text file
// (hand-over to the owner, names and extensions, limits).
#include <catch2/catch.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "adt/adt_exception.h"
#include "gui/file_dialog.h"
#include "gui/text_view.h"
#include "gui_test_util.h"
#include "image_test_util.h"
#include "input_test_util.h"
#include "log_capture.h"
#include "sandbox_util.h"
#include "toolkit_fixture.h"

using namespace guitest;
using gui::MemoImg;

namespace {

// The image control: stores what it is handed.
class TextViewOwner : public Fl_Widget, public gui::IImageViewer {
public:
    TextViewOwner() : Fl_Widget(0, 0, 10, 10) {}
    void draw() override {}
    bool canEdit() override { return writable; }
    uint8_t imageState() override { return 0; }
    void setImageData(const adt::MemoryBuffer& data, const adt::LongString& name, const adt::LongString& ext,
                      int type) override {
        ++handOvers;
        lastData = bytesOf(data);
        lastName = name.c_str();
        lastExtension = ext.c_str();
        lastType = type;
    }
    bool hideExport() override { return false; }

    bool writable = true;
    int handOvers = 0;
    std::string lastData, lastName, lastExtension;
    int lastType = -1;
};

// A system chooser answering as the test sets it, keeping what it was asked.
class TextViewChooser : public gui::SystemFileChooser {
public:
    TextViewChooser() {
        gui::resetFileDialogsForTesting();
        gui::installSystemFileChooser(this);
    }
    ~TextViewChooser() override {
        gui::installSystemFileChooser(nullptr);
        gui::resetFileDialogsForTesting();
    }
    nfdresult_t choose(gui::FileDialogState& state) override {
        askedName = state.defaultName.c_str();
        askedExtension = state.defaultExtension.c_str();
        askedTypes.clear();
        for (const gui::FileDialogType& t : state.types)
            askedTypes += std::string("[") + t.name.c_str() + "|" + t.spec.c_str() + "]";
        if (result == NFD_OKAY) state.selected.add(adt::LongString(path.c_str()));
        if (result == NFD_ERROR) state.error = "Диалог не открылся";
        return result;
    }
    nfdresult_t result = NFD_OKAY;
    std::string path;
    std::string askedName, askedExtension, askedTypes;
};

std::unique_ptr<MemoImg> textViewOf(const std::string& text, Fl_Widget* owner) {
    auto view = std::make_unique<MemoImg>(owner);
    view->resize(0, 0, 200, 100);
    view->content = bufferOf(text);
    view->showContent();
    return view;
}

// The built menu as "id:flags" in order, dividers as "-".
std::string textViewMenu(MemoImg& view) {
    view.prepareMenu();
    std::string s;
    for (gui::MenuItem* item = view.menu.items; item && !item->isTerminator(); ++item) {
        if (!s.empty()) s += " ";
        s += item->isDivider() ? std::string("-") : std::to_string(item->id) + ":" + std::to_string(item->flags);
    }
    return s;
}

}  // namespace

TEST_CASE("The text view's menu follows the owner and the content", "[text-view]") {
    ToolkitState state;
    Frame frame(1);
    TextViewOwner owner;
    auto view = textViewOf("строка один\nстрока два", &owner);
    CHECK(view->readonly());
    CHECK(std::string(view->value()) == "строка один\nстрока два");
    view->prepareMenu();
    // The builder drops the table's leading divider.
    const char* texts[] = {"Очистить поле", "Копировать", "", "Вставить из файла ...", "Сохранить в файл ..."};
    int i = 0;
    for (gui::MenuItem* item = view->menu.items; item && !item->isTerminator(); ++item, ++i)
        CHECK(std::string(item->text) == texts[i]);
    CHECK(i == 5);
    CHECK(view->menu.items[1].shortcut == unsigned(FL_CTRL | 'c'));
    CHECK(view->menu.items[1].image == 102);

    struct Case {
        const char* name;
        bool writable;
        bool selection;
        const char* text;
        const char* menu;
    };
    const Case cases[] = {
        {"writable, no selection", true, false, "abc", "1:0 2:1 - 4:0 3:0"},
        {"writable with a selection", true, true, "abc", "1:0 2:0 - 4:0 3:0"},
        {"read-only keeps copy and save", false, true, "abc", "1:1 2:0 - 4:1 3:0"},
        {"empty content disables save only", true, false, "", "1:0 2:1 - 4:0 3:1"},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        owner.writable = c.writable;
        auto v = textViewOf(c.text, &owner);
        if (c.selection) v->position(0, 2);
        CHECK(textViewMenu(*v) == c.menu);
    }
    SECTION("without an owner nothing can be written") {
        auto v = textViewOf("abc", nullptr);
        CHECK(textViewMenu(*v) == "1:1 2:1 - 4:1 3:0");
    }
}

TEST_CASE("Clear and copy", "[text-view]") {
    ToolkitState state;
    Frame frame(1);
    FakeInputClipboard clipboard;
    TextViewOwner owner;
    auto view = textViewOf("hello world", &owner);
    SECTION("copy puts the selection on the clipboard") {
        view->position(0, 5);
        view->runCommand(MemoImg::kCopy);
        CHECK(clipboard.text == "hello");
    }
    SECTION("clear empties the content and hands over nothing") {
        view->runCommand(MemoImg::kClearField);
        CHECK(view->content.IsEmpty());
        CHECK(view->size() == 0);
        REQUIRE(owner.handOvers == 1);
        CHECK(owner.lastData.empty());
        CHECK(owner.lastName.empty());
        CHECK(owner.lastType == 0);
    }
    SECTION("a read-only owner is not cleared") {
        owner.writable = false;
        view->runCommand(MemoImg::kClearField);
        CHECK(owner.handOvers == 0);
        CHECK(view->size() == 11);
    }
}

TEST_CASE("The save dialog's filter comes from the content's extension", "[text-view]") {
    struct Case {
        const char* extension;
        const char* filter;
        const char* tip;
    };
    const Case cases[] = {
        {"txt", "txt", "Text documents (*.txt)"},
        {"TXT", "txt", "Text documents (*.txt)"},
        {"..LOG", "log", "Files (*.log)"},
        {"xml", "xml", "Files (*.xml)"},
        {"", "", "Files (*.)"},
    };
    for (const Case& c : cases) {
        INFO(c.extension);
        const gui::TextViewSaveFilter f = gui::textViewSaveFilter(c.extension);
        CHECK(f.extension == c.filter);
        CHECK(f.tip == c.tip);
    }
}

TEST_CASE("Saving writes the shown text; the old file survives a failure", "[text-view]") {
    ToolkitState state;
    Frame frame(1);
    TextViewChooser chooser;
    sandbox::TempDir dir;
    TextViewOwner owner;
    auto view = textViewOf("первая\nвторая", &owner);
    view->fileName = "отчёт.log";
    view->fileExtension = "..LOG";

    SECTION("an existing file is replaced whole, no leftovers stay") {
        sandbox::writeText(dir.path() + "/old.log", std::string(5000, 'x'));
        chooser.path = dir.path() + "/old.log";
        view->runCommand(MemoImg::kSaveToFile);
        CHECK(sandbox::readText(dir.path() + "/old.log") == "первая\nвторая");
        CHECK(chooser.askedName == "отчёт.log");
        CHECK(chooser.askedExtension == "log");
        CHECK(chooser.askedTypes == "[Files (*.log)|*.log]");
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            CHECK(e.path().filename().string().rfind("orvo", 0) != 0);
    }
    SECTION("a folder that cannot be written is logged and nothing is written") {
        chooser.path = dir.path() + "/missing/folder/a.log";
        LogCapture log;
        view->runCommand(MemoImg::kSaveToFile);
        CHECK(log.count(" MemoImg: problem open for export file. ") == 1);
        CHECK_FALSE(sandbox::exists(chooser.path));
    }
    SECTION("a cancel writes nothing") {
        chooser.result = NFD_CANCEL;
        chooser.path = dir.path() + "/never.log";
        view->runCommand(MemoImg::kSaveToFile);
        CHECK_FALSE(sandbox::exists(chooser.path));
    }
    SECTION("a dialog error is logged and thrown") {
        chooser.result = NFD_ERROR;
        LogCapture log;
        CHECK_THROWS_WITH(view->runCommand(MemoImg::kSaveToFile), "Диалог не открылся");
        CHECK(log.count("Диалог не открылся") >= 1);
    }
    SECTION("empty content offers no save") {
        auto empty = textViewOf("", &owner);
        chooser.path = dir.path() + "/empty.log";
        empty->runCommand(MemoImg::kSaveToFile);
        CHECK_FALSE(sandbox::exists(chooser.path));
    }
}

TEST_CASE("Importing a text file hands its bytes and names to the owner", "[text-view]") {
    ToolkitState state;
    Frame frame(1);
    TextViewChooser chooser;
    sandbox::TempDir dir;
    TextViewOwner owner;
    auto view = textViewOf("old", &owner);

    struct Case {
        const char* folder;
        const char* file;
        const char* name;
        const char* extension;
    };
    // The extension is the file's own, never a dotted folder's.
    const Case cases[] = {
        {"plain", "notes.TXT", "notes.TXT", "TXT"},
        {"d.x", "file", "file", ""},
        {"d.x", "archive.tar.log", "archive.tar.log", "log"},
    };
    SECTION("names and extensions") {
      for (const Case& c : cases) {
        INFO(c.folder << "/" << c.file);
        std::filesystem::create_directories(dir.path() + "/" + c.folder);
        chooser.path = dir.path() + "/" + c.folder + "/" + c.file;
        sandbox::writeText(chooser.path, std::string("text of ") + c.file);
        view->runCommand(MemoImg::kInsertFromFile);
        CHECK(owner.lastData == std::string("text of ") + c.file);
        CHECK(owner.lastName == c.name);
        CHECK(owner.lastExtension == c.extension);
        CHECK(owner.lastType == 0);
        CHECK(std::string(view->value(), size_t(view->size())) == std::string("text of ") + c.file);
        CHECK(view->importBuffer.IsEmpty());
      }
    }
    SECTION("the dialog offers the text kinds") {
        chooser.path = dir.path() + "/notes.txt";
        sandbox::writeText(chooser.path, "x");
        view->runCommand(MemoImg::kInsertFromFile);
        CHECK(chooser.askedTypes.find("Text files (*.txt, *.xml, *.js, *.log, *.sql)") != std::string::npos);
    }
    SECTION("a file that cannot be opened is logged, the content stays") {
        chooser.path = dir.path() + "/absent.txt";
        LogCapture log;
        view->runCommand(MemoImg::kInsertFromFile);
        CHECK(log.count(" MemoImg: Problem open for import file. ") == 1);
        CHECK(owner.handOvers == 0);
        CHECK(bytesOf(view->content) == "old");
    }
    SECTION("a file above the limit is refused with an error, the content stays") {
        chooser.path = dir.path() + "/huge.log";
        {
            std::ofstream out(chooser.path, std::ios::binary);
        }
        std::filesystem::resize_file(chooser.path, MemoImg::kImportLimit + 1);
        LogCapture log;
        CHECK_THROWS_WITH(view->runCommand(MemoImg::kInsertFromFile), Catch::Contains("larger than 64 MiB"));
        CHECK(owner.handOvers == 0);
        CHECK(bytesOf(view->content) == "old");
        CHECK(view->importBuffer.IsEmpty());
    }
    SECTION("a read-only owner gets nothing") {
        owner.writable = false;
        chooser.path = dir.path() + "/notes.txt";
        sandbox::writeText(chooser.path, "x");
        view->runCommand(MemoImg::kInsertFromFile);
        CHECK(owner.handOvers == 0);
    }
}

TEST_CASE("Imported data is taken over from the import buffer", "[text-view]") {
    ToolkitState state;
    Frame frame(1);
    TextViewOwner owner;
    MemoImg view(&owner);
    uint8_t* room = view.prepareImportBuffer(4);
    std::memcpy(room, "abcd", 4);
    // The buffer only grows.
    CHECK(view.prepareImportBuffer(2) == view.importBuffer.Data());
    CHECK(view.importBuffer.Size() >= 4);
    view.importDone(6, nullptr);
    CHECK(bytesOf(view.content) == std::string("abcd\0\0", 6));
    CHECK(owner.lastName.empty());
    CHECK(owner.lastExtension.empty());
    CHECK(view.importBuffer.IsEmpty());
}
