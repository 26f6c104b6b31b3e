// The functions of "System" that suspend their script: the message box,
// its alert and confirm forms, the prompt and the sleep. Each call either
// starts its dialog or sleep and waits, or polls it; the answer comes on
// the call that finds it finished.
#include <functional>
#include <memory>

#include "adt/adt_exception.h"
#include "core/request.h"
#include "js/duktape/duk_args.h"
#include "js/duktape/duk_async.h"
#include "js/duktape/duk_context.h"
#include "js/pkg_system.h"
#include "js/pkg_system_functions.h"

namespace {

// Flags of the dialogs the functions open.
constexpr uint32_t kAlertFlags = 0x40;     // info icon, "ОК"
constexpr uint32_t kConfirmFlags = 0x124;  // "Да" and "Нет", question icon, "Нет" the default
// Results of the dialogs and the message box's answers.
constexpr int kDialogFirst = 1;
constexpr int kDialogCancel = 2;
constexpr int kDialogSecond = 7;
constexpr int kAnswerOk = 1;
constexpr int kAnswerCancel = 2;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;
constexpr int kAnswerHelp = 9;

struct SystemWaitState {
    // The dialog of alert, messageBox and confirm; the prompt's own.
    std::unique_ptr<ScriptDialog> dialog;
    std::unique_ptr<ScriptDialog> prompt;
    bool sleeping = false;
    uint32_t sleepStart = 0;
    uint32_t sleepDuration = 0;
};

// Never destroyed: a dialog still open at exit belongs to a toolkit that
// is gone by then.
SystemWaitState& waitState() {
    static SystemWaitState* state = new SystemWaitState;
    return *state;
}

bool toolkitDrawing() {
    const ScriptSystemHost& host = scriptSystemHost();
    return host.drawingFrame && host.drawingFrame();
}

// The caption of a dialog without one of its own.
adt::LongString defaultDialogCaption(duk_context* ctx) {
    const ScriptSystemHost& host = scriptSystemHost();
    if (!host.dialogCaption) return adt::LongString();
    ScriptableObject* rootGlobal = nullptr;
    if (duk_get_global_string(ctx, "__rootGlobalObj")) rootGlobal = dukArgToNativeObject(ctx, -1);
    duk_pop(ctx);
    return host.dialogCaption(rootGlobal);
}

// The argument as the engine converts it to a string; nothing for a
// missing one.
adt::LongString engineText(duk_context* ctx, duk_idx_t index) {
    if (index >= duk_get_top(ctx)) return adt::LongString();
    duk_dup(ctx, index);
    duk_size_t length = 0;
    const char* text = duk_to_lstring(ctx, -1, &length);
    adt::LongString out(text, static_cast<int>(length));
    duk_pop(ctx);
    return out;
}

void recordDialogEvent(duk_context* ctx, const char* tag, const adt::LongString& text) {
    const ScriptSystemHost& host = scriptSystemHost();
    if (!host.recordInspectorEvent) return;
    adt::StringBuffer event;
    event.Append(tag).Append(text).Append(dukGetCallStackText(ctx));
    host.recordInspectorEvent(adt::LongString(event));
}

// Keeps the new dialog in its slot and makes the script wait for it; a
// refused wait takes the dialog away again.
void waitForDialog(duk_context* ctx, std::unique_ptr<ScriptDialog>& slot, ScriptDialog* dialog) {
    slot.reset(dialog);
    try {
        duk_async_wait(ctx);
    } catch (...) {
        slot.reset();
        throw;
    }
}

// One call of alert, messageBox or confirm: opens the message box of the
// flags (its caption and text made only then), or polls it. False while
// the script waits; true with the closing result once the dialog was
// closed and is gone. A program without dialogs answers as if it was
// cancelled at once.
bool messageBoxStep(duk_context* ctx, const char* tag, uint32_t flags,
                    const std::function<void(adt::LongString& caption, adt::LongString& text)>& describe,
                    int& result) {
    std::unique_ptr<ScriptDialog>& slot = waitState().dialog;
    if (toolkitDrawing()) {
        duk_async_wait(ctx);
        return false;
    }
    if (slot) {
        result = slot->result();
        if (result == 0) {
            duk_async_wait(ctx);
            return false;
        }
        slot.reset();
        return true;
    }
    const ScriptSystemHost& host = scriptSystemHost();
    if (!host.showMessageBox) {
        result = kDialogCancel;
        return true;
    }
    adt::LongString caption;
    adt::LongString text;
    describe(caption, text);
    recordDialogEvent(ctx, tag, text);
    waitForDialog(ctx, slot, host.showMessageBox(caption, text, flags));
    return false;
}

// The message box's result as MessageBox answers it.
int messageBoxAnswer(int result, uint32_t flags) {
    switch (result) {
        case kDialogCancel:
            return (flags & 3) != 0 ? kAnswerCancel : 0;
        case kDialogFirst:
            if ((flags & 4) != 0 || (flags & 3) == 3) return kAnswerYes;
            return (flags & 0x4000) != 0 ? kAnswerHelp : kAnswerOk;
        case kDialogSecond:
            return (flags & 0x4000) != 0 ? kAnswerOk : kAnswerNo;
        default:
            return 0;
    }
}

}  // namespace

// alert (values...): the values joined by blanks in an info box.
duk_ret_t systemAlert(duk_context* ctx) {
    int result = 0;
    messageBoxStep(
        ctx, "[ALERT]", kAlertFlags,
        [ctx](adt::LongString& caption, adt::LongString& text) {
            adt::StringBuffer message;
            const duk_idx_t count = duk_get_top(ctx);
            for (duk_idx_t i = 0; i < count; ++i) {
                if (i > 0) message.Append(' ');
                message.Append(engineText(ctx, i));
            }
            text = adt::LongString(message);
            caption = defaultDialogCaption(ctx);
        },
        result);
    return 0;
}

// messageBox (text, caption, flags): the answer as MessageBox gives it.
duk_ret_t systemMessageBox(duk_context* ctx) {
    const uint32_t flags = duk_is_number(ctx, 2) ? static_cast<uint32_t>(dukArgToInt(ctx, 2)) : 0;
    int result = 0;
    const bool closed = messageBoxStep(
        ctx, "[MESSAGEBOX]", flags,
        [ctx](adt::LongString& caption, adt::LongString& text) {
            text = engineText(ctx, 0);
            caption = engineText(ctx, 1);
            if (caption.IsEmpty()) caption = defaultDialogCaption(ctx);
        },
        result);
    if (!closed) return 0;
    duk_push_int(ctx, messageBoxAnswer(result, flags));
    return 1;
}

// confirm (text): true when the user answered "Да".
duk_ret_t systemConfirm(duk_context* ctx) {
    int result = 0;
    const bool closed = messageBoxStep(
        ctx, "[CONFIRM]", kConfirmFlags,
        [ctx](adt::LongString& caption, adt::LongString& text) {
            text = engineText(ctx, 0);
            caption = defaultDialogCaption(ctx);
        },
        result);
    if (!closed) return 0;
    duk_push_boolean(ctx, result == kDialogFirst);
    return 1;
}

// prompt (label, value, caption): the confirmed text, else "".
duk_ret_t systemPrompt(duk_context* ctx) {
    std::unique_ptr<ScriptDialog>& slot = waitState().prompt;
    if (toolkitDrawing()) {
        duk_async_wait(ctx);
        return 0;
    }
    if (slot) {
        const int result = slot->result();
        if (result == 0) {
            duk_async_wait(ctx);
            return 0;
        }
        const adt::LongString text = result == kDialogFirst ? slot->text() : adt::LongString();
        slot.reset();
        duk_push_lstring(ctx, text.c_str(), static_cast<duk_size_t>(text.Length()));
        return 1;
    }
    const ScriptSystemHost& host = scriptSystemHost();
    if (!host.showPrompt) {
        duk_push_string(ctx, "");
        return 1;
    }
    // A caption given, even an empty one, is kept.
    const adt::LongString caption = duk_get_top(ctx) < 3 ? defaultDialogCaption(ctx) : engineText(ctx, 2);
    waitForDialog(ctx, slot, host.showPrompt(caption, engineText(ctx, 0), engineText(ctx, 1)));
    return 0;
}

// sleep (ms): returns once that many milliseconds have passed; a running
// sleep of another script is waited for instead.
duk_ret_t systemSleep(duk_context* ctx) {
    SystemWaitState& state = waitState();
    const uint32_t now = core::currentTicks();
    if (!state.sleeping) {
        const double ms = duk_is_number(ctx, 0) ? duk_get_number(ctx, 0) : 0;
        state.sleepDuration = !(ms > 0) ? 0 : ms >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(ms);
        state.sleepStart = now;
        state.sleeping = true;
        try {
            duk_async_wait(ctx);
        } catch (...) {
            state.sleeping = false;
            throw;
        }
        return 0;
    }
    if (now - state.sleepStart >= state.sleepDuration) {
        state.sleeping = false;
        return 0;
    }
    duk_async_wait(ctx);
    return 0;
}

void resetSystemDialogSlots() {
    SystemWaitState& state = waitState();
    state.dialog.reset();
    state.prompt.reset();
    state.sleeping = false;
}
