// Per-node configurations: the managers' change check, component items of
// a form and the frame sets, against a fake connection.
#include <catch2/catch.hpp>

#include "core/node_configurations.h"
#include "log_capture.h"
#include "test_settings_util.h"

using namespace settingstest;
using metatest::Bytes;
using metatest::extraOf;
using metatest::paramsOf;

namespace {

// A seam that reports the per-node capability as the test says.
struct CapabilitySeam : metatest::FakeSeam {
    bool serverCapability(core::ServerCapability which) const override {
        return which == core::CapabilityA && perNode;
    }
    bool perNode = true;
};

struct NodeConfEnv : SettingsEnv {
    NodeConfEnv() { core::setConnectionSeam(&capable); }
    ~NodeConfEnv() { core::setConnectionSeam(&seam); }
    CapabilitySeam capable;
};

std::vector<uint8_t> stored(core::ComponentConfigurations& set) {
    adt::MemoryBuffer out;
    {
        adt::TaggedBufferWriter w(out);
        set.store(w);
    }
    return bytesOf(out);
}

}  // namespace

TEST_CASE("A manager sends a node's blob only when it changed", "[node_configurations]") {
    SettingsEnv env;
    adt::SharedPtr<core::ConfigurationManager> forms = core::formConfigurationManager();
    CHECK(forms->type() == 51);
    CHECK(core::datasourceConfigurationManager()->type() == 111);
    forms->store(12, buffer("cols"));
    forms->store(12, buffer("cols"));
    REQUIRE(env.seam.submitted == 1);
    core::RequestTask* sent = env.seam.pending();
    CHECK(sent->rq == 138);
    CHECK(sent->nodeId == 12);
    CHECK(paramsOf(*sent) == std::vector<uint8_t>{'c', 'o', 'l', 's'});
    CHECK(extraOf(*sent) == tagItem(1, leBytes<int32_t>(51)));
    CHECK(double(forms->find(12)->stamp) == 0);
    forms->store(12, buffer("cols2"));
    CHECK(env.seam.submitted == 2);
}

TEST_CASE("Component settings: items 1 or 6 and 7, then 2", "[node_configurations]") {
    SettingsEnv env;
    core::ComponentConfigurations form(core::formConfigurationManager(), 51);
    form.set(3, 0, buffer("a"));
    form.set(4, 2.5, buffer("b"));
    form.set(5, 0, buffer("gone"));
    form.set(5, 0, adt::MemoryBuffer());
    CHECK(form.Count() == 2);
    std::vector<uint8_t> bytes = stored(form);
    std::vector<uint8_t> three = joinBytes({tagItem(1, leBytes<int32_t>(3)), tagItem(2, {'a'})});
    std::vector<uint8_t> four = joinBytes({tagItem(6, leBytes<int32_t>(4)), tagItem(7, leBytes<double>(2.5)), tagItem(2, {'b'})});
    CHECK((bytes == joinBytes({three, four}) || bytes == joinBytes({four, three})));

    core::ComponentConfigurations copy(core::formConfigurationManager(), 51);
    copy.set(9, 0, buffer("mine"));
    copy.loadFromBuffer(77, buffer(bytes));
    CHECK(copy.isLoaded());
    CHECK(copy.nodeId() == 77);
    CHECK(copy.Count() == 3);
    CHECK(text(copy.item(4, 2.5)->data) == "b");

    SECTION("damaged blobs raise the reader's error and add nothing") {
        struct Damaged {
            std::vector<uint8_t> bytes;
            const char* error;
        };
        const Damaged cases[] = {
            {joinBytes({tagItem(6, leBytes<int32_t>(1)), tagItem(2, {'x'})}), "Invalid tag [need:7, but:2]"},
            {joinBytes({tagItem(6, leBytes<int32_t>(1)), tagItem(7, leBytes<int32_t>(2))}), "Invalid tag size(7) [need:8, but:4]"},
            {joinBytes({tagItem(1, leBytes<int32_t>(8)), tagItem(2, {'x'}), tagItem(1, {1})}), "Invalid tag size(1) [need:4, but:1]"},
            {joinBytes({tagItem(1, leBytes<int32_t>(8)), {2, 50, 'x'}}), "Tag stream unexpected eof"},
        };
        for (const Damaged& d : cases) {
            CHECK_THROWS_WITH(copy.loadFromBuffer(77, buffer(d.bytes)), d.error);
            CHECK(copy.Count() == 3);
        }
    }
    SECTION("saving hands the items to the manager; an empty form stores nothing") {
        copy.save();
        CHECK(env.seam.submitted == 1);
        CHECK(core::formConfigurationManager()->find(77));
        core::ComponentConfigurations empty(core::formConfigurationManager(), 51);
        empty.load(78);
        empty.save();
        CHECK(core::formConfigurationManager()->find(78) == nullptr);
    }
}

TEST_CASE("A form's settings come from the server once, then from the manager", "[node_configurations]") {
    NodeConfEnv env;
    Bytes blob;
    blob.i32(1, 3).raw(2, {'w'});
    {
        core::ComponentConfigurations first(core::formConfigurationManager(), 51);
        first.load(12);
        CHECK(first.isLoading());
        core::RequestTask* request = env.capable.pending();
        REQUIRE(request);
        CHECK(request->rq == 137);
        CHECK(request->nodeId == 12);
        CHECK(paramsOf(*request) == tagItem(1, leBytes<int32_t>(51)));
        env.capable.complete(request, blob.buffer());
        CHECK(first.isLoaded());
        CHECK(text(first.item(3, 0)->data) == "w");
    }
    core::ComponentConfigurations second(core::formConfigurationManager(), 51);
    second.load(12);
    CHECK(second.isLoaded());
    CHECK(text(second.item(3, 0)->data) == "w");
    CHECK(env.capable.submitted == 1);
    // The same bytes stored back are not sent again.
    second.save();
    CHECK(env.capable.submitted == 1);

    SECTION("a request error: two error lines, loaded without settings") {
        core::ComponentConfigurations third(core::formConfigurationManager(), 51);
        third.load(13);
        LogCapture log;
        env.capable.fail(env.capable.pending(), "loopback: down", "the details");
        CHECK(third.isLoaded());
        CHECK(third.Count() == 0);
        CHECK(log.count("loopback: down") == 1);
        CHECK(log.count("the details") == 1);
    }
    SECTION("a server without per-node settings: loaded at once, empty") {
        env.capable.perNode = false;
        core::ComponentConfigurations third(core::formConfigurationManager(), 51);
        third.load(14);
        CHECK(third.isLoaded());
        CHECK(env.capable.submitted == 1);
    }
}

TEST_CASE("Frame configurations: items 3, 5, 4", "[node_configurations]") {
    SettingsEnv env;
    core::FrameConfigurations frames;
    auto* a = new core::NodeConfItem;
    a->nodeId = 8;
    a->setData(buffer("eight"));
    CHECK(double(a->stamp) == 45000.5);
    frames.Add(a);
    adt::MemoryBuffer out;
    {
        adt::TaggedBufferWriter w(out);
        frames.store(w);
    }
    CHECK(bytesOf(out) == joinBytes({tagItem(3, leBytes<double>(8)), tagItem(5, leBytes<double>(45000.5)), tagItem(4, {'e', 'i', 'g', 'h', 't'})}));

    // A node whose item 3 is followed by another item 3 is dropped; other
    // items are skipped.
    std::vector<uint8_t> stream = joinBytes({tagItem(3, leBytes<double>(1)), tagItem(3, leBytes<double>(2)), tagItem(5, leBytes<double>(7)),
                                       tagItem(9, {1}), tagItem(4, {'b'}), tagItem(3, leBytes<double>(3))});
    adt::TaggedBufferReader reader(stream.data(), uint32_t(stream.size()));
    frames.load(reader);
    CHECK(frames.Count() == 1);
    REQUIRE(frames.FindKey(2.0));
    CHECK(double(frames.FindKey(2.0)->stamp) == 7);
    CHECK(text(frames.FindKey(2.0)->data) == "b");

    std::vector<uint8_t> damaged = joinBytes({tagItem(3, leBytes<double>(5)), tagItem(4, {'x'}), tagItem(3, {1, 2})});
    adt::TaggedBufferReader bad(damaged.data(), uint32_t(damaged.size()));
    CHECK_THROWS_WITH(frames.load(bad), "Invalid tag size(3) [need:8, but:2]");
    CHECK(frames.Count() == 1);
    CHECK(frames.FindKey(2.0));
}
