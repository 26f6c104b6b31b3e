// The fonts request over a real connection: the loopback server answers
// with a file, an empty file, an error text, a failure or nothing at all,
// and names travel in Windows-1251.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "font_test_util.h"
#include "test_helpers.h"
#include "gui/font_loaders.h"
#include "loopback/loopback_fonts.h"
#include "net/metadata_services.h"
#include "net/test_lifecycle_util.h"

using namespace FontFileType;

namespace {

// The connection's seam, installed for a test.
struct SeamScope {
    SeamScope() { core::setConnectionSeam(&seam); }
    ~SeamScope() { core::setConnectionSeam(nullptr); }
    net::ServerConnectionSeam seam;
};

}  // namespace

TEST_CASE("Font files and the configuration come with the fonts request", "[fonts][loopback]") {
    conntest::ConnEnv env;
    conntest::Peer peer;
    loopback::FontServer server;
    loopback::installFonts(peer.service, server);
    const std::vector<uint8_t> font{'T', 'T', 'F', 0, 1, 2};
    server.addFile("шрифт.ttf", font);
    server.addFile("fonts.ini", conntest::bytes("[corp.ttf]\nname = Corp\n"));
    server.setFault("empty.ttf", loopback::FontServer::Empty);
    server.setFault("error.ttf", loopback::FontServer::ErrorText, "Файл не найден");
    server.setFault("quiet.ttf", loopback::FontServer::Silence);
    server.setFault("failing.ttf", loopback::FontServer::Failure);
    net::ServerConnection conn;
    REQUIRE(conntest::login(conn, conntest::loginFor(peer.address())));
    SeamScope seam;
    fonttest::FontWorld world;
    fonttest::FakeInstalledFonts installed;
    FontFileCache::loadSystemConf();

    LoaderRef good = makeServerLoader("шрифт.ttf");
    LoaderRef empty = makeServerLoader("empty.ttf");
    LoaderRef error = makeServerLoader("error.ttf");
    LoaderRef quiet = makeServerLoader("quiet.ttf");
    LoaderRef failing = makeServerLoader("failing.ttf");
    FontFileCache::requestServerConf();
    REQUIRE(conntest::pump(conn, [&] {
        return good->done && empty->done && error->done && failing->done &&
               FontFileCache::instance().serverConfSettled;
    }));
    CHECK(good->ok);
    CHECK(std::vector<uint8_t>(good->content.Data(), good->content.Data() + good->content.Size()) == font);
    CHECK(str(empty->error) == "The content is empty");
    CHECK_FALSE(empty->ok);
    CHECK(str(error->error) == "Файл не найден");
    CHECK(str(failing->error) == "The request is completed with an error");
    CHECK_FALSE(quiet->done);
    REQUIRE(findDesc("corp", 0) != nullptr);
    CHECK(findDesc("corp", 0)->external);
    const std::vector<std::string> asked = server.requested();
    CHECK(asked.size() == 6);
    CHECK(std::count(asked.begin(), asked.end(), "шрифт.ttf") == 1);
    CHECK(std::count(asked.begin(), asked.end(), "fonts.ini") == 1);
}
