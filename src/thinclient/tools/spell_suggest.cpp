#include "adt/adt_exception.h"
#include "adt/adt_tagged.h"
#include "core/connection_seam.h"
#include "core/spell_request_tasks.h"
#include "tools/spell.h"

namespace spell {

void SuggestReceiver::request() {
    adt::MemoryBuffer content;
    {
        adt::TaggedBufferWriter writer(content);
        writer.PutAnsiString(1, adt::StringView(_word));
        writer.Flush();
    }
    _state = Requested;
    core::submitTask(new core::SpellSuggestTask(this, content));
}

bool SuggestReceiver::getSuggestions(adt::Array<adt::LongString>& suggestions) const {
    if (_state == Requested) return true;
    suggestions.clear();
    if (_state == New || _state == Failed) return false;
    const char* p = _suggestions.c_str();
    const char* end = p + _suggestions.Length();
    while (p < end) {
        const char* stop = p;
        while (stop < end && *stop != _separator) ++stop;
        if (stop > p) suggestions.add(adt::LongString(p, static_cast<int>(stop - p)));
        p = stop + 1;
    }
    return false;
}

void SuggestReceiver::requestComplete(core::RequestCallbackTask* task) {
    _state = Answered;
    // Let the task go first: a damaged answer still ends the request.
    adt::MemoryBuffer result(task->result);
    core::RequestCallback::requestComplete(task);
    adt::TaggedBufferReader reader(result);
    while (uint8_t tag = reader.NextTag()) {
        if (tag == 1) {
            adt::LongString word;
            reader.GetString(word);
            ADT_ASSERT_TEXT(word == _word, "_word.Equals(word)");
        } else if (tag == 2) {
            reader.GetString(_suggestions);
        } else if (tag == 3) {
            _suggestions = adt::LongString();
            reader.SkipTag();
        } else {
            reader.SkipTag();
        }
    }
}

void SuggestReceiver::requestError(core::RequestCallbackTask* task) {
    _state = Failed;
    _errorText = task->message;
    _errorDetail = task->details;
    core::RequestCallback::requestError(task);
    if (!_quiet) throw adt::DetailedException(_errorText.c_str(), _errorDetail.c_str());
}

}  // namespace spell
