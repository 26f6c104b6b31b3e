// The loopback server's spell checking (request codes 555 and 556) on a
// word list: a word is correct when the list has it, and suggestions are
// the texts the test gave for a word. Every request is recorded with the
// words it asked about; failures are acted out on demand.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "loopback/loopback_service.h"

namespace loopback {

struct SpellRequestRecord {
    uint32_t rq = 0;
    std::vector<std::string> words;  // UTF-8
    // Why the content could not be read; empty when it could.
    std::string fault;
};

class SpellServer {
public:
    // Answers codes 555 and 556 on the service.
    void install(LoopbackService& service);

    // Correct words (UTF-8, compared exactly).
    void addWords(const std::vector<std::string>& words);
    // The suggestions answered for a word, joined with LF.
    void setSuggestions(const std::string& word, const std::string& joined);
    // Answers words as UTF-8 wire texts (0x07 0x0B and UTF-8) instead of
    // Windows-1251.
    void answerInUtf8(bool on);
    // The next `count` requests (of either code) fail with the message.
    void failNext(int count, const std::string& message, const std::string& details = "");

    std::vector<SpellRequestRecord> recorded() const;

    // The words of a request's content (item 1 each, Windows-1251).
    static SpellRequestRecord read(uint32_t rq, const std::vector<uint8_t>& content);

private:
    Reply answerCheck(const RequestItem& request);
    Reply answerSuggest(const RequestItem& request);
    bool takeFailure(Reply& reply);
    void wireWord(std::vector<uint8_t>& out, uint8_t tag, const std::string& utf8) const;

    mutable std::mutex _lock;
    std::set<std::string> _words;
    std::map<std::string, std::string> _suggestions;
    bool _utf8 = false;
    int _failures = 0;
    std::string _failMessage;
    std::string _failDetails;
    std::vector<SpellRequestRecord> _records;
};

void installSpell(LoopbackService& service, SpellServer& server);

}  // namespace loopback
