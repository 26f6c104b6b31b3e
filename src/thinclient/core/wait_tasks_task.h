// Long operations as task objects: what an operation reports while it runs
// (caption, text, progress, log) and how it ends. The plain task keeps the
// values and shows nothing; the wait window's tasks (gui/wait_tasks.h)
// register with a listener and show them. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"

namespace core {

// Kind of a task; decides which task class the wait-window stack creates.
using TaskClass = int32_t;

// One long operation's progress state, shared by the stack and its users.
class Task : public adt::RcObject {
public:
    Task() = default;
    ~Task() override = default;

    // A hook every task class leaves empty.
    virtual void idleHook() {}
    virtual void setTaskClass(int cls) { (void)cls; }
    virtual int taskClass() const { return 0; }
    virtual bool isStarted() const { return false; }
    virtual void start(int delayMs) { (void)delayMs; }
    virtual void resetTexts() {}
    virtual void detach() {}
    virtual void finishWithError(bool keepOpen, const adt::LongString& message) {
        (void)keepOpen;
        (void)message;
    }
    virtual void finishInterrupted(bool keepOpen) { (void)keepOpen; }
    virtual void setCaption(const adt::LongString& text) { caption = text; }
    virtual void setText(const adt::LongString& text) { this->text = text; }
    virtual void setFinishText(const adt::LongString& text) { finishText = text; }
    virtual void setTitle(const adt::LongString& text) { title = text; }
    virtual void setPosition(int value) { position = value; }
    virtual void setMinVal(int value) { minVal = value; }
    virtual void setMaxVal(int value) { maxVal = value; }
    virtual void setHideButton(bool value) { hideButton = value; }
    virtual bool stopForbidden() const { return true; }
    virtual void setShowCloseWhenFinished(bool value) { showCloseWhenFinished = value; }
    virtual void finishSuccess(bool keepOpen) { (void)keepOpen; }
    virtual void refresh() {}
    virtual void clearLog() {}
    // A null line only refreshes.
    virtual void appendLog(const char* line) { (void)line; }
    // The user stopped the operation from the wait window.
    virtual void onCancel() {}
    virtual int iconId() const { return iconNumber; }

    // Share of the range done, 0 for an empty range.
    double progress() const;

    int32_t step = 0;  // script property "step"
    adt::LongString caption;
    adt::LongString text;
    adt::LongString finishText;  // instead of "Завершено успешно" for a lone task
    adt::LongString title;       // first line of the task's grid row
    bool allowStop = false;      // stopping is allowed whatever the others say
    bool serverMarker = false;
    bool hideButton = false;     // script property "showButton" negated
    bool showCloseWhenFinished = false;
    int32_t minVal = 0;
    int32_t maxVal = 0;
    int32_t position = 0;
    int32_t iconNumber = 0;  // server icon list
};

}  // namespace core
