// Spell checking through the server. Editors split their text into tokens,
// then call check whenever they need the states of the words: it answers
// from the process-wide cache at once and sends at most one request per
// call for the words still unknown. A word's answer is kept for the rest of
// the process; the user's own accepted words live in "local.words" in the
// client's configuration folder ($XDG_CONFIG_HOME/orvo-client).
//
// UI thread only: the cache and the accepted words are not locked.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_hash.h"
#include "adt/adt_strings.h"
#include "core/request_task.h"

namespace spell {

enum TokenState : uint8_t {
    TokenOther = 0,       // not a word to check
    TokenLineBreak = 1,
    TokenBlank = 2,
    TokenSeparator = 3,   // one of ",.:+-!@#$%^&*=|/\r\t"
    TokenToCheck = 4,     // a word to check, or its answer is pending
    TokenCorrect = 5,     // spelled correctly, or accepted by the user
    TokenMisspelled = 6,
    TokenNumber = 7,
    TokenLatinSkipped = 8,     // a Latin word not to be checked
    TokenCyrillicSkipped = 9,  // a Cyrillic word not to be checked
};

// Which words are checked: in automatic mode a word is checked unless it
// directly continues a word of the other alphabet.
enum Language : int {
    LanguageAuto = 0,
    LanguageRussian = 1,  // Latin words are not checked
    LanguageEnglish = 2,  // Cyrillic words are not checked
};

// One piece of an editor's text, and an entry of the cache (keyed by text).
class Token : public adt::HashListItem {
public:
    Token() = default;
    Token(adt::StringView text, uint8_t state) : text(text), state(state) {}

    uint32_t hashCode() const override { return keyHash(text); }
    static uint32_t keyHash(adt::StringView word) {
        return adt::HashBytes(word.data(), static_cast<size_t>(word.Length()));
    }
    bool hasKey(adt::StringView word) const { return adt::StringView(text) == word; }

    // Set by the editors that keep word ranges; zero here.
    uint32_t positions[4] = {};
    adt::LongString text;  // UTF-8
    uint8_t state = TokenOther;
};

// Splits UTF-8 text into tokens (the list is replaced); true when there is
// at least one. check marks words for checking, numbers gives digits their
// own tokens. Malformed UTF-8 is read byte by byte, never past its end.
bool tokenize(adt::StringView text, adt::Array<Token>& tokens, bool check, bool numbers, int language);

// Updates the states of the words waiting for an answer from the cache and
// asks the server about the words it does not know; true while some word
// of the array is still waiting. Without a server connection, or when
// checking is off for the program's mode, nothing is done and the answer
// is false.
bool check(adt::Array<Token>& tokens);

// The cached token of a word; null for an unknown or accepted word.
Token* findToken(adt::StringView word);

bool isException(adt::StringView word);
// Accepts the word for good: it joins the list and the file. True when the
// word is accepted afterwards; false when the file cannot be written (or
// the word is empty or holds a line break).
bool addException(adt::StringView word);

// Start-up turns checking off when the program runs as the agent-manager
// console or in help mode.
void setCheckingSuppressed(bool suppressed);

// The process-wide cache of the answers: every word asked about, with its
// state, and the check requests still under way.
class Cache : public core::RequestCallback {
public:
    Cache() = default;
    ~Cache() override;

    void requestComplete(core::RequestCallbackTask* task) override;
    // The failure is logged; the words it asked about are asked again.
    void requestError(core::RequestCallbackTask* task) override;
    // A check that ends without an answer for some of its words forgets
    // them, so that the next check asks again instead of waiting forever.
    void detachRequest(core::RequestCallbackTask* task) override;

    Token* find(adt::StringView word) { return _tokens.FindKey(word); }
    // Caches the word in the state, replacing an entry of the same text.
    Token* put(adt::StringView word, uint8_t state);
    // Remembers which words a new check request asks about.
    void trackRequest(core::RequestCallbackTask* task, adt::Array<adt::LongString>&& words);
    core::RequestCallbackTask* lastRequest() const { return _lastRequest; }
    int32_t count() const { return _tokens.Count(); }
    // Forgets every answer and lets every request go (tests).
    void clear();

private:
    struct AskedWords {
        core::RequestCallbackTask* task = nullptr;
        adt::Array<adt::LongString> words;
    };

    adt::HashList<Token> _tokens;
    adt::Array<AskedWords> _asked;
    core::RequestCallbackTask* _lastRequest = nullptr;
};

Cache& cache();

// The suggestions for one word, asked for by an editor that owns it.
class SuggestReceiver : public core::RequestCallback {
public:
    enum State : uint8_t { New = 0, Requested = 1, Answered = 2, Failed = 3 };

    explicit SuggestReceiver(adt::StringView word) : _word(word) {}

    // Sends the request.
    void request();
    // True while the answer is pending; otherwise fills the list with the
    // suggestions (none before a request and after a failure).
    bool getSuggestions(adt::Array<adt::LongString>& suggestions) const;

    void requestComplete(core::RequestCallbackTask* task) override;
    // Keeps the texts; throws them as adt::DetailedException unless quiet.
    void requestError(core::RequestCallbackTask* task) override;

    State state() const { return _state; }
    const adt::LongString& word() const { return _word; }
    const adt::LongString& errorText() const { return _errorText; }
    const adt::LongString& errorDetail() const { return _errorDetail; }
    void setQuiet(bool quiet) { _quiet = quiet; }

private:
    State _state = New;
    char _separator = '\n';
    adt::LongString _suggestions;
    adt::LongString _word;
    adt::LongString _errorText;
    adt::LongString _errorDetail;
    bool _quiet = false;
};

// Forgets the cache, the accepted words and the file's path, and turns
// checking back on (tests).
void resetForTesting();

}  // namespace spell
