#include "adt/adt_conv.h"
#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "core/connection_seam.h"
#include "core/spell_request_tasks.h"
#include "tools/spell.h"

namespace spell {

namespace {

bool g_checkingSuppressed = false;

// Abbreviations (more than one Cyrillic capital) are not checked.
bool isAbbreviation(const adt::LongString& word) {
    adt::Utf8Reader reader(word);
    uint32_t cp;
    int length;
    int capitals = 0;
    while (reader.Next(cp, length)) {
        if ((cp >= 0x410 && cp <= 0x42F) || cp == 0x401) {
            if (++capitals > 1) return true;
        }
    }
    return false;
}

void logFailedSpellCheck(const core::RequestCallbackTask& task) {
    adt::StringBuffer line;
    line.Append("Spell check request failed: ");
    adt::AppendLogSafe(line, task.message);
    if (!task.details.IsEmpty()) {
        line.Append(" (");
        adt::AppendLogSafe(line, task.details);
        line.Append(')');
    }
    adt::WriteLog(adt::LogErrorLevel, line.c_str());
}

}  // namespace

Cache& cache() {
    static Cache instance;
    return instance;
}

void setCheckingSuppressed(bool suppressed) {
    g_checkingSuppressed = suppressed;
}

Cache::~Cache() {
    detachAllRequests();
    _tokens.DeleteItems();
}

Token* Cache::put(adt::StringView word, uint8_t state) {
    _tokens.UnlinkKey(word);
    auto* token = new Token(word, state);
    _tokens.Add(token);
    return token;
}

void Cache::trackRequest(core::RequestCallbackTask* task, adt::Array<adt::LongString>&& words) {
    AskedWords& asked = _asked.add();
    asked.task = task;
    asked.words = std::move(words);
    _lastRequest = task;
}

void Cache::requestComplete(core::RequestCallbackTask* task) {
    try {
        adt::TaggedBufferReader reader(task->result);
        Token* answered = nullptr;
        while (uint8_t tag = reader.NextTag()) {
            if (tag == 1) {
                adt::LongString word;
                reader.GetString(word);
                answered = find(word);
            } else if (tag == 2) {
                const bool correct = reader.GetByte() != 0;
                if (answered) answered->state = correct ? TokenCorrect : TokenMisspelled;
                answered = nullptr;
            } else {
                reader.SkipTag();
            }
        }
    } catch (const std::exception& e) {
        adt::StringBuffer line;
        line.Append("Spell check answer unreadable: ").Append(e.what());
        adt::WriteLog(adt::LogErrorLevel, line.c_str());
    }
    core::RequestCallback::requestComplete(task);
}

void Cache::requestError(core::RequestCallbackTask* task) {
    logFailedSpellCheck(*task);
    core::RequestCallback::requestError(task);
}

void Cache::detachRequest(core::RequestCallbackTask* task) {
    for (size_t i = 0; i < _asked.count(); ++i) {
        if (_asked[i].task != task) continue;
        for (const adt::LongString& word : _asked[i].words) {
            Token* token = find(word);
            if (token && token->state == TokenToCheck) _tokens.UnlinkKey(adt::StringView(word));
        }
        _asked.deleteAt(i);
        break;
    }
    if (_lastRequest == task) _lastRequest = nullptr;
    core::RequestCallback::detachRequest(task);
}

void Cache::clear() {
    detachAllRequests();
    _asked.clear();
    _lastRequest = nullptr;
    _tokens.DeleteItems();
}

Token* findToken(adt::StringView word) {
    if (isException(word)) return nullptr;
    return cache().find(word);
}

bool check(adt::Array<Token>& tokens) {
    if (!core::connectionExists() || g_checkingSuppressed) return false;
    Cache& answers = cache();
    bool pending = false;
    adt::MemoryBuffer content;
    adt::Array<adt::LongString> asked;
    {
        adt::TaggedBufferWriter writer(content);
        for (Token& token : tokens) {
            if (token.state != TokenToCheck) continue;
            if (token.text.IsEmpty() || isAbbreviation(token.text)) {
                token.state = TokenCorrect;
                continue;
            }
            if (isException(token.text)) {
                answers.put(token.text, TokenCorrect);
                token.state = TokenCorrect;
                continue;
            }
            if (Token* cached = answers.find(token.text)) {
                if (cached->state == TokenToCheck) pending = true;
                else token.state = cached->state;
                continue;
            }
            writer.PutAnsiString(1, adt::StringView(token.text));
            answers.put(token.text, TokenToCheck);
            asked.add(token.text);
        }
        writer.Flush();
    }
    if (content.IsEmpty()) return pending;
    auto* task = new core::CheckSpellingTask(&answers, content);
    answers.trackRequest(task, std::move(asked));
    core::submitTask(task);
    return true;
}

}  // namespace spell
