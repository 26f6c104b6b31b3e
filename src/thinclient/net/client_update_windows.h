// The windows the client self-update shows: the question before it starts,
// the progress window with its "Отмена" button, and the error box. The
// update runs below the widget library, so the GUI installs a factory for
// them at start-up; without one no question can be asked and no update
// starts.
#pragma once

#include "adt/adt_strings.h"

namespace core {

// A window the update shows and watches until it is closed.
class ClientUpdateWindow {
public:
    virtual ~ClientUpdateWindow() = default;
    // 0 while the window is open; then the button that closed it: 1 the
    // first, any other value another button or the window's close box.
    virtual int modalResult() const = 0;
};

// The progress window of a running update. Its "Отмена" button closes it
// with modal result 2.
class ClientUpdateState : public ClientUpdateWindow {
public:
    // 2 the download has begun, 3 unpacking, 4 moving the files and
    // starting the new client.
    virtual void setStage(int stage) = 0;
    // The download's share of the whole, 0 to 80.
    virtual void setPercent(int percent) = 0;
};

// The modal result of the progress window's "Отмена" button.
constexpr int kClientUpdateCancelled = 2;

// Makes the update's windows, each modal on top of the window chain.
class ClientUpdateWindowFactory {
public:
    virtual ~ClientUpdateWindowFactory() = default;
    // A question with a question icon and two buttons, the first the
    // default.
    virtual ClientUpdateWindow* createConfirmDialog(const adt::LongString& caption,
                                                    const adt::LongString& text,
                                                    const adt::LongString& firstButton,
                                                    const adt::LongString& secondButton) = 0;
    virtual ClientUpdateState* createStateWindow() = 0;
    // The program's error box; null when the user has suppressed the
    // message.
    virtual ClientUpdateWindow* createErrorBox(const adt::LongString& message,
                                               const adt::LongString& details) = 0;
};

// Installs the factory (null removes it); the caller keeps it alive.
void setClientUpdateWindowFactory(ClientUpdateWindowFactory* factory);
ClientUpdateWindowFactory* clientUpdateWindowFactory();

}  // namespace core
