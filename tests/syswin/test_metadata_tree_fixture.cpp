// The metadata tree window over the loopback server's demo application
// (the shared fixture of about two hundred nodes) rather than the small
// tree of the other tree tests: default open actions by type, the marked
// and restricted flags, the jump to the end of the twelve-level chain, a
// form listed only after its folder's children were cached, the start-up
// node that leads to the form its content names, a second client that
// restores the node the first one left, and golden pictures at scale 1 and
// 2 of icons with their marked and restricted overlays and own colours.
#include <catch2/catch.hpp>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/node_content_cache.h"
#include "core/node_info_cache.h"
#include "core/conf_cache.h"
#include "core/request_queue.h"
#include "core/user_ui_settings.h"
#include "loopback/loopback_metadata.h"
#include "loopback/loopback_metatree.h"
#include "image_list_test_util.h"
#include "metadata_tree_test_util.h"
#include "syswin/metadata_tree_group.h"
#include "syswin/tree_window.h"
#include "syswin/tree_window_shell.h"
#include "test_paths.h"

using guitest::ImageListScope;

using metatreetest::RootScope;
using metatreetest::TreePeer;

namespace {

// The demo application's folder: its fixture and the files it names.
const std::string kDemoTreeFolder = std::string(ORVO_SOURCE_DIR) + "/tools/loopback/demo";

std::string demoTreeFixtureText() {
    const std::string path = kDemoTreeFolder + "/metadata.fixture";
    std::ifstream in(path, std::ios::binary);
    REQUIRE(in);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The id of the one fixture node of that name.
double demoNodeId(const loopback::MetadataFixture& fixture, const std::string& name) {
    double id = -1;
    int count = 0;
    for (const auto& [i, node] : fixture.nodes) {
        if (node.name != name) continue;
        id = i;
        ++count;
    }
    INFO(name);
    REQUIRE(count == 1);
    return id;
}

// A tree window over the demo tree from its very top.
struct DemoTreePeer {
    explicit DemoTreePeer(int scale = 1)
        : text(demoTreeFixtureText()), fixture(loopback::parseMetadataFixture(text, "fixture", kDemoTreeFolder)) {
        peer.emplace(scale, text, kDemoTreeFolder);
        // The demo user's own root is "Документы"; these trees show it all.
        conntest::pump(peer->connection, [] { return !core::requestsPending(); }, 5000);
        core::userUiSettings.rootNodeId = 0;
        loopback::installMetaTreeConfigurations(peer->peer.service, peer->metadata, saves);
        openWindow();
        restore(peer->connection);
    }
    ~DemoTreePeer() { closeWindow(); }
    void openWindow() {
        group = new gui::MtdTreeGroup();
        group->resize(0, 0, 400, 260);
        peer->scene.top.add(group);
        group->createTree();
        group->layout();
    }
    void closeWindow() {
        if (!group) return;
        peer->scene.top.remove(group);
        delete group;
        group = nullptr;
    }
    // Main-loop passes of that connection until the condition holds.
    void settle(net::ServerConnection& connection, const std::function<bool()>& done) {
        REQUIRE(conntest::pump(connection, [&] {
            Fl::frame_time += 10;
            Fl::run_timeouts();
            tree().layout();
            return done();
        }));
    }
    // Draws until the tree has applied its saved state and is quiet.
    void restore(net::ServerConnection& connection) {
        settle(connection, [&] {
            tree().draw();
            return tree().stateApplied() && tree().ready() && tree().requestCount() == 0 &&
                   tree().gotoPath().isEmpty() && !tree().hasPendingPaths();
        });
    }
    gui::MtdTree& tree() { return *group->mtdTree(); }
    double id(const std::string& name) const { return demoNodeId(fixture, name); }
    void jumpTo(double node) {
        tree().gotoNode(node, true);
        settle(peer->connection,
               [&] { return tree().ready() && tree().requestCount() == 0 && tree().gotoPath().isEmpty(); });
    }
    double selected() { return peer->selectedId(tree()); }

    RootScope root;
    std::string text;
    loopback::MetadataFixture fixture;
    std::optional<TreePeer> peer;
    loopback::MetaTreeConfigLog saves;
    metatreetest::RecordingShell shell;
    gui::MtdTreeGroup* group = nullptr;
};

}  // namespace

TEST_CASE("The demo tree: default actions, overlays and the deep jump", "[metatree][fixture][loopback]") {
    DemoTreePeer p;

    SECTION("Enter opens each type with its default action") {
        struct Row {
            const char* name;
            int32_t type, action;
        };
        const Row rows[] = {
            {"Иванов Иван", 3, 1},        {"Служба доставки", 4, 1},  {"Журнал заказов", 11, 1},
            {"Инструкция менеджера", 42, 1}, {"Курьеры", 57, 1},       {"Расчёт скидки", 14, 119},
            {"План продаж", 24, 119},
        };
        for (const Row& r : rows) {
            CAPTURE(r.name);
            const double node = p.id(r.name);
            p.jumpTo(node);
            REQUIRE(p.selected() == node);
            CHECK(p.tree().selectedNode()->type == r.type);
            const size_t before = p.shell.opened.size();
            TreePeer::key(p.tree(), FL_Enter);
            REQUIRE(p.shell.opened.size() == before + 1);
            CHECK(p.shell.opened.back() == std::pair<double, int32_t>{node, r.action});
        }
    }

    SECTION("marked and restricted nodes carry the flags their overlays are drawn from") {
        struct Row {
            const char* name;
            bool marked, restricted;
        };
        const Row rows[] = {
            {"Карточка контрагента", true, false},
            {"Настройки обмена", false, true},
            {"Положение о коммерческой тайне", true, true},
            {"Список контрагентов", false, false},
        };
        for (const Row& r : rows) {
            CAPTURE(r.name);
            p.jumpTo(p.id(r.name));
            core::MetadataNode* node = p.tree().selectedNode();
            REQUIRE(node);
            CHECK(bool(node->marked) == r.marked);
            CHECK(bool(node->flag70) == r.restricted);
            CHECK(node->imageId >= 0);  // overlays sit on the node's icon
        }
    }

    SECTION("the end of the twelve-level chain is reached in one jump and shown") {
        const double end = p.id("Карточка смены");
        p.jumpTo(end);
        REQUIRE(p.selected() == end);
        // Документы, Клиенты, then the chain's twelve levels.
        CHECK(p.tree().selectedNode()->depth == 14);
        CHECK(p.tree().currentRow() >= p.tree().topRow());
        CHECK(p.tree().currentRow() < p.tree().topRow() + p.tree().pageRows());
    }

    SECTION("a form listed after its folder's children were cached is still found") {
        p.jumpTo(p.id("Журнал заказов"));
        const double late = p.id("Анкета клиента");
        p.peer->metadata.addLateNodes();
        p.jumpTo(late);
        CHECK(p.selected() == late);
    }

    SECTION("the start-up node leads to the form its content names") {
        p.jumpTo(p.id("Открыть рабочий стол"));
        const double desk = p.id("Рабочий стол менеджера");
        p.tree().runCommand(gui::MtdTree::GotoObjectCommand);
        p.settle(p.peer->connection, [&] {
            return p.selected() == desk && p.tree().ready() && p.tree().gotoPath().isEmpty();
        });
        CHECK(p.selected() == desk);
    }
}

TEST_CASE("A second client of the same user restores the node the first one left", "[treewindow][fixture][loopback]") {
    DemoTreePeer p;
    const double end = p.id("Карточка смены");
    p.jumpTo(end);
    REQUIRE(p.selected() == end);
    p.tree().hide();
    p.settle(p.peer->connection, [&] { return p.saves.count() >= 1; });
    p.closeWindow();

    // Another program on the same machine: its own connection and login,
    // nothing of the first one's caches.
    net::ServerConnection second;
    REQUIRE(conntest::login(second, conntest::loginFor(p.peer->peer.address())));
    REQUIRE(net::ServerConnection::current() == &second);
    core::nodeInfoCache().clear();
    core::NodeContentCache::resetAllForTesting();
    core::clearConfNames();
    p.peer->metadata.clearRecords();
    p.openWindow();
    p.restore(second);
    CHECK(p.selected() == end);
    CHECK(p.tree().selectedNode()->depth == 14);
    // It read the stored state from the server and walked the path there.
    CHECK(p.peer->metadata.count(10) >= 1);
    bool walked = false;
    for (const loopback::RecordedRequest& r : p.peer->metadata.recorded(1)) walked = walked || r.nodeId == end;
    CHECK(walked);
}

TEST_CASE("The demo forms as drawn: icons, overlays, colours", "[treewindow][golden][fixture][loopback]") {
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        ImageListScope icons;
        // Plain squares for the node icons; the overlays mark one corner
        // each, so that both can be told apart on one icon.
        for (int id : {1, 3, 4, 11, 12, 57})
            ImageListScope::addCollectionIcon(id, "", guitest::squareSvg("#a0c0e0"));
        ImageListScope::addCollectionIcon(
            5, "",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
            "<rect x=\"0\" y=\"9\" width=\"7\" height=\"7\" fill=\"#00a000\"/></svg>");
        ImageListScope::addCollectionIcon(
            455, "",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
            "<rect x=\"9\" y=\"9\" width=\"7\" height=\"7\" fill=\"#202020\"/></svg>");
        DemoTreePeer p(scale);
        p.jumpTo(p.id("Карточка договора"));
        p.jumpTo(p.id("Устаревшая форма заказа"));
        p.tree().draw();
        const std::string png = p.peer->scene.draw(0, 0, 400, 260);
        CHECK(guitest::compareGolden(guitest::goldenDir(), "metadata_tree_demo_" + std::to_string(scale), png) == "");
    }
}
