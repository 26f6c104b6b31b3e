#include "core/pending_error_text.h"

namespace core {

adt::LongString& pendingErrorText() {
    static adt::LongString text;
    return text;
}

void appendPendingError(const adt::LongString& message, const adt::LongString& details) {
    adt::LongString& text = pendingErrorText();
    text += message;
    text += "\r\n";
    if (!details.IsEmpty()) {
        text += details;
        text += "\r\n";
    }
}

}  // namespace core
