// The in-place editor host: which widget a kind shows, the length limit,
// the calls Enter, Tab, focus loss, Escape and Up/Down make on the host,
// the context menu's items with their enabling rules, spelling suggestions
// and copy and paste with xclip as the other program.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "core/system_clipboard.h"
#include "grid_test_util.h"
#include "gui/fltk/Fl_Group.h"
#include "gui/inplace_edit.h"
#include "gui/inplace_list_text.h"
#include "gui/menu_window.h"
#include "gui_test_util.h"
#include "input_field_util.h"
#include "input_test_util.h"
#include "core/core_tasks.h"
#include "platform/child_process.h"
#include "private_x_server.h"
#include "sandbox_util.h"
#include "test_helpers.h"
#include "toolkit_fixture.h"
#include "tools/proxy_clipboard.h"
#include "tools/spell.h"
#include "x11_clipboard_peer.h"

using namespace guitest;
using gui::InplaceEdit;

namespace {

// Logs every host call as text.
class InplaceLogHost : public gui::InplaceEditHost {
public:
    void cancelEdit() override { log.push_back("cancel"); }
    void finishEdit(bool moveNext, bool focusLost) override {
        log.push_back(std::string("finish ") + (moveNext ? "1" : "0") + (focusLost ? "1" : "0"));
    }
    void mouseEvent(int code) override { log.push_back("mouse " + std::to_string(code)); }
    std::vector<std::string> log;
};

// A parent that logs the key events it is handed.
class InplaceKeyLogGroup : public Fl_Group {
public:
    InplaceKeyLogGroup() : Fl_Group(0, 0, 400, 200) { end(); }
    int handle(int event) override {
        if (event == FL_KEYBOARD) keys.push_back(Fl::event_key());
        return Fl_Group::handle(event);
    }
    std::vector<int> keys;
};

// The editor in a parent, placed over a cell.
struct EditorFixture {
    EditorFixture() {
        GlWindow::instance();
        editor = new InplaceEdit;
        parent.add(editor);
        editor->resize(10, 10, 200, 24);
        editor->setHost(&host);
        editor->show();
    }
    ToolkitState state;
    InputEventFields fields;
    InplaceKeyLogGroup parent;
    InplaceLogHost host;
    InplaceEdit* editor = nullptr;
};

const gui::MenuItem* inplaceItem(const InplaceEdit& editor, int32_t id) {
    for (const gui::MenuItem& item : editor.menuItems())
        if (!item.isTerminator() && item.id == id) return &item;
    return nullptr;
}

bool itemEnabled(const InplaceEdit& editor, int32_t id) {
    const gui::MenuItem* item = inplaceItem(editor, id);
    return item && !(item->flags & (gui::MenuItem::Disabled | gui::MenuItem::Hidden));
}

bool itemHidden(const InplaceEdit& editor, int32_t id) {
    const gui::MenuItem* item = inplaceItem(editor, id);
    return item && (item->flags & gui::MenuItem::Hidden);
}

// A symbol window factory for the menu's rules (never shown here).
class NullSymbolWindow : public gui::SelectSymbolWindow {
public:
    NullSymbolWindow() : gui::SelectSymbolWindow("") {}
    adt::LongString chosenSymbol() override { return adt::LongString("§"); }
};
std::unique_ptr<gui::SelectSymbolWindow> makeNullSymbolWindow(gui::ISymbolMappable&) {
    return std::make_unique<NullSymbolWindow>();
}
struct SymbolFactoryGuard {
    explicit SymbolFactoryGuard(gui::SelectSymbolWindowFactory f) { gui::setSelectSymbolWindowFactory(f); }
    ~SymbolFactoryGuard() { gui::setSelectSymbolWindowFactory(nullptr); }
};

// Suggestions that come after one pending answer.
class FakeSuggestions : public gui::SpellSuggestionRequest {
public:
    void start(const adt::LongString& word) override { words().push_back(str(word)); }
    bool pending() override { return _polls++ == 0; }
    void read(adt::Array<adt::LongString>& out) override {
        out.clear();
        out.add(adt::LongString("ошибка"));
        out.add(adt::LongString("ошибки"));
    }
    static std::vector<std::string>& words() {
        static std::vector<std::string> w;
        return w;
    }

private:
    int _polls = 0;
};
std::unique_ptr<gui::SpellSuggestionRequest> makeFakeSuggestions() { return std::make_unique<FakeSuggestions>(); }

}  // namespace

TEST_CASE("the editor's kind chooses its widget; the length limit reaches both", "[inplace][host]") {
    EditorFixture f;
    InplaceEdit& e = *f.editor;
    e.setEditKind(true, true, false, false);
    REQUIRE(e.visibleMemo() != nullptr);
    CHECK(e.visibleInput() == nullptr);
    CHECK((e.visibleMemo()->type() & InplaceEdit::kTypeWrap) != 0);
    e.setText("a\r\nb");
    CHECK(str(e.text()) == "a\nb");
    CHECK(e.cursorPosition() == 0);

    e.setEditKind(false, false, false, false);
    REQUIRE(e.visibleInput() != nullptr);
    CHECK(e.visibleMemo() == nullptr);

    SECTION("maximum length 0 means 32767 on both widgets") {
        e.setMaxLength(10);
        CHECK(e._input->maximumSize() == 10);
        CHECK(e._memo->maximum_size() == 10);
        e.setMaxLength(0);
        CHECK(e.maxLength() == 32767);
        CHECK(e._input->maximumSize() == 32767);
        CHECK(e._memo->maximum_size() == 32767);
        e.setMaxLength(5);
        e.reset();
        CHECK(e._input->maximumSize() == 32767);
        CHECK(e._memo->maximum_size() == 32767);
    }
    SECTION("a drop-down kind stays on one line") {
        e.setEditKind(true, false, true, false);
        CHECK(e.visibleInput() != nullptr);
        CHECK((e._editKind & InplaceEdit::kMultiLine) == 0);
        e.setInputType(InplaceEdit::kTypeMultiLine);
        CHECK(e.visibleInput() != nullptr);
        e.setEditKind(false, false, false, true);
        e.setInputType(InplaceEdit::kTypeMultiLine);
        CHECK(e.visibleMemo() != nullptr);
        CHECK((e._editKind & InplaceEdit::kFastFilter) == 0);
        e.setInputType(InplaceEdit::kTypeInteger);
        CHECK(e.visibleInput() != nullptr);
    }
    SECTION("a list-only editor is read-only unless its list filters") {
        auto list = adt::SharedPtr<gui::TextInplaceListData>(new gui::TextInplaceListData());
        e.setListData(list);
        CHECK(e.isReadOnly());
        list->_filterable = true;
        e.setListData(list);
        CHECK_FALSE(e.isReadOnly());
    }
    SECTION("modified: the text against the original") {
        e._originalText = "abc";
        e.setText("abc");
        CHECK_FALSE(e.isModified());
        e.setText("abd");
        CHECK(e.isModified());
    }
}

TEST_CASE("keys at the editor become host calls", "[inplace][host]") {
    EditorFixture f;
    InplaceEdit& e = *f.editor;
    e.setEditKind(false, false, false, false);
    Fl::focus(e.visibleInput());

    SECTION("Enter finishes with a move, Tab without, Escape goes on to the grid") {
        CHECK(pressKey(e, FL_Enter) == 1);
        pressKey(e, FL_Tab);
        pressKey(e, FL_Escape);
        CHECK(f.host.log == std::vector<std::string>{"finish 10", "finish 00"});
    }
    SECTION("Up and Down go to the parent unless the kind keeps them") {
        CHECK(pressKey(e, FL_Up) == 1);
        CHECK(pressKey(e, FL_Down) == 1);
        CHECK(f.parent.keys == std::vector<int>{FL_Up, FL_Down});
        e._editKind |= InplaceEdit::kKeepUpDown;
        CHECK(pressKey(e, FL_Up) == 1);
        CHECK(f.parent.keys.size() == 2);
    }
    SECTION("with a list: the input first, Escape cancels, other keys stay") {
        e.setEditKind(false, false, true, false);
        adt::SharedPtr<gui::InplaceListData> list(new PrefixList({"apple", "abc"}, 1));
        e._listOnly = 0;
        e.setListData(list);
        // The field's owner takes Enter for a restricted list: the host
        // never sees it.
        RecordingOwner owner;
        e._input->setOwner(&owner);
        e._input->_restrictToList = 1;
        CHECK(pressKey(e, FL_Enter) == 1);
        CHECK(f.host.log.empty());
        e._input->setOwner(nullptr);
        CHECK(pressKey(e, FL_Enter) == 1);
        CHECK(pressKey(e, FL_Escape) == 1);
        CHECK(pressKey(e, FL_F + 2) == 1);
        CHECK(f.host.log == std::vector<std::string>{"finish 10", "cancel"});
    }
    SECTION("losing the focus finishes, unless the context menu took it") {
        CHECK(e.handle(FL_UNFOCUS) >= 0);
        CHECK(f.host.log == std::vector<std::string>{"finish 01"});
        e.showMenuAt(20, 20);
        REQUIRE(e.menu().window);
        REQUIRE(e.menu().window->visible());
        CHECK(f.host.log == std::vector<std::string>{"finish 01"});
        e.handle(FL_UNFOCUS);
        CHECK(f.host.log == std::vector<std::string>{"finish 01"});
        e.menu().window->hide();
    }
    SECTION("enter, leave and move reach the host") {
        e.handle(FL_ENTER);
        e.handle(FL_MOVE);
        CHECK(f.host.log == std::vector<std::string>{"mouse 3", "mouse 11"});
    }
}

TEST_CASE("the context menu's items and their enabling", "[inplace][host][menu]") {
    EditorFixture f;
    FakeInputClipboard clipboard;
    InplaceEdit& e = *f.editor;
    e.setEditKind(false, false, false, false);
    e.setText("hello");
    e._originalText = "hello";

    e.buildMenu();
    struct Expected {
        int32_t id;
        const char* text;
        int32_t icon;
    };
    const Expected fixed[] = {
        {6, "Заменить словом из словаря", 0}, {0, "Отменить", 0},   {1, "Вырезать", 101},
        {2, "Копировать", 102},               {3, "Вставить", 103}, {4, "Отменить и скрыть фильтр", 0},
        {5, "Вставить специальный символ", 2226},
    };
    std::vector<int32_t> order;
    for (const gui::MenuItem& item : e.menuItems())
        if (!item.isTerminator() && !item.isDivider()) order.push_back(item.id);
    CHECK(order == std::vector<int32_t>{6, 0, 1, 2, 3, 4, 5});
    for (const Expected& x : fixed) {
        const gui::MenuItem* item = inplaceItem(e, x.id);
        REQUIRE(item);
        CHECK(std::string(item->text) == x.text);
        CHECK(item->image == x.icon);
    }
    CHECK(inplaceItem(e, 0)->shortcut == (FL_CTRL | 'z'));
    CHECK(inplaceItem(e, 3)->shortcut == (FL_CTRL | 'v'));
    CHECK(itemHidden(e, 6));
    CHECK(itemHidden(e, 4));
    for (int32_t id : {0, 1, 2, 3, 5}) CHECK_FALSE(itemEnabled(e, id));

    SECTION("a selection, clipboard text and a change enable the editing items") {
        clipboard.text = "clip";
        e.setSelection(0, 2);
        e.visibleInput()->replace(4, 5, "!", 1);
        e.setSelection(0, 2);
        e.buildMenu();
        for (int32_t id : {0, 1, 2, 3}) CHECK(itemEnabled(e, id));
        // Special characters need the picker.
        CHECK_FALSE(itemEnabled(e, 5));
        SymbolFactoryGuard factory(makeNullSymbolWindow);
        e.buildMenu();
        CHECK(itemEnabled(e, 5));
        e.setInputType(gui::Input::KindInteger);
        e.buildMenu();
        CHECK_FALSE(itemEnabled(e, 5));
        SECTION("read-only: only copying") {
            e.setReadOnly(true);
            e.buildMenu();
            CHECK(itemEnabled(e, 2));
            for (int32_t id : {0, 1, 3, 5}) CHECK_FALSE(itemEnabled(e, id));
        }
    }
    SECTION("the fast-filter item shows in a grid showing its filter row") {
        TestGrid grid;
        f.parent.remove(e);
        grid.add(e);
        e.setEditKind(false, false, false, true);
        e.buildMenu();
        CHECK(itemHidden(e, 4));
        grid._state |= gui::Grid::kFilterRowShown;
        e.buildMenu();
        CHECK(itemEnabled(e, 4));
        e.runCommand(InplaceEdit::kHideFilter);
        CHECK_FALSE(e.visible());
        // The grid's filter row goes with it.
        CHECK_FALSE(grid._state & gui::Grid::kFilterRowShown);
        grid.remove(e);
        f.parent.add(e);
    }
    SECTION("cut and undo through the commands") {
        e.setSelection(0, 1);
        e.runCommand(InplaceEdit::kCut);
        CHECK(str(e.text()) == "ello");
        CHECK(clipboard.text == "h");
        e.runCommand(InplaceEdit::kUndo);
        CHECK(str(e.text()) == "hello");
        clipboard.text = "J";
        e.setSelection(0, 1);
        e.runCommand(InplaceEdit::kPaste);
        CHECK(str(e.text()) == "Jello");
    }
}

TEST_CASE("a misspelled word under the menu offers the dictionary, then its suggestions",
          "[inplace][host][menu][spell]") {
    EditorFixture f;
    FakeInputClipboard clipboard;
    sandbox::TempDir dir;
    sandbox::EnvGuard config("XDG_CONFIG_HOME", dir.path());
    spell::resetForTesting();
    struct SpellReset {
        ~SpellReset() {
            spell::resetForTesting();
            gui::setSpellSuggestionFactory(nullptr);
        }
    } reset;
    spell::cache().put("ошибко", spell::TokenMisspelled);
    spell::cache().put("слово", spell::TokenCorrect);
    gui::setSpellSuggestionFactory(makeFakeSuggestions);
    FakeSuggestions::words().clear();
    Frame frame(1);
    InplaceEdit& e = *f.editor;
    e._spellEnabled = 1;
    e.setEditKind(false, false, false, false);
    e.setText("слово ошибко");
    e.setSelection(0, 0);
    f.parent.draw();
    REQUIRE(e.visibleInput()->tokens());

    // The word's place: the first x that finds it.
    adt::Array<adt::LongString> scratch;
    int wordX = -1;
    for (int x = e.x(); x < e.x() + e.w() && wordX < 0; x += 2)
        if (e.visibleInput()->checkWordAt(x, scratch)) wordX = x;
    REQUIRE(wordX > 0);

    e._menuX = e.x() + 2;
    e.buildMenu();
    CHECK(itemHidden(e, 6));
    e._menuX = wordX;
    e._menuY = e.y() + 5;
    e.buildMenu();
    CHECK(itemEnabled(e, 6));
    e.runCommand(InplaceEdit::kRequestSuggestions);
    CHECK(FakeSuggestions::words() == std::vector<std::string>{"ошибко"});
    // The answer is pending once; the wait runs from a zero-delay timeout.
    const auto deadline = x11Deadline(5000);
    while (e.suggestions().count() == 0 && msUntil(deadline) > 0) {
        ++Fl::frame_time;
        Fl::run_timeouts();
    }
    REQUIRE(e.suggestions().count() == 2);
    CHECK(itemHidden(e, 6));
    REQUIRE(inplaceItem(e, InplaceEdit::kSuggestionBase + 1));
    CHECK(std::string(inplaceItem(e, InplaceEdit::kSuggestionBase + 1)->text) == "ошибки");
    if (e.menu().window) e.menu().window->hide();
    e.setSelection(2, 2);
    e.runCommand(InplaceEdit::kSuggestionBase + 1);
    CHECK(str(e.text()) == "слово ошибки");
    CHECK(e.cursorPosition() == 2);
}

namespace {

// The X11 clipboard behind the proxy for the test; emptied afterwards.
struct InplaceX11Clipboard {
    InplaceX11Clipboard() {
        core::setSystemClipboard(nullptr);
        opened = core::openX11Clipboard(nullptr);
        selection = core::x11ClipboardSelection();
        if (selection) selection->setTimeoutMs(platform::X11Selection::kDefaultTimeoutMs);
    }
    InplaceX11Clipboard(const InplaceX11Clipboard&) = delete;
    InplaceX11Clipboard& operator=(const InplaceX11Clipboard&) = delete;
    ~InplaceX11Clipboard() {
        if (selection) selection->disown();
        core::ProxyClipboard::instance().clear();
        core::runAsyncTasks();
    }
    bool opened = false;
    platform::X11Selection* selection = nullptr;
};

}  // namespace

TEST_CASE("the editor's Copy and Paste reach other programs", "[inplace][host][clipboard][x11]") {
    if (!x11PeersPresent()) return;
    EditorFixture f;
    InplaceX11Clipboard x11;
    REQUIRE(x11.opened);
    InplaceEdit& e = *f.editor;

    SECTION("Copy: xclip reads the selection of the single-line field") {
        e.setEditKind(false, false, false, false);
        e.setText("Ёлка and tree");
        e.setSelection(0, 8);
        e.runCommand(InplaceEdit::kCopy);
        Xclip out({"-o", "-selection", "clipboard"});
        REQUIRE(out.run(x11.selection) == 0);
        CHECK(out.output == "Ёлка");
    }
    SECTION("Copy from the memo") {
        e.setEditKind(true, false, false, false);
        e.setText("первая\nвторая");
        e.setSelection(0, int(std::string("первая\nвт").size()));
        e.runCommand(InplaceEdit::kCopy);
        Xclip out({"-o", "-selection", "clipboard"});
        REQUIRE(out.run(x11.selection) == 0);
        CHECK(out.output == "первая\nвт");
    }
    SECTION("Paste: text put by xclip goes in, and the menu offers it") {
        XclipOwner owner(*x11.selection, "UTF8_STRING", "вставка from xclip");
        REQUIRE(owner.ready);
        e.setEditKind(false, false, false, false);
        e.setText("> ");
        e.setSelection(2, 2);
        e.buildMenu();
        CHECK(itemEnabled(e, InplaceEdit::kPaste));
        e.runCommand(InplaceEdit::kPaste);
        CHECK(str(e.text()) == "> вставка from xclip");
    }
}

TEST_CASE("the special-character window opens on top of the modal chain and inserts into the editor",
          "[inplace][host][menu]") {
    EditorFixture f;
    FakeInputClipboard clipboard;
    clipboard.text = "x";
    SymbolFactoryGuard factory(makeNullSymbolWindow);
    InplaceEdit& e = *f.editor;
    e.setEditKind(false, false, false, false);
    e.setText("a-b");
    e.setSelection(1, 2);
    e.runCommand(InplaceEdit::kInsertSymbol);
    REQUIRE(e.symbolWindow());
    CHECK(gui::Modality::top() == e.symbolWindow());
    gui::SelectSymbolWindow* first = e.symbolWindow();
    e.insertSymbol();
    CHECK(str(e.text()) == "a§b");
    // Once made, the window is kept and moves to the top again.
    e.runCommand(InplaceEdit::kInsertSymbol);
    CHECK(e.symbolWindow() == first);
    e.symbolWindow()->closeModal();
    CHECK(gui::Modality::top() != first);
}

namespace {

// Logs the widget callbacks the editor wires to its host.
class CallbackHost : public gui::InplaceEditHost {
public:
    void editorCallback(void* argument, InplaceEdit* editor) override {
        log.push_back("callback " + std::to_string(reinterpret_cast<intptr_t>(argument)) + (editor ? " e" : ""));
    }
    void editorChanged(Fl_Widget* widget, InplaceEdit* editor) override { log.push_back("changed"); }
    std::vector<std::string> log;
};

}  // namespace

TEST_CASE("wired widget callbacks reach the host with their editor", "[inplace][host]") {
    EditorFixture f;
    CallbackHost host;
    InplaceEdit& e = *f.editor;
    e.setHost(&host);
    e.setEditKind(true, false, false, false);
    e.setEditKind(false, false, false, false);
    e.wireCallbacks();
    e._input->do_callback();
    CHECK(host.log == std::vector<std::string>{"callback " + std::to_string(reinterpret_cast<intptr_t>(&e)) + " e"});
    host.log.clear();
    e.wireChangeCallbacks();
    e._memo->when(FL_WHEN_CHANGED);
    e._memo->do_callback();
    e._input->when(FL_WHEN_RELEASE);
    e._input->do_callback();
    CHECK(host.log.size() == 3);
    CHECK(host.log[0] == "changed");
}
