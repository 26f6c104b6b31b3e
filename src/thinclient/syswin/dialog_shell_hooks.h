// What the dialogs need of the program's shell and give it: the main
// window's per-frame work (which moves background failures into the
// "Ошибки" window) and the sink that shows deferred errors in error boxes.
// UI thread only.
#pragma once

#include "core/core_tasks.h"

namespace gui {

// The main window's per-frame work that belongs to the system windows. The
// main window calls onFrame once per frame; later windows add their calls
// in overrides that call this one.
class ShellFrameWork {
public:
    virtual ~ShellFrameWork() = default;
    // Collects the failures of background work into the "Ошибки" window.
    virtual void onFrame();
};

// Deferred errors shown as "Ошибка" boxes; batch mode (every dialog answers
// itself) keeps the exit code instead. The shell installs it at start-up
// with core::setDeferredErrorSink.
class DialogDeferredErrorSink : public core::DeferredErrorSink {
public:
    void showError(const adt::LongString& message, const adt::LongString& details) override;
    bool isBatchMode() const override;
    void setExitCode(int code) override { _exitCode = code; }
    // The last code given, 0 before.
    int exitCode() const { return _exitCode; }

private:
    int _exitCode = 0;
};

}  // namespace gui
