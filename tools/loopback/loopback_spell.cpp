#include "loopback/loopback_spell.h"

namespace loopback {

namespace {

// Windows-1251 to UTF-8 for the letters a word can hold: ASCII and the
// Russian alphabet.
void appendSpellUtf8Of1251(std::string& out, uint8_t b) {
    uint32_t cp = b < 0x80 ? b : b >= 0xC0 ? 0x410 + (b - 0xC0) : b == 0xA8 ? 0x401 : b == 0xB8 ? 0x451 : '?';
    if (cp < 0x80) {
        out += char(cp);
        return;
    }
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
}

// UTF-8 to Windows-1251 for the same letters; false for anything else.
bool spell1251OfUtf8(const std::string& utf8, std::vector<uint8_t>& out) {
    for (size_t i = 0; i < utf8.size(); ++i) {
        const uint8_t b = uint8_t(utf8[i]);
        if (b < 0x80) {
            out.push_back(b);
            continue;
        }
        if ((b & 0xE0) != 0xC0 || i + 1 >= utf8.size()) return false;
        const uint32_t cp = uint32_t(b & 0x1F) << 6 | (uint8_t(utf8[++i]) & 0x3F);
        if (cp >= 0x410 && cp <= 0x44F) out.push_back(uint8_t(0xC0 + (cp - 0x410)));
        else if (cp == 0x401) out.push_back(0xA8);
        else if (cp == 0x451) out.push_back(0xB8);
        else return false;
    }
    return true;
}

void putSpellItem(std::vector<uint8_t>& out, uint8_t tag, const uint8_t* data, size_t size) {
    if (size <= 240) {
        out.push_back(tag);
        out.push_back(uint8_t(size));
    } else {
        out.push_back(255);
        out.push_back(tag);
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(size >> (8 * i)));
    }
    out.insert(out.end(), data, data + size);
}

}  // namespace

SpellRequestRecord SpellServer::read(uint32_t rq, const std::vector<uint8_t>& content) {
    SpellRequestRecord record;
    record.rq = rq;
    size_t p = 0;
    while (p < content.size()) {
        if (content.size() - p < 2) {
            record.fault = "an item head cut short";
            break;
        }
        uint8_t tag;
        size_t size;
        if (content[p] == 255) {
            if (content.size() - p < 6) {
                record.fault = "a long item head cut short";
                break;
            }
            tag = content[p + 1];
            size = size_t(content[p + 2]) | size_t(content[p + 3]) << 8 | size_t(content[p + 4]) << 16 |
                   size_t(content[p + 5]) << 24;
            p += 6;
        } else {
            tag = content[p];
            size = content[p + 1];
            p += 2;
        }
        if (tag == 0) break;
        if (size > content.size() - p) {
            record.fault = "item " + std::to_string(tag) + " runs past the end";
            break;
        }
        if (tag != 1) {
            record.fault = "unexpected item " + std::to_string(tag);
            break;
        }
        std::string word;
        for (size_t i = 0; i < size; ++i) appendSpellUtf8Of1251(word, content[p + i]);
        record.words.push_back(word);
        p += size;
    }
    if (record.fault.empty() && record.words.empty()) record.fault = "no word";
    if (record.fault.empty() && rq == 556 && record.words.size() != 1) record.fault = "more than one word";
    return record;
}

void SpellServer::install(LoopbackService& service) {
    service.respond(555, [this](const RequestItem& request) { return answerCheck(request); });
    service.respond(556, [this](const RequestItem& request) { return answerSuggest(request); });
}

void installSpell(LoopbackService& service, SpellServer& server) {
    server.install(service);
}

void SpellServer::addWords(const std::vector<std::string>& words) {
    std::lock_guard<std::mutex> g(_lock);
    _words.insert(words.begin(), words.end());
}

void SpellServer::setSuggestions(const std::string& word, const std::string& joined) {
    std::lock_guard<std::mutex> g(_lock);
    _suggestions[word] = joined;
}

void SpellServer::answerInUtf8(bool on) {
    std::lock_guard<std::mutex> g(_lock);
    _utf8 = on;
}

void SpellServer::failNext(int count, const std::string& message, const std::string& details) {
    std::lock_guard<std::mutex> g(_lock);
    _failures = count;
    _failMessage = message;
    _failDetails = details;
}

std::vector<SpellRequestRecord> SpellServer::recorded() const {
    std::lock_guard<std::mutex> g(_lock);
    return _records;
}

bool SpellServer::takeFailure(Reply& reply) {
    if (_failures <= 0) return false;
    --_failures;
    reply.action = Reply::Error;
    reply.message = _failMessage;
    reply.details = _failDetails;
    return true;
}

void SpellServer::wireWord(std::vector<uint8_t>& out, uint8_t tag, const std::string& utf8) const {
    std::vector<uint8_t> bytes;
    if (_utf8 || !spell1251OfUtf8(utf8, bytes)) {
        bytes = {0x07, 0x0B};
        bytes.insert(bytes.end(), utf8.begin(), utf8.end());
    }
    putSpellItem(out, tag, bytes.data(), bytes.size());
}

Reply SpellServer::answerCheck(const RequestItem& request) {
    SpellRequestRecord record = read(request.rq, request.content);
    std::lock_guard<std::mutex> g(_lock);
    _records.push_back(record);
    Reply reply;
    if (takeFailure(reply)) return reply;
    if (!record.fault.empty()) {
        reply.action = Reply::Error;
        reply.message = "loopback: damaged spell check: " + record.fault;
        return reply;
    }
    reply.echo = false;
    for (const std::string& word : record.words) {
        wireWord(reply.content, 1, word);
        const uint8_t correct = _words.count(word) ? 1 : 0;
        putSpellItem(reply.content, 2, &correct, 1);
    }
    return reply;
}

Reply SpellServer::answerSuggest(const RequestItem& request) {
    SpellRequestRecord record = read(request.rq, request.content);
    std::lock_guard<std::mutex> g(_lock);
    _records.push_back(record);
    Reply reply;
    if (takeFailure(reply)) return reply;
    if (!record.fault.empty()) {
        reply.action = Reply::Error;
        reply.message = "loopback: damaged suggestion request: " + record.fault;
        return reply;
    }
    reply.echo = false;
    const std::string& word = record.words[0];
    wireWord(reply.content, 1, word);
    auto found = _suggestions.find(word);
    if (found == _suggestions.end()) {
        putSpellItem(reply.content, 3, nullptr, 0);
    } else {
        std::vector<uint8_t> text;
        if (!spell1251OfUtf8(found->second, text)) {
            text = {0x07, 0x0B};
            text.insert(text.end(), found->second.begin(), found->second.end());
        }
        putSpellItem(reply.content, 2, text.data(), text.size());
    }
    return reply;
}

}  // namespace loopback
