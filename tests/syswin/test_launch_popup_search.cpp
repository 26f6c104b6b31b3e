// The self-filtering drop-down lists of the start screen's dialogs: the
// filter table, the prefilter, and typing into fields of a dialog whose
// list windows open and close as the user types.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "dialog_test_util.h"
#include "syswin/launch_popup_search.h"
#include "syswin/launch_styles.h"

namespace {

std::vector<std::string> shownRows(gui::InplaceListData& list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list.count(); ++i) {
        adt::LongString text;
        list.text(i, text);
        rows.emplace_back(text.c_str());
    }
    return rows;
}

adt::Array<adt::LongString> texts(std::initializer_list<const char*> items) {
    adt::Array<adt::LongString> out;
    for (const char* item : items) out.add(adt::LongString(item));
    return out;
}

// Records what the filter asks of its dialog.
class RecordingSearchHost : public gui::PopupSearchHostBase {
public:
    bool showPopup(gui::PopupSearchObject&, bool) override { return false; }
    bool invokePopupButtonClickEvent(gui::PopupSearchObject&) override { return false; }
    void selectRow(int row, bool) override { selected.push_back(row); }
    void abortPopup() override { ++aborts; }
    bool needResetFilterState(gui::PopupSearchObject&) override { return resetFilter; }

    std::vector<int> selected;
    int aborts = 0;
    bool resetFilter = true;
};

// A plain field for the agents' list, which needs a field to ask about.
class NoField : public gui::PopupSearchObject {
public:
    adt::UniquePtr<gui::InplacePopupList> popupDialog(const adt::SharedPtr<gui::WindowStyle>&) override {
        return nullptr;
    }
    void beginPopup() override {}
    void endPopup() override {}
    void finishPopup() override {}
    bool prefilter() override { return true; }
};

// A dialog with a user-name and a server field.
class SearchDialog : public gui::Window, public gui::PopupSearchHostBase {
public:
    SearchDialog() : gui::Window(adt::LongString("Поиск"), CENTERED) {
        users = new gui::PopupSearchInput(*this);
        users->resize(10, 40, 240, 30);
        add(users);
        servers = new gui::PopupSearchInput(*this);
        servers->resize(10, 100, 240, 30);
        add(servers);
        resize(100, 100, 300, 200);
        users->callback(&SearchDialog::fieldChanged, this);
        users->stealInputCallback();
    }
    ~SearchDialog() override { closePopup(); }

    bool showPopup(gui::PopupSearchObject& object, bool filtered) override {
        return openSearchPopup(object, filtered, style);
    }
    bool invokePopupButtonClickEvent(gui::PopupSearchObject& object) override {
        return static_cast<gui::PopupInputBase&>(object).invokePopup(false);
    }

    static void fieldChanged(Fl_Widget*, void* dialog) { ++static_cast<SearchDialog*>(dialog)->changes; }

    adt::SharedPtr<gui::WindowStyle> style = gui::launchPopupWindowStyle();
    gui::PopupSearchInput* users;
    gui::PopupSearchInput* servers;
    int changes = 0;
};

// Types one character into whatever has the keys: the field while no list
// is open, else the list window (which hands typing to its field).
void typeChar(SearchDialog& dialog, gui::PopupSearchInput& field, const char* utf8) {
    guitest::setKey('a', utf8);
    Fl::e_number = FL_KEYBOARD;
    if (gui::InplacePopupList* popup = dialog.inplacePopup())
        popup->grid().handle(FL_KEYBOARD);
    else
        field.input().handle(FL_KEYBOARD);
    guitest::DialogScene::nextFrame();
}

void typeText(SearchDialog& dialog, gui::PopupSearchInput& field, const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0) n = 4;
        else if (lead >= 0xE0) n = 3;
        else if (lead >= 0xC0) n = 2;
        typeChar(dialog, field, text.substr(i, n).c_str());
        i += n;
    }
}

}  // namespace

TEST_CASE("Filtering follows the typed text", "[launch_popup]") {
    struct Case {
        const char* name;
        std::vector<const char*> sources;
        const char* text;
        bool agents;       // the list that stays open
        uint8_t working;   // working flags before the pass
        std::vector<std::string> rows;
        int selected;      // -1: nothing selected
        bool aborted;
    };
    const std::vector<Case> cases = {
        {"three letters in other case", {"Сидоров", "ИВАНОВ"}, "ива", false, 0, {"ива", "ИВАНОВ"}, 0, false},
        {"the whole name exactly", {"Сидоров", "ИВАНОВ"}, "ИВАНОВ", false, 0, {"ИВАНОВ"}, 0, false},
        {"the exact match is selected", {"ab", "abc", "xabx"}, "abc", false, 0, {"abc"}, 0, false},
        {"an exact match among others", {"xab", "ab", "abc"}, "ab", false, 0, {"xab", "ab", "abc"}, 1, false},
        {"nothing matches: the list closes", {"Сидоров", "ИВАНОВ"}, "пет", false, 0, {}, -1, true},
        {"Ё matches ё", {"Ёлкин"}, "ёл", false, 0, {"ёл", "Ёлкин"}, 0, false},
        {"е never matches ё", {"Ёлкин"}, "ел", false, 0, {}, -1, true},
        {"Latin capitals fold", {"Admin"}, "ADM", false, 0, {"ADM", "Admin"}, 0, false},
        {"inside a character never matches", {"жж"}, "\xB6", false, 0, {}, -1, true},
        {"empty text shows everything", {"b", "a"}, "", false, 0, {"b", "a"}, -1, false},
        {"show all once keeps every item", {"b", "a"}, "a", false, 1, {"b", "a"}, 1, false},
        {"agents: nothing matches keeps the typed row", {"base"}, "zz", true, 0, {"zz"}, 0, false},
        {"agents: no typed row once", {"base"}, "zz", true, 2, {}, 0, false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        RecordingSearchHost host;
        NoField field;
        adt::Array<adt::LongString> sources;
        for (const char* s : c.sources) sources.add(adt::LongString(s));
        adt::SharedPtr<gui::FilterListData> list;
        if (c.agents) {
            host.resetFilter = true;  // the agents' list does not close by itself
            list = new gui::AgentsFilterListData(&host, std::move(sources), false, field);
        } else {
            gui::TextInplaceListData plain(sources);
            list = new gui::AutoCloseFilterListData(&host, plain);
        }
        list->_workingFlags = c.working;
        const int32_t version = list->_version;
        list->setFilter(adt::LongString(c.text));
        CHECK(shownRows(*list) == c.rows);
        CHECK(list->_version == version + 1);
        CHECK(host.aborts == (c.aborted ? 1 : 0));
        if (c.selected < 0)
            CHECK(host.selected.empty());
        else
            CHECK(host.selected == std::vector<int>{c.selected});
        // The once-flags are spent by a non-empty text.
        if (*c.text) CHECK(list->_workingFlags == 0);
    }
}

TEST_CASE("The agents' list takes its flags from the dialog", "[launch_popup]") {
    RecordingSearchHost host;
    NoField field;
    host.resetFilter = false;
    gui::AgentsFilterListData closing(&host, texts({"a"}), true, field);
    CHECK(closing.autoClose());
    CHECK(closing._persistentFlags == gui::FilterListData::kShowAllOnce);
    host.resetFilter = true;
    gui::AgentsFilterListData staying(&host, texts({"a"}), false, field);
    CHECK_FALSE(staying.autoClose());
    CHECK(staying._persistentFlags == gui::FilterListData::kNoTypedRowOnce);
}

TEST_CASE("Typing opens, filters and closes the list", "[launch_popup]") {
    guitest::DialogScene scene;
    SearchDialog* dialog = new SearchDialog();
    dialog->showModal(gui::Window::MODAL_DIALOG, nullptr, nullptr);
    gui::PopupSearchInput& users = *dialog->users;
    gui::TextInplaceListData names(texts({"Сидоров", "ИВАНОВ"}));
    users.setListData(names);
    Fl::focus(&users.input());

    SECTION("three letters show the typed row and the match") {
        typeText(*dialog, users, "ива");
        REQUIRE(dialog->inplacePopup() != nullptr);
        CHECK(gui::Modality::top() == dialog->inplacePopup());
        CHECK(dialog->currentPopupObject() == &users);
        CHECK(users.state() == gui::PopupInputBase::State::PopupActive);
        CHECK(shownRows(*users.listData()) == std::vector<std::string>{"ива", "ИВАНОВ"});
        CHECK(std::string(users.input().value()) == "ива");
        // The field's own callback ran behind the list on every change.
        CHECK(dialog->changes == 3);

        SECTION("text that stops matching closes the list") {
            typeText(*dialog, users, "ж");
            CHECK(dialog->inplacePopup() == nullptr);
            CHECK(dialog->currentPopupObject() == nullptr);
            CHECK(users.state() == gui::PopupInputBase::State::Ready);
            CHECK(gui::Modality::top() == dialog);
        }
        SECTION("Enter takes the current row into the field") {
            dialog->inplacePopup()->grid().setCurrentRow(1);
            const int before = dialog->changes;
            guitest::setKey(FL_Enter);
            dialog->inplacePopup()->grid().handle(FL_KEYBOARD);
            guitest::DialogScene::nextFrame();
            CHECK(std::string(users.input().value()) == "ИВАНОВ");
            CHECK(dialog->changes == before + 1);
            CHECK(dialog->inplacePopup() == nullptr);
            CHECK(users.state() == gui::PopupInputBase::State::Ready);
        }
        SECTION("Escape keeps the typed text") {
            guitest::DialogScene::key(*dialog->inplacePopup(), FL_Escape);
            guitest::DialogScene::nextFrame();
            CHECK(dialog->inplacePopup() == nullptr);
            CHECK(std::string(users.input().value()) == "ива");
        }
    }
    SECTION("the whole name leaves only it, selected") {
        typeText(*dialog, users, "ИВАНОВ");
        REQUIRE(dialog->inplacePopup() != nullptr);
        CHECK(shownRows(*users.listData()) == std::vector<std::string>{"ИВАНОВ"});
        CHECK(dialog->inplacePopup()->grid().currentRow() == 0);
    }
    SECTION("text no item contains opens no list") {
        typeText(*dialog, users, "q");
        CHECK(dialog->inplacePopup() == nullptr);
        CHECK(users.state() == gui::PopupInputBase::State::Ready);
        CHECK(std::string(users.input().value()) == "q");
    }
    SECTION("the drop-down opens the whole list; the next key filters") {
        users.input().copyValue("Сид", int(std::string("Сид").size()));
        REQUIRE(users.invokePopup(false));
        CHECK(shownRows(*users.listData()) == std::vector<std::string>{"Сид", "Сидоров", "ИВАНОВ"});
        typeText(*dialog, users, "о");
        CHECK(shownRows(*users.listData()) == std::vector<std::string>{"Сидо", "Сидоров"});
    }
    SECTION("Alt+Down asks the dialog for the whole list") {
        guitest::setKey(FL_Down, "", FL_ALT);
        CHECK(users.handle(FL_KEYBOARD) == 1);
        REQUIRE(dialog->inplacePopup() != nullptr);
        CHECK(dialog->popupUnfiltered());
    }
    SECTION("opening another field's list closes the open one first") {
        gui::PopupSearchInput& servers = *dialog->servers;
        gui::TextInplaceListData hosts(texts({"srv", "srv2"}));
        servers.setListData(hosts);
        REQUIRE(servers.invokePopup(false));
        gui::InplacePopupList* first = dialog->inplacePopup();
        REQUIRE(first != nullptr);
        CHECK(servers.state() == gui::PopupInputBase::State::PopupActive);
        REQUIRE(users.invokePopup(false));
        CHECK(servers.state() == gui::PopupInputBase::State::Ready);
        CHECK(users.state() == gui::PopupInputBase::State::PopupActive);
        CHECK(dialog->currentPopupObject() == &users);
        CHECK(gui::Modality::top() == dialog->inplacePopup());
        // One list window at a time, right above the dialog.
        adt::Array<gui::Window*> chain;
        gui::Modality::top()->collectModalChain(chain);
        REQUIRE(chain.count() == 2);
        CHECK(chain[1] == dialog);
    }
    SECTION("a field without a list never opens one") {
        typeText(*dialog, *dialog->servers, "s");
        CHECK(dialog->inplacePopup() == nullptr);
    }
}
