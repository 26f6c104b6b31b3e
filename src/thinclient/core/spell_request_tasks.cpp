#include "core/spell_request_tasks.h"

#include "core/request_codes.h"

namespace core {

CheckSpellingTask::CheckSpellingTask(RequestCallback* callback, const adt::MemoryBuffer& content)
    : ParamCallbackTask(callback) {
    rq = rqCheckSpelling;
    _params = content;
    attachParams();
}

SpellSuggestTask::SpellSuggestTask(RequestCallback* callback, const adt::MemoryBuffer& content)
    : ParamCallbackTask(callback) {
    rq = rqSpellSuggest;
    _params = content;
    attachParams();
}

}  // namespace core
