// Metadata nodes on replies: descriptions, children lists that reorder,
// drop and refresh, expansion, the change bump and the pending marks.
#include <catch2/catch.hpp>

#include "core/metadata_node.h"
#include "core/node_info_cache.h"
#include "core/user_ui_settings.h"
#include "test_metadata_util.h"

using namespace metatest;

namespace {

// A children reply: for each (id, type, name) a record; item 10 on the ids
// listed as having children.
adt::MemoryBuffer childrenReply(std::initializer_list<std::tuple<double, int32_t, const char*>> kids,
                                std::initializer_list<double> withChildren = {}) {
    Bytes b;
    for (const auto& [id, type, name] : kids) {
        b.f64(1, id).i32(2, type).text(4, name);
        for (double w : withChildren)
            if (w == id) b.empty(10);
    }
    return b.buffer();
}

struct TreeEnv : SeamEnv {
    TreeEnv() { core::nodeInfoCache().clear(); }
    ~TreeEnv() {
        core::nodeInfoCache().clear();
        core::userUiSettings = core::UserUiSettings();
    }
    // Expands the root and answers its children request.
    void expandRoot(core::MetadataNode& root, const adt::MemoryBuffer& kids) {
        root.setExpanded(true);
        core::RequestTask* t = seam.pending();
        REQUIRE(t);
        REQUIRE(t->rq == 5);
        seam.complete(t, kids);
    }
};

}  // namespace

TEST_CASE("A root loads its description and children", "[metadata_node]") {
    TreeEnv env;
    core::MetadataNode root;
    root.id = 0;
    root.requestInfo();
    root.requestInfo();
    CHECK(env.seam.submitted == 1);
    core::RequestTask* info = env.seam.pending();
    REQUIRE(info);
    CHECK(info->rq == 1);
    CHECK(info->kind == 1);
    CHECK(paramsOf(*info) == tagItem(22, leBytes<int32_t>(72)));
    Bytes desc;
    desc.f64(1, 0).i32(2, 0).text(4, "Приложение").empty(10);
    env.seam.complete(info, desc.buffer());
    CHECK(std::string(root.name.c_str()) == "Приложение");
    CHECK(root.imageId == 1);  // the root's own icon; the type's is taken only from -1
    // Item 10: the children are not known yet, and a root is always expanded.
    REQUIRE(env.seam.pending());
    CHECK(env.seam.pending()->rq == 5);
    env.seam.complete(env.seam.pending(), childrenReply({{1, 0, "Документы"}, {3, 0, "Пользователи"}}, {1}));
    REQUIRE(root.childCount() == 2);
    CHECK(root.child(0)->parent == &root);
    CHECK(root.child(1)->hasFlag(core::MetadataNode::lastChild));
    CHECK(root.hasFlag(core::MetadataNode::childrenValid));
    CHECK_FALSE(root.hasFlag(core::MetadataNode::infoRequested));
    CHECK(root.child(0)->imageId == 2);  // the folder type's image
    // Every description that passed through is in the node info cache.
    core::NodeInfo cached;
    CHECK(core::nodeInfoCache().getNodeInfo(3, cached) == core::CacheReady);
    CHECK(std::string(cached.name.c_str()) == "Пользователи");
    adt::Array<core::MetadataNode*> rows;
    root.collectVisible(rows, -1);
    CHECK(rows.count() == 3);
    CHECK(rows[1]->depth == 1);
}

TEST_CASE("Children replies keep, reorder, drop and refresh", "[metadata_node]") {
    TreeEnv env;
    core::MetadataNode root;
    env.expandRoot(root, childrenReply({{1, 0, "a"}, {2, 0, "b"}, {3, 0, "c"}}, {1}));
    REQUIRE(root.childCount() == 3);
    core::MetadataNode* a = root.child(0);
    core::MetadataNode* c = root.child(2);
    CHECK(std::string(c->caption().c_str()) == "c");

    SECTION("reorder keeps the nodes, empties their captions, stale ones go") {
        root.refreshChildren();
        env.seam.complete(env.seam.pending(), childrenReply({{3, 0, "c2"}, {1, 0, "a"}}, {1}));
        REQUIRE(root.childCount() == 2);
        CHECK(root.child(0) == c);
        CHECK(root.child(1) == a);
        CHECK(std::string(c->caption().c_str()) == "c2");
    }
    SECTION("an expanded child refreshes its own children") {
        a->setExpanded(true);
        core::RequestTask* kids = env.seam.pending();
        REQUIRE(kids);
        CHECK(kids->nodeId == 1);
        env.seam.complete(kids, childrenReply({{11, 11, "форма"}}));
        CHECK(a->hasFlag(core::MetadataNode::expanded));
        root.refreshChildren();
        env.seam.complete(env.seam.pending(), childrenReply({{1, 0, "a"}}, {1}));
        core::RequestTask* again = env.seam.pending();
        REQUIRE(again);
        CHECK(again->rq == 5);
        CHECK(again->nodeId == 1);
    }
    SECTION("an empty reply removes every child and a pending expansion stays off") {
        a->setExpanded(true);
        env.seam.complete(env.seam.pending(), childrenReply({}));
        CHECK(a->childCount() == 0);
        CHECK_FALSE(a->hasFlag(core::MetadataNode::expanded));
        CHECK_FALSE(a->hasFlag(core::MetadataNode::childrenRequested));
        CHECK(a->hasFlag(core::MetadataNode::childrenValid));
        CHECK_FALSE(a->canExpand());
    }
    SECTION("an id listed twice is one child") {
        root.refreshChildren();
        env.seam.complete(env.seam.pending(), childrenReply({{3, 0, "c"}, {3, 0, "c again"}}));
        REQUIRE(root.childCount() == 1);
        CHECK(root.child(0) == c);
    }
}

TEST_CASE("Descriptions: icons, access entries, nested names", "[metadata_node]") {
    TreeEnv env;
    core::MetadataNode node;
    node.id = 5;
    auto apply = [&](Bytes& b) {
        adt::TaggedBufferReader r(b.buffer());
        node.update(r);
    };
    Bytes unknown;
    unknown.i32(2, 62);
    apply(unknown);
    CHECK(node.imageId == -1);
    Bytes later;
    later.i32(2, 62).i32(9, 33);
    apply(later);
    CHECK(node.imageId == 33);
    Bytes inner, nested;
    inner.text(1, "вложено");
    nested.text(4, "имя").nested(42, inner).raw(17, std::vector<uint8_t>(32, 4));
    apply(nested);
    CHECK(std::string(node.caption().c_str()) == "имя (вложено)");
    CHECK(node.aclEntrys.count() == 2);
    CHECK(node.ownAclEntrys.count() == 2);
    Bytes twenty;
    twenty.raw(5, std::vector<uint8_t>(20, 1));
    CHECK_THAT(reqtest::raised([&] { apply(twenty); }),
               Catch::Contains("reader.CurrentTagSize() % sizeof(AclEntry) == 0"));
}

TEST_CASE("Expansion rules: links to ancestors, user nodes, pending work", "[metadata_node]") {
    TreeEnv env;
    core::MetadataNode root;
    env.expandRoot(root, childrenReply({{1, 0, "Документы"}, {7, 3, "alice"}}, {1, 7}));
    core::MetadataNode* docs = root.child(0);
    docs->setExpanded(true);
    Bytes link;
    link.f64(1, 1).i32(2, 2).text(4, "Ярлык").f64(7, 1).empty(10);
    env.seam.complete(env.seam.pending(), link.buffer());
    REQUIRE(docs->childCount() == 1);
    core::MetadataNode* loop = docs->child(0);
    CHECK(loop->isSymLink);
    int before = env.seam.submitted;
    loop->setExpanded(true);
    CHECK(env.seam.submitted == before);
    CHECK_FALSE(loop->isExpanded());

    core::MetadataNode* user = root.child(1);
    CHECK_FALSE(user->canExpand());
    core::userUiSettings.accessLevel = 1;
    CHECK(user->canExpand());

    SECTION("a failed request lets the node ask again") {
        user->setExpanded(true);
        core::RequestTask* t = env.seam.pending();
        REQUIRE(t);
        env.seam.fail(t, "нет");
        CHECK_FALSE(user->hasFlag(core::MetadataNode::childrenRequested));
        CHECK_FALSE(user->hasFlag(core::MetadataNode::infoRequested));
        user->requestChildren();
        CHECK(env.seam.pending());
    }
    SECTION("an unreadable reply does the same") {
        user->setExpanded(true);
        Bytes bad;
        bad.f64(1, 9).raw(2, {1});
        env.seam.complete(env.seam.pending(), bad.buffer());
        CHECK_FALSE(user->hasFlag(core::MetadataNode::childrenRequested));
    }
    SECTION("without a connection the marks are set and nothing is sent") {
        env.seam.connected = false;
        user->requestChildren();
        CHECK(user->hasFlag(core::MetadataNode::childrenRequested));
        CHECK(env.seam.pending() == nullptr);
    }
}

TEST_CASE("The change bump stops after 127 nodes", "[metadata_node]") {
    TreeEnv env;
    core::MetadataNode root;
    core::MetadataNode* deepest = &root;
    std::vector<core::MetadataNode*> chain{&root};
    for (int i = 1; i <= 200; ++i) {
        auto* n = new core::MetadataNode;
        n->id = i;
        n->parent = deepest;
        deepest->add(n);
        deepest = n;
        chain.push_back(n);
    }
    Bytes b;
    b.text(4, "x");
    adt::TaggedBufferReader r(b.buffer());
    deepest->update(r);
    CHECK(chain[200]->changeCount == 1);
    CHECK(chain[74]->changeCount == 1);
    CHECK(chain[73]->changeCount == 0);
    CHECK(root.changeCount == 0);
}
