// What a print window hands its result to. The form grids and the document
// browser implement these later; tests record the calls.
#pragma once

#include "print_settings.h"

namespace gui {

// The control a grid print setup prints: a form grid or a form tree.
class PrintTarget {
public:
    virtual ~PrintTarget() = default;
    // Prepares and launches the report that writes the document.
    virtual void printWithSettings(const forms::PrintSettings& settings) = 0;
};

}  // namespace gui
