/* Configuration of this program's script engine, written into the build
 * tree's copy of duk_config.h in place of its override marker (see
 * prepare_duktape.cmake). The stock defaults hold for everything else.
 */

/* Proves to every user of duktape.h that this configuration is in effect. */
#define ORVO_DUK_CONFIG 1

/* Engine errors travel as C++ exceptions, not long jumps: native code
 * between script frames unwinds its destructors, and native exceptions
 * thrown by native methods reach the engine's catch sites.
 */
#define DUK_USE_CPP_EXCEPTIONS
