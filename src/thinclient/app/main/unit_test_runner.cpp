// The unit-test runner of --run-unit-tests: a Catch2 session over the
// program path and the arguments after the option.
#define CATCH_CONFIG_RUNNER
#include <catch2/catch.hpp>

int runProgramUnitTests(int argc, char** argv) {
    Catch::Session session;
    const int failure = session.applyCommandLine(argc, argv);
    if (failure != 0) return 1;
    return session.run();
}
