// What the metadata tree and node chooser tests share: a loopback server
// with a small tree (folders, forms, a twelve-level chain, the user's node),
// a logged-in connection, and the scene the trees are drawn in.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/conf_cache.h"
#include "core/node_content_cache.h"
#include "core/node_info_cache.h"
#include "core/user_ui_settings.h"
#include "dialog_test_util.h"
#include "gui/fltk/Fl.h"
#include "loopback/loopback_metadata.h"
#include "loopback/loopback_metatree.h"
#include "net/metadata_services.h"
#include "net/test_lifecycle_util.h"
#include "syswin/metadata_tree.h"
#include "syswin/metadata_tree_bookmarks.h"
#include "syswin/tree_window_shell.h"
#include "test_helpers.h"

namespace metatreetest {

// The main window as a recorder of the nodes the tree asks it to open or
// edit, and of the cursor it sets.
struct RecordingShell : gui::TreeWindowShell {
    RecordingShell() { gui::setTreeWindowShell(this); }
    ~RecordingShell() override { gui::setTreeWindowShell(nullptr); }
    RecordingShell(const RecordingShell&) = delete;
    RecordingShell& operator=(const RecordingShell&) = delete;
    void openNode(double id, int32_t action) override { opened.push_back({id, action}); }
    void editNode(double id, int32_t type) override { edited.push_back({id, double(type)}); }
    bool isBusy() const override { return busy; }
    void setCursor(int kind) override { cursor = kind; }
    adt::LongString databaseName() const override { return adt::LongString("demo"); }

    std::vector<std::pair<double, int32_t>> opened;
    std::vector<std::pair<double, double>> edited;
    bool busy = false;
    int cursor = 0;
};


inline std::string treeFixture() {
    std::string f =
        "node 0 0 - Приложение\n"
        "node 1 0 0 Документы\n"
        "node 11 11 1 Главная форма\n"
        "  font 268435711\n"  // own colour: red
        "node 12 3 1 Клиенты\n"
        "  marked\n"
        "node 13 42 1 Нестрогий\n"
        "  font 268435456\n"  // own colour bit with zero bytes: black
        "node 2 0 0 Отчёты\n"
        "node 21 14 2 Сводка\n"
        "node 22 4 2 Alpha\n"
        "  content run text alpha-run\n"
        "node 23 4 2 alphabet\n"
        "node 24 4 2 Beta\n"
        "node 3 0 0 Цепочка\n"
        "node 9 0 0 Пользователи\n"
        "node 17 30 9 alice\n";
    // A chain twelve levels deep under "Цепочка".
    double parent = 3;
    for (int level = 1; level <= 12; ++level) {
        const int id = 300 + level;
        f += "node " + std::to_string(id) + " 0 " + std::to_string(int(parent)) + " Уровень " +
             std::to_string(level) + "\n";
        parent = id;
    }
    return f;
}

// Restores the signed-in user's root after a test changed it.
struct RootScope {
    double saved = core::userUiSettings.rootNodeId;
    ~RootScope() { core::userUiSettings.rootNodeId = saved; }
};

// A logged-in connection to a loopback server with the tree fixture (the
// files it names lie in folder), and the scene the trees are drawn in.
struct TreePeer : conntest::ConnEnv {
    explicit TreePeer(int scale = 1, const std::string& fixture = treeFixture(), const std::string& folder = "")
        : scene(640, 480, scale), metadata(loopback::parseMetadataFixture(fixture, "fixture", folder)) {
        net::installMetadataServices();
        core::nodeInfoCache().clear();
        gui::Bookmarks::resetForTesting();
        // Configuration node ids of an earlier server mean nothing here.
        core::clearConfNames();
        metadata.install(peer.service);
        loopback::installMetaTreeJumps(peer.service, metadata);
        loopback::installMetaTreeTypeFilter(peer.service, metadata);
        core::NodeContentCache::resetAllForTesting();
        REQUIRE(conntest::login(connection, conntest::loginFor(peer.address())));
    }
    ~TreePeer() {
        for (gui::MtdTreeBase* t : trees) {
            scene.top.remove(t);
            delete t;
        }
        gui::Bookmarks::resetForTesting();
        core::NodeContentCache::resetAllForTesting();
        core::clearConfNames();
        core::nodeInfoCache().clear();
        net::removeMetadataServices();
        Fl::remove_timeout(nullptr, nullptr);
    }

    // A tree in the scene that has applied its saved state.
    gui::MtdTreeBase& addTree(int w = 300, int h = 200) {
        auto* tree = new gui::MtdTreeBase();
        tree->setStateApplied(true);
        tree->resize(0, 0, w, h);
        scene.top.add(tree);
        trees.push_back(tree);
        return *tree;
    }
    // Main-loop passes with layouts until the condition holds.
    void settle(gui::MtdTreeBase& tree, const std::function<bool()>& done) {
        REQUIRE(conntest::pump(connection, [&] {
            Fl::frame_time += 10;
            Fl::run_timeouts();
            tree.layout();
            return done();
        }));
    }
    // Loads the tree until nothing is pending.
    void load(gui::MtdTreeBase& tree) {
        tree.layout();
        settle(tree, [&] { return tree.requestCount() == 0 && tree.root()->requestCount() == 0 && tree.ready(); });
    }
    static std::vector<std::string> captions(const gui::MtdTreeBase& tree) {
        std::vector<std::string> out;
        for (core::MetadataNode* n : tree.rows()) out.push_back(str(n->caption()));
        return out;
    }
    static int key(gui::MtdTreeBase& tree, int k, const char* text = "", int state = 0) {
        guitest::setKey(k, text, state);
        return tree.handle(FL_KEYBOARD);
    }
    // Jumps and waits until the walk has ended.
    void jump(gui::MtdTreeBase& tree, double id) {
        tree.gotoNode(id, true);
        settle(tree, [&] { return tree.ready() && tree.requestCount() == 0 && tree.gotoPath().isEmpty(); });
    }
    double selectedId(const gui::MtdTreeBase& tree) const {
        core::MetadataNode* n = tree.selectedNode();
        return n ? n->id : -1;
    }

    guitest::DialogScene scene;
    // The server's answers outlive the server, whose threads may still be
    // answering when the test ends.
    loopback::MetadataServer metadata;
    conntest::Peer peer;
    net::ServerConnection connection;
    std::vector<gui::MtdTreeBase*> trees;
};

}  // namespace metatreetest
