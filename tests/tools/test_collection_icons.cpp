// Icon collections: the children reply and the collection stream read by
// hand-made bytes, the SVG look-up, and the whole load against the
// loopback server's node 12 with collections, a link, a form and a
// damaged collection among its children.
#include <catch2/catch.hpp>

#include <memory>
#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "core/request_task.h"
#include "gui/global_image_list.h"
#include "log_capture.h"
#include "node_twelve_peer.h"
#include "test_helpers.h"
#include "tools/collection_icons.h"
#include "tools/theme_hooks.h"

namespace {

// An ICO file with one width x height entry and imageSize bytes of image
// (the check looks at the directory, not at the pixels).
std::vector<uint8_t> icoFile(uint8_t width, uint8_t height, uint8_t fill = 0, uint32_t imageSize = 8) {
    std::vector<uint8_t> b{0, 0, 1, 0, 1, 0, width, height, 0, 0, 1, 0, 32, 0};
    const std::vector<uint8_t> size = leBytes<uint32_t>(imageSize);
    const std::vector<uint8_t> offset = leBytes<uint32_t>(22);
    b.insert(b.end(), size.begin(), size.end());
    b.insert(b.end(), offset.begin(), offset.end());
    b.insert(b.end(), imageSize, fill);
    return b;
}

// A collection of one record whose icon list holds the items.
std::vector<uint8_t> collectionOf(const std::vector<uint8_t>& iconList) {
    return tagItem(8, joinBytes({tagItem(3, {1, 2}), tagItem(4, iconList)}));
}

std::vector<uint8_t> iconEntry(int32_t id, const std::vector<uint8_t>& data) {
    return joinBytes({tagItem(2), tagItem(8, leBytes(id)), tagItem(7, data), tagItem(5)});
}

void readIconCollection(theme::CollectionIcons& icons, const std::vector<uint8_t>& bytes) {
    adt::TaggedBufferReader reader(bytes.data(), uint32_t(bytes.size()));
    icons.readCollection(reader);
}

std::vector<uint8_t> iconBytes(theme::CollectionIcons& icons, int32_t id) {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    const char* svg = nullptr;
    uint32_t svgLength = 0;
    if (!icons.getIconData(id, data, size, svg, svgLength)) return {};
    return std::vector<uint8_t>(data, data + size);
}

// The process-wide registry, empty before and after.
struct IconRegistryGuard {
    IconRegistryGuard() {
        ImageList::installIconFileCheck();
        theme::CollectionIcons::instance().resetForTesting();
    }
    ~IconRegistryGuard() { theme::CollectionIcons::instance().resetForTesting(); }
    theme::CollectionIcons& icons = theme::CollectionIcons::instance();
};

int g_texturesDropped = 0;
void countTextureDrop() {
    ++g_texturesDropped;
}

// The texture hook counted while it lives.
struct TextureDropGuard {
    TextureDropGuard() {
        g_texturesDropped = 0;
        theme::ThemeHooks hooks;
        hooks.dropImageTextures = &countTextureDrop;
        theme::setThemeHooks(hooks);
    }
    ~TextureDropGuard() { theme::setThemeHooks(theme::ThemeHooks()); }
};

}  // namespace

TEST_CASE("The children reply gives the pending ids, a link replacing the id before it", "[collection_icons]") {
    IconRegistryGuard guard;
    const std::vector<uint8_t> reply = joinBytes({tagItem(7, leBytes(99.0)), tagItem(1, leBytes(101.0)),
                                                  tagItem(4, {'x'}), tagItem(1, leBytes(102.0)),
                                                  tagItem(7, leBytes(205.0))});
    adt::TaggedBufferReader reader(reply.data(), uint32_t(reply.size()));
    guard.icons.readChildren(reader);
    REQUIRE(guard.icons.pending().count() == 2);
    CHECK(guard.icons.pending()[0] == 101);
    CHECK(guard.icons.pending()[1] == 205);

    const std::vector<uint8_t> shortId = tagItem(1, leBytes<int32_t>(5));
    adt::TaggedBufferReader bad(shortId.data(), uint32_t(shortId.size()));
    CHECK_THROWS_AS(guard.icons.readChildren(bad), adt::TaggedReaderException);
}

TEST_CASE("A collection commits icons with an id, data and an ICO image", "[collection_icons]") {
    IconRegistryGuard guard;
    const std::vector<uint8_t> ico = icoFile(16, 16);
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    struct Case {
        const char* what;
        std::vector<uint8_t> list;
        std::vector<int32_t> added;
    };
    const Case cases[] = {
        {"a whole icon", iconEntry(7, ico), {7}},
        {"id 0", iconEntry(0, ico), {}},
        {"a negative id", iconEntry(-3, ico), {}},
        {"no data", joinBytes({tagItem(2), tagItem(8, leBytes<int32_t>(7)), tagItem(5)}), {}},
        {"PNG data", iconEntry(7, png), {}},
        {"an icon begun again before its commit",
         joinBytes({tagItem(2), tagItem(8, leBytes<int32_t>(9)), tagItem(2), tagItem(8, leBytes<int32_t>(10)),
                    tagItem(7, ico), tagItem(5)}),
         {10}},
        {"an icon never committed", joinBytes({tagItem(2), tagItem(8, leBytes<int32_t>(11)), tagItem(7, ico)}), {}},
        {"skipped tags between", joinBytes({tagItem(2), tagItem(3, {1}), tagItem(8, leBytes<int32_t>(12)),
                                            tagItem(6, {1, 2}), tagItem(7, ico), tagItem(4), tagItem(5)}),
         {12}},
    };
    SECTION("icon lists") {
        for (const Case& c : cases) {
            INFO(c.what);
            guard.icons.resetForTesting();
            readIconCollection(guard.icons, collectionOf(c.list));
            CHECK(guard.icons.iconCount() == int32_t(c.added.size()));
            for (int32_t id : c.added) CHECK(iconBytes(guard.icons, id) == ico);
        }
    }

    SECTION("only a tag 4 right after a tag 3 is an icon list; other outer items are skipped") {
        readIconCollection(guard.icons, joinBytes({tagItem(9, {1}), tagItem(8, tagItem(4, iconEntry(7, ico))),
                                                   tagItem(8, joinBytes({tagItem(3), tagItem(5), tagItem(4, iconEntry(8, ico))}))}));
        CHECK(guard.icons.iconCount() == 0);
    }
    SECTION("an id of another size is a size error") {
        const std::vector<uint8_t> bytes =
            collectionOf(joinBytes({tagItem(2), tagItem(8, leBytes<int16_t>(7)), tagItem(7, ico), tagItem(5)}));
        CHECK_THROWS_AS(readIconCollection(guard.icons, bytes), adt::TaggedReaderException);
    }
}

TEST_CASE("The icon of the collection read first wins; sizes are remarked with the id", "[collection_icons]") {
    IconRegistryGuard guard;
    LogCapture log;
    const std::vector<uint8_t> first = icoFile(16, 16, 0x11);
    const std::vector<uint8_t> second = icoFile(16, 16, 0x22);
    readIconCollection(guard.icons, collectionOf(iconEntry(7, first)));
    readIconCollection(guard.icons, collectionOf(iconEntry(7, second)));
    CHECK(guard.icons.iconCount() == 2);
    CHECK(iconBytes(guard.icons, 7) == first);

    // The image list's own icons do not replace a collection's.
    adt::MemoryBuffer own;
    own.Assign(second.data(), uint32_t(second.size()));
    guard.icons.addIcon(7, own, adt::LongString());
    CHECK(iconBytes(guard.icons, 7) == first);
    guard.icons.addIcon(8, own, adt::LongString());
    CHECK(iconBytes(guard.icons, 8) == second);

    readIconCollection(guard.icons, collectionOf(iconEntry(21, icoFile(20, 20))));
    CHECK(iconBytes(guard.icons, 21) == icoFile(20, 20));
    CHECK(log.count("WARN Нестандартный размер (20x20) иконки [ID=21]") == 1);
}

TEST_CASE("SVG icons are parsed on first request from texts that start as SVG", "[collection_icons][svg]") {
    IconRegistryGuard guard;
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
                            "<rect width=\"16\" height=\"16\" fill=\"#ff0000\"/></svg>";
    const std::string comment = "<!-- a comment of forty bytes, exact -->";
    REQUIRE(comment.size() == 40);
    struct Case {
        int32_t id;
        std::string text;
        bool parsed;      // an SvgIcon with an image
        bool made;        // an SvgIcon at all
        bool textKept;
    };
    const Case cases[] = {
        {1, svg, true, true, true},
        {2, comment + svg, false, false, false},
        {3, "<svg this is not XML", false, true, false},
        {4, "", false, false, true},
    };
    for (const Case& c : cases) guard.icons.addIcon(c.id, adt::MemoryBuffer(), adt::LongString(c.text.c_str()));
    for (const Case& c : cases) {
        INFO("icon " << c.id);
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        const char* text = nullptr;
        uint32_t length = 0;
        SvgIcon* icon = nullptr;
        REQUIRE(guard.icons.getSvgIcon(c.id, data, size, text, length, icon));
        CHECK((icon != nullptr) == c.made);
        if (icon) CHECK(icon->hasImage() == c.parsed);
        CHECK(std::string(text ? text : "", length) == (c.textKept ? c.text : std::string()));
        // A second request hands out the same icon without parsing again.
        SvgIcon* again = nullptr;
        REQUIRE(guard.icons.getSvgIcon(c.id, data, size, text, length, again));
        CHECK(again == icon);
    }
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    const char* text = nullptr;
    uint32_t length = 0;
    SvgIcon* icon = nullptr;
    CHECK_FALSE(guard.icons.getSvgIcon(99, data, size, text, length, icon));
}

TEST_CASE("Icon collections load from the children of node 12", "[collection_icons][loopback]") {
    nodetwelve::NodeTwelveEnv env;
    IconRegistryGuard guard;
    LogCapture log;
    nodetwelve::NodeTwelvePeer peer(
        "node 0 0 - Приложение\n"
        "node 12 0 0 Оформление\n"
        "node 101 58 12 Иконки\n"
        "node 102 11 12 Форма\n"
        "node 103 58 12 Испорченные\n"
        "node 104 58 12 Пустая\n"
        "node 2 0 0 Общие\n"
        "node 205 58 2 Общие иконки\n"
        "link 12 205 Ссылка на общие\n");
    peer.metadata.setContent(101, "bin", collectionOf(joinBytes({iconEntry(7, icoFile(16, 16, 1)),
                                                                 iconEntry(8, icoFile(32, 32, 2))})));
    peer.metadata.setContent(102, "bin", collectionOf(iconEntry(30, icoFile(16, 16, 3))));
    peer.metadata.setContent(103, "bin", joinBytes({collectionOf(iconEntry(40, icoFile(16, 16, 4))),
                                                    tagItem(8, {2, 9, 0})}));
    peer.metadata.setContent(205, "bin", collectionOf(iconEntry(50, icoFile(48, 48, 5))));

    net::ServerConnection conn;
    // Before login: a retry on the next pass, nothing asked.
    CHECK(guard.icons.load());
    CHECK_FALSE(guard.icons.started());
    CHECK(core::zeroDelayTimeoutCount() >= 1);
    REQUIRE(conntest::login(conn, conntest::loginFor(peer.address())));
    REQUIRE(nodetwelve::pumpWithTasks(conn, [&] { return guard.icons.loaded(); }));
    CHECK(guard.icons.started());
    CHECK(peer.metadata.count(5) == 1);

    CHECK(iconBytes(guard.icons, 7) == icoFile(16, 16, 1));
    CHECK(iconBytes(guard.icons, 8) == icoFile(32, 32, 2));
    CHECK(iconBytes(guard.icons, 50) == icoFile(48, 48, 5));
    CHECK(iconBytes(guard.icons, 30).empty());  // a form, not a collection
    // The damaged collection's icons before the damage are kept; the
    // others went on.
    CHECK(iconBytes(guard.icons, 40) == icoFile(16, 16, 4));
    CHECK(log.count("CollectionIcons: collection 103: ") == 1);
    CHECK(guard.icons.pending().isEmpty());

    // Loading again does nothing.
    CHECK_FALSE(guard.icons.load());
    REQUIRE(nodetwelve::pumpWithTasks(conn, [&] { return core::zeroDelayTimeoutCount() == 0; }));
    CHECK(peer.metadata.count(5) == 1);
}

TEST_CASE("A failed children request is logged with its texts", "[collection_icons][loopback]") {
    nodetwelve::NodeTwelveEnv env;
    IconRegistryGuard guard;
    LogCapture log;
    nodetwelve::NodeTwelvePeer peer("node 0 0 - Приложение\n");
    net::ServerConnection conn;
    REQUIRE(conntest::login(conn, conntest::loginFor(peer.address())));
    CHECK_FALSE(guard.icons.load());
    REQUIRE(nodetwelve::pumpWithTasks(conn, [&] { return log.count("CollectionIcons: task - 1, error: ") == 1; }));
    CHECK(log.count(", detail: ") >= 1);
    CHECK(guard.icons.requestCount() == 0);
    CHECK(guard.icons.iconCount() == 0);
}

TEST_CASE("A collection reply addressed to the registry, its failure and an unknown kind", "[collection_icons]") {
    IconRegistryGuard guard;
    TextureDropGuard textures;
    LogCapture log;
    const std::vector<uint8_t> children = joinBytes({tagItem(1, leBytes(101.0)), tagItem(1, leBytes(102.0)),
                                                     tagItem(1, leBytes(103.0))});
    adt::TaggedBufferReader reader(children.data(), uint32_t(children.size()));
    guard.icons.readChildren(reader);

    auto task = [&](int kind, const std::vector<uint8_t>& result) {
        auto* t = new core::CustomRequestTaskWithArgs(&guard.icons, 5, adt::MemoryBuffer(), 0);
        t->kind = kind;
        t->result.Assign(result.data(), uint32_t(result.size()));
        return std::unique_ptr<core::CustomRequestTaskWithArgs>(t);
    };
    // A reply with the collection: its icons are read, textures dropped,
    // the first pending id done; the rest wait (no connection: their nodes
    // stay pending) for the next pass.
    auto reply = task(theme::CollectionIcons::CollectionTask, collectionOf(iconEntry(7, icoFile(16, 16))));
    guard.icons.requestComplete(reply.get());
    CHECK(guard.icons.requestCount() == 0);
    CHECK(iconBytes(guard.icons, 7) == icoFile(16, 16));
    CHECK(g_texturesDropped == 1);
    REQUIRE(guard.icons.pending().count() == 2);
    CHECK(guard.icons.pending()[0] == 102);
    CHECK_FALSE(guard.icons.loaded());

    auto failed = task(theme::CollectionIcons::CollectionTask, {});
    failed->message = "Узел не найден";
    failed->details = "line one\nline two";
    guard.icons.requestError(failed.get());
    CHECK(guard.icons.requestCount() == 0);
    CHECK(log.count("CollectionIcons: task - 2, error: Узел не найден, detail: line one\\nline two") == 1);
    REQUIRE(guard.icons.pending().count() == 1);
    CHECK(guard.icons.pending()[0] == 103);

    auto unknown = task(9, {});
    guard.icons.requestComplete(unknown.get());
    CHECK(log.count("DBG  CollectionIcons requestComplete : unknown task - 9") == 1);
    CHECK(guard.icons.pending().count() == 1);
}
