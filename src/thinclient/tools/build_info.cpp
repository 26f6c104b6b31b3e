#include "tools/build_info.h"

// Only this file carries the build's values, so a new commit or a new
// configuration recompiles nothing else.
#ifndef ORVO_BUILD_COMMIT
#define ORVO_BUILD_COMMIT "0000000000000000000000000000000000000000"
#endif
#ifndef ORVO_BUILD_TIME
#define ORVO_BUILD_TIME "1970-01-01 00:00:00 +0000"
#endif

namespace tools {

const char* buildCommitId() {
    return ORVO_BUILD_COMMIT;
}

const char* buildTimeStamp() {
    return ORVO_BUILD_TIME;
}

}  // namespace tools
