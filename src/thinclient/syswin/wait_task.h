// The wait window's task as long work in a window sees it: a caption and a
// text while it runs, a log of lines, whether the user cancelled, and its
// end. The wait window implements it; tests record it.
#pragma once

#include "adt/adt_strings.h"

namespace gui {

// One task shown by the wait window.
class WaitTask {
public:
    virtual ~WaitTask() = default;
    virtual void start(const adt::LongString& caption, const adt::LongString& text, bool cancellable) = 0;
    virtual void appendLog(const adt::LongString& line) = 0;
    // The user asked to cancel.
    virtual bool cancelled() const = 0;
    // Ends the task and closes the wait window.
    virtual void end() = 0;
};

}  // namespace gui
