// The two spelling requests. Both carry tagged items their creator wrote:
// the words to check (item 1 each, Windows-1251) or the one word to suggest
// for; the answers go to the receiver given.
#pragma once

#include "adt/adt_memorybuffer.h"
#include "core/param_task.h"

namespace core {

// Which of the words are spelled correctly (code 555). The answer pairs
// item 1 (the word as a wire text) with item 2 (one byte, non-zero when
// correct).
class CheckSpellingTask : public ParamCallbackTask {
public:
    CheckSpellingTask(RequestCallback* callback, const adt::MemoryBuffer& content);
    // The items sent: the words asked about.
    const adt::MemoryBuffer& content() const { return _params; }
};

// Suggestions for one word (code 556). The answer holds item 1 (the word),
// item 2 (the suggestions as one text) and, to clear them, item 3.
class SpellSuggestTask : public ParamCallbackTask {
public:
    SpellSuggestTask(RequestCallback* callback, const adt::MemoryBuffer& content);
};

}  // namespace core
