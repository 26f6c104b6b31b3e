// Desktop entry files: the group's keys, Exec lines split by the
// format's quoting rules with the link as one argument, and lines
// written by us read back unchanged.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "platform/desktop_entry.h"
#include "sandbox_util.h"

namespace {

std::vector<std::string> expand(const char* exec, const char* target = "https://example.org/?a=1&b=2") {
    platform::ExecContext context{target, "Браузер", "web-browser", "/usr/share/applications/b.desktop"};
    adt::Array<adt::LongString> argv;
    std::vector<std::string> out;
    if (!platform::expandExecLine(exec, context, argv)) {
        out.push_back("<malformed>");
        return out;
    }
    for (const adt::LongString& a : argv) out.emplace_back(a.c_str(), static_cast<size_t>(a.Length()));
    return out;
}

using Args = std::vector<std::string>;

}  // namespace

TEST_CASE("Exec lines become argument vectors with the link as one argument", "[platform][desktop]") {
    const std::string link = "https://example.org/?a=1&b=2";
    struct Case {
        const char* exec;
        Args argv;
    } cases[] = {
        {"firefox %u", {"firefox", link}},
        {"firefox %U", {"firefox", link}},
        {"/opt/b/browser --new-window %f", {"/opt/b/browser", "--new-window", link}},
        // No field code: the link comes last.
        {"browser", {"browser", link}},
        {"\"/opt/My Browser/run\" --flag %u", {"/opt/My Browser/run", "--flag", link}},
        {"sh -c \"echo \\$HOME \\\"q\\\" \\`x\\` \\\\\" %u", {"sh", "-c", "echo $HOME \"q\" `x` \\", link}},
        {"b --url=%u", {"b", "--url=" + link}},
        {"b 100%% %u", {"b", "100%", link}},
        {"b %i %u", {"b", "--icon", "web-browser", link}},
        {"b --name=%c %k %u", {"b", "--name=Браузер", "/usr/share/applications/b.desktop", link}},
        // Deprecated codes vanish, quoted empties stay.
        {"b %d %D %n %N %v %m \"\" %u", {"b", "", link}},
        {"  b   %u  ", {"b", link}},
        {"b \"unclosed %u", {"<malformed>"}},
        {"", {"<malformed>"}},
        {"%u", {link}},
    };
    for (const Case& c : cases) {
        INFO(c.exec);
        CHECK(expand(c.exec) == c.argv);
    }
    // The link never splits, whatever it holds.
    CHECK(expand("b %u", "-x \"y\" $(z) `w`") == Args{"b", "-x \"y\" $(z) `w`"});
}

TEST_CASE("Written Exec arguments and values read back as they were", "[platform][desktop]") {
    const std::vector<std::string> args = {
        "/opt/orvo re/orvo-re", "--amconsole", "a\"b", "$HOME", "`x`", "back\\slash", "100%", "%u", "", "tab\there",
        "Рабочий стол", "semi;colon", "x=y",
    };
    adt::StringBuffer line;
    line.Append("[Desktop Entry]\nName=");
    platform::appendEscapedValue(line, "Имя \\ с\tтабом");
    line.Append("\nExec=");
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) line.Append(' ');
        platform::appendExecArgument(line, adt::StringView(args[i].c_str(), static_cast<int>(args[i].size())));
    }
    line.Append('\n');
    platform::DesktopEntry entry;
    REQUIRE(entry.parse(line));
    CHECK(std::string(entry.value("Name").c_str()) == "Имя \\ с\tтабом");
    platform::ExecContext context{"LINK", "", "", ""};
    adt::Array<adt::LongString> argv;
    REQUIRE(platform::expandExecLine(entry.value("Exec"), context, argv));
    std::vector<std::string> back;
    for (const adt::LongString& a : argv) back.emplace_back(a.c_str(), static_cast<size_t>(a.Length()));
    std::vector<std::string> expected = args;
    expected.push_back("LINK");
    CHECK(back == expected);
}

TEST_CASE("Only the unlocalised keys of the Desktop Entry group count", "[platform][desktop]") {
    sandbox::TempDir dir;
    sandbox::writeText(dir / "b.desktop",
                       "# comment\n[Other]\nName=Not this\n\n[Desktop Entry]\nName[ru]=Браузер\nName = Browser \n"
                       "Exec=b %u\nMimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;\n"
                       "Name=Second\nHidden=true\n[Desktop Action new]\nExec=other\n");
    platform::DesktopEntry entry;
    REQUIRE(entry.load((dir / "b.desktop").c_str()));
    CHECK(entry.value("Name") == "Browser");
    CHECK(entry.value("Exec") == "b %u");
    CHECK(entry.listContains("MimeType", "x-scheme-handler/http"));
    CHECK_FALSE(entry.listContains("MimeType", "x-scheme-handler/htt"));
    CHECK(entry.isTrue("Hidden"));
    CHECK_FALSE(entry.has("Icon"));
    CHECK(entry.value("Icon").IsEmpty());
    platform::DesktopEntry none;
    CHECK_FALSE(none.parse("[Other]\nName=x\n"));
    CHECK_FALSE(none.load((dir / "missing.desktop").c_str()));
}
