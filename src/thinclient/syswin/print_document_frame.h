// What the document print window needs of the shown document's frame: its
// print settings and the report launcher that writes the document anew.
// The document browser implements the frame and the launcher later.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "print_settings.h"

class Fl_Widget;

namespace forms {

// Runs a report once; whoever owns it keeps it alive while it runs.
class PrintLauncher {
public:
    virtual ~PrintLauncher() = default;
    virtual void launch() = 0;
};

}  // namespace forms

namespace gui {

// The shown document as the print window sees it.
class PrintDocumentFrame : public adt::RcObject {
public:
    // Launch mode of a print run.
    static constexpr int32_t kPrintLaunchMode = 2;

    ~PrintDocumentFrame() override = default;
    // A launcher whose preparation is the frame's report-ready routine.
    virtual adt::UniquePtr<forms::PrintLauncher> makeLauncher(int32_t mode, int32_t documentKind) = 0;
    // Where the keyboard goes when the print window closes.
    virtual Fl_Widget* focusWidget() { return nullptr; }

    forms::PrintSettings printSettings;
    adt::UniquePtr<forms::PrintLauncher> launcher;
};

}  // namespace gui
