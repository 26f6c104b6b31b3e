// Making, loading and ending script contexts, and the script-side
// evaluation functions every context carries.
#pragma once

#include "adt/adt_strings.h"
#include "js/duktape/duk_engine.h"
#include "js/duktape/script_context.h"

// A new engine heap (the program's allocator; the fatal handler throws
// adt::Exception with the engine's message; udata is the heap's user data)
// whose initial thread is a root context with its extension and the
// evaluation functions.
duk_context* dukCreateRootContext(void* udata, ScriptModalCallback* modalCallback);
// A new thread of the parent's heap with a global environment of its own:
// "__internalSelfContext" is the thread itself, its extension's parent is
// the parent's, the evaluation functions are installed, and the parent's
// global 0xFF "chctx<instance>" keeps it alive.
duk_context* dukCreateChildContext(duk_context* parentCtx, ScriptModalCallback* modalCallback);
// Null: nothing. Detaches and frees the extension; its actions are disabled
// and their waiting code unwound. A child: its queued events dropped and
// the parent's reference to it cleared. A root: the whole heap destroyed
// (finalizers of the remaining objects run). Asserts no lock is live.
void dukDestroyContext(duk_context* ctx);
// Lets go of the child contexts destroyed while an action of theirs ran,
// once the root's stack is empty.
void dukReleaseDeadChildren(ScriptContextExtension* root);
// Runs the source as a module (strict global code named fileName, called
// with the global object as 'this') as an action of ctx. Errors propagate
// as native exceptions; a module that waits stays on the stack.
void dukLoadScript(duk_context* ctx, const char* fileName, const adt::LongString& source);
void dukSetContextFileName(duk_context* ctx, const adt::LongString& fileName);
// "eval" becomes eval_v2 (evaluates strings as global code of the context
// named by "__internalSelfContext"), with its helpers and __builtin_eval.
void dukInstallEval(duk_context* ctx);
// The script call stack text (dukAppendCallStack) in one process-wide text
// that the next call replaces.
const char* dukGetCallStackText(duk_context* ctx);
// Depth of the evaluation text stack (evaluations now running); for tests.
int dukEvalTextDepth();
