// Browsers are the desktop entries that handle http links; a named one
// starts with the link as one argument, the default handler gets links
// with their host in ASCII, and a text without a scheme opens nothing.
#include <catch2/catch.hpp>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/core_tasks.h"
#include "core/web_browser.h"
#include "log_capture.h"
#include "platform/child_reaper.h"
#include "sandbox_util.h"

namespace {

using Args = std::vector<std::string>;

// User and system data folders of their own, with an applications folder each.
struct BrowserSandbox {
    BrowserSandbox()
        : home("XDG_DATA_HOME", dir / "user"), dirs("XDG_DATA_DIRS", (dir / "sys1") + ":" + (dir / "sys2")) {
        for (const char* f : {"user", "user/applications", "user/applications/vendor", "sys1", "sys1/applications",
                              "sys2", "sys2/applications"}) {
            ::mkdir((dir / f).c_str(), 0755);
        }
        recorder = dir / "browser run";
        record = dir / "record";
        sandbox::writeArgvRecorder(recorder, record);
    }
    ~BrowserSandbox() {
        platform::waitAdoptedChildren(10000);
        core::runAsyncTasks();
    }
    void entry(const std::string& relative, const std::string& body) {
        sandbox::writeText(dir / relative, "[Desktop Entry]\nType=Application\n" + body);
    }
    std::string http(const std::string& name, const std::string& exec) {
        return "Name=" + name + "\nExec=" + exec + "\nMimeType=text/html;x-scheme-handler/http;\n";
    }

    sandbox::TempDir dir;
    sandbox::EnvGuard home;
    sandbox::EnvGuard dirs;
    std::string recorder;
    std::string record;
};

Args names(core::WebBrowser& b, bool withCommands) {
    Args out;
    for (const adt::LongString& n : b.listBrowsers(withCommands)) out.emplace_back(n.c_str());
    return out;
}

}  // namespace

TEST_CASE("Installed browsers are the http handlers, a user's entry hiding the system's", "[core][browser]") {
    BrowserSandbox s;
    s.entry("sys1/applications/firefox.desktop", s.http("Firefox", "firefox %u"));
    s.entry("user/applications/firefox.desktop", s.http("Мой Firefox", "firefox --private %u"));
    s.entry("sys2/applications/firefox.desktop", s.http("Lower Firefox", "firefox %u"));
    s.entry("sys1/applications/chromium.desktop", s.http("Chromium", "chromium %U"));
    s.entry("user/applications/vendor/web.desktop", s.http("Vendor Web", "web %u"));
    s.entry("sys1/applications/hidden.desktop", s.http("Hidden", "h %u") + "Hidden=true\n");
    s.entry("sys1/applications/editor.desktop", "Name=Editor\nExec=ed %f\nMimeType=text/plain;\n");
    s.entry("sys1/applications/noname.desktop", "Exec=n %u\nMimeType=x-scheme-handler/http;\n");
    s.entry("sys2/applications/noexec.desktop", "Name=No Exec\nMimeType=x-scheme-handler/http;\n");
    s.entry("sys2/applications/link.txt", s.http("Not an entry", "x %u"));

    core::WebBrowser browsers;
    CHECK(names(browsers, false) == Args{"Chromium", "Мой Firefox", "No Exec", "Vendor Web"});
    LogCapture log;
    CHECK(names(browsers, true) == Args{"Chromium", "Мой Firefox", "Vendor Web"});
    CHECK(log.count("Shell command line isn't found.") == 1);
    REQUIRE(browsers.commands().count() == 3);
    CHECK(std::string(browsers.commands()[1].c_str()) == "firefox --private %u");
}

TEST_CASE("A named browser starts with the link as one argument", "[core][browser]") {
    BrowserSandbox s;
    s.entry("sys1/applications/b.desktop", s.http("Браузер", "\"" + s.recorder + "\" --new-tab %u"));
    core::WebBrowser browsers;
    const adt::LongString link("https://example.org/a b?q=\"x\"&r=$(id)");
    browsers.open(link, "Браузер");
    REQUIRE(sandbox::waitForFile(s.record));
    CHECK(sandbox::readRecord(s.record) == Args{"--new-tab", link.c_str()});
}

TEST_CASE("An unknown name, or one differing in case, opens nothing", "[core][browser]") {
    BrowserSandbox s;
    s.entry("sys1/applications/b.desktop", s.http("Browser", "\"" + s.recorder + "\" %u"));
    const int adopted = platform::adoptedChildCount();
    core::WebBrowser browsers;
    browsers.open("https://example.org/", "browser");
    browsers.open("https://example.org/", "Browser ");
    browsers.open("https://example.org/", "Other");
    CHECK(platform::adoptedChildCount() == adopted);
    CHECK_FALSE(sandbox::exists(s.record));
}

TEST_CASE("Only links that begin with a scheme are opened", "[core][browser]") {
    struct Case {
        const char* link;
        bool scheme;
    } cases[] = {
        {"https://example.org", true}, {"mailto:a@b.c", true}, {"x-app+v.1:open", true}, {"orvo://srv/x", true},
        {"-oProxyCommand=x", false},   {"--help", false},       {"/etc/passwd", false},  {"file", false},
        {"1http://x", false},          {" http://x", false},    {"", false},             {"a b:c", false},
    };
    for (const Case& c : cases) {
        INFO(c.link);
        CHECK(core::hasLinkScheme(c.link) == c.scheme);
    }
    BrowserSandbox s;
    s.entry("sys1/applications/b.desktop", s.http("Browser", "\"" + s.recorder + "\" %u"));
    LogCapture log;
    core::WebBrowser browsers;
    const int adopted = platform::adoptedChildCount();
    browsers.open("--remote-debugging-port=9222", "Browser");
    browsers.open("/etc/passwd", "");
    CHECK(platform::adoptedChildCount() == adopted);
    CHECK(log.count("A link without a scheme is not opened.") == 2);
}

TEST_CASE("The default handler gets the link with its host in ASCII", "[core][browser]") {
    BrowserSandbox s;
    sandbox::writeArgvRecorder(s.dir / "xdg-open", s.record);
    const char* path = ::getenv("PATH");
    sandbox::EnvGuard guard("PATH", s.dir.path() + ":" + (path ? path : ""));
    core::openUrl("http://пример.рф/путь?q=1");
    REQUIRE(sandbox::waitForFile(s.record));
    CHECK(sandbox::readRecord(s.record) == Args{"http://xn--e1afmkfd.xn--p1ai/%D0%BF%D1%83%D1%82%D1%8C?q=1"});
}
