// Named user configurations: the descriptor table, folders, the content
// stream of the cache, and the loading steps against a fake connection.
#include <catch2/catch.hpp>

#include <cstring>

#include "core/configuration.h"
#include "core/configuration_types.h"
#include "test_settings_util.h"

using namespace settingstest;
using metatest::Bytes;
using metatest::paramsOf;

namespace {

std::vector<uint8_t> cp1251(std::initializer_list<int> bytes) {
    std::vector<uint8_t> v;
    for (int b : bytes) v.push_back(uint8_t(b));
    return v;
}

std::vector<uint8_t> contentOf(core::ConfCache& cache) {
    adt::MemoryBuffer out;
    bool changed = false;
    cache.writeContent(out, changed);
    return bytesOf(out);
}

// A folder blob: pairs of items 1 and 202.
std::vector<uint8_t> folderBytes(std::initializer_list<std::pair<double, std::string>> nodes) {
    std::vector<uint8_t> b;
    for (const auto& [id, data] : nodes)
        b = joinBytes({b, tagItem(1, leBytes<double>(id)), tagItem(202, std::vector<uint8_t>(data.begin(), data.end()))});
    return b;
}

}  // namespace

TEST_CASE("Descriptors keep their names byte for byte, misspellings included", "[configuration]") {
    struct Case {
        int32_t type;
        const char* name;
        const char* oldName;
    };
    const Case cases[] = {
        {9, ".дерево метаданных", nullptr},
        {11, ".отложенные оповещения", ".отложеные оповещения"},
        {25, ".параметры - хранимые значения", ".параметры - хранимые зачения"},
        {26, ".редактор запросов", ".коструктор запросов"},
        {49, ".прсмотр итогов", nullptr},
        {51, ".throrudi", nullptr},
        {71, ".переменные среды скрипта", ".переменный среды скипта"},
        {95, ".конструктор схем", nullptr},
        {108, ".default", nullptr},
        {109, ".настройки приложения", nullptr},
    };
    for (const Case& c : cases) {
        INFO("type " << c.type);
        const core::ConfigurationDescriptor* d = core::findConfigurationDescriptor(c.type);
        REQUIRE(d);
        CHECK(std::strcmp(d->configName, c.name) == 0);
        if (c.oldName) CHECK(std::strcmp(d->oldName, c.oldName) == 0);
        else CHECK(d->oldName == nullptr);
    }
    SettingsEnv env;
    for (int32_t type : {94, 110, 111, 112, -1}) {
        INFO("type " << type);
        core::Configuration configuration;
        RecordingWaiter waiter;
        CHECK_THROWS_WITH(configuration.load(type, &waiter),
                          Catch::Contains("_descriptor->configName != nullptr && strlen(_descriptor->configName) > 0"));
    }
    CHECK(env.seam.submitted == 0);
}

TEST_CASE("A folder writes its first 128 nodes and reads pairs of items 1 and 202", "[configuration][folder]") {
    core::ConfFolder folder;
    for (int i = 1; i <= 130; ++i) folder.set(i, buffer("n" + std::to_string(i)));
    // New nodes go to the front: the first two set are the ones left out.
    CHECK(folder.indexOf(130) == 0);
    CHECK(folder.indexOf(1) == 129);
    adt::MemoryBuffer written;
    folder.serialise(written);
    core::ConfFolder copy;
    copy.load(written.Data(), written.Size());
    CHECK(copy.count() == 128);
    CHECK(copy.indexOf(1) == -1);
    CHECK(copy.indexOf(2) == -1);
    adt::MemoryBuffer out;
    copy.get(3, out);
    CHECK(text(out) == "n3");
    copy.get(99999, out);
    CHECK(out.Size() == 0);

    SECTION("reading clears every blob first and appends unknown nodes at the back") {
        core::ConfFolder f;
        f.set(1, buffer("a"));
        f.set(2, buffer("b"));
        std::vector<uint8_t> bytes = folderBytes({{1, "A"}, {7, "G"}});
        f.load(bytes.data(), uint32_t(bytes.size()));
        CHECK(f.count() == 3);
        f.get(1, out);
        CHECK(text(out) == "A");
        f.get(2, out);
        CHECK(out.Size() == 0);
        CHECK(f.indexOf(7) == 2);
    }
    SECTION("a sub-folder takes its node's blob") {
        core::ConfFolder f;
        f.set(4, buffer(""));
        f.nodeAt(0).folder = new core::ConfFolder();
        std::vector<uint8_t> inner = folderBytes({{40, "inner"}});
        std::vector<uint8_t> bytes = joinBytes({tagItem(1, leBytes<double>(4)), tagItem(202, inner)});
        f.load(bytes.data(), uint32_t(bytes.size()));
        f.nodeAt(0).folder->get(40, out);
        CHECK(text(out) == "inner");
        adt::MemoryBuffer again;
        f.serialise(again);
        CHECK(bytesOf(again) == bytes);
    }
    SECTION("damaged forms raise the reader's error and change nothing") {
        core::ConfFolder f;
        f.set(1, buffer("keep"));
        struct Damaged {
            std::vector<uint8_t> bytes;
            const char* error;
        };
        const Damaged cases[] = {
            {tagItem(2, leBytes<double>(1)), "Invalid tag [need:1, but:2]"},
            {tagItem(1, leBytes<int32_t>(1)), "Invalid tag size(1) [need:8, but:4]"},
            {tagItem(1, leBytes<double>(1)), "Invalid tag [need:202, but:0]"},
            {joinBytes({tagItem(1, leBytes<double>(1)), tagItem(203, {1})}), "Invalid tag [need:202, but:203]"},
            {joinBytes({tagItem(1, leBytes<double>(1)), tagItem(202, {'n', 'e', 'w'}), tagItem(1, leBytes<double>(2)), {202, 9, 1}}),
             "Tag stream unexpected eof"},
            {{255, 202, 0xFF, 0xFF, 0xFF, 0x7F}, "Invalid tag [need:1, but:202]"},
            {joinBytes({tagItem(1, leBytes<double>(1)), {255, 202, 0xFF, 0xFF, 0xFF, 0x7F}}), "Tag stream unexpected eof"},
        };
        for (const Damaged& d : cases) {
            CHECK_THROWS_WITH(f.load(d.bytes.data(), uint32_t(d.bytes.size())), d.error);
            f.get(1, out);
            CHECK(text(out) == "keep");
            CHECK(f.count() == 1);
        }
    }
}

TEST_CASE("The content stream of a cache", "[configuration][content]") {
    SettingsEnv env;
    core::ConfCache cache(77);
    cache.put(0, adt::LongString("Вид"), buffer("v"));
    core::setLocalClock(adt::DateTime(45001.0));
    cache.put(5, adt::LongString("tree"), buffer("t"));
    cache.put(6, adt::LongString("empty"), adt::MemoryBuffer());
    // Most recent first; node 0 without item 3; the key in Windows-1251
    // without a marker; the empty topic left out.
    CHECK(contentOf(cache) ==
          joinBytes({tagItem(3, leBytes<double>(5)), tagItem(1, {'t', 'r', 'e', 'e'}), tagItem(2, {'t'}), tagItem(4, leBytes<double>(45001.0)),
               tagItem(1, cp1251({0xC2, 0xE8, 0xE4})), tagItem(2, {'v'}), tagItem(4, leBytes<double>(45000.5))}));

    SECTION("a stream read back gives the topics, keys as UTF-8") {
        std::vector<uint8_t> stream = contentOf(cache);
        core::ConfCache other(78);
        other.load(stream.data(), uint32_t(stream.size()));
        CHECK(other.topicCount() == 2);
        adt::MemoryBuffer out;
        other.get(0, adt::LongString("Вид"), out);
        CHECK(text(out) == "v");
        other.get(5, adt::LongString("tree"), out);
        CHECK(text(out) == "t");
        // Checksums as downloaded: nothing changed, nothing to send.
        adt::MemoryBuffer written;
        bool changed = false;
        other.writeContent(written, changed);
        CHECK_FALSE(changed);
    }
    SECTION("item 4 before any item 2 is ignored; item 2 resets node and key") {
        std::vector<uint8_t> stream = joinBytes({tagItem(4, leBytes<double>(1)), tagItem(3, leBytes<double>(9)), tagItem(1, {'k'}),
                                           tagItem(2, {'a'}), tagItem(2, {'b'}), tagItem(4, leBytes<double>(3)), tagItem(99, {1})});
        core::ConfCache other(78);
        other.load(stream.data(), uint32_t(stream.size()));
        REQUIRE(other.topicCount() == 2);
        CHECK(other.topicAt(0).nodeId == 0);
        CHECK(other.topicAt(0).key.IsEmpty());
        CHECK(double(other.topicAt(0).lastUsed) == 3);
        CHECK(other.topicAt(1).nodeId == 9);
        CHECK(double(other.topicAt(1).lastUsed) == 0);
    }
    SECTION("a damaged stream raises the reader's error and leaves the cache as it was") {
        struct Damaged {
            std::vector<uint8_t> bytes;
            const char* error;
        };
        const Damaged cases[] = {
            {joinBytes({tagItem(1, {'t', 'r', 'e', 'e'}), {2, 9, 'x'}}), "Tag stream unexpected eof"},
            {tagItem(3, leBytes<int32_t>(5)), "Invalid tag size(3) [need:8, but:4]"},
            {joinBytes({tagItem(2, {'x'}), tagItem(4, {1, 2})}), "Invalid tag size(4) [need:8, but:2]"},
            {{255, 2, 0xF0, 0xFF, 0xFF, 0xFF, 'x'}, "Tag stream unexpected eof"},
            {{2}, "Tag stream unexpected eof"},
        };
        for (const Damaged& d : cases) {
            CHECK_THROWS_WITH(cache.load(d.bytes.data(), uint32_t(d.bytes.size())), d.error);
            adt::MemoryBuffer out;
            cache.get(5, adt::LongString("tree"), out);
            CHECK(text(out) == "t");
            CHECK(cache.topicCount() == 3);
        }
    }
}

TEST_CASE("A full cache replaces its least recently used topic", "[configuration][content]") {
    SettingsEnv env;
    core::ConfCache cache(1);
    for (int i = 0; i < core::ConfCache::kMaxTopics; ++i) {
        core::setLocalClock(adt::DateTime(1000.0 + i));
        cache.put(i, adt::LongString("k"), buffer("x"));
    }
    // get does not refresh lastUsed: topic 0 stays the oldest.
    adt::MemoryBuffer out;
    cache.get(0, adt::LongString("k"), out);
    CHECK(text(out) == "x");
    core::setLocalClock(adt::DateTime(9000.0));
    cache.put(1, adt::LongString("k"), buffer("y"));  // refreshed by put
    cache.put(4000, adt::LongString("k"), buffer("new"));
    CHECK(cache.topicCount() == core::ConfCache::kMaxTopics);
    CHECK(cache.topicAt(0).nodeId == 4000);
    CHECK(cache.topicAt(0).checksum == 1);
    cache.get(0, adt::LongString("k"), out);
    CHECK(out.Size() == 0);
    cache.get(1, adt::LongString("k"), out);
    CHECK(text(out) == "y");
    cache.put(4001, adt::LongString("k"), buffer("newer"));
    cache.get(2, adt::LongString("k"), out);
    CHECK(out.Size() == 0);
}

TEST_CASE("A flush sends only changed content, and keeps sending once changed", "[configuration][content]") {
    SettingsEnv env;
    std::vector<uint8_t> stream = joinBytes({tagItem(1, {'a'}), tagItem(2, {'1'}), tagItem(4, leBytes<double>(1))});
    core::ConfCache cache(55);
    cache.load(stream.data(), uint32_t(stream.size()));
    core::ConnectionSeam* const* connection = core::connectionSeamSlot();
    cache.flush(connection, false);
    CHECK(env.seam.submitted == 0);
    cache.flush(connection, true);
    REQUIRE(env.seam.submitted == 1);
    core::RequestTask* sent = env.seam.pending();
    CHECK(sent->rq == 134);
    CHECK(sent->nodeId == 55);
    CHECK(paramsOf(*sent) == stream);
    cache.put(0, adt::LongString("a"), buffer("2"));
    cache.flush(connection, false);
    cache.flush(connection, false);
    CHECK(env.seam.submitted == 3);
    env.seam.connected = false;
    cache.flush(connection, true);
    CHECK(env.seam.submitted == 3);
}

TEST_CASE("Topic folders are made from the topic's blob", "[configuration][content]") {
    SettingsEnv env;
    core::ConfCache cache(3);
    std::vector<uint8_t> inner = folderBytes({{8, "eight"}});
    cache.put(2, adt::LongString("Params"), buffer(inner));
    core::ConfFolder* folder = cache.folder(2, adt::LongString("Params"));
    adt::MemoryBuffer out;
    folder->get(8, out);
    CHECK(text(out) == "eight");
    CHECK(cache.topicAt(0).data.Size() == 0);
    folder->set(9, buffer("nine"));
    cache.get(2, adt::LongString("Params"), out);
    CHECK(bytesOf(out) == joinBytes({folderBytes({{9, "nine"}}), inner}));
    // A blob put into a folder topic goes into the folder.
    cache.put(2, adt::LongString("Params"), buffer(folderBytes({{8, "EIGHT"}})));
    folder->get(8, out);
    CHECK(text(out) == "EIGHT");
    folder->get(9, out);
    CHECK(out.Size() == 0);
    CHECK(cache.folder(2, adt::LongString("Params")) == folder);
}

TEST_CASE("Loading a configuration: children, creation, content, shared caches", "[configuration][load]") {
    SettingsEnv env;
    RecordingWaiter waiter;
    core::Configuration tree;
    tree.load(9, &waiter);
    core::RequestTask* children = env.seam.pending();
    REQUIRE(children);
    CHECK(children->rq == 5);
    CHECK(children->nodeId == 7);
    CHECK(children->kind == 2);
    CHECK(paramsOf(*children) == tagItem(6));

    SECTION("found among the children: the content comes next") {
        Bytes list;
        list.f64(1, 30).i32(2, 16).text(4, ".закладки дерева метаданных");
        list.f64(1, 31).i32(2, 16).text(4, ".дерево метаданных");
        env.seam.complete(children, list.buffer());
        CHECK(core::confNameCount() == 2);
        core::RequestTask* content = env.seam.pending();
        REQUIRE(content);
        CHECK(content->rq == 10);
        CHECK(content->nodeId == 31);
        CHECK(content->kind == 5);
        CHECK(paramsOf(*content) == tagItem(6));
        CHECK(waiter.completions == 0);
        env.seam.complete(content, buffer(joinBytes({tagItem(1, {'k'}), tagItem(2, {'v'})})));
        CHECK(waiter.completions == 1);
        REQUIRE(tree.isLoaded());
        CHECK(tree.cache()->id() == 31);
        adt::MemoryBuffer out;
        tree.get(0, adt::LongString("k"), out);
        CHECK(text(out) == "v");

        // A second configuration of the type, and one of the sibling known
        // from the same list, need no content request for the first.
        int sent = env.seam.submitted;
        core::Configuration again;
        RecordingWaiter second;
        again.load(9, &second);
        CHECK(second.completions == 1);
        CHECK(again.cache() == tree.cache());
        CHECK(env.seam.submitted == sent);
        core::Configuration bookmarks;
        bookmarks.load(10, &second);
        CHECK(env.seam.submitted == sent + 1);
        CHECK(env.seam.pending()->nodeId == 30);

        // Saving sends the cache under its node once something changed.
        tree.save();
        CHECK(env.seam.submitted == sent + 1);
        tree.put(0, adt::LongString("k"), buffer("w"));
        again.save();
        CHECK(env.seam.submitted == sent + 2);
    }
    SECTION("missing: created with kind 16, starting empty") {
        env.seam.complete(children, adt::MemoryBuffer());
        core::RequestTask* add = env.seam.pending();
        REQUIRE(add);
        CHECK(add->rq == 2);
        CHECK(add->kind == 3);
        std::string name = ".дерево метаданных";
        CHECK(paramsOf(*add) == joinBytes({tagItem(3, leBytes<double>(7)), tagItem(2, leBytes<int32_t>(16)),
                                     tagItem(4, cp1251({0x2E, 0xE4, 0xE5, 0xF0, 0xE5, 0xE2, 0xEE, 0x20, 0xEC, 0xE5,
                                                     0xF2, 0xE0, 0xE4, 0xE0, 0xED, 0xED, 0xFB, 0xF5}))}));
        Bytes created;
        created.f64(1, 500);
        env.seam.complete(add, created.buffer());
        CHECK(waiter.completions == 1);
        CHECK(tree.configurationId() == 500);
        CHECK(tree.cache()->isEmpty());
        double id = 0;
        CHECK(core::findConfName(adt::LongString(name.c_str()), id));
        CHECK(id == 500);
    }
    SECTION("a creation answer of the wrong size fails the load with the reader's error") {
        env.seam.complete(children, adt::MemoryBuffer());
        Bytes created;
        created.i32(1, 500);
        CHECK_THROWS_WITH(env.seam.complete(env.seam.pending(), created.buffer()),
                          "Invalid tag size(1) [need:8, but:4]");
        CHECK(waiter.failures == 1);
        CHECK(std::string(tree.errorText().c_str()) == "Invalid tag size(1) [need:8, but:4]");
        CHECK_FALSE(tree.isLoaded());
    }
    SECTION("a damaged children list teaches nothing and fails the load") {
        Bytes list;
        list.f64(1, 30).text(4, ".дерево метаданных").raw(1, {1, 2, 3});
        CHECK_THROWS(env.seam.complete(children, list.buffer()));
        CHECK(core::confNameCount() == 0);
        CHECK(waiter.failures == 1);
    }
    SECTION("a request error: texts kept, the waiter told, nothing cached") {
        env.seam.fail(children, "loopback: down", "details");
        CHECK(waiter.failures == 1);
        CHECK(std::string(tree.errorText().c_str()) == "loopback: down");
        CHECK(std::string(tree.errorDetails().c_str()) == "details");
        CHECK_FALSE(tree.isLoaded());
        CHECK(core::ConfCache::findCache(0) == nullptr);
    }
}

TEST_CASE("A configuration takes over the content of its older name", "[configuration][load]") {
    SettingsEnv env;
    RecordingWaiter waiter;
    core::Configuration notices;
    notices.load(11, &waiter);
    Bytes list;
    list.f64(1, 40).text(4, ".отложеные оповещения");
    env.seam.complete(env.seam.pending(), list.buffer());
    core::RequestTask* add = env.seam.pending();
    REQUIRE(add);
    CHECK(add->rq == 2);
    Bytes created;
    created.f64(1, 41);
    env.seam.complete(add, created.buffer());
    core::RequestTask* content = env.seam.pending();
    REQUIRE(content);
    CHECK(content->rq == 10);
    CHECK(content->nodeId == 40);
    env.seam.complete(content, buffer(joinBytes({tagItem(1, {'o'}), tagItem(2, {'d'})})));
    REQUIRE(waiter.completions == 1);
    // Kept under the new node, which the next save writes.
    CHECK(notices.cache()->id() == 41);
    notices.cache()->flush(core::connectionSeamSlot(), true);
    CHECK(env.seam.pending()->rq == 134);
    CHECK(env.seam.pending()->nodeId == 41);
}

TEST_CASE("Without a connection a configuration waits", "[configuration][load]") {
    SettingsEnv env;
    env.seam.connected = false;
    RecordingWaiter waiter;
    core::Configuration tree;
    tree.load(9, &waiter);
    CHECK(waiter.completions + waiter.failures == 0);
    adt::MemoryBuffer out = buffer("stale");
    tree.get(0, adt::LongString("k"), out);
    CHECK(out.Size() == 0);
    tree.put(0, adt::LongString("k"), buffer("x"));
    tree.save();
    // Before loading, the folder is the configuration's own.
    core::ConfFolder* local = tree.folder(3);
    REQUIRE(local);
    CHECK(tree.folder(4) == local);
    // A known node still needs its content.
    core::addConfName(adt::LongString(".дерево метаданных"), 12);
    tree.load(9, &waiter);
    CHECK(waiter.completions + waiter.failures == 0);
    CHECK(env.seam.submitted == 0);
    env.seam.connected = true;
    tree.load(9, &waiter);
    REQUIRE(env.seam.pending());
    CHECK(env.seam.pending()->rq == 10);
    CHECK(env.seam.pending()->nodeId == 12);
    env.seam.complete(env.seam.pending(), adt::MemoryBuffer());
    CHECK(waiter.completions == 1);
    CHECK(tree.cache()->isEmpty());
    CHECK(tree.folder(3) != local);
}
