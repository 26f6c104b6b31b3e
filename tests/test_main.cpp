#define CATCH_CONFIG_RUNNER
#include <catch2/catch.hpp>

// Tests that provoke allocation failures expect null from the allocator
// rather than a sanitizer abort.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

int main(int argc, char* argv[]) { return Catch::Session().run(argc, argv); }
