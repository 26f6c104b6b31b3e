// The zenity chooser: its argument vector by mode and file types, titles
// with shell characters reaching it as one argument, exit codes and output
// read into results through the entry points, the type index, the loop
// step while it runs, and the real zenity under Xvfb, cancelled with
// Escape through xdotool (a pick by Return depends on where GTK has put
// the focus by then, which nothing here can wait for). The key goes to
// whichever window holds the focus when it is sent, so zenity runs on an X
// server of the test's own: on the shared one a key lost to another test's
// window would close that window under its test.
#include <catch2/catch.hpp>

#include <chrono>

#include <string>
#include <vector>

#include "gui/file_dialog.h"
#include "platform/child_process.h"
#include "private_x_server.h"
#include "sandbox_util.h"
#include "test_peers.h"

using Mode = gui::FileDialogState::Mode;

namespace {

struct ZenityDialogScope {
    ZenityDialogScope() { gui::resetFileDialogsForTesting(); }
    ~ZenityDialogScope() { gui::resetFileDialogsForTesting(); }
};

std::vector<std::string> argsText(const adt::Array<adt::LongString>& args) {
    std::vector<std::string> out;
    for (const adt::LongString& a : args) out.push_back(a.c_str());
    return out;
}

gui::FileDialogState zenityState(Mode mode, const char* filters, bool allFiles) {
    gui::FileDialogState state;
    state.mode = mode;
    state.title = "Выбор файла";
    state.defaultFolder = "/home/user/Документы";
    state.defaultName = "отчёт.pdf";
    const char* tips[] = {"Картинки", "Документы PDF"};
    state.types = gui::fileDialogTypes(filters, tips, 2, allFiles);
    return state;
}

// A zenity stand-in: records its arguments, prints $FAKE_ZENITY_OUT and
// exits with $FAKE_ZENITY_CODE.
struct FakeZenity {
    sandbox::TempDir dir;
    std::string program = dir / "zenity";
    std::string record = dir / "argv";

    FakeZenity() {
        sandbox::writeText(program,
                           "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + record +
                               "'\nprintf '%s' \"$FAKE_ZENITY_OUT\"\necho 'Gtk-WARNING: noise' >&2\n"
                               "exit \"$FAKE_ZENITY_CODE\"\n",
                           0755);
    }
    std::vector<std::string> args() const { return sandbox::readRecord(record); }
};

}  // namespace

TEST_CASE("The argument vector follows the mode, title, start path and types", "[file-dialog][zenity]") {
    struct Case {
        Mode mode;
        const char* filters;
        bool allFiles;
        std::vector<std::string> expected;
    } cases[] = {
        {Mode::Open,
         "png,jpg;pdf",
         true,
         {"zenity", "--file-selection", "--title=Выбор файла", "--filename=/home/user/Документы/отчёт.pdf",
          "--file-filter=Картинки | *.png *.jpg", "--file-filter=Документы PDF | *.pdf",
          "--file-filter=Все файлы | *"}},
        {Mode::OpenMultiple,
         "png;",
         false,
         {"zenity", "--file-selection", "--title=Выбор файла", "--filename=/home/user/Документы/отчёт.pdf",
          "--multiple", "--separator=\n", "--file-filter=Картинки | *.png", "--file-filter=Документы PDF | *."}},
        {Mode::Save,
         "",
         true,
         {"zenity", "--file-selection", "--title=Выбор файла", "--filename=/home/user/Документы/отчёт.pdf", "--save",
          "--confirm-overwrite"}},
        {Mode::Folder,
         "pdf",
         false,
         {"zenity", "--file-selection", "--title=Выбор файла", "--filename=/home/user/Документы/", "--directory"}},
    };
    for (const Case& c : cases) {
        CAPTURE(int(c.mode), c.filters);
        const gui::FileDialogState state = zenityState(c.mode, c.filters, c.allFiles);
        CHECK(argsText(gui::zenityArguments(state, "zenity")) == c.expected);
    }
    // Without a start folder or name there is no --filename, and a type
    // without a name is named by its patterns.
    gui::FileDialogState bare;
    bare.title = "Т";
    bare.types = gui::fileDialogTypes("txt", nullptr, 0, false);
    CHECK(argsText(gui::zenityArguments(bare, "/usr/bin/zenity")) ==
          std::vector<std::string>{"/usr/bin/zenity", "--file-selection", "--title=Т", "--file-filter=*.txt | *.txt"});
}

TEST_CASE("The output reader takes absolute paths only", "[file-dialog][zenity]") {
    struct Case {
        const char* name;
        std::string output;
        Mode mode;
        std::vector<std::string> paths;  // empty: refused
    } cases[] = {
        {"one path", "/tmp/a b.png\n", Mode::Open, {"/tmp/a b.png"}},
        {"no line end", "/tmp/a", Mode::Save, {"/tmp/a"}},
        {"several", "/tmp/a\n/tmp/b\n", Mode::OpenMultiple, {"/tmp/a", "/tmp/b"}},
        {"a newline in a single name", "/tmp/a\nb\n", Mode::Open, {"/tmp/a\nb"}},
        {"nothing", "", Mode::Open, {}},
        {"relative", "tmp/a\n", Mode::Folder, {}},
        {"an empty line among several", "/tmp/a\n\n/tmp/b", Mode::OpenMultiple, {}},
        {"a relative one among several", "/tmp/a\nb", Mode::OpenMultiple, {}},
        {"a NUL byte", std::string("/tmp/a\0b", 8), Mode::Open, {}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        adt::Array<adt::LongString> paths;
        adt::LongString error;
        const bool ok = gui::readZenityOutput(c.output.data(), c.output.size(), c.mode, paths, error);
        CHECK(ok == !c.paths.empty());
        CHECK(argsText(paths) == c.paths);
        CHECK(error.IsEmpty() == ok);
    }
}

TEST_CASE("The type index is the first type matching the chosen name", "[file-dialog][zenity]") {
    const adt::Array<gui::FileDialogType> types = gui::fileDialogTypes("png,jpg;pdf;jpg", nullptr, 0, true);
    struct Case {
        const char* path;
        unsigned index;
    } cases[] = {{"/tmp/a.jpg", 1}, {"/tmp/b.pdf", 2}, {"/tmp/c.PDF", 4}, {"/tmp/noext", 4}, {"/x.png/file", 4}};
    for (const Case& c : cases) {
        CAPTURE(c.path);
        CHECK(gui::fileTypeIndexOf(types, c.path) == c.index);
    }
    CHECK(gui::fileTypeIndexOf(gui::fileDialogTypes("pdf", nullptr, 0, false), "/tmp/a.txt") == 0);
}

TEST_CASE("Exit codes and output reach the entry points", "[file-dialog][zenity]") {
    ZenityDialogScope scope;
    FakeZenity fake;
    gui::ZenityFileChooser chooser(fake.program.c_str());
    gui::installSystemFileChooser(&chooser);
    const char* tips[] = {"Картинки", "Документы"};

    SECTION("exit 0 gives the path and the matching type") {
        sandbox::EnvGuard out("FAKE_ZENITY_OUT", "/home/user/скан.jpg\n");
        sandbox::EnvGuard code("FAKE_ZENITY_CODE", "0");
        adt::LongString path("прежний");
        unsigned type = 0;
        CHECK(NFD_OpenDialog("png,jpg;pdf", "/home/user", nullptr, tips, 2, path, &type, 1) == NFD_OKAY);
        CHECK(std::string(path.c_str()) == "/home/user/скан.jpg");
        CHECK(type == 1);
        const std::vector<std::string> args = fake.args();
        REQUIRE(args.size() >= 3);
        CHECK(args[1] == "--title=Выбор файла");
    }
    SECTION("save adds the default extension and matches with it") {
        sandbox::EnvGuard out("FAKE_ZENITY_OUT", "/home/user/отчёт\n");
        sandbox::EnvGuard code("FAKE_ZENITY_CODE", "0");
        adt::LongString path;
        unsigned type = 0;
        CHECK(NFD_SaveDialog("png,jpg;pdf", nullptr, "отчёт", tips, 2, path, &type, "pdf", 0) == NFD_OKAY);
        CHECK(std::string(path.c_str()) == "/home/user/отчёт.pdf");
        CHECK(type == 2);
    }
    SECTION("several files") {
        sandbox::EnvGuard out("FAKE_ZENITY_OUT", "/a/1.pdf\n/a/2.pdf\n");
        sandbox::EnvGuard code("FAKE_ZENITY_CODE", "0");
        adt::Array<adt::LongString> paths;
        CHECK(NFD_OpenDialogMultiple("pdf", nullptr, nullptr, tips, 1, paths, 0) == NFD_OKAY);
        CHECK(argsText(paths) == std::vector<std::string>{"/a/1.pdf", "/a/2.pdf"});
    }
    SECTION("exit 1 cancels and keeps the out path and the last error") {
        NFDi_StoreError("прежняя ошибка");
        sandbox::EnvGuard out("FAKE_ZENITY_OUT", "");
        sandbox::EnvGuard code("FAKE_ZENITY_CODE", "1");
        adt::LongString path("прежний");
        CHECK(NFD_OpenDialog("pdf", nullptr, nullptr, tips, 1, path, nullptr, 1) == NFD_CANCEL);
        CHECK(std::string(path.c_str()) == "прежний");
        CHECK(std::string(NFD_GetError()) == "прежняя ошибка");
    }
    SECTION("other exit codes and bad output are errors") {
        struct Case {
            const char* code;
            const char* output;
            const char* error;
        } cases[] = {{"5", "/tmp/a\n", "File dialog box show failed."},
                     {"255", "", "File dialog box show failed."},
                     {"0", "relative\n", "The file dialog answered a relative path"},
                     {"0", "", "The file dialog answered no path"}};
        for (const Case& c : cases) {
            CAPTURE(c.code, c.output);
            sandbox::EnvGuard out("FAKE_ZENITY_OUT", c.output);
            sandbox::EnvGuard code("FAKE_ZENITY_CODE", c.code);
            adt::LongString path("прежний");
            CHECK(NFD_OpenDialog("pdf", nullptr, nullptr, tips, 1, path, nullptr, 1) == NFD_ERROR);
            CHECK(std::string(path.c_str()) == "прежний");
            CHECK(std::string(NFD_GetError()) == c.error);
        }
    }
    SECTION("a chooser that cannot start is an error") {
        gui::ZenityFileChooser missing((fake.dir / "nowhere").c_str());
        gui::installSystemFileChooser(&missing);
        adt::LongString folder;
        CHECK(NFD_SelectFolderDialog(nullptr, nullptr, folder) == NFD_ERROR);
        CHECK(std::string(NFD_GetError()) == "File dialog box show failed.");
    }
}

TEST_CASE("Titles and names reach the chooser as single arguments", "[file-dialog][zenity]") {
    ZenityDialogScope scope;
    FakeZenity fake;
    sandbox::EnvGuard out("FAKE_ZENITY_OUT", "/tmp/x\n");
    sandbox::EnvGuard code("FAKE_ZENITY_CODE", "0");
    gui::ZenityFileChooser chooser(fake.program.c_str());
    int steps = 0;
    chooser.setLoopStep([](void* n) { ++*static_cast<int*>(n); }, &steps);
    gui::FileDialogState state;
    state.mode = Mode::Folder;
    state.title = "$(touch /tmp/pwned); `id` | rm -rf ~ \"'";
    state.defaultFolder = "/tmp/a b;c";
    CHECK(chooser.choose(state) == NFD_OKAY);
    CHECK(fake.args() == std::vector<std::string>{"--file-selection",
                                                  "--title=$(touch /tmp/pwned); `id` | rm -rf ~ \"'",
                                                  "--filename=/tmp/a b;c/", "--directory"});
    CHECK(steps >= 1);
}

namespace {

// Sends the key to the window of the title with xdotool from the chooser's
// loop step: the first time it waits (by X events) for the window; a key
// lost on a loaded display is sent again every two seconds, and after a
// minute the window is closed, so a lost key fails the test instead of
// leaving zenity open for ever.
struct XdotoolKey {
    using Clock = std::chrono::steady_clock;
    std::string title;
    std::string key;
    int attempts = 0;
    bool delivered = false;
    bool killed = false;
    Clock::time_point start = Clock::now();
    Clock::time_point last;
    static void step(void* data) {
        auto* self = static_cast<XdotoolKey*>(data);
        const Clock::time_point now = Clock::now();
        if (self->attempts > 0 && now - self->last < std::chrono::seconds(2)) return;
        self->last = now;
        const std::string pattern = "^" + self->title + "$";
        const bool giveUp = now - self->start > std::chrono::seconds(60);
        std::vector<const char*> argv = {"xdotool", "search"};
        if (self->attempts == 0) argv.push_back("--sync");
        argv.insert(argv.end(), {"--name", pattern.c_str()});
        if (giveUp)
            argv.push_back("windowkill");
        else
            argv.insert(argv.end(), {"windowfocus", "--sync", "key", self->key.c_str()});
        argv.push_back(nullptr);
        ++self->attempts;
        adt::StringBuffer output;
        int32_t exitCode = -1;
        const int rc = platform::runForOutput("xdotool", const_cast<char* const*>(argv.data()), 30000, output, exitCode);
        if (giveUp) self->killed = true;
        else if (rc == 0 && exitCode == 0) self->delivered = true;
    }
};

}  // namespace

TEST_CASE("The real zenity is cancelled by Escape", "[file-dialog][zenity][peer]") {
    if (!sandbox::havePeer("zenity") || !sandbox::havePeer("xdotool")) {
        ORVO_PEER_MISSING("zenity and xdotool");
        return;
    }
    PrivateXServer server;
    if (!server.active()) return;
    sandbox::TempDir dir;
    gui::ZenityFileChooser chooser;
    XdotoolKey driver;
    driver.title = "orvo zenity " + std::to_string(::getpid());
    driver.key = "Escape";
    chooser.setLoopStep(XdotoolKey::step, &driver);
    {
        gui::FileDialogState state;
        state.mode = Mode::Save;
        state.title = driver.title.c_str();
        state.defaultFolder = dir.path().c_str();
        state.defaultName = "новый отчёт.txt";
        state.types = gui::fileDialogTypes("txt", nullptr, 0, true);
        CHECK(chooser.choose(state) == NFD_CANCEL);
        CHECK(driver.delivered);
        CHECK_FALSE(driver.killed);
        CHECK(state.selected.isEmpty());
    }
}
