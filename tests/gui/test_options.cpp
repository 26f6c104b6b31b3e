// Toolkit options and the memory-only preference tree behind them.
#include <catch2/catch.hpp>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "gui/fltk/Fl_Preferences.h"
#include "toolkit_fixture.h"

TEST_CASE("Options have their built-in defaults", "[fltk][options]") {
    CHECK(!Fl::option(OPTION_ARROW_FOCUS));
    CHECK(Fl::option(OPTION_VISIBLE_FOCUS));
    CHECK(Fl::option(OPTION_DND_TEXT));
    CHECK(Fl::option(OPTION_SHOW_TOOLTIPS));
    CHECK(Fl::option(OPTION_FNFC_USES_GTK));
    CHECK(!Fl::option(7));
    CHECK(!Fl::option(-1));
    CHECK(Fl::option(1));
    CHECK(!Fl::option(0));
}

TEST_CASE("The preference tree lives in memory only", "[fltk][options]") {
    // Whatever the home and config folders hold, nothing is read or
    // written: a tree in an empty home answers with defaults.
    const char* home = std::getenv("HOME");
    const std::string saved = home ? home : "";
    char dir[] = "/tmp/orvo-prefs-XXXXXX";
    REQUIRE(mkdtemp(dir));
    setenv("HOME", dir, 1);
    {
        Fl_Preferences root;
        Fl_Preferences options(root, "options");
        int v = -5;
        CHECK(!options.get("VisibleFocus", v, 42));
        CHECK(v == 42);
        options.set("VisibleFocus", 0);
        CHECK(options.get("VisibleFocus", v, 42));
        CHECK(v == 0);
        CHECK(root.node()->first_child() == options.node());
        CHECK(options.node()->path() == "./options");
        CHECK(options.node()->next_sibling() == nullptr);
        // Looking the group up again finds the same node.
        Fl_Preferences again(root, "options");
        CHECK(again.node() == options.node());
        CHECK(root.node()->dirty());
    }
    // Still empty: no file was written.
    CHECK(rmdir(dir) == 0);
    if (home) setenv("HOME", saved.c_str(), 1);
}

TEST_CASE("Group lookup creates the missing levels of a path", "[fltk][options]") {
    Fl_Preferences root;
    Fl_Preferences::Node* n = root.node()->search("./a/b/c");
    REQUIRE(n);
    CHECK(n->path() == "./a/b/c");
    CHECK(n->parent()->path() == "./a/b");
    CHECK(root.node()->search("./a/b") == n->parent());
    CHECK(root.node()->search("elsewhere") == nullptr);
    CHECK(root.node()->search("./ab") != n->parent()->parent());
    CHECK(n->getEntry("x") == -1);
}
