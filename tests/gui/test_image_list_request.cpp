// The icon request over a real connection: missing ids go to the loopback
// server in one request, answered icons are drawn after the reply, ids the
// server leaves out are never asked again, and a failed request is logged.
#include <catch2/catch.hpp>

#include <set>
#include <string>
#include <vector>

#include "image_list_test_util.h"
#include "log_capture.h"
#include "loopback/loopback_icons.h"
#include "net/metadata_services.h"
#include "net/test_lifecycle_util.h"

using namespace guitest;

namespace {

// The connection's seam, installed for a test.
struct IconSeamScope {
    IconSeamScope() { core::setConnectionSeam(&seam); }
    ~IconSeamScope() { core::setConnectionSeam(nullptr); }
    net::ServerConnectionSeam seam;
};

}  // namespace

TEST_CASE("Missing icons come with one icon request", "[image_list][loopback]") {
    conntest::ConnEnv env;
    conntest::Peer peer;
    loopback::IconServer server;
    loopback::installIcons(peer.service, server);
    server.addIcon(6001, solidIco({{16, 0xFFFF0000}}), "");
    server.addIcon(6002, "", squareSvg("#0000ff"));
    net::ServerConnection conn;
    REQUIRE(conntest::login(conn, conntest::loginFor(peer.address())));
    IconSeamScope seam;
    ImageListScope scope;
    ImageList& list = ImageList::instance();

    for (int id : {6001, 6002, 6003}) CHECK(list.getIconImage(id, 16, false, nullptr) == nullptr);
    const int replies = ImageList::replyCounter();
    list.requestMissing();
    CHECK(list.requestInFlight());
    // One request at a time: a second call sends nothing.
    list.requestMissing();
    REQUIRE(conntest::pump(conn, [&] { return !list.requestInFlight(); }));
    CHECK(ImageList::replyCounter() == replies + 1);
    CHECK(server.requested() == std::vector<std::vector<int32_t>>{{6001, 6002, 6003}});
    CHECK(list.pendingIds().empty());

    gui::StandardImageCacheItem* ico = list.getIconImage(6001, 16, false, nullptr);
    REQUIRE(ico);
    CHECK(iconRgba(ico, 0, 0) == std::vector<int>{255, 0, 0, 255});
    gui::StandardImageCacheItem* svg = list.getIconImage(6002, 32, false, nullptr);
    REQUIRE(svg);
    CHECK(svg->width == 32);
    // The id the server left out stays missing and is never asked again.
    CHECK(list.getIconImage(6003, 16, false, nullptr) == nullptr);
    CHECK(list.getIconImage(6003, 24, false, nullptr) == nullptr);
    CHECK(list.pendingIds().empty());
    list.requestMissing();
    CHECK_FALSE(list.requestInFlight());
    CHECK(server.requested().size() == 1);
}

TEST_CASE("A failed icon request is logged and its ids are not asked again", "[image_list][loopback]") {
    conntest::ConnEnv env;
    conntest::Peer peer;
    loopback::IconServer server;
    loopback::installIcons(peer.service, server);
    server.failWith("no icons today");
    net::ServerConnection conn;
    REQUIRE(conntest::login(conn, conntest::loginFor(peer.address())));
    IconSeamScope seam;
    ImageListScope scope;
    LogCapture log;
    ImageList& list = ImageList::instance();

    CHECK(list.getIconImage(6101, 16, false, nullptr) == nullptr);
    const int replies = ImageList::replyCounter();
    list.requestMissing();
    REQUIRE(conntest::pump(conn, [&] { return !list.requestInFlight(); }));
    CHECK(ImageList::replyCounter() == replies + 1);
    CHECK(list.pendingIds().empty());
    CHECK(log.count("ImageList: task - loading icons, error: ") == 1);
    CHECK(log.count(", detail: ") == 1);
    CHECK(list.getIconImage(6101, 16, false, nullptr) == nullptr);
    CHECK(list.pendingIds().empty());
}

TEST_CASE("Icon replies are read item by item", "[image_list]") {
    ImageListScope scope;
    ImageList& list = ImageList::instance();
    // A reply for ids that were never asked for still adds their icons;
    // an SVG after an icon that has one replaces the icon.
    adt::MemoryBuffer content;
    {
        adt::TaggedBufferWriter writer(content);
        const std::string ico = solidIco({{16, 0xFF00FF00}});
        writer.PutInt32(1, 6201);
        writer.PutRaw(2, ico.data(), uint32_t(ico.size()));
        writer.PutRaw(3, squareSvg("#ff0000").data(), uint32_t(squareSvg("#ff0000").size()));
        writer.PutInt32(1, 6202);
        writer.PutRaw(3, squareSvg("#ff0000").data(), uint32_t(squareSvg("#ff0000").size()));
        writer.PutRaw(3, squareSvg("#0000ff").data(), uint32_t(squareSvg("#0000ff").size()));
        writer.PutInt32(9, 5);
    }
    core::CustomRequestTaskWithArgs task(&list, ImageList::kIconsRequest, adt::MemoryBuffer(), 0);
    task.result.Assign(content.Data(), content.Size());
    list.requestComplete(&task);
    const uint8_t* data;
    uint32_t size, svgLength;
    const char* svg;
    REQUIRE(theme::CollectionIcons::instance().getIconData(6201, data, size, svg, svgLength));
    CHECK(size > 0);
    CHECK(svgLength > 0);
    REQUIRE(theme::CollectionIcons::instance().getIconData(6202, data, size, svg, svgLength));
    CHECK(std::string(svg, svgLength) == squareSvg("#0000ff"));

    // An id item of another size ends the reading with the reader's error.
    adt::MemoryBuffer bad;
    {
        adt::TaggedBufferWriter writer(bad);
        writer.PutByte(1, 7);
    }
    core::CustomRequestTaskWithArgs damaged(&list, ImageList::kIconsRequest, adt::MemoryBuffer(), 0);
    damaged.result.Assign(bad.Data(), bad.Size());
    LogCapture log;
    list.requestComplete(&damaged);
    CHECK(log.count("ImageList: task - loading icons") == 1);
    CHECK_FALSE(list.requestInFlight());
}
