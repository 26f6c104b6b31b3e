// The connection editor and the title editor of the start screen: the
// button rule, the domain option, which button ended the editor, the key
// field without key files, the agent loads (Shift forces a whole list), the
// title editor's default option, and the editor as drawn.
#include <catch2/catch.hpp>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "gui/login_history.h"
#include "launch_panel_test_util.h"
#include "syswin/launch_item_editor.h"
#include "syswin/launch_keys.h"

using launchtest::LaunchScene;
using launchtest::RecordingHost;

namespace {

// Records the loads the editor asks for; the test delivers the names.
struct LoadLog {
    std::vector<std::string> calls;
    gui::LaunchAgentsReceiver* receiver = nullptr;
    bool running = false;
};
LoadLog* activeLoadLog = nullptr;

class RecordingAgentsLoader : public gui::LaunchAgentsLoader {
public:
    explicit RecordingAgentsLoader(gui::LaunchAgentsReceiver& receiver) { activeLoadLog->receiver = &receiver; }
    ~RecordingAgentsLoader() override {
        if (activeLoadLog) activeLoadLog->running = false;
    }
    void startLoading(const adt::LongString& server, bool whole) override {
        activeLoadLog->calls.push_back(std::string("start ") + server.c_str() + (whole ? " whole" : ""));
        activeLoadLog->running = true;
    }
    void stopLoading() override {
        activeLoadLog->calls.push_back("stop");
        activeLoadLog->running = false;
    }
    bool loading() const override { return activeLoadLog->running; }
};

adt::UniquePtr<gui::LaunchAgentsLoader> makeRecordingLoader(gui::LaunchAgentsReceiver& receiver) {
    return adt::UniquePtr<gui::LaunchAgentsLoader>(new RecordingAgentsLoader(receiver));
}

// Installs the recording loader for one test.
struct LoaderScope {
    LoadLog log;
    LoaderScope() {
        activeLoadLog = &log;
        gui::setLaunchAgentsLoaderFactory(&makeRecordingLoader);
    }
    ~LoaderScope() {
        gui::setLaunchAgentsLoaderFactory(nullptr);
        activeLoadLog = nullptr;
    }
    void deliver(std::initializer_list<const char*> names) {
        adt::Array<adt::LongString> agents;
        for (const char* n : names) agents.add(adt::LongString(n));
        log.running = false;
        log.receiver->agentsLoaded(std::move(agents));
    }
};

// The start screen with the editor open on top of it.
struct EditorScene {
    RecordingHost host;
    LaunchScene screen;
    gui::LaunchItemEditor* editor = nullptr;
    int result = 0;

    explicit EditorScene(int w = 1280, int h = 720, int scale = 1)
        : screen({{"Иванов", "base1", "ivanov"}, {"", "склад", "petrov"}}, w, h, scale) {
        gui::resetLoginHistoryPathForTesting();
    }
    ~EditorScene() {
        if (editor) {
            editor->closeModal();
            delete editor;
        }
        gui::resetLoginHistoryPathForTesting();
    }
    void open(gui::LaunchItemEditor* e) {
        editor = e;
        editor->showModal(gui::Window::MODAL_DIALOG, nullptr, nullptr);
        editor->resultCallback().bind(nullptr, nullptr);
        screen.scene.layout();
    }
    void openNew(const char* user = "", const char* server = "") {
        gui::LaunchItemPtr item(new gui::LaunchItem());
        item->setUserName(adt::LongString(user));
        item->setServer(adt::LongString(server));
        open(new gui::LaunchItemEditor(screen.items(), std::move(item)));
    }
    bool buttonsActive() { return editor->saveButton().active() && editor->loginButton().active(); }
    bool buttonsInactive() { return !editor->saveButton().active() && !editor->loginButton().active(); }
};

void writeEditorFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

void makeEditorFolders(const std::string& path) {
    for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        ::mkdir(path.substr(0, at).c_str(), 0700);
        if (at == std::string::npos) break;
    }
}

std::vector<std::string> editorListRows(gui::InplaceListData& list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list.count(); ++i) {
        adt::LongString text;
        list.text(i, text);
        rows.emplace_back(text.c_str());
    }
    return rows;
}

void pressDomain(gui::LaunchItemEditor& editor, bool on) {
    editor.domainOption().value(on ? 1 : 0);
    editor.domainOption().do_callback();
}

}  // namespace

TEST_CASE("The editor's buttons follow the user name and the server", "[launch_editor]") {
    EditorScene s;
    s.openNew();
    gui::LaunchItemEditor& e = *s.editor;
    CHECK(s.buttonsInactive());
    e.server().putText(adt::LongString("srv"));
    CHECK(s.buttonsInactive());
    e.userName().putText(adt::LongString("ivanov"));
    CHECK(s.buttonsActive());
    e.server().putText(adt::LongString());
    CHECK(s.buttonsInactive());

    SECTION("domain authentication greys out user and key; a server alone is enough") {
        e.userName().putText(adt::LongString());
        e.server().putText(adt::LongString("srv"));
        CHECK(s.buttonsInactive());
        pressDomain(e, true);
        CHECK_FALSE(e.userName().active());
        CHECK_FALSE(e.authorizedKey().active());
        CHECK(s.buttonsActive());
        pressDomain(e, false);
        CHECK(e.userName().active());
        CHECK(e.authorizedKey().active());
        CHECK(s.buttonsInactive());
    }
}

TEST_CASE("A tile's connection opens with both buttons active and its values", "[launch_editor]") {
    EditorScene s;
    gui::LaunchConfigItemPanel& tile = s.screen.connection(1);
    tile.launchItem().setDomainAuthentication(true);
    tile.launchItem().setShowLoginWindow(true);
    s.open(new gui::LaunchItemEditor(s.screen.items(), tile));
    gui::LaunchItemEditor& e = *s.editor;
    CHECK(std::string(e.agent().input().value()) == "base1");
    CHECK(std::string(e.userName().input().value()) == "ivanov");
    CHECK(std::string(e.server().input().value()) == "srv");
    CHECK(e.loginWindowOption().value() == 1);
    CHECK(e.domainOption().value() == 1);
    CHECK_FALSE(e.userName().active());
    CHECK(s.buttonsActive());

    // The item to store: field texts, the tile's title and the options.
    e.agent().putText(adt::LongString("base9"));
    pressDomain(e, false);
    gui::LaunchItemPtr item = e.launchItem();
    REQUIRE(item);
    CHECK(std::string(item->agent().c_str()) == "base9");
    CHECK(std::string(item->title().c_str()) == "Иванов");
    CHECK(std::string(item->server().c_str()) == "srv");
    CHECK_FALSE(item->domainAuthentication());
    CHECK(item->showLoginWindow());
}

TEST_CASE("Which button ended the editor", "[launch_editor]") {
    EditorScene s;
    s.openNew("u", "srv");
    struct Case {
        bool save;
        bool saveOnly;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}, Case{true, true}}) {
        CAPTURE(c.save);
        s.editor->showModal(gui::Window::MODAL_DIALOG, nullptr, nullptr);
        gui::Button& button = c.save ? s.editor->saveButton() : s.editor->loginButton();
        button.do_callback();
        CHECK(s.editor->result() == 1);
        CHECK(s.editor->saveOnly() == c.saveOnly);
        CHECK_FALSE(s.editor->visible());
    }
    s.editor->showModal(gui::Window::MODAL_DIALOG, nullptr, nullptr);
    CHECK(guitest::DialogScene::key(*s.editor, FL_Escape) == 1);
    CHECK(s.editor->result() == gui::Window::kResultCancel);
}

TEST_CASE("The key field shows only with key files", "[launch_editor]") {
    EditorScene s;
    SECTION("no .ppk files: the field is hidden") {
        const std::string folder = gui::launchKeysFolder().c_str();
        REQUIRE(!folder.empty());
        makeEditorFolders(folder);
        writeEditorFile(folder + "/notes.txt", "x");
        writeEditorFile(folder + "/upper.PPK", "x");
        s.openNew();
        CHECK_FALSE(s.editor->authorizedKey().visible());
    }
    SECTION("a key file gives the field its list") {
        const std::string folder = gui::launchKeysFolder().c_str();
        makeEditorFolders(folder);
        writeEditorFile(folder + "/office.ppk", "x");
        s.openNew();
        gui::LaunchItemEditor::ListOnlyPopupSearchInput& key = s.editor->authorizedKey();
        CHECK(key.visible());
        REQUIRE(key.hasListData());
        REQUIRE(s.editor->invokePopupButtonClickEvent(key));
        REQUIRE(s.editor->inplacePopup() != nullptr);
        // A picked key goes into the field without running its callbacks.
        key.listData()->_chosenIndex = 0;
        s.editor->inplacePopup()->endModal(1);
        guitest::DialogScene::nextFrame();
        CHECK(std::string(key.input().value()) == "office");
        CHECK(s.editor->inplacePopup() == nullptr);
    }
}

TEST_CASE("The user and server lists: history first, then saved connections", "[launch_editor]") {
    EditorScene s;
    gui::LoginHistory history;
    history.addUser(adt::LongString("petrov"));
    history.addUser(adt::LongString("sidorov"));
    history.addServer(adt::LongString("hist:5001"), adt::LongString("db"));
    history.save();
    s.openNew();
    gui::LaunchItemEditor& e = *s.editor;
    // The drop-down buttons open the lists whole.
    e.userName().btn1().do_callback();
    REQUIRE(e.inplacePopup() != nullptr);
    CHECK(e.popupUnfiltered());
    CHECK(editorListRows(*e.userName().listData()) == std::vector<std::string>{"sidorov", "petrov", "ivanov"});
    e.server().btn1().do_callback();
    CHECK(e.userName().state() == gui::PopupInputBase::State::Ready);
    CHECK(editorListRows(*e.server().listData()) == std::vector<std::string>{"hist:5001", "srv"});
}

TEST_CASE("Agent lists come from the server in the field", "[launch_editor]") {
    LoaderScope loader;
    EditorScene s;
    s.openNew("u", "srv");
    gui::LaunchItemEditor& e = *s.editor;
    std::vector<std::string>& calls = loader.log.calls;

    e.onAgentButton(false);
    CHECK(calls == std::vector<std::string>{"start srv"});
    CHECK(e.agentsLoading());
    CHECK(Fl::focus() == &e.agent().input());

    SECTION("the button again while loading waits for the load") {
        e.onAgentButton(false);
        CHECK(calls.size() == 1);
    }
    SECTION("Shift while loading cancels and starts a whole list") {
        e.onAgentButton(true);
        CHECK(calls == std::vector<std::string>{"start srv", "stop", "start srv whole"});
        // Shift again: the running load is already forced.
        e.onAgentButton(true);
        CHECK(calls.size() == 3);
    }
    SECTION("names arrive: the whole list opens under the focused field") {
        loader.deliver({"base1", "base2"});
        CHECK(e.agentsLoaded());
        REQUIRE(e.inplacePopup() != nullptr);
        CHECK(e.currentPopupObject() == &e.agent());
        CHECK(editorListRows(*e.agent().listData()) == std::vector<std::string>{"base1", "base2"});

        SECTION("the same server opens the loaded list again without a load") {
            e.abortPopup();
            guitest::DialogScene::nextFrame();
            e.onAgentButton(false);
            CHECK(calls.size() == 1);
            CHECK(e.inplacePopup() != nullptr);
        }
        SECTION("another server loads again") {
            e.abortPopup();
            guitest::DialogScene::nextFrame();
            e.server().putText(adt::LongString("other:6000/base"));
            CHECK_FALSE(e.agentsLoaded());
            e.onAgentButton(false);
            CHECK(calls == std::vector<std::string>{"start srv", "start other:6000/base"});
        }
        SECTION("leaving the server field with another text forgets the agents") {
            e.abortPopup();
            guitest::DialogScene::nextFrame();
            e.server().input().copyValue("srv2", 4);
            Fl::focus(&e.userName().input());
            e.server()._editFinishedSignal.fire(&e.server());
            CHECK_FALSE(e.agentsLoaded());
            CHECK(std::string(e.agentServer().c_str()) == "srv2");
        }
        SECTION("Shift asks for the whole list though this one was loaded unforced") {
            e.abortPopup();
            guitest::DialogScene::nextFrame();
            e.onAgentButton(true);
            CHECK(calls == std::vector<std::string>{"start srv", "start srv whole"});
        }
    }
    SECTION("an empty answer opens an empty list that stays") {
        loader.deliver({});
        CHECK(e.agentsLoaded());
        CHECK(editorListRows(*e.agent().listData()).empty());
    }
    SECTION("closing the editor stops the load") {
        delete s.editor;
        s.editor = nullptr;
        CHECK_FALSE(loader.log.running);
    }
}

TEST_CASE("Without a loader the agent list ends empty on the next pass", "[launch_editor]") {
    EditorScene s;
    s.openNew("u", "srv");
    s.editor->onAgentButton(false);
    CHECK(s.editor->agentsLoading());
    guitest::DialogScene::nextFrame();
    CHECK_FALSE(s.editor->agentsLoading());
    CHECK(s.editor->agentsLoaded());
    CHECK(editorListRows(*s.editor->agent().listData()).empty());
}

TEST_CASE("The title editor", "[launch_editor]") {
    EditorScene s;
    SECTION("a tile without title: empty input, default on and inactive") {
        gui::AgentNameEditor editor(s.screen.connection(2));
        CHECK(std::string(editor.titleText().c_str()).empty());
        CHECK(editor.defaultOption().value() == 1);
        CHECK_FALSE(editor.defaultOption().active());
        CHECK(std::string(editor.titleInput().tooltip()) == "склад");
        guitest::setKey('x', "x");
        Fl::focus(&editor.titleInput().input());
        editor.titleInput().input().replace(0, 0, "x", 1, true);
        CHECK(editor.defaultOption().value() == 0);
        CHECK(editor.defaultOption().active());
        // The default option empties the title again.
        editor.defaultOption().value(1);
        editor.defaultOption().do_callback();
        CHECK(editor.titleText().IsEmpty());
        CHECK_FALSE(editor.defaultOption().active());
    }
    SECTION("a tile with a title: it is in the input, default off and active") {
        gui::AgentNameEditor editor(s.screen.connection(1));
        CHECK(std::string(editor.titleText().c_str()) == "Иванов");
        CHECK(editor.defaultOption().value() == 0);
        CHECK(editor.defaultOption().active());
    }
    SECTION("Enter and the button accept, Escape cancels") {
        struct Case {
            int key;  // 0: the button
            int result;
        };
        for (const Case& c : {Case{FL_Enter, 1}, Case{0, 1}, Case{FL_Escape, gui::Window::kResultCancel}}) {
            CAPTURE(c.key);
            gui::AgentNameEditor editor(s.screen.connection(1));
            editor.showModal(gui::Window::MODAL_DIALOG, nullptr, nullptr);
            if (c.key)
                guitest::DialogScene::key(editor, c.key);
            else
                editor.saveButton().do_callback();
            CHECK(editor.result() == c.result);
            if (editor.modality().linked()) editor.closeModal();
        }
    }
}

TEST_CASE("The connection editor as drawn", "[golden][launch_editor]") {
    // At scale 2 the test window holds 384 logical rows: the editor is
    // drawn twice, its top and then its bottom edge at the window's bottom
    // (moved as by the user, so that placement leaves it there).
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        const int height = scale == 1 ? 600 : 384;
        EditorScene s(512, height, scale);
        const std::string keys = gui::launchKeysFolder().c_str();
        makeEditorFolders(keys);
        writeEditorFile(keys + "/office.ppk", "x");
        s.openNew("ivanov", "srv");
        s.editor->agent().putText(adt::LongString("base1"));
        s.editor->authorizedKey().putText(adt::LongString("office"));
        if (scale == 1) {
            const std::string png = s.screen.scene.draw(0, 0, 512, height);
            CHECK(guitest::compareGolden(guitest::goldenDir(), "launch_editor_1", png) == "");
            continue;
        }
        s.editor->setState(gui::Window::CHANGED_BY_USER);
        s.editor->position(s.editor->x(), 0);
        std::string png = s.screen.scene.draw(0, 0, 512, height);
        CHECK(guitest::compareGolden(guitest::goldenDir(), "launch_editor_2", png) == "");
        s.editor->position(s.editor->x(), height - s.editor->h());
        png = s.screen.scene.draw(0, 0, 512, height);
        CHECK(guitest::compareGolden(guitest::goldenDir(), "launch_editor_2_lower", png) == "");
    }
}

TEST_CASE("The title editor through the start screen", "[launch_editor]") {
    // The shell's host opens the title editor and reads its text back.
    class TitleHost : public RecordingHost {
    public:
        gui::Window* createTitleEditor(gui::LaunchItemsPanel&, gui::LaunchConfigItemPanel& tile) override {
            return new gui::AgentNameEditor(tile);
        }
        adt::LongString titleEditorText(gui::Window& editor) override {
            return static_cast<gui::AgentNameEditor&>(editor).titleText();
        }
    };
    TitleHost host;
    LaunchScene s({{"Иванов", "base1", "ivanov"}});
    s.items().changeAgentName(s.connection(1));
    auto* editor = dynamic_cast<gui::AgentNameEditor*>(s.items().dialog());
    REQUIRE(editor != nullptr);
    CHECK(gui::Modality::top() == editor);
    SECTION("an emptied title brings the agent name back") {
        editor->defaultOption().value(1);
        editor->defaultOption().do_callback();
        CHECK(guitest::DialogScene::key(*editor, FL_Enter) == 1);
        CHECK(s.connection(1).launchItem().title().IsEmpty());
        CHECK(s.items().dialog() == nullptr);
    }
    SECTION("Escape keeps the title") {
        editor->titleInput().input().copyValue("Новый", int(std::string("Новый").size()));
        CHECK(guitest::DialogScene::key(*editor, FL_Escape) == 1);
        CHECK(std::string(s.connection(1).launchItem().title().c_str()) == "Иванов");
    }
    SECTION("a new title is taken") {
        editor->titleInput().input().copyValue("Склад", int(std::string("Склад").size()));
        editor->saveButton().do_callback();
        CHECK(std::string(s.connection(1).launchItem().title().c_str()) == "Склад");
    }
}
