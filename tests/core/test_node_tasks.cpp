// Node tasks: the parameter bytes they send, the description and draw-info
// readers, and the user interface settings reader.
#include <catch2/catch.hpp>

#include <cstring>

#include "core/node_tasks.h"
#include "core/user_ui_settings.h"
#include "test_metadata_util.h"

using namespace metatest;

namespace {

std::string errorOf(const std::function<void()>& call) {
    return reqtest::raised(call);
}

}  // namespace

TEST_CASE("Node tasks write their parameters as tabled", "[node_tasks]") {
    reqtest::RequestEnv env;
    SECTION("description options: bit 4 stays home") {
        core::GetNodeInfoTask plain(nullptr, 5, 0);
        CHECK(plain.rq == 1);
        CHECK(plain.nodeId == 5);
        CHECK(plain.paramsSize == 0);
        core::GetNodeInfoTask four(nullptr, 5, 4);
        CHECK(four.paramsSize == 0);
        CHECK(four.options() == 4);
        core::GetNodeInfoTask five(nullptr, 5, 5);
        CHECK(paramsOf(five) == tagItem(22, leBytes<int32_t>(1)));
        core::GetNodeInfoTask tree(nullptr, 5, 72);
        CHECK(paramsOf(tree) == tagItem(22, leBytes<int32_t>(72)));
    }
    SECTION("children, three forms") {
        core::GetNodeChildrenInfoTask plain(nullptr, 9);
        CHECK(plain.rq == 5);
        CHECK(plain.paramsSize == 0);
        core::GetNodeChildrenInfoTask iteration(nullptr, 9, core::GetNodeChildrenInfoTask::ForIteration{});
        CHECK(paramsOf(iteration) == tagItem(22, leBytes<int32_t>(1)));
        adt::Array<int32_t> filter;
        filter.add(11);
        filter.add(15);
        core::GetNodeChildrenInfoTask filtered(nullptr, 9, filter);
        CHECK(paramsOf(filtered) == tagItem(3, joinBytes({leBytes<int32_t>(11), leBytes<int32_t>(15)})));
    }
    SECTION("users") {
        core::GetUserGroupsRequestTask groups(nullptr, 7, core::GetUserGroupsRequestTask::Groups);
        CHECK(groups.rq == 103);
        CHECK(paramsOf(groups) == tagItem(1, leBytes<int32_t>(4)));
        core::GetUserHasPasswordRequestTask password(nullptr, 7);
        CHECK(paramsOf(password) == tagItem(1, leBytes<int32_t>(8)));
    }
    SECTION("a user configuration node: the name in Windows-1251") {
        core::AddUserConf add(nullptr, 7, adt::LongString("Вид"));
        CHECK(add.rq == 2);
        CHECK(add.nodeId == 0);
        CHECK(paramsOf(add) ==
              joinBytes({tagItem(3, leBytes<double>(7)), tagItem(2, leBytes<int32_t>(16)), tagItem(4, {0xC2, 0xE8, 0xE4})}));
    }
    SECTION("modifications in the server's order, texts without the marker") {
        core::NodeModification m;
        core::ModifyNodeTask none(nullptr, 3, m);
        CHECK(none.rq == 4);
        CHECK(none.paramsSize == 0);
        m.mask = core::NodeModification::Identifier;
        m.identifier = "ид";
        CHECK(paramsOf(core::ModifyNodeTask(nullptr, 3, m)) == tagItem(13, {0xD0, 0xB8, 0xD0, 0xB4}));
        m.mask = core::NodeModification::Description;
        m.description = "d";
        CHECK(paramsOf(core::ModifyNodeTask(nullptr, 3, m)) == tagItem(12, {'d'}));
        m = core::NodeModification();
        m.mask = 0x1FFF;
        m.name = "n";
        m.identifier = "i";
        m.parentId = 2;
        m.symlinkTargetId = 4;
        m.imageId = 9;
        m.actionId = 16;
        m.fontAttributes = 8;
        m.text33 = "t";
        m.ids34.add(1.5);
        m.description = "e";
        m.byte52 = 1;
        m.byte82 = 2;
        CHECK(paramsOf(core::ModifyNodeTask(nullptr, 3, m)) ==
              joinBytes({tagItem(13, {'i'}), tagItem(3, leBytes<double>(2)), tagItem(21, leBytes<int64_t>(0)), tagItem(4, {'n'}),
                   tagItem(7, leBytes<double>(4)), tagItem(9, leBytes<int32_t>(9)), tagItem(12, {'e'}), tagItem(16, leBytes<int32_t>(16)),
                   tagItem(8, leBytes<int32_t>(8)), tagItem(25), tagItem(33, {'t'}), tagItem(34, leBytes<double>(1.5)), tagItem(52, {1}),
                   tagItem(82, {2})}));
        m.ids34.clear();
        m.mask = core::NodeModification::Text33;
        CHECK(paramsOf(core::ModifyNodeTask(nullptr, 3, m)) == tagItem(33, {'t'}));
    }
    SECTION("batched entries") {
        core::GetMultipleNodeContentsCallbackTask batch;
        batch.addPlainEntry(5);
        batch.addContentEntry(6, true);
        batch.addIfModifiedEntry(7, false, 300, 0xABCD);
        batch.start();
        CHECK(batch.rq == 554);
        CHECK(batch.state == core::SENDING);
        CHECK(paramsOf(batch) == joinBytes({tagItem(1, leBytes<int32_t>(4)), tagItem(5, leBytes<double>(5)), tagItem(1, leBytes<int32_t>(1)),
                                      tagItem(2), tagItem(5, leBytes<double>(6)), tagItem(1, leBytes<int32_t>(2)),
                                      tagItem(4, leBytes<uint32_t>(300)), tagItem(3, leBytes<uint32_t>(0xABCD)),
                                      tagItem(5, leBytes<double>(7))}));
    }
}

TEST_CASE("Node descriptions are read record by record", "[node_tasks]") {
    core::NodeInfo info;
    SECTION("the icon starts at 1 for the root, -1 for any other node") {
        Bytes root;
        root.f64(1, 0).i32(2, 0);
        adt::TaggedBufferReader r(root.buffer());
        REQUIRE(core::GetNodeInfoTask::extractInfo(r, info));
        CHECK(info.imageId == 1);
        Bytes other;
        other.f64(1, 8).text(4, "x");
        adt::TaggedBufferReader r2(other.buffer());
        REQUIRE(core::GetNodeInfoTask::extractInfo(r2, info));
        CHECK(info.imageId == -1);
        CHECK(info.id == 8);
    }
    SECTION("two records back to back, then the end") {
        Bytes b;
        b.i32(99, 1).f64(1, 10).text(4, "Первый").f64(1, 11).text(4, "Second").i32(9, 4).empty(0);
        adt::TaggedBufferReader r(b.buffer());
        REQUIRE(core::GetNodeInfoTask::extractInfo(r, info));
        CHECK(info.id == 10);
        CHECK(std::string(info.name.c_str()) == "Первый");
        REQUIRE(core::GetNodeInfoTask::extractInfo(r, info));
        CHECK(info.id == 11);
        CHECK(info.imageId == 4);
        CHECK_FALSE(core::GetNodeInfoTask::extractInfo(r, info));
    }
    SECTION("access entries: the later item wins, leftover bytes are dropped") {
        std::vector<uint8_t> two(32, 1), one(16, 2);
        one.push_back(9);
        Bytes b;
        b.f64(1, 3).raw(5, two).raw(17, one);
        adt::TaggedBufferReader r(b.buffer());
        REQUIRE(core::GetNodeInfoTask::extractInfo(r, info));
        REQUIRE(info.aclEntrys.count() == 1);
        CHECK(info.aclEntrys[0].bytes[0] == 2);
    }
    SECTION("item 52 marks for good, item 66 and 70 set their flags") {
        Bytes b;
        b.f64(1, 3).byte(52, 1).byte(52, 0).empty(70);
        adt::TaggedBufferReader r(b.buffer());
        REQUIRE(core::GetNodeInfoTask::extractInfo(r, info));
        CHECK(info.marked);
        CHECK_FALSE(info.flag52);
        CHECK(info.flag70);
    }
    SECTION("damage gives the reader's error texts") {
        Bytes wrong;
        wrong.f64(1, 3).raw(2, {1, 2, 3});
        adt::TaggedBufferReader r(wrong.buffer());
        CHECK(errorOf([&] { core::GetNodeInfoTask::extractInfo(r, info); }) == "Invalid tag size(2) [need:4, but:3]");
        Bytes ids;
        ids.f64(1, 3).raw(15, std::vector<uint8_t>(12, 0));
        adt::TaggedBufferReader r2(ids.buffer());
        CHECK_THAT(errorOf([&] { core::GetNodeInfoTask::extractInfo(r2, info); }),
                   Catch::Contains("tagInfo.tag_size % sizeof(NodeID) == 0"));
        std::vector<uint8_t> cut = joinBytes({tagItem(1, leBytes<double>(3)), {4, 10, 'a'}});
        adt::TaggedBufferReader r3(cut.data(), uint32_t(cut.size()));
        CHECK(errorOf([&] { core::GetNodeInfoTask::extractInfo(r3, info); }) == "Tag stream unexpected eof");
    }
}

TEST_CASE("Draw-info records take the marked icon, then the type's", "[node_tasks]") {
    auto read = [](Bytes& b, int32_t start = -1) {
        core::NodeDrawInfo d;
        d.imageId = start;
        adt::TaggedBufferReader r(b.buffer());
        core::readNodeDrawInfo(r, d);
        return d;
    };
    Bytes markedFirst, markedLast, typeOnly, unknownType, nested;
    markedFirst.i32(2, 11).byte(52, 1).i32(9, 7);
    markedLast.i32(2, 11).i32(9, 7).byte(52, 1);
    typeOnly.i32(2, 11).text(4, "Форма");
    unknownType.i32(2, 62);
    Bytes inner;
    inner.i32(2, 5).text(1, "Вложенное").text(1, "second");
    nested.i32(2, 0).nested(42, inner);
    CHECK(read(markedFirst).imageId == 601);
    CHECK(read(markedLast).imageId == 601);
    core::NodeDrawInfo form = read(typeOnly);
    CHECK(form.imageId == 4);
    CHECK(std::string(form.name.c_str()) == "Форма");
    CHECK(read(unknownType, -7).imageId == -7);
    CHECK(std::string(read(nested).nestedName.c_str()) == "Вложенное");
}

TEST_CASE("User interface settings follow the reply's order", "[node_tasks][ui_settings]") {
    auto read = [](Bytes& b) {
        core::UserUiSettings s;
        adt::TaggedBufferReader r(b.buffer());
        core::readUserUiSettings(r, s);
        return s;
    };
    Bytes legacyRights;
    legacyRights.byte(2, 0).raw(3, joinBytes({leBytes<int32_t>(11), leBytes<int32_t>(12)})).empty(5);
    SECTION("the legacy item after a new one-byte item is ignored") {
        Bytes b;
        b.byte(95, 0).nested(39, legacyRights);
        core::UserUiSettings s = read(b);
        CHECK_FALSE(s.simplePopup);
        CHECK_FALSE(s.hasRestrictedNodeTypes);
    }
    SECTION("the legacy item first, later one-byte items override it") {
        Bytes b;
        b.nested(39, legacyRights).byte(90, 1);
        core::UserUiSettings s = read(b);
        CHECK(s.simplePopup);
        CHECK(s.setupUser);
        REQUIRE(s.restrictedNodeTypes.count() == 2);
        CHECK(s.restrictedNodeTypes[1] == 12);
    }
    SECTION("access level 2 is stored as 0 and forces nothing; 1 forces three flags") {
        Bytes observer;
        observer.i32(38, 2).byte(102, 0);
        core::UserUiSettings s = read(observer);
        CHECK(s.accessLevel == 0);
        CHECK_FALSE(s.viewDataHistory);
        Bytes admin;
        admin.i32(38, 1).byte(90, 0).byte(102, 0).byte(104, 0);
        s = read(admin);
        CHECK(s.accessLevel == 1);
        CHECK(s.setupUser);
        CHECK(s.viewDataHistory);
        CHECK(s.viewMetadataHistory);
    }
    SECTION("scale, root, types and the zid flags") {
        Bytes view, roots, b;
        view.f64(3, 9).f64(7, 1.5).f64(7, 3);
        roots.empty(1).f64(151, 44);
        b.nested(42, view).nested(83, roots).raw(93, leBytes<int32_t>(15)).byte(99, 1).byte(108, 0);
        core::UserUiSettings s = read(b);
        CHECK(s.uiScale == 1.5);
        CHECK(s.rootNodeId == 44);
        CHECK(s.hasRestrictedNodeTypes);
        CHECK(s.writeZid);
        CHECK_FALSE(s.uploadZid);
    }
    SECTION("damage: a code list that is no multiple of 4, a root without item 151") {
        Bytes codes;
        codes.raw(93, {1, 2, 3, 4, 5});
        CHECK_THAT(errorOf([&] { read(codes); }),
                   Catch::Contains("userUiSettings.restrictedNodeTypes.count() * 4 == in.CurrentTagSize()"));
        Bytes roots, b;
        roots.empty(1).f64(150, 44);
        b.nested(83, roots);
        CHECK(errorOf([&] { read(b); }) == "Invalid tag [need:151, but:150]");
    }
}
