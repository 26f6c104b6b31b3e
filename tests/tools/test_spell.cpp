// Spell checking: the tokenizer's classes, the cache against the loopback
// server's word list (one request per unknown word, abbreviations and
// accepted words without a request, failures asked again), the accepted
// words file, and the suggestions of one word.
#include <catch2/catch.hpp>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "loopback/loopback_spell.h"
#include "log_capture.h"
#include "net/metadata_services.h"
#include "net/test_lifecycle_util.h"
#include "sandbox_util.h"
#include "test_helpers.h"
#include "tools/spell.h"

namespace {

using TokenList = std::vector<std::pair<std::string, int>>;

TokenList tokensOf(const adt::Array<spell::Token>& tokens) {
    TokenList list;
    for (const spell::Token& t : tokens) list.emplace_back(str(t.text), t.state);
    return list;
}

TokenList tokenized(const std::string& text, bool check = true, bool numbers = false, int language = 0) {
    adt::Array<spell::Token> tokens;
    spell::tokenize(adt::StringView(text.data(), int(text.size())), tokens, check, numbers, language);
    return tokensOf(tokens);
}

// A private configuration folder, nothing cached, checking on.
struct SpellEnv {
    SpellEnv() : config("XDG_CONFIG_HOME", dir.path()) { spell::resetForTesting(); }
    ~SpellEnv() { spell::resetForTesting(); }
    std::string wordsPath() const { return dir / "orvo-client/local.words"; }

    sandbox::TempDir dir;
    sandbox::EnvGuard config;
};

// A logged-in connection to a loopback server that knows a few words.
struct SpellPeer : conntest::ConnEnv {
    SpellPeer() {
        net::installMetadataServices();
        spellServer.addWords({"слово", "Москва", "word"});
        spellServer.install(peer.service);
        REQUIRE(conntest::login(connection, conntest::loginFor(peer.address())));
    }
    ~SpellPeer() { net::removeMetadataServices(); }

    // Checks until nothing is pending; the number of calls it took.
    int checkUntilAnswered(adt::Array<spell::Token>& tokens) {
        int calls = 0;
        bool pending = true;
        REQUIRE(conntest::pump(connection, [&] {
            ++calls;
            pending = spell::check(tokens);
            return !pending;
        }));
        return calls;
    }

    conntest::Peer peer;
    loopback::SpellServer spellServer;
    net::ServerConnection connection;
};

adt::Array<spell::Token> wordsToCheck(const std::vector<std::string>& words) {
    adt::Array<spell::Token> tokens;
    for (const std::string& w : words) tokens.add(spell::Token(adt::StringView(w.data(), int(w.size())), 4));
    return tokens;
}

}  // namespace

TEST_CASE("Text is split into classed tokens", "[spell]") {
    CHECK(tokenized("слово, word") == TokenList{{"слово", 4}, {",", 3}, {" ", 2}, {"word", 4}});
    CHECK(tokenized("словоword") == TokenList{{"слово", 4}, {"word", 8}});
    CHECK(tokenized("wordслово") == TokenList{{"word", 4}, {"слово", 9}});
    CHECK(tokenized("слово word") == TokenList{{"слово", 4}, {" ", 2}, {"word", 4}});
    CHECK(tokenized("a\n\nb") == TokenList{{"a", 4}, {"\n", 1}, {"\n", 1}, {"b", 4}});
    CHECK(tokenized("x\r\t,.y") == TokenList{{"x", 4}, {"\r\t,.", 3}, {"y", 4}});
    CHECK(tokenized("Ёлка ёж") == TokenList{{"Ёлка", 4}, {" ", 2}, {"ёж", 4}});
    CHECK(tokenized("€5") == TokenList{{"€5", 0}});
    CHECK(tokenized("€ 5", true, true) == TokenList{{"€", 0}, {" ", 2}, {"5", 7}});

    SECTION("numbers") {
        CHECK(tokenized("дом 42", true, true) == TokenList{{"дом", 4}, {" ", 2}, {"42", 7}});
        CHECK(tokenized("42", false, true) == TokenList{{"42", 7}});
        CHECK(tokenized("42", false, false) == TokenList{{"42", 0}});
    }
    SECTION("languages") {
        CHECK(tokenized("дом house", true, false, spell::LanguageRussian) ==
              TokenList{{"дом", 4}, {" ", 2}, {"house", 8}});
        CHECK(tokenized("дом house", true, false, spell::LanguageEnglish) ==
              TokenList{{"дом", 9}, {" ", 2}, {"house", 4}});
        CHECK(tokenized("дом house", false, false, spell::LanguageRussian) ==
              TokenList{{"дом", 0}, {" ", 2}, {"house", 8}});
        CHECK(tokenized("дом house", false, false, spell::LanguageEnglish) ==
              TokenList{{"дом", 9}, {" ", 2}, {"house", 0}});
        CHECK(tokenized("дом", false) == TokenList{{"дом", 0}});
    }
    SECTION("malformed UTF-8 is read byte by byte and never past its end") {
        CHECK(tokenized("да\xD0") == TokenList{{"да", 4}, {"\xD0", 0}});
        CHECK(tokenized("\xD0z") == TokenList{{"\xD0", 0}, {"z", 4}});
        CHECK(tokenized("\xF0\x9F\x98") == TokenList{{"\xF0\x9F\x98", 0}});
        CHECK(tokenized("\x80\xBF" "a") == TokenList{{"\x80\xBF", 0}, {"a", 4}});
        CHECK(tokenized(std::string("a\0b", 3)) == TokenList{{"a", 4}, {std::string(1, '\0'), 0}, {"b", 4}});
    }
    SECTION("an empty text gives no token") {
        adt::Array<spell::Token> tokens;
        tokens.add(spell::Token("old", 4));
        CHECK_FALSE(spell::tokenize(adt::StringView(), tokens, true, false, 0));
        CHECK(tokens.isEmpty());
    }
}

TEST_CASE("Without a connection nothing is checked", "[spell]") {
    SpellEnv env;
    adt::Array<spell::Token> tokens = wordsToCheck({"Москва"});
    CHECK_FALSE(spell::check(tokens));
    CHECK(tokens[0].state == 4);
    CHECK(spell::cache().count() == 0);
}

TEST_CASE("Words are checked by the server once per process", "[spell][loopback]") {
    SpellEnv env;
    SpellPeer peer;

    SECTION("abbreviations are correct without a request") {
        adt::Array<spell::Token> tokens = wordsToCheck({"РФ", "ООО", ""});
        CHECK_FALSE(spell::check(tokens));
        CHECK(tokensOf(tokens) == TokenList{{"РФ", 5}, {"ООО", 5}, {"", 5}});
        CHECK(peer.spellServer.recorded().empty());
    }
    SECTION("an unknown word is asked about once, and its answer kept") {
        adt::Array<spell::Token> tokens = wordsToCheck({"Москва", "слово", "Масква", "Москва"});
        CHECK(spell::check(tokens));
        REQUIRE(spell::cache().lastRequest() != nullptr);
        CHECK(spell::check(tokens));
        CHECK(peer.checkUntilAnswered(tokens) >= 1);
        CHECK(tokensOf(tokens) == TokenList{{"Москва", 5}, {"слово", 5}, {"Масква", 6}, {"Москва", 5}});
        const std::vector<loopback::SpellRequestRecord> records = peer.spellServer.recorded();
        REQUIRE(records.size() == 1);
        CHECK(records[0].fault == "");
        CHECK(records[0].words == std::vector<std::string>{"Москва", "слово", "Масква"});

        adt::Array<spell::Token> again = wordsToCheck({"Масква", "слово"});
        CHECK_FALSE(spell::check(again));
        CHECK(tokensOf(again) == TokenList{{"Масква", 6}, {"слово", 5}});
        CHECK(peer.spellServer.recorded().size() == 1);
        REQUIRE(spell::findToken("Масква") != nullptr);
        CHECK(spell::findToken("Масква")->state == 6);
        CHECK(spell::findToken("Пусто") == nullptr);
    }
    SECTION("answers carried as UTF-8 find their words") {
        peer.spellServer.answerInUtf8(true);
        adt::Array<spell::Token> tokens = wordsToCheck({"word", "wrod"});
        peer.checkUntilAnswered(tokens);
        CHECK(tokensOf(tokens) == TokenList{{"word", 5}, {"wrod", 6}});
    }
    SECTION("a failed check is logged and its words asked again") {
        LogCapture log;
        peer.spellServer.failNext(1, "Словарь недоступен", "служба остановлена");
        adt::Array<spell::Token> tokens = wordsToCheck({"слово"});
        CHECK(spell::check(tokens));
        REQUIRE(conntest::pump(peer.connection, [&] { return spell::cache().lastRequest() == nullptr; }));
        CHECK(log.count("Spell check request failed: Словарь недоступен (служба остановлена)") == 1);
        CHECK(spell::findToken("слово") == nullptr);
        CHECK(tokens[0].state == 4);
        peer.checkUntilAnswered(tokens);
        CHECK(tokens[0].state == 5);
        CHECK(peer.spellServer.recorded().size() == 2);
    }
    SECTION("checking is off for the console and help modes") {
        spell::setCheckingSuppressed(true);
        adt::Array<spell::Token> tokens = wordsToCheck({"слово"});
        CHECK_FALSE(spell::check(tokens));
        CHECK(tokens[0].state == 4);
        CHECK(peer.spellServer.recorded().empty());
    }
    SECTION("an accepted word is correct without a request") {
        REQUIRE(spell::addException("Орво"));
        adt::Array<spell::Token> tokens = wordsToCheck({"Орво"});
        CHECK_FALSE(spell::check(tokens));
        CHECK(tokens[0].state == 5);
        CHECK(spell::findToken("Орво") == nullptr);
        CHECK(peer.spellServer.recorded().empty());
    }
}

TEST_CASE("Accepted words live in local.words", "[spell]") {
    SpellEnv env;

    SECTION("a new file gets the first word alone, later ones after CR LF") {
        CHECK_FALSE(spell::isException("Орво"));
        CHECK(spell::addException("Орво"));
        CHECK(sandbox::readText(env.wordsPath()) == "Орво");
        CHECK(spell::addException("Кессу"));
        CHECK(spell::addException("Орво"));
        CHECK(sandbox::readText(env.wordsPath()) == "Орво\r\nКессу");
        CHECK(spell::isException("Кессу"));
        CHECK_FALSE(spell::isException("кессу"));
        CHECK_FALSE(spell::addException(""));
        CHECK_FALSE(spell::addException("два\nслова"));
        CHECK(sandbox::readText(env.wordsPath()) == "Орво\r\nКессу");
    }
    SECTION("any CR or LF ends a line of an existing file, empty lines are skipped") {
        ::mkdir((env.dir / "orvo-client").c_str(), 0700);
        sandbox::writeText(env.wordsPath(), "один\r\n\r\nдва\nтри\rчетыре");
        for (const char* word : {"один", "два", "три", "четыре"}) CHECK(spell::isException(word));
        CHECK_FALSE(spell::isException(""));
        CHECK(spell::addException("пять"));
        CHECK(sandbox::readText(env.wordsPath()) == "один\r\n\r\nдва\nтри\rчетыре\r\nпять");
    }
    SECTION("an unreadable file is logged once and accepts nothing") {
        LogCapture log;
        ::mkdir((env.dir / "orvo-client").c_str(), 0700);
        ::mkdir(env.wordsPath().c_str(), 0700);
        CHECK_FALSE(spell::isException("один"));
        CHECK_FALSE(spell::isException("два"));
        CHECK(log.count("Ошибка открытия файла слов-исключений при проверке правописания: '" + env.wordsPath() +
                        "'") == 1);
        CHECK_FALSE(spell::addException("один"));
    }
    SECTION("without a configuration folder nothing can be accepted") {
        sandbox::EnvGuard noConfig("XDG_CONFIG_HOME", nullptr);
        sandbox::EnvGuard noHome("HOME", nullptr);
        spell::resetForTesting();
        CHECK_FALSE(spell::addException("Орво"));
        CHECK_FALSE(spell::isException("Орво"));
    }
}

TEST_CASE("Suggestions for one word come split at line feeds", "[spell][loopback]") {
    SpellEnv env;
    SpellPeer peer;
    peer.spellServer.setSuggestions("Масква", "Москва\nМаска\n");

    spell::SuggestReceiver receiver("Масква");
    adt::Array<adt::LongString> suggestions;
    suggestions.add(adt::LongString("old"));
    CHECK_FALSE(receiver.getSuggestions(suggestions));
    CHECK(suggestions.isEmpty());

    receiver.request();
    CHECK(receiver.getSuggestions(suggestions));
    REQUIRE(conntest::pump(peer.connection, [&] { return receiver.state() != spell::SuggestReceiver::Requested; }));
    CHECK(receiver.state() == spell::SuggestReceiver::Answered);
    CHECK_FALSE(receiver.getSuggestions(suggestions));
    std::vector<std::string> got;
    for (const adt::LongString& s : suggestions) got.push_back(str(s));
    CHECK(got == std::vector<std::string>{"Москва", "Маска"});

    spell::SuggestReceiver none("Слово");
    none.request();
    REQUIRE(conntest::pump(peer.connection, [&] { return none.state() != spell::SuggestReceiver::Requested; }));
    CHECK_FALSE(none.getSuggestions(suggestions));
    CHECK(suggestions.isEmpty());

    const std::vector<loopback::SpellRequestRecord> records = peer.spellServer.recorded();
    REQUIRE(records.size() == 2);
    CHECK(records[0].rq == 556);
    CHECK(records[0].words == std::vector<std::string>{"Масква"});

    SECTION("a quiet receiver keeps the failure's texts") {
        peer.spellServer.failNext(1, "Словарь недоступен", "служба остановлена");
        spell::SuggestReceiver failing("Масква");
        failing.setQuiet(true);
        failing.request();
        REQUIRE(conntest::pump(peer.connection, [&] { return failing.state() != spell::SuggestReceiver::Requested; }));
        CHECK(failing.state() == spell::SuggestReceiver::Failed);
        CHECK(str(failing.errorText()) == "Словарь недоступен");
        CHECK(str(failing.errorDetail()) == "служба остановлена");
        CHECK_FALSE(failing.getSuggestions(suggestions));
        CHECK(suggestions.isEmpty());
    }
    SECTION("a loud receiver throws the failure to the connection, which logs it") {
        LogCapture log;
        peer.spellServer.failNext(1, "Словарь недоступен");
        spell::SuggestReceiver failing("Масква");
        failing.request();
        REQUIRE(conntest::pump(peer.connection, [&] { return failing.state() != spell::SuggestReceiver::Requested; }));
        CHECK(failing.state() == spell::SuggestReceiver::Failed);
        CHECK(log.count("Словарь недоступен") >= 1);
    }
}

TEST_CASE("The loopback server reads spelling requests with its own code", "[spell][loopback]") {
    const std::vector<uint8_t> twoWords = {1, 2, 0xE4, 0xE0, 1, 2, 'o', 'k'};
    loopback::SpellRequestRecord record = loopback::SpellServer::read(555, twoWords);
    CHECK(record.fault == "");
    CHECK(record.words == std::vector<std::string>{"да", "ok"});
    CHECK(loopback::SpellServer::read(556, twoWords).fault == "more than one word");
    CHECK(loopback::SpellServer::read(555, {1, 5, 'a'}).fault == "item 1 runs past the end");
    CHECK(loopback::SpellServer::read(555, {2, 1, 'a'}).fault == "unexpected item 2");
    CHECK(loopback::SpellServer::read(555, {}).fault == "no word");
}
