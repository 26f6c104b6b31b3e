// The node chooser over a real connection to the loopback server: allowed
// types sent as item 3 and keeping "Выбрать" inactive on other rows, the
// initial and nearest nodes, accepting with and without the content check
// (pending, loaded, failed), Enter on the focused "Выбрать", Escape during
// a pending retry, the toolbar's commands, and golden pictures.
#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "gui/gui_button.h"
#include "gui/gui_panel.h"
#include "gui/toolbar_bar.h"
#include "gui/toolbar_button.h"
#include "metadata_tree_test_util.h"
#include "syswin/node_select.h"

using metatreetest::TreePeer;

namespace {

// A chooser shown modally, its outcome recorded.
struct ChooserRun {
    ChooserRun(TreePeer& peer, const gui::SelectNodeParams& params) : p(peer) {
        dialog = std::make_unique<gui::SelectNodeDialog>(params);
        dialog->showModal([this](gui::SelectNodeDialog& d) {
            result = d.result();
            chosen = d.chosenNode() ? d.chosenNode()->id : 0;
        });
    }
    ~ChooserRun() {
        if (dialog && dialog->modality().linked()) dialog->closeModal();
    }
    gui::SelectMtdTree& tree() { return dialog->tree(); }
    // Loads and walks until the tree is quiet.
    void settle(const std::function<bool()>& done = nullptr) {
        p.settle(tree(), [&] {
            const bool quiet = tree().ready() && tree().requestCount() == 0 && tree().gotoPath().isEmpty() &&
                               tree().root() && tree().root()->requestCount() == 0;
            return quiet && (!done || done());
        });
    }
    void jump(double id) {
        tree().gotoNode(id, true);
        settle();
    }

    TreePeer& p;
    std::unique_ptr<gui::SelectNodeDialog> dialog;
    int result = 0;
    double chosen = 0;
};

gui::SelectNodeParams chooserOf(std::initializer_list<int32_t> types) {
    gui::SelectNodeParams params;
    params.caption = "Выбор узла";
    for (int32_t t : types) params.allowedTypes.add(t);
    return params;
}

}  // namespace

TEST_CASE("Allowed types go out as item 3 and gate \"Выбрать\"", "[nodeselect][loopback]") {
    TreePeer p;
    p.metadata.clearRecords();
    ChooserRun run(p, chooserOf({4}));
    run.settle();
    bool filtered = false;
    for (const loopback::RecordedRequest& r : p.metadata.recorded(5))
        if (r.params == std::vector<uint8_t>{3, 4, 4, 0, 0, 0}) filtered = true;
    CHECK(filtered);
    run.jump(22);
    REQUIRE(run.tree().selectedNode());
    CHECK(run.tree().selectedNode()->id == 22);
    CHECK(run.dialog->okButton().active());
    // The folder above is no allowed type.
    run.tree().selectRow(run.tree().rowOf(2), true);
    run.dialog->refreshAcceptState();
    CHECK_FALSE(run.dialog->okButton().active());
    run.dialog->accept();
    CHECK(run.result == 0);
    // Only type-4 nodes and containers came.
    for (core::MetadataNode* n : run.tree().rows()) CHECK((n->type == 4 || n->type == 0));

    SECTION("Enter on a row of an allowed type accepts") {
        run.tree().selectRow(run.tree().rowOf(23), true);
        TreePeer::key(run.tree(), FL_Enter);
        CHECK(run.result == 1);
        CHECK(run.chosen == 23);
    }
}

TEST_CASE("Without a type list every row is acceptable", "[nodeselect][loopback]") {
    TreePeer p;
    ChooserRun run(p, chooserOf({}));
    run.settle();
    run.tree().selectRow(0, true);
    run.dialog->refreshAcceptState();
    CHECK(run.dialog->okButton().active());
    run.dialog->okButton().do_callback();
    CHECK(run.result == 1);
    CHECK(run.chosen == 1);
}

TEST_CASE("The initial node is jumped to; the nearest node is a command", "[nodeselect][loopback]") {
    TreePeer p;
    SECTION("initial above 0, nearest offered") {
        gui::SelectNodeParams params = chooserOf({});
        params.initialId = 305;
        params.nearestId = 21;
        ChooserRun run(p, params);
        run.settle();
        REQUIRE(run.tree().selectedNode());
        CHECK(run.tree().selectedNode()->id == 305);
        REQUIRE(run.dialog->nearestButton());
        run.dialog->runCommand(gui::SelectNodeDialog::NearestCommand);
        run.settle();
        CHECK(run.tree().selectedNode()->id == 21);
    }
    SECTION("initial 0 jumps nowhere, nearest 0 offers no command") {
        gui::SelectNodeParams params = chooserOf({});
        params.quickAccessOffered = true;
        ChooserRun run(p, params);
        CHECK(run.tree().requestCount() == 0);
        CHECK(run.dialog->nearestButton() == nullptr);
        REQUIRE(run.dialog->quickAccessButton());
        CHECK_FALSE(run.dialog->treeGroup().quickAccess()->visible());
        run.dialog->runCommand(gui::SelectNodeDialog::QuickAccessCommand);
        CHECK(run.dialog->quickAccessShown());
        CHECK(run.dialog->treeGroup().quickAccess()->visible());
        CHECK(run.dialog->treeGroup().quickAccessWidth() == 100);
    }
}

TEST_CASE("Content required: greyed until the content is there", "[nodeselect][loopback]") {
    TreePeer p;
    gui::SelectNodeParams params = chooserOf({4});
    params.contentRequired = true;
    ChooserRun run(p, params);
    run.settle();

    SECTION("content that arrives closes with 1") {
        run.jump(22);
        run.dialog->accept();
        CHECK(run.dialog->acceptPending());
        CHECK_FALSE(run.dialog->okButton().active());
        CHECK_FALSE(run.dialog->treeGroup().active());
        run.settle([&] { return run.result != 0; });
        CHECK(run.result == 1);
        CHECK(run.chosen == 22);
    }
    SECTION("a failure shows the error and the dialog stays") {
        // Every content request of the server fails.
        for (uint32_t code : {10u, 554u, 574u})
            p.peer.service.respond(code, [](const loopback::RequestItem&) {
                loopback::Reply r;
                r.action = loopback::Reply::Error;
                r.message = "loopback: no content";
                return r;
            });
        run.jump(24);
        run.dialog->accept();
        run.settle([&] { return !run.dialog->acceptPending(); });
        CHECK(run.result == 0);
        gui::Window* error = gui::Modality::top();
        REQUIRE(error);
        REQUIRE(error != run.dialog.get());
        CHECK(run.dialog->okButton().active());
        error->closeModal();
    }
    SECTION("Enter on the focused \"Выбрать\" skips the check") {
        run.jump(24);
        run.dialog->okButton().take_focus();
        guitest::setKey(FL_Enter);
        run.dialog->handle(FL_KEYBOARD);
        CHECK(run.result == 1);
        CHECK(run.chosen == 24);
    }
    SECTION("Escape during a pending retry gives 2 and the retry does nothing") {
        run.jump(22);
        run.dialog->accept();
        REQUIRE(run.dialog->acceptPending());
        guitest::setKey(FL_Escape);
        run.dialog->handle(FL_KEYBOARD);
        CHECK(run.result == 2);
        run.result = 0;
        run.settle([&] { return !run.dialog->acceptPending(); });
        CHECK(run.result == 0);
    }
}

TEST_CASE("The node chooser as drawn", "[nodeselect][golden][loopback]") {
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        TreePeer p(scale);
        gui::SelectNodeParams params = chooserOf({4});
        params.nearestId = 21;
        params.quickAccessOffered = true;
        params.initialId = 22;
        ChooserRun run(p, params);
        run.settle();
        run.dialog->resize(run.dialog->x(), run.dialog->y(), 340, 300);
        p.scene.layout();
        p.scene.layout();
        const std::string png = p.scene.draw(run.dialog->x(), run.dialog->y(), 340, 300);
        CHECK(guitest::compareGolden(guitest::goldenDir(), "node_select_" + std::to_string(scale), png) == "");
    }
}
