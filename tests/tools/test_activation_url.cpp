// Activation links: the grammar, the text form and its round trip, the
// target resolved from activation.ini, the target hash, instance names and
// the hand-over message bytes.
#include <catch2/catch.hpp>

#include "test_helpers.h"

#include <string>
#include <vector>

#include "adt/adt_tagged.h"
#include "tools/activation_url.h"

using tools::ActivationURL;

namespace {


std::vector<std::string> pathOf(const ActivationURL& u) {
    std::vector<std::string> out;
    for (const adt::LongString& s : u.path) out.push_back(str(s));
    return out;
}

std::vector<std::pair<std::string, std::string>> queryOf(const ActivationURL& u) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const core::ActivationURLParam& p : u.query) out.push_back({str(p.name), str(p.value)});
    return out;
}

using Query = std::vector<std::pair<std::string, std::string>>;
using Path = std::vector<std::string>;

}  // namespace

TEST_CASE("Links are parsed part by part", "[activation_url]") {
    struct Case {
        const char* text;
        const char* host;
        int port;
        Path path;
        Query query;
    };
    const Case cases[] = {
        {"ORVO://srv:8080/runnode/123?windowkey=w1&p=1", "srv", 8080, {"runnode", "123"}, {{"windowkey", "w1"}, {"p", "1"}}},
        {"orvo://srv/runnew/5/fn", "srv", 0, {"runnew", "5", "fn"}, {}},
        {"orvo://srv:70000/a", "srv", 0, {"a"}, {}},
        {"orvo://:81/a", "", 81, {"a"}, {}},
        {"orvo:///runnode/5", "", 0, {"runnode", "5"}, {}},
        {"orvo://srv", "srv", 0, {}, {}},
        {"orvo://srv/", "srv", 0, {""}, {}},
        {"orvo://srv/a//b/", "srv", 0, {"a", "", "b", ""}, {}},
        {"orvo://srv?flag", "srv", 0, {}, {{"", "flag"}}},
        {"orvo://srv/a?&x=&=v&k=a=b", "srv", 0, {"a"}, {{"", ""}, {"x", ""}, {"", "v"}, {"k", "a=b"}}},
        {"orvo://srv/a?", "srv", 0, {"a"}, {{"", ""}}},
        // The port is read as strtol reads it.
        {"orvo://srv: 81x/a", "srv", 81, {"a"}, {}},
        {"orvo://srv:-1/a", "srv", 0, {"a"}, {}},
        {"orvo://srv:65535", "srv", 65535, {}, {}},
        {"orvo://srv:/a", "srv", 0, {"a"}, {}},
        // Nothing is unescaped; a "?" before the first "/" ends the address.
        {"orvo://s%20r/%41?a=%20", "s%20r", 0, {"%41"}, {{"a", "%20"}}},
        {"orvo://srv?q=/x", "srv", 0, {}, {{"q", "/x"}}},
    };
    for (const Case& c : cases) {
        INFO(c.text);
        ActivationURL u;
        REQUIRE(u.parse(c.text));
        CHECK(str(u.host) == c.host);
        CHECK(u.port == c.port);
        CHECK(pathOf(u) == c.path);
        CHECK(queryOf(u) == c.query);
    }
}

TEST_CASE("Texts of other schemes are no links and clear the record", "[activation_url]") {
    ActivationURL u;
    REQUIRE(u.parse("orvo://srv:1/a?b=c"));
    u.arguments.add(adt::LongString("--keep"));
    for (const char* text : {"http://srv/runnode/5", "orvo:/srv", "orvo", "", " orvo://srv"}) {
        INFO(text);
        CHECK_FALSE(u.parse(text));
        CHECK(u.host.IsEmpty());
        CHECK(u.port == 0);
        CHECK(u.path.isEmpty());
        CHECK(u.query.isEmpty());
    }
    CHECK(u.arguments.count() == 1);
}

TEST_CASE("The text of a link and its round trip", "[activation_url]") {
    const std::pair<const char*, const char*> cases[] = {
        {"ORVO://srv:8080/runnode/123?windowkey=w1&p=1", "orvo://srv:8080/runnode/123?windowkey=w1&p=1"},
        {"orvo://srv?flag", "orvo://srv?=flag"},
        {"orvo://srv/a//b/", "orvo://srv/a/b/"},
        // A named item keeps its "=" so that it does not come back as a value.
        {"orvo://srv/a?x=&y=1&&=v", "orvo://srv/a?x=&y=1&&=v"},
        {"orvo://:81/a", "orvo://:81/a"},
        // Without host and port the path still follows "://" with its "/".
        {"orvo:///runnode/5", "orvo:///runnode/5"},
        {"orvo:////a", "orvo:///a"},
    };
    for (const auto& [in, out] : cases) {
        INFO(in);
        ActivationURL u;
        REQUIRE(u.parse(in));
        CHECK(str(u.toText()) == out);
        ActivationURL again;
        REQUIRE(again.parse(u.toText()));
        CHECK(again.host == u.host);
        CHECK(again.port == u.port);
        CHECK(queryOf(again) == queryOf(u));
    }
    ActivationURL u;
    REQUIRE(u.parse("orvo://srv:8080/runnode/123?windowkey=w1&p=1"));
    CHECK(str(u.toText("https", "srv2", 0)) == "https://srv2/runnode/123?windowkey=w1&p=1");
    CHECK(str(u.targetKey()) == "srv:8080");
}

TEST_CASE("The target of a link comes from its [redirect] entry", "[activation_url]") {
    tools::ActivationSettings settings;
    settings.readText(
        "[common]\nuser=common-user\npassword=common-pw\nsso=1\nhttps=1\n"
        "[redirect]\nalias=SRV:8080\nhost=srv2\nagent=db1\nclient=web\nhttps=0\n"
        "[redirect]\nalias=own\nhost=h\nuser=own-user\nsso=0\n");
    ActivationURL link;
    tools::ActivationRedirect target;

    SECTION("an entry without a user takes the [common] login") {
        REQUIRE(link.parse("orvo://srv:8080/runnode/1"));
        link.resolve(settings, target);
        CHECK(target.host == "srv2");
        CHECK(target.agent == "db1");
        CHECK(target.kind == tools::ClientWeb);
        CHECK(target.user == "common-user");
        CHECK(target.password == "common-pw");
        CHECK(target.passwordGiven);
        CHECK(target.https == 0);
        CHECK(target.sso == 1);
    }
    SECTION("an entry with a user keeps its own login") {
        REQUIRE(link.parse("orvo://OWN/runnode/1"));
        link.resolve(settings, target);
        CHECK(target.user == "own-user");
        CHECK_FALSE(target.passwordGiven);
        CHECK(target.sso == 0);
        CHECK(target.https == 1);
    }
    SECTION("a server without an entry: its own address, no login from [common]") {
        REQUIRE(link.parse("orvo://other:9/runnode/1"));
        link.resolve(settings, target);
        CHECK(target.host == "other:9");
        CHECK(target.agent.IsEmpty());
        CHECK(target.user.IsEmpty());
        CHECK_FALSE(target.passwordGiven);
        CHECK(target.kind == tools::ClientSelf);
        CHECK(target.sso == 1);
    }
    SECTION("a link without a host has none") {
        REQUIRE(link.parse("orvo:///runnode/1"));
        link.resolve(settings, target);
        CHECK(target.host.IsEmpty());
    }
}

TEST_CASE("Target hashes and instance names", "[activation_url]") {
    CHECK(tools::activationTargetHash("123456789", "") == 0x62EC59E3F1A4F00AULL);
    CHECK(tools::activationTargetHash("1234", "56789") == 0x62EC59E3F1A4F00AULL);
    CHECK(tools::activationTargetHash("", "") == 0);
    CHECK(tools::activationTargetHash("srv", "db") == tools::activationTargetHash("srvdb", ""));
    CHECK(str(tools::activationInstanceName("nordal.orvo-re", 0x62EC59E3F1A4F00AULL)) ==
          "nordal.orvo-re.7128171145767219210");
    CHECK(str(tools::activationInstanceKey(tools::ClientSelf, "")) == "nordal.orvo-re");
    CHECK(str(tools::activationInstanceKey(tools::ClientSelf, "my.class")) == "my.class");
    CHECK(str(tools::activationInstanceKey(tools::ClientVyr, "x")) == "Nordal.Orvo.Client.WithCmdlineHash");
    CHECK(str(tools::activationInstanceKey(tools::ClientV6, "x")) == "nordal.orvo-client");
    CHECK(tools::activationInstanceKey(tools::ClientWeb, "x").IsEmpty());
    CHECK(tools::activationInstanceKey(tools::ClientApp, "x").IsEmpty());
}

TEST_CASE("The hand-over message is three items", "[activation_url]") {
    adt::MemoryBuffer message;
    tools::writeHandOverMessage("n.1", "orvo://s/a", message);
    const std::vector<uint8_t> expected = {150, 0, 51, 3, 'n', '.', '1', 52, 10, 'o', 'r', 'v', 'o',
                                           ':',  '/', '/', 's', '/', 'a'};
    CHECK(std::vector<uint8_t>(message.Data(), message.Data() + message.Size()) == expected);

    tools::writeHandOverMessage("n.1", "orvo://сервер/a?имя=Ёж★", message);
    adt::TaggedBufferReader reader(message);
    CHECK(reader.NextTag() == 150);
    CHECK(reader.NextTag() == 51);
    adt::LongString name, text;
    reader.GetString(name);
    CHECK(reader.NextTag() == 52);
    reader.GetString(text);
    CHECK(str(text) == "orvo://сервер/a?имя=Ёж★");
    CHECK(reader.NextTag() == 0);
}
