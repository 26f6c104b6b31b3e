// What the build fixed about itself: the commit it was made from and the
// moment it was configured. Both are set when the build is configured; a
// tree outside version control gives forty zeros.
#pragma once

namespace tools {

// The commit id, 40 hexadecimal digits.
const char* buildCommitId();
// "YYYY-MM-DD hh:mm:ss +hhmm": local date, time and offset from UTC.
const char* buildTimeStamp();

}  // namespace tools
