#define CATCH_CONFIG_RUNNER
#include <catch2/catch.hpp>

#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "adt/adt_startup.h"

// Tests that provoke allocation failures expect null from the allocator
// rather than a sanitizer abort. The leak check's walk over the dynamic TLS
// of libraries loaded at run time (GL drivers) reads entries this glibc lays
// out differently and crashes the checker itself; the walk is left out.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1:intercept_tls_get_addr=0"; }

// com_err registers the Kerberos error tables once per process and keeps
// them; two threads starting Kerberos at once (a client and the loopback
// server's acceptor) can each register one, and the loser is never freed.
// SDL's D-Bus connection under X keeps a buffer that libdbus never frees.
// Fontconfig keeps its configuration and caches for the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:add_error_table\nleak:libdbus-1.so\nleak:libfontconfig.so\n"; }

namespace {

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    return ::remove(path);
}

}  // namespace

int main(int argc, char* argv[]) {
    // The log of a test run goes to a fresh folder of its own, never into
    // the user's log folder; ORVO_KEEP_TEST_LOGS=1 keeps it afterwards.
    const char* tmp = getenv("TMPDIR");
    std::string logFolder = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvo-test-logs-XXXXXX";
    if (!mkdtemp(logFolder.data())) {
        perror("mkdtemp");
        return 1;
    }
    setenv("ORVO_TEST_LOG_FOLDER", logFolder.c_str(), 1);
    adt::setLogBasePathAtStartup(logFolder.c_str());

    int result = Catch::Session().run(argc, argv);

    const char* keep = getenv("ORVO_KEEP_TEST_LOGS");
    if (keep && *keep == '1')
        fprintf(stderr, "test logs kept in %s\n", logFolder.c_str());
    else
        nftw(logFolder.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    return result;
}
