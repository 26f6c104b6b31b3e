// The program's entry: the hooks of this build, then the start.
#include "app/application_main.h"
#include "app/shell_hooks.h"

int runProgramUnitTests(int argc, char** argv);

// Sanitizer builds: the D-Bus client that SDL's video start-up loads keeps
// a buffer for the life of the process, and fontconfig (which loads the
// system's fonts after the server's font configuration) its configuration.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
    app::ShellHooks::runUnitTests = &runProgramUnitTests;
    return app::programMain(argc, argv);
}
