// Themes: the style-clear list and its checks, "theme.ini" beside the
// executable ahead of the server's theme, the server's theme in
// Windows-1251 with its retries before login and while node 12 loads, and
// themes from scripts.
#include <catch2/catch.hpp>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "loopback/loopback_env.h"
#include "node_twelve_peer.h"
#include "test_helpers.h"
#include "tools/theme.h"
#include "tools/theme_hooks.h"

namespace {

struct ThemeRecord {
    std::vector<std::string> applied;
    std::vector<std::string> events;  // applies and clears in order
};

ThemeRecord& themeRecord() {
    static ThemeRecord record;
    return record;
}

void recordThemeText(const char* text, uint32_t length) {
    themeRecord().applied.emplace_back(text, length);
    themeRecord().events.push_back("apply");
}
void clearFirstCache() {
    themeRecord().events.push_back("first");
}
void clearSecondCache() {
    themeRecord().events.push_back("second");
}

// The theme state, the hooks and the record, clean before and after.
struct ThemeGuard {
    ThemeGuard() { reset(); }
    ~ThemeGuard() {
        reset();
        theme::setThemeHooks(theme::ThemeHooks());
    }
    static void reset() {
        theme::resetThemeForTesting();
        themeRecord() = ThemeRecord();
        theme::ThemeHooks hooks;
        hooks.applyThemeText = &recordThemeText;
        theme::setThemeHooks(hooks);
    }
};

std::string exceptionText(const std::function<void()>& f) {
    try {
        f();
    } catch (const adt::Exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST_CASE("Style-clear callbacks run in registration order, each registered once", "[theme]") {
    ThemeGuard guard;
    theme::registerStyleClear(&clearFirstCache);
    theme::registerStyleClear(&clearSecondCache);
    theme::clearGlobalStyles();
    CHECK(themeRecord().events == std::vector<std::string>{"first", "second"});

    CHECK(exceptionText([] { theme::registerStyleClear(&clearFirstCache); })
              .find("!StyleClearCallbacks.find(styleClearCallback)") != std::string::npos);
    CHECK(theme::styleClearCount() == 2);

    theme::registerStyleClear(nullptr);
    CHECK(exceptionText([] { theme::clearGlobalStyles(); }).find("clearCallback") != std::string::npos);
}

TEST_CASE("theme.ini beside the executable is applied as it is and beats the server", "[theme]") {
    ThemeGuard guard;
    theme::registerStyleClear(&clearFirstCache);
    loopback::TempFolder folder("orvo-theme");

    theme::loadThemeFile(adt::LongString(folder.path().c_str()));
    CHECK(themeRecord().events.empty());
    CHECK_FALSE(theme::themeLoaded());

    const std::string text = "[Button]\r\ncolor=Красный\r\n";
    std::ofstream(folder.file("theme.ini"), std::ios::binary) << text;
    theme::loadThemeFile(adt::LongString((folder.path() + "/").c_str()));
    CHECK(themeRecord().applied == std::vector<std::string>{text});
    CHECK(themeRecord().events == std::vector<std::string>{"apply", "first"});
    CHECK(theme::themeLoaded());

    // The server is not asked, connected or not.
    CHECK_FALSE(theme::loadServerTheme());
    CHECK(themeRecord().applied.size() == 1);
    CHECK(core::zeroDelayTimeoutCount() == 0);
}

TEST_CASE("The server's theme comes once from node 12 in Windows-1251", "[theme][loopback]") {
    nodetwelve::NodeTwelveEnv env;
    ThemeGuard guard;
    theme::registerStyleClear(&clearFirstCache);

    SECTION("retried before login and while the content loads, then applied once") {
        nodetwelve::NodeTwelvePeer peer("node 0 0 - Приложение\nnode 12 0 0 Оформление\n");
        // "[Form]\ncolor=Синий" in Windows-1251.
        peer.metadata.setContent(12, "bin",
                                 fromHex("5b466f726d5d0a636f6c6f723dd1e8ede8e9"));
        net::ServerConnection conn;
        CHECK(theme::loadServerTheme());
        CHECK(core::zeroDelayTimeoutCount() == 1);
        REQUIRE(conntest::login(conn, conntest::loginFor(peer.address())));
        REQUIRE(nodetwelve::pumpWithTasks(conn, [] { return theme::themeLoaded(); }));
        CHECK(themeRecord().applied == std::vector<std::string>{"[Form]\ncolor=Синий"});
        CHECK(themeRecord().events == std::vector<std::string>{"apply", "first"});

        CHECK_FALSE(theme::loadServerTheme());
        REQUIRE(nodetwelve::pumpWithTasks(conn, [] { return core::zeroDelayTimeoutCount() == 0; }));
        CHECK(themeRecord().applied.size() == 1);
    }
    SECTION("a server without a theme is not asked again") {
        nodetwelve::NodeTwelvePeer peer("node 0 0 - Приложение\n");
        net::ServerConnection conn;
        REQUIRE(conntest::login(conn, conntest::loginFor(peer.address())));
        CHECK(theme::loadServerTheme());
        REQUIRE(nodetwelve::pumpWithTasks(conn, [] { return theme::themeLoaded(); }));
        CHECK(themeRecord().applied.empty());
        CHECK_FALSE(theme::loadServerTheme());
    }
}

TEST_CASE("A script's theme is applied whenever it comes", "[theme]") {
    ThemeGuard guard;
    theme::registerStyleClear(&clearSecondCache);
    theme::loadThemeFromScript(adt::LongString("[Grid]\nrow=1"));
    theme::loadThemeFromScript(adt::LongString("[Grid]\nrow=2"));
    CHECK(themeRecord().applied == std::vector<std::string>{"[Grid]\nrow=1", "[Grid]\nrow=2"});
    CHECK(themeRecord().events == std::vector<std::string>{"apply", "second", "apply", "second"});
    CHECK_FALSE(theme::themeLoaded());
}
