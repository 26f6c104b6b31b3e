// Completion of the edit field from a list: typed prefixes complete to
// items, a restricted list keeps rejected typing pending, BackSpace edits
// the typed prefix, Enter and Escape revert; and the list windows' hold on
// the field's callback.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "gui_test_util.h"
#include "input_field_util.h"
#include "input_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

// One key of a script and the state it must leave.
struct CompletionStep {
    int key;
    const char* typed;
    bool used;
    std::string value;
    int position, mark;
    std::string pending;
    int listIndex;
};

void runCompletionScript(FieldProbe& f, const std::vector<CompletionStep>& steps) {
    int n = 0;
    for (const CompletionStep& s : steps) {
        CAPTURE(++n, s.typed);
        setFieldKey(s.key, 0, s.typed);
        CHECK(f.completionKey() == s.used);
        CHECK(f.text() == s.value);
        CHECK(f.position() == s.position);
        CHECK(f.mark() == s.mark);
        CHECK(std::string(f.pendingText().c_str()) == s.pending);
        CHECK(f.listIndex() == s.listIndex);
    }
}

int completions = 0;
void countCompletion(Fl_Widget*, void*) {
    ++completions;
}

}  // namespace

TEST_CASE("Binding a list sets the value from the list", "[input-field][completion]") {
    ToolkitState guard;
    adt::SharedPtr<PrefixList> list(new PrefixList({"apple", "apricot", "banana"}, 2));
    FieldProbe f;
    SECTION("no typed text: the current item, all selected") {
        f.setListData(list, nullptr, 0, "default");
        CHECK(f.text() == "banana");
        CHECK((f.position() == 6 && f.mark() == 0));
        CHECK(f.listIndex() == 2);
    }
    SECTION("no current item: the default text") {
        list->current = -1;
        f.setListData(list, nullptr, 0, "default");
        CHECK(f.text() == "default");
    }
    SECTION("typed text that matches completes") {
        f.setListData(list, "apr", 3, "");
        CHECK(f.text() == "apricot");
        CHECK((f.position() == 3 && f.mark() == 3));
        CHECK(f.listIndex() == 1);
    }
    SECTION("typed text that does not match a restricted list stays pending") {
        f.setListData(list, "x", 1, "");
        CHECK(f.text() == "banana");
        CHECK(std::string(f.pendingText().c_str()) == "x");
        CHECK(f.listIndex() == -1);
    }
    SECTION("an owner supplies the list's text") {
        RecordingOwner owner;
        owner.listText = "от владельца";
        f.setOwner(&owner);
        f.setListData(list, nullptr, 0, "");
        CHECK(f.text() == "от владельца");
    }
    SECTION("a null list unbinds") {
        f.setListData(list, nullptr, 0, "");
        f.setListData(nullptr, nullptr, 0, "");
        CHECK(!f.listData());
        CHECK(f.listIndex() == -1);
    }
}

TEST_CASE("Completion scripts", "[input-field][completion]") {
    ToolkitState guard;
    InputEventFields fields;
    adt::SharedPtr<PrefixList> list(new PrefixList({"apple", "apricot", "banana"}, 2));
    RecordingOwner owner;
    FieldProbe f;
    f.setCompletionCallback(countCompletion, nullptr);
    completions = 0;
    SECTION("a restricted list keeps an unknown letter pending; BackSpace takes it back") {
        f._revertWhenEmptied = 1;
        f.setListData(list, nullptr, 0, "");
        runCompletionScript(f, {
                                   {'x', "x", true, "banana", 6, 6, "x", 2},
                                   {'y', "y", true, "banana", 6, 6, "xy", 2},
                                   {FL_BackSpace, "", true, "banana", 6, 6, "x", 2},
                                   {FL_BackSpace, "", true, "banana", 6, 0, "", 2},
                               });
        CHECK(completions == 0);
    }
    SECTION("mode 1 selects the completed rest; the next letter searches again") {
        f._completionMode = 1;
        f.setListData(list, nullptr, 0, "");
        runCompletionScript(f, {
                                   {'a', "a", true, "apple", 1, 5, "", 0},
                                   {'p', "p", true, "apple", 2, 5, "", 0},
                                   {'r', "r", true, "apricot", 3, 7, "", 1},
                                   {FL_BackSpace, "", true, "apr", 3, 3, "", 1},
                               });
        CHECK(completions == 4);
    }
    SECTION("BackSpace on the last typed letter clears the choice") {
        f._restrictToList = 0;
        f.setOwner(&owner);
        f.setListData(list, nullptr, 0, "");
        runCompletionScript(f, {
                                   {'b', "b", true, "banana", 1, 1, "", 2},
                                   {FL_BackSpace, "", true, "", 0, 0, "", -2},
                               });
        CHECK(owner.calls == std::vector<std::string>{"cleared"});
        list->current = 0;
        CHECK(f.applyListChoice());
        CHECK(list->pending == -1);
    }
    SECTION("BackSpace with a longer match shows the shortened prefix") {
        f.setListData(list, nullptr, 0, "");
        runCompletionScript(f, {
                                   {'a', "a", true, "apple", 1, 1, "", 0},
                                   {'p', "p", true, "apple", 2, 2, "", 0},
                                   {FL_BackSpace, "", true, "a", 1, 1, "", -1},
                               });
    }
    SECTION("an unrestricted list takes unknown text as typed") {
        f._restrictToList = 0;
        f.setListData(list, nullptr, 0, "");
        runCompletionScript(f, {
                                   {'q', "q", true, "q", 1, 1, "", -1},
                               });
    }
    SECTION("Enter reverts pending typing and accepts") {
        f.setOwner(&owner);
        owner.listText = "banana";
        f.setListData(list, nullptr, 0, "");
        runCompletionScript(f, {
                                   {'z', "z", true, "banana", 6, 6, "z", 2},
                                   {FL_Enter, "", true, "banana", 0, 0, "", 2},
                               });
        CHECK(owner.calls == std::vector<std::string>{"accept"});
    }
    SECTION("Escape reverts a completion") {
        f.setListData(list, nullptr, 0, "");
        runCompletionScript(f, {
                                   {'a', "a", true, "apple", 1, 1, "", 0},
                                   {FL_Escape, "", true, "banana", 0, 0, "", 2},
                                   {FL_Left, "", false, "banana", 0, 0, "", 2},
                               });
    }
    SECTION("append-rest keeps the typed letters' case") {
        f._appendRest = 1;
        f.setListData(list, nullptr, 0, "");
        runCompletionScript(f, {
                                   {'A', "A", true, "Apple", 1, 1, "", 0},
                               });
    }
    SECTION("the character limit swallows typing") {
        f.setMaximumSize(3);
        f.setListData(list, "apr", 3, "");
        runCompletionScript(f, {
                                   {'i', "i", true, "apricot", 3, 3, "", 1},
                               });
    }
}

TEST_CASE("Completion and the owner", "[input-field][completion]") {
    ToolkitState guard;
    InputEventFields fields;
    RecordingOwner owner;
    FieldProbe f;
    f.setOwner(&owner);
    SECTION("a free-text list passes typing to the owner") {
        adt::SharedPtr<PrefixList> list(new PrefixList({"one"}, -1));
        list->freeText = true;
        f.setListData(list, nullptr, 0, "");
        owner.notifyAnswer = true;
        setFieldKey('x', 0, "x");
        CHECK(f.completionKey());
        setFieldKey('x', FL_CTRL, "x");
        CHECK(!f.completionKey());
        CHECK(owner.calls == std::vector<std::string>{"notify 0"});
    }
    SECTION("without a list typing goes to the owner, BackSpace may clear the choice") {
        setFieldKey('x', 0, "x");
        CHECK(!f.completionKey());
        owner.clearAnswer = true;
        f.set("text", 4);
        setFieldKey(FL_BackSpace);
        CHECK(f.completionKey());
        CHECK(f.text().empty());
        CHECK(f.listIndex() == -2);
        CHECK(owner.calls == std::vector<std::string>{"notify 0", "cleared"});
    }
    SECTION("a read-only look or the no-completion flag turns completion off") {
        adt::SharedPtr<PrefixList> list(new PrefixList({"one"}, 0));
        f.setListData(list, nullptr, 0, "");
        for (unsigned state : {1u, 2u}) {
            owner.state = state;
            setFieldKey('o', 0, "o");
            CHECK(!f.completionKey());
        }
        CHECK(list->searches == 0);
    }
}

TEST_CASE("A list window takes over the field's callback and gives it back", "[input-field][completion]") {
    ToolkitState guard;
    FieldProbe f;
    int own = 0;
    f.callback([](Fl_Widget*, void* data) { ++*static_cast<int*>(data); }, &own);
    f.type(gui::Input::KindText | gui::Input::TypeReadOnly);
    CHECK(!f.editable());
    int hooked = 0;
    f.hookCallback([](Fl_Widget*, void* data) { ++*static_cast<int*>(data); }, &hooked);
    f.hookCallback([](Fl_Widget*, void* data) { *static_cast<int*>(data) += 10; }, &hooked);
    CHECK(f.editable());
    f.replace(0, 0, "a", 1, true);
    CHECK(hooked == 10);
    CHECK(std::string(f.currentText().c_str()) == "a");
    f.unhookCallback();
    CHECK(!f.editable());
    f.do_callback();
    CHECK(own == 1);
    f.unhookCallback();
    f.do_callback();
    CHECK(own == 2);
}

TEST_CASE("Handing the choice to the list", "[input-field][completion]") {
    ToolkitState guard;
    InputEventFields fields;
    adt::SharedPtr<PrefixList> list(new PrefixList({"apple", "apricot", "banana"}, 2));
    FieldProbe f;
    CHECK(!f.applyListChoice());
    f.setListData(list, nullptr, 0, "");
    CHECK(!f.applyListChoice());  // unchanged
    CHECK(list->pending == 2);
    setFieldKey('a', 0, "a");
    f.completionKey();
    CHECK(f.applyListChoice());
    CHECK(list->pending == 0);
}
