// activation.ini: client kinds by their words, the sections and keys, the
// resolution of [redirect] entries to client entries and kinds, a header
// left open, boolean words, and passwords that count only in a file private
// to the user.
#include <catch2/catch.hpp>

#include <sys/stat.h>

#include <string>

#include "log_capture.h"
#include "sandbox_util.h"
#include "tools/activation_settings.h"

using tools::ActivationSettings;
using tools::ClientKind;

namespace {

ActivationSettings settingsOf(const char* text) {
    ActivationSettings s;
    s.readText(text);
    return s;
}

}  // namespace

TEST_CASE("Client kinds by the words a text begins with", "[activation_settings]") {
    const std::pair<const char*, int> cases[] = {
        {"self", tools::ClientSelf},     {"selfish", tools::ClientSelf},  {"re", tools::ClientRe},
        {"orvo-re", tools::ClientRe},    {"orvo_re", tools::ClientRe},    {"web", tools::ClientWeb},
        {"www.x", tools::ClientWeb},     {"browser-x", tools::ClientWeb}, {"vyr", tools::ClientVyr},
        {"v6", tools::ClientV6},         {"orvo-client", tools::ClientV6}, {"orvo-client-v6", tools::ClientV6},
        {"client_v6", tools::ClientV6},  {"orvo_client", tools::ClientV6}, {"app", tools::ClientApp},
        {"application", tools::ClientApp}, {"Self", -1},               {"", -1},
        {"WEB", -1},                     {"xre", -1},
    };
    for (const auto& [text, expected] : cases) {
        INFO(text);
        ClientKind kind = tools::ClientApp;
        const bool found = tools::clientKindOf(text, kind);
        CHECK(found == (expected >= 0));
        if (found) CHECK(kind == expected);
    }
}

TEST_CASE("Client entries and redirect entries resolve to kinds", "[activation_settings]") {
    const ActivationSettings s = settingsOf(
        "user=ignored before any header\n"
        "[client]\ncommand=/opt/app\n"
        "[Client]\nNAME=browser-x\ncmd=/usr/bin/browser\n"
        "[client]\nname=Self\n"
        "[client]\nname=old\ncommand=/opt/vyr\n"
        "[client]\nname=vyr-main\ncommand=/opt/vyr2\n"
        "[other]\nname=lost\n"
        "[redirect]\nalias=a\nclient=web\n"
        "[redirect]\nalias=b\nclient=vyr\n"
        "[redirect]\nalias=c\nclient=orvo-re\n"
        "[redirect]\nalias=d\nclient=OLD\n"
        "[redirect]\nalias=e\nclient=browser\n"
        "[redirect]\nalias=f\n"
        "[redirect]\nalias=g\nclient=unknown\n");
    REQUIRE(s.clients.count() == 5);
    CHECK(s.clients[0].name == "app");
    CHECK(s.clients[0].kind == tools::ClientApp);
    CHECK(s.clients[0].command == "/opt/app");
    CHECK(s.clients[1].kind == tools::ClientWeb);
    CHECK(s.clients[1].command == "/usr/bin/browser");
    CHECK(s.clients[2].kind == tools::ClientApp);
    CHECK(s.clients[3].kind == tools::ClientApp);
    CHECK(s.clients[4].kind == tools::ClientVyr);
    REQUIRE(s.redirects.count() == 7);
    struct Expect {
        const char* alias;
        int kind;
        const char* entry;
    };
    const Expect expected[] = {
        // "web": the first client entry of kind web.
        {"a", tools::ClientWeb, "browser-x"},
        {"b", tools::ClientVyr, "vyr-main"},
        {"c", tools::ClientSelf, nullptr},
        // By name first, without regard to case.
        {"d", tools::ClientApp, "old"},
        {"e", tools::ClientWeb, "browser-x"},
        {"f", tools::ClientSelf, nullptr},
        {"g", tools::ClientSelf, nullptr},
    };
    for (size_t i = 0; i < 7; ++i) {
        INFO(expected[i].alias);
        const tools::ActivationRedirect& r = s.redirects[i];
        CHECK(r.alias == expected[i].alias);
        CHECK(r.kind == expected[i].kind);
        CHECK(r.hasClientEntry == (expected[i].entry != nullptr));
        if (expected[i].entry) CHECK(r.clientEntry.name == expected[i].entry);
        CHECK(r.sso == 2);
        CHECK(r.https == 2);
    }

    SECTION("without client entries: web stays web, vyr becomes self") {
        const ActivationSettings bare = settingsOf("[redirect]\nclient=web\n[redirect]\nclient=vyr\n");
        CHECK(bare.redirects[0].kind == tools::ClientWeb);
        CHECK_FALSE(bare.redirects[0].hasClientEntry);
        CHECK(bare.redirects[1].kind == tools::ClientSelf);
    }
}

TEST_CASE("Keys of the sections, boolean words and a header left open", "[activation_settings]") {
    const ActivationSettings s = settingsOf(
        "[COMMON]\nUser=ivanov\npassword=p1\nsso=Да\nhttps=yes\nautoUpdate=T\nconfirmUpdate=1\n"
        "[redirect]\nalias=Сервер:81\nhost=srv2\nagent=db1\nhttps=да\nsso=no\nuser=petrov\npassword=p2\n"
        "[redirect\nalias=lost\n[redirect]\nalias=lost too\n");
    CHECK(s.user == "ivanov");
    CHECK(s.password == "p1");
    CHECK(s.passwordGiven);
    CHECK(s.sso);
    CHECK_FALSE(s.https);
    CHECK(s.autoUpdate);
    CHECK(s.confirmUpdate);
    REQUIRE(s.redirects.count() == 1);
    const tools::ActivationRedirect& r = s.redirects[0];
    CHECK(r.host == "srv2");
    CHECK(r.agent == "db1");
    CHECK(r.https == 1);
    CHECK(r.sso == 0);
    CHECK(r.user == "petrov");
    CHECK(r.password == "p2");
    CHECK(r.passwordGiven);
    CHECK(s.findRedirect("сЕРВЕР:81") == &r);
    CHECK(s.findRedirect("Сервер") == nullptr);

    const char* const trueWords[] = {"Да", "да", "ДА", "True", "true", "TRUE", "T", "1"};
    for (const char* word : trueWords) {
        INFO(word);
        CHECK(settingsOf((std::string("[common]\nhttps=") + word).c_str()).https);
    }
    for (const char* word : {"yes", "дА", "t", "0", "", "2", "Yes"}) {
        INFO(word);
        CHECK_FALSE(settingsOf((std::string("[common]\nhttps=") + word).c_str()).https);
    }
    // The ini reader trims the value, so a blank after the word is no part of it.
    CHECK(settingsOf("[common]\nhttps = true  \n").https);
}

TEST_CASE("A third line that opens a header without closing it ends the reading", "[activation_settings]") {
    const ActivationSettings s = settingsOf("[common]\nuser=a\n[redirect\nuser=b\n[common]\nuser=c\n");
    CHECK(s.user == "a");
    CHECK(s.redirects.isEmpty());
}

TEST_CASE("activation.ini on disk; its passwords count only when it is private", "[activation_settings]") {
    sandbox::TempDir dir;
    sandbox::EnvGuard config("XDG_CONFIG_HOME", dir.path());
    CHECK(std::string(tools::activationSettingsPath().c_str()) == dir / "orvo/activation.ini");
    {
        sandbox::EnvGuard none("XDG_CONFIG_HOME", nullptr);
        sandbox::EnvGuard home("HOME", "/home/someone");
        CHECK(std::string(tools::activationSettingsPath().c_str()) == "/home/someone/.config/orvo/activation.ini");
    }

    ActivationSettings missing;
    tools::loadActivationSettings(missing);
    CHECK(missing.redirects.isEmpty());
    CHECK(missing.user.IsEmpty());

    REQUIRE(::mkdir((dir / "orvo").c_str(), 0700) == 0);
    const std::string path = dir / "orvo/activation.ini";
    const std::string text = "[common]\nuser=u\npassword=Sekret-77\n[redirect]\nalias=s\npassword=Other-88\n";
    SECTION("private to the user") {
        sandbox::writeText(path, text, 0600);
        ActivationSettings s;
        tools::loadActivationSettings(s);
        CHECK(s.password == "Sekret-77");
        CHECK(s.passwordGiven);
        CHECK(s.redirects[0].passwordGiven);
    }
    SECTION("readable by others: the passwords are dropped, and not logged") {
        for (mode_t mode : {mode_t(0640), mode_t(0604)}) {
            sandbox::writeText(path, text, mode);
            LogCapture log;
            ActivationSettings s;
            tools::loadActivationSettings(s);
            CHECK(s.user == "u");
            CHECK(s.password.IsEmpty());
            CHECK_FALSE(s.passwordGiven);
            CHECK_FALSE(s.redirects[0].passwordGiven);
            CHECK(log.count("passwords ignored") == 1);
            CHECK(log.count("Sekret") == 0);
            CHECK(log.count("Other-88") == 0);
        }
    }
    SECTION("a folder in the file's place reads as no file") {
        REQUIRE(::mkdir(path.c_str(), 0700) == 0);
        ActivationSettings s;
        tools::loadActivationSettings(s);
        CHECK(s.redirects.isEmpty());
    }
}
