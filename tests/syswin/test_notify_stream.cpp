// The notification topic stream and the merge of arriving topics: defaults
// and icons as read, the stored list and postponed entries byte for byte,
// versions, topic identity and damaged streams.
#include <catch2/catch.hpp>

#include <cmath>

#include "notify_test_util.h"
#include "syswin/notify_merge.h"
#include "syswin/notify_stream.h"

using namespace notifytest;

namespace {

constexpr double kStreamNow = 45000.5;

notify::TopicList readBatch(const Bytes& bytes, bool withState = false) {
    notify::TopicList topics;
    notify::readTopics(bufferOf(bytes), topics, withState, kStreamNow);
    return topics;
}

}  // namespace

TEST_CASE("Reading a batch: icons, topic defaults in order, unknown items skipped", "[notify][stream]") {
    // Node and launch text come after the first notification: only the
    // second one takes them.
    Bytes batch =
        topicRecord(3, {tagItem(7, f64(0)), tagItem(8, f64(0)), tagItem(3, {0xAB}),
                        notifies(batchNotify("a", "first", {tagItem(5, f64(0))})), tagItem(4, f64(77)),
                        tagItem(6, ascii("run")), tagItem(99, {1, 2, 3}),
                        notifies(batchNotify("b", "second", {tagItem(5, f64(12)), tagItem(7, f64(8))}))});
    batch = joinBytes({batch, topicRecord(4, {notifies(batchNotify("c", "third"))})});
    notify::TopicList topics = readBatch(batch);
    REQUIRE(topics.count() == 2);
    const notify::Topic& t = *topics[0];
    CHECK(t.id() == 3);
    CHECK(t.listIcon() == 3492);
    CHECK(t.buttonIcon() == 3497);
    CHECK(t.arrived() == kStreamNow);
    REQUIRE(t.notifies().count() == 2);
    const notify::Notify& a = *t.notifies()[0];
    CHECK(str(a.text()) == "first");
    CHECK(a.icon() == 3490);
    CHECK(a.nodeId() == 0);
    CHECK(a.params().Size() == 1);
    CHECK(a.state() == notify::NotifyNew);
    CHECK(a.received() == kStreamNow);
    CHECK(a.topic() == &t);
    const notify::Notify& b = *t.notifies()[1];
    CHECK(b.icon() == 12);
    CHECK(b.nodeId() == 8);
    CHECK(str(b.launchText()) == "run");
    // Icons never read stay 0.
    CHECK(topics[1]->listIcon() == 0);
    CHECK(topics[1]->buttonIcon() == 0);
    CHECK(topics[1]->notifies()[0]->icon() == 0);
}

TEST_CASE("Stored times, states and versions are read only from the list", "[notify][stream]") {
    Bytes record =
        batchNotify("k", "now",
                    {tagItem(10, f64(46000)), tagItem(11, f64(44000)), tagItem(12, i32(2)),
                     tagItem(13, batchNotify("k", "before", {tagItem(13, batchNotify("x", "y"))}))});
    Bytes stream = topicRecord(1, {tagItem(11, f64(43000)), notifies(record)});
    SECTION("with state: a read state survives although tag 10 comes first") {
        notify::TopicList topics = readBatch(stream, true);
        const notify::Notify& n = *topics[0]->notifies()[0];
        CHECK(topics[0]->arrived() == 43000);
        CHECK(n.state() == notify::NotifyRead);
        CHECK(n.postponedUntil() == 46000);
        CHECK(n.received() == 44000);
        // A version's own tag 13 is skipped.
        REQUIRE(n.versions().count() == 1);
        CHECK(str(n.versions()[0]->text()) == "before");
        CHECK(n.versions()[0]->versions().isEmpty());
    }
    SECTION("without: a batch's tag 10 postpones, the rest is skipped") {
        notify::TopicList topics = readBatch(stream, false);
        const notify::Notify& n = *topics[0]->notifies()[0];
        CHECK(topics[0]->arrived() == kStreamNow);
        CHECK(n.state() == notify::NotifyPostponed);
        CHECK(n.received() == kStreamNow);
        CHECK(n.versions().isEmpty());
    }
    SECTION("stored states outside 0 to 4 read as 0") {
        for (int32_t stored : {7, -1, 3, 0, 4}) {
            Bytes s = topicRecord(1, {notifies(batchNotify("k", "t", {tagItem(12, i32(stored))}))});
            notify::TopicList topics = readBatch(s, true);
            CHECK(topics[0]->notifies()[0]->state() == (stored >= 0 && stored <= 4 ? stored : 0));
        }
    }
}

TEST_CASE("A damaged stream raises an error", "[notify][stream]") {
    struct Case {
        const char* what;
        Bytes bytes;
        const char* error;
    };
    const Bytes good = topicRecord(1, {notifies(batchNotify("k", "t"))});
    Bytes truncated = good;
    truncated.resize(good.size() - 2);
    const Case cases[] = {
        {"a number of 4 bytes", topicRecord(1, {tagItem(7, i32(1))}), "Invalid tag size(7) [need:8, but:4]"},
        {"a state of 8 bytes", topicRecord(1, {notifies(batchNotify("k", "t", {tagItem(12, f64(1))}))}),
         "Invalid tag size(12) [need:4, but:8]"},
        {"an item cut short", truncated, "Tag stream unexpected eof"},
        {"a caption before any topic", tagItem(2, ascii("x")), "_ptr"},
        {"notifications before any topic", notifies(batchNotify("k", "t")), "_ptr"},
        {"a key before any notification", topicRecord(1, {notifies(tagItem(2, ascii("k")))}), "_ptr"},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        notify::TopicList topics;
        try {
            notify::readTopics(bufferOf(c.bytes), topics, true, kStreamNow);
            FAIL("no error");
        } catch (const std::exception& e) {
            CHECK_THAT(e.what(), Catch::Contains(c.error));
        }
    }
}

TEST_CASE("Texts go in the wire form: Windows-1251 when they survive it, else marked UTF-8",
          "[notify][stream]") {
    notify::TopicList topics = readBatch(topicRecord(1, {notifies(batchNotify("k", "t"))}));
    notify::Notify& n = *topics[0]->notifies()[0];
    n.setText(adt::LongString("Привет"));
    n.setLaunchText(adt::LongString("日本"));
    adt::MemoryBuffer out;
    notify::writePostponedTopics(topics, out);
    CHECK(out.Size() == 0);  // nothing postponed
    n.postpone(46000);
    notify::writePostponedTopics(topics, out);
    const std::string bytes = hex(out.Data(), out.Size());
    CHECK(bytes.find(hex(tagItem(3, {0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2}))) != std::string::npos);
    CHECK(bytes.find(hex(tagItem(8, joinBytes({{0x07, 0x0B}, ascii("日本")})))) != std::string::npos);
    notify::TopicList back = readBatch(bytesOf(out));
    CHECK(str(back[0]->notifies()[0]->text()) == "Привет");
    CHECK(str(back[0]->notifies()[0]->launchText()) == "日本");
}

TEST_CASE("The list and postponed entries byte for byte", "[notify][stream]") {
    Bytes batch = joinBytes({
        topicRecord(5, {tagItem(3, {0xAA}), tagItem(4, f64(7)), tagItem(6, ascii("L")), tagItem(7, f64(11)),
                        tagItem(8, f64(12)), tagItem(9, f64(13)),
                        notifies(batchNotify("k", "t", {tagItem(5, f64(21)), tagItem(6, f64(22))})),
                        notifies(batchNotify("p", "u", {tagItem(10, f64(46000))}))}),
        topicRecord(6, {tagItem(10), notifies(batchNotify("q", "v", {tagItem(10, f64(46001))}))}),
    });
    notify::TopicList topics = readBatch(batch);
    notify::Notify& k = *topics[0]->notifies()[0];
    k.setState(notify::NotifyRead);
    k.addVersion(k.versionCopy());
    k.setText(adt::LongString("w"));

    const Bytes topicHead =
        joinBytes({tagItem(1, f64(5)), tagItem(2, ascii("T")), tagItem(3, {0xAA}), tagItem(4, f64(7)),
                   tagItem(6, ascii("L")), tagItem(7, f64(11)), tagItem(8, f64(12)), tagItem(9, f64(13))});
    // 1, 2, 3, 4, 7, 8, 5, 10, 6 start every notification record.
    auto head = [](const std::string& key, const std::string& text, double icon, double until, double extra) {
        return joinBytes({tagItem(1), tagItem(2, ascii(key)), tagItem(3, ascii(text)), tagItem(4, {0xAA}),
                          tagItem(7, f64(7)), tagItem(8, ascii("L")), tagItem(5, f64(icon)),
                          tagItem(10, f64(until)), tagItem(6, f64(extra))});
    };
    const Bytes version = joinBytes({tagItem(1), tagItem(2, ascii("k")), tagItem(3, ascii("t")),
                                     tagItem(5, f64(21)), tagItem(11, f64(kStreamNow)), tagItem(12, i32(2))});
    const Bytes expectedList = joinBytes({
        topicHead,
        tagItem(11, f64(kStreamNow)),
        tagItem(5, joinBytes({head("k", "w", 21, 0, 22), tagItem(11, f64(kStreamNow)), tagItem(12, i32(2)),
                              tagItem(13, version)})),
        tagItem(5,
                joinBytes({head("p", "u", 0, 46000, 0), tagItem(11, f64(kStreamNow)), tagItem(12, i32(4))})),
    });
    adt::MemoryBuffer list;
    notify::writeTopicList(topics, list);
    CHECK(hex(list.Data(), list.Size()) == hex(expectedList));

    const Bytes unlistedHead =
        joinBytes({tagItem(1, f64(6)), tagItem(2, ascii("T")), tagItem(3), tagItem(4, f64(0)), tagItem(6),
                   tagItem(7, f64(0)), tagItem(8, f64(0)), tagItem(9, f64(0)), tagItem(10)});
    const Bytes expectedPostponed = joinBytes({
        topicHead,
        tagItem(5, head("p", "u", 0, 46000, 0)),
        unlistedHead,
        tagItem(5, joinBytes({tagItem(1), tagItem(2, ascii("q")), tagItem(3, ascii("v")), tagItem(4),
                              tagItem(7, f64(0)), tagItem(8), tagItem(5, f64(0)), tagItem(10, f64(46001)),
                              tagItem(6, f64(0))})),
    });
    adt::MemoryBuffer postponed;
    notify::writePostponedTopics(topics, postponed);
    CHECK(hex(postponed.Data(), postponed.Size()) == hex(expectedPostponed));

    // The list read back gives the model again.
    notify::TopicList back = readBatch(bytesOf(list), true);
    REQUIRE(back.count() == 1);
    CHECK(back[0]->notifies()[0]->state() == notify::NotifyRead);
    CHECK(back[0]->notifies()[1]->state() == notify::NotifyPostponed);
    CHECK(back[0]->notifies()[0]->versions().count() == 1);
}

TEST_CASE("Merging notifications: same content stays, changed content keeps its old one", "[notify][merge]") {
    notify::TopicList model = readBatch(topicRecord(1, {notifies(batchNotify("k", "old"))}));
    notify::Notify& k = *model[0]->notifies()[0];
    k.setState(notify::NotifyRead);
    k.setReceived(40000);

    SECTION("identical content keeps state, time and versions") {
        notify::mergeTopics(
            model, readBatch(topicRecord(1, {notifies(batchNotify("k", "old", {tagItem(7, f64(9))}))})),
            46000);
        CHECK(k.state() == notify::NotifyRead);
        CHECK(k.received() == 40000);
        CHECK(k.versions().isEmpty());
        CHECK(model[0]->notifies().count() == 1);
    }
    SECTION("a changed text is new now, its old content the newest version") {
        k.postpone(47000);
        notify::mergeTopics(model, readBatch(topicRecord(1, {notifies(batchNotify("k", "new"))})), 46000);
        CHECK(k.state() == notify::NotifyNew);
        CHECK(k.received() == 46000);
        CHECK(str(k.text()) == "new");
        REQUIRE(k.versions().count() == 1);
        CHECK(str(k.versions()[0]->text()) == "old");
        CHECK(k.versions()[0]->state() == notify::NotifyPostponed);
        CHECK(k.versions()[0]->received() == 40000);
    }
    SECTION("each compared field counts; node id and postponement do not") {
        const Bytes changes[] = {tagItem(4, {1}), tagItem(5, f64(5)), tagItem(6, f64(1)),
                                 tagItem(8, ascii("x"))};
        int versions = 0;
        for (const Bytes& change : changes) {
            notify::mergeTopics(
                model, readBatch(topicRecord(1, {notifies(batchNotify("k", "old", {change}))})), 46000);
            CHECK(int(k.versions().count()) == ++versions);
            // Back to the plain content: another version.
            notify::mergeTopics(model, readBatch(topicRecord(1, {notifies(batchNotify("k", "old"))})), 46000);
            CHECK(int(k.versions().count()) == ++versions);
        }
    }
    SECTION("the 21st version pushes the oldest out") {
        for (int i = 1; i <= 21; ++i)
            notify::mergeTopics(
                model, readBatch(topicRecord(1, {notifies(batchNotify("k", "v" + std::to_string(i)))})),
                46000);
        REQUIRE(k.versions().count() == 20);
        CHECK(str(k.versions()[0]->text()) == "v1");
        CHECK(str(k.versions()[19]->text()) == "v20");
        CHECK(str(k.text()) == "v21");
    }
    SECTION("a new key is appended and belongs to the model's topic") {
        notify::mergeTopics(model, readBatch(topicRecord(1, {notifies(batchNotify("j", "x"))})), 46000);
        REQUIRE(model[0]->notifies().count() == 2);
        CHECK(model[0]->notifies()[1]->topic() == model[0].get());
    }
}

TEST_CASE("Topics are matched by id and listing, the first match kept", "[notify][merge]") {
    notify::TopicList model =
        readBatch(joinBytes({topicRecord(1, {notifies(batchNotify("k", "listed"))}),
                             topicRecord(1, {tagItem(10), notifies(batchNotify("k", "un"))})}));
    REQUIRE(model.count() == 2);
    notify::mergeTopics(model,
                        readBatch(joinBytes({topicRecord(1, {tagItem(10), notifies(batchNotify("k", "un2"))}),
                                             topicRecord(-0.0, {notifies(batchNotify("z", "zero"))}),
                                             topicRecord(0, {notifies(batchNotify("z", "zero2"))}),
                                             topicRecord(std::nan(""), {notifies(batchNotify("n", "a"))}),
                                             topicRecord(std::nan(""), {notifies(batchNotify("n", "b"))})})),
                        46000);
    REQUIRE(model.count() == 5);
    CHECK(str(model[0]->notifies()[0]->text()) == "listed");
    CHECK(str(model[1]->notifies()[0]->text()) == "un2");
    // -0 and 0 are one id; a NaN id matches nothing.
    CHECK(str(model[2]->notifies()[0]->text()) == "zero2");
    CHECK(model[2]->notifies()[0]->versions().count() == 1);
    CHECK(str(model[3]->notifies()[0]->text()) == "a");
    CHECK(str(model[4]->notifies()[0]->text()) == "b");
}

TEST_CASE("Two notifications of one key in the model: the first is the match", "[notify][merge]") {
    notify::TopicList model =
        readBatch(topicRecord(1, {notifies(joinBytes({batchNotify("k", "a"), batchNotify("k", "b")}))}));
    notify::mergeTopics(model, readBatch(topicRecord(1, {notifies(batchNotify("k", "c"))})), 46000);
    CHECK(str(model[0]->notifies()[0]->text()) == "c");
    CHECK(str(model[0]->notifies()[1]->text()) == "b");
    // An incoming topic without notifications empties its match.
    notify::mergeTopics(model, readBatch(topicRecord(1, {})), 46000);
    CHECK(model[0]->notifies().isEmpty());
}
