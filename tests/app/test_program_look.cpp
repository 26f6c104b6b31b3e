// What the program installs for the server's look, against the loopback
// demo application: the login starts reading the icon collections under
// node 12 and the theme in node 12's content, both arrive and show; the
// icons the frames find missing (the grid's sort marks) go out in one
// request and come back as the demo's stored pictures, and an id the demo
// does not have is never asked for again.
//
// One case only: the installer works once per process, and the
// connection's test environment empties the connection's services first.
#include <catch2/catch.hpp>

#include <functional>
#include <vector>

#include "app/program_install.h"
#include "core/core_tasks.h"
#include "core/node_content_cache.h"
#include "core/node_info_cache.h"
#include "gui/fltk/Fl.h"
#include "gui/grid_column.h"
#include "gui/theme_settings.h"
#include "image_list_test_util.h"
#include "loopback/loopback_demo.h"
#include "net/server_connection.h"
#include "sandbox_util.h"
#include "test_lifecycle_util.h"
#include "tools/collection_icons.h"
#include "tools/theme.h"

namespace {

// Passes of the main loop as the look needs them: the connection, the
// async tasks, and the toolkit's zero-delay timeouts that carry the
// loaders' retries; false after the deadline.
bool lookPump(net::ServerConnection& c, const std::function<bool()>& done) {
    return conntest::pump(c, [&] {
        core::runAsyncTasks();
        Fl::frame_time += 1;
        Fl::run_timeouts();
        return done();
    });
}

}  // namespace

TEST_CASE("After login the demo's icon collection and theme arrive, and missing icons are asked for once",
          "[program][icons][theme][loopback]") {
    // First: the connection's environment empties its services, which the
    // installer then fills once for the process.
    conntest::ConnEnv env;
    sandbox::TempDir cacheDir;
    sandbox::EnvGuard cache("XDG_CACHE_HOME", cacheDir.path().c_str());
    loopback::LoopbackServer server;
    loopback::DemoOptions options;
    options.fixturePath = ORVO_LOOPBACK_DEMO_FIXTURE;
    options.password = "Secret-pw1";
    loopback::DemoApplication demo(server, options);
    server.start();
    app::installProgramHooks();
    guitest::ImageListScope icons;
    core::NodeContentCache::resetAllForTesting();
    core::nodeInfoCache().clear();

    net::ServerConnection conn;
    REQUIRE(conntest::login(conn, conntest::loginFor(setuptest::loopbackAddress(server.port()), "demo")));
    theme::CollectionIcons& collection = theme::CollectionIcons::instance();
    CHECK(collection.started());
    REQUIRE(lookPump(conn, [&] { return collection.loaded() && theme::themeLoaded(); }));

    // The collection under node 12 holds the icons of Клиенты and Отчёты.
    CHECK(collection.iconCount() == 2);
    ImageList& list = ImageList::instance();
    struct Pixel {
        int id, x, y;
        std::vector<int> rgba;
    };
    const Pixel collected[] = {
        {9101, 5, 5, {0x2F, 0x6F, 0xB5, 255}},  // the nearer person's head
        {9101, 0, 0, {0, 0, 0, 0}},
        {9102, 12, 8, {0x3D, 0x7C, 0xC9, 255}},  // the tallest bar
        {9102, 0, 0, {0, 0, 0, 0}},
    };
    for (const Pixel& p : collected) {
        CAPTURE(p.id, p.x, p.y);
        gui::StandardImageCacheItem* item = list.getIconImage(p.id, 16, false, nullptr);
        REQUIRE(item);
        if (p.rgba[3] == 0)
            CHECK(guitest::iconRgba(item, p.x, p.y)[3] == 0);
        else
            CHECK(guitest::iconRgba(item, p.x, p.y) == p.rgba);
    }
    // The theme in node 12's content is applied.
    CHECK(theme::settings().grid.headerColor == 0xEEF2F800);
    CHECK(theme::settings().treeColor == 0xFCFDFF00);

    // The grid's sort marks and an id the demo lacks: one request.
    const int unknown = 4242;
    for (int id : {gui::GridColumn::kSortAscendingIcon, gui::GridColumn::kSortDescendingIcon, unknown})
        CHECK(list.getIconImage(id, 16, false, nullptr) == nullptr);
    list.requestMissing();
    REQUIRE(lookPump(conn, [&] { return !list.requestInFlight(); }));
    CHECK(demo.icons().requested() ==
          std::vector<std::vector<int32_t>>{
              {gui::GridColumn::kSortDescendingIcon, gui::GridColumn::kSortAscendingIcon, unknown}});
    const Pixel marks[] = {
        {gui::GridColumn::kSortAscendingIcon, 7, 9, {0x6B, 0x77, 0x85, 255}},
        {gui::GridColumn::kSortAscendingIcon, 7, 4, {0, 0, 0, 0}},
        {gui::GridColumn::kSortDescendingIcon, 7, 6, {0x6B, 0x77, 0x85, 255}},
        {gui::GridColumn::kSortDescendingIcon, 7, 11, {0, 0, 0, 0}},
    };
    for (const Pixel& p : marks) {
        CAPTURE(p.id, p.x, p.y);
        gui::StandardImageCacheItem* item = list.getIconImage(p.id, 16, false, nullptr);
        REQUIRE(item);
        if (p.rgba[3] == 0)
            CHECK(guitest::iconRgba(item, p.x, p.y)[3] == 0);
        else
            CHECK(guitest::iconRgba(item, p.x, p.y) == p.rgba);
    }
    CHECK(list.getIconImage(unknown, 16, false, nullptr) == nullptr);
    list.requestMissing();
    CHECK_FALSE(list.requestInFlight());
    CHECK(demo.icons().requested().size() == 1);
    conn.stop();
}
