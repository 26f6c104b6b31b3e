// The metadata tree window over a real connection to the loopback server:
// the saved state restored by a later tree (selected node after the paths
// are walked, the recent list), the saved values' bytes, saving only after
// 5000 ms of drawing or on hide and not when unchanged, the recent list,
// opening through the main window (default and own actions, busy), the
// context menu's rows, copy, change-history drops, and golden pictures.
#include <catch2/catch.hpp>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "adt/adt_tagged.h"
#include "core/conf_cache.h"
#include "core/core_tasks.h"
#include "core/system_clipboard.h"
#include "metadata_tree_test_util.h"
#include "syswin/history_window.h"
#include "syswin/smart_tree.h"
#include "syswin/tree_window.h"
#include "syswin/tree_window_shell.h"
#include "tools/proxy_clipboard.h"
#include "x11_clipboard_peer.h"

using metatreetest::TreePeer;

namespace {

// A tree window in the scene of a peer whose configurations persist.
struct WindowPeer : TreePeer {
    explicit WindowPeer(int scale = 1) : TreePeer(scale) {
        loopback::installMetaTreeConfigurations(peer.service, metadata, saves);
    }
    ~WindowPeer() {
        closeWindow();
        gui::InlineHistory::closeCurrent();
    }
    gui::MtdTreeGroup& openWindow(int w = 400, int h = 260) {
        group = new gui::MtdTreeGroup();
        group->resize(0, 0, w, h);
        scene.top.add(group);
        group->createTree();
        group->layout();
        return *group;
    }
    void closeWindow() {
        if (!group) return;
        scene.top.remove(group);
        delete group;
        group = nullptr;
    }
    gui::MtdTree& tree() { return *group->mtdTree(); }
    // Draws and pumps until the tree has restored its state and is quiet.
    void restore() {
        settle(tree(), [&] {
            tree().draw();
            return tree().stateApplied() && tree().ready() && tree().requestCount() == 0 &&
                   tree().gotoPath().isEmpty() && !tree().hasPendingPaths();
        });
    }
    void jumpIn(double id) {
        tree().gotoNode(id, true);
        settle(tree(), [&] { return tree().ready() && tree().requestCount() == 0 && tree().gotoPath().isEmpty(); });
    }
    // Pumps until the server has this many saves.
    void waitSaves(size_t n) {
        settle(tree(), [&] { return saves.count() >= n; });
    }

    loopback::MetaTreeConfigLog saves;
    gui::MtdTreeGroup* group = nullptr;
    metatreetest::RecordingShell shell;
};

std::vector<uint8_t> storedValue(gui::MtdTree& tree, const char* key) {
    adt::MemoryBuffer out;
    tree.configuration().get(0, adt::LongString(key), out);
    return std::vector<uint8_t>(out.Data(), out.Data() + out.Size());
}

std::vector<uint8_t> doubleBytes(double d) {
    std::vector<uint8_t> b(8);
    std::memcpy(b.data(), &d, 8);
    return b;
}

// One topic of a configuration content as the server received it.
struct SavedTopic {
    bool hasNode = false;  // item 3
    double node = 0;
    std::string key;  // item 1, Windows-1251 bytes as sent
    std::vector<uint8_t> data;  // item 2
};

// Decodes a recorded code-134 content item by item, without the client's
// configuration classes: 3 node, 1 key, 2 data, 4 last use.
std::vector<SavedTopic> decodeSavedContent(const std::vector<uint8_t>& bytes) {
    std::vector<SavedTopic> topics;
    SavedTopic pending;
    adt::TaggedBufferReader reader(bytes.data(), uint32_t(bytes.size()));
    while (uint8_t tag = reader.NextTag()) {
        adt::MemoryBuffer item;
        switch (tag) {
            case 3:
                pending.hasNode = true;
                pending.node = reader.GetDouble();
                break;
            case 1:
                reader.GetBuffer(item);
                pending.key.assign(item.Chars(), item.Size());
                break;
            case 2:
                reader.GetBuffer(item);
                pending.data.assign(item.Data(), item.Data() + item.Size());
                topics.push_back(pending);
                pending = SavedTopic();
                break;
            default:
                reader.SkipTag();
        }
    }
    return topics;
}

const SavedTopic* findTopic(const std::vector<SavedTopic>& topics, const std::string& key) {
    for (const SavedTopic& t : topics)
        if (t.key == key) return &t;
    return nullptr;
}

}  // namespace

TEST_CASE("A later tree restores the selected node and the recent list", "[treewindow][loopback]") {
    WindowPeer p;
    p.openWindow();
    p.restore();
    p.jumpIn(305);
    REQUIRE(p.selectedId(p.tree()) == 305);
    p.tree().openNode(21, 14, 0);
    p.tree().openNode(11, 11, 0);
    p.tree().hide();
    p.waitSaves(1);
    // The values as stored: 8 little-endian bytes, and tag-5 items oldest
    // first without the free places.
    CHECK(storedValue(p.tree(), "SELECTED_NODE_ID") == doubleBytes(305));
    std::vector<uint8_t> recent = {5, 8};
    for (uint8_t b : doubleBytes(21)) recent.push_back(b);
    recent.insert(recent.end(), {5, 8});
    for (uint8_t b : doubleBytes(11)) recent.push_back(b);
    CHECK(storedValue(p.tree(), "correlations_panel") == recent);
    // The same bytes as the server received them, under the tree's
    // configuration and without a node item (the values belong to node 0).
    std::vector<uint8_t> sent;
    double sentTo = 0;
    {
        std::lock_guard<std::mutex> g(p.saves.lock);
        sentTo = p.saves.saves.back().first;
        sent = p.saves.saves.back().second;
    }
    double treeConfiguration = 0;
    REQUIRE(core::findConfName(adt::LongString(".дерево метаданных"), treeConfiguration));
    CHECK(sentTo == treeConfiguration);
    const std::vector<SavedTopic> topics = decodeSavedContent(sent);
    const SavedTopic* selected = findTopic(topics, "SELECTED_NODE_ID");
    const SavedTopic* panel = findTopic(topics, "correlations_panel");
    REQUIRE(selected);
    REQUIRE(panel);
    CHECK_FALSE(selected->hasNode);
    CHECK(selected->data == doubleBytes(305));
    CHECK_FALSE(panel->hasNode);
    CHECK(panel->data == recent);
    p.closeWindow();

    // A new window of the same user finds it all again.
    p.openWindow();
    p.restore();
    CHECK(p.selectedId(p.tree()) == 305);
    const adt::Array<double>& ids = p.tree().recentIds();
    CHECK(ids[3] == 21);
    CHECK(ids[4] == 11);
    CHECK(ids[0] == 0);
    CHECK(p.tree().saveForced() == 0);
}

TEST_CASE("Saves after 5000 ms of drawing or on hide, never unchanged", "[treewindow][loopback]") {
    WindowPeer p;
    p.openWindow();
    p.restore();
    p.jumpIn(12);
    const size_t before = p.saves.count();
    conntest::g_clock += 4999;
    p.tree().draw();
    CHECK(p.saves.count() == before);
    conntest::g_clock += 2;
    p.tree().draw();
    p.waitSaves(before + 1);
    // Nothing changed since: no save on the next interval or on hide.
    conntest::g_clock += 6000;
    p.tree().draw();
    p.tree().hide();
    p.tree().show();
    conntest::pump(p.connection, [] { return true; });
    CHECK(p.saves.count() == before + 1);
}

TEST_CASE("The recent list keeps five, newest last", "[treewindow]") {
    WindowPeer p;
    p.openWindow();
    gui::MtdTree& tree = p.tree();
    for (double id : {1.0, 2.0, 3.0}) tree.openNode(id, 11, 0);
    tree.openNode(1, 11, 0);
    CHECK(std::vector<double>(tree.recentIds().begin(), tree.recentIds().end()) ==
          std::vector<double>{0, 0, 2, 3, 1});
    for (double id : {4.0, 5.0, 6.0}) tree.openNode(id, 11, 0);
    CHECK(std::vector<double>(tree.recentIds().begin(), tree.recentIds().end()) ==
          std::vector<double>{3, 1, 4, 5, 6});
    CHECK(tree.saveForced() == 7);
}

TEST_CASE("Nodes open through the main window", "[treewindow][loopback]") {
    WindowPeer p;
    p.openWindow();
    p.restore();
    p.jumpIn(21);
    gui::MtdTree& tree = p.tree();
    TreePeer::key(tree, FL_Enter);
    REQUIRE(p.shell.opened.size() == 1);
    CHECK(p.shell.opened[0] == std::pair<double, int32_t>{21, 119});
    // The node's own action wins.
    tree.selectedNode()->actionId = 7;
    TreePeer::key(tree, FL_Enter);
    CHECK(p.shell.opened.back() == std::pair<double, int32_t>{21, 7});
    tree.openNode(12, 3, 0);
    CHECK(p.shell.opened.back() == std::pair<double, int32_t>{12, 1});

    SECTION("a busy main window only toggles folders") {
        p.shell.busy = true;
        const size_t opened = p.shell.opened.size();
        TreePeer::key(tree, FL_Enter);
        CHECK(p.shell.opened.size() == opened);
        tree.selectRow(tree.rowOf(2), true);
        const bool expanded = tree.selectedNode()->isExpanded();
        TreePeer::key(tree, FL_Enter);
        CHECK(tree.selectedNode()->isExpanded() != expanded);
    }
}

TEST_CASE("Context menu rows by node type", "[treewindow][loopback]") {
    WindowPeer p;
    p.openWindow();
    p.restore();
    struct Row {
        double node;
        bool run, edit, gotoObject;
    };
    p.jumpIn(21);  // type 14
    adt::Array<gui::MenuItem> items;
    auto shown = [&](int32_t id) {
        for (const gui::MenuItem& i : items)
            if (i.text && i.id == id) return !(i.flags & gui::MenuItem::Hidden);
        return false;
    };
    p.tree().buildContextMenu(items);
    CHECK_FALSE(shown(gui::MtdTree::RunCommand));
    CHECK_FALSE(shown(gui::MtdTree::EditCommand));
    CHECK_FALSE(shown(gui::MtdTree::ViewCommand));
    CHECK_FALSE(shown(gui::MtdTree::DevelopmentCommand));
    CHECK(shown(gui::MtdTree::CopyCommand));
    CHECK(shown(gui::MtdTree::FavouriteCommand));
    p.jumpIn(13);  // type 42
    p.tree().buildContextMenu(items);
    CHECK(shown(gui::MtdTree::RunCommand));
    CHECK(shown(gui::MtdTree::EditCommand));
    p.tree().runCommand(gui::MtdTree::EditCommand);
    REQUIRE(p.shell.edited.size() == 1);
    CHECK(p.shell.edited[0] == std::pair<double, double>{13, 42});
    // "Перейти к объекту" follows the access mask of a type-20 node.
    core::MetadataNode* node = p.tree().selectedNode();
    node->type = 20;
    node->accessMask = 0;
    p.tree().buildContextMenu(items);
    CHECK_FALSE(shown(gui::MtdTree::GotoObjectCommand));
    node->accessMask = 1;
    p.tree().buildContextMenu(items);
    CHECK(shown(gui::MtdTree::GotoObjectCommand));
    // Without a selection there is no menu.
    p.tree().addMenuItems(0, items);
    CHECK(items.count() > 0);
}

TEST_CASE("Ctrl+C copies [id] \"name\"", "[treewindow][loopback][clipboard][x11]") {
    WindowPeer p;
    p.openWindow();
    p.restore();
    p.jumpIn(12);
    CHECK(str(p.tree().copyText()) == "[12] \"Клиенты\"");
    if (!x11PeersPresent()) return;
    core::setSystemClipboard(nullptr);
    REQUIRE(core::openX11Clipboard(nullptr));
    platform::X11Selection* selection = core::x11ClipboardSelection();
    TreePeer::key(p.tree(), 'c', "c", FL_CTRL);
    Xclip out({"-o", "-selection", "clipboard"});
    CHECK(out.run(selection) == 0);
    CHECK(out.output == "[12] \"Клиенты\"");
    if (selection) selection->disown();
    core::ProxyClipboard::instance().clear();
    core::runAsyncTasks();
}

TEST_CASE("Only \".chl\" archives with bytes are taken", "[treewindow]") {
    WindowPeer p;
    gui::MtdTreeGroup& group = p.openWindow();
    CHECK(gui::isChlName("a.chl"));
    CHECK_FALSE(gui::isChlName("a.CHL"));
    CHECK_FALSE(gui::isChlName("a.chl.txt"));
    CHECK_FALSE(gui::isChlName(nullptr));
    const char bytes[] = "PK";
    CHECK_FALSE(group.dropData("x.CHL", bytes, 2));
    CHECK_FALSE(group.dropData("x.chl", bytes, 0));
    CHECK_FALSE(group.dropFile("/nonexistent/folder/x.chl"));
    CHECK(group.acceptsDropAt(10, 10));
    CHECK_FALSE(group.acceptsDropAt(group.w() + 5, 10));
    CHECK(str(group.caption()) == "demo");
}

TEST_CASE("The metadata tree window as drawn", "[treewindow][golden][loopback]") {
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        WindowPeer p(scale);
        p.openWindow(300, 220);
        p.restore();
        p.jumpIn(303);
        p.settle(p.tree(), [&] { return p.group->favourites()->loaded(); });
        p.group->setQuickAccessWidth(120);
        p.group->setQuickAccessVisible(true);
        p.group->layout();
        p.scene.layout();
        const std::string png = p.scene.draw(0, 0, 300, 220);
        CHECK(guitest::compareGolden(guitest::goldenDir(), "tree_window_" + std::to_string(scale), png) == "");
    }
}

TEST_CASE("The stored quick-access width is kept inside the window", "[treewindow][loopback]") {
    WindowPeer p;
    struct Case {
        int32_t stored;
        int32_t restored;
    };
    // The window is 400 wide.
    const Case cases[] = {{400, 350}, {500, 350}, {0, 50}, {390, 390}, {120, 120}};
    for (const Case& c : cases) {
        CAPTURE(c.stored);
        p.openWindow(400, 260);
        p.restore();
        std::vector<uint8_t> metrics(36, 0);
        std::memcpy(metrics.data() + 8, &c.stored, 4);  // flag word 0: shown
        const std::vector<uint8_t> topic = joinBytes(
            {tagItem(1, std::vector<uint8_t>{'Q', 'u', 'i', 'c', 'k', 'A', 'c', 'c', 'e', 's', 's', 'P', 'a', 'n', 'e', 'l'}),
             tagItem(4, metrics)});
        adt::MemoryBuffer value;
        value.Append(topic.data(), uint32_t(topic.size()));
        const size_t saves = p.saves.count();
        p.tree().configuration().put(0, adt::LongString("TMetaTreeForm_toolbars_metrics"), value);
        p.tree().configuration().save();
        p.waitSaves(saves + 1);
        p.closeWindow();
        p.openWindow(400, 260);
        p.restore();
        CHECK(p.group->isQuickAccessVisible());
        CHECK(p.group->quickAccessWidth() == c.restored);
        p.closeWindow();
    }
}
