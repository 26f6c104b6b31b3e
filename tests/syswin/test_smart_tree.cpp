// The favourites: the stored stream as bytes (written, read, damaged, ids
// only, duplicate ids, captions in the wire form), the moves and removals
// that keep the lines' shape, and the grid in the metadata tree window over
// the loopback server: drops, Ctrl+Up/Down, removal, renaming, refused
// launches as deferred errors, a launch, and golden pictures.
#include <catch2/catch.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "core/core_tasks.h"
#include "metadata_tree_test_util.h"
#include "syswin/metadata_tree_keys.h"
#include "syswin/smart_tree.h"
#include "syswin/tree_window.h"
#include "syswin/tree_window_shell.h"

using metatreetest::TreePeer;

namespace {

std::vector<uint8_t> favText(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// A stored node record: caption (ASCII, the same in the wire form), id,
// action.
std::vector<uint8_t> favNode(const std::string& caption, double id, int32_t action) {
    return tagItem(1, joinBytes({tagItem(10, favText(caption)), tagItem(151, leBytes(id)), tagItem(12, leBytes(action))}));
}

// "Избранное" in the wire form: Windows-1251, since every letter is there.
const std::vector<uint8_t> kFavouritesWire = {0xC8, 0xE7, 0xE1, 0xF0, 0xE0, 0xED, 0xED, 0xEE, 0xE5};

std::vector<uint8_t> favBytes(const adt::MemoryBuffer& b) {
    return std::vector<uint8_t>(b.Data(), b.Data() + b.Size());
}

// The lines as "level:caption" with "+" on expanded folders.
std::vector<std::string> favShape(const gui::SmartTreeLines& lines) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < lines.count(); ++i) {
        const gui::SmartTreeLine& l = lines[i];
        std::string s = std::to_string(l.level) + ":" + str(l.name);
        if (l.level == 1 && l.expanded) s += "+";
        out.push_back(s);
    }
    return out;
}

gui::SmartTreeLines favRead(const std::vector<uint8_t>& bytes) {
    gui::SmartTreeLines lines;
    lines.read(bytes.data(), bytes.size());
    return lines;
}

}  // namespace

TEST_CASE("The favourites' stored stream as bytes", "[favourites]") {
    gui::SmartTreeLines lines;
    lines.appendNode(1, adt::LongString("Alpha"), 12, 1);
    lines[1].expanded = true;
    const int32_t work = lines.appendFolder(adt::LongString("Work"));
    lines.appendNode(work, adt::LongString("Beta"), 22, 0);
    lines[work].expanded = true;
    lines.appendFolder(adt::LongString("Empty"));
    REQUIRE(lines.wellFormed());

    const std::vector<uint8_t> expected = joinBytes({
        favNode("Alpha", 12, 1),
        tagItem(10, kFavouritesWire),
        tagItem(11),
        tagItem(2, joinBytes({tagItem(10, favText("Work")), favNode("Beta", 22, 0), tagItem(11)})),
        tagItem(2, tagItem(10, favText("Empty"))),
        tagItem(151, leBytes(12.0)),
    });
    adt::MemoryBuffer written;
    lines.write(written);
    CHECK(favBytes(written) == expected);

    const gui::SmartTreeLines back = favRead(expected);
    CHECK(favShape(back) == favShape(lines));
    CHECK(back[2].nodeId == 12);
    CHECK(back[2].actionId == 1);
    CHECK(back[4].nodeId == 22);
    CHECK(back.wellFormed());
}

TEST_CASE("Stored ids alone fill \"Избранное\"; a duplicate id adds nothing", "[favourites]") {
    SECTION("ids only") {
        const gui::SmartTreeLines lines =
            favRead(joinBytes({tagItem(151, leBytes(41.0)), tagItem(151, leBytes(44.0))}));
        REQUIRE(lines.count() == 4);
        CHECK(lines[2].nodeId == 41);
        CHECK(lines[3].nodeId == 44);
        CHECK(lines[2].name.IsEmpty());
        CHECK(lines[2].parentIdx == 1);
        CHECK(lines.wellFormed());
    }
    SECTION("an id that repeats a node record or an id before it") {
        const gui::SmartTreeLines lines = favRead(joinBytes(
            {favNode("A", 41, 0), tagItem(151, leBytes(41.0)), tagItem(151, leBytes(44.0)), tagItem(151, leBytes(44.0))}));
        CHECK(favShape(lines) == std::vector<std::string>{"0:Все", "1:Избранное", "2:A", "2:"});
    }
    SECTION("nothing stored") {
        const gui::SmartTreeLines lines = favRead({});
        CHECK(favShape(lines) == std::vector<std::string>{"0:Все", "1:Избранное"});
        CHECK(lines[1].isLast);
        CHECK(lines[0].hasChildren);
    }
}

TEST_CASE("A damaged stored stream raises and leaves the built-in lines", "[favourites]") {
    const std::vector<std::vector<uint8_t>> damaged = {
        tagItem(1, tagItem(12, {1, 2})),           // a 2-byte action
        tagItem(151, {1, 2, 3}),                   // a 3-byte id
        joinBytes({favNode("A", 1, 0), {1, 9, 10}}),  // cut short
    };
    for (const auto& bytes : damaged) {
        gui::SmartTreeLines lines;
        lines.appendNode(1, adt::LongString("old"), 5, 0);
        CHECK_THROWS_AS(lines.read(bytes.data(), bytes.size()), adt::Exception);
        CHECK(favShape(lines) == std::vector<std::string>{"0:Все", "1:Избранное"});
    }
}

TEST_CASE("Captions keep every character through the stored stream", "[favourites]") {
    // Outside Windows-1251: Japanese, a check mark, a Euro-less Greek.
    const adt::LongString caption("Отчёт 日本 ✓ λ");
    gui::SmartTreeLines lines;
    lines.appendNode(1, caption, 7, 0);
    const int32_t folder = lines.appendFolder(adt::LongString("Папка ✓"));
    lines.appendNode(folder, adt::LongString("x"), 8, 0);
    adt::MemoryBuffer written;
    lines.write(written);
    gui::SmartTreeLines back;
    back.read(written.Data(), written.Size());
    CHECK(str(back[2].name) == str(caption));
    CHECK(str(back[3].name) == "Папка ✓");
}

TEST_CASE("Moving nodes keeps the shape", "[favourites]") {
    // Избранное: a(1) b(2) c(3); F: d(4).
    auto make = [] {
        gui::SmartTreeLines lines;
        lines.appendNode(1, adt::LongString("a"), 1, 0);
        lines.appendNode(1, adt::LongString("b"), 2, 0);
        lines.appendNode(1, adt::LongString("c"), 3, 0);
        lines[1].expanded = true;
        const int32_t f = lines.appendFolder(adt::LongString("F"));
        lines.appendNode(f, adt::LongString("d"), 4, 0);
        lines[f].expanded = true;
        return lines;
    };
    struct Case {
        const char* what;
        int32_t source, dest;
        std::vector<std::string> after;
        int32_t position;
    };
    const Case cases[] = {
        {"down onto a node lands after it", 2, 4, {"0:Все", "1:Избранное+", "2:b", "2:c", "2:a", "1:F+", "2:d"}, 4},
        {"up onto a node lands before it", 4, 2, {"0:Все", "1:Избранное+", "2:c", "2:a", "2:b", "1:F+", "2:d"}, 2},
        {"onto a folder becomes its last node", 2, 5, {"0:Все", "1:Избранное+", "2:b", "2:c", "1:F+", "2:d", "2:a"}, 6},
        {"the last node out collapses its folder", 6, 1, {"0:Все", "1:Избранное+", "2:a", "2:b", "2:c", "2:d", "1:F"}, 5},
        {"onto a node of another folder", 6, 3, {"0:Все", "1:Избранное+", "2:a", "2:d", "2:b", "2:c", "1:F"}, 3},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        gui::SmartTreeLines lines = make();
        int32_t position = -7;
        REQUIRE(lines.cutPasteNodes(c.source, c.dest, position, true));
        CHECK(favShape(lines) == c.after);
        CHECK(position == c.position);
        CHECK(lines.wellFormed());
    }
    SECTION("refused moves change nothing") {
        gui::SmartTreeLines lines = make();
        const auto before = favShape(lines);
        int32_t position = 0;
        for (auto [s, d] : {std::pair{1, 2}, {2, 0}, {2, 2}, {2, 99}, {-1, 2}}) {
            CHECK_FALSE(lines.cutPasteNodes(s, d, position, true));
            CHECK(position == -1);
        }
        CHECK(favShape(lines) == before);
    }
    SECTION("a moved node replaces its twin in the folder") {
        gui::SmartTreeLines lines = make();
        lines[6].nodeId = 1;  // d has a's id
        int32_t position = 0;
        REQUIRE(lines.cutPasteNodes(6, 3, position, true));
        CHECK(favShape(lines) == std::vector<std::string>{"0:Все", "1:Избранное+", "2:d", "2:b", "2:c", "1:F"});
        CHECK(position == 2);
    }
}

TEST_CASE("Removing lines keeps the shape", "[favourites]") {
    gui::SmartTreeLines lines;
    const int32_t f = lines.appendFolder(adt::LongString("F"));
    lines.appendNode(f, adt::LongString("x"), 9, 0);
    lines[f].expanded = true;
    const int32_t g = lines.appendFolder(adt::LongString("G"));
    CHECK_FALSE(lines.deleteLine(0));
    CHECK_FALSE(lines.deleteLine(1));
    CHECK(lines[g].isLast);
    REQUIRE(lines.deleteLine(g));
    CHECK(lines[f].isLast);
    REQUIRE(lines.deleteLine(f + 1));
    CHECK_FALSE(lines[f].expanded);
    CHECK_FALSE(lines[f].hasChildren);
    CHECK(lines.wellFormed());
}

namespace {

std::string favouritesFixture() {
    std::string f = metatreetest::treeFixture();
    // Node 2's content holds an empty refusal record: the texts are the
    // client's own.
    const std::string reports = "node 2 0 0 Отчёты\n";
    f.replace(f.find(reports), reports.size(), reports + "  content bin hex 1b00ca00\n");
    f += "node 40 0 0 Избранные формы\n"
         "node 41 11 40 Продажи\n"
         "  access-mask 0x88000000\n"
         "node 42 11 40 Удалённая\n"
         "  marked\n"
         "  access-mask 0x88000000\n"
         "node 43 11 40 Закрытая\n"
         "node 44 11 40 Склад\n"
         "  access-mask 0x88000000\n";
    return f;
}

// A tree window whose favourites come from a stored stream.
struct FavouritesPeer : TreePeer {
    explicit FavouritesPeer(int scale = 1) : TreePeer(scale, favouritesFixture()) {
        loopback::installMetaTreeConfigurations(peer.service, metadata, saves);
        core::clearDeferredErrors();
    }
    ~FavouritesPeer() {
        if (group) {
            scene.top.remove(group);
            delete group;
        }
        core::clearDeferredErrors();
    }
    gui::SmartTreeGrid& open(const std::vector<uint8_t>& stored, int w = 420, int h = 240) {
        group = new gui::MtdTreeGroup();
        group->resize(0, 0, w, h);
        scene.top.add(group);
        group->createTree();
        group->setQuickAccessWidth(200);
        group->setQuickAccessVisible(true);
        group->layout();
        scene.layout();
        settle(tree(), [&] { return grid().loaded(); });
        adt::MemoryBuffer value;
        value.Append(stored.data(), uint32_t(stored.size()));
        grid().configuration().put(0, adt::LongString(gui::kFavouriteNodesKey), value);
        grid().loadStored();
        REQUIRE(grid().loaded());
        settle(tree(), [&] {
            grid().redraw();
            scene.draw(0, 0, w, h);
            return grid().pendingNodeIds().empty();
        });
        return grid();
    }
    gui::MtdTree& tree() { return *group->mtdTree(); }
    gui::SmartTreeGrid& grid() { return *group->favourites(); }
    // The favourites as the configuration holds them now.
    gui::SmartTreeLines stored() {
        adt::MemoryBuffer value;
        grid().configuration().get(0, adt::LongString(gui::kFavouriteNodesKey), value);
        gui::SmartTreeLines lines;
        lines.read(value.Data(), value.Size());
        return lines;
    }
    void key(int k, int state = 0) {
        guitest::setKey(k, "", state);
        grid().handle(FL_KEYDOWN);
    }
    void rowCurrent(int32_t line) {
        REQUIRE(grid().lines()[line].row >= 0);
        grid().setCurrentRow(grid().lines()[line].row, 0);
    }
    void pointAt(int32_t line) {
        int x, y, w, h;
        REQUIRE(grid().cellRect(0, grid().lines()[line].row, x, y, w, h));
        guitest::setPointer(x + w / 2, y + h / 2);
    }

    loopback::MetaTreeConfigLog saves;
    gui::MtdTreeGroup* group = nullptr;
    metatreetest::RecordingShell shell;
};

// Избранное (expanded): 41, 44, 11; "Первая" (expanded): 12; "Вторая".
std::vector<uint8_t> favArrangement() {
    return joinBytes({
        favNode("Sales", 41, 0),
        favNode("Store", 44, 0),
        favNode("Main", 11, 5),
        tagItem(11),
        tagItem(2, joinBytes({tagItem(10, favText("First")), favNode("Clients", 12, 0), tagItem(11)})),
        tagItem(2, tagItem(10, favText("Second"))),
    });
}

}  // namespace

TEST_CASE("Ids alone are captioned from their descriptions when painted", "[favourites][loopback]") {
    FavouritesPeer p;
    gui::SmartTreeGrid& grid = p.open(joinBytes({tagItem(151, leBytes(41.0)), tagItem(151, leBytes(44.0)), tagItem(11)}));
    CHECK(str(grid.lines()[2].name) == "Продажи");
    CHECK(str(grid.lines()[3].name) == "Склад");
}

TEST_CASE("A drop on a node of its own folder moves the existing line", "[favourites][loopback]") {
    FavouritesPeer p;
    gui::SmartTreeGrid& grid = p.open(favArrangement());
    SECTION("onto another node") {
        p.pointAt(2);  // Sales
        grid.addFavourite(adt::LongString("Main again"), 0, 11);
        CHECK(favShape(grid.lines()) == std::vector<std::string>{"0:Все", "1:Избранное+", "2:Main", "2:Sales", "2:Store",
                                                              "1:First+", "2:Clients", "1:Second"});
        CHECK(grid.rowToLine(grid.currentRow()) == 2);
        CHECK(favShape(p.stored()) == favShape(grid.lines()));
    }
    SECTION("onto itself") {
        p.pointAt(4);  // Main
        grid.addFavourite(adt::LongString("Main again"), 0, 11);
        CHECK(favShape(grid.lines())[4] == "2:Main");
        CHECK(grid.lines().count() == 8);
    }
    SECTION("a new node before the node under the mouse") {
        p.pointAt(3);  // Store
        grid.addFavourite(adt::LongString("Wh"), 3, 43);
        CHECK(favShape(grid.lines())[3] == "2:Wh");
        CHECK(grid.lines()[3].actionId == 3);
    }
    SECTION("away from every line: into the last line's folder") {
        guitest::setPointer(5, 230);
        grid.addFavourite(adt::LongString("New"), 0, 44);
        // The last line is the folder "Second": the node goes in as its last.
        CHECK(favShape(grid.lines()).back() == "2:New");
        CHECK(str(grid.lines()[grid.lines().count() - 2].name) == "Second");
    }
}

TEST_CASE("Ctrl+Up and Ctrl+Down at the edges", "[favourites][loopback]") {
    FavouritesPeer p;
    gui::SmartTreeGrid& grid = p.open(favArrangement());
    const auto before = favShape(grid.lines());
    struct Case {
        const char* what;
        int32_t line;
        int key;
        bool changes;
    };
    const Case unchanged[] = {
        {"\"Избранное\" up", 1, FL_Up, false},
        {"\"Избранное\" down", 1, FL_Down, false},
        {"the first folder after it, up", 5, FL_Up, false},
        {"the last folder, down", 7, FL_Down, false},
        {"the last node of a folder, down", 4, FL_Down, false},
        {"the first node of a folder, up", 2, FL_Up, false},
    };
    for (const Case& c : unchanged) {
        CAPTURE(c.what);
        p.rowCurrent(c.line);
        p.key(c.key, FL_CTRL);
        CHECK(favShape(grid.lines()) == before);
    }
    SECTION("two folders change places") {
        p.rowCurrent(7);
        p.key(FL_Up, FL_CTRL);
        CHECK(favShape(grid.lines()) == std::vector<std::string>{"0:Все", "1:Избранное+", "2:Sales", "2:Store", "2:Main",
                                                              "1:Second", "1:First+", "2:Clients"});
        CHECK(grid.rowToLine(grid.currentRow()) == 5);
        CHECK(favShape(p.stored()) == favShape(grid.lines()));
        p.key(FL_Down, FL_CTRL);
        CHECK(favShape(grid.lines()) == before);
        CHECK(grid.rowToLine(grid.currentRow()) == 7);
    }
    SECTION("a node changes places with its neighbour") {
        p.rowCurrent(2);
        p.key(FL_Down, FL_CTRL);
        CHECK(str(grid.lines()[2].name) == "Store");
        CHECK(str(grid.lines()[3].name) == "Sales");
        CHECK(grid.lines()[3].nodeId == 41);
        CHECK(grid.rowToLine(grid.currentRow()) == 3);
        CHECK(str(p.stored()[3].name) == "Sales");
    }
}

TEST_CASE("Removing a folder's last node collapses it", "[favourites][loopback]") {
    FavouritesPeer p;
    gui::SmartTreeGrid& grid = p.open(favArrangement());
    p.rowCurrent(6);  // Clients, the only node of "First"
    p.key(FL_Delete, FL_CTRL);
    CHECK(grid.lines().count() == 7);
    CHECK_FALSE(grid.lines()[5].expanded);
    CHECK_FALSE(grid.lines()[5].hasChildren);
    CHECK(grid.rowToLine(grid.currentRow()) == 6);  // "Second" took its place
    CHECK(favShape(p.stored()) == favShape(grid.lines()));

    SECTION("a folder asks first") {
        p.rowCurrent(5);
        p.key(FL_Delete, FL_CTRL);
        REQUIRE(grid.removalDialog());
        CHECK(grid.lines().count() == 7);
        grid.removalDialog()->endModal(1);
        CHECK_FALSE(grid.removalDialog());
        CHECK(favShape(grid.lines()) == std::vector<std::string>{"0:Все", "1:Избранное+", "2:Sales", "2:Store", "2:Main",
                                                              "1:Second"});
        CHECK(grid.lines()[5].isLast);
    }
}

TEST_CASE("Renaming to an empty text keeps the caption", "[favourites][loopback]") {
    FavouritesPeer p;
    gui::SmartTreeGrid& grid = p.open(favArrangement());
    p.rowCurrent(5);
    grid.setEditText(adt::LongString());
    CHECK(str(grid.lines()[5].name) == "First");
    grid.setEditText(adt::LongString("Главная папка ✓"));
    CHECK(str(grid.lines()[5].name) == "Главная папка ✓");
    CHECK(str(p.stored()[5].name) == "Главная папка ✓");
    p.rowCurrent(1);
    CHECK_FALSE(grid.canShowEditor());
    grid.setEditText(adt::LongString("Другое"));
    CHECK(str(grid.lines()[1].name) == "Избранное");
}

TEST_CASE("Deleted and restricted nodes are refused; others launch", "[favourites][loopback]") {
    FavouritesPeer p;
    gui::SmartTreeGrid& grid = p.open(joinBytes({favNode("Sales", 41, 119), favNode("Gone", 42, 0),
                                                 favNode("Closed", 43, 0), tagItem(11)}));
    struct Case {
        int32_t line;
        const char* text;
    };
    const Case refused[] = {{3, gui::SmartTreeGrid::kDeletedText}, {4, gui::SmartTreeGrid::kRestrictedText}};
    for (const Case& c : refused) {
        CAPTURE(c.line);
        core::clearDeferredErrors();
        p.rowCurrent(c.line);
        grid.activateCurrentRow();
        p.settle(p.tree(), [&] { return core::deferredErrorCount() > 0; });
        CHECK(core::deferredErrorCount() == 1);
        CHECK(str(core::deferredErrorAt(0).message) == c.text);
    }
    CHECK(p.shell.opened.empty());
    core::clearDeferredErrors();
    p.rowCurrent(2);
    p.settle(p.tree(), [&] {
        core::MetadataNode* n = p.tree().selectedNode();
        return n && n->id == 41;
    });
    CHECK(grid.activateCurrentRow());
    p.settle(p.tree(), [&] { return !p.shell.opened.empty(); });
    CHECK(p.shell.opened[0] == std::make_pair(41.0, int32_t(119)));
    CHECK(core::deferredErrorCount() == 0);
}

TEST_CASE("The favourites as drawn", "[favourites][golden][loopback]") {
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        FavouritesPeer p(scale);
        gui::SmartTreeGrid& grid = p.open(
            joinBytes({favNode("", 41, 0), favNode("", 42, 0), favNode("", 43, 0), tagItem(11),
                       tagItem(2, joinBytes({tagItem(10, favText("Year")), favNode("Store", 44, 0), tagItem(11)})),
                       tagItem(2, tagItem(10, favText("Empty")))}),
            420, 200);
        p.rowCurrent(6);
        p.scene.layout();
        const std::string png = p.scene.draw(0, 0, 210, 200);
        CHECK(guitest::compareGolden(guitest::goldenDir(), "favourites_" + std::to_string(scale), png) == "");
        CHECK(grid.loaded());
    }
}

TEST_CASE("The popup menu's rows by line, and a new folder", "[favourites][loopback]") {
    FavouritesPeer p;
    gui::SmartTreeGrid& grid = p.open(favArrangement());
    auto flagsOf = [&](int32_t command) {
        grid.updateMenuItems();
        for (const gui::MenuItem* item = grid.menuItems(); item->text; ++item)
            if (item->id == command) return int(item->flags);
        return -1;
    };
    using G = gui::SmartTreeGrid;
    constexpr int kDisabled = gui::MenuItem::Disabled, kHidden = gui::MenuItem::Hidden;
    struct Case {
        int32_t line;
        int rename, launch, newFolder, remove;
    };
    const Case cases[] = {
        {0, kDisabled, kHidden, 0, kDisabled},          // the root
        {1, kDisabled, kHidden, kDisabled, kDisabled},  // "Избранное"
        {2, 0, 0, kDisabled, 0},                        // a node with a ready description
        {5, 0, kHidden, kDisabled, 0},                  // a folder
    };
    for (const Case& c : cases) {
        CAPTURE(c.line);
        p.rowCurrent(c.line);
        CHECK(flagsOf(G::RenameCommand) == c.rename);
        CHECK(flagsOf(G::LaunchCommand) == c.launch);
        CHECK(flagsOf(G::NewFolderCommand) == c.newFolder);
        CHECK(flagsOf(G::RemoveCommand) == c.remove);
    }
    p.rowCurrent(0);
    p.key(FL_Insert, FL_ALT);
    CHECK(favShape(grid.lines()).back() == "1:Новая папка");
    CHECK(grid.rowToLine(grid.currentRow()) == grid.lines().count() - 1);
    CHECK(favShape(p.stored()).back() == "1:Новая папка");
}
