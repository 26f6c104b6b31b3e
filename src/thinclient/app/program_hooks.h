// The program's list of its hooks: every place where a library calls up
// into a layer built above it (a function pointer, a host or a source that
// the upper layer installs), with whether the running program has it. The
// list lets the program say at once which part it left unwired, and a test
// checks that no hook is left unset after login and that every hook the
// libraries declare is on the list.
//
// UI thread only.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace app {

// Who puts a hook in place.
enum class HookOwner {
    // The program's start-up (or the window it builds): must be set after
    // login.
    StartUp,
    // The library's own default serves the program; the slot lets tests or
    // a later layer put another in.
    LibraryDefault,
    // Set only when a command-line option or setting turns its feature on;
    // the check reads whether the feature is on.
    Option,
    // A field of one object, set by that object's creator, not a
    // process-wide hook.
    PerObject,
    // Tests only: the program never sets it.
    TestSeam,
    // The upper side is not built yet; `note` names the issue that builds
    // it, or says it is not filed yet.
    Pending,
};

struct ProgramHook {
    // The header that declares it, below src/, and its name there: the
    // pair the declaration scan matches.
    const char* header;
    const char* name;
    HookOwner owner;
    // Whether the hook is in place now (for Option: in place, or its
    // feature off); null for PerObject and TestSeam hooks.
    bool (*installed)();
    // For Pending: the issue that will install it; for LibraryDefault: the
    // default that serves.
    const char* note;
};

// Every hook of the libraries.
std::span<const ProgramHook> programHooks();

// "header:name" of each StartUp or Option hook not in place now.
std::vector<std::string> unsetProgramHooks();

// Writes one log line naming the hooks not in place, when there are any;
// the program calls it once the first login has finished.
void logUnsetProgramHooks();

}  // namespace app
