// Where a test program finds its data: given to every test source by the
// build (the values live in a generated source of each program, so that no
// absolute path of the checkout reaches the other test objects).
#pragma once

extern "C" const char* orvoTestDataDir();
extern "C" const char* orvoSourceDir();

// The test program's own folder under tests/ and the root of the source tree.
#define ORVO_TEST_DATA (orvoTestDataDir())
#define ORVO_SOURCE_DIR (orvoSourceDir())
