// The metadata tree view over a real connection to the loopback server:
// loading rows on demand, row geometry, jumps by id (through the ancestor
// path, a reload of a stale children list, a node outside the root), the
// go-to window, bookmarks shared by two trees, keyboard moves and
// type-ahead, default open actions, and golden pictures at scale 1 and 2.
#include <catch2/catch.hpp>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/node_info_cache.h"
#include "core/user_ui_settings.h"
#include "dialog_test_util.h"
#include "gui/fltk/Fl.h"
#include "gui/input_field.h"
#include "loopback/loopback_metadata.h"
#include "loopback/loopback_metatree.h"
#include "net/metadata_services.h"
#include "net/test_lifecycle_util.h"
#include "syswin/metadata_tree.h"
#include "syswin/metadata_tree_bookmarks.h"
#include "metadata_tree_test_util.h"
#include "syswin/metadata_tree_group.h"
#include "gui/gui_panel.h"
#include "gui/splitter.h"
#include "test_helpers.h"

using metatreetest::RootScope;
using metatreetest::TreePeer;

namespace {

// The items of a parameter block as (tag, data) pairs.
std::vector<std::pair<int, std::vector<uint8_t>>> treeParamItems(const std::vector<uint8_t>& b) {
    std::vector<std::pair<int, std::vector<uint8_t>>> out;
    size_t p = 0;
    while (p + 2 <= b.size() && b[p] != 0 && b[p] != 255) {
        const size_t n = b[p + 1];
        if (p + 2 + n > b.size()) break;
        out.push_back({b[p], std::vector<uint8_t>(b.begin() + long(p + 2), b.begin() + long(p + 2 + n))});
        p += 2 + n;
    }
    return out;
}

}  // namespace

TEST_CASE("Tree rows load on demand, top level first", "[metatree][loopback]") {
    TreePeer p;
    gui::MtdTreeBase& tree = p.addTree();
    p.load(tree);
    CHECK(TreePeer::captions(tree) ==
          std::vector<std::string>{"Документы", "Отчёты", "Цепочка", "Пользователи"});
    for (core::MetadataNode* n : tree.rows()) CHECK(n->depth == 1);

    SECTION("Right expands, Left collapses and then climbs to the parent") {
        tree.selectRow(0, true);
        TreePeer::key(tree, FL_Right);
        p.settle(tree, [&] { return tree.rows().count() == 7; });
        CHECK(TreePeer::captions(tree)[1] == "Главная форма");
        CHECK(tree.rows()[1]->depth == 2);
        TreePeer::key(tree, FL_Down);
        CHECK(tree.currentRow() == 1);
        TreePeer::key(tree, FL_Left);
        CHECK(tree.currentRow() == 0);
        TreePeer::key(tree, FL_Left);
        tree.layout();
        CHECK(tree.rows().count() == 4);
    }
}

TEST_CASE("Row height and whole rows of the client area", "[metatree]") {
    TreePeer p;
    gui::MtdTreeBase& tree = p.addTree();
    tree.layout();
    fl_font(tree.labelfont(), tree.labelsize());
    const int rh = tree.rowHeight();
    CHECK(rh == std::max(fl_height() + 3, 18));
    // A remainder of 2 pixels is no row; one of 3 is.
    tree.resize(0, 0, 300, 10 * rh + 2);
    tree.layout();
    CHECK(tree.pageRows() == 10);
    tree.resize(0, 0, 300, 10 * rh + 3);
    tree.layout();
    CHECK(tree.pageRows() == 11);
}

TEST_CASE("A jump walks the ancestor path and selects the node", "[metatree][loopback]") {
    TreePeer p;
    gui::MtdTreeBase& tree = p.addTree();
    p.load(tree);
    p.metadata.clearRecords();
    p.jump(tree, 312);
    CHECK(p.selectedId(tree) == 312);
    CHECK(tree.selectedNode()->depth == 13);
    // The jump asks with options 2.
    const std::vector<loopback::RecordedRequest> asked = p.metadata.recorded(1);
    bool jumpAsked = false;
    for (const loopback::RecordedRequest& r : asked) {
        if (r.nodeId != 312) continue;
        for (const auto& [tag, data] : treeParamItems(r.params))
            if (tag == 22) jumpAsked = data == std::vector<uint8_t>{2, 0, 0, 0};
    }
    CHECK(jumpAsked);
    // The selected row is in view.
    CHECK(tree.currentRow() >= tree.topRow());
    CHECK(tree.currentRow() < tree.topRow() + tree.pageRows());

    SECTION("a node the server does not know selects nothing new") {
        p.jump(tree, 777);
        CHECK(p.selectedId(tree) == 312);
    }
}

TEST_CASE("A child added after its parent's children were cached is found by one reload", "[metatree][loopback]") {
    TreePeer p;
    gui::MtdTreeBase& tree = p.addTree();
    p.load(tree);
    p.jump(tree, 22);
    REQUIRE(p.selectedId(tree) == 22);
    // The server gains a child of "Отчёты" that the cached list lacks.
    loopback::RequestItem add;
    add.rq = 2;
    std::vector<uint8_t>& b = add.content;
    const double parent = 2;
    b.push_back(3);
    b.push_back(8);
    const auto* pb = reinterpret_cast<const uint8_t*>(&parent);
    b.insert(b.end(), pb, pb + 8);
    b.insert(b.end(), {2, 4, 4, 0, 0, 0, 4, 5, 'N', 'e', 'w', 'e', 'r'});
    p.metadata.handle(add);
    const double added = 1000;  // the server's first new id
    p.metadata.clearRecords();
    p.jump(tree, added);
    CHECK(p.selectedId(tree) == added);
}

TEST_CASE("A child missing after the one reload ends the jump with nothing selected", "[metatree][loopback]") {
    TreePeer p;
    // The server's list of "Отчёты" never holds its children.
    loopback::MetadataServer& server = p.metadata;
    p.peer.service.respond(5, [&server](const loopback::RequestItem& r) {
        loopback::Reply reply = server.handle(r);
        if (r.nodeId == 2) reply.content.clear();
        return reply;
    });
    gui::MtdTreeBase& tree = p.addTree();
    p.load(tree);
    tree.selectRow(0, true);
    p.metadata.clearRecords();
    p.jump(tree, 22);
    CHECK(p.selectedId(tree) == 1);
    int asked = 0;
    for (const loopback::RecordedRequest& r : p.metadata.recorded(5)) asked += r.nodeId == 2;
    CHECK(asked == 2);  // the first load and one reload
    CHECK(tree.ready());
}

TEST_CASE("A node outside the tree's root selects nothing", "[metatree][loopback]") {
    RootScope root;
    core::userUiSettings.rootNodeId = 1;
    TreePeer p;
    gui::MtdTreeBase& tree = p.addTree();
    p.load(tree);
    CHECK(TreePeer::captions(tree) == std::vector<std::string>{"Главная форма", "Клиенты", "Нестрогий"});
    p.jump(tree, 12);
    CHECK(p.selectedId(tree) == 12);
    p.jump(tree, 22);
    CHECK(p.selectedId(tree) == 12);
}

TEST_CASE("A jump before the saved state applies is remembered", "[metatree]") {
    TreePeer p;
    auto* tree = new gui::MtdTreeBase();
    p.scene.top.add(tree);
    p.trees.push_back(tree);
    tree->gotoNode(21, false);
    CHECK(tree->rememberedId() == 21);
    CHECK(tree->requestCount() == 0);
    // A tree that restores nothing jumps at once.
    gui::MtdTreeBase& chooser = p.addTree();
    chooser.setStateApplied(false);
    chooser.setRestoresState(false);
    p.load(chooser);
    p.jump(chooser, 21);
    CHECK(p.selectedId(chooser) == 21);
}

TEST_CASE("The go-to window takes the first run of digits", "[metatree][loopback]") {
    TreePeer p;
    gui::MtdTreeBase& tree = p.addTree();
    p.load(tree);
    CHECK(TreePeer::key(tree, 'g', "g", FL_CTRL) == 1);
    gui::GotoNodeDlg& dialog = tree.gotoDialog();
    REQUIRE(gui::Modality::top() == &dialog);
    CHECK(dialog.enteredText().IsEmpty());

    SECTION("\"abc305x\" jumps to 305") {
        dialog.input().copyValue("abc305x", 7);
        guitest::setKey(FL_Enter);
        dialog.handle(FL_KEYBOARD);
        CHECK(dialog.result() == 1);
        p.settle(tree, [&] { return tree.ready() && tree.requestCount() == 0 && tree.gotoPath().isEmpty(); });
        CHECK(p.selectedId(tree) == 305);
    }
    SECTION("no digit warns and jumps nowhere") {
        dialog.input().copyValue("без цифр", int(std::strlen("без цифр")));
        dialog.gotoButton().do_callback();
        CHECK(dialog.result() == 1);
        gui::Window* warning = gui::Modality::top();
        REQUIRE(warning);
        REQUIRE(warning != &dialog);
        CHECK(tree.requestCount() == 0);
        warning->closeModal();
    }
    SECTION("Escape closes with 2") {
        guitest::setKey(FL_Escape);
        dialog.handle(FL_KEYBOARD);
        CHECK(dialog.result() == 2);
        CHECK(gui::Modality::top() != &dialog);
    }
}

TEST_CASE("Bookmarks: Ctrl+Shift+digit stores, Ctrl+digit in another tree jumps", "[metatree][loopback]") {
    TreePeer p;
    gui::MtdTreeBase& first = p.addTree();
    p.load(first);
    first.selectRow(1, true);
    const double id = first.selectedNode()->id;
    TreePeer::key(first, '5', "5", FL_CTRL | FL_SHIFT);
    CHECK(gui::Bookmarks::instance().get(5) == id);
    gui::MtdTreeBase& second = p.addTree();
    p.load(second);
    TreePeer::key(second, '5', "5", FL_CTRL);
    p.settle(second, [&] { return second.ready() && second.requestCount() == 0 && second.gotoPath().isEmpty(); });
    CHECK(p.selectedId(second) == id);
    // An empty digit does nothing.
    TreePeer::key(second, '7', "7", FL_CTRL);
    CHECK(second.requestCount() == 0);
    // Once the configuration is there the ten ids are stored as 80 bytes,
    // the bookmark set while it loaded kept.
    p.settle(second, [] { return gui::Bookmarks::instance().loaded(); });
    CHECK(gui::Bookmarks::instance().get(5) == id);
    core::Configuration stored;
    stored.load(gui::Bookmarks::kConfigurationType, nullptr);
    p.settle(second, [&] { return stored.isLoaded(); });
    adt::MemoryBuffer bytes;
    stored.get(0, adt::LongString(gui::Bookmarks::kKey), bytes);
    REQUIRE(bytes.Size() == 80);
    double ids[10];
    std::memcpy(ids, bytes.Data(), 80);
    CHECK(ids[5] == id);
    CHECK(ids[4] == 0);
}

TEST_CASE("Stored bookmarks read only from exactly 80 bytes", "[metatree]") {
    double ids[gui::Bookmarks::kCount];
    double stored[10];
    for (int i = 0; i < 10; ++i) stored[i] = 100 + i;
    gui::Bookmarks::readStored(stored, 80, ids);
    CHECK(ids[0] == 100);
    CHECK(ids[9] == 109);
    for (size_t size : {size_t(0), size_t(72), size_t(79), size_t(81)}) {
        gui::Bookmarks::readStored(stored, size, ids);
        CHECK(std::all_of(std::begin(ids), std::end(ids), [](double d) { return d == 0; }));
    }
}

TEST_CASE("Type-ahead matches a case-insensitive prefix from the current row", "[metatree][loopback]") {
    TreePeer p;
    gui::MtdTreeBase& tree = p.addTree();
    p.load(tree);
    p.jump(tree, 21);
    REQUIRE(p.selectedId(tree) == 21);
    TreePeer::key(tree, 'a', "a");
    CHECK(p.selectedId(tree) == 22);
    TreePeer::key(tree, 'l', "L");
    TreePeer::key(tree, 'p', "p");
    TreePeer::key(tree, 'h', "h");
    TreePeer::key(tree, 'a', "a");
    TreePeer::key(tree, 'b', "b");
    CHECK(str(tree.searchText()) == "aLphab");
    CHECK(p.selectedId(tree) == 23);
    // No match: nothing moves, the text stays.
    TreePeer::key(tree, 'z', "z");
    CHECK(p.selectedId(tree) == 23);
    CHECK(str(tree.searchText()) == "aLphabz");
    // An arrow key starts a new search.
    TreePeer::key(tree, FL_Up);
    CHECK(tree.searchText().IsEmpty());
    CHECK(p.selectedId(tree) == 22);
}

TEST_CASE("Home, End and the page keys", "[metatree][loopback]") {
    TreePeer p;
    gui::MtdTreeBase& tree = p.addTree(300, 120);
    p.load(tree);
    p.jump(tree, 312);
    const int32_t last = int32_t(tree.rows().count()) - 1;
    TreePeer::key(tree, FL_Home);
    CHECK(tree.currentRow() == 0);
    CHECK(tree.topRow() == 0);
    TreePeer::key(tree, FL_End);
    CHECK(tree.currentRow() == last);
    CHECK(tree.topRow() == std::max(0, last + 1 - tree.pageRows() + 1));
    TreePeer::key(tree, FL_Page_Up, "", FL_CTRL);
    CHECK(tree.currentRow() == 0);
    TreePeer::key(tree, FL_Page_Down);
    CHECK(tree.currentRow() == tree.pageRows() - 1);
    TreePeer::key(tree, FL_Page_Up);
    CHECK(tree.currentRow() == 0);
}

TEST_CASE("Default open actions by node type", "[metatree]") {
    struct Row {
        int32_t type, tree, control;
    };
    const Row rows[] = {{3, 1, 1},  {4, 1, 1},  {11, 1, 2},   {42, 1, 1}, {57, 1, 1},
                        {14, 119, 2}, {24, 119, 2}, {0, 0, 0}, {20, 0, 0}, {26, 0, 0}};
    for (const Row& r : rows) {
        CAPTURE(r.type);
        CHECK(gui::defaultTreeAction(r.type) == r.tree);
        CHECK(gui::defaultControlAction(r.type) == r.control);
    }
}

TEST_CASE("Tree rows as drawn", "[metatree][golden][loopback]") {
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        TreePeer p(scale);
        gui::MtdTreeBase& tree = p.addTree(260, 240);
        p.load(tree);
        p.jump(tree, 303);
        p.jump(tree, 11);
        // One node whose children are still loading shows the cross.
        core::MetadataNode* reports = tree.rows()[uint32_t(tree.rowOf(2))];
        reports->flags |= core::MetadataNode::childrenRequested;
        tree.layout();
        const std::string png = p.scene.draw(0, 0, 260, 240);
        reports->flags &= ~core::MetadataNode::childrenRequested;
        CHECK(guitest::compareGolden(guitest::goldenDir(), "metadata_tree_" + std::to_string(scale), png) == "");
    }
}

TEST_CASE("The tree group keeps the quick-access width while hidden", "[metatree]") {
    guitest::DialogScene scene(640, 480, 1);
    struct PlainGroup : gui::MtdTreeBaseGroup {
        gui::MtdTreeBase* makeTree() override { return new gui::MtdTreeBase(); }
    };
    auto* group = new PlainGroup();
    group->resize(0, 0, 500, 300);
    scene.top.add(group);
    group->createTree();
    REQUIRE(group->tree());
    CHECK(group->splitter()->target() == group->quickAccess());
    CHECK(group->quickAccessWidth() == gui::MtdTreeBaseGroup::kQuickAccessWidth);
    group->setQuickAccessWidth(150);
    CHECK(group->quickAccessWidth() == 150);
    group->setQuickAccessVisible(false);
    CHECK(group->quickAccessWidth() == 150);
    group->setQuickAccessWidth(0);
    CHECK(group->quickAccessWidth() == int(group->splitter()->minSize()));
    group->setQuickAccessVisible(true);
    CHECK(group->quickAccess()->visible());
    scene.top.remove(group);
    delete group;
}

TEST_CASE("Ctrl+I shows the selected node's details", "[metatree][loopback]") {
    TreePeer p;
    gui::MtdTreeBase& tree = p.addTree();
    p.load(tree);
    tree.selectRow(1, true);
    TreePeer::key(tree, 'i', "i", FL_CTRL);
    // The report may wait one loop pass for its fixed-pitch face.
    p.settle(tree, [] { return gui::Modality::top() != nullptr; });
    gui::Window* alert = gui::Modality::top();
    REQUIRE(alert);
    alert->closeModal();
}
