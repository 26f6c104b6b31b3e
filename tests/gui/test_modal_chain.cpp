// The modal chain record: pushing, taking records out from any position,
// destruction, and showing a window that is already in the chain.
#include <catch2/catch.hpp>

#include <memory>

#include "gui/gui_window.h"
#include "gui/modal_chain.h"

namespace {

// Three windows pushed A, B, C (C the top); the chain is emptied afterwards
// whatever a section left in it.
struct ChainOfThree {
    std::unique_ptr<gui::Window> a = std::make_unique<gui::Window>("A");
    std::unique_ptr<gui::Window> b = std::make_unique<gui::Window>("B");
    std::unique_ptr<gui::Window> c = std::make_unique<gui::Window>("C");
    ChainOfThree() {
        REQUIRE(gui::Modality::top() == nullptr);
        a->modality().push(a.get());
        b->modality().push(b.get());
        c->modality().push(c.get());
    }
    ~ChainOfThree() {
        c.reset();
        b.reset();
        a.reset();
    }
};

}  // namespace

TEST_CASE("Pushing links each window above the previous top", "[gui][modal]") {
    ChainOfThree s;
    CHECK(gui::Modality::top() == s.c.get());
    CHECK(s.a->modality().previous() == nullptr);
    CHECK(s.a->modality().nextModal() == s.b.get());
    CHECK(s.b->modality().previous() == s.a.get());
    CHECK(s.b->modality().nextModal() == s.c.get());
    CHECK(s.c->modality().previous() == s.b.get());
    CHECK(s.c->modality().nextModal() == nullptr);
    CHECK(s.c->modality().window() == s.c.get());
}

TEST_CASE("Clearing a record takes its window out from any position", "[gui][modal]") {
    ChainOfThree s;

    SECTION("the middle one: its neighbours are linked, the top stays") {
        CHECK(s.b->modality().clearModal());
        CHECK(s.a->modality().nextModal() == s.c.get());
        CHECK(s.c->modality().previous() == s.a.get());
        CHECK(gui::Modality::top() == s.c.get());
        CHECK(!s.b->modality().linked());
        CHECK(s.b->modality().previous() == nullptr);
        CHECK(s.b->modality().nextModal() == nullptr);

        // Then the top: the lowest is the top again, with nothing above.
        CHECK(s.c->modality().clearModal());
        CHECK(gui::Modality::top() == s.a.get());
        CHECK(s.a->modality().nextModal() == nullptr);
    }
    SECTION("the lowest one: the next one becomes the lowest") {
        CHECK(s.a->modality().clearModal());
        CHECK(s.b->modality().previous() == nullptr);
        CHECK(gui::Modality::top() == s.c.get());
    }
    SECTION("a record that is not linked: false, nothing changes") {
        CHECK(s.b->modality().clearModal());
        CHECK(!s.b->modality().clearModal());
        CHECK(gui::Modality::top() == s.c.get());
        CHECK(s.a->modality().nextModal() == s.c.get());
    }
    SECTION("every one: the chain is empty") {
        CHECK(s.c->modality().clearModal());
        CHECK(s.b->modality().clearModal());
        CHECK(s.a->modality().clearModal());
        CHECK(gui::Modality::top() == nullptr);
    }
}

TEST_CASE("A destroyed window leaves the chain as clearing it does", "[gui][modal]") {
    ChainOfThree s;
    SECTION("the middle one") {
        s.b.reset();
        CHECK(s.a->modality().nextModal() == s.c.get());
        CHECK(s.c->modality().previous() == s.a.get());
        CHECK(gui::Modality::top() == s.c.get());
    }
    SECTION("the top one") {
        s.c.reset();
        CHECK(gui::Modality::top() == s.b.get());
        CHECK(s.b->modality().nextModal() == nullptr);
    }
    SECTION("one that is not in the chain") {
        auto outsider = std::make_unique<gui::Window>("D");
        outsider.reset();
        CHECK(gui::Modality::top() == s.c.get());
        CHECK(s.b->modality().nextModal() == s.c.get());
    }
}

TEST_CASE("Pushing a window that is in the chain moves it to the top", "[gui][modal]") {
    ChainOfThree s;
    s.a->modality().push(s.a.get());
    CHECK(gui::Modality::top() == s.a.get());
    CHECK(s.a->modality().previous() == s.c.get());
    CHECK(s.c->modality().nextModal() == s.a.get());
    CHECK(s.b->modality().previous() == nullptr);

    // The only window of a chain: clearing it empties the chain.
    s.b->modality().clearModal();
    s.c->modality().clearModal();
    CHECK(s.a->modality().previous() == nullptr);
    CHECK(s.a->modality().clearModal());
    CHECK(gui::Modality::top() == nullptr);
}
